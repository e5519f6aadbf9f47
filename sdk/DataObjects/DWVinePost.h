#pragma once
// One post of the Vine feed as the builder delivers it: who posted it, when,
// its caption, its first media entry, its likes and whether the user likes
// it. Every field is read with the checked readers: a value of another kind
// counts as missing.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/DataObjects/DWFeedAccount.h"

class DWVinePost {
public:
  DWVinePost() = default;
  // "id", "subType", "description" and "createdAt" when texts; from the
  // "user" object its "user_screen_name" and "profile_thumbnail"; from the
  // first "media" entry (when an object) its "mediaType", "sourceURL" and
  // "thumb"; "stats" → "likes" as a count; "isLiked" read as a flag (true, a
  // number other than 0, or a text such as "1" or "true").
  explicit DWVinePost(const nlohmann::json& entry);

  const std::optional<std::string>& postID() const { return postID_; }
  const std::optional<std::string>& subType() const { return subType_; }
  const std::optional<std::string>& postDescription() const { return postDescription_; }
  // A caption with at least one character.
  bool hasDescription() const { return postDescription_ && !postDescription_->empty(); }
  // As the backend writes it ("2015-03-12T10:22:33", GMT).
  const std::optional<std::string>& createdAt() const { return createdAt_; }
  const std::optional<std::string>& userScreenName() const { return userScreenName_; }
  const std::optional<std::string>& userThumbnail() const { return userThumbnail_; }
  bool hasMedia() const { return hasMedia_; }
  const std::optional<std::string>& mediaType() const { return mediaType_; }
  const std::optional<std::string>& mediaSourceURL() const { return mediaSourceURL_; }
  const std::optional<std::string>& mediaThumb() const { return mediaThumb_; }
  const DWCount& likes() const { return likes_; }
  void setLikes(long long value) { likes_ = DWCount::of(value); }
  bool isLiked() const { return isLiked_; }
  void setIsLiked(bool value) { isLiked_ = value; }

private:
  std::optional<std::string> postID_;
  std::optional<std::string> subType_;
  std::optional<std::string> postDescription_;
  std::optional<std::string> createdAt_;
  std::optional<std::string> userScreenName_;
  std::optional<std::string> userThumbnail_;
  bool hasMedia_ = false;
  std::optional<std::string> mediaType_;
  std::optional<std::string> mediaSourceURL_;
  std::optional<std::string> mediaThumb_;
  DWCount likes_;
  bool isLiked_ = false;
};
