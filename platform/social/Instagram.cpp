#include "social/Instagram.h"

#include "net/QueryString.h"

namespace social {

Instagram::Instagram(std::string clientId, std::weak_ptr<InstagramSessionDelegate> sessionDelegate,
                     std::weak_ptr<InstagramRequestDelegate> requestDelegate)
    : clientId_(std::move(clientId)),
      sessionDelegate_(std::move(sessionDelegate)),
      requestDelegate_(std::move(requestDelegate)) {}

std::string Instagram::redirectURI() const { return "ig" + clientId_ + "://authorize"; }

bool Instagram::handleOpenURL(const std::string& url) {
  const std::string redirect = redirectURI();
  if (url.compare(0, redirect.size(), redirect) != 0) return false;
  const std::string_view rest = std::string_view(url).substr(redirect.size());
  if (!rest.empty() && rest.front() != '#' && rest.front() != '?' && rest.front() != '/') return false;

  const auto params = net::redirectParameters(url, /*plusIsBlank=*/true, net::RepeatedName::KeepFirst);
  auto token = params.find("access_token");
  if (token != params.end() && !token->second.empty()) {
    accessToken_ = token->second;
    if (auto d = sessionDelegate()) d->igDidLogin();
  } else {
    auto error = params.find("error");
    const bool cancelled = error != params.end() && error->second == "access_denied";
    if (auto d = sessionDelegate()) d->igDidNotLogin(cancelled);
  }
  return true;
}

void Instagram::logout() {
  accessToken_.reset();
  if (auto d = sessionDelegate()) d->igDidLogout();
}

}  // namespace social
