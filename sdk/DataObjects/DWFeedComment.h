#pragma once
// One comment under a social post (a Facebook comment, an Instagram comment,
// a Tumblr note) as the builder's comment endpoint delivers it: who wrote it,
// what, when, and whether the user likes it. Every field is read with the
// checked readers: a value of another kind counts as missing.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class DWFeedComment {
public:
  DWFeedComment() = default;
  // "id" (a text, or a number in its decimal form); "userName", "userThumb",
  // "message" and "createdTime" when they are texts; "userLikes" when it is
  // a boolean.
  explicit DWFeedComment(const nlohmann::json& entry);
  static std::shared_ptr<DWFeedComment> initWithEntry(const nlohmann::json& entry);

  const std::optional<std::string>& commentID() const { return commentID_; }
  const std::optional<std::string>& userName() const { return userName_; }
  const std::optional<std::string>& userThumb() const { return userThumb_; }
  const std::optional<std::string>& message() const { return message_; }
  // As the backend writes it ("2015-03-12T10:22:33", GMT); the rows read it
  // with their own formatter.
  const std::optional<std::string>& createdTime() const { return createdTime_; }
  bool userLikes() const { return userLikes_.value_or(false); }
  void setUserLikes(bool value) { userLikes_ = value; }

private:
  std::optional<std::string> commentID_;
  std::optional<std::string> userName_;
  std::optional<std::string> userThumb_;
  std::optional<std::string> message_;
  std::optional<std::string> createdTime_;
  std::optional<bool> userLikes_;
};
