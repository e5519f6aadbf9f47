#pragma once
// A local stand-in for the Twitter REST API 1.1 on a StubServer: it checks
// every call's OAuth 1.0a signature against the consumer and access tokens it
// knows (a bad one gets 401 with Twitter's "Could not authenticate you."
// error), and answers the friendship lookup, follow and unfollow, retweet,
// status update (a repeated text is refused as a duplicate), favourites and
// the tweet search from a small in-memory account. As Twitter does, a status
// sent "in_reply_to_status_id" of a known tweet answers it only when its text
// mentions that tweet's author, and the search "to:NAME" finds the statuses
// posted here that start with "@NAME" (newest first) before the ones a test
// set. It also hands out tokens:
// the web PIN login (request token, an authorisation page with "Authorize
// app" and "Cancel" links, a page with the PIN, the PIN's exchange) and
// reverse authentication for the device accounts it made.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devserver/StubServer.h"
#include "social/AccountStore.h"

namespace devserver {

class TwitterStub {
public:
  // Installs the routes on the (started) server.
  explicit TwitterStub(StubServer& server);

  // The system's own consumer, with which the device accounts sign.
  static constexpr const char* kSystemConsumerKey = "system-consumer-key";
  static constexpr const char* kSystemConsumerSecret = "system-consumer-secret";

  // {"DWTwitterAPIHost": the server's address}.
  nlohmann::json infoSettings() const;

  void setConsumer(std::string key, std::string secret);
  // An access token the stub accepts, for the user with that screen name and
  // id; returns the access-token reply body a login hands out.
  std::string addUser(const std::string& screenName, const std::string& userID, const std::string& tokenKey,
                      const std::string& tokenSecret);

  // The web login's user (a token added with addUser) and its PIN.
  void setWebLoginUser(const std::string& tokenKey);
  void setPIN(std::string pin);
  // A device account whose reverse authentication yields the user of
  // `userTokenKey`.
  social::SystemTwitterAccount addSystemAccount(const std::string& username, const std::string& userTokenKey);
  // Reverse authentication answers with this body instead (a broken reply).
  void setReverseAuthBody(std::optional<std::string> body);

  void setFollowing(const std::string& screenName, bool following);
  bool isFollowing(const std::string& screenName) const;
  // A tweet that may be retweeted ("/1.1/statuses/retweet/<id>.json") and
  // answered; `authorScreenName` is the author a reply must mention ("":
  // any reply to it counts).
  void addTweet(const std::string& tweetID, const std::string& authorScreenName = "");
  std::set<std::string> retweeted() const;
  std::set<std::string> favorites() const;
  // Status texts posted, in order.
  std::vector<std::string> statuses() const;
  // The statuses posted, in order, as the search hands them out ("id",
  // "id_str", "text", "user", "created_at" (when it was posted, on the
  // platform clock), and "in_reply_to_status_id" with its "_str" form for a
  // reply Twitter threads).
  std::vector<nlohmann::json> postedStatuses() const;
  // The "statuses" of every search reply.
  void setSearchResults(nlohmann::json statuses);
  // Requests that failed the signature check.
  std::size_t rejectedCount() const;

  // True when the request's "Authorization" header is signed with a known
  // consumer and token pair (the form fields of an urlencoded body count).
  bool isSignedRequest(const RecordedRequest& request) const;

private:
  Reply checked(const RecordedRequest& request, const std::function<Reply()>& answer);
  // The signature check with a given consumer and the token secrets it knows.
  bool verify(const RecordedRequest& request, const std::string& consumerKey, const std::string& consumerSecret,
              const std::map<std::string, std::string>& tokenSecrets) const;
  Reply requestToken(const RecordedRequest& request);
  Reply authorizePage(const RecordedRequest& request);
  Reply accessToken(const RecordedRequest& request);
  std::string bodyOfUserLocked(const std::string& tokenKey) const;

  StubServer& server_;
  mutable std::mutex mutex_;
  std::string consumerKey_ = "stub-consumer-key", consumerSecret_ = "stub-consumer-secret";
  struct User {
    std::string secret, screenName, userID;
  };
  std::map<std::string, User> tokens_;
  std::set<std::string> following_, retweeted_, favorites_;
  std::map<std::string, std::string> tweets_;  // id -> author's screen name
  std::vector<std::string> statuses_;
  std::vector<nlohmann::json> posted_;
  // The user whose token signed the request (none for an unknown token).
  std::optional<User> signerLocked(const RecordedRequest& request) const;
  Reply updateStatus(const RecordedRequest& request);
  Reply search(const RecordedRequest& request);
  nlohmann::json searchResults_ = nlohmann::json::array();
  std::size_t rejected_ = 0;
  std::string webLoginUser_, pin_ = "4242424";
  std::map<std::string, std::string> requestTokens_;  // token -> secret
  struct SystemAccount {
    std::string secret, userToken;
  };
  std::map<std::string, SystemAccount> systemAccounts_;  // account token -> account
  std::optional<std::string> reverseAuthBody_;
  int issued_ = 0;
};

}  // namespace devserver
