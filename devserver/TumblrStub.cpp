/*
 * Plays the Tumblr side of an OAuth 1.0a login and of a signed-in user's API calls, as handlers on
 * a StubServer that all share one mutex-guarded set of tokens, posts, likes and reblogs. A login
 * runs requestToken, then authorizePage, whose links carry the verifier back to the callback, then
 * accessToken, which uses up the request token and issues an access pair. userInfo, like, unlike
 * and reblog then accept only requests signed with a live access pair. One counter numbers request
 * and access tokens alike, so a first login yields request-1 and then access-2. The reblog route's
 * path holds the blog's host name and is reinstalled whenever the blog address changes.
 */
#include "devserver/TumblrStub.h"

#include "devserver/OAuthCheck.h"
#include "social/OAuth1.h"

namespace devserver {

namespace {

// The callback address with the given query parameters appended.
std::string withQuery(const std::string& address, const social::oauth1::Parameters& parameters) {
  std::string out = address;
  char separator = address.find('?') == std::string::npos ? '?' : '&';
  for (const auto& [name, value] : parameters) {
    out += separator + social::oauth1::escape(name) + "=" + social::oauth1::escape(value);
    separator = '&';
  }
  return out;
}

// The blog's host name: its address without the scheme and the slashes.
std::string hostOf(const std::string& address) {
  std::string host = address;
  for (const char* drop : {"https:", "http:"})
    if (host.rfind(drop, 0) == 0) host.erase(0, std::string(drop).size());
  std::string out;
  for (char c : host)
    if (c != '/') out += c;
  return out;
}

// Wraps a response in the {"meta": {"status", "msg"}, "response"} envelope; the meta status always
// equals the HTTP status, and the response defaults to an empty array.
Reply apiReply(int status, const std::string& message, nlohmann::json response = nlohmann::json::array()) {
  return Reply::json({{"meta", {{"status", status}, {"msg", message}}}, {"response", std::move(response)}}, status);
}

// Empty when the body has no field of that name.
std::string formValue(const RecordedRequest& r, const std::string& name) {
  auto it = r.form.find(name);
  return it == r.form.end() ? std::string() : it->second;
}

}  // namespace

TumblrStub::TumblrStub(StubServer& server, std::string pathPrefix) : server_(server), prefix_(std::move(pathPrefix)) {
  // Each handler takes the stub's mutex itself, so the constructor locks only around the reblog
  // route, whose path depends on blogURL_.
  server_.setHandler(prefix_ + "/oauth/request_token", [this](const RecordedRequest& r) { return requestToken(r); });
  server_.setHandler(prefix_ + "/oauth/authorize", [this](const RecordedRequest& r) { return authorizePage(r); });
  server_.setHandler(prefix_ + "/oauth/access_token", [this](const RecordedRequest& r) { return accessToken(r); });
  server_.setHandler(prefix_ + "/v2/user/info", [this](const RecordedRequest& r) { return userInfo(r); });
  server_.setHandler(prefix_ + "/v2/user/like", [this](const RecordedRequest& r) { return like(r, true); });
  server_.setHandler(prefix_ + "/v2/user/unlike", [this](const RecordedRequest& r) { return like(r, false); });
  std::lock_guard lock(mutex_);
  routeReblogLocked();
}

nlohmann::json TumblrStub::infoSettings() const {
  const std::string host = server_.baseURL() + prefix_;
  return {{"DWTumblrWebHost", host}, {"DWTumblrAPIHost", host}};
}

void TumblrStub::setConsumer(std::string key, std::string secret) {
  std::lock_guard lock(mutex_);
  consumerKey_ = std::move(key);
  consumerSecret_ = std::move(secret);
}

void TumblrStub::setBlogURL(std::string url) {
  std::lock_guard lock(mutex_);
  blogURL_ = std::move(url);
  routeReblogLocked();
}

std::string TumblrStub::blogName() const {
  std::lock_guard lock(mutex_);
  return hostOf(blogURL_);
}

void TumblrStub::routeReblogLocked() {
  // Removing the previous path first leaves only the current blog's reblog address answering; with
  // the default blog the path is the prefix plus "/v2/blog/demo-channel.tumblr.com/post/reblog".
  if (!reblogPath_.empty()) server_.removeReply(reblogPath_);
  reblogPath_ = prefix_ + "/v2/blog/" + hostOf(blogURL_) + "/post/reblog";
  server_.setHandler(reblogPath_, [this](const RecordedRequest& r) { return reblog(r); });
}

void TumblrStub::addPost(std::string id, std::string reblogKey) {
  std::lock_guard lock(mutex_);
  posts_[std::move(id)] = std::move(reblogKey);
}

bool TumblrStub::isLiked(const std::string& id) const {
  std::lock_guard lock(mutex_);
  return liked_.count(id) != 0;
}

std::vector<TumblrStub::Reblog> TumblrStub::reblogs() const {
  std::lock_guard lock(mutex_);
  return reblogs_;
}

std::pair<std::string, std::string> TumblrStub::grantAccessToken() {
  std::lock_guard lock(mutex_);
  return issueLocked();
}

std::pair<std::string, std::string> TumblrStub::issueLocked() {
  // The caller holds mutex_. The number comes from the counter shared with request tokens; issued_
  // keeps every pair for tests, while accessTokens_ holds only those still accepted, and
  // expireAccessTokens empties only the latter.
  const std::string n = std::to_string(++counter_);
  const std::string key = "access-" + n, secret = "access-secret-" + n;
  accessTokens_[key] = secret;
  issued_.emplace_back(key, secret);
  return {key, secret};
}

void TumblrStub::expireAccessTokens() {
  std::lock_guard lock(mutex_);
  accessTokens_.clear();
}

std::vector<std::pair<std::string, std::string>> TumblrStub::issuedAccessTokens() const {
  std::lock_guard lock(mutex_);
  return issued_;
}

std::size_t TumblrStub::rejectedCount() const {
  std::lock_guard lock(mutex_);
  return rejected_;
}

Reply TumblrStub::rejectedLocked(const std::string& why) {
  // The caller holds mutex_; the refusal is counted and answered with 401 and the reason as plain
  // text.
  ++rejected_;
  return Reply::text(why, 401);
}

Reply TumblrStub::requestToken(const RecordedRequest& r) {
  std::lock_guard lock(mutex_);
  // No token secret exists yet, so the signature is checked against the consumer key and secret
  // with an empty token-secret map.
  if (r.method != "POST" || !oauth::verify(r, server_.baseURL(), consumerKey_, consumerSecret_, {}))
    return rejectedLocked("oauth_signature does not match expected value");
  const auto header = r.header("Authorization");
  // The callback is read only from the Authorization header, never from the body.
  const std::string callback = oauth::valueOf(oauth::headerParameters(header.value_or("")), "oauth_callback");
  if (callback.empty()) return rejectedLocked("Missing or invalid oauth_callback");
  const std::string n = std::to_string(++counter_);
  const std::string token = "request-" + n;
  // The token, its secret and its verifier share one number, e.g. request-3, request-secret-3 and
  // verifier-3.
  requestTokens_[token] = {"request-secret-" + n, callback, "verifier-" + n};
  return Reply::text("oauth_token=" + token + "&oauth_token_secret=" + requestTokens_[token].secret +
                     "&oauth_callback_confirmed=true");
}

Reply TumblrStub::authorizePage(const RecordedRequest& r) {
  std::lock_guard lock(mutex_);
  // The token comes from the page address's query; an unknown one gets 403 without being counted
  // as rejected.
  const std::string token = r.param("oauth_token");
  auto known = requestTokens_.find(token);
  if (known == requestTokens_.end())
    return Reply::text("<html><body>Invalid request token.</body></html>", 403, "text/html");
  // The verifier stands after another parameter, as Tumblr's own redirect has it.
  const std::string allow =
      withQuery(known->second.callback, {{"oauth_token", token}, {"oauth_verifier", known->second.verifier}});
  const std::string deny = withQuery(known->second.callback, {{"oauth_token", token}});
  // The links are HTML-escaped because their addresses contain "&" between parameters.
  return Reply::text("<html><body><p>Allow the application to use your Tumblr account?</p><a id=\"allow\" href=\"" +
                         escapeHTML(allow) + "\">Allow</a> <a id=\"deny\" href=\"" + escapeHTML(deny) +
                         "\">Deny</a></body></html>",
                     200, "text/html");
}

Reply TumblrStub::accessToken(const RecordedRequest& r) {
  std::lock_guard lock(mutex_);
  std::map<std::string, std::string> secrets;
  // Every outstanding request token's secret is offered, so the check can accept a request signed
  // with any of them.
  for (const auto& [token, request] : requestTokens_) secrets[token] = request.secret;
  if (r.method != "POST" || !oauth::verify(r, server_.baseURL(), consumerKey_, consumerSecret_, secrets))
    return rejectedLocked("oauth_signature does not match expected value");
  const auto parameters = oauth::headerParameters(r.header("Authorization").value_or(""));
  const std::string token = oauth::valueOf(parameters, "oauth_token");
  std::string verifier = oauth::valueOf(parameters, "oauth_verifier");
  // The verifier is taken from the header or, when that has none, from the form body.
  if (verifier.empty() && r.form.count("oauth_verifier")) verifier = r.form.at("oauth_verifier");
  auto request = requestTokens_.find(token);
  // A wrong verifier leaves the request token in place, so the exchange can be tried again.
  if (request == requestTokens_.end() || verifier != request->second.verifier)
    return rejectedLocked("Invalid oauth_verifier");
  // The request token is used up here, so a second exchange with it no longer finds it.
  requestTokens_.erase(request);
  const auto [key, secret] = issueLocked();
  return Reply::text("oauth_token=" + key + "&oauth_token_secret=" + secret);
}

bool TumblrStub::signedByUserLocked(const RecordedRequest& r) const {
  // Needs a token in the header and a signature checked against the live access tokens only, so
  // after expireAccessTokens the earlier pairs are refused.
  const std::string token = oauth::valueOf(oauth::headerParameters(r.header("Authorization").value_or("")), "oauth_token");
  return !token.empty() && oauth::verify(r, server_.baseURL(), consumerKey_, consumerSecret_, accessTokens_);
}

Reply TumblrStub::userInfo(const RecordedRequest& r) {
  std::lock_guard lock(mutex_);
  // The refusal is counted, but the answer uses the API envelope instead of rejectedLocked's plain
  // text.
  if (!signedByUserLocked(r)) {
    ++rejected_;
    return apiReply(401, "Not Authorized");
  }
  // Reports a single blog, named "demo", at the current blogURL_.
  return apiReply(200, "OK", {{"user", {{"name", "demo"}, {"blogs", {{{"name", "demo"}, {"url", blogURL_}}}}}}});
}

std::optional<Reply> TumblrStub::refusedPostCallLocked(const RecordedRequest& r) {
  // Only the 401 case is counted as rejected; a 404 for an unknown post or a mismatched reblog_key
  // is not counted.
  if (r.method != "POST" || !signedByUserLocked(r)) {
    ++rejected_;
    return apiReply(401, "Not Authorized");
  }
  auto post = posts_.find(formValue(r, "id"));
  if (post == posts_.end() || post->second != formValue(r, "reblog_key")) return apiReply(404, "Not Found");
  return std::nullopt;
}

Reply TumblrStub::like(const RecordedRequest& r, bool like) {
  std::lock_guard lock(mutex_);
  if (auto refused = refusedPostCallLocked(r)) return *refused;
  const std::string id = formValue(r, "id");
  // Liking twice, or unliking a post that is not liked, still answers 200.
  if (like)
    liked_.insert(id);
  else
    liked_.erase(id);
  return apiReply(200, "OK");
}

Reply TumblrStub::reblog(const RecordedRequest& r) {
  std::lock_guard lock(mutex_);
  if (auto refused = refusedPostCallLocked(r)) return *refused;
  const std::string id = formValue(r, "id");
  // posts_[id] already exists here because refusedPostCallLocked found it.
  reblogs_.push_back({hostOf(blogURL_), id, posts_[id], formValue(r, "comment")});
  // The new post's id counts reblogs upward from 900000: the first reblog gives "900001", the
  // second "900002".
  return apiReply(201, "Created", {{"id", std::to_string(900000 + static_cast<int>(reblogs_.size()))}});
}

}  // namespace devserver
