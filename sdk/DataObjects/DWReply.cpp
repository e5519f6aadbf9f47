/*
 * Builds a comment reply from its backend entry through the setters, and gives replies identity by
 * their id text for equality and hashing.
 */
#include "sdk/DataObjects/DWReply.h"

#include <functional>

#include "fnd/Json.h"
#include "sdk/Common/DWTextFunctions.h"
#include "sdk/Common/DWTimeFunctions.h"
#include "sdk/DataObjects/DWRecordReading.h"

std::shared_ptr<DWReply> DWReply::initWithEntry(const nlohmann::json& entry) {
  auto reply = std::make_shared<DWReply>();
  if (auto v = fnd::jsonString(entry, "id")) reply->setReplyID(std::move(*v));
  if (auto v = fnd::jsonString(entry, "message")) reply->setMessage(std::move(*v));
  if (auto v = fnd::jsonString(entry, "userFirstName")) reply->setUserFirstName(std::move(*v));
  if (auto v = fnd::jsonString(entry, "userId")) reply->setUserID(std::move(*v));
  if (auto v = fnd::jsonString(entry, "userLastName")) reply->setUserLastName(std::move(*v));
  if (auto v = fnd::jsonString(entry, "userThumb")) reply->setUserThumb(std::move(*v));
  // A present "createdTime" that is no text sets the date to none; a missing key leaves it unset.
  if (fnd::jsonHas(entry, "createdTime")) {
    auto text = fnd::jsonString(entry, "createdTime");
    reply->setCreatedDate(text ? DWDateFromUTCDateString(*text) : std::nullopt);
  }
  return reply;
}

bool DWReply::isEqual(const DWReply& other) const {
  // Every reply is itself; two replys without an id are two replys.
  if (this == &other) return true;
  return replyID_ && other.replyID_ && *replyID_ == *other.replyID_;
}

// Replies without an id all hash to 0; equal replies share an id text or are one object, so equal
// replies always have equal hashes.
std::size_t DWReply::hash() const { return replyID_ ? std::hash<std::string>{}(*replyID_) : 0; }
