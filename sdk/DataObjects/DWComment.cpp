/*
 * Reads one comment element into a DWComment, turning its latest replies into DWReply objects.
 * Comments are identified by commentID for equality and hashing.
 */
#include "sdk/DataObjects/DWComment.h"

#include <functional>

#include "fnd/Json.h"
#include "sdk/Common/DWTextFunctions.h"
#include "sdk/Common/DWTimeFunctions.h"
#include "sdk/DataObjects/DWRecordReading.h"

using namespace dw::records;

namespace {

// An empty name (missing, null, "") reads as " "; a name of another kind is
// not taken.
std::optional<std::string> nameValue(const nlohmann::json& entry, const std::string& key) {
  // The emptiness check runs before the kind check, so a missing, null or "" name gives " ". A
  // number such as 5 gives nullopt, and the name is then left unset.
  if (isEmptyValue(entry, key)) return std::string(" ");
  return fnd::jsonString(entry, key);
}

}  // namespace

std::shared_ptr<DWComment> DWComment::initWithEntry(const nlohmann::json& entry) {
  auto comment = std::make_shared<DWComment>();
  if (auto v = fnd::jsonString(entry, "id")) comment->setCommentID(std::move(*v));
  if (auto v = fnd::jsonString(entry, "message")) comment->setMessage(std::move(*v));
  if (auto v = fnd::jsonNumber(entry, "score")) comment->setScore(*v);
  if (auto v = fnd::jsonNumber(entry, "totalReplies")) comment->setTotalReplies(*v);
  if (auto v = nameValue(entry, "userFirstName")) comment->setUserFirstName(std::move(*v));
  if (auto v = nameValue(entry, "userLastName")) comment->setUserLastName(std::move(*v));
  if (auto v = fnd::jsonString(entry, "userId")) comment->setUserID(std::move(*v));
  if (auto v = fnd::jsonString(entry, "userThumb")) comment->setUserThumb(std::move(*v));
  if (auto v = fnd::jsonNumber(entry, "voteUp")) comment->setVoteUp(*v);
  if (auto v = fnd::jsonNumber(entry, "voteDown")) comment->setVoteDown(*v);
  if (auto v = fnd::jsonString(entry, "createdTime")) comment->setCreatedTime(DWDateFromUTCDateString(*v));
  std::vector<std::shared_ptr<DWReply>> replies;
  if (auto list = fnd::jsonArray(entry, "latestReplies")) {
    replies.reserve(list->size());
    // Every element is handed to DWReply::initWithEntry whatever its kind; that method decides
    // what a non-object yields.
    for (const auto& element : *list) replies.push_back(DWReply::initWithEntry(element));
  }
  // Always set: an absent or non-array "latestReplies" gives an empty vector, never stale replies.
  comment->setLatestReplies(std::move(replies));
  return comment;
}

bool DWComment::isEqual(const DWComment& other) const {
  // Every comment is itself; two comments without an id are two comments.
  if (this == &other) return true;
  // An id-less comment matches only itself through the identity test above, so two such comments
  // stay distinct.
  return commentID_ && other.commentID_ && *commentID_ == *other.commentID_;
}

// Every id-less comment hashes to 0. This stays consistent with isEqual, because equal comments
// either share an id text or are the same object.
std::size_t DWComment::hash() const { return commentID_ ? std::hash<std::string>{}(*commentID_) : 0; }
