/*
 * Decides which addresses an in-app login page may open. fromAddress checks the configured address
 * and keeps only its scheme, host and port together with the host's site. holds and mayFollow then
 * run each candidate address through loginPageRefusal against that site, and mayFollow logs a
 * redacted line for each refusal.
 */
#include "ui/LoginPageHost.h"

#include "fnd/Log.h"
#include "net/OutsideAddress.h"
#include "net/Site.h"

namespace ui {

namespace {

enum class LoginPageRefusal { None, AnotherSite, PlainHTTP };

// Why a page of `site` may not go to `address`. The address is read as the
// transfer reads it, so what is fetched is what was checked here.
LoginPageRefusal loginPageRefusal(const std::string& site, std::string_view address) {
  const auto url = net::URL::parse(address);
  // Anything unparsable, not http(s), hostless or of another site is AnotherSite, even when it is
  // also plain http.
  if (!url || !url->isHTTP() || url->host.empty() || net::siteOfHost(url->host) != site)
    return LoginPageRefusal::AnotherSite;
  if (url->scheme != "https" && !net::isLoopbackHost(url->host)) return LoginPageRefusal::PlainHTTP;
  return LoginPageRefusal::None;
}

}  // namespace

std::optional<LoginPageHost> LoginPageHost::fromAddress(std::string_view address, std::string* problem) {
  auto fail = [&](const char* why) -> std::optional<LoginPageHost> {
    if (problem) *problem = why;
    return std::nullopt;
  };
  if (address.empty()) return fail("no address is set");
  auto url = net::URL::parse(address);
  if (!url || url->host.empty() || !url->isHTTP()) return fail("it is not a web address");
  if (url->scheme != "https" && !net::isLoopbackHost(url->host)) return fail("it is not an https address");
  // Path, query and fragment are dropped so that origin can give back scheme, host and port by
  // trimming the root path's trailing slash.
  url->path = "/";
  url->query.reset();
  url->fragment.reset();
  std::string site = net::siteOfHost(url->host);
  return LoginPageHost(std::move(*url), std::move(site));
}

bool LoginPageHost::holds(std::string_view address) const {
  return loginPageRefusal(site_, address) == LoginPageRefusal::None;
}

std::string LoginPageHost::origin() const {
  std::string text = url_.absoluteString();
  if (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

bool LoginPageHost::mayFollow(std::string_view page, std::string_view address) const {
  const auto refusal = loginPageRefusal(site_, address);
  if (refusal == LoginPageRefusal::None) return true;
  // The page name is a string_view that need not end in a null, so it is printed with an explicit
  // length.
  const int length = static_cast<int>(page.size());
  const std::string shown = net::loggableAddress(address);
  if (refusal == LoginPageRefusal::PlainHTTP)
    DWLog("%.*s: a plain http address is not followed: %s", length, page.data(), shown.c_str());
  else
    DWLog("%.*s: an address outside the site %s is not followed: %s", length, page.data(), site_.c_str(),
          shown.c_str());
  return false;
}

}  // namespace ui
