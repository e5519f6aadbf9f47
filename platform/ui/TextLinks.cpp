#include "ui/TextLinks.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <libpsl.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include "fnd/Text.h"
#include "net/OutsideAddress.h"

namespace ui {

namespace {

// The character that ends at `end` in `text`, or that starts at `at`; a
// negative value when there is none or its bytes are no UTF-8.
UChar32 characterBefore(std::string_view text, std::size_t end) {
  if (end == 0) return -1;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  auto i = static_cast<std::int32_t>(end);
  UChar32 c = -1;
  U8_PREV(bytes, 0, i, c);
  return c;
}

UChar32 characterStartingAt(std::string_view text, std::size_t at) {
  if (at >= text.size()) return -1;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  auto i = static_cast<std::int32_t>(at);
  UChar32 c = -1;
  U8_NEXT(bytes, i, static_cast<std::int32_t>(text.size()), c);
  return c;
}

// The general category of the character that ends at `end` (before) or
// starts at `at` (after) in `text`, as a mask (U_GC_L_MASK, ...); 0 when there
// is none.
std::uint32_t categoryBefore(std::string_view text, std::size_t end) {
  const UChar32 c = characterBefore(text, end);
  return c < 0 ? 0 : U_GET_GC_MASK(c);
}

std::uint32_t categoryAfter(std::string_view text, std::size_t at) {
  const UChar32 c = characterStartingAt(text, at);
  return c < 0 ? 0 : U_GET_GC_MASK(c);
}

constexpr std::uint32_t kWordCharacter = U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK;

// The script a letter is written in, to tell where a word changes script:
// Chinese, Japanese and Korean writing, which mix their scripts in one word,
// count as one; a character that is no letter belongs to none (-1).
int scriptOf(UChar32 c) {
  if (c < 0 || !(U_GET_GC_MASK(c) & U_GC_L_MASK)) return -1;
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(c, &status);
  if (U_FAILURE(status) || script == USCRIPT_COMMON || script == USCRIPT_INHERITED) return -1;
  switch (script) {
    case USCRIPT_HAN:
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_HANGUL:
    case USCRIPT_BOPOMOFO: return USCRIPT_HAN;
    default: return script;
  }
}

// Where a host ends: where its last name changes script, the rest being
// the sentence's ("tide.example获取", "tide.example로"), or changes case
// as no name of the top level does, to a capital after a small letter or
// to a small letter after two capitals ("tide.exampleDate", "TIDE.COMplan");
// and in a mail address, whose host always has a name of the top level, at
// a "-" in that last name, which holds none but in Punycode
// ("tide.example-ra"). The host's length when it runs to its end.
std::size_t hostLength(std::string_view host, bool topLevelName) {
  // The last name is the last but the dots the sentence ends with.
  std::size_t named = host.size();
  while (named > 0 && host[named - 1] == '.') --named;
  const std::size_t dot = named == 0 ? std::string_view::npos : host.rfind('.', named - 1);
  const std::size_t last = dot == std::string_view::npos ? 0 : dot + 1;
  if (topLevelName && dot != std::string_view::npos) {
    const std::string lower = fnd::asciiLowercase(host.substr(last, 4));
    const std::size_t hyphen = host.find('-', last);
    if (lower != "xn--" && hyphen != std::string_view::npos) host = host.substr(0, hyphen);
  }
  int script = -1;
  std::size_t capitals = 0;
  // A name ends in no "-": one before the cut is the sentence's.
  const auto cut = [&](std::size_t at) {
    while (at > last && host[at - 1] == '-') --at;
    return at;
  };
  // The rest of the name after `at` is written in `script` alone: a name of
  // mixed letters ("gЋod") is no name and a word glued after it.
  const auto allIn = [&](std::size_t at, int script) {
    while (at < named) {
      const UChar32 c = characterStartingAt(host, at);
      const int s = scriptOf(c);
      if (s >= 0 && s != script) return false;
      at += c < 0 ? 1 : static_cast<std::size_t>(U8_LENGTH(c));
    }
    return true;
  };
  for (std::size_t at = last; at < named;) {
    const UChar32 c = characterStartingAt(host, at);
    const int s = scriptOf(c);
    if (s >= 0 && script >= 0 && s != script) return allIn(at, s) ? cut(at) : host.size();
    if (s >= 0) script = s;
    if (c >= 'A' && c <= 'Z') {
      if (at > last && host[at - 1] >= 'a' && host[at - 1] <= 'z') return cut(at);
      ++capitals;
    } else {
      if (c >= 'a' && c <= 'z' && capitals >= 2) return cut(at);
      capitals = 0;
    }
    at += c < 0 ? 1 : static_cast<std::size_t>(U8_LENGTH(c));
  }
  return host.size();
}

// The length of the longest start of a host's last name, `name`, that is a
// name of the top level (of the public suffix list, or one kept for
// examples and tests), or 0: "comworth" gives 3, "example" 7.
std::size_t topLevelNameLength(std::string_view name) {
  static const psl_ctx_t* list = [] {
    const psl_ctx_t* latest = psl_latest(nullptr);
    return latest ? latest : psl_builtin();
  }();
  const std::string lower = fnd::asciiLowercase(name);
  for (std::size_t length = lower.size(); length >= 2; --length) {
    const std::string start = lower.substr(0, length);
    if (start == "example" || start == "test" || start == "invalid" || start == "localhost") return length;
    if (list && psl_is_public_suffix2(list, start.c_str(), PSL_TYPE_ANY | PSL_TYPE_NO_STAR_RULE)) return length;
  }
  return 0;
}

// Where a mail address's local part starts: where its script starts, when
// letters of another script are glued before it ("联系我们info@"). Letters
// that look like Latin ones (Cyrillic, Greek) never part a word so: a word
// of mixed letters ("vісs@") is one local part, which no check passes.
std::size_t localPartStart(std::string_view local) {
  std::size_t at = 0;
  while (at < local.size() && static_cast<unsigned char>(local[at]) >= 0x80) {
    const UChar32 c = characterStartingAt(local, at);
    if (c < 0 || !(U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK))) return 0;
    const int script = scriptOf(c);
    if (script == USCRIPT_LATIN || script == USCRIPT_CYRILLIC || script == USCRIPT_GREEK) return 0;
    at += static_cast<std::size_t>(U8_LENGTH(c));
  }
  if (at == 0 || at == local.size() || !std::isalnum(static_cast<unsigned char>(local[at]))) return 0;
  return at;
}

// Where an address found by webPattern() ends: the punctuation at its end
// is the sentence's (".", "!", "?", a possessive "’s"), and so are the marks
// of markup the address stands in ("**", "_", "~~": the same marks right
// before it). A ")" or "]" is the address's own (the pattern takes only
// those that close a "(" or "[" of the address), and a "'" is when it closes
// a quote opened in the address ("?y='2'"); an apostrophe between letters or
// digits ("it's") opens and closes nothing, so the "'" after "it's" closes a
// quote opened before the address. `before` is the text before the address.
// One pass to count, then one step per character dropped.
std::size_t trimmedLinkLength(std::string_view link, std::string_view before) {
  std::ptrdiff_t quotes = 0;
  for (std::size_t i = 0; i < link.size(); ++i) {
    if (link[i] != '\'') continue;
    const bool apostrophe = (categoryBefore(link, i) & kWordCharacter) && (categoryAfter(link, i + 1) & kWordCharacter);
    quotes += apostrophe ? 0 : 1;
  }
  constexpr std::string_view kPossessive = "\u2019s";
  const auto isMarkup = [](char c) { return c == '*' || c == '_' || c == '~'; };
  // The marks right before the address not yet closed at its end.
  std::size_t markup = 0;
  while (markup < before.size() && isMarkup(before[before.size() - 1 - markup])) ++markup;
  before = before.substr(before.size() - markup);
  std::size_t length = link.size();
  while (length > 0) {
    const std::string_view kept = link.substr(0, length);
    if (kept.ends_with(kPossessive)) {
      length -= kPossessive.size();
      continue;
    }
    const char last = kept.back();
    if (isMarkup(last)) {
      // The marks at the end close those before the address when they are
      // the same in mirror order ("**_" ... "_**"); what is left of either
      // side is the address's own ("_" in ".../a_**").
      std::size_t run = 1;
      while (run < length && isMarkup(kept[length - 1 - run])) ++run;
      const std::size_t closing = std::min(run, markup);
      for (std::size_t i = 0; i < closing; ++i)
        if (kept[length - closing + i] != before[markup - 1 - i]) return length;
      if (closing == 0) break;
      markup -= closing;
      length -= closing;
      continue;
    }
    if (last == '\'') {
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

// A web address: "http://" or "https://" (with what stands before an "@",
// which makes it no link) and a host, or "www." and a host, then a port and
// a path from "/", "?" or "#" on. A host is letters and digits of any
// script, ".", "-" and "_" (a name of a real host may hold it): any other
// mark right after it ends the address ("tidewater.example—it",
// "tidewater.example’s", "tidewater.example**"). In the path, punctuation
// and symbols beyond ASCII end it, with or without a blank after them ("—",
// "•", "«", "؟", "।", "、", an emoji), and so do '"', "<", ">" and "`"; the
// few that stand inside words between letters do not: "–" and the hyphens
// "‐", "‑", "֊", "־" ("Bose–Einstein"), "·" ("Col·lecció"), "’"
// ("L’Île-d’Yeu"), "・" ("東京・大阪"), and "¿" before a word ("¿Quién").
// A "(...)" or "[...]" in the path is the address's when it closes (nested
// once); a ")" or "]" that closes what opened before the address ends it
// ("[text](https://tide.example/)"), and an unclosed "(" or "[" stays. At
// its end the address's punctuation is the sentence's (trimmedLinkLength).
// Every run is possessive and a "(" or "[" that does not close is given up
// at once: the search stays linear in the text (bench/TextLinksBench.cpp).
const fnd::Regex& webPattern() {
  static const fnd::Regex pattern = [] {
    const std::string word = R"(\p{L}\p{M}\p{N})";
    const std::string between = R"([\x{00B7}\x{058A}\x{05BE}\x{2010}\x{2011}\x{2013}\x{2019}\x{30FB}])";
    // What starts another address glued after a "," or ";" or a kept mark.
    const std::string nextAddress = R"((?!https?://|www\.))";
    const std::string inside = "(?:[" + word + R"(!#$%&'*+\-./:=?@\\^_{|}~]++)" + "|[,;]" + nextAddress + "|(?<=[" +
                               word + "_])" + between + "(?=[" + word + "_])" + nextAddress + "|(?<=[" + word +
                               R"(/_=+\-])\x{00BF}(?=[)" + word + "]))";
    const auto closed = [](const std::string& content) {
      return R"(\((?:)" + content + R"()*+\)|\[(?:)" + content + R"()*+\])";
    };
    const std::string path = "(?:" + inside + "|" + closed(inside + "|" + closed(inside)) + R"(|[(\[])*+)";
    const std::string host = "[" + word + R"(_.\-]++)";
    // What stands before an "@" after "http://" holds no "/", no blank and
    // no mark beyond ASCII: a search for it goes no further than the next
    // address, nor past the sentence's own marks ("http://x，邮箱：y@z").
    const std::string user = R"((?:(?:[^\s/?#@\\<>"\p{C}\x{80}-\x{10FFFF}]|[\p{L}\p{M}\p{N}])*+@)?)";
    // "www." inside a word of a script written with blanks starts none
    // ("mywww.tide.example"); after a letter of one written without them it
    // does ("网址www.tide.example").
    const std::string wordBefore = R"((?<![^\P{L}\p{Han}\p{Hiragana}\p{Katakana}]|[\p{M}\p{N}_]))";
    return fnd::Regex(R"((?:https?://)" + user + R"((?:\[[0-9A-F:.]++\]|)" + host + ")|" + wordBefore + R"(www\.)" + host +
                          R"()(?::[0-9]++)?+(?:[/?#])" + path + ")?+",
                      fnd::Regex::kCaseInsensitive);
  }();
  return pattern;
}

// A mail address, whole: the local part from where a word starts (letters
// and digits of any script, "._%+-", an apostrophe between them:
// "o'brien"), "@" and a host with a "." in it ("-" only inside its names:
// one after it is the sentence's). A local part with letters beyond ASCII
// passes no check and so is no link, and no shorter address is carved out
// of it. Group 1 is what stands before the "@" of an address with a scheme
// other than the web's ("git+ssh://iano@git.tide.example"): no mail
// address. Possessive runs from the start of a word only (the lookahead
// first lets the engine pass what starts none, and a run that is no
// address is not searched again from inside it): linear.
const fnd::Regex& mailPattern() {
  static const fnd::Regex pattern = [] {
    const std::string local = R"([\p{L}\p{M}\p{N}._%+\-])", apostrophe = R"(['\x{2019}])";
    // What starts a local part: no mark, which belongs to what is before it
    // (the variation selector of an emoji, an accent).
    const std::string first = R"([\p{L}\p{N}._%+\-])";
    // A name of the host: letters and digits, "-" only between them.
    const std::string label = R"([\p{L}\p{M}\p{N}]++(?:-++[\p{L}\p{M}\p{N}]++)*+)";
    return fnd::Regex("(?=" + first + ")(?<!" + first + "|" + first + R"(\p{M}|)" + first + R"(\p{M}{2}|)" + first +
                          R"(\p{M}{3})(?<!)" + local + apostrophe + ")" +
                          R"((?:((?!https?:)[A-Z][A-Z0-9+.\-]*+://[^\s/?#@<>"\p{C}]*+)|)" + local + "++(?:" +
                          apostrophe + local + "++)*+)(*SKIP)@" + label + R"((?:\.)" + label + ")++",
                      fnd::Regex::kCaseInsensitive);
  }();
  return pattern;
}

// Whether a mail address's host ends in a name of the top level: two
// letters or more, or a name in Punycode ("xn--p1ai").
bool hasTopLevelName(std::string_view address) {
  const std::string name = fnd::asciiLowercase(address.substr(address.rfind('.') + 1));
  if (name.starts_with("xn--")) return name.size() > 4;
  return name.size() >= 2 && std::all_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// A telephone number as written: digits in groups parted by one blank, "-",
// "." or "/", with a leading "+" or an area code in parentheses
// ("(0161) 496 0000", "+44 (0)20 7946 0958"), not inside a word (after a
// letter of a script written with no blanks between words, "电话0161 496
// 0000", it starts) and not going on from another number ("10:30", "3.5").
// The pattern takes every group that follows, with no way back, so that a
// number is read whole and no tail of it is ever one (readsAsNumber() then
// tells whether it is a number to dial): one that starts glued to a word or
// to a "+" not its own ("abc0161 496 0000", "x+(0161) 496 0000", "++44 20
// 7946 0958") is taken, with no group, and so is the rest of one whose "("
// could not start it. Group 1 is the run of groups. Each character is
// looked at a bounded number of times: the search stays linear in the text
// (bench/TextLinksBench.cpp), and it starts only at a digit, "+" or "(".
const fnd::Regex& phonePattern() {
  static const fnd::Regex pattern = [] {
    const std::string noBlanks = R"(\p{Han}\p{Hiragana}\p{Katakana})";
    const std::string areaCode = R"(\([0-9]{1,6}\))";
    const std::string run = R"((?:\+[0-9]++|\(\+[0-9]{1,3}\)|)" + areaCode + R"(|[0-9]++))" +  //
                            R"((?:[ ./-]?)" + areaCode + R"(|[ ./-][0-9]++|(?<=\))[0-9]++|\)[ -]?[0-9]++)*+)";
    // Seven digits at least, each after the one before as the run may have
    // it: a shorter run is no number, nor is any part of it, and is not
    // taken (one look of a few characters at each of its digits).
    const std::string open = R"(\((?=[0-9]{1,6}\)))";
    const std::string sevenDigits = R"((?=(?:\(\+(?=[0-9]{1,3}\))|\+?(?:)" + open + R"()?)[0-9](?:(?:[ ./-]|[ ./-]?)" + open +
                                    R"(|\)(?:[ -]|[ ./-]?)" + open + R"()?)?[0-9]){6}))";
    return fnd::Regex("(?<![0-9])(?:(?<=[^\\W\\d" + noBlanks + "]|\\+)" + sevenDigits + "\\+?" + run +  // glued
                      "|(?<![0-9][-:.,/])(?<![^\\W" + noBlanks + "]|\\+)" + sevenDigits + "(" + run + "))");
  }();
  return pattern;
}

// Whether a run of digit groups the pattern found is a number to dial, read
// whole, with the characters around it in `text`. Not one: fewer than 7 or
// more than 15 digits; a number glued to a word, an amount's currency sign
// or a number after it ("0161 496 0000abc", "£1 234 567", "10:30"); an
// amount grouped in thousands or a list ("1 000 000", "101 102 103", "2001
// 2002 2003"); a date or a run of years ("17 05 2019", "2019-05-17",
// "2019-2020"); a decimal, a version or a network address ("3.14159 26535",
// "10.0.19041.1", "192.168.0.1"), dots standing in a number only between
// three groups or more ("555.555.0100"); a "/" but once after an area code
// ("030/1234567"); groups of one digit but the first (a country or trunk
// code, "1-800-555-0199") or after a "+" or in parentheses, so no ISBN
// ("978-3-16-148410-0") and no list of single digits.
bool readsAsNumber(std::string_view text, std::size_t location, std::size_t length) {
  const std::string_view run = text.substr(location, length);
  struct Group {
    std::string_view digits;
    char separator = 0;  // before it: ' ', '-', '.', '/', or 0
    bool parenthesized = false;
  };
  std::vector<Group> groups;
  // A country code after a "+", or in parentheses with it ("(+44) 20").
  const bool plusInParentheses = run.starts_with("(+");
  const bool plus = run.front() == '+' || plusInParentheses;
  std::size_t digits = 0;
  for (std::size_t i = plusInParentheses ? 2 : plus ? 1 : 0; i < run.size();) {
    Group group;
    if (run[i] == ' ' || run[i] == '-' || run[i] == '.' || run[i] == '/') group.separator = run[i++];
    if (run[i] == '(') {
      group.parenthesized = true;
      ++i;
    } else if (run[i] == ')') {
      return false;  // closes what opened before the run: its start is not the number's
    }
    const std::size_t first = i;
    while (i < run.size() && run[i] >= '0' && run[i] <= '9') ++i;
    group.digits = run.substr(first, i - first);
    if (group.parenthesized || (plusInParentheses && groups.empty())) ++i;
    digits += group.digits.size();
    if (digits > 15) return false;
    groups.push_back(group);
  }
  if (digits < 7) return false;

  // What stands right before and after it: a letter or digit of a word
  // (a letter of a script written with no blanks is none: "电话"), a
  // currency sign, a number that goes on (":30", ",50", "-X").
  const auto isWordCharacter = [](UChar32 c) {
    // A letter or digit of a word, as the pattern's "\w" reads one.
    if (c < 0 || !((U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) || c == '_')) return false;
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &status);
    return script != USCRIPT_HAN && script != USCRIPT_HIRAGANA && script != USCRIPT_KATAKANA;
  };
  const std::size_t end = location + length;
  const UChar32 before = characterBefore(text, location);
  if (before >= 0 && u_charType(before) == U_CURRENCY_SYMBOL) return false;
  // An issue's number ("#1026829") or an id after its name ("CVE-2021-44228").
  if (before == '#' || (before == '-' && (categoryBefore(text, location - 1) & U_GC_L_MASK))) return false;
  UChar32 after = characterStartingAt(text, end);
  if (after >= 0 && (u_charType(after) == U_CURRENCY_SYMBOL || after == '+')) return false;
  if (after == ':' || after == ',' || after == '-' || after == '/') {
    const UChar32 next = characterStartingAt(text, end + 1);
    if ((after == ':' || after == ',') ? (next >= '0' && next <= '9') : isWordCharacter(next) || next == '+')
      return false;
  } else if (isWordCharacter(after)) {
    return false;
  }

  const auto value = [](std::string_view d) {
    int v = 0;
    for (char c : d) v = v * 10 + (c - '0');
    return v;
  };
  const auto isYear = [&](std::string_view d) { return d.size() == 4 && value(d) >= 1000 && value(d) <= 2099; };
  const auto isDay = [&](std::string_view d) { return d.size() <= 2 && value(d) >= 1 && value(d) <= 31; };
  const auto isMonth = [&](std::string_view d) { return d.size() <= 2 && value(d) >= 1 && value(d) <= 12; };

  std::size_t parenthesized = 0, slashes = 0, dots = 0, others = 0;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const Group& g = groups[i];
    if (g.parenthesized) {
      // An area code first, or after a country code ("+1 (555)", "1 (800)",
      // "+44 (0)20").
      if (++parenthesized > 1 || (i > 1) || (i == 1 && !plus && groups[0].digits.size() != 1)) return false;
    }
    if (g.separator == '/') {
      // "030/1234567": after an area code with its trunk "0".
      if (++slashes > 1 || i != 1 || plus || groups[0].parenthesized || groups[0].digits.size() < 2 ||
          groups[0].digits.front() != '0')
        return false;
    } else if (g.separator == '.') {
      ++dots;
    } else if (i > 0 && !(i == 1 && plus)) {
      ++others;
    }
    if (g.digits.size() == 1 && !g.parenthesized) {
      const bool countryOrTrunk = (i == 0 && (plus || groups.size() > 2)) || (i == 1 && plus);
      if (!countryOrTrunk || i + 1 == groups.size()) return false;
    }
  }
  if (groups.back().digits.size() < 2) return false;
  if (dots > 0) {
    // Only dots, between three groups or more, none of one digit but after
    // a "+", three of them ending in a group of three digits or more
    // ("52.227.19", "2014.07.32" are none), and no network address's four
    // short groups.
    if (others > 0 || slashes > 0 || parenthesized > 0 || groups.size() < 3) return false;
    if (groups.size() == 3 && groups[2].digits.size() < 3) return false;
    bool shortGroups = groups.size() == 4;
    for (std::size_t i = 0; i < groups.size(); ++i) {
      if (groups[i].digits.size() == 1 && !(i == 0 && plus)) return false;
      if (groups[i].digits.size() > 3) shortGroups = false;
    }
    if (shortGroups) return false;
  }
  if (parenthesized > 0) return true;

  // Dates and runs of years; lists and amounts grouped in thousands but
  // after a "+" (a country's groups may look like them: "+34 912 345 678",
  // "+886 912 345 678").
  if (groups.size() == 3 && groups[1].separator == groups[2].separator) {
    const auto& [a, b, c] = std::tie(groups[0].digits, groups[1].digits, groups[2].digits);
    if ((isYear(c) && ((isDay(a) && isMonth(b)) || (isMonth(a) && isDay(b)))) ||
        (isYear(a) && isMonth(b) && isDay(c)))
      return false;
  }
  // A date written as one run of eight digits ("20190512").
  if (groups.size() == 1 && digits == 8) {
    const std::string_view d = groups[0].digits;
    if (d.substr(0, 4) >= "1900" && d.substr(0, 4) <= "2099" && isMonth(d.substr(4, 2)) && isDay(d.substr(6, 2)))
      return false;
  }
  // A social security number ("123-45-6789").
  if (groups.size() == 3 && groups[1].separator == '-' && groups[2].separator == '-' &&
      groups[0].digits.size() == 3 && groups[1].digits.size() == 2 && groups[2].digits.size() == 4)
    return false;
  if (groups.size() >= 2 &&
      std::all_of(groups.begin(), groups.end(), [&](const Group& g) { return isYear(g.digits); }))
    return false;
  if (groups.size() >= 3) {
    const std::size_t size = groups[1].digits.size();
    const bool thousands = !plus && groups[0].digits.size() <= 3 && groups[0].digits.front() != '0' && size == 3;
    // An amount: "1 000 000 ..." is none, whatever follows.
    if (thousands && groups[1].digits == "000") return false;
    // Groups of one size but a leading trunk "0" ("030 123 456").
    bool even = !plus && size >= 3 && groups[0].digits.size() == size && groups[0].digits.front() != '0';
    bool grouped = thousands;
    for (std::size_t i = 1; i < groups.size(); ++i) {
      even = even && groups[i].digits.size() == size;
      grouped = grouped && groups[i].digits.size() == 3;
    }
    if (even || grouped) return false;
  }
  return true;
}

// The number to dial in a run of digit groups, if any: the run whole, or
// the groups after years written before it, from one with a trunk "0" or
// in parentheses on ("© 1914-1918 0161 496 0000", "PIN 1234 020 7946
// 0958", "(2019) 0161 496 0000"). A number never takes a group that reads
// as something else: a run that opens with two years or more ("1914-1918
// 116 123") is none whole.
std::optional<fnd::TextRange> numberIn(std::string_view text, fnd::TextRange run) {
  const std::string_view groups = text.substr(run.location, run.length);
  std::size_t years = 0, at = 0;
  for (;;) {
    const bool parenthesized = groups[at] == '(';
    std::size_t end = at + (parenthesized ? 1 : 0);
    const std::size_t first = end;
    while (end < groups.size() && groups[end] >= '0' && groups[end] <= '9') ++end;
    const std::string_view year = groups.substr(first, end - first);
    if (year.size() != 4 || year < "1000" || year > "2099") break;
    if (parenthesized && (end == groups.size() || groups[end++] != ')')) break;
    // A year and then another group, after a blank or "-".
    if (end + 1 >= groups.size() || (groups[end] != ' ' && groups[end] != '-')) break;
    ++years;
    at = end + 1;
  }
  // The number after them stands apart, after a blank: "2019-05-17 01 23"
  // is a date.
  if (years > 0 && groups[at - 1] == ' ' && (groups[at] == '0' || groups[at] == '(')) {
    const fnd::TextRange rest{run.location + at, run.length - at};
    if (readsAsNumber(text, rest.location, rest.length)) return rest;
    return std::nullopt;
  }
  if (years < 2 && readsAsNumber(text, run.location, run.length)) return run;
  return std::nullopt;
}

// Where a run of digits glued after a "," or ":" ends, from `at` on: its
// groups, parted by one mark or blank.
std::size_t gluedRunEnd(const std::string& text, std::size_t at) {
  while (at < text.size()) {
    const char c = text[at];
    const bool digitNext = at + 1 < text.size() && text[at + 1] >= '0' && text[at + 1] <= '9';
    if (!(c >= '0' && c <= '9') && !(std::string_view("()./-:,").find(c) != std::string_view::npos) &&
        !(c == ' ' && digitNext))
      break;
    ++at;
  }
  return at;
}

// Hands every match of a pattern that never matches empty text to `take`,
// left to right, one at a time: a text of many numbers keeps no list of
// them all. `take` may name where the search goes on (past what a match
// stands in); else it goes on at the match's end. Where the engine could
// not finish a search (fnd::Regex logs it), the stretch it gave up on is
// skipped, from where that attempt began to where `stretchEnd` says it
// ends, handed to `gaveUp`, and the search goes on after it: one text that
// defeats the engine hides no link elsewhere, and no part of that stretch
// becomes one.
template <typename Take, typename StretchEnd, typename GaveUp>
void eachMatch(const fnd::Regex& pattern, const std::string& text, Take take, StretchEnd stretchEnd, GaveUp gaveUp) {
  std::size_t from = 0;
  while (from <= text.size()) {
    auto m = pattern.firstMatch(text, from);
    if (m) {
      if constexpr (std::is_void_v<decltype(take(*m))>) {
        take(*m);
        from = m->range().end();
      } else {
        const std::size_t next = take(*m);
        from = next > m->range().location ? next : m->range().end();
      }
      continue;
    }
    if (!m.failed() || m.failedAt() >= text.size()) break;
    from = std::max(stretchEnd(text, m.failedAt()), characterEnd(text, m.failedAt()));
    gaveUp(m.failedAt(), from);
  }
}

// Where a stretch the engine gave up on ends: at the next blank or line
// break (no web or mail address holds one).
std::size_t wordEnd(const std::string& text, std::size_t at) {
  while (at < text.size()) {
    const UChar32 c = characterStartingAt(text, at);
    if (c >= 0 && u_isUWhiteSpace(c)) break;
    at = characterEnd(text, at);
  }
  return at;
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
  // A stretch one detector gave up on holds its text from the others, as
  // text that reads as an address and fails the check does: no shorter
  // address and no number is carved out of what could not be read.
  const auto hold = [&](int rank) {
    return [&found, rank](std::size_t from, std::size_t to) {
      found.push_back({{from, to - from, "", DataDetectorTypes::Link}, rank});
    };
  };
  // A mail address is taken before a web address at the same place
  // ("www.crew@tide.example"), and both before a number.
  eachMatch(mailPattern(), text, [&](const fnd::RegexMatch& m) {
    auto range = m.range();
    // What stands before the host of "ssh://user@host" holds its text: no
    // mail address is made of its user.
    if (m.groupRange(1)) return add(range.location, range.length, DataDetectorTypes::Link, 0, "", {});
    // "_crew@tide.example_": the marks of markup around it are not its own,
    // as long as what is left starts a local part ("_'x@..." is not "'x").
    std::size_t marks = 0;
    while (marks < range.length && text[range.location + marks] == '_' &&
           range.end() + marks < text.size() && text[range.end() + marks] == '_')
      ++marks;
    const auto startsLocalPart = [&](std::size_t at) {
      const auto c = static_cast<unsigned char>(text[at]);
      if (c >= 0x80) return (categoryAfter(text, at) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
      return std::isalnum(c) || std::string_view("._%+-").find(static_cast<char>(c)) != std::string_view::npos;
    };
    while (marks > 0 && !startsLocalPart(range.location + marks)) --marks;
    range.location += marks;
    range.length -= marks;
    const std::string_view candidate = std::string_view(text).substr(range.location, range.length);
    const std::size_t at = candidate.find('@');
    const std::size_t start = localPartStart(candidate.substr(0, at));
    std::string_view host = candidate.substr(at + 1);
    host = host.substr(0, hostLength(host, true));
    if (start > 0) {
      // Glued to the words before it, it may be glued to those after it
      // ("联系我们crew@tide.comworth"): its last name ends where the
      // longest name of the top level it starts with does, or it is none.
      const std::size_t last = host.rfind('.') + 1;
      const std::size_t name = topLevelNameLength(host.substr(last));
      host = host.substr(0, name == 0 ? host.size() : last + name);
      if (name == 0) return add(range.location + start, at - start + 1 + host.size(), DataDetectorTypes::Link, 0, "", {});
    }
    range.location += start;
    range.length = at - start + 1 + host.size();
    const std::string address = text.substr(range.location, range.length);
    add(range.location, range.length, DataDetectorTypes::Link, 0, hasTopLevelName(address) ? "mailto:" + address : "",
        {"mailto"});
  }, wordEnd, hold(0));
  eachMatch(webPattern(), text, [&](const fnd::RegexMatch& m) -> std::size_t {
    const auto range = m.range();
    const std::string_view before = std::string_view(text).substr(0, range.location);
    std::string_view link = std::string_view(text).substr(range.location, range.length);
    // The host, after "http://" or "https://" (and no user: one makes no
    // link) or from "www.", to a port, a path or the end.
    const std::size_t scheme = link.find("://");
    const std::size_t hostStart = scheme == std::string_view::npos ? 0 : scheme + 3;
    const std::size_t hostEnd = std::min(link.find_first_of(":/?#[", hostStart), link.size());
    // A user before the host (with a password after a ":") makes no link,
    // whatever the host.
    const std::string_view authority = link.substr(hostStart, link.find_first_of("/?#", hostStart) - hostStart);
    const std::size_t cut = authority.find('@') == std::string_view::npos
                                ? hostStart + hostLength(link.substr(hostStart, hostEnd - hostStart), false)
                                : hostEnd;
    if (cut < hostEnd) link = link.substr(0, cut);
    // A scheme glued after a letter or digit of the path starts another
    // address ("…/The_Long_Tidehttps://…", "?ref=rsshttp://…"), which is
    // searched for from there.
    std::size_t next = range.end();
    for (std::size_t at = link.find("://", hostEnd); at != std::string_view::npos; at = link.find("://", at + 3)) {
      const std::string lower = fnd::asciiLowercase(link.substr(at - std::min<std::size_t>(at, 5), 5));
      const std::size_t scheme = lower.ends_with("https") ? at - 5 : lower.ends_with("http") ? at - 4 : at;
      if (scheme == at || !(categoryBefore(link, scheme) & (U_GC_L_MASK | U_GC_N_MASK))) continue;
      link = link.substr(0, scheme);
      next = range.location + scheme;
      break;
    }
    const std::size_t length = trimmedLinkLength(link, before);
    const std::string address = text.substr(range.location, length);
    // "www." at the end of a sentence is no address ("www" opens nothing).
    add(range.location, length, DataDetectorTypes::Link, 1,
        fnd::asciiLowercase(address).starts_with("www.") ? "http://" + address : address, {});
    return next;
  }, wordEnd, hold(1));
  // Left to right, what starts first holds its text: the web address
  // "www.tide.example" inside "info@www.tide.example" is part of the mail
  // address, and no mail address is carved out of "https://me@tide.example/"
  // (which opens nothing, having a user before its host).
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.link.location != b.link.location ? a.link.location < b.link.location : a.rank < b.rank;
  });
  // Numbers are read around the addresses that hold their text: the digits
  // at an address's end are its own ("https://tide.example/2019 0161 496
  // 0000" has a number after it), and a number an address takes part of
  // ("0161 496 0000@tide.example") is none.
  std::vector<fnd::TextRange> held;
  for (const auto& f : found)
    if (held.empty() || f.link.location >= held.back().end()) held.push_back({f.link.location, f.link.length});
  std::size_t nextHeld = 0;
  eachMatch(
      phonePattern(), text,
      [&](const fnd::RegexMatch& m) -> std::size_t {
        const auto range = m.range();
        while (nextHeld < held.size() && held[nextHeld].end() <= range.location) ++nextHeld;
        if (nextHeld < held.size() && held[nextHeld].location < range.end()) {
          // Inside an address, or holding part of one: no number. Where an
          // address holds the run's head, no tail of it is one
          // ("…/list,0161 496 0000", "www.0161 496 0000"); a number that
          // starts afresh after a blank ("…/2019 0161 496 0000") is
          // searched for after the address.
          const fnd::TextRange address = held[nextHeld];
          if (address.location > range.location) return range.end();
          if (range.end() <= address.end()) return address.end();
          const std::size_t at = address.end();
          const bool afresh = text[at] == ' ' && std::string_view("0+(").find(text[at + 1]) != std::string_view::npos;
          return afresh ? at : range.end();
        }
        const auto run = m.groupRange(1);
        const auto number = run ? numberIn(text, *run) : std::nullopt;
        if (!number) {
          // A run that goes on glued after a "," or ":" is whole or none:
          // no tail of what follows is a number ("0000,0161 496 0001").
          const std::size_t end = range.end();
          if (end + 1 < text.size() && (text[end] == ',' || text[end] == ':') && text[end + 1] >= '0' &&
              text[end + 1] <= '9')
            return gluedRunEnd(text, end);
          return end;
        }
        std::string digits;
        for (char c : text.substr(number->location, number->length))
          if (c == '+' || (c >= '0' && c <= '9')) digits += c;
        add(number->location, number->length, DataDetectorTypes::PhoneNumber, 2, "tel:" + digits, {"tel"});
        return range.end();
      },
      // A stretch of digits and what parts them is skipped whole.
      [](const std::string& s, std::size_t at) {
        std::size_t end = characterEnd(s, at);
        while (end < s.size() && std::string_view("0123456789 ()+./-").find(s[end]) != std::string_view::npos) ++end;
        return end;
      },
      [](std::size_t, std::size_t) {});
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
