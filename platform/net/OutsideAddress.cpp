#include "net/OutsideAddress.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <utility>
#include <vector>

#include "fnd/Text.h"

namespace net {

namespace {

constexpr std::size_t kMaxPhoneNumberLength = 64;
constexpr std::size_t kMaxLoggedAddress = 200;

// C0 controls and DEL.
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The length of the control character at the start of `text`: 1 for a C0
// control or DEL, 2 for a C1 control (U+0080 to U+009F, "\xC2\x80" to
// "\xC2\x9F", which a terminal takes as commands too), else 0.
std::size_t controlLength(std::string_view text) {
  if (text.empty()) return 0;
  if (isControl(static_cast<unsigned char>(text[0]))) return 1;
  const bool c1 = text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xC2 &&
                  static_cast<unsigned char>(text[1]) >= 0x80 && static_cast<unsigned char>(text[1]) <= 0x9F;
  return c1 ? 2 : 0;
}

bool holdsControlCharacter(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (controlLength(text.substr(i)) > 0) return true;
  return false;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The length of the well-formed UTF-8 character at the start of `text`, 0
// when it starts with a byte that is not one.
std::size_t characterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t n = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                      : lead >= 0xF0 && lead <= 0xF4   ? 4
                                                                       : 0;
  if (n == 0 || text.size() < n || !fnd::isValidUtf8(text.substr(0, n))) return 0;
  return n;
}

// The scheme before the first ":" in lower case, empty when the text has none.
std::string schemeOf(std::string_view address) {
  if (address.empty() || !isLetter(address[0])) return {};
  for (std::size_t i = 1; i < address.size(); ++i) {
    const char c = address[i];
    if (c == ':') return fnd::asciiLowercase(address.substr(0, i));
    if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return {};
  }
  return {};
}

bool isPhoneNumber(std::string_view number) {
  return !number.empty() && number.size() <= kMaxPhoneNumberLength &&
         std::all_of(number.begin(), number.end(),
                     [](char c) { return std::string_view("0123456789-+()").find(c) != std::string_view::npos; });
}

// One mail address, as the text detector finds them: a local part of
// letters, digits and "._%+-'" ("o'brien"), an "@" and a host of letters,
// digits, "." and "-" that the URL parser reads as it stands; no query, no
// second address.
bool isMailAddress(std::string_view mail) {
  const std::size_t at = mail.find('@');
  if (at == 0 || at == std::string_view::npos) return false;
  const std::string_view local = mail.substr(0, at), host = mail.substr(at + 1);
  auto madeOf = [](std::string_view text, std::string_view others) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [others](char c) {
      return isLetter(c) || (c >= '0' && c <= '9') || others.find(c) != std::string_view::npos;
    });
  };
  if (!madeOf(local, "._%+-'") || !madeOf(host, ".-")) return false;
  const auto url = URL::parse("http://" + std::string(host) + "/");
  return url && !url->host.empty() && fnd::asciiLowercase(host) == url->host;
}

// "scheme://user@host": the part before the host holds an "@".
bool hasUserInfo(std::string_view address, std::string_view scheme) {
  std::string_view rest = address.substr(scheme.size() + 1);
  if (rest.substr(0, 2) != "//") return false;
  rest.remove_prefix(2);
  const std::string_view authority = rest.substr(0, rest.find_first_of(isSpecialScheme(scheme) ? "/?#\\" : "/?#"));
  return authority.find('@') != std::string_view::npos;
}

OutsideAddressCheck refused(OutsideAddressProblem problem) {
  OutsideAddressCheck check;
  check.problem = problem;
  return check;
}

}  // namespace

OutsideAddressCheck checkOutsideAddress(std::string_view address, std::initializer_list<std::string_view> schemes) {
  if (address.empty()) return refused(OutsideAddressProblem::Empty);
  if (address.size() > kMaxURLLength) return refused(OutsideAddressProblem::TooLong);
  if (!fnd::isValidUtf8(address)) return refused(OutsideAddressProblem::NotText);
  if (holdsControlCharacter(address)) return refused(OutsideAddressProblem::ControlCharacter);
  const std::string scheme = schemeOf(address);
  if (scheme.empty()) return refused(OutsideAddressProblem::Unreadable);
  const bool allowed = scheme == "http" || scheme == "https" ||
                       std::find(schemes.begin(), schemes.end(), scheme) != schemes.end();
  if (!allowed) return refused(OutsideAddressProblem::Scheme);
  if (scheme == "tel") {
    if (!isPhoneNumber(address.substr(4))) return refused(OutsideAddressProblem::Unreadable);
    return {};
  }
  if (scheme == "mailto") {
    if (!isMailAddress(address.substr(7))) return refused(OutsideAddressProblem::Unreadable);
    return {};
  }
  if (hasUserInfo(address, scheme)) return refused(OutsideAddressProblem::UserInfo);
  auto url = URL::parse(address);
  if (!url || url->host.empty()) return refused(OutsideAddressProblem::Unreadable);
  OutsideAddressCheck check;
  check.url = std::move(url);
  return check;
}

std::string describeOutsideAddressProblem(const OutsideAddressCheck& check, std::string_view address) {
  switch (check.problem) {
    case OutsideAddressProblem::None: return "nothing";
    case OutsideAddressProblem::Empty: return "an empty address";
    case OutsideAddressProblem::TooLong: return "longer than " + std::to_string(kMaxURLLength) + " bytes";
    case OutsideAddressProblem::NotText: return "bytes that are not UTF-8";
    case OutsideAddressProblem::ControlCharacter: return "a control character";
    case OutsideAddressProblem::UserInfo: return "user info before the host";
    case OutsideAddressProblem::Scheme: return "the scheme \"" + loggableAddress(schemeOf(address)) + "\"";
    case OutsideAddressProblem::Unreadable: return "not a readable address with a host";
  }
  return "unknown";
}

namespace {

// One mark of an address as a browser may read it: as it is, or
// percent-escaped once or twice ("%40", "%2540") in another address's query;
// `from` and `to` bound it in the text.
struct Mark {
  char c = 0;
  std::size_t from = 0, to = 0;
};

char escapedMark(std::string_view text, std::size_t i, std::size_t& length) {
  static constexpr std::string_view kMarks = ":/\\@?#";
  static constexpr std::string_view kHex[] = {"3a", "2f", "5c", "40", "3f", "23"};
  auto markAt = [&](std::size_t at) -> char {
    if (at + 2 > text.size()) return 0;
    const char hex[2] = {static_cast<char>(std::tolower(static_cast<unsigned char>(text[at]))),
                         static_cast<char>(std::tolower(static_cast<unsigned char>(text[at + 1])))};
    for (std::size_t k = 0; k < std::size(kHex); ++k)
      if (std::string_view(hex, 2) == kHex[k]) return kMarks[k];
    return 0;
  };
  if (text[i] != '%') return 0;
  if (const char c = markAt(i + 1)) {
    length = 3;
    return c;
  }
  if (text.substr(i + 1, 2) == "25")
    if (const char c = markAt(i + 3)) {
      length = 5;
      return c;
    }
  return 0;
}

bool isSchemeChar(char c) { return isLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

// `address` with the user info of every address in it (its own, and one
// percent-escaped in its query) replaced by "<redacted>": everything between
// the scheme's ":" and its slashes, and the last "@" of the authority, which
// ends at the first "/", "?" or "#". A control character, a blank or a
// backslash in the user info ends nothing: a browser drops the first and
// reads the others as part of it or refuses the address, which is logged.
std::string withoutUserInfo(std::string_view address) {
  std::vector<Mark> marks;
  marks.reserve(address.size());
  for (std::size_t i = 0; i < address.size();) {
    std::size_t length = 1;
    char c = escapedMark(address, i, length);
    if (c == 0) c = address[i];
    marks.push_back({c, i, i + length});
    i += length;
  }
  const std::size_t m = marks.size();
  // For each mark, where the authority that starts there ends, and the last
  // "@" before each mark.
  std::vector<std::size_t> authorityEnd(m + 1, m), lastAt(m + 1, std::string_view::npos);
  for (std::size_t k = m; k-- > 0;) {
    const char c = marks[k].c;
    authorityEnd[k] = c == '/' || c == '?' || c == '#' ? k : authorityEnd[k + 1];
  }
  for (std::size_t k = 0; k < m; ++k) lastAt[k + 1] = marks[k].c == '@' ? k : lastAt[k];
  std::vector<std::pair<std::size_t, std::size_t>> hidden;
  for (std::size_t k = 0; k < m; ++k) {
    if (marks[k].c != ':') continue;
    std::size_t start = k;
    while (start > 0 && isSchemeChar(marks[start - 1].c)) --start;
    if (start == k || !isLetter(marks[start].c)) continue;
    std::size_t from = k + 1;
    while (from < m && (marks[from].c == '/' || marks[from].c == '\\')) ++from;
    // A special scheme's authority needs no "//" ("http:alice@host",
    // "http:\\\\alice@host"); any other's does.
    std::string scheme(address.substr(marks[start].from, marks[k].from - marks[start].from));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (from - (k + 1) < 2 && !isSpecialScheme(scheme)) continue;
    const std::size_t at = lastAt[authorityEnd[from]];
    if (at == std::string_view::npos || at < from) continue;
    hidden.emplace_back(marks[from].from, marks[at].from);
  }
  if (hidden.empty()) return std::string(address);
  std::string out;
  std::size_t copied = 0;
  for (const auto& [from, to] : hidden) {
    if (to <= copied) continue;
    out.append(address.substr(copied, std::max(from, copied) - copied));
    if (from >= copied) out += "<redacted>";
    copied = to;
  }
  out.append(address.substr(copied));
  return out;
}

}  // namespace

std::string loggableAddress(std::string_view address) {
  // The user info goes before the address is cut or written out: a password
  // past the cut, or one holding a control character, shows nowhere.
  const std::string shown = withoutUserInfo(address);
  std::string out;
  std::size_t i = 0;
  while (i < shown.size() && out.size() < kMaxLoggedAddress) {
    const std::size_t control = controlLength(std::string_view(shown).substr(i));
    const std::size_t length = characterLength(std::string_view(shown).substr(i));
    if (control > 0 || length == 0) {
      // Each byte of a control character, or a byte that is not UTF-8, by its value.
      for (std::size_t b = 0; b < std::max<std::size_t>(control, 1); ++b) {
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(shown[i]));
        out += escaped;
        ++i;
      }
      continue;
    }
    out.append(shown, i, length);
    i += length;
  }
  if (i < shown.size()) out += "... (" + std::to_string(address.size()) + " bytes)";
  return out;
}

}  // namespace net
