/*
 * Checks how DWFeedAccount reads an account dictionary, crossing each key with a table of value
 * kinds and naming each pair with SCOPED_TRACE so a failure shows which pair broke. Texts are kept
 * only when they are sent as JSON strings, while counts accept numbers or strings and are read
 * back through DWCount in three forms. The id is a text or a number, the following flag is read
 * from several kinds and can be overwritten, and emptiness depends only on whether the input is an
 * object with keys.
 */
#include "sdk/DataObjects/DWFeedAccount.h"

#include <gtest/gtest.h>

#include "fnd/Text.h"
#include "support/PlatformTest.h"

namespace {

using nlohmann::json;

class DWFeedAccountTest : public testing_support::PlatformTest {};

TEST_F(DWFeedAccountTest, EachTextIsKeptOnlyWhenItIsAText) {
  using Field = const std::optional<std::string>& (DWFeedAccount::*)() const;
  struct Key {
    const char* key;
    Field field;
  };
  const Key keys[] = {{"name", &DWFeedAccount::name},
                      {"screenName", &DWFeedAccount::screenName},
                      {"description", &DWFeedAccount::accountDescription},
                      {"category", &DWFeedAccount::category},
                      {"thumbnailBig", &DWFeedAccount::thumbnailBig},
                      {"thumbnailSmall", &DWFeedAccount::thumbnailSmall},
                      {"coverImage", &DWFeedAccount::coverImage},
                      {"link", &DWFeedAccount::link}};
  struct Value {
    const char* name;
    std::optional<json> value;
    std::optional<std::string> kept;
  };
  // An empty string is kept as an empty text, unlike a missing, null, number or object value.
  const Value values[] = {{"missing", std::nullopt, std::nullopt}, {"null", json(nullptr), std::nullopt},
                          {"a number", json(3), std::nullopt},     {"an object", json::object(), std::nullopt},
                          {"an empty text", json(""), ""},         {"a text", json("tide"), "tide"}};
  for (const auto& k : keys) {
    for (const auto& v : values) {
      SCOPED_TRACE(std::string(k.key) + ": " + v.name);
      json info = json::object();
      // The missing case leaves the key out entirely, which is not the same as sending null.
      if (v.value) info[k.key] = *v.value;
      EXPECT_EQ((DWFeedAccount(info).*k.field)(), v.kept);
    }
  }
}

TEST_F(DWFeedAccountTest, CountsAreNumbersOrTexts) {
  using Count = const DWCount& (DWFeedAccount::*)() const;
  const std::pair<const char*, Count> keys[] = {{"followers", &DWFeedAccount::followers},
                                                {"friends", &DWFeedAccount::friends},
                                                {"posts", &DWFeedAccount::posts},
                                                {"loopCount", &DWFeedAccount::loopCount},
                                                {"likes", &DWFeedAccount::likes},
                                                {"talkingAboutCount", &DWFeedAccount::talkingAboutCount}};
  struct Value {
    const char* name;
    std::optional<json> value;
    bool present;
    std::optional<std::string> numberText;
    std::string grouped;
  };
  // The locale is set before any count is formatted, so grouping uses a comma every three digits,
  // as in 1234567 giving "1,234,567".
  fnd::setCurrentLocaleName("en_US");
  // plainText is present for numbers and strings alike, and numberText only for JSON numbers.
  // groupedText regroups a digit string ("4321" gives "4,321"), leaves other text as sent, and is
  // empty when no count was read.
  const Value values[] = {{"missing", std::nullopt, false, std::nullopt, ""},
                          {"null", json(nullptr), false, std::nullopt, ""},
                          {"a flag", json(true), false, std::nullopt, ""},
                          {"an array", json::array({1}), false, std::nullopt, ""},
                          {"an integer", json(1234567), true, "1,234,567", "1,234,567"},
                          {"zero", json(0), true, "0", "0"},
                          {"a number as text", json("4321"), true, std::nullopt, "4,321"},
                          {"a text", json("many"), true, std::nullopt, "many"}};
  for (const auto& [key, field] : keys) {
    for (const auto& v : values) {
      SCOPED_TRACE(std::string(key) + ": " + v.name);
      json info = json::object();
      if (v.value) info[key] = *v.value;
      const DWFeedAccount account(info);
      const DWCount& count = (account.*field)();
      EXPECT_EQ(count.plainText().has_value(), v.present);
      EXPECT_EQ(count.numberText(), v.numberText);
      EXPECT_EQ(count.groupedText(), v.grouped);
    }
  }
}

TEST_F(DWFeedAccountTest, IdentifierFlagAndEmptiness) {
  struct Row {
    const char* name;
    json info;
    bool empty;
    std::optional<std::string> id;
    bool following;
  };
  // Only a non-object or an empty object counts as empty; an unknown key alone makes the account
  // non-empty. In these rows a true flag, the number 1 and the text "true" read as following,
  // while false, null and a missing key do not.
  const Row rows[] = {
      {"not an object", json("x"), true, std::nullopt, false},
      {"an empty object", json::object(), true, std::nullopt, false},
      {"only an unknown key", {{"other", 1}}, false, std::nullopt, false},
      {"a text id, following", {{"id", "9001"}, {"following", true}}, false, "9001", true},
      {"a number id, not following", {{"id", 9001}, {"following", false}}, false, "9001", false},
      {"an id of another kind, following as 1", {{"id", json::array()}, {"following", 1}}, false, std::nullopt, true},
      {"following as a text", {{"following", "true"}}, false, std::nullopt, true},
      {"following as null", {{"following", nullptr}}, false, std::nullopt, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    DWFeedAccount account(r.info);
    EXPECT_EQ(account.isEmpty(), r.empty);
    EXPECT_EQ(account.accountID(), r.id);
    EXPECT_EQ(account.following(), r.following);
    // setFollowing replaces whatever was read, so flipping it must show the opposite value in
    // every row.
    account.setFollowing(!r.following);
    EXPECT_EQ(account.following(), !r.following);
  }
}

}  // namespace
