/*
 * Holds the client's credentials, base address and awaited login hand-back, each read and written
 * under the one mutex_.
 */
#include "social/TumblrClient.h"

#include "fnd/Bundle.h"
#include "fnd/Json.h"
#include "fnd/ProcessState.h"
#include "net/QueryString.h"

namespace social {

std::shared_ptr<TumblrClient> TumblrClient::sharedInstance() { return fnd::shared<TumblrClient>(); }

#define TUMBLR_FIELD(Getter, Setter, field, held)                    \
  std::optional<std::string> TumblrClient::Getter() const {          \
    std::lock_guard lock(mutex_);                                    \
    return field;                                                    \
  }                                                                  \
  void TumblrClient::Setter(std::optional<std::string> value) {      \
    std::lock_guard lock(mutex_);                                    \
    field = std::move(value);                                        \
    held                                                             \
  }
// The macro makes a locked getter and setter for each field. The three secret setters also refresh
// their held copy, and an unset value is held as an empty string.
TUMBLR_FIELD(OAuthConsumerKey, setOAuthConsumerKey, consumerKey_, )
TUMBLR_FIELD(OAuthConsumerSecret, setOAuthConsumerSecret, consumerSecret_,
             heldConsumerSecret_.set(consumerSecret_.value_or(""));)
TUMBLR_FIELD(OAuthToken, setOAuthToken, token_, heldToken_.set(token_.value_or(""));)
TUMBLR_FIELD(OAuthTokenSecret, setOAuthTokenSecret, tokenSecret_, heldTokenSecret_.set(tokenSecret_.value_or(""));)
#undef TUMBLR_FIELD

std::string TumblrClient::baseURL() const {
  {
    std::lock_guard lock(mutex_);
    // An address that has been set wins even when it is empty.
    if (baseURL_) return *baseURL_;
  }
  auto origin = fnd::Bundle::main()->infoString("DWTumblrAPIHost").value_or("");
  while (!origin.empty() && origin.back() == '/') origin.pop_back();
  return origin.empty() ? std::string() : origin + "/v2/";
}

void TumblrClient::setBaseURL(std::string url) {
  std::lock_guard lock(mutex_);
  baseURL_ = std::move(url);
}

void TumblrClient::awaitAuthorization(std::string callbackScheme, AuthorizationHandler handler) {
  std::lock_guard lock(mutex_);
  callbackScheme_ = std::move(callbackScheme);
  authorizationHandler_ = std::move(handler);
}

bool TumblrClient::handleOpenURL(const std::string& url) {
  AuthorizationHandler handler;
  {
    std::lock_guard lock(mutex_);
    // Without an awaited scheme or handler, every address is declined.
    if (callbackScheme_.empty() || !authorizationHandler_) return false;
    const std::size_t colon = url.find(':');
    // The scheme is the text before the first ":" and is compared case-sensitively.
    if (colon == std::string::npos || url.substr(0, colon) != callbackScheme_) return false;
    // The wait is cleared under the lock before the handler runs, so it runs once and a second
    // matching address returns false.
    handler = std::move(authorizationHandler_);
    authorizationHandler_ = nullptr;
    callbackScheme_.clear();
  }
  // The handler runs outside the lock, so it can call back into the client. The query's first
  // value of each repeated name is passed on.
  handler(net::queryValues(net::parseQueryText(net::urlQuery(url), /*plusIsBlank=*/true),
                           net::RepeatedName::KeepFirst));
  return true;
}

}  // namespace social
