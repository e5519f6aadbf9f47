#pragma once
// Where an in-app login page may go. A login page (the Facebook client's,
// Instagram's, the Twitter PIN page) is shown in a web view under a bar
// naming the service, with no address in sight, so it stays on the host its
// Info setting names: it follows only addresses of that host's origin
// (scheme, host and port), besides the application's own return address,
// which its screen catches first. Links and redirects anywhere else are
// refused and logged (one line, redacted).
//
// The host must be https: over plain http anyone on the way could read the
// form and the login's state, and plant an answer. A loopback host (the
// local stand-ins of the demo and the tests) may be plain http.
#include <optional>
#include <string>
#include <string_view>

#include "net/URL.h"

namespace ui {

class LoginPageHost {
public:
  // The host of `address` (an Info setting's value, a path after the host
  // allowed), or nothing when it is not an https address (nor an http one on
  // a loopback host); `problem` then says why, for the log.
  static std::optional<LoginPageHost> fromAddress(std::string_view address, std::string* problem = nullptr);

  // `address` is an address of this host's origin.
  bool holds(std::string_view address) const;
  // "scheme://host[:port]".
  std::string origin() const;

  // Whether `page` may go to `address`: on this host's origin; otherwise the
  // refusal is logged, naming `page`.
  bool mayFollow(std::string_view page, std::string_view address) const;

private:
  explicit LoginPageHost(net::URL url) : url_(std::move(url)) {}
  net::URL url_;
};

}  // namespace ui
