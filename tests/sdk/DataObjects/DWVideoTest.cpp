/*
 * Tests for DWVideo built from a backend entry with initWithEntry or from YouTube data with
 * initWithYoutubeData, and for DWChannel built with its own initWithEntry. Each entry key maps to
 * one typed accessor, and a value of the wrong JSON kind leaves that accessor unset rather than
 * being converted. The backend path rewrites http links to https and accepts only one date layout,
 * while the YouTube path keeps links as given and reads nested player, thumbnail and accessControl
 * objects.
 */
#include "sdk/DataObjects/DWVideo.h"

#include <gtest/gtest.h>

#include "fnd/Text.h"
#include "sdk/DataObjects/DWChannel.h"
#include "support/PlatformTest.h"

namespace {

using nlohmann::json;

class DWVideoTest : public testing_support::PlatformTest {};

// Seconds since 1970 for the timestamp used in both the backend and the YouTube entries, compared
// with publishDate()->secondsSince1970.
constexpr double kDec1_2015_102030 = 1448965230;  // 2015-12-01T10:20:30Z

// A backend entry with every key of the right kind; the url carries a nested http link so the test
// can see both occurrences rewritten.
json fullVideoEntry() {
  return json{{"id", 42},
              {"title", "Title"},
              {"url", "http://v.example/a?next=http://x.example/b"},
              {"description", "Desc"},
              {"thumbnail", "http://img.example/t.jpg"},
              {"embed", "<iframe>"},
              {"publishdate", "2015-12-01T10:20:30"},
              {"added", "2015-12-01T10:20:30"},
              {"membed", "m"},
              {"views", 10},
              {"likes", 3},
              {"etc", "e"},
              {"remoteId", "abc"},
              {"remoteStatus", "ok"},
              {"sourceType", "youtube"},
              {"duration", "125"},
              {"share_url", "https://share.example/1"},
              {"dislikes", 1},
              {"comments", 7},
              {"featured", 1},
              {"isWatchLater", 0},
              {"channelName", "Chan"},
              {"channelImage", "https://img.example/c.png"},
              {"channelTotalSubscribers", 99},
              {"channelTotalViews", 1000}};
}

TEST_F(DWVideoTest, FullEntryFillsEveryProperty) {
  auto v = DWVideo::initWithEntry(fullVideoEntry());
  EXPECT_EQ(v->videoID(), "42");
  EXPECT_EQ(v->title(), "Title");
  // Both http prefixes in the url, the one inside the query included, come back as https.
  EXPECT_EQ(v->url(), "https://v.example/a?next=https://x.example/b");
  EXPECT_EQ(v->thumbnail(), "https://img.example/t.jpg");
  EXPECT_EQ(v->videoDescription(), "Desc");
  EXPECT_EQ(v->embed(), "<iframe>");
  EXPECT_EQ(v->membed(), "m");
  ASSERT_TRUE(v->publishDate());
  EXPECT_EQ(v->publishDate()->secondsSince1970, kDec1_2015_102030);
  ASSERT_TRUE(v->added());
  EXPECT_EQ(v->views(), 10);
  EXPECT_EQ(v->likes(), 3);
  EXPECT_EQ(v->dislikes(), 1);
  EXPECT_EQ(v->comments(), 7);
  EXPECT_EQ(v->etc(), "e");
  EXPECT_EQ(v->remoteId(), "abc");
  EXPECT_EQ(v->remoteStatus(), "ok");
  EXPECT_EQ(v->sourceType(), "youtube");
  EXPECT_EQ(v->duration(), 125);
  EXPECT_EQ(v->shareURL(), "https://share.example/1");
  EXPECT_TRUE(v->featured());
  EXPECT_FALSE(v->isWatchLater());
  EXPECT_EQ(v->channelName(), "Chan");
  EXPECT_EQ(v->channelImage(), "https://img.example/c.png");
  EXPECT_EQ(v->channelTotalSubscribers(), 99);
  EXPECT_EQ(v->channelTotalViews(), 1000);
  EXPECT_FALSE(v->isFromYoutubeLink());
  // description() is a debug text that starts with "\n<DWVideo:" and lists properties as "name =
  // value; " pairs.
  EXPECT_NE(v->description().find("\ntitle = Title; "), std::string::npos);
  EXPECT_EQ(v->description().rfind("\n<DWVideo:", 0), 0u);
}

TEST_F(DWVideoTest, ValuesOfTheWrongKindAreSkipped) {
  json wrong = json::object();
  const json full = fullVideoEntry();
  for (const auto& [key, value] : full.items()) {
    // Texts become numbers and numbers texts; "featured" and friends too.
    wrong[key] = value.is_string() ? json(1) : json("1");
  }
  // Every numeric key now holds the text "1" and every text key the number 1, so featured holds
  // "1", which reads as false just as in DurationAndFlags.
  wrong["title"] = nullptr;
  auto v = DWVideo::initWithEntry(wrong);
  EXPECT_FALSE(v->videoID());
  EXPECT_FALSE(v->title());
  EXPECT_FALSE(v->url());
  EXPECT_FALSE(v->thumbnail());
  EXPECT_FALSE(v->publishDate());
  EXPECT_FALSE(v->views());
  EXPECT_FALSE(v->duration());
  EXPECT_FALSE(v->featured());
  EXPECT_FALSE(v->channelTotalViews());
  EXPECT_FALSE(v->sourceType());
}

// An empty object, an array and a null entry all build a video whose accessors keep their initial
// unset or false values.
TEST_F(DWVideoTest, EmptyEntryLeavesInitialValues) {
  for (const json& entry : {json::object(), json::array(), json()}) {
    auto v = DWVideo::initWithEntry(entry);
    EXPECT_FALSE(v->videoID());
    EXPECT_FALSE(v->url());
    EXPECT_FALSE(v->thumbnail());
    EXPECT_FALSE(v->duration());
    EXPECT_FALSE(v->featured());
    EXPECT_FALSE(v->isWatchLater());
    EXPECT_FALSE(v->isFromYoutubeLink());
  }
}

TEST_F(DWVideoTest, IdentifierOnlyFromNumbers) {
  EXPECT_FALSE(DWVideo::initWithEntry({{"id", "42"}})->videoID());
  EXPECT_EQ(DWVideo::initWithEntry({{"id", 42}})->videoID(), "42");
}

TEST_F(DWVideoTest, HttpsRewriteAndDates) {
  // A url already using https is left as it is.
  EXPECT_EQ(DWVideo::initWithEntry({{"url", "https://a.example/x"}})->url(), "https://a.example/x");
  struct Case {
    const char* text;
    bool parses;
  } cases[] = {{"2015-12-01T10:20:30", true},   {"2015-12-01 10:20:30", false},
               {"2015-12-01T10:20:30.5", false}, {"2015-12-01T10:20:30Z", false},
               {"2015-02-30T10:20:30", false},   {"", false}};
  // Only the exact layout YYYY-MM-DDTHH:MM:SS with a real calendar day parses; a space separator,
  // fractional seconds, a trailing Z, 30 February and an empty text all give no date.
  for (const auto& c : cases) {
    auto v = DWVideo::initWithEntry({{"publishdate", c.text}});
    EXPECT_EQ(v->publishDate().has_value(), c.parses) << c.text;
  }
}

TEST_F(DWVideoTest, DurationAndFlags) {
  EXPECT_EQ(DWVideo::initWithEntry({{"duration", "125"}})->duration(), 125);
  // duration is parsed from a text into a number, keeping fractions such as 12.5, while a JSON
  // number is not accepted.
  EXPECT_EQ(DWVideo::initWithEntry({{"duration", "12.5"}})->duration(), 12.5);
  EXPECT_FALSE(DWVideo::initWithEntry({{"duration", 125}})->duration());
  EXPECT_FALSE(DWVideo::initWithEntry({{"duration", "abc"}})->duration());
  EXPECT_FALSE(DWVideo::initWithEntry({{"featured", 0}})->featured());
  EXPECT_TRUE(DWVideo::initWithEntry({{"featured", 1}})->featured());
  // featured is read only from a JSON number: 1 sets it, while 0 and the text "1" leave it false.
  EXPECT_FALSE(DWVideo::initWithEntry({{"featured", "1"}})->featured());
  EXPECT_TRUE(DWVideo::initWithEntry({{"isWatchLater", 1}})->isWatchLater());
}

TEST_F(DWVideoTest, YoutubeData) {
  fnd::setCurrentLocaleName(std::string("en_US"));  // "1,234" in the decimal style of the locale
  json data = {{"id", "yt123"},
               {"title", "T"},
               {"player", {{"mobile", "http://m.example/v"}, {"default", "http://d.example/v"}}},
               {"thumbnail", {{"hqDefault", "http://i.example/hq.jpg"}}},
               {"accessControl", {{"embed", "allowed"}}},
               {"uploaded", "2015-12-01T10:20:30.000Z"},
               {"viewCount", 5},
               {"likeCount", "1,234"},
               {"duration", 61},
               {"commentCount", 2},
               {"favoriteCount", 1},
               {"uploader", "U"}};
  // The locale set above makes the grouped text "1,234" in likeCount parse to 1234. The text id
  // lands in remoteId, not videoID, and featured, sourceType and isFromYoutubeLink are set by this
  // path without matching keys in the data.
  auto v = DWVideo::initWithYoutubeData(data);
  EXPECT_FALSE(v->videoID());
  EXPECT_EQ(v->remoteId(), "yt123");
  EXPECT_EQ(v->url(), "http://m.example/v");  // no https rewrite here
  EXPECT_EQ(v->thumbnail(), "http://i.example/hq.jpg");
  EXPECT_EQ(v->shareURL(), "http://d.example/v");
  EXPECT_EQ(v->embed(), "allowed");
  ASSERT_TRUE(v->publishDate());
  EXPECT_EQ(v->publishDate()->secondsSince1970, kDec1_2015_102030);
  EXPECT_EQ(v->likes(), 1234);
  EXPECT_EQ(v->duration(), 61);
  EXPECT_EQ(v->sourceType(), "youtube");
  EXPECT_TRUE(v->featured());
  EXPECT_EQ(v->channelName(), "U");
  EXPECT_TRUE(v->isFromYoutubeLink());
}

class DWChannelTest : public testing_support::PlatformTest {};

// DWChannel shows the numeric contentId as text and removes spaces from pageContentUrl, e.g. "my
// page/x y" becomes "mypage/xy".
TEST_F(DWChannelTest, FullEntry) {
  auto c = DWChannel::initWithEntry({{"contentId", 7},
                                     {"contentType", "VIDEO"},
                                     {"subType", "FACEBOOK"},
                                     {"name", "News"},
                                     {"order", 3},
                                     {"pageAction", "open"},
                                     {"pageContentUrl", "https://a.example/my page/x y?q=1"}});
  EXPECT_EQ(c->channelID(), "7");
  EXPECT_EQ(c->channelType(), "VIDEO");
  EXPECT_EQ(c->subtype(), "FACEBOOK");
  EXPECT_EQ(c->name(), "News");
  EXPECT_EQ(c->order(), 3);
  EXPECT_EQ(c->pageAction(), "open");
  EXPECT_EQ(c->pageContentUrl(), "https://a.example/mypage/xy?q=1");
  // totalCount is not taken from the entry and stays 0.
  EXPECT_EQ(c->totalCount(), 0);
  EXPECT_NE(c->description().find("\nname = News; "), std::string::npos);
}

TEST_F(DWChannelTest, WrongKindsAndEmptyEntry) {
  auto wrong = DWChannel::initWithEntry({{"contentId", "7"},
                                         {"contentType", 1},
                                         {"subType", nullptr},
                                         {"name", json::array()},
                                         {"order", "3"},
                                         {"pageAction", false},
                                         {"pageContentUrl", 5}});
  auto empty = DWChannel::initWithEntry(json::object());
  // An entry with every value of the wrong kind ends up like an empty entry: no texts, order 0 and
  // totalCount 0.
  for (const auto& c : {wrong, empty}) {
    EXPECT_FALSE(c->channelID());
    EXPECT_FALSE(c->channelType());
    EXPECT_FALSE(c->subtype());
    EXPECT_FALSE(c->name());
    EXPECT_EQ(c->order(), 0);
    EXPECT_FALSE(c->pageAction());
    EXPECT_FALSE(c->pageContentUrl());
    EXPECT_EQ(c->totalCount(), 0);
  }
}

}  // namespace
