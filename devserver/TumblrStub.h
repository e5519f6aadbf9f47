#pragma once
// A local stand-in for Tumblr's OAuth 1.0a login and its "user/info" call on
// a StubServer. The token requests are checked against the consumer (and the
// request token's secret) it knows; a bad signature gets 401. The authorize
// page offers "Allow" and "Deny" links that send the browser to the callback
// address given with the request token, with "oauth_token" and
// "oauth_verifier" (or, on "Deny", without a verifier). Each login hands out
// a fresh access-token pair.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devserver/StubServer.h"

namespace devserver {

class TumblrStub {
public:
  // Installs the routes on the (started) server.
  explicit TumblrStub(StubServer& server);

  // {"DWTumblrWebHost": the server's address, "TumblrAPIBaseURL": its "/v2/"}.
  nlohmann::json infoSettings() const;

  void setConsumer(std::string key, std::string secret);
  // The address of the user's first blog in the "user/info" reply.
  void setBlogURL(std::string url);
  // The access-token pairs handed out, in order (key, secret).
  std::vector<std::pair<std::string, std::string>> issuedAccessTokens() const;
  // Requests that failed the signature or verifier check.
  std::size_t rejectedCount() const;

private:
  Reply requestToken(const RecordedRequest& request);
  Reply authorizePage(const RecordedRequest& request);
  Reply accessToken(const RecordedRequest& request);
  Reply userInfo(const RecordedRequest& request);
  Reply rejectedLocked(const std::string& why);

  StubServer& server_;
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
};

}  // namespace devserver
