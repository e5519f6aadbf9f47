#include "net/OutsideAddress.h"

#include <algorithm>
#include <cstdio>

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

std::string loggableAddress(std::string_view address) {
  std::string out;
  std::size_t i = 0;
  while (i < address.size() && out.size() < kMaxLoggedAddress) {
    const std::size_t control = controlLength(address.substr(i));
    const std::size_t length = characterLength(address.substr(i));
    if (control > 0 || length == 0) {
      // Each byte of a control character, or a byte that is not UTF-8, by its value.
      for (std::size_t b = 0; b < std::max<std::size_t>(control, 1); ++b) {
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(address[i]));
        out += escaped;
        ++i;
      }
      continue;
    }
    out.append(address.substr(i, length));
    i += length;
  }
  if (i < address.size()) out += "... (" + std::to_string(address.size()) + " bytes)";
  return out;
}

}  // namespace net
