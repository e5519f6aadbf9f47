#pragma once
// One user comment, with the few latest replies that came with it and two
// fields of screen state kept by the comments screen. Comments are equal when
// their backend identifiers are.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fnd/Clock.h"
#include "gfx/Image.h"
#include "sdk/DataObjects/DWReply.h"

class DWComment {
public:
  DWComment() = default;

  // One element of the comment list reply. An empty (missing, null, "") first
  // or last name becomes " "; "latestReplies" becomes one DWReply per element.
  static std::shared_ptr<DWComment> initWithEntry(const nlohmann::json& entry);

  // True when `other` is this comment, or a comment with the same commentID
  // text. A comment without an id equals itself only.
  bool isEqual(const DWComment& other) const;
  bool isEqual(const std::shared_ptr<DWComment>& other) const { return other && isEqual(*other); }
  std::size_t hash() const;

  const std::optional<std::string>& commentID() const { return commentID_; }
  void setCommentID(std::optional<std::string> value) { commentID_ = std::move(value); }
  const std::optional<std::string>& message() const { return message_; }
  void setMessage(std::optional<std::string> value) { message_ = std::move(value); }
  const std::optional<double>& score() const { return score_; }
  void setScore(std::optional<double> value) { score_ = std::move(value); }
  const std::optional<double>& totalReplies() const { return totalReplies_; }
  void setTotalReplies(std::optional<double> value) { totalReplies_ = std::move(value); }
  const std::optional<std::string>& userFirstName() const { return userFirstName_; }
  void setUserFirstName(std::optional<std::string> value) { userFirstName_ = std::move(value); }
  const std::optional<std::string>& userLastName() const { return userLastName_; }
  void setUserLastName(std::optional<std::string> value) { userLastName_ = std::move(value); }
  const std::optional<std::string>& userID() const { return userID_; }
  void setUserID(std::optional<std::string> value) { userID_ = std::move(value); }
  const std::optional<std::string>& userThumb() const { return userThumb_; }
  void setUserThumb(std::optional<std::string> value) { userThumb_ = std::move(value); }
  // A picture held in place of an address (a comment or reply made on this
  // device carries the user's own picture); shown as it is.
  const std::shared_ptr<gfx::Image>& userThumbImage() const { return userThumbImage_; }
  void setUserThumbImage(std::shared_ptr<gfx::Image> value) { userThumbImage_ = std::move(value); }
  const std::optional<double>& voteUp() const { return voteUp_; }
  void setVoteUp(std::optional<double> value) { voteUp_ = std::move(value); }
  const std::optional<double>& voteDown() const { return voteDown_; }
  void setVoteDown(std::optional<double> value) { voteDown_ = std::move(value); }
  const std::optional<fnd::Date>& createdTime() const { return createdTime_; }
  void setCreatedTime(std::optional<fnd::Date> value) { createdTime_ = std::move(value); }
  const std::vector<std::shared_ptr<DWReply>>& latestReplies() const { return latestReplies_; }
  void setLatestReplies(std::vector<std::shared_ptr<DWReply>> value) { latestReplies_ = std::move(value); }
  bool showReplyBox() const { return showReplyBox_; }
  void setShowReplyBox(bool value) { showReplyBox_ = value; }
  // Screen state of the comments screen: absent until it lists replies here.
  const std::optional<std::vector<std::shared_ptr<DWReply>>>& displayedReplies() const { return displayedReplies_; }
  std::optional<std::vector<std::shared_ptr<DWReply>>>& displayedReplies() { return displayedReplies_; }
  void setDisplayedReplies(std::optional<std::vector<std::shared_ptr<DWReply>>> value) {
    displayedReplies_ = std::move(value);
  }
private:
  std::optional<std::string> commentID_;
  std::optional<std::string> message_;
  std::optional<double> score_;
  std::optional<double> totalReplies_;
  std::optional<std::string> userFirstName_;
  std::optional<std::string> userLastName_;
  std::optional<std::string> userID_;
  std::optional<std::string> userThumb_;
  std::shared_ptr<gfx::Image> userThumbImage_;
  std::optional<double> voteUp_;
  std::optional<double> voteDown_;
  std::optional<fnd::Date> createdTime_;
  std::vector<std::shared_ptr<DWReply>> latestReplies_;
  bool showReplyBox_ = false;
  std::optional<std::vector<std::shared_ptr<DWReply>>> displayedReplies_;
};
