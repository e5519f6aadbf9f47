#pragma once
// A local stand-in for the Twitter REST API 1.1 on a StubServer: it checks
// every call's OAuth 1.0a signature against the consumer and access tokens it
// knows (a bad one gets 401 with Twitter's "Could not authenticate you."
// error), and answers the friendship lookup, follow and unfollow, retweet,
// status update (a repeated text is refused as a duplicate), favourites and
// the tweet search from a small in-memory account.
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devserver/StubServer.h"

namespace devserver {

class TwitterStub {
public:
  // Installs the routes on the (started) server.
  explicit TwitterStub(StubServer& server);

  // {"DWTwitterAPIHost": the server's address}.
  nlohmann::json infoSettings() const;

  void setConsumer(std::string key, std::string secret);
  // An access token the stub accepts, for the user with that screen name and
  // id; returns the access-token reply body a login hands out.
  std::string addUser(const std::string& screenName, const std::string& userID, const std::string& tokenKey,
                      const std::string& tokenSecret);

  void setFollowing(const std::string& screenName, bool following);
  bool isFollowing(const std::string& screenName) const;
  // A tweet that may be retweeted ("/1.1/statuses/retweet/<id>.json").
  void addTweet(const std::string& tweetID);
  std::set<std::string> retweeted() const;
  std::set<std::string> favorites() const;
  // Status texts posted, in order.
  std::vector<std::string> statuses() const;
  // The "statuses" of every search reply.
  void setSearchResults(nlohmann::json statuses);
  // Requests that failed the signature check.
  std::size_t rejectedCount() const;

  // True when the request's "Authorization" header is signed with a known
  // consumer and token pair (the form fields of an urlencoded body count).
  bool isSignedRequest(const RecordedRequest& request) const;

private:
  Reply checked(const RecordedRequest& request, const std::function<Reply()>& answer);

  StubServer& server_;
  mutable std::mutex mutex_;
  std::string consumerKey_ = "stub-consumer-key", consumerSecret_ = "stub-consumer-secret";
  struct User {
    std::string secret, screenName, userID;
  };
  std::map<std::string, User> tokens_;
  std::set<std::string> following_, tweets_, retweeted_, favorites_;
  std::vector<std::string> statuses_;
  nlohmann::json searchResults_ = nlohmann::json::array();
  std::size_t rejected_ = 0;
};

}  // namespace devserver
