/*
 * Tests how DWVinePost reads a backend entry. Texts at top level, under "user" and in the first
 * "media" entry are kept only when they are JSON strings. The likes count, liked flag, media
 * presence and description check are then read row by row. The second test also sets likes and the
 * liked flag after parsing, to check that the setters override the parsed values.
 */
#include "sdk/DataObjects/DWVinePost.h"

#include <gtest/gtest.h>

#include "fnd/Text.h"
#include "support/PlatformTest.h"

namespace {

using nlohmann::json;

class DWVinePostTest : public testing_support::PlatformTest {};

// Each text of the post, of its "user" and of its first "media" entry.
TEST_F(DWVinePostTest, EachTextIsKeptOnlyWhenItIsAText) {
  using Field = const std::optional<std::string>& (DWVinePost::*)() const;
  struct Key {
    const char* path;
    std::vector<std::string> where;  // the keys leading to the value
    Field field;
  };
  // Each key names a trace label, the key path and a pointer to the const accessor that returns
  // the stored optional text.
  const Key keys[] = {{"id", {"id"}, &DWVinePost::postID},
                      {"subType", {"subType"}, &DWVinePost::subType},
                      {"description", {"description"}, &DWVinePost::postDescription},
                      {"createdAt", {"createdAt"}, &DWVinePost::createdAt},
                      {"user.user_screen_name", {"user", "user_screen_name"}, &DWVinePost::userScreenName},
                      {"user.profile_thumbnail", {"user", "profile_thumbnail"}, &DWVinePost::userThumbnail},
                      {"media[0].mediaType", {"media", "mediaType"}, &DWVinePost::mediaType},
                      {"media[0].sourceURL", {"media", "sourceURL"}, &DWVinePost::mediaSourceURL},
                      {"media[0].thumb", {"media", "thumb"}, &DWVinePost::mediaThumb}};
  struct Value {
    const char* name;
    std::optional<json> value;
    std::optional<std::string> kept;
  };
  const Value values[] = {{"missing", std::nullopt, std::nullopt}, {"null", json(nullptr), std::nullopt},
                          {"a number", json(9), std::nullopt},     {"an array", json::array({"x"}), std::nullopt},
                          {"an empty text", json(""), ""},         {"a text", json("harbour"), "harbour"}};
  for (const auto& k : keys) {
    for (const auto& v : values) {
      SCOPED_TRACE(std::string(k.path) + ": " + v.name);
      // A missing value leaves the entry empty; otherwise the value is placed at top level, inside
      // a "user" object, or in the only object of a one-element "media" array.
      json entry = json::object();
      if (v.value) {
        if (k.where.size() == 1) entry[k.where[0]] = *v.value;
        else if (k.where[0] == "user") entry["user"] = {{k.where[1], *v.value}};
        else entry["media"] = json::array({json{{k.where[1], *v.value}}});
      }
      EXPECT_EQ((DWVinePost(entry).*k.field)(), v.kept);
    }
  }
}

TEST_F(DWVinePostTest, MediaLikesAndTheLikedFlag) {
  // The en_US locale groups thousands, so 1234 likes are shown by numberText as "1,234".
  fnd::setCurrentLocaleName("en_US");
  struct Row {
    const char* name;
    json entry;
    bool hasMedia;
    std::optional<std::string> likesText;
    long long likes;
    bool liked;
    bool hasDescription;
  };
  // Only the first media entry counts: an array starting with a text has no media even though an
  // object follows. Likes sent as a text give integerValue 12 but no numberText, and isLiked
  // accepts true, 1 or the text "true".
  const Row rows[] = {
      {"nothing", json::object(), false, std::nullopt, 0, false, false},
      {"not an object", json("x"), false, std::nullopt, 0, false, false},
      {"media not an array", {{"media", {{"thumb", "t"}}}}, false, std::nullopt, 0, false, false},
      {"first media not an object", {{"media", json::array({"t", json::object()})}}, false, std::nullopt, 0, false, false},
      {"media and a number of likes", {{"media", json::array({json::object()})}, {"stats", {{"likes", 1234}}}},
       true, "1,234", 1234, false, false},
      {"likes as a text", {{"stats", {{"likes", "12"}}}}, false, std::nullopt, 12, false, false},
      {"stats not an object", {{"stats", 5}}, false, std::nullopt, 0, false, false},
      {"liked as true", {{"isLiked", true}}, false, std::nullopt, 0, true, false},
      {"liked as 1", {{"isLiked", 1}}, false, std::nullopt, 0, true, false},
      {"liked as a text", {{"isLiked", "true"}}, false, std::nullopt, 0, true, false},
      {"not liked as 0", {{"isLiked", 0}}, false, std::nullopt, 0, false, false},
      {"a caption", {{"description", "dawn"}}, false, std::nullopt, 0, false, true},
      {"an empty caption", {{"description", ""}}, false, std::nullopt, 0, false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    DWVinePost post(r.entry);
    EXPECT_EQ(post.hasMedia(), r.hasMedia);
    EXPECT_EQ(post.likes().numberText(), r.likesText);
    EXPECT_EQ(post.likes().integerValue(), r.likes);
    EXPECT_EQ(post.isLiked(), r.liked);
    EXPECT_EQ(post.hasDescription(), r.hasDescription);
    // Setting likes to one more and flipping the liked flag must replace whatever was parsed,
    // including rows whose entry was not an object.
    post.setLikes(r.likes + 1);
    post.setIsLiked(!r.liked);
    EXPECT_EQ(post.likes().number(), r.likes + 1);
    EXPECT_EQ(post.isLiked(), !r.liked);
  }
}

}  // namespace
