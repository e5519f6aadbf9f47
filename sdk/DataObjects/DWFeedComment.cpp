/*
 * Builds a DWFeedComment from one comment entry. The id goes through identifierText, then the
 * texts and the userLikes flag go through readFields. initWithEntry only wraps that constructor in
 * a shared_ptr.
 */
#include "sdk/DataObjects/DWFeedComment.h"

#include "sdk/DataObjects/DWRecordReading.h"

using namespace dw::records;

DWFeedComment::DWFeedComment(const nlohmann::json& entry) : commentID_(identifierText(entry, "id")) {
  // The empty third list reads nothing. userLikes stays nullopt unless it is a boolean, and the
  // getter then reports false.
  readFields<DWFeedComment>(*this, entry,
                            {{"userName", &DWFeedComment::userName_},
                             {"userThumb", &DWFeedComment::userThumb_},
                             {"message", &DWFeedComment::message_},
                             {"createdTime", &DWFeedComment::createdTime_}},
                            {}, {{"userLikes", &DWFeedComment::userLikes_}});
}

std::shared_ptr<DWFeedComment> DWFeedComment::initWithEntry(const nlohmann::json& entry) {
  return std::make_shared<DWFeedComment>(entry);
}
