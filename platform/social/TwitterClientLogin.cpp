// The Twitter client's logins: the request token and PIN exchange of the web
// login, and reverse authentication for a device account.
#include "social/TwitterClient.h"

#include "net/HTTPClient.h"
#include "net/HTTPRequestOperation.h"
#include "net/QueryString.h"
#include "social/AccountStore.h"
#include "social/TwitterLoginViewController.h"

namespace social {

// Reads the delegate under the client's mutex; it returns null once the delegate has been
// destroyed or was never set.
std::shared_ptr<TwitterAccessTokenDelegate> TwitterClient::delegate() const {
  std::lock_guard lock(mutex_);
  return delegate_.lock();
}

// The request token is escaped because it becomes a query value. With an empty API host the result
// is only the path "/oauth/authorize?oauth_token=…".
std::string TwitterClient::authorizeURL(const std::string& requestToken) const {
  return apiHost() + "/oauth/authorize?oauth_token=" + oauth1::escape(requestToken);
}

// The same form goes into the body and into the signature, so the Authorization header covers the
// body parameters as well as the OAuth ones in extraOAuth.
void TwitterClient::sendForm(const std::string& path, const oauth1::Parameters& form,
                             const oauth1::Credentials& credentials, oauth1::Parameters extraOAuth,
                             std::function<void(std::optional<std::string> body)> callback) {
  auto client = http();
  net::URLRequest request;
  request.method = "POST";
  request.url = apiHost() + "/" + path;
  request.timeoutInterval = kRequestTimeout;
  request.body = fnd::dataFromString(net::formText(form));
  request.setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
  request.setValueForHTTPHeaderField(
      oauth1::authorizationHeader("POST", request.url, form, credentials, std::move(extraOAuth)), "Authorization");
  // The callback is shared so that the success and failure handlers hold one instance, and only
  // the handler that runs calls it.
  auto done = std::make_shared<std::function<void(std::optional<std::string>)>>(std::move(callback));
  auto operation = net::HTTPRequestOperation::make(std::move(request));
  operation->setCompletionBlockWithSuccess(
      [done](const net::OperationPtr& op, const nlohmann::json&) { (*done)(op->responseString()); },
      [done](const net::OperationPtr&, const fnd::Error&) { (*done)(std::nullopt); });
  client->enqueueHTTPRequestOperation(operation);
}

// Without both halves of the consumer, no request is sent and the callback runs at once, on the
// caller's thread.
void TwitterClient::obtainRequestToken(RequestTokenCallback callback) {
  const oauth1::Credentials consumer{consumerKey().value_or(""), consumerSecret().value_or(""), "", ""};
  if (consumer.consumerKey.empty() || consumer.consumerSecret.empty()) return callback(std::nullopt);
  sendForm("oauth/request_token", {}, consumer, {{"oauth_callback", "oob"}},
           [callback = std::move(callback)](const std::optional<std::string>& body) {
             // A body that lacks the token pair gives no token, just as a failed request does.
             callback(body ? oauth1::tokenPair(*body) : std::nullopt);
           });
}

void TwitterClient::exchangePIN(const std::string& requestToken, const std::string& requestSecret,
                                const std::string& pin, std::function<void(bool)> callback) {
  const oauth1::Credentials credentials{consumerKey().value_or(""), consumerSecret().value_or(""), requestToken,
                                        requestSecret};
  // A weak reference means that if the client is gone by the time the reply comes, the caller gets
  // false and nothing is stored.
  std::weak_ptr<TwitterClient> weak = weak_from_this();
  sendForm("oauth/access_token", {}, credentials, {{"oauth_verifier", pin}},
           [weak, callback = std::move(callback)](const std::optional<std::string>& body) {
             auto self = weak.lock();
             // A reply without the token pair is treated as a refused PIN.
             if (!self || !body || !oauth1::tokenPair(*body)) return callback(false);
             // The token is stored before the callback runs, so the callback already sees the
             // client as authorized.
             self->storeAccessTokenBody(*body);
             callback(true);
           });
}

void TwitterClient::reverseAuthenticate(const SystemTwitterAccount& account, ReverseAuthCallback callback) {
  const std::string key = consumerKey().value_or("");
  const oauth1::Credentials consumer{key, consumerSecret().value_or(""), "", ""};
  if (key.empty() || consumer.consumerSecret.empty()) return callback(std::nullopt);
  // The consumer key is copied separately because the second request names it as the reverse-auth
  // target. The account is captured by value, so it outlives the caller's reference.
  std::weak_ptr<TwitterClient> weak = weak_from_this();
  sendForm("oauth/request_token", {{"x_auth_mode", "reverse_auth"}}, consumer, {},
           [weak, key, account, callback = std::move(callback)](const std::optional<std::string>& parameters) mutable {
             auto self = weak.lock();
             // Only a first reply beginning "OAuth " is passed on whole as the reverse-auth
             // parameters; anything else ends the login with no body.
             if (!self || !parameters || parameters->rfind("OAuth ", 0) != 0) return callback(std::nullopt);
             // The account signs the access-token request itself.
             self->sendForm("oauth/access_token",
                            {{"x_reverse_auth_target", key}, {"x_reverse_auth_parameters", *parameters}},
                            account.credentials, {},
                            [callback = std::move(callback)](const std::optional<std::string>& body) {
                              // A reply without the token pair is no login.
                              callback(body && oauth1::tokenPair(*body) ? body : std::nullopt);
                            });
           });
}

// shared_from_this requires the client to be owned by a shared_ptr. The screen keeps the client
// alive while the screen exists.
std::shared_ptr<TwitterLoginViewController> TwitterClient::makeLoginScreen(std::function<void(bool)> completion) {
  return std::make_shared<TwitterLoginViewController>(shared_from_this(), std::move(completion));
}

}  // namespace social
