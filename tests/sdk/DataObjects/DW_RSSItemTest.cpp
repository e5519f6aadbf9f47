/*
 * Tests for DW_RSSItem built with initWithInfoDict. Text fields are read back by entry key through
 * articleField, thumbnails and the builder comment count are checked by kind of value, and
 * IsItemEmpty is checked on its own. The entry is kept as given in originalDict, both for a full
 * entry and for one that is not an object.
 */
#include "sdk/DataObjects/DW_RSSItem.h"

#include <gtest/gtest.h>

#include "support/PlatformTest.h"
#include "support/ShownTextCases.h"

namespace {

using nlohmann::json;

class DW_RSSItemTest : public testing_support::PlatformTest {};

// Every text field of the record, read back by its entry key.
std::string articleField(const DW_RSSItem& item, const std::string& key) {
  // Maps an entry key to its text accessor so one loop can check every text field; an unknown key
  // fails the test and returns an empty text.
  if (key == "id") return item.itemID();
  if (key == "title") return item.title();
  if (key == "description") return item.rssDescription();
  if (key == "content") return item.content();
  if (key == "thumbnail") return item.thumbnail();
  if (key == "added") return item.addedDate();
  if (key == "publishdate") return item.publishDate();
  if (key == "updateDate") return item.updateDate();
  if (key == "url") return item.url();
  ADD_FAILURE() << "no field for " << key;
  return {};
}

const std::vector<const char*> kTextKeys = {"id",    "title",       "description", "content", "thumbnail",
                                            "added", "publishdate", "updateDate",  "url"};

TEST_F(DW_RSSItemTest, FullEntry) {
  json entry = {{"id", "17"},
                {"title", "T"},
                {"description", "D"},
                {"content", "<p>C</p>"},
                {"thumbnails", {"a", "b"}},
                {"thumbnail", "https://t.example/1"},
                {"added", "2015-01-02T03:04:05"},
                {"publishdate", "2016-05-01T12:30:00"},
                {"updateDate", "2017"},
                {"url", "https://u.example"},
                {"builderComments", 4}};
  auto item = DW_RSSItem::initWithInfoDict(entry);
  EXPECT_EQ(item->originalDict(), entry);
  // Each text field returns the entry's text unchanged, e.g. updateDate "2017" stays "2017" with
  // no date parsing.
  for (const char* key : kTextKeys) EXPECT_EQ(articleField(*item, key), entry[key].get<std::string>()) << key;
  EXPECT_EQ(item->thumbnailsArray(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(item->builderComments().number(), 4);
  // channelName is not read from this entry and stays unset.
  EXPECT_FALSE(item->channelName());
}

// How one value reaches a text field, for every text field.
TEST_F(DW_RSSItemTest, TextFieldsByKindOfValue) {
  // The shared helper supplies, for each key, an entry and the text that the field is expected to
  // show.
  testing_support::forEachShownTextCase(kTextKeys, [](const json& entry, const char* key, const std::string& expected) {
    EXPECT_EQ(articleField(*DW_RSSItem::initWithInfoDict(entry), key), expected);
  });
}

// Thumbnails keep only text elements, in order, e.g. {"a",1,null,"b"} gives {"a","b"}, and
// anything but an array gives none. The comment count keeps a number or a text and shows "0" for
// null, "", true or an object.
TEST_F(DW_RSSItemTest, ThumbnailsAndCommentCountByKindOfValue) {
  struct Case {
    const char* name;
    json entry;
    std::vector<std::string> thumbnails;
    std::optional<std::string> comments;  // DWCount::plainText
  } cases[] = {
      {"missing", json::object(), {}, "0"},
      {"null", {{"thumbnails", nullptr}, {"builderComments", nullptr}}, {}, "0"},
      {"empty", {{"thumbnails", json::array()}, {"builderComments", ""}}, {}, "0"},
      {"texts kept, others skipped", {{"thumbnails", {"a", 1, nullptr, "b"}}, {"builderComments", 12}}, {"a", "b"}, "12"},
      {"count as text", {{"builderComments", "3"}}, {}, "3"},
      {"wrong kinds", {{"thumbnails", "x"}, {"builderComments", true}}, {}, "0"},
      {"object", {{"thumbnails", {{"a", "b"}}}, {"builderComments", {{"n", 1}}}}, {}, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto item = DW_RSSItem::initWithInfoDict(c.entry);
    EXPECT_EQ(item->thumbnailsArray(), c.thumbnails);
    EXPECT_EQ(item->builderComments().plainText(), c.comments);
  }
}

// An entry that is not an object still yields an item, with every text field empty.
TEST_F(DW_RSSItemTest, AnEntryThatIsNoObjectGivesAnEmptyItem) {
  for (const json& entry : {json(nullptr), json("text"), json::array({1})}) {
    auto item = DW_RSSItem::initWithInfoDict(entry);
    ASSERT_TRUE(item);
    for (const char* key : kTextKeys) EXPECT_EQ(articleField(*item, key), "") << key;
    EXPECT_EQ(item->originalDict(), entry);
  }
}

TEST_F(DW_RSSItemTest, IsItemEmpty) {
  json zero = 0, blank = " ", null = nullptr, text = "", arr = json::array();
  // IsItemEmpty treats a null pointer, JSON null, an empty text and an empty array as empty, but
  // not 0 or a single space.
  EXPECT_TRUE(IsItemEmpty(nullptr));
  EXPECT_TRUE(IsItemEmpty(&null));
  EXPECT_TRUE(IsItemEmpty(&text));
  EXPECT_TRUE(IsItemEmpty(&arr));
  EXPECT_FALSE(IsItemEmpty(&zero));
  EXPECT_FALSE(IsItemEmpty(&blank));
}

}  // namespace
