#pragma once
// One reply to a comment, as the backend's comment endpoints deliver it.
// Replies are equal when their backend identifiers are.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "fnd/Clock.h"
#include "gfx/Image.h"

class DWReply {
public:
  DWReply() = default;

  // "id", "message", "userFirstName", "userId", "userLastName", "userThumb"
  // when they are texts, then "createdTime" parsed as a UTC date.
  static std::shared_ptr<DWReply> initWithEntry(const nlohmann::json& entry);

  // True when `other` is this reply, or a reply with the same replyID
  // text. A reply without an id equals itself only.
  bool isEqual(const DWReply& other) const;
  bool isEqual(const std::shared_ptr<DWReply>& other) const { return other && isEqual(*other); }
  std::size_t hash() const;

  const std::optional<std::string>& replyID() const { return replyID_; }
  void setReplyID(std::optional<std::string> value) { replyID_ = std::move(value); }
  const std::optional<std::string>& message() const { return message_; }
  void setMessage(std::optional<std::string> value) { message_ = std::move(value); }
  const std::optional<std::string>& userFirstName() const { return userFirstName_; }
  void setUserFirstName(std::optional<std::string> value) { userFirstName_ = std::move(value); }
  const std::optional<std::string>& userID() const { return userID_; }
  void setUserID(std::optional<std::string> value) { userID_ = std::move(value); }
  const std::optional<std::string>& userLastName() const { return userLastName_; }
  void setUserLastName(std::optional<std::string> value) { userLastName_ = std::move(value); }
  const std::optional<std::string>& userThumb() const { return userThumb_; }
  void setUserThumb(std::optional<std::string> value) { userThumb_ = std::move(value); }
  // A picture held in place of an address (a comment or reply made on this
  // device carries the user's own picture); shown as it is.
  const std::shared_ptr<gfx::Image>& userThumbImage() const { return userThumbImage_; }
  void setUserThumbImage(std::shared_ptr<gfx::Image> value) { userThumbImage_ = std::move(value); }
  const std::optional<fnd::Date>& createdDate() const { return createdDate_; }
  void setCreatedDate(std::optional<fnd::Date> value) { createdDate_ = std::move(value); }
private:
  std::optional<std::string> replyID_;
  std::optional<std::string> message_;
  std::optional<std::string> userFirstName_;
  std::optional<std::string> userID_;
  std::optional<std::string> userLastName_;
  std::optional<std::string> userThumb_;
  std::shared_ptr<gfx::Image> userThumbImage_;
  std::optional<fnd::Date> createdDate_;
};
