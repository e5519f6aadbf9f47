#include "ui/TextLinks.h"

#include <algorithm>
#include <string_view>

#include "fnd/Text.h"
#include "net/OutsideAddress.h"

namespace ui {

namespace {

// Closing punctuation that ends a sentence rather than an address.
std::size_t trimmedLinkLength(const std::string& text, std::size_t location, std::size_t length) {
  while (length > 0 && std::string_view(".,;:!?)]}'\"").find(text[location + length - 1]) != std::string_view::npos)
    --length;
  return length;
}

bool overlapsLink(const std::vector<TextLink>& links, std::size_t location, std::size_t length) {
  return std::any_of(links.begin(), links.end(), [&](const TextLink& l) {
    return location < l.location + l.length && l.location < location + length;
  });
}

// The end of the UTF-8 character that starts at `at`.
std::size_t characterEnd(const std::string& text, std::size_t at) {
  std::size_t next = at + 1;
  while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
  return next;
}

}  // namespace

std::vector<TextLink> detectTextLinks(const std::string& text, unsigned types) {
  static const fnd::Regex web(R"((?:https?://|www\.)[^\s<>"]+)", fnd::Regex::kCaseInsensitive);
  static const fnd::Regex mail(R"([A-Z0-9._%+-]+@[A-Z0-9.-]+\.[A-Z]{2,})", fnd::Regex::kCaseInsensitive);
  static const fnd::Regex phone(R"((?<![\w+])\+?\d[\d\- ()]{5,}\d(?!\w))");
  std::vector<TextLink> links;
  auto add = [&](const fnd::Regex& regex, unsigned type, auto address) {
    for (const auto& m : regex.allMatches(text)) {
      const auto range = m.range();
      const std::size_t length = trimmedLinkLength(text, range.location, range.length);
      if (length == 0 || overlapsLink(links, range.location, length)) continue;
      std::string url = address(text.substr(range.location, length));
      if (url.empty()) continue;
      links.push_back({range.location, length, std::move(url), type});
    }
  };
  if (types & DataDetectorTypes::Link) {
    // A web link is made only for an address that can be opened: "www..."
    // at the end of a sentence is no link ("www" is no address).
    add(web, DataDetectorTypes::Link, [](const std::string& s) {
      std::string url = fnd::asciiLowercase(s).starts_with("www.") ? "http://" + s : s;
      return net::checkOutsideAddress(url) ? url : std::string();
    });
    add(mail, DataDetectorTypes::Link, [](const std::string& s) { return "mailto:" + s; });
  }
  if (types & DataDetectorTypes::PhoneNumber) {
    add(phone, DataDetectorTypes::PhoneNumber, [](const std::string& s) {
      std::string digits;
      for (char c : s)
        if (c == '+' || (c >= '0' && c <= '9')) digits += c;
      return "tel:" + digits;
    });
  }
  std::sort(links.begin(), links.end(), [](const TextLink& a, const TextLink& b) { return a.location < b.location; });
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
