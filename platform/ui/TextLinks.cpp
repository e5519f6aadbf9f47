#include "ui/TextLinks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "fnd/Text.h"
#include "net/OutsideAddress.h"

namespace ui {

namespace {

// Where an address found by webPattern() ends: the punctuation at its end
// is the sentence's (".", "!", a closing quote, "…" or any other beyond
// ASCII, a possessive "’s"), but a ")" or "]" that closes a "(" or "[" of
// the address, and a "'" that closes one opened in it ("?y='2'"), are the
// address's own. One pass to count, then one step per character dropped.
std::size_t trimmedLinkLength(std::string_view link) {
  // Parentheses and brackets opened and not closed (below 0: more closed),
  // and the quotes in all.
  std::ptrdiff_t parentheses = 0, brackets = 0, quotes = 0;
  for (char c : link) {
    parentheses += c == '(' ? 1 : c == ')' ? -1 : 0;
    brackets += c == '[' ? 1 : c == ']' ? -1 : 0;
    quotes += c == '\'' ? 1 : 0;
  }
  constexpr std::string_view kPossessive = "\u2019s";
  std::size_t length = link.size();
  while (length > 0) {
    const std::string_view kept = link.substr(0, length);
    if (kept.ends_with(kPossessive)) {
      length -= kPossessive.size();
      continue;
    }
    const char last = kept.back();
    if (static_cast<unsigned char>(last) >= 0x80) {
      // The pattern takes well-formed UTF-8 only: a character of 2 to 4 bytes.
      std::size_t at = length - 1;
      while (at > 0 && at + 4 > length && (static_cast<unsigned char>(link[at]) & 0xC0) == 0x80) --at;
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(link.data() + at);
      std::int32_t i = 0;
      const auto size = static_cast<std::int32_t>(length - at);
      UChar32 c = 0;
      U8_NEXT(bytes, i, size, c);
      if (c < 0 || !u_ispunct(c)) break;
      length = at;
      continue;
    }
    if (last == ')') {
      if (parentheses >= 0) break;
      ++parentheses;
    } else if (last == ']') {
      if (brackets >= 0) break;
      ++brackets;
    } else if (last == '\'') {
      if (quotes % 2 == 0) break;
      --quotes;
    } else if (std::string_view(".,;:!?}").find(last) == std::string_view::npos) {
      break;
    }
    --length;
  }
  return length;
}

// The end of the UTF-8 character that starts at `at`.
std::size_t characterEnd(const std::string& text, std::size_t at) {
  std::size_t next = at + 1;
  while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
  return next;
}

// What the detectors found in a text: a link when its address passes the
// check of addresses opened outside, else an empty `url` (text that reads
// as an address and opens nothing: no link, and none inside it either).
struct Found {
  TextLink link;
  int rank = 0;  // of those starting at one place, the lowest is taken
};

// A web address: "http://", "https://" or "www.", then every character up
// to a blank, a control character, '"', "<" or ">", or to punctuation that
// only ever stands in the sentence around an address: "…", a closing double
// quote, and the punctuation of ideographic and fullwidth forms ("。", "，",
// "！", "「", ...), after which Chinese or Japanese text goes on with no
// blank. Any other punctuation stands inside an address ("Bose–Einstein",
// "L’Île-d’Yeu", "東京・大阪"); at its end it is the sentence's
// (trimmedLinkLength). One possessive run of one class: no backtracking, no
// stack, whatever the address's length.
const fnd::Regex& webPattern() {
  static const fnd::Regex pattern(R"((?:https?://|www\.))"
                                  R"([^"<>\p{Z}\p{C}\x{2026}\x{201D}\x{3001}-\x{3003}\x{3008}-\x{3011})"
                                  R"(\x{3014}-\x{301F}\x{FF01}-\x{FF0F}\x{FF1A}-\x{FF20}\x{FF3B}-\x{FF40}\x{FF5B}-\x{FF64}]++)",
                                  fnd::Regex::kCaseInsensitive);
  return pattern;
}

const fnd::Regex& mailPattern() {
  static const fnd::Regex pattern(R"([A-Z0-9._%+-]+@[A-Z0-9.-]+\.[A-Z]{2,})", fnd::Regex::kCaseInsensitive);
  return pattern;
}

// Digits with blanks, "-" and parentheses, not inside a word or a longer
// number (a time "10:30 - 11:45" gives none), from an opening parenthesis
// when one closes after the first digits ("(0161) 496 0000"). What only
// looks like one is matched first, as what it is, so that no telephone
// number is made of it: a year range or a run of years ("2019-2020",
// "2019-20", "1998-1999-2000"), a date with the year first or last
// ("2019-05-17", "17-05-2019", "05-17-2019", "17 05 2019"), an ISBN (ten or
// thirteen digits in groups, the last its check digit alone:
// "978-3-16-148410-0", "0-8044-2957-X"). Only group 1 is a number to dial.
// Every form is bounded or taken with no way back but the number, which
// gives back only as far as the last place in its run a number may end:
// the search stays linear in the text (bench/TextLinksBench.cpp).
const fnd::Regex& phonePattern() {
  static const fnd::Regex pattern = [] {
    const std::string year = "(?:1[0-9]|20)[0-9]{2}";
    const std::string day = "(?:0?[1-9]|[12][0-9]|3[01])", month = "(?:0?[1-9]|1[0-2])";
    const auto date = [&](const std::string& separator) {
      return "(?:" + day + separator + month + "|" + month + separator + day + ")" + separator + year;
    };
    // Ten digits (the first three of thirteen before them), the last the
    // check digit, in four groups.
    const auto isbn = [](const std::string& s) {
      return "(?:97[89]" + s + ")?(?=(?:[0-9]" + s + "?){9}[0-9X](?!" + s + "?[0-9]))" + "[0-9]{1,5}" + s +
             "[0-9]{1,7}" + s + "[0-9]{1,7}" + s + "[0-9X](?!" + s + "[0-9])";
    };
    return fnd::Regex(R"((?<![\w+])(?<![0-9][-:.,/])(?:)" +
                      // years
                      year + "(?:-" + year + ")++" +
                      "|" + year + "(?: ?- ?(?:" + year + "|[0-9]{2})|-[0-9]{2}-[0-9]{2})" +
                      // dates with the day or the month first
                      "|" + date("-") + "|" + date(" ") +
                      // ISBNs
                      "|" + isbn("-") + "|" + isbn(" ") +
                      // a number
                      R"(|(\+?(?:\((?=[0-9]{1,6}\)[ -]?[0-9]))?[0-9][0-9\- ()]{5,}[0-9])))" +
                      R"((?![\w+])(?![-:.,/][0-9]))");
  }();
  return pattern;
}

// Hands every match of a pattern that never matches empty text to `take`,
// left to right, one at a time: a text of many numbers keeps no list of
// them all. A search that fails stops there (fnd::Regex logs it).
template <typename Take>
void eachMatch(const fnd::Regex& pattern, const std::string& text, Take take) {
  for (auto m = pattern.firstMatch(text); m; m = pattern.firstMatch(text, m->range().end())) take(*m);
}

}  // namespace

std::vector<TextLink> detectTextLinks(const std::string& text, unsigned types) {
  std::vector<Found> found;
  auto add = [&](std::size_t location, std::size_t length, unsigned type, int rank, std::string url,
                 std::initializer_list<std::string_view> schemes) {
    if (length == 0) return;
    if (!net::checkOutsideAddress(url, schemes)) url.clear();
    found.push_back({{location, length, std::move(url), type}, rank});
  };
  // A mail address is taken before a web address at the same place
  // ("www.crew@tide.example"), and both before a number.
  eachMatch(mailPattern(), text, [&](const fnd::RegexMatch& m) {
    const auto range = m.range();
    add(range.location, range.length, DataDetectorTypes::Link, 0, "mailto:" + text.substr(range.location, range.length),
        {"mailto"});
  });
  eachMatch(webPattern(), text, [&](const fnd::RegexMatch& m) {
    const auto range = m.range();
    const std::size_t length = trimmedLinkLength(std::string_view(text).substr(range.location, range.length));
    const std::string address = text.substr(range.location, length);
    // "www." at the end of a sentence is no address ("www" opens nothing).
    add(range.location, length, DataDetectorTypes::Link, 1,
        fnd::asciiLowercase(address).starts_with("www.") ? "http://" + address : address, {});
  });
  eachMatch(phonePattern(), text, [&](const fnd::RegexMatch& m) {
    const auto number = m.groupRange(1);
    if (!number) return;
    std::string digits;
    for (char c : text.substr(number->location, number->length))
      if (c == '+' || (c >= '0' && c <= '9')) digits += c;
    add(number->location, number->length, DataDetectorTypes::PhoneNumber, 2, "tel:" + digits, {"tel"});
  });
  // Left to right, what starts first holds its text: the web address
  // "www.tide.example" inside "info@www.tide.example" is part of the mail
  // address, and no mail address is carved out of "https://me@tide.example/"
  // (which opens nothing, having a user before its host).
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.link.location != b.link.location ? a.link.location < b.link.location : a.rank < b.rank;
  });
  std::vector<TextLink> links;
  std::size_t heldUntil = 0;
  for (auto& f : found) {
    if (f.link.location < heldUntil) continue;
    heldUntil = f.link.location + f.link.length;
    if (!f.link.url.empty() && (f.link.type & types)) links.push_back(std::move(f.link));
  }
  return links;
}

ShownTextLines::ShownTextLines(const std::string& text, std::vector<std::string> lines, const Font& font,
                               const gfx::Rect& rect, TextAlignment alignment)
    : lines_(std::move(lines)), font_(font), rect_(rect), alignment_(alignment) {
  // Where each shown line starts in the text: wrapping drops the blanks and
  // line breaks at its breaks, and a one-line label shows a line break as a
  // blank (then the line is the text, from its start).
  std::size_t start = 0;
  for (const auto& line : lines_) {
    const std::size_t found = text.find(line, start);
    const std::size_t at = found == std::string::npos ? start : found;
    starts_.push_back(at);
    start = std::min(text.size(), at + line.size());
  }
}

double ShownTextLines::lineX(std::size_t line) const {
  const double free = rect_.width() - TextMetrics::widthOfLine(lines_[line], font_);
  switch (alignment_) {
    case TextAlignment::Center: return rect_.minX() + std::max(0.0, free) / 2;
    case TextAlignment::Right: return rect_.minX() + std::max(0.0, free);
    case TextAlignment::Left:
    case TextAlignment::Justified:
    case TextAlignment::Natural: break;
  }
  return rect_.minX();
}

std::optional<std::size_t> ShownTextLines::offsetAtPoint(gfx::Point point) const {
  const double lineHeight = font_.lineHeight();
  if (lines_.empty() || lineHeight <= 0 || point.y < rect_.minY()) return std::nullopt;
  const auto index = static_cast<std::size_t>((point.y - rect_.minY()) / lineHeight);
  if (index >= lines_.size()) return std::nullopt;
  const std::string& line = lines_[index];
  const double x = point.x - lineX(index);
  if (x < 0) return std::nullopt;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t next = characterEnd(line, at);
    if (x < TextMetrics::widthOfLine(line.substr(0, next), font_)) return starts_[index] + at;
    at = next;
  }
  return std::nullopt;
}

std::vector<gfx::Rect> ShownTextLines::rectsForRange(std::size_t location, std::size_t length) const {
  std::vector<gfx::Rect> rects;
  const double lineHeight = font_.lineHeight();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::size_t start = starts_[i], end = start + lines_[i].size();
    const std::size_t from = std::max(location, start), to = std::min(location + length, end);
    if (from >= to) continue;
    const double x0 = TextMetrics::widthOfLine(lines_[i].substr(0, from - start), font_);
    const double x1 = TextMetrics::widthOfLine(lines_[i].substr(0, to - start), font_);
    rects.push_back({lineX(i) + x0, rect_.minY() + static_cast<double>(i) * lineHeight, x1 - x0, lineHeight});
  }
  return rects;
}

std::optional<TextLink> ShownTextLines::linkAtPoint(const std::vector<TextLink>& links, gfx::Point point) const {
  if (links.empty()) return std::nullopt;
  const auto offset = offsetAtPoint(point);
  if (!offset) return std::nullopt;
  for (const auto& link : links)
    if (*offset >= link.location && *offset < link.location + link.length) return link;
  return std::nullopt;
}

}  // namespace ui
