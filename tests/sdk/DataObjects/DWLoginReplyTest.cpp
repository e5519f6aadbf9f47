/*
 * Checks how DWLoginReply reads a login reply. The id and the login key are read from values of
 * any kind, the response code only from a number, and nothing at all is read unless the reply is
 * an object.
 */
#include "sdk/DataObjects/DWLoginReply.h"

#include <gtest/gtest.h>

#include "support/PlatformTest.h"

namespace {

using nlohmann::json;

class DWLoginReplyTest : public testing_support::PlatformTest {};

// The id is kept in the text the session reads a stored id back as, the key
// as a request parameter; an empty value is no value.
TEST_F(DWLoginReplyTest, TheIdAndTheKeyWhateverKindTheyCome) {
  // The large integer lies beyond what a double holds exactly, so it must be kept as written. A
  // flag reads "true" as an id but "1" as a key.
  struct Row {
    const char* name;
    json value;
    std::optional<std::string> id, key;
  } rows[] = {
      {"text", json("u-7"), "u-7", "u-7"},
      {"integer", json(7), "7", "7"},
      {"large integer", json(9007199254740993LL), "9007199254740993", "9007199254740993"},
      {"fraction", json(7.5), "7.5", "7.5"},
      {"flag", json(true), "true", "1"},
      {"zero", json(0), "0", "0"},
      {"empty text", json(""), std::nullopt, std::nullopt},
      {"null", json(nullptr), std::nullopt, std::nullopt},
      {"empty list", json::array(), std::nullopt, std::nullopt},
      {"empty object", json::object(), std::nullopt, std::nullopt},
  };
  for (const auto& row : rows) {
    // The same value goes under both keys, so each row checks both readings at once.
    const DWLoginReply reply(json{{"id", row.value}, {"loginKey", row.value}});
    EXPECT_TRUE(reply.isDictionary()) << row.name;
    EXPECT_EQ(reply.userID(), row.id) << row.name;
    EXPECT_EQ(reply.loginKey(), row.key) << row.name;
  }
  const DWLoginReply missing(json{{"status", "SUCCESS"}});
  EXPECT_EQ(missing.userID(), std::nullopt);
  EXPECT_EQ(missing.loginKey(), std::nullopt);
}

TEST_F(DWLoginReplyTest, TheResponseCodeIsANumberAndAnythingButAnObjectIsNoReply) {
  // The code comes back as a double, and only from a JSON number; a number sent as text, or a
  // flag, gives none.
  EXPECT_EQ(DWLoginReply(json{{"responseCode", 10015}}).responseCode(), 10015.0);
  EXPECT_EQ(DWLoginReply(json{{"responseCode", "10015"}}).responseCode(), std::nullopt);
  EXPECT_EQ(DWLoginReply(json{{"responseCode", true}}).responseCode(), std::nullopt);
  // An array holding a valid object is still not a dictionary, so its id is not read.
  for (const json& other : {json::array({{{"id", 7}, {"loginKey", "k"}}}), json("id"), json(nullptr)}) {
    const DWLoginReply reply(other);
    EXPECT_FALSE(reply.isDictionary()) << other.dump();
    EXPECT_EQ(reply.userID(), std::nullopt) << other.dump();
  }
}

}  // namespace
