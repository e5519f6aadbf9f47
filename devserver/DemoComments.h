#pragma once
// The demo channel's comments and replies, kept in memory while the demo
// runs: "user/comment/list" and "user/comment/listReplies" by page, and, for a
// signed-in demo account, "user/comment/create", "addReply", "delete" and
// "deleteReply" (only one's own). A few comments come with the videos.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devserver/DemoAccounts.h"
#include "devserver/StubServer.h"

namespace devserver {

class DemoComments {
public:
  // How many replies a comment carries in its "latestReplies".
  static constexpr std::size_t kLatestReplies = 2;

  explicit DemoComments(const DemoAccounts& accounts) : accounts_(accounts) {}

  // Seeds the comments of the videos (by id) and installs the six endpoints
  // under `builderPrefix`.
  void install(StubServer& server, const std::string& builderPrefix, const std::vector<std::string>& videoIDs);
  // The comments of a content ("VIDEO" or "FEED" and its id), newest first.
  std::size_t commentCount(const std::string& contentType, const std::string& contentID) const;

private:
  struct CommentReply {
    std::string id, message, userID, firstName, created;
  };
  struct Comment {
    std::string id, message, userID, firstName, created;
    std::vector<CommentReply> replies;  // newest first
  };
  void seed(const std::vector<std::string>& videoIDs);
  static nlohmann::json entry(const Comment& c);
  static nlohmann::json entry(const CommentReply& r);
  Comment* find(const std::string& commentID);
  Reply list(const RecordedRequest& request);
  Reply listReplies(const RecordedRequest& request);
  Reply create(const RecordedRequest& request);
  Reply addReply(const RecordedRequest& request);
  Reply remove(const RecordedRequest& request);
  Reply removeReply(const RecordedRequest& request);

  const DemoAccounts& accounts_;
  mutable std::mutex mutex_;
  // By "<type>/<id>" of the content, newest first.
  std::map<std::string, std::vector<Comment>> byContent_;
  long nextID_ = 900;
};

}  // namespace devserver
