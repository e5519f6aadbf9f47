#pragma once
// Where an in-app login page may go. A login page (the Facebook client's,
// Instagram's, Tumblr's, the Twitter PIN page) is shown in a web view under
// a bar naming the service, with no address in sight, so it stays on the
// site of the host its Info setting names: it follows https addresses of
// that host's site (its registrable domain, net/Site.h: a provider moves
// between its own hosts during a login, from an API host to a login host),
// besides the application's own return address, which its screen catches
// first. Links and redirects to any other site, and plain http addresses,
// are refused and logged (one line, redacted).
//
// The host must be https: over plain http anyone on the way could read the
// form and the login's state, and plant an answer. A loopback host (the
// local stand-ins of the demo and the tests) may be plain http, and so may
// the loopback hosts of its site.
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

  // `address` is one the page may go to: an https address (or an http one on
  // a loopback host) of this host's site.
  bool holds(std::string_view address) const;
  // "scheme://host[:port]".
  std::string origin() const;

  // Whether `page` may go to `address` (holds); otherwise the refusal is
  // logged, naming `page`.
  bool mayFollow(std::string_view page, std::string_view address) const;

private:
  LoginPageHost(net::URL url, std::string site) : url_(std::move(url)), site_(std::move(site)) {}

  net::URL url_;
  // The host's site ("facebook.example" for "https://www.facebook.example").
  std::string site_;
};

}  // namespace ui
