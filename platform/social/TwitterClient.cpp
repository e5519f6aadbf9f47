/*
 * Twitter API client. setConsumer stores the consumer pair, and the access token is parsed from a
 * form body and can be loaded or stored through a weak delegate. send checks authorization, signs,
 * builds a GET with a query or a multipart POST, and turns the status and body into a Result
 * through resultOfReply. State is read under mutex_, while delegate calls run outside it. The HTTP
 * client is rebuilt whenever the host setting changes.
 */
#include "social/TwitterClient.h"

#include "fnd/ProcessState.h"
#include "net/HTTPClient.h"
#include "net/HTTPRequestOperation.h"
#include "net/InfoSettings.h"
#include "net/QueryString.h"
#include "social/OAuth1.h"

namespace social {

std::shared_ptr<TwitterClient> TwitterClient::sharedInstance() { return fnd::shared<TwitterClient>(); }

std::string TwitterClient::apiHost() const {
  // The host is read on each call with its trailing slashes trimmed.
  std::string host = net::infoString("DWTwitterAPIHost").value_or("");
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host;
}

void TwitterClient::setConsumer(std::string key, std::string secret) {
  std::lock_guard lock(mutex_);
  consumerKey_ = std::move(key);
  consumerSecret_ = std::move(secret);
  // The new secret replaces the held one at once.
  heldConsumerSecret_.set(*consumerSecret_);
}

std::optional<std::string> TwitterClient::consumerKey() const {
  std::lock_guard lock(mutex_);
  return consumerKey_;
}

std::optional<std::string> TwitterClient::consumerSecret() const {
  std::lock_guard lock(mutex_);
  return consumerSecret_;
}

void TwitterClient::setDelegate(std::weak_ptr<TwitterAccessTokenDelegate> delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
}

TwitterClient::Token TwitterClient::parseBody(const std::string& body) {
  const auto values = net::queryValues(net::parseQueryText(body, /*plusIsBlank=*/true), net::RepeatedName::KeepFirst);
  auto value = [&](const char* name) {
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
  };
  // Missing fields become empty strings, and the first of a repeated name counts.
  return {value("oauth_token"), value("oauth_token_secret"), value("screen_name"), value("user_id")};
}

bool TwitterClient::hasToken() const {
  std::lock_guard lock(mutex_);
  // All four values must be present and non-empty; a token that has only a key does not count.
  return consumerKey_ && consumerSecret_ && !consumerKey_->empty() && !consumerSecret_->empty() &&
         !token_.key.empty() && !token_.secret.empty();
}

// When no token is held, the delegate is asked once per call, and the result is checked again
// after loading.
bool TwitterClient::isAuthorized() {
  if (hasToken()) return true;
  std::shared_ptr<TwitterAccessTokenDelegate> delegate;
  {
    std::lock_guard lock(mutex_);
    // The delegate is locked under mutex_ but called after the lock is released, so it can call
    // into the client.
    delegate = delegate_.lock();
  }
  if (delegate) {
    // Whatever the delegate returns replaces the token, even a body that lacks fields.
    if (auto body = delegate->loadAccessToken()) setAccessTokenFromBody(*body);
  }
  return hasToken();
}

void TwitterClient::setAccessTokenFromBody(const std::string& body) {
  Token token = parseBody(body);
  std::lock_guard lock(mutex_);
  token_ = std::move(token);
  heldToken_.set(token_.key);
  heldTokenSecret_.set(token_.secret);
}

void TwitterClient::storeAccessTokenBody(const std::string& body) {
  // The token is set in memory before the delegate stores the body.
  setAccessTokenFromBody(body);
  std::shared_ptr<TwitterAccessTokenDelegate> delegate;
  {
    std::lock_guard lock(mutex_);
    delegate = delegate_.lock();
  }
  if (delegate) delegate->storeAccessToken(body);
}

void TwitterClient::clearAccessToken() {
  std::shared_ptr<TwitterAccessTokenDelegate> delegate;
  {
    std::lock_guard lock(mutex_);
    delegate = delegate_.lock();
  }
  // The delegate is handed an empty body before memory is cleared.
  if (delegate) delegate->storeAccessToken("");
  std::lock_guard lock(mutex_);
  token_ = {};
  heldToken_.clear();
  heldTokenSecret_.clear();
}

#define TWITTER_TOKEN_FIELD(Getter, field) \
  std::string TwitterClient::Getter() const { \
    std::lock_guard lock(mutex_);           \
    return token_.field;                    \
  }
TWITTER_TOKEN_FIELD(screenName, screenName)
TWITTER_TOKEN_FIELD(userID, userID)
TWITTER_TOKEN_FIELD(tokenKey, key)
TWITTER_TOKEN_FIELD(tokenSecret, secret)
#undef TWITTER_TOKEN_FIELD

void TwitterClient::setIncludeEntities(bool include) {
  std::lock_guard lock(mutex_);
  includeEntities_ = include;
}

fnd::Error TwitterClient::notAuthorizedError() {
  return {kErrorDomain, 401, "You are not authorized via OAuth."};
}
fnd::Error TwitterClient::badRequestError() {
  return {kErrorDomain, 400, "The request has missing or malformed parameters."};
}
fnd::Error TwitterClient::noContentError() {
  return {kErrorDomain, 204, "The request did not return any content."};
}
fnd::Error TwitterClient::multipleErrors(const nlohmann::json& errors) {
  return {kErrorDomain, 418, "Multiple Errors", nlohmann::json{{"errors", errors}}};
}

TwitterClient::Result TwitterClient::resultOfReply(int statusCode, const std::string& body) {
  // Status 0 (no response), any status of 304 or above, or an empty body gives the 204 error. For
  // example, a 404 with a JSON error body still reports no content.
  if (statusCode >= 304 || statusCode == 0 || body.empty()) return noContentError();
  // Parsing does not throw, and text that does not parse counts as no content.
  nlohmann::json reply = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (reply.is_discarded()) return noContentError();
  if (reply.is_object()) {
    auto errors = reply.find("errors");
    // A non-empty "errors" array becomes one error with code 418 that carries the array.
    if (errors != reply.end() && errors->is_array() && !errors->empty()) return multipleErrors(*errors);
  }
  // Any other JSON, an array included, is the result.
  return reply;
}

std::shared_ptr<net::HTTPClient> TwitterClient::http() {
  const std::string base = apiHost() + "/";
  std::lock_guard lock(mutex_);
  // The base always ends in "/", so an empty setting gives "/". A changed host replaces the
  // client.
  if (!http_ || http_->baseURL().absoluteString() != base) {
    http_ = net::HTTPClient::clientWithBaseURL(base);
    http_->setTimeoutInterval(kRequestTimeout);
  }
  return http_;
}

void TwitterClient::send(const std::string& method, const std::string& path, const nlohmann::json& parameters,
                         Callback callback) {
  if (!isAuthorized()) {
    callback(notAuthorizedError());
    return;
  }
  oauth1::Credentials credentials;
  {
    std::lock_guard lock(mutex_);
    // isAuthorized has just confirmed that both consumer values are set and non-empty.
    credentials = {*consumerKey_, *consumerSecret_, token_.key, token_.secret};
  }
  auto client = http();
  // GET carries its parameters in the signed query; a POST sends them as
  // multipart form fields, which the signature does not cover (a POST without
  // parameters goes with an empty body).
  const bool multipart = method != "GET" && parameters.is_object() && !parameters.empty();
  // A GET or a POST without parameters goes through requestWithMethod. Only GET passes its
  // parameters there, so a bare POST has none.
  net::URLRequest request =
      multipart ? client->multipartFormRequestWithMethod(method, path, parameters, [](net::MultipartFormData&) {})
                : client->requestWithMethod(method, path, method == "GET" ? parameters : nlohmann::json(nullptr));
  request.timeoutInterval = kRequestTimeout;
  // For a GET, request.url already holds the query, so the signature covers those parameters.
  request.setValueForHTTPHeaderField(oauth1::authorizationHeader(method, request.url, {}, credentials),
                                     "Authorization");
  auto done = std::make_shared<Callback>(std::move(callback));
  auto operation = net::HTTPRequestOperation::make(std::move(request));
  // Every status reaches the success block, and resultOfReply decides from the status and the
  // body.
  operation->setAcceptableStatusCodes(100, 599);
  operation->setCompletionBlockWithSuccess(
      [done](const net::OperationPtr& op, const nlohmann::json&) {
        const auto response = op->response();
        (*done)(resultOfReply(response ? response->statusCode : 0, op->responseString()));
      },
      [done](const net::OperationPtr&, const fnd::Error& error) { (*done)(error); });
  client->enqueueHTTPRequestOperation(operation);
}

void TwitterClient::lookupFriendship(const std::string& screenName, Callback callback) {
  // An empty screen name fails at once, without any request.
  if (screenName.empty()) return callback(badRequestError());
  send("GET", "1.1/friendships/lookup.json", {{"screen_name", screenName}}, std::move(callback));
}

void TwitterClient::follow(const std::string& screenName, bool follow, Callback callback) {
  if (screenName.empty()) return callback(badRequestError());
  send("POST", follow ? "1.1/friendships/create.json" : "1.1/friendships/destroy.json",
       {{"screen_name", screenName}}, std::move(callback));
}

void TwitterClient::retweet(const std::string& tweetID, Callback callback) {
  if (tweetID.empty()) return callback(badRequestError());
  // The id is escaped into the path. The empty object is not multipart, so the POST has no
  // parameters.
  send("POST", "1.1/statuses/retweet/" + oauth1::escape(tweetID) + ".json", nlohmann::json::object(),
       std::move(callback));
}

void TwitterClient::updateStatus(const std::string& text, const std::string& inReplyToID, Callback callback) {
  if (text.empty()) return callback(badRequestError());
  nlohmann::json parameters = {{"status", text}};
  // The reply id is sent only when it is given.
  if (!inReplyToID.empty()) parameters["in_reply_to_status_id"] = inReplyToID;
  send("POST", "1.1/statuses/update.json", parameters, std::move(callback));
}

void TwitterClient::favorite(const std::string& tweetID, bool mark, Callback callback) {
  if (tweetID.empty()) return callback(badRequestError());
  send("POST", mark ? "1.1/favorites/create.json" : "1.1/favorites/destroy.json", {{"id", tweetID}},
       std::move(callback));
}

void TwitterClient::searchTweets(const std::string& query, Callback callback) {
  if (query.empty()) return callback(badRequestError());
  // Each search asks for up to 100 recent tweets, and "include_entities" is read under the lock.
  nlohmann::json parameters = {{"q", query}, {"count", 100}, {"result_type", "recent"}};
  {
    std::lock_guard lock(mutex_);
    if (includeEntities_) parameters["include_entities"] = "true";
  }
  send("GET", "1.1/search/tweets.json", parameters, std::move(callback));
}

}  // namespace social
