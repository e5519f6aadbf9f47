#pragma once
// The Twitter API client: one shared instance holding the application's
// consumer pair and the user's access token (parsed from the access-token
// reply body, which its delegate keeps across launches), and the REST 1.1
// calls, signed with OAuth 1.0a. Every call runs off the main loop, waits at
// most 30 s for its reply and answers on the main loop.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "fnd/Error.h"
#include "fnd/Log.h"
#include "social/OAuth1.h"

namespace net {
class HTTPClient;
}

namespace social {

struct SystemTwitterAccount;
class TwitterLoginViewController;

// Keeps the access-token body across launches for the client.
class TwitterAccessTokenDelegate {
public:
  virtual ~TwitterAccessTokenDelegate() = default;
  virtual void storeAccessToken(const std::string& body) = 0;
  virtual std::optional<std::string> loadAccessToken() = 0;
  virtual void twitterEngineControllerDidCancel() = 0;
};

class TwitterClient : public std::enable_shared_from_this<TwitterClient> {
public:
  static constexpr const char* kErrorDomain = "TwitterClientErrorDomain";
  static constexpr double kRequestTimeout = 30;

  static std::shared_ptr<TwitterClient> sharedInstance();

  // The Info setting "DWTwitterAPIHost" without a trailing "/"; empty (and
  // nothing is sent) when the dictionary names none.
  std::string apiHost() const;

  // The application's consumer, set once for the life of the process.
  void setConsumer(std::string key, std::string secret);
  std::optional<std::string> consumerKey() const;
  std::optional<std::string> consumerSecret() const;

  void setDelegate(std::weak_ptr<TwitterAccessTokenDelegate> delegate);
  std::shared_ptr<TwitterAccessTokenDelegate> delegate() const;

  // A consumer and an access token whose key and secret are both non-empty;
  // without a token the stored body is loaded through the delegate first.
  bool isAuthorized();
  // Parses an access-token body ("oauth_token", "oauth_token_secret",
  // "screen_name", "user_id"), keeps it and hands it to the delegate to store.
  void storeAccessTokenBody(const std::string& body);
  // Sets the token from a stored body without storing it again.
  void setAccessTokenFromBody(const std::string& body);
  // Stores the empty string through the delegate, then drops the token.
  void clearAccessToken();
  std::string screenName() const;
  std::string userID() const;
  std::string tokenKey() const;
  std::string tokenSecret() const;

  void setIncludeEntities(bool include);

  // A call's outcome: the decoded reply or an error value.
  using Result = std::variant<nlohmann::json, fnd::Error>;
  using Callback = std::function<void(const Result& result)>;

  void lookupFriendship(const std::string& screenName, Callback callback);
  void follow(const std::string& screenName, bool follow, Callback callback);
  void retweet(const std::string& tweetID, Callback callback);
  // A tweet, or with a non-empty id a reply to that tweet.
  void updateStatus(const std::string& text, const std::string& inReplyToID, Callback callback);
  void favorite(const std::string& tweetID, bool mark, Callback callback);
  void searchTweets(const std::string& query, Callback callback);

  // The web PIN login's screen; the completion gets the login's result (it
  // is not called when the screen is cancelled or the login refused).
  std::shared_ptr<TwitterLoginViewController> makeLoginScreen(std::function<void(bool success)> completion);
  // A request token for the web login (consumer only, callback "oob"): the
  // token and its secret, or none.
  using RequestTokenCallback = std::function<void(const std::optional<std::pair<std::string, std::string>>& token)>;
  void obtainRequestToken(RequestTokenCallback callback);
  std::string authorizeURL(const std::string& requestToken) const;
  // Exchanges the PIN for the access token, which is kept and stored.
  void exchangePIN(const std::string& requestToken, const std::string& requestSecret, const std::string& pin,
                   std::function<void(bool success)> callback);
  // An access-token body for the application's consumer from a device
  // account: a reverse-auth request token, then the account's own signed
  // access-token request. None when a step fails or the reply lacks the
  // token pair. The body is not kept: the caller stores it.
  using ReverseAuthCallback = std::function<void(const std::optional<std::string>& body)>;
  void reverseAuthenticate(const SystemTwitterAccount& account, ReverseAuthCallback callback);

  static fnd::Error notAuthorizedError();
  static fnd::Error badRequestError();
  static fnd::Error noContentError();
  static fnd::Error multipleErrors(const nlohmann::json& errors);
  // The outcome of one reply: 204 for status 304 or higher or an empty
  // body, 418 for a non-empty "errors" array, else the decoded reply.
  static Result resultOfReply(int statusCode, const std::string& body);

private:
  struct Token {
    std::string key, secret, screenName, userID;
  };
  static Token parseBody(const std::string& body);
  bool hasToken() const;
  void send(const std::string& method, const std::string& path, const nlohmann::json& parameters,
            Callback callback);
  std::shared_ptr<net::HTTPClient> http();
  // A signed POST with an urlencoded body; the reply's body, or none on a
  // failure or an unsuccessful status.
  void sendForm(const std::string& path, const oauth1::Parameters& form, const oauth1::Credentials& credentials,
                oauth1::Parameters extraOAuth, std::function<void(std::optional<std::string> body)> callback);

  mutable std::mutex mutex_;
  std::optional<std::string> consumerKey_, consumerSecret_;
  Token token_;
  // The consumer secret, the token and its secret, held as secrets while set.
  fnd::HeldSecret heldConsumerSecret_, heldToken_, heldTokenSecret_;
  bool includeEntities_ = false;
  std::weak_ptr<TwitterAccessTokenDelegate> delegate_;
  std::shared_ptr<net::HTTPClient> http_;
};

}  // namespace social
