/*
 * Checks how DWComment and DWReply are built from a JSON entry through initWithEntry, and what
 * each accessor then returns. A value is kept only when it has the expected JSON kind: a number
 * sent as text is not converted, and a list of replies of the wrong kind becomes an empty list.
 * Comments fill missing or empty names with a single space, while replies keep what was sent.
 * Equality and hashing go by id alone, and a creation time parses only as a date and time to the
 * whole second with no fraction or zone.
 */
#include "sdk/DataObjects/DWComment.h"

#include <gtest/gtest.h>

#include "sdk/DataObjects/DWReply.h"
#include "support/PlatformTest.h"

namespace {

using nlohmann::json;

class DWCommentTest : public testing_support::PlatformTest {};

// Builds a complete reply entry that differs from the others only by its id, so the order of
// latestReplies can be checked by id alone.
json replyEntry(const char* id) {
  return {{"id", id},
          {"message", "re"},
          {"userFirstName", "Ann"},
          {"userId", "u2"},
          {"userLastName", "Lee"},
          {"userThumb", "https://t.example/2"},
          {"createdTime", "2015-12-01T10:20:30"}};
}

TEST_F(DWCommentTest, FullEntry) {
  json entry = {{"id", "c1"},
                {"message", "hello"},
                {"score", 4},
                {"totalReplies", 2},
                {"userFirstName", "Bo"},
                {"userLastName", "Kim"},
                {"userId", "u1"},
                {"userThumb", "https://t.example/1"},
                {"voteUp", 5},
                {"voteDown", 1},
                {"createdTime", "2015-12-01T10:20:30"},
                {"latestReplies", {replyEntry("r1"), replyEntry("r2")}}};
  // Every key holds a value of the right kind here, so each accessor below should return exactly
  // what was sent.
  auto c = DWComment::initWithEntry(entry);
  EXPECT_EQ(c->commentID(), "c1");
  EXPECT_EQ(c->message(), "hello");
  EXPECT_EQ(c->score(), 4);
  EXPECT_EQ(c->totalReplies(), 2);
  EXPECT_EQ(c->userFirstName(), "Bo");
  EXPECT_EQ(c->userLastName(), "Kim");
  EXPECT_EQ(c->userID(), "u1");
  EXPECT_EQ(c->userThumb(), "https://t.example/1");
  EXPECT_EQ(c->voteUp(), 5);
  EXPECT_EQ(c->voteDown(), 1);
  ASSERT_TRUE(c->createdTime());
  // The entry's time is read with no zone offset: midnight of its day is 1448928000 seconds, and
  // 10:20:30 adds 37,230, giving 1448965230.
  EXPECT_EQ(c->createdTime()->secondsSince1970, 1448965230);
  // Replies keep the order of the latestReplies array, and each element is built as a full
  // DWReply.
  ASSERT_EQ(c->latestReplies().size(), 2u);
  EXPECT_EQ(c->latestReplies()[0]->replyID(), "r1");
  EXPECT_EQ(c->latestReplies()[1]->replyID(), "r2");
  const auto& r = c->latestReplies()[1];
  EXPECT_EQ(r->message(), "re");
  EXPECT_EQ(r->userFirstName(), "Ann");
  EXPECT_EQ(r->userLastName(), "Lee");
  EXPECT_EQ(r->userID(), "u2");
  EXPECT_EQ(r->userThumb(), "https://t.example/2");
  ASSERT_TRUE(r->createdDate());
  // Neither flag is taken from the entry, so a fresh comment starts with its reply box hidden and
  // its replies not shown.
  EXPECT_FALSE(c->showReplyBox());
  EXPECT_FALSE(c->displayedReplies());
}

TEST_F(DWCommentTest, WrongKinds) {
  // Every key carries the wrong kind, including counts sent as texts ("4", "2", "5"), which are
  // not converted to numbers.
  json entry = {{"id", 12},          {"message", 1},     {"score", "4"},       {"totalReplies", "2"},
                {"userFirstName", 3}, {"userLastName", json::array({1})},   {"userId", 9},
                {"userThumb", false}, {"voteUp", "5"},    {"voteDown", nullptr}, {"createdTime", 5},
                {"latestReplies", "r"}};
  auto c = DWComment::initWithEntry(entry);
  EXPECT_FALSE(c->commentID());
  EXPECT_FALSE(c->message());
  EXPECT_FALSE(c->score());
  EXPECT_FALSE(c->totalReplies());
  EXPECT_FALSE(c->userFirstName());
  EXPECT_FALSE(c->userLastName());
  EXPECT_FALSE(c->userID());
  EXPECT_FALSE(c->userThumb());
  EXPECT_FALSE(c->voteUp());
  EXPECT_FALSE(c->voteDown());
  EXPECT_FALSE(c->createdTime());
  // A latestReplies value that is no array gives an empty list rather than a missing one, so
  // callers can iterate it without a check.
  EXPECT_TRUE(c->latestReplies().empty());

  // Replies follow the same kind rule, but their time accessor is createdDate, not createdTime.
  auto r = DWReply::initWithEntry({{"id", 12}, {"message", 1}, {"userFirstName", 3}, {"createdTime", 5}});
  EXPECT_FALSE(r->replyID());
  EXPECT_FALSE(r->message());
  EXPECT_FALSE(r->userFirstName());
  EXPECT_FALSE(r->createdDate());
}

TEST_F(DWCommentTest, EmptyEntryAndNames) {
  auto c = DWComment::initWithEntry(json::object());
  // With no names at all, a comment shows a single space for each, so a name is never empty.
  EXPECT_EQ(c->userFirstName(), " ");
  EXPECT_EQ(c->userLastName(), " ");
  EXPECT_TRUE(c->latestReplies().empty());
  EXPECT_FALSE(c->commentID());

  // An empty text and a null are treated like a missing name and also become a single space.
  auto named = DWComment::initWithEntry({{"userLastName", ""}, {"userFirstName", nullptr}});
  EXPECT_EQ(named->userFirstName(), " ");
  EXPECT_EQ(named->userLastName(), " ");

  // A reply has no such fallback: a missing name stays absent, and an empty text is kept as given.
  auto r = DWReply::initWithEntry({{"userLastName", ""}});
  EXPECT_FALSE(r->userFirstName());
  EXPECT_EQ(r->userLastName(), "");  // as given
  EXPECT_FALSE(DWReply::initWithEntry(json::object())->userLastName());
}

TEST_F(DWCommentTest, EqualityById) {
  auto a = DWComment::initWithEntry({{"id", "x"}, {"message", "one"}});
  auto b = DWComment::initWithEntry({{"id", "x"}, {"message", "two"}});
  auto c = DWComment::initWithEntry({{"id", "y"}});
  auto none = DWComment::initWithEntry(json::object());
  auto otherNone = DWComment::initWithEntry(json::object());
  // Comments with the same id are equal and hash alike, even though their messages differ.
  EXPECT_TRUE(a->isEqual(b));
  EXPECT_EQ(a->hash(), b->hash());
  EXPECT_FALSE(a->isEqual(c));
  // Without an id a comment is itself, and no other.
  EXPECT_TRUE(none->isEqual(none));
  // Two comments without an id are unequal even when built from the same empty entry; only the
  // same object matches.
  EXPECT_FALSE(none->isEqual(otherNone));
  EXPECT_FALSE(none->isEqual(a));
  EXPECT_FALSE(a->isEqual(none));
  // An empty pointer is never equal to a comment.
  EXPECT_FALSE(a->isEqual(std::shared_ptr<DWComment>()));

  auto r1 = DWReply::initWithEntry({{"id", "r"}});
  auto r2 = DWReply::initWithEntry({{"id", "r"}, {"message", "m"}});
  // Replies compare by id in the same way, with the same rule for replies that have none.
  EXPECT_TRUE(r1->isEqual(r2));
  EXPECT_EQ(r1->hash(), r2->hash());
  auto rNone = DWReply::initWithEntry(json::object());
  EXPECT_TRUE(rNone->isEqual(rNone));
  EXPECT_FALSE(rNone->isEqual(DWReply::initWithEntry(json::object())));
  EXPECT_FALSE(rNone->isEqual(r1));
}

TEST_F(DWCommentTest, CreatedTimeForms) {
  // Only a time given to the whole second parses; the forms below with a fraction, an offset or a
  // trailing Z all give no time.
  EXPECT_TRUE(DWComment::initWithEntry({{"createdTime", "2020-01-02T03:04:05"}})->createdTime());
  EXPECT_FALSE(DWComment::initWithEntry({{"createdTime", "2020-01-02T03:04:05.123"}})->createdTime());
  EXPECT_FALSE(DWComment::initWithEntry({{"createdTime", "2020-01-02T03:04:05+01:00"}})->createdTime());
  EXPECT_FALSE(DWReply::initWithEntry({{"createdTime", "2020-01-02T03:04:05Z"}})->createdDate());
}

}  // namespace
