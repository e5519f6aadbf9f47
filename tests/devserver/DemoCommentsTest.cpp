// The demo channel's comments, spoken to through the application's own
// backend client: the seeded lists, posting and replying as a signed-in demo
// account, refusals, and deleting only one's own.
#include "devserver/DemoComments.h"

#include <gtest/gtest.h>

#include "devserver/DemoBackendFixture.h"
#include "sdk/DataObjects/DWComment.h"
#include "sdk/Managers/DWUserManager.h"

namespace {

// Fixture for the demo comment tests. The tests reach the demo backend only through client().
// outcomeOf wraps one ok/fail client call and hands back whichever side fired as .reply or .error.
// runUntil keeps the loop turning until its condition holds.
class DemoCommentsTest : public testing_support::DemoBackendFixture {
protected:
  // Signs a new demo account up and in; the session then carries its id and key.
  void signIn() {
    // Registration has to succeed before the login below, which uses the same e-mail and password.
    ASSERT_TRUE(outcomeOf([&](auto ok, auto fail) {
                  client()->registerUserWithFirstName("Robin", "Shore", "robin@tidewater.example", "secret12",
                                                      "(null)", "FEMALE", ok, fail);
                }).reply);
    auto login = outcomeOf([&](auto ok, auto fail) {
      client()->loginWithEmail("robin@tidewater.example", "secret12", ok, fail);
    });
    ASSERT_TRUE(login.reply);
    // The login reply's id and loginKey go to the shared user manager. Posting depends on this:
    // the same create call is refused before signIn and accepted after it.
    DWUserManager::sharedManager()->loginSucceededWithId((*login.reply)["id"],
                                                         (*login.reply)["loginKey"].get<std::string>());
  }
  // Fetches page 1 of a video's comments at perPage per page and waits for either callback. A
  // failure or a timed-out wait still returns an empty vector, after the EXPECT has been marked
  // failed.
  std::vector<std::shared_ptr<DWComment>> list(const std::string& videoID, unsigned long perPage = 10) {
    std::vector<std::shared_ptr<DWComment>> out;
    bool done = false;
    client()->getCommentListForId(
        videoID, "VIDEO", "VIDEO", 1, perPage,
        [&](long, long, const std::vector<std::shared_ptr<DWComment>>& comments) { out = comments, done = true; },
        [&](const fnd::Error&) { done = true; });
    EXPECT_TRUE(runUntil([&] { return done; }));
    return out;
  }
  // The first demo video that came with comments.
  std::string videoWithComments() {
    // Returns the first catalogue video whose comment count is above zero. Returns an empty string
    // when there is none, which the tests catch with ASSERT_FALSE(id.empty()).
    for (const auto& v : backend.allVideos()) {
      // The catalogue holds numeric ids, but the comment store and the client take string ids, so
      // each one is converted here.
      const std::string id = std::to_string(v["id"].get<int>());
      if (backend.comments().commentCount("VIDEO", id) > 0) return id;
    }
    return {};
  }
};

TEST_F(DemoCommentsTest, SeededCommentsComeWithTheirLatestRepliesAndMoreOnAsking) {
  const std::string id = videoWithComments();
  ASSERT_FALSE(id.empty());
  auto comments = list(id);
  ASSERT_FALSE(comments.empty());
  const auto& first = comments[0];
  // The seeded first comment has three replies, but only kLatestReplies of them come inline. The
  // full set comes from getReplyListForComment below: all 3 on a page of 10.
  EXPECT_EQ(first->totalReplies(), 3);
  EXPECT_EQ(first->latestReplies().size(), devserver::DemoComments::kLatestReplies);
  EXPECT_TRUE(first->createdTime());
  std::size_t replies = 0;
  bool done = false;
  client()->getReplyListForComment(
      *first->commentID(), 1, 10,
      [&](long, long, const std::vector<std::shared_ptr<DWReply>>& r) { replies = r.size(), done = true; },
      [&](const fnd::Error&) { done = true; });
  ASSERT_TRUE(runUntil([&] { return done; }));
  EXPECT_EQ(replies, 3u);
}

TEST_F(DemoCommentsTest, ASignedInAccountPostsRepliesAndDeletesOnlyItsOwn) {
  const std::string id = videoWithComments();
  // Counted before anything is posted, so the last check can show the list back at this size after
  // the own comment is deleted.
  const std::size_t before = list(id).size();
  // Signed out: refused.
  auto refused = outcomeOf([&](auto ok, auto fail) { client()->createCommentForId(id, "VIDEO", "VIDEO", "hi", ok, fail); });
  ASSERT_TRUE(refused.error);
  signIn();
  auto posted = outcomeOf([&](auto ok, auto fail) { client()->createCommentForId(id, "VIDEO", "VIDEO", "hi", ok, fail); });
  ASSERT_TRUE(posted.reply);
  ASSERT_TRUE((*posted.reply)["commentId"].is_number());
  // The same text from the same account is refused as a duplicate, so the list grows by exactly
  // one.
  auto again = outcomeOf([&](auto ok, auto fail) { client()->createCommentForId(id, "VIDEO", "VIDEO", "hi", ok, fail); });
  ASSERT_TRUE(again.error);
  EXPECT_EQ(again.error->localizedDescription, "Duplicate comment");
  auto comments = list(id);
  ASSERT_EQ(comments.size(), before + 1);
  // Newest first: index 0 is the comment just posted, and index 1 is a seeded one from another
  // account.
  EXPECT_EQ(comments[0]->message(), "hi");
  EXPECT_EQ(comments[0]->userFirstName(), "Robin");
  const std::string mine = *comments[0]->commentID();
  const std::string theirs = *comments[1]->commentID();
  // Replying to another account's comment is allowed, even though deleting that comment is not.
  auto reply = outcomeOf([&](auto ok, auto fail) { client()->createReplyForComment(theirs, "aye", ok, fail); });
  ASSERT_TRUE(reply.reply);
  // The reply id comes back as a JSON number, but deleteReplyWithId takes a string.
  const std::string replyID = std::to_string((*reply.reply)["commentReplyId"].get<long>());
  // Deleting someone else's comment fails; deleting one's own reply and comment below both
  // succeed.
  EXPECT_TRUE(outcomeOf([&](auto ok, auto fail) { client()->deleteCommentWithId(theirs, ok, fail); }).error);
  EXPECT_TRUE(outcomeOf([&](auto ok, auto fail) { client()->deleteReplyWithId(replyID, ok, fail); }).reply);
  EXPECT_TRUE(outcomeOf([&](auto ok, auto fail) { client()->deleteCommentWithId(mine, ok, fail); }).reply);
  EXPECT_EQ(list(id).size(), before);
}

TEST_F(DemoCommentsTest, ListsComeInPages) {
  signIn();
  // A video id outside the catalogue still takes comments, so this list holds only what the loop
  // posts.
  const std::string id = "no-such-video";
  for (int i = 0; i < 12; ++i)
    ASSERT_TRUE(outcomeOf([&](auto ok, auto fail) {
                  // Each message is different so that none is refused as a duplicate.
                  client()->createCommentForId(id, "VIDEO", "VIDEO", "note " + std::to_string(i), ok, fail);
                }).reply);
  // With 12 comments, page 1 holds 10 when the page size is 10, and all 12 when it is 20.
  EXPECT_EQ(list(id, 10).size(), 10u);
  EXPECT_EQ(list(id, 20).size(), 12u);
}

}  // namespace
