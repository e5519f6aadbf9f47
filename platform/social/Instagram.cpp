/*
 * Runs the implicit-grant login of an Instagram client. authorizationURL makes a fresh state,
 * keeps it in pendingState_ and builds the login page address. handleOpenURL accepts the redirect
 * only when it carries that state, then clears it, stores any access token and reports the outcome
 * to the session delegate, which is held weakly and skipped once gone.
 */
#include "social/Instagram.h"

#include <algorithm>

#include "fnd/Device.h"
#include "fnd/Log.h"
#include "fnd/Text.h"
#include "net/QueryString.h"

namespace social {

Instagram::Instagram(std::string clientId, std::weak_ptr<InstagramSessionDelegate> sessionDelegate,
                     std::weak_ptr<InstagramRequestDelegate> requestDelegate)
    : clientId_(std::move(clientId)),
      sessionDelegate_(std::move(sessionDelegate)),
      requestDelegate_(std::move(requestDelegate)) {}

std::string Instagram::redirectURI() const { return "ig" + clientId_ + "://authorize"; }

std::string Instagram::authorizationURL(const std::string& authorizePage, const std::string& scope) {
  // The hyphens of the UUID are dropped. Storing the new state makes the redirect of any earlier
  // login no longer match.
  std::string state = fnd::makeUUIDString();
  state.erase(std::remove(state.begin(), state.end(), '-'), state.end());
  pendingState_ = state;
  // The scopes keep their "+" separators: the login page reads them so.
  std::string escapedScope;
  // Each "+"-separated piece is escaped on its own and the "+" is written back unescaped:
  // "basic+likes" becomes escape("basic") + "+" + escape("likes"). When no "+" is left, the npos
  // length takes the rest of the text.
  for (std::size_t start = 0;;) {
    const std::size_t plus = scope.find('+', start);
    escapedScope += fnd::percentEscapeQuery(std::string_view(scope).substr(start, plus == std::string::npos ? plus : plus - start));
    if (plus == std::string::npos) break;
    escapedScope += '+';
    start = plus + 1;
  }
  return authorizePage + "?client_id=" + fnd::percentEscapeQuery(clientId_) +
         "&redirect_uri=" + fnd::percentEscapeQuery(redirectURI()) + "&scope=" + escapedScope +
         "&response_type=token&display=touch&state=" + state;
}

bool Instagram::isRedirectURL(const std::string& url) const {
  const std::string redirect = redirectURI();
  // This is a case-sensitive prefix test; a shorter URL fails it.
  if (url.compare(0, redirect.size(), redirect) != 0) return false;
  const std::string_view rest = std::string_view(url).substr(redirect.size());
  return rest.empty() || rest.front() == '#' || rest.front() == '?' || rest.front() == '/';
}

bool Instagram::isRedirectOfPendingLogin(const std::string& url) const {
  // An empty pendingState_ means no login is under way, either because none was started or because
  // one was already handled, so nothing matches.
  if (pendingState_.empty() || !isRedirectURL(url)) return false;
  const auto params = net::redirectParameters(url, /*plusIsBlank=*/true, net::RepeatedName::KeepFirst);
  auto state = params.find("state");
  return state != params.end() && state->second == pendingState_;
}

bool Instagram::handleOpenURL(const std::string& url) {
  if (!isRedirectURL(url)) return false;
  if (!isRedirectOfPendingLogin(url)) {
    DWLog("Instagram: a login redirect without the state of a login under way is ignored");
    // It still returns true: the address was this client's redirect, even though it is not acted
    // on.
    return true;
  }
  // The state is cleared before the delegate is told, so opening the same redirect again is
  // ignored and each login ends once.
  pendingState_.clear();

  const auto params = net::redirectParameters(url, /*plusIsBlank=*/true, net::RepeatedName::KeepFirst);
  auto token = params.find("access_token");
  // An empty token counts as a failed login.
  if (token != params.end() && !token->second.empty()) {
    accessToken_ = token->second;
    if (auto d = sessionDelegate()) d->igDidLogin();
  } else {
    auto error = params.find("error");
    // Only "access_denied" reports a cancel. A missing or other error reports a plain failure.
    const bool cancelled = error != params.end() && error->second == "access_denied";
    if (auto d = sessionDelegate()) d->igDidNotLogin(cancelled);
  }
  return true;
}

void Instagram::logout() {
  accessToken_.reset();
  // The delegate hears igDidLogout even when no token was held.
  if (auto d = sessionDelegate()) d->igDidLogout();
}

}  // namespace social
