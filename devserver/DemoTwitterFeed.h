#pragma once
// The demo channel's Twitter account as the builder backend's social proxy
// serves it: the account's information ("social/getInfo") and its tweets,
// newest first, page by page before a cursor ("social/getContent" with
// "before" and "limit"). As the real proxy does, a page after the first
// starts with the tweet the cursor names (the last one of the page before),
// and the page after the oldest tweet holds only that tweet. Twitter itself
// (follows, tweets, retweets, favourites, the web PIN login) is the
// TwitterStub on the same server, with a demo reader who logs in there.
#include <functional>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "devserver/StubServer.h"

namespace devserver {

class DemoTwitterFeed {
public:
  // The menu entry's feed id and name.
  static constexpr const char* kFeedID = "304";
  static constexpr const char* kName = "Tidewater on Twitter";
  static constexpr const char* kScreenName = "tidewatertv";
  // The Twitter application's consumer pair (the build description's "twitter").
  static constexpr const char* kConsumerKey = "tidewater-twitter-consumer";
  static constexpr const char* kConsumerSecret = "tidewater-twitter-consumer-secret";
  // The demo reader who logs in to Twitter: the access token the web login
  // gives, which the application hands the proxy as "device_token".
  static constexpr const char* kReaderToken = "demo-reader-token";
  static constexpr const char* kReaderSecret = "demo-reader-secret";

  // The menu entry (a FEED of subtype TWITTER) with the given menu order.
  static nlohmann::json menuEntry(int order);
  // The replies for the feed's requests; none for another feed. The
  // account's "following" is what `followedBy` answers for the Twitter
  // token the request carries ("" when it carries none).
  static std::optional<Reply> info(const RecordedRequest& request,
                                   const std::function<bool(const std::string& deviceToken)>& followedBy);
  // What the reader of a Twitter token has done to the account's tweets
  // (their ids): a tweet retweeted or favourited reads so in the feed
  // ("isUserReTweeted", "isLiked") and counts it.
  struct ReaderMarks {
    std::set<std::string> retweeted, favourites;
  };
  static std::optional<Reply> content(
      const RecordedRequest& request,
      const std::function<ReaderMarks(const std::string& deviceToken)>& marks = nullptr);
  // The account's tweets, newest first, as the proxy hands them out: the
  // text under "title" (the feed's row) and "description" (the tweet's page).
  static nlohmann::json tweets();
};

}  // namespace devserver
