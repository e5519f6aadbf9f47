#pragma once
// The Tumblr API client: one shared instance holding the application's OAuth
// consumer key and secret and the user's OAuth token and token secret (in
// memory only; whoever keeps them across launches stores them), the hand-back
// of the browser login, and the API requests, signed with OAuth 1.0a.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "fnd/Error.h"
#include "fnd/Log.h"

namespace net {
class OperationQueue;
}

namespace social {

class TumblrClient {
public:
  static std::shared_ptr<TumblrClient> sharedInstance();

  std::optional<std::string> OAuthConsumerKey() const;
  void setOAuthConsumerKey(std::optional<std::string> value);
  std::optional<std::string> OAuthConsumerSecret() const;
  void setOAuthConsumerSecret(std::optional<std::string> value);
  std::optional<std::string> OAuthToken() const;
  void setOAuthToken(std::optional<std::string> value);
  std::optional<std::string> OAuthTokenSecret() const;
  void setOAuthTokenSecret(std::optional<std::string> value);

  // The API's base address: the one set, else the Info setting
  // "DWTumblrAPIHost" (the API's origin, the same setting the builder's
  // Tumblr calls use) followed by "/v2/"; empty (and nothing is sent) when
  // neither names one.
  std::string baseURL() const;
  void setBaseURL(std::string url);

  // The browser login comes back to "<scheme>://..." with "oauth_token" and
  // "oauth_verifier"; the login flow that sent the user there waits for it
  // here. handleOpenURL() answers YES and hands the parameters over when the
  // address has the awaited scheme, NO otherwise.
  // Asks the API for the signed-in user's information ("user/info", signed
  // with the consumer and token pairs). The callback runs on the main loop
  // with the reply's "response" object, or with an error.
  using UserInfoCallback =
      std::function<void(const std::optional<nlohmann::json>& result, const std::optional<fnd::Error>& error)>;
  void userInfo(UserInfoCallback callback);

  // The user's calls (signed with the consumer and token pairs, 60 s at
  // most). The callback runs on the main loop with the reply's "response"
  // value, or with an error: a status the API refused the call with has the
  // domain kErrorDomain and that status as its code (401: the user's token
  // is no longer accepted); a transfer that failed has the network's error.
  static constexpr const char* kErrorDomain = "TumblrAPIError";
  static constexpr double kRequestTimeout = 60;
  using Callback = UserInfoCallback;
  // "user/like" and "user/unlike" with the post's id and reblog key.
  void like(const std::string& postID, const std::string& reblogKey, Callback callback);
  void unlike(const std::string& postID, const std::string& reblogKey, Callback callback);
  // "blog/<blog name>/post/reblog" with the given form fields ("id",
  // "reblog_key", "comment").
  void reblog(const std::string& blogName, const std::vector<std::pair<std::string, std::string>>& parameters,
              Callback callback);

  using AuthorizationHandler = std::function<void(const std::map<std::string, std::string>& parameters)>;
  void awaitAuthorization(std::string callbackScheme, AuthorizationHandler handler);
  bool handleOpenURL(const std::string& url);

private:
  void postSigned(const std::string& path, const std::vector<std::pair<std::string, std::string>>& form,
                  Callback callback);
  std::shared_ptr<net::OperationQueue> queue();
  // The OAuth 1.0a "Authorization" value of a request (HMAC-SHA1).
  std::string authorizationHeader(const std::string& method, const std::string& url,
                                  const std::vector<std::pair<std::string, std::string>>& query) const;

  mutable std::mutex mutex_;
  std::shared_ptr<net::OperationQueue> queue_;
  std::optional<std::string> consumerKey_;
  std::optional<std::string> consumerSecret_;
  std::optional<std::string> token_;
  std::optional<std::string> tokenSecret_;
  // The consumer secret, the token and its secret, held as secrets while set.
  fnd::HeldSecret heldConsumerSecret_, heldToken_, heldTokenSecret_;
  std::optional<std::string> baseURL_;
  std::string callbackScheme_;
  AuthorizationHandler authorizationHandler_;
};

}  // namespace social
