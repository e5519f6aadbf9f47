/*
 * Table-driven tests of how DWTweet and DWTweetReply read a backend JSON entry, checking each
 * accessor against values of every JSON kind. Text fields are probed by crossing each key path
 * with kTextValues and building a one-key entry through entryWith. Identifiers, counts, flags and
 * media are checked row by row. The reply test reuses the same value table for its own key names,
 * then checks which kinds of in_reply_to_status_id are accepted.
 */
#include "sdk/DataObjects/DWTweet.h"

#include <gtest/gtest.h>

#include "support/PlatformTest.h"

namespace {

using nlohmann::json;

class DWTweetTest : public testing_support::PlatformTest {};

// One probe value for a text field: name labels the failure trace, an empty value means the key is
// left out of the entry, and kept is what the accessor must return.
struct Value {
  const char* name;
  std::optional<json> value;
  std::optional<std::string> kept;
};
// Only the two JSON strings survive, the empty one included, so a field must be none for null,
// numbers, arrays and booleans rather than turning them into text.
const Value kTextValues[] = {{"missing", std::nullopt, std::nullopt}, {"null", json(nullptr), std::nullopt},
                             {"a number", json(9), std::nullopt},     {"an array", json::array({"x"}), std::nullopt},
                             {"a flag", json(true), std::nullopt},    {"an empty text", json(""), ""},
                             {"a text", json("harbour"), "harbour"}};

// The value placed at `where` (the keys leading to it; "media" means the
// first media entry).
json entryWith(const std::vector<std::string>& where, const json& value) {
  // A one-key path sets a top-level key; a two-key path nests either in a one-element media array
  // or in a plain object, e.g. {"user","user"} with "A" gives {"user":{"user":"A"}}. Longer paths
  // are not handled.
  json entry = json::object();
  if (where.size() == 1) entry[where[0]] = value;
  else if (where[0] == "media") entry["media"] = json::array({json{{where[1], value}}});
  else entry[where[0]] = {{where[1], value}};
  return entry;
}

TEST_F(DWTweetTest, EachTextIsKeptOnlyWhenItIsAText) {
  struct Key {
    std::vector<std::string> where;
    std::function<std::optional<std::string>(const DWTweet&)> field;
  };
  // Each key path pairs with the accessor that reads it; the media accessors dereference
  // firstMedia(), so every media case needs a first media object in the entry.
  const Key keys[] = {
      {{"subType"}, [](const DWTweet& t) { return t.subType(); }},
      {{"title"}, [](const DWTweet& t) { return t.title(); }},
      {{"description"}, [](const DWTweet& t) { return t.tweetDescription(); }},
      {{"createdAt"}, [](const DWTweet& t) { return t.createdAt(); }},
      {{"user", "user"}, [](const DWTweet& t) { return t.userName(); }},
      {{"user", "user_screen_name"}, [](const DWTweet& t) { return t.userScreenName(); }},
      {{"user", "profile_thumbnail"}, [](const DWTweet& t) { return t.userThumbnail(); }},
      {{"media", "mediaType"}, [](const DWTweet& t) { return t.firstMedia()->mediaType; }},
      {{"media", "sourceType"}, [](const DWTweet& t) { return t.firstMedia()->sourceType; }},
      {{"media", "url"}, [](const DWTweet& t) { return t.firstMedia()->url; }},
      {{"media", "sourceURL"}, [](const DWTweet& t) { return t.firstMedia()->sourceURL; }},
      {{"media", "thumb"}, [](const DWTweet& t) { return t.firstMedia()->thumb; }},
      {{"media", "fullImage"}, [](const DWTweet& t) { return t.firstMedia()->fullImage; }},
      {{"media", "title"}, [](const DWTweet& t) { return t.firstMedia()->title; }},
      {{"media", "description"}, [](const DWTweet& t) { return t.firstMedia()->description; }},
  };
  for (const auto& k : keys) {
    for (const auto& v : kTextValues) {
      SCOPED_TRACE(k.where.back() + ": " + v.name);
      // When the value is missing, media keys still get an array holding one empty object so
      // firstMedia() has a value to dereference; other keys get an empty object.
      const DWTweet tweet(v.value ? entryWith(k.where, *v.value)
                                  : (k.where[0] == "media" ? json{{"media", json::array({json::object()})}}
                                                           : json::object()));
      EXPECT_EQ(k.field(tweet), v.kept);
    }
  }
}

TEST_F(DWTweetTest, IdentifiersFlagsCountsAndMedia) {
  struct Row {
    const char* name;
    json entry;
    std::optional<std::string> id;
    std::optional<std::int64_t> numericID, userID;
    bool hasMedia, firstMedia;
    std::optional<gfx::Size> fullImageSize;
    std::optional<std::string> reTweets, favourites;
    bool retweeted, liked;
  };
  // Ids are read from a text or a number, e.g. "5001" and 5001 both give tweetID "5001" and
  // numericID 5001, while "t1" keeps its text but has no numeric form. A picture width of 0, or
  // sizes sent as texts, give no fullImageSize.
  const Row rows[] = {
      {"nothing", json::object(), {}, {}, {}, false, false, {}, {}, {}, false, false},
      {"not an object", json("x"), {}, {}, {}, false, false, {}, {}, {}, false, false},
      {"ids as texts", {{"id", "5001"}, {"user", {{"user_id", "7"}}}}, "5001", 5001, 7, false, false, {}, {}, {}, false, false},
      {"ids as numbers", {{"id", 5001}, {"user", {{"user_id", 7}}}}, "5001", 5001, 7, false, false, {}, {}, {}, false, false},
      {"ids of another kind", {{"id", json::array()}, {"user", {{"user_id", true}}}}, {}, {}, {}, false, false, {}, {}, {}, false, false},
      {"a text id that is no number", {{"id", "t1"}}, "t1", {}, {}, false, false, {}, {}, {}, false, false},
      {"media not an array", {{"media", {{"thumb", "t"}}}}, {}, {}, {}, false, false, {}, {}, {}, false, false},
      {"first media not an object", {{"media", json::array({"t"})}}, {}, {}, {}, true, false, {}, {}, {}, false, false},
      {"a measured picture", {{"media", json::array({{{"fullImageSize", {{"width", 600}, {"height", 400}}}}})}},
       {}, {}, {}, true, true, gfx::Size{600, 400}, {}, {}, false, false},
      {"a picture size of 0", {{"media", json::array({{{"fullImageSize", {{"width", 0}, {"height", 400}}}}})}},
       {}, {}, {}, true, true, {}, {}, {}, false, false},
      {"a picture size of texts", {{"media", json::array({{{"fullImageSize", {{"width", "6"}, {"height", "4"}}}}})}},
       {}, {}, {}, true, true, {}, {}, {}, false, false},
      {"counts as a number and a text", {{"stats", {{"reTweets", 4}, {"favourites", "9"}}}},
       {}, {}, {}, false, false, {}, "4", "9", false, false},
      {"counts of another kind", {{"stats", {{"reTweets", json::array()}, {"favourites", nullptr}}}},
       {}, {}, {}, false, false, {}, {}, {}, false, false},
      {"stats not an object", {{"stats", 5}}, {}, {}, {}, false, false, {}, {}, {}, false, false},
      {"flags", {{"isUserReTweeted", true}, {"isLiked", true}}, {}, {}, {}, false, false, {}, {}, {}, true, true},
      {"flags of another kind", {{"isUserReTweeted", 1}, {"isLiked", "true"}}, {}, {}, {}, false, false, {}, {}, {}, false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const DWTweet tweet(r.entry);
    EXPECT_EQ(tweet.tweetID(), r.id);
    EXPECT_EQ(tweet.numericID(), r.numericID);
    EXPECT_EQ(tweet.userID(), r.userID);
    EXPECT_EQ(tweet.hasMedia(), r.hasMedia);
    // ASSERT ends the test on a mismatch, so firstMedia() is dereferenced below only when its
    // presence matches the row; hasMedia can be true with no firstMedia when the first array entry
    // is not an object.
    ASSERT_EQ(tweet.firstMedia().has_value(), r.firstMedia);
    if (tweet.firstMedia()) {
      EXPECT_EQ(tweet.firstMedia()->fullImageSize, r.fullImageSize);
    }
    // Counts keep a number or a text as plain text, e.g. reTweets 4 gives "4"; the flags hold only
    // for JSON true, so 1 and "true" read as false.
    EXPECT_EQ(tweet.reTweets().plainText(), r.reTweets);
    EXPECT_EQ(tweet.favourites().plainText(), r.favourites);
    EXPECT_EQ(tweet.isUserReTweeted(), r.retweeted);
    EXPECT_EQ(tweet.isLiked(), r.liked);
  }
}

TEST_F(DWTweetTest, ARepliesFieldsAndWhatItAnswers) {
  struct Key {
    std::vector<std::string> where;
    std::function<std::optional<std::string>(const DWTweetReply&)> field;
  };
  // Reply entries use snake_case keys and a "user" object with name, screen_name and
  // profile_image_url, unlike the tweet's keys.
  const Key keys[] = {
      {{"text"}, [](const DWTweetReply& r) { return r.text(); }},
      {{"created_at"}, [](const DWTweetReply& r) { return r.createdAt(); }},
      {{"user", "name"}, [](const DWTweetReply& r) { return r.userName(); }},
      {{"user", "screen_name"}, [](const DWTweetReply& r) { return r.userScreenName(); }},
      {{"user", "profile_image_url"}, [](const DWTweetReply& r) { return r.userImageURL(); }},
  };
  for (const auto& k : keys) {
    for (const auto& v : kTextValues) {
      SCOPED_TRACE(k.where.back() + ": " + v.name);
      EXPECT_EQ(k.field(DWTweetReply(v.value ? entryWith(k.where, *v.value) : json::object())), v.kept);
    }
  }
  // Only an integer names the tweet a status answers.
  const struct {
    json value;
    std::optional<std::int64_t> answers;
  } ids[] = {{json(5001), 5001}, {json("5001"), std::nullopt}, {json(5001.5), std::nullopt}, {json(nullptr), std::nullopt}};
  for (const auto& id : ids) {
    SCOPED_TRACE(id.value.dump());
    // A fractional number such as 5001.5 is rejected like a text, so only a whole JSON integer
    // gives a status id.
    EXPECT_EQ(DWTweetReply(json{{"in_reply_to_status_id", id.value}}).inReplyToStatusID(), id.answers);
  }
}

}  // namespace
