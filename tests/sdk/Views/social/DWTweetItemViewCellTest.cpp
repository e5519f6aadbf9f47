/*
 * Tests the tweet row cell: its text, height, mention highlighting, expand button, pictures, reply
 * mode and buttons. The fixture points both SDK hosts at a local stub server, sets a 320x568 phone
 * and serves a 4x2 PNG at /thumb.png. Each cell is sized with heightForCellWithData, placed at
 * section 1 of a chosen row, given the recording delegate, then configured and laid out. For a
 * Vine video with no still, the cell looks the post up and passes the completed tweet back through
 * storeTweetAtIndex. ItemScreen keeps those calls for the tests to inspect.
 */
#include "sdk/Views/social/DWTweetItemViewCell.h"

#include <gtest/gtest.h>

#include "fnd/Bundle.h"
#include "fnd/Device.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Common/DWSDKValues.h"
#include "sdk/Views/social/DWTweetText.h"
#include "sdk/Views/social/testing/DWTweetItemViewCellTestPeer.h"
#include "support/PlatformTest.h"
#include "ui/Font.h"

#include "devserver/StubServer.h"
#include "ui/testing/LabelTestPeer.h"

namespace {

using devserver::Reply;

// Encodes a solid red w x h image as PNG, so the stub serves a picture with a known ratio; 4x2
// gives 2:1.
std::string pngBytes(int w, int h) {
  auto image = gfx::Image::make(w, h, gfx::Color::redColor());
  auto data = image->pngData();
  return std::string(data->begin(), data->end());
}

// Records every delegate call. Stored tweets keep their row index, so tests can check which row
// asked.
struct ItemScreen : DWTweetItemViewCellDelegate {
  std::vector<std::pair<std::size_t, DWTweet>> stored;
  int expands = 0, retweets = 0, favourites = 0;
  void expandAction(DWTweetItemViewCell&) override { ++expands; }
  void retweet(DWTweetItemViewCell&) override { ++retweets; }
  void addToFavorites(DWTweetItemViewCell&) override { ++favourites; }
  void storeTweetAtIndex(std::size_t index, const DWTweet& tweet) override { stored.emplace_back(index, tweet); }
};

// Builds a minimal tweet. The default empty media array means no expand button and no picture.
nlohmann::json tweet(const std::string& title = "a tweet", nlohmann::json media = nlohmann::json::array()) {
  return {{"id", "t1"},
          {"user", {{"user", "Tide"}, {"user_screen_name", "tide"}, {"user_id", 7}}},
          {"createdAt", "2026-12-13T02:00:00"},
          {"title", title},
          {"subType", "VIDEO"},
          {"media", std::move(media)}};
}

class DWTweetItemViewCellTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(server.start());
    // Both the production host and the Vine host resolve to the stub, so media lookups reach it.
    fnd::Bundle::setMainInfo({{"DWBuilderProductionHost", server.baseURL()}, {"DWVineAPIHost", server.baseURL()}});
    DWSetDriftWellSDKAppKey("tweet-rows-app-key");
    DWSetDriftWellSDKAppBuildID("5");
    auto profile = fnd::DeviceProfile::phone();
    profile.screenBounds = {320, 568};
    fnd::Device::setCurrent(profile);
    server.setReply("/thumb.png", Reply::text(pngBytes(4, 2), 200, "image/png"));
  }
  // The height comes from the data before configuring, so layout runs in the frame a table would
  // give the row.
  std::shared_ptr<DWTweetItemViewCell> cell(const nlohmann::json& entry, long row = 0) {
    const DWTweet data(entry);
    auto c = DWTweetItemViewCell::initWithStyle(ui::TableViewCellStyle::Default, "DWTweetTableViewCell");
    c->setFrame({0, 0, 320, DWTweetItemViewCell::heightForCellWithData(data, 320)});
    c->setIndexPath({1, row});
    c->setDelegate(screen);
    c->configureCellWithData(data);
    c->layoutSubviews();
    return c;
  }
  devserver::StubServer server;
  std::shared_ptr<ItemScreen> screen = std::make_shared<ItemScreen>();
};

TEST_F(DWTweetItemViewCellTest, TextOpeningWithAnAddressGetsOneLeadingSpace) {
  const struct {
    const char* title;
    const char* shown;
  } rows[] = {{"http://a.example", " http://a.example"},
              {"https://a.example", " https://a.example"},
              {"httpx is no link", "httpx is no link"},
              {"http", "http"},
              {"see http://a.example", "see http://a.example"}};
  for (const auto& row : rows) {
    auto c = cell(tweet(row.title));
    EXPECT_EQ(c->textLabel()->text(), row.shown) << row.title;
  }
  // The height measures the text as it came.
  auto data = tweet(std::string(60, 'w') + " https://a.example");
  // The text column is the row width less 80: 320 - 80 = 240.
  const double w = 320 - 80;
  // The row height adds the bold 13-point name and screen name, the 13-point title and 35, floors
  // the sum at 50, then adds 20.
  const double expected =
      std::max(ui::TextMetrics::boundingRectWithSize("Tide", ui::Font::boldSystemFontOfSize(13), {w, 0}).height() +
                   ui::TextMetrics::boundingRectWithSize("tide", ui::Font::boldSystemFontOfSize(13), {w, 0}).height() +
                   ui::TextMetrics::boundingRectWithSize(data["title"], ui::Font::systemFontOfSize(13), {w, 0}).height() +
                   35,
               50.0) +
      20;
  EXPECT_DOUBLE_EQ(DWTweetItemViewCell::heightForCellWithData(DWTweet(data), 320), expected);
}

// A short title gives three single 13-point lines (name, screen name, text), so the height is
// max(3·line + 35, 50) + 20. A reply has two lines and adds 15 instead of 35.
TEST_F(DWTweetItemViewCellTest, OneLineRowHeight) {
  const double line = ui::Font::systemFontOfSize(13).lineHeight();
  EXPECT_DOUBLE_EQ(DWTweetItemViewCell::heightForCellWithData(DWTweet(tweet("short")), 320),
                   std::max(3 * line + 35, 50.0) + 20);
  const DWTweetReply reply(nlohmann::json{{"user", {{"name", "Ann"}}}, {"text", "hi"}});
  EXPECT_DOUBLE_EQ(DWTweetItemViewCell::heightForCellForReplyWithData(reply, 320), std::max(2 * line + 15, 50.0) + 20);
}

// The mention pattern needs whitespace before the "@", so "@lead" at the very start is skipped.
// Each match includes that space, takes every digit as in " @007", and stops at a hyphen, so
// "@a-b" yields " @a". A highlighted mention keeps black as its foreground colour.
TEST_F(DWTweetItemViewCellTest, MentionsNeedWhiteSpaceBeforeAndTakeEveryDigit) {
  auto c = cell(tweet("@lead hi @ab0c and @x_1 or @007 @a-b"));
  const auto& shown = *ui::LabelTestPeer::attributedText(*c->textLabel());
  std::vector<std::string> spans;
  for (const auto& m : UserNameRegularExpression().allMatches(shown.string)) spans.push_back(m.text());
  EXPECT_EQ(spans, (std::vector<std::string>{" @ab0c", " @x_1", " @007", " @a"}));
  EXPECT_EQ(shown.attributesAt(shown.string.find("@x_1")).foregroundColor, gfx::Color::blackColor());
}

// With no media the expand button has an empty frame. With media it sits 3 points under the text
// at 70x25. A tap expands the cell, retitles the button "Hide", tells the delegate once, and
// places the expanded image 3 points under the retweet button.
TEST_F(DWTweetItemViewCellTest, ExpandButtonOnlyWithMediaOrWhenExpanded) {
  auto plain = cell(tweet());
  EXPECT_EQ(DWTweetItemViewCellTestPeer::expandBtn(*plain)->frame(), gfx::Rect());
  auto withMedia = cell(tweet("t", {{{"mediaType", "PICTURE"}, {"fullImage", ""}}}));
  const gfx::Rect text = withMedia->textLabel()->frame();
  EXPECT_EQ(DWTweetItemViewCellTestPeer::expandBtn(*withMedia)->frame(), gfx::Rect(text.minX(), text.maxY() + 3, 70, 25));
  EXPECT_EQ(DWTweetItemViewCellTestPeer::expandBtn(*withMedia)->attributedTitleForState(ui::ControlState::Normal)->string, "Expand");
  DWTweetItemViewCellTestPeer::expandBtn(*withMedia)->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_TRUE(withMedia->isExpanded());
  EXPECT_EQ(DWTweetItemViewCellTestPeer::expandBtn(*withMedia)->attributedTitleForState(ui::ControlState::Normal)->string, "Hide");
  EXPECT_EQ(screen->expands, 1);
  EXPECT_DOUBLE_EQ(withMedia->expandImage()->frame().minY(), withMedia->retweetBtn()->frame().maxY() + 3);
}

// The 4x2 picture is scaled to the full row width of 320, which makes it 160 tall by its 2:1
// ratio.
TEST_F(DWTweetItemViewCellTest, PictureTakesTheRowsWidth) {
  auto c = cell(tweet("t", {{{"mediaType", "PICTURE"}, {"fullImage", server.baseURL() + "/thumb.png"}}}));
  ASSERT_TRUE(runUntil([&] { return c->expandImage()->image() != nullptr; }));
  EXPECT_DOUBLE_EQ(c->expandImage()->frame().width(), 320);
  EXPECT_DOUBLE_EQ(c->expandImage()->frame().height(), 160);
}

// A Vine video with no still makes the cell request /timelines/posts/s/998, the last part of the
// link. The reply's thumbnailUrl becomes the thumb and videoLowURL becomes the description. The
// filled tweet goes to the delegate with row 4 and becomes the cell's own data.
TEST_F(DWTweetItemViewCellTest, VineLinkWithoutAStillIsLookedUpOncePerConfiguration) {
  server.setJSONReply("/timelines/posts/s/998",
                      {{"data", {{"records", {{{"thumbnailUrl", server.baseURL() + "/thumb.png"},
                                               {"videoLowURL", "https://v.example/low.mp4"}}}}}}});
  const nlohmann::json vine = {{"mediaType", "VIDEO"}, {"sourceType", "VINE"}, {"url", "https://vine.co/v/998"}};
  auto c = cell(tweet("t", {vine}), 4);
  ASSERT_TRUE(runUntil([&] { return c->expandImage()->image() != nullptr; }));
  settle();
  EXPECT_EQ(server.requestsForPath("/timelines/posts/s/998").size(), 1u);
  ASSERT_EQ(screen->stored.size(), 1u);
  EXPECT_EQ(screen->stored[0].first, 4u);
  ASSERT_TRUE(screen->stored[0].second.firstMedia());
  EXPECT_EQ(screen->stored[0].second.firstMedia()->thumb, server.baseURL() + "/thumb.png");
  EXPECT_EQ(screen->stored[0].second.firstMedia()->description, "https://v.example/low.mp4");
  EXPECT_EQ(c->data(), screen->stored[0].second);
  // Configured again, it asks again; a still already there makes no lookup.
  c->configureCellWithData(DWTweet(tweet("t", {vine})));
  settle();
  EXPECT_EQ(server.requestsForPath("/timelines/posts/s/998").size(), 2u);
  c->configureCellWithData(screen->stored[0].second);
  settle();
  EXPECT_EQ(server.requestsForPath("/timelines/posts/s/998").size(), 2u);
}

// A row reused for another tweet before the lookup answers leaves both alone.
TEST_F(DWTweetItemViewCellTest, ALateLookupAnswerForAReusedRowIsDropped) {
  // The reply only arrives after the cell has been reconfigured, which is when the drop is
  // checked.
  server.setJSONReply("/timelines/posts/s/5", {{"data", {{"records", {{{"thumbnailUrl", "x"}}}}}}});
  auto c = cell(tweet("t", {{{"mediaType", "VIDEO"}, {"sourceType", "VINE"}, {"url", "https://vine.co/v/5"}}}));
  c->configureCellWithData(DWTweet(tweet("other")));
  settle();
  EXPECT_TRUE(screen->stored.empty());
  EXPECT_EQ(c->data().title(), "other");
}

// In reply mode the retweet and favourite buttons are hidden. The name comes from user.name, and
// the screen name is shown with "@" in front.
TEST_F(DWTweetItemViewCellTest, ReplyRowsHaveNoButtons) {
  const nlohmann::json reply = {{"user", {{"name", "Ann"}, {"screen_name", "ann"}}},
                                {"created_at", "Sat Dec 12 20:00:00 +0000 2026"},
                                {"text", "@tide thanks"}};
  auto c = cell(tweet());
  c->configureCellForReplyWithData(DWTweetReply(reply));
  EXPECT_TRUE(c->retweetBtn()->isHidden());
  EXPECT_TRUE(c->favoriteBtn()->isHidden());
  EXPECT_EQ(DWTweetItemViewCellTestPeer::displayNameLabel(*c)->text(), "Ann");
  EXPECT_EQ(DWTweetItemViewCellTestPeer::screenNameLabel(*c)->text(), "@ann");
  EXPECT_EQ(c->textLabel()->text(), "@tide thanks");
  // dateOfReply parses the "weekday month day time zone year" form into the same moment as the UTC
  // string. A bare ISO date gives no value.
  auto date = DWTweetItemViewCell::dateOfReply("Sat Dec 12 20:00:00 +0000 2026");
  ASSERT_TRUE(date);
  EXPECT_EQ(date, DWDateFromUTCDateString("2026-12-12T20:00:00"));
  EXPECT_FALSE(DWTweetItemViewCell::dateOfReply("2026-12-12"));
}

// With isLiked set, the favourite button shows the active image and the retweet button the
// inactive one. Each tap reaches the delegate once.
TEST_F(DWTweetItemViewCellTest, ButtonImagesAndActions) {
  auto data = tweet();
  data["isLiked"] = true;
  auto c = cell(data);
  // Compares bytes and width only, which is enough to tell the two bundle images apart.
  auto same = [](const std::shared_ptr<gfx::Image>& a, const std::shared_ptr<gfx::Image>& b) {
    return a && b && a->bytes() == b->bytes() && a->pixelWidth() == b->pixelWidth();
  };
  EXPECT_TRUE(same(c->favoriteBtn()->backgroundImageForState(ui::ControlState::Normal),
                   DWGetImageFromBundle("tweetFavActive.png")));
  EXPECT_TRUE(same(c->retweetBtn()->backgroundImageForState(ui::ControlState::Normal),
                   DWGetImageFromBundle("retweetUnactive.png")));
  EXPECT_EQ(c->avatarView()->tag(), DWTweetItemViewCell::kAvatarTag);
  c->retweetBtn()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  c->favoriteBtn()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(screen->retweets, 1);
  EXPECT_EQ(screen->favourites, 1);
}

}  // namespace
