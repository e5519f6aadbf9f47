#pragma once
// A tweet of the Twitter feed as the builder delivers it, and a reply to it as
// Twitter's search returns it. Every field is read with the checked readers:
// a value of another kind counts as missing.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "gfx/Geometry.h"
#include "sdk/DataObjects/DWFeedAccount.h"

// The first "media" entry of a tweet.
struct DWTweetMedia {
  // "mediaType", "sourceType", "url", "sourceURL", "thumb", "fullImage",
  // "title" and "description" when texts; "fullImageSize" when an object of a
  // "width" and a "height" above 0.
  explicit DWTweetMedia(const nlohmann::json& entry);
  DWTweetMedia() = default;

  std::optional<std::string> mediaType, sourceType, url, sourceURL, thumb, fullImage, title, description;
  // The picture's size as measured once loaded.
  std::optional<gfx::Size> fullImageSize;

  bool operator==(const DWTweetMedia&) const = default;
};

class DWTweet {
public:
  DWTweet() = default;
  // "id" (a text, or a number in its decimal form); "subType", "title",
  // "description" and "createdAt" when texts; from the "user" object its
  // "user", "user_screen_name" and "profile_thumbnail" texts and "user_id" (a
  // text or a number); "media" (an array: whether it holds anything, and its
  // first entry when an object); from "stats" the counts "reTweets" and
  // "favourites"; "isUserReTweeted" and "isLiked" when flags.
  explicit DWTweet(const nlohmann::json& entry);

  const std::optional<std::string>& tweetID() const { return tweetID_; }
  const std::optional<std::string>& subType() const { return subType_; }
  const std::optional<std::string>& title() const { return title_; }
  const std::optional<std::string>& tweetDescription() const { return tweetDescription_; }
  // As the backend writes it ("2015-03-12T10:22:33", GMT).
  const std::optional<std::string>& createdAt() const { return createdAt_; }
  const std::optional<std::string>& userName() const { return userName_; }
  const std::optional<std::string>& userScreenName() const { return userScreenName_; }
  const std::optional<std::string>& userThumbnail() const { return userThumbnail_; }
  // The author's "user_id" as a 64-bit number (sent as a number or a text).
  std::optional<std::int64_t> userID() const;
  // The tweet's "id" as a 64-bit number (sent as a number or a text).
  std::optional<std::int64_t> numericID() const;

  // "media" is an array holding at least one entry (of any kind).
  bool hasMedia() const { return hasMedia_; }
  const std::optional<DWTweetMedia>& firstMedia() const { return firstMedia_; }
  std::optional<DWTweetMedia>& firstMedia() { return firstMedia_; }

  const DWCount& reTweets() const { return reTweets_; }
  void setReTweets(DWCount count) { reTweets_ = std::move(count); }
  const DWCount& favourites() const { return favourites_; }
  void setFavourites(DWCount count) { favourites_ = std::move(count); }
  bool isUserReTweeted() const { return isUserReTweeted_; }
  void setIsUserReTweeted(bool value) { isUserReTweeted_ = value; }
  bool isLiked() const { return isLiked_; }
  void setIsLiked(bool value) { isLiked_ = value; }

  bool operator==(const DWTweet&) const = default;

private:
  std::optional<std::string> tweetID_;
  std::optional<std::string> subType_;
  std::optional<std::string> title_;
  std::optional<std::string> tweetDescription_;
  std::optional<std::string> createdAt_;
  std::optional<std::string> userName_;
  std::optional<std::string> userScreenName_;
  std::optional<std::string> userThumbnail_;
  std::optional<std::string> userID_;
  bool hasMedia_ = false;
  std::optional<DWTweetMedia> firstMedia_;
  DWCount reTweets_;
  DWCount favourites_;
  bool isUserReTweeted_ = false;
  bool isLiked_ = false;
};

// A status of Twitter's search shown as a reply under a tweet.
class DWTweetReply {
public:
  DWTweetReply() = default;
  // "text" and "created_at" when texts; from the "user" object its "name",
  // "screen_name" and "profile_image_url" texts; "in_reply_to_status_id" when
  // an integer.
  explicit DWTweetReply(const nlohmann::json& status);

  const std::optional<std::string>& text() const { return text_; }
  // "EEE MMM dd HH:mm:ss +0000 yyyy", UTC.
  const std::optional<std::string>& createdAt() const { return createdAt_; }
  const std::optional<std::string>& userName() const { return userName_; }
  const std::optional<std::string>& userScreenName() const { return userScreenName_; }
  const std::optional<std::string>& userImageURL() const { return userImageURL_; }
  const std::optional<std::int64_t>& inReplyToStatusID() const { return inReplyToStatusID_; }

  bool operator==(const DWTweetReply&) const = default;

private:
  std::optional<std::string> text_;
  std::optional<std::string> createdAt_;
  std::optional<std::string> userName_;
  std::optional<std::string> userScreenName_;
  std::optional<std::string> userImageURL_;
  std::optional<std::int64_t> inReplyToStatusID_;
};
