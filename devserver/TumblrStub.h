#pragma once
// A local stand-in for Tumblr's OAuth 1.0a login and the API calls of a
// signed-in user ("user/info", "user/like", "user/unlike", and
// "blog/<blog>/post/reblog" on the user's blog) on a StubServer. The token
// requests are checked against the consumer (and the request token's
// secret) it knows; a bad signature, or an access token that was never
// handed out or has expired, gets 401. The authorize
// page offers "Allow" and "Deny" links that send the browser to the callback
// address given with the request token, with "oauth_token" and
// "oauth_verifier" (or, on "Deny", without a verifier). Each login hands out
// a fresh access-token pair.
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devserver/StubServer.h"

namespace devserver {

class TumblrStub {
public:
  // Installs the routes on the (started) server, below `pathPrefix` ("" or
  // a path such as "/tumblr", so that another OAuth stub can share it).
  explicit TumblrStub(StubServer& server, std::string pathPrefix = "");

  // {"DWTumblrWebHost" and "DWTumblrAPIHost": the server's address and the
  // prefix}.
  nlohmann::json infoSettings() const;

  void setConsumer(std::string key, std::string secret);
  // The address of the user's first blog in the "user/info" reply.
  void setBlogURL(std::string url);
  // The access-token pairs handed out, in order (key, secret).
  std::vector<std::pair<std::string, std::string>> issuedAccessTokens() const;
  // Requests that failed the signature or verifier check.
  std::size_t rejectedCount() const;

  // The blog posts the calls may name, with their reblog keys. A like,
  // unlike or reblog of an unknown post or with another key gets 404.
  void addPost(std::string id, std::string reblogKey);
  // Liked by the (one) user now.
  bool isLiked(const std::string& id) const;
  struct Reblog {
    std::string blog, id, reblogKey, comment;
  };
  std::vector<Reblog> reblogs() const;
  // Every access token handed out so far is refused from now on.
  void expireAccessTokens();
  // A fresh access-token pair, as a completed login hands out (key, secret).
  std::pair<std::string, std::string> grantAccessToken();
  // The host name of the user's blog, as its reblog address names it.
  std::string blogName() const;

private:
  Reply requestToken(const RecordedRequest& request);
  Reply authorizePage(const RecordedRequest& request);
  Reply accessToken(const RecordedRequest& request);
  Reply userInfo(const RecordedRequest& request);
  Reply like(const RecordedRequest& request, bool like);
  Reply reblog(const RecordedRequest& request);
  Reply rejectedLocked(const std::string& why);
  // The user's call is signed with a live access token.
  bool signedByUserLocked(const RecordedRequest& request) const;
  // The refusal of a like, unlike or reblog (401 unsigned, 404 for an
  // unknown post or another reblog key); none when it may go ahead.
  std::optional<Reply> refusedPostCallLocked(const RecordedRequest& request);
  void routeReblogLocked();
  std::pair<std::string, std::string> issueLocked();

  StubServer& server_;
  const std::string prefix_;
  mutable std::mutex mutex_;
  std::string consumerKey_ = "tumblr-consumer-key", consumerSecret_ = "tumblr-consumer-secret";
  std::string blogURL_ = "http://demo-channel.tumblr.com/";
  struct RequestToken {
    std::string secret, callback, verifier;
  };
  std::map<std::string, RequestToken> requestTokens_;
  std::map<std::string, std::string> accessTokens_;  // key -> secret
  std::vector<std::pair<std::string, std::string>> issued_;
  std::size_t rejected_ = 0;
  int counter_ = 0;
  std::map<std::string, std::string> posts_;  // id -> reblog key
  std::set<std::string> liked_;
  std::vector<Reblog> reblogs_;
  std::string reblogPath_;
};

}  // namespace devserver
