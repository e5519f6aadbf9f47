/*
 * Checks how DWFeedComment reads a comment entry; no platform fixture is needed. Text fields are
 * kept only when they are JSON strings, the id is a text or a number turned into text, and
 * userLikes is true only for the boolean true. The like flag can be set afterwards, and an entry
 * that is no object yields no fields.
 */
#include "sdk/DataObjects/DWFeedComment.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

TEST(DWFeedCommentTest, EachKeyIsKeptOnlyWhenOfItsKind) {
  using Field = const std::optional<std::string>& (DWFeedComment::*)() const;
  struct Key {
    const char* key;
    Field field;
  };
  const Key keys[] = {{"userName", &DWFeedComment::userName},
                      {"userThumb", &DWFeedComment::userThumb},
                      {"message", &DWFeedComment::message},
                      {"createdTime", &DWFeedComment::createdTime}};
  struct Value {
    const char* name;
    std::optional<json> value;
    std::optional<std::string> kept;
  };
  const Value values[] = {{"missing", std::nullopt, std::nullopt}, {"null", json(nullptr), std::nullopt},
                          {"a number", json(7), std::nullopt},     {"an array", json::array({"a"}), std::nullopt},
                          {"an empty text", json(""), ""},         {"a text", json("Ann"), "Ann"}};
  for (const auto& k : keys) {
    for (const auto& v : values) {
      SCOPED_TRACE(std::string(k.key) + ": " + v.name);
      json entry = json::object();
      if (v.value) entry[k.key] = *v.value;
      const DWFeedComment comment(entry);
      EXPECT_EQ((comment.*k.field)(), v.kept);
    }
  }
}

TEST(DWFeedCommentTest, IdentifierIsATextOrANumber) {
  struct Row {
    const char* name;
    std::optional<json> id;
    std::optional<std::string> kept;
  };
  const Row rows[] = {{"missing", std::nullopt, std::nullopt},
                      {"null", json(nullptr), std::nullopt},
                      {"a flag", json(true), std::nullopt},
                      {"an object", json::object({{"a", 1}}), std::nullopt},
                      {"a text", json("c1"), "c1"},
                      {"an empty text", json(""), ""},
                      {"an integer", json(7001), "7001"},
                      {"a whole float", json(12.0), "12"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    json entry = json::object();
    if (r.id) entry["id"] = *r.id;
    EXPECT_EQ(DWFeedComment(entry).commentID(), r.kept);
  }
}

TEST(DWFeedCommentTest, LikedOnlyForABoolean) {
  struct Row {
    const char* name;
    std::optional<json> value;
    bool liked;
  };
  // The number 1 and the text "true" do not count as liked; only a JSON boolean is read.
  const Row rows[] = {{"missing", std::nullopt, false}, {"a number", json(1), false}, {"a text", json("true"), false},
                      {"false", json(false), false},    {"true", json(true), true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    json entry = json::object();
    if (r.value) entry["userLikes"] = *r.value;
    DWFeedComment comment(entry);
    EXPECT_EQ(comment.userLikes(), r.liked);
    // setUserLikes overrides the value that was read, whatever kind was sent.
    comment.setUserLikes(!r.liked);
    EXPECT_EQ(comment.userLikes(), !r.liked);
  }
  // Not an object at all: nothing is read.
  const DWFeedComment fromText(json("c1"));
  EXPECT_FALSE(fromText.commentID());
  EXPECT_FALSE(fromText.message());
}

}  // namespace
