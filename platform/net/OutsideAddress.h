#pragma once
// The one check of an address that leaves the application: every link, ad
// click-through, banner, menu page and play hand-off that is given to the
// system to open passes here first (ui::openOutsideAddress does both).
//
// An address passes when it is a web address (http or https; another scheme
// only when the caller names it, such as "tel" for a number to dial or the
// application's own registered schemes) that the URL parser reads with a
// host, as browsers read it; with no user info, no control character
// (CR, LF, tab, ...), only UTF-8 text and at most kMaxURLLength bytes. A
// "tel:" address is "tel:" and the characters of a phone number, a "mailto:"
// address "mailto:" and one mail address (a local part and a readable host).
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "net/URL.h"

namespace net {

enum class OutsideAddressProblem {
  None,
  Empty,
  TooLong,           // more than kMaxURLLength bytes
  NotText,           // bytes that are not UTF-8
  ControlCharacter,  // CR, LF, tab, NUL, DEL, ...
  UserInfo,          // "scheme://user@host"
  Scheme,            // a scheme the caller does not open ("javascript:", "file:", "data:", ...)
  Unreadable,        // not an address a browser reads the same way, or no host
};

struct OutsideAddressCheck {
  OutsideAddressProblem problem = OutsideAddressProblem::None;
  std::optional<URL> url;  // the address as read (not for "tel:" and "mailto:")

  bool passed() const { return problem == OutsideAddressProblem::None; }
  explicit operator bool() const { return passed(); }
};

// `schemes` are the schemes allowed besides http and https (lower case).
OutsideAddressCheck checkOutsideAddress(std::string_view address, std::initializer_list<std::string_view> schemes = {});

// A short reason for the log ("a control character", "the scheme \"data\"").
std::string describeOutsideAddressProblem(const OutsideAddressCheck& check, std::string_view address);

// The address fit for a log line: at most 200 bytes, control characters and
// bytes that are not UTF-8 written as "\xNN".
std::string loggableAddress(std::string_view address);

}  // namespace net
