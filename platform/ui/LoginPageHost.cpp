#include "ui/LoginPageHost.h"

#include "fnd/Log.h"
#include "net/OutsideAddress.h"

namespace ui {

std::optional<LoginPageHost> LoginPageHost::fromAddress(std::string_view address, std::string* problem) {
  auto fail = [&](const char* why) -> std::optional<LoginPageHost> {
    if (problem) *problem = why;
    return std::nullopt;
  };
  if (address.empty()) return fail("no address is set");
  auto url = net::URL::parse(address);
  if (!url || url->host.empty() || !url->isHTTP()) return fail("it is not a web address");
  if (url->scheme != "https" && !net::isLoopbackHost(url->host)) return fail("it is not an https address");
  url->path = "/";
  url->query.reset();
  url->fragment.reset();
  return LoginPageHost(std::move(*url));
}

bool LoginPageHost::holds(std::string_view address) const {
  const auto url = net::URL::parse(address);
  return url && net::sameOrigin(*url, url_);
}

std::string LoginPageHost::origin() const {
  std::string text = url_.absoluteString();
  if (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

bool LoginPageHost::mayFollow(std::string_view page, std::string_view address) const {
  if (holds(address)) return true;
  DWLog("%.*s: an address outside %s is not followed: %s", static_cast<int>(page.size()), page.data(),
        origin().c_str(), net::loggableAddress(address).c_str());
  return false;
}

}  // namespace ui
