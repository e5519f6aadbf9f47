#include "sdk/DataObjects/DW_RSSItem.h"

#include <gtest/gtest.h>

#include "sdk/DataObjects/testing/DW_RSSItemTestPeer.h"
#include "support/PlatformTest.h"

namespace {

using nlohmann::json;

class DW_RSSItemTest : public testing_support::PlatformTest {};

TEST_F(DW_RSSItemTest, FullEntryKeepsValuesAsDelivered) {
  json entry = {{"id", 17},
                {"title", "T"},
                {"description", "D"},
                {"content", "C"},
                {"thumbnails", {"a", "b"}},
                {"thumbnail", "https://t.example/1"},
                {"added", "2015"},
                {"publishdate", "2016"},
                {"updateDate", "2017"},
                {"url", "https://u.example"},
                {"builderComments", 4}};
  auto item = DW_RSSItem::initWithInfoDict(entry);
  EXPECT_EQ(item->originalDict(), entry);
  EXPECT_EQ(item->itemID(), json(17));  // a number stays a number
  EXPECT_EQ(item->title(), "T");
  EXPECT_EQ(item->rssDescription(), "D");
  EXPECT_EQ(item->content(), "C");
  EXPECT_EQ(DW_RSSItemTestPeer::thumbnailsArray(*item), json({"a", "b"}));
  EXPECT_EQ(item->thumbnail(), "https://t.example/1");
  EXPECT_EQ(item->addedDate(), "2015");
  EXPECT_EQ(item->publishDate(), "2016");
  EXPECT_EQ(DW_RSSItemTestPeer::updateDate(*item), "2017");
  EXPECT_EQ(item->url(), "https://u.example");
  EXPECT_EQ(DW_RSSItemTestPeer::builderComments(*item), json(4));
  EXPECT_FALSE(item->channelName());
}

TEST_F(DW_RSSItemTest, EmptyValuesGetDefaults) {
  for (const json& entry : {json::object(), json{{"title", ""},
                                                  {"id", nullptr},
                                                  {"thumbnails", json::array()},
                                                  {"builderComments", nullptr},
                                                  {"content", json::object()}}}) {
    auto item = DW_RSSItem::initWithInfoDict(entry);
    EXPECT_EQ(item->itemID(), "");
    EXPECT_EQ(item->title(), "");
    EXPECT_EQ(item->content(), "");
    EXPECT_EQ(item->rssDescription(), "");
    EXPECT_EQ(DW_RSSItemTestPeer::thumbnailsArray(*item), json::array());
    EXPECT_EQ(item->url(), "");
    EXPECT_EQ(DW_RSSItemTestPeer::builderComments(*item), json(0));
  }
}

TEST_F(DW_RSSItemTest, WrongKindsAreKeptAsDelivered) {
  // The record keeps values whatever their kind; only empty ones are replaced.
  auto item = DW_RSSItem::initWithInfoDict({{"title", 5}, {"thumbnails", "x"}, {"builderComments", "3"}});
  EXPECT_EQ(item->title(), json(5));
  EXPECT_EQ(DW_RSSItemTestPeer::thumbnailsArray(*item), json("x"));
  EXPECT_EQ(DW_RSSItemTestPeer::builderComments(*item), json("3"));
}

TEST_F(DW_RSSItemTest, IsItemEmpty) {
  json zero = 0, blank = " ", null = nullptr, text = "", arr = json::array();
  EXPECT_TRUE(IsItemEmpty(nullptr));
  EXPECT_TRUE(IsItemEmpty(&null));
  EXPECT_TRUE(IsItemEmpty(&text));
  EXPECT_TRUE(IsItemEmpty(&arr));
  EXPECT_FALSE(IsItemEmpty(&zero));
  EXPECT_FALSE(IsItemEmpty(&blank));
}

}  // namespace
