/*
 * Keeps each content's comments and their replies in memory, in one map keyed by content type and
 * id and guarded by mutex_. install() seeds the videos' comments before registering the six
 * handlers, so the first request already sees them. Comments and replies draw their ids from one
 * counter, nextID_, so no two share an id. The write handlers resolve the author through accounts_
 * before taking the lock, and the list handlers page their results with pageOf.
 */
#include "devserver/DemoComments.h"

#include <algorithm>
#include <ctime>

#include "devserver/DemoEnvelope.h"
#include "fnd/Clock.h"

namespace devserver {

namespace {

// "yyyy-MM-ddTHH:mm:ss" in UTC, `minutesAgo` before now on the clock the
// application reads its ages from.
std::string utcText(long minutesAgo) {
  // Moves back 60 seconds per minute from now, so 90 minutes ago is 5400 seconds earlier.
  const auto t = static_cast<std::time_t>(fnd::Date::now().secondsSince1970 - 60.0 * static_cast<double>(minutesAgo));
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  return text;
}

// Reads the page number from "pn" and the page size from "rpp", passing 1 and 10 to positive() as
// their fallbacks.
nlohmann::json page(const std::vector<nlohmann::json>& items, const RecordedRequest& request) {
  return pageOf(items, positive(request.param("pn"), 1), positive(request.param("rpp"), 10));
}

// Builds keys such as "VIDEO/42", the form byContent_ is indexed by.
std::string contentKey(const std::string& type, const std::string& id) { return type + "/" + id; }

struct Voice {
  const char* userID;
  const char* firstName;
  const char* message;
};
// Seeded comments and replies rotate through these four authors by video index.
constexpr Voice kVoices[] = {
    {"6001", "Maggie", "Sang along the whole way through."},
    {"6002", "Tom", "The harbour looks just like it did when I was a boy."},
    {"6003", "Ines", "More of these, please!"},
    {"6004", "Rafe", "Which boat was that at the start?"},
};

}  // namespace

void DemoComments::install(StubServer& server, const std::string& b, const std::vector<std::string>& videoIDs) {
  seed(videoIDs);
  server.setHandler(b + "user/comment/list", [this](const RecordedRequest& r) { return list(r); });
  server.setHandler(b + "user/comment/listReplies", [this](const RecordedRequest& r) { return listReplies(r); });
  server.setHandler(b + "user/comment/create", [this](const RecordedRequest& r) { return create(r); });
  server.setHandler(b + "user/comment/addReply", [this](const RecordedRequest& r) { return addReply(r); });
  server.setHandler(b + "user/comment/delete", [this](const RecordedRequest& r) { return remove(r); });
  server.setHandler(b + "user/comment/deleteReply", [this](const RecordedRequest& r) { return removeReply(r); });
}

// Every video but each fourth has one to three comments; the first of them
// has three replies, two of which come with it.
void DemoComments::seed(const std::vector<std::string>& videoIDs) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (std::size_t v = 0; v < videoIDs.size(); ++v) {
    // The count cycles 0, 1, 2, 3 with the video's position, so videos 0, 4, 8 and so on get none.
    const std::size_t count = v % 4;
    // operator[] creates an entry even when count is 0, so every seeded video has a list.
    auto& comments = byContent_[contentKey("VIDEO", videoIDs[v])];
    for (std::size_t i = 0; i < count; ++i) {
      const Voice& voice = kVoices[(v + i) % std::size(kVoices)];
      Comment c{std::to_string(nextID_++), voice.message, voice.userID, voice.firstName,
                utcText(static_cast<long>(90 * (i + 1) + 7 * v)), {}};
      if (i == 0)
        for (std::size_t k = 0; k < 3; ++k) {
          // Replies start at the voice after the comment's own: video 1's first comment is
          // Maggie's, and its replies come from Tom, Ines and Rafe.
          const Voice& other = kVoices[(v + i + k + 1) % std::size(kVoices)];
          // The replies are 10, 20 and 30 minutes old, so they too are stored newest first.
          c.replies.push_back({std::to_string(nextID_++), k == 0 ? "Same here!" : "Agreed.", other.userID,
                               other.firstName, utcText(static_cast<long>(10 * (k + 1)))});
        }
      comments.push_back(std::move(c));
    }
  }
}

// Uses find rather than operator[], so an unknown content counts 0 and adds no entry.
std::size_t DemoComments::commentCount(const std::string& contentType, const std::string& contentID) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = byContent_.find(contentKey(contentType, contentID));
  return it == byContent_.end() ? 0 : it->second.size();
}

nlohmann::json DemoComments::entry(const CommentReply& r) {
  return {{"id", r.id},       {"message", r.message},          {"userId", r.userID}, {"userFirstName", r.firstName},
          {"userLastName", ""}, {"userThumb", ""}, {"createdTime", r.created}};
}

nlohmann::json DemoComments::entry(const Comment& c) {
  nlohmann::json latest = nlohmann::json::array();
  // Replies are newest first, so this carries the newest kLatestReplies of them, while
  // "totalReplies" counts them all.
  for (std::size_t i = 0; i < c.replies.size() && i < kLatestReplies; ++i) latest.push_back(entry(c.replies[i]));
  return {{"id", c.id},
          {"message", c.message},
          {"score", 0},
          {"totalReplies", c.replies.size()},
          {"userId", c.userID},
          {"userFirstName", c.firstName},
          {"userLastName", ""},
          {"userThumb", ""},
          {"voteUp", 0},
          {"voteDown", 0},
          {"createdTime", c.created},
          {"latestReplies", latest}};
}

// Searches every content, since callers pass only a comment id. The caller must hold mutex_, and
// the pointer is only valid until that content's list changes.
DemoComments::Comment* DemoComments::find(const std::string& commentID) {
  for (auto& [key, comments] : byContent_)
    for (auto& c : comments)
      if (c.id == commentID) return &c;
  return nullptr;
}

Reply DemoComments::list(const RecordedRequest& r) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<nlohmann::json> entries;
  // An unknown content gives an empty page and a total of 0, and adds no entry.
  auto it = byContent_.find(contentKey(r.param("content_type"), r.param("content_id")));
  if (it != byContent_.end())
    for (const auto& c : it->second) entries.push_back(entry(c));
  // "total" counts every comment of the content, not just those on this page.
  return ok({{"comments", page(entries, r)}, {"total", entries.size()}});
}

Reply DemoComments::listReplies(const RecordedRequest& r) {
  std::lock_guard<std::mutex> lock(mutex_);
  const Comment* c = find(r.param("comment_id"));
  if (!c) return refused("Comment not found");
  std::vector<nlohmann::json> entries;
  for (const auto& reply : c->replies) entries.push_back(entry(reply));
  return ok({{"replies", page(entries, r)}, {"total", entries.size()}});
}

Reply DemoComments::create(const RecordedRequest& r) {
  // The author is checked before taking mutex_, and a failed check gives "Login Required" before
  // the text is even read.
  const auto author = accounts_.authorWithLoginKey(r.param("id"), r.param("login_key"));
  if (!author) return refused("Login Required");
  const std::string text = r.param("text");
  if (text.empty()) return refused("Empty comment");
  std::lock_guard<std::mutex> lock(mutex_);
  // operator[] starts a list for content that has no comments yet.
  auto& comments = byContent_[contentKey(r.param("content_type"), r.param("content_id"))];
  // A duplicate is the same author posting the same text on the same content.
  for (const auto& c : comments)
    if (c.userID == author->id && c.message == text) return refused("Duplicate comment");
  const std::string id = std::to_string(nextID_++);
  // Inserting at the front keeps the list newest first.
  comments.insert(comments.begin(), Comment{id, text, author->id, author->firstName, utcText(0), {}});
  return ok({{"commentId", std::stol(id)}});
}

Reply DemoComments::addReply(const RecordedRequest& r) {
  const auto author = accounts_.authorWithLoginKey(r.param("id"), r.param("login_key"));
  if (!author) return refused("Login Required");
  std::lock_guard<std::mutex> lock(mutex_);
  Comment* c = find(r.param("comment_id"));
  if (!c) return refused("Comment not found");
  const std::string id = std::to_string(nextID_++);
  // Inserting at the front keeps replies newest first, so a new reply appears in its comment's
  // "latestReplies" at once.
  c->replies.insert(c->replies.begin(), CommentReply{id, r.param("text"), author->id, author->firstName, utcText(0)});
  return ok({{"commentReplyId", std::stol(id)}});
}

Reply DemoComments::remove(const RecordedRequest& r) {
  const auto author = accounts_.authorWithLoginKey(r.param("id"), r.param("login_key"));
  if (!author) return refused("Login Required");
  std::lock_guard<std::mutex> lock(mutex_);
  // The request names only a comment id, so every content is searched. The first match ends the
  // search: another author's comment is refused and left in place, and erasing a comment drops its
  // replies with it.
  for (auto& [key, comments] : byContent_) {
    auto it = std::find_if(comments.begin(), comments.end(),
                           [&](const Comment& c) { return c.id == r.param("comment_id"); });
    if (it == comments.end()) continue;
    if (it->userID != author->id) return refused("Not your comment");
    comments.erase(it);
    return ok();
  }
  return refused("Comment not found");
}

Reply DemoComments::removeReply(const RecordedRequest& r) {
  const auto author = accounts_.authorWithLoginKey(r.param("id"), r.param("login_key"));
  if (!author) return refused("Login Required");
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [key, comments] : byContent_)
    for (auto& c : comments) {
      // Replies are found the same way, across every comment of every content, and only their own
      // author may remove them.
      auto it = std::find_if(c.replies.begin(), c.replies.end(),
                             [&](const CommentReply& reply) { return reply.id == r.param("comment_reply_id"); });
      if (it == c.replies.end()) continue;
      if (it->userID != author->id) return refused("Not your reply");
      c.replies.erase(it);
      return ok();
    }
  return refused("Reply not found");
}

}  // namespace devserver
