/*
 * Checks how DWHomePage reads a home reply, where the banner sits inside a JSON document sent as a
 * string under "homeJSON". That string is parsed a second time, and the banner is kept only when
 * parsing succeeds and yields an object under "banner". Rows come from "children", picture
 * dictionaries map sizes to optional addresses, and header fields are texts only. DWHomeVideoList
 * reads "data" and "total".
 */
#include "sdk/DataObjects/DWHomePage.h"

#include <gtest/gtest.h>

#include "support/PlatformTest.h"

namespace {

using nlohmann::json;

class DWHomePageTest : public testing_support::PlatformTest {};

TEST_F(DWHomePageTest, TheBannerComesOnlyFromAnObjectInAReadableHomeText) {
  struct Case {
    const char* name;
    json homeJSON;
    bool banner;
  };
  // A null homeJSON stands for no key at all; the loop below leaves the key out in that case.
  const Case cases[] = {
      {"no text", nullptr, false},
      {"empty text", "", false},
      {"text that does not parse", "{oops", false},
      {"banner that is no object", R"({"banner": 5})", false},
      {"no banner", R"({"other": {}})", false},
      {"banner object", R"({"banner": {"status": "ENABLED"}})", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json reply = json::object();
    if (!c.homeJSON.is_null()) reply["homeJSON"] = c.homeJSON;
    const DWHomePage page(reply);
    EXPECT_EQ(page.banner.has_value(), c.banner);
  }
}

TEST_F(DWHomePageTest, BannerIdsAreTextsWhetherSentAsTextsOrNumbers) {
  const json banner = {{"status", "ENABLED"},      {"type", "IMAGE"},          {"source", 12},
                       {"source_type", 3},         {"source_channel", "7"},    {"direct_type", "VIDEO"},
                       {"direct_source", 12.0},    {"direct_source_type", ""}, {"direct_source_channel", true}};
  // The banner is serialised with dump so that it arrives as text, the form the constructor
  // parses.
  const DWHomePage page(json{{"homeJSON", json{{"banner", banner}}.dump()}});
  ASSERT_TRUE(page.banner);
  const DWHomeBannerSettings& s = *page.banner;
  EXPECT_EQ(s.status, "ENABLED");
  EXPECT_EQ(s.type, "IMAGE");
  // Ids take texts or numbers: 12 and 12.0 both read "12", "7" is kept, and an empty text stays
  // "", while a flag is rejected.
  EXPECT_EQ(s.source, "12");
  EXPECT_FALSE(s.sourceType) << "a kind is read only as a text";
  EXPECT_EQ(s.sourceChannel, "7");
  EXPECT_EQ(s.directType, "VIDEO");
  EXPECT_EQ(s.directSource, "12");
  EXPECT_EQ(s.directSourceType, "");
  EXPECT_FALSE(s.directSourceChannel) << "a flag is no id";
}

TEST_F(DWHomePageTest, RowsAndPictureAddressesAreReadOnce) {
  const json reply = {
      {"children", {{{"channelId", 12}, {"channelName", "News"}, {"contentType", "CHANNEL"}, {"subType", nullptr}},
                    {{"channelId", "x1"}}}},
      {"landingImage", {{"640x480", "phone.jpg"}, {"1536x1024", 5}}},
      {"headerImage", "not a dictionary"},
      {"thumb", "t.jpg"},
      {"headerType", "image"},
      {"headerText", 3}};
  const DWHomePage page(reply);
  ASSERT_EQ(page.rows.size(), 2u);
  EXPECT_EQ(page.rows[0].channelId, "12");
  EXPECT_EQ(page.rows[0].channelName, "News");
  EXPECT_EQ(page.rows[0].contentType, "CHANNEL");
  EXPECT_FALSE(page.rows[0].subType);
  EXPECT_EQ(page.rows[1].channelId, "x1");
  // A key whose value is no text still counts: the reply has landing images.
  EXPECT_EQ(page.landingImage, (DWHomeImageAddresses{{"640x480", "phone.jpg"}, {"1536x1024", std::nullopt}}));
  // A headerImage that is no object gives an empty map, and a number headerText gives none.
  EXPECT_TRUE(page.headerImage.empty());
  EXPECT_EQ(page.thumb, "t.jpg");
  EXPECT_EQ(page.headerType, "image");
  EXPECT_FALSE(page.headerText);
}

TEST_F(DWHomePageTest, AVideoListReadsItsEntriesAndItsTotal) {
  // The total sent as the text "40" is read as the number 40, and ids sent as numbers read back as
  // text.
  const DWHomeVideoList two(json{{"data", {{{"id", 1}}, {{"id", 2}}}}, {"total", "40"}});
  EXPECT_TRUE(two.hasEntries);
  ASSERT_EQ(two.videos.size(), 2u);
  EXPECT_EQ(two.videos[1]->videoID(), "2");
  EXPECT_EQ(two.total, 40);
  // An empty array, a value that is no array, and a missing "data" all give no entries, no videos
  // and no total.
  for (const json& reply : {json{{"data", json::array()}}, json{{"data", "none"}}, json::object()}) {
    const DWHomeVideoList empty(reply);
    EXPECT_FALSE(empty.hasEntries) << reply.dump();
    EXPECT_TRUE(empty.videos.empty()) << reply.dump();
    EXPECT_FALSE(empty.total) << reply.dump();
  }
}

}  // namespace
