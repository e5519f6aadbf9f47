/*
 * Checks the tweet detail cell: how it fits a loaded picture against the size it expected, where a
 * played video goes, how mentions and links are drawn and tapped, and how tall the cell measures.
 * Each test builds a cell from a JSON tweet through the fixture's cell(), which sizes it at 320
 * points with heightForTweetCellWithData before configuring it. A DetailScreen acts as delegate:
 * it counts button actions, records requests to reload with a new picture size, and owns the movie
 * player the cell creates for inline video. Notifications are read either live or from a journal
 * that keeps them.
 */
#include "sdk/Views/social/DWTweetDetailViewCell.h"

#include <gtest/gtest.h>

#include "fnd/Device.h"
#include "fnd/NotificationCenter.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Views/social/DWTweetText.h"
#include "sdk/Views/social/testing/DWTweetDetailViewCellTestPeer.h"
#include "support/PlatformTest.h"
#include "support/ScreenHarness.h"
#include "ui/Application.h"
#include "ui/Font.h"
#include "ui/testing/ApplicationTestPeer.h"
#include "ui/testing/AttributedLabelTestPeer.h"
#include "ui/testing/LabelTestPeer.h"
#include "ui/testing/NotificationJournal.h"
#include "ui/testing/Synthetic.h"

namespace {

// Compares two images by pixel size and raw bytes. It is false when either image is null or has
// zero width, so two missing images never count as equal.
bool samePixels(const std::shared_ptr<gfx::Image>& a, const std::shared_ptr<gfx::Image>& b) {
  return a && b && a->pixelWidth() > 0 && a->pixelWidth() == b->pixelWidth() &&
         a->pixelHeight() == b->pixelHeight() && a->bytes() == b->bytes();
}

// Delegate screen that holds the player the cell hands it and counts each callback, so tests can
// check which of them a tap reached.
struct DetailScreen : ui::ViewController, DWTweetDetailViewCellDelegate {
  std::shared_ptr<media::MoviePlayerController> player;
  std::vector<gfx::Size> newSizes;
  int retweets = 0, favourites = 0, replies = 0, finishes = 0;
  bool goToDetails = false;
  std::shared_ptr<media::MoviePlayerController> moviePlayer() const override { return player; }
  void setMoviePlayer(std::shared_ptr<media::MoviePlayerController> p) override { player = std::move(p); }
  void moviePlayerDidFinish(const fnd::Notification&) override { ++finishes; }
  // The screen gives itself as the owner of the player.
  std::shared_ptr<ui::ViewController> playerOwnerScreen() override {
    return std::static_pointer_cast<ui::ViewController>(shared_from_this());
  }
  void retweet(DWTweetDetailViewCell&) override { ++retweets; }
  void addToFavorites(DWTweetDetailViewCell&) override { ++favourites; }
  void didSelectReply(DWTweetDetailViewCell&) override { ++replies; }
  // Each requested size is kept, so a test can check there was exactly one request and what size
  // it asked for.
  void reloadCellWithNewImageSizeValue(gfx::Size size) override { newSizes.push_back(size); }
  void setGoToDetails(bool g) override { goToDetails = g; }
};

// Builds a tweet whose description has two mentions, "@abc_1" and "@x0", each after a space.
nlohmann::json tweet(nlohmann::json media = nlohmann::json::array()) {
  return {{"user", {{"user", "Tide Water"}, {"user_screen_name", "tidewater"}}},
          {"createdAt", "2026-03-05T15:07:00"},
          {"description", "hi @abc_1 and @x0"},
          {"stats", {{"reTweets", 12}, {"favourites", 3}}},
          {"media", std::move(media)}};
}

// Builds one media entry of the given kind. update() merges extra in over the defaults, so extra
// can replace "sourceType".
nlohmann::json detailEntry(const std::string& kind, nlohmann::json extra = nlohmann::json::object()) {
  nlohmann::json e = {{"sourceType", "TWITTER"}, {"mediaType", kind}};
  e.update(extra);
  return e;
}

class DWTweetDetailViewCellTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    auto profile = fnd::DeviceProfile::phone();
    profile.screenBounds = {320, 568};
    fnd::Device::setCurrent(profile);
  }
  // Sizes the cell frame with the cell's own height function at width 320 before configuring it,
  // so that layoutSubviews works in the final bounds.
  std::shared_ptr<DWTweetDetailViewCell> cell(const nlohmann::json& entry) {
    const DWTweet data(entry);
    auto c = DWTweetDetailViewCell::initWithStyle(ui::TableViewCellStyle::Default, "DWTweetDetailViewCell");
    c->setFrame({0, 0, 320, DWTweetDetailViewCell::heightForTweetCellWithData(data, 320)});
    c->setDelegate(screen);
    c->configureTweetCellWithData(data);
    c->layoutSubviews();
    return c;
  }
  std::shared_ptr<DetailScreen> screen = ui::make<DetailScreen>();
};

// The loaded picture is placed when its proportions are within 1 % of the
// expected size; at 2 % the row asks the screen to reload with the new size.
TEST_F(DWTweetDetailViewCellTest, PictureWithinOnePercentOfItsExpectedSize) {
  const struct {
    double expectedHeight;
    bool placed;
  } rows[] = {{100, true}, {100.9, true}, {102, false}, {98, false}};
  for (const auto& row : rows) {
    screen->newSizes.clear();
    auto data = tweet({detailEntry("PICTURE", {{"fullImageSize", {{"width", 200}, {"height", row.expectedHeight}}}})});
    auto c = cell(data);
    // The picture is scaled to 300 points across, so 200 × 100 becomes 300 × 150.
    c->setImageToPictureView(gfx::Image::make(200, 100), DWTweet(data));
    if (row.placed) {
      ASSERT_TRUE(c->thumbnailView()->image()) << row.expectedHeight;
      EXPECT_DOUBLE_EQ(c->thumbnailView()->frame().width(), 300) << row.expectedHeight;
      EXPECT_DOUBLE_EQ(c->thumbnailView()->frame().height(), 150) << row.expectedHeight;
      // A placed picture starts 10 points below the text.
      EXPECT_DOUBLE_EQ(c->thumbnailView()->frame().minY(), c->textLabel()->frame().maxY() + 10);
      EXPECT_TRUE(screen->newSizes.empty()) << row.expectedHeight;
    } else {
      EXPECT_FALSE(c->thumbnailView()->image()) << row.expectedHeight;
      EXPECT_EQ(c->thumbnailView()->frame().height(), 0) << row.expectedHeight;
      ASSERT_EQ(screen->newSizes.size(), 1u) << row.expectedHeight;
      // A rejected picture is not shown. The screen is asked to reload with the scaled size 300 ×
      // 150.
      EXPECT_DOUBLE_EQ(screen->newSizes[0].width, 300);
      EXPECT_DOUBLE_EQ(screen->newSizes[0].height, 150);
    }
  }
  // Without an expected size the picture is always taken; without media nothing happens.
  auto free = tweet({detailEntry("LINK")});
  auto c = cell(free);
  c->setImageToPictureView(gfx::Image::make(100, 400), DWTweet(free));
  // With no expected size, a 100 × 400 picture is scaled to 300 across: 400 × 3 = 1200 high.
  EXPECT_DOUBLE_EQ(c->thumbnailView()->frame().height(), 1200);
  auto none = cell(tweet());
  // With no media, the image is ignored.
  none->setImageToPictureView(gfx::Image::make(100, 400), DWTweet(tweet()));
  EXPECT_FALSE(none->thumbnailView()->image());
}

TEST_F(DWTweetDetailViewCellTest, PlayButtonOnlyOverAVideoStill) {
  for (const char* kind : {"VIDEO", "PICTURE", "LINK"}) {
    auto data = tweet({detailEntry(kind)});
    auto c = cell(data);
    c->setImageToPictureView(gfx::Image::make(300, 150), DWTweet(data));
    const bool video = std::string(kind) == "VIDEO";
    // The play button exists for every kind but is only visible over a video.
    ASSERT_TRUE(DWTweetDetailViewCellTestPeer::videoThumbBtn(*c)) << kind;
    EXPECT_EQ(DWTweetDetailViewCellTestPeer::videoThumbBtn(*c)->isHidden(), !video) << kind;
    EXPECT_GT(c->thumbnailView()->frame().height(), 0) << kind;
    // The date sits 20 points below the picture, whatever the kind.
    EXPECT_DOUBLE_EQ(DWTweetDetailViewCellTestPeer::dateLabel(*c)->frame().minY(), c->thumbnailView()->frame().maxY() + 20) << kind;
    if (!video) continue;
    const gfx::Rect play = DWTweetDetailViewCellTestPeer::videoThumbBtn(*c)->frame(), picture = c->thumbnailView()->frame();
    EXPECT_EQ(play.width(), 70);
    EXPECT_EQ(play.height(), 70);
    EXPECT_DOUBLE_EQ(play.midX(), picture.midX());
    EXPECT_DOUBLE_EQ(play.midY(), picture.midY());
    // The play button is added last, so it draws above the still.
    EXPECT_EQ(c->contentView()->subviews().back(), DWTweetDetailViewCellTestPeer::videoThumbBtn(*c));
  }
}

TEST_F(DWTweetDetailViewCellTest, YouTubeVideoOpensTheSourceAddressInTheMenusPlayer) {
  auto host = ui::make<ui::ViewController>();
  testing_support::ScreenHarness harness(host);
  // The entry has both a url and a sourceURL, and the menu receives the sourceURL.
  auto c = cell(tweet({detailEntry("VIDEO", {{"url", "https://www.youtube.com/watch?v=first"},
                                       {"sourceURL", "https://m.youtube.com/watch?v=second"},
                                       {"title", "Shanty"},
                                       {"description", "At the inn"}})}));
  c->openVideo();
  ASSERT_EQ(harness.menu->youTubeLinks.size(), 1u);
  EXPECT_EQ(harness.menu->youTubeLinks[0].link, "https://m.youtube.com/watch?v=second");
  EXPECT_EQ(harness.menu->youTubeLinks[0].title, "Shanty");
  EXPECT_EQ(harness.menu->youTubeLinks[0].description, "At the inn");
  EXPECT_TRUE(screen->goToDetails);
  // A video played by the menu posts no notification to the screen.
  EXPECT_EQ(testing_support::posted(kDWTwitterPlayVideoDetail), 0u);
}

// The play button's YouTube test once looked for "youtube.com/" in the text:
// other schemes and look-alike hosts went to the menu's player. Those videos
// now ask the screen, which opens them only through the check of addresses
// opened outside.
TEST_F(DWTweetDetailViewCellTest, OnlyAYouTubeHostGoesToTheMenusPlayer) {
  auto host = ui::make<ui::ViewController>();
  testing_support::ScreenHarness harness(host);
  // Each address contains "youtube.com" in some spot but is not a YouTube host: another scheme, a
  // look-alike domain, a query string, user info, or javascript. None reaches the menu.
  for (const char* address : {"evilapp://www.youtube.com/user/x", "https://youtube.com.evil.example/watch?v=1",
                              "https://evil.example/?u=youtube.com/watch", "https://evil@www.youtube.com/watch?v=1",
                              "javascript://www.youtube.com/%0aalert(1)"}) {
    auto c = cell(tweet({entry("VIDEO", {{"url", address}, {"sourceURL", address}})}));
    c->openVideo();
    EXPECT_TRUE(harness.menu->youTubeLinks.empty()) << address;
  }
  EXPECT_FALSE(screen->goToDetails);
  // Each of the five addresses posts the play notification instead.
  EXPECT_EQ(testing_support::posted(kDWTwitterPlayVideoDetail), 5u);
}

TEST_F(DWTweetDetailViewCellTest, OtherVideosAskTheScreenByNotification) {
  auto c = cell(tweet({detailEntry("VIDEO", {{"url", "https://video.example/clip.mp4"}, {"sourceURL", "https://x.example/p"}})}));
  c->openVideo();
  auto only = cell(tweet({detailEntry("VIDEO", {{"url", "https://video.example/other.mov"}})}));
  only->openVideo();
  std::vector<fnd::Notification> notes;
  // The journal keeps every notification posted, so only the play-detail ones are picked out, in
  // the order they were posted.
  for (const auto& n : ui::testing::NotificationJournal::shared()->notifications())
    if (n.name == kDWTwitterPlayVideoDetail) notes.push_back(n);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].userInfo.value<std::string>("url"), "https://video.example/clip.mp4");
  EXPECT_EQ(notes[0].userInfo.value<std::string>("sourceURL"), "https://x.example/p");
  EXPECT_FALSE(notes[1].userInfo.has("sourceURL"));
  EXPECT_FALSE(screen->goToDetails);
}

TEST_F(DWTweetDetailViewCellTest, VineVideoPlaysInlineUntilTapped) {
  // For a Vine entry the description holds the movie address, and the player opens that address.
  auto data = tweet({detailEntry("VIDEO", {{"sourceType", "VINE"}, {"description", "https://vine.example/v.mp4"}})});
  auto c = cell(data);
  c->setImageToPictureView(gfx::Image::make(300, 300), DWTweet(data));
  const gfx::Rect picture = c->thumbnailView()->frame();
  // Tapping play removes the button and starts the player inside the cell, using the picture's
  // frame.
  DWTweetDetailViewCellTestPeer::videoThumbBtn(*c)->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_FALSE(DWTweetDetailViewCellTestPeer::videoThumbBtn(*c));
  ASSERT_TRUE(screen->player);
  EXPECT_EQ(screen->player->contentURL(), std::make_optional<std::string>("https://vine.example/v.mp4"));
  auto playerView = screen->player->view();
  EXPECT_EQ(playerView->superview(), c->contentView());
  EXPECT_EQ(playerView->frame(), picture);
  // The tag marks the player view as the one inline playback added.
  EXPECT_EQ(playerView->tag(), DWVinePlayerOwner::kPlayerViewTag);

  // A tap on the playing video hands the still back.
  auto window = ui::make<ui::Window>(gfx::Rect(0, 0, 320, 1000));
  window->addSubview(c);
  window->makeKeyAndVisible();
  // The view is shown, so the tap has a target to hit.
  playerView->setHidden(false);
  ui::testing::tap(playerView, {10, 10});
  ASSERT_TRUE(DWTweetDetailViewCellTestPeer::videoThumbBtn(*c));
  EXPECT_FALSE(DWTweetDetailViewCellTestPeer::videoThumbBtn(*c)->isHidden());
  // The tap takes the player view away, stops playback and shows the play button again.
  EXPECT_EQ(playerView->superview(), nullptr);
  EXPECT_EQ(screen->player->playbackState(), media::MoviePlaybackState::Stopped);
}

TEST_F(DWTweetDetailViewCellTest, MentionsAreDrawnBlackAndTakeTheDigitZero) {
  auto c = cell(tweet());
  const auto& attributed = ui::LabelTestPeer::attributedText(*c->textLabel());
  ASSERT_TRUE(attributed);
  std::vector<std::string> spans;
  // Each match includes the white space before the mention, which is why the spans start with a
  // space.
  for (const auto& m : UserNameRegularExpression().allMatches(attributed->string)) spans.push_back(m.text());
  EXPECT_EQ(spans, (std::vector<std::string>{" @abc_1", " @x0"}));
  const std::string& s = attributed->string;
  EXPECT_EQ(attributed->attributesAt(s.find("@abc_1")).foregroundColor, gfx::Color::blackColor());
  // The check is two characters into "@x0", at the digit zero, to show the digit is part of the
  // mention.
  EXPECT_EQ(attributed->attributesAt(s.find("@x0") + 2).foregroundColor, gfx::Color::blackColor());
  // The text's own colour and font run under the mentions.
  EXPECT_EQ(attributed->attributesAt(0).font, ui::Font::systemFontOfSize(13));
  // A mention at the very start has no white space before it.
  EXPECT_FALSE(UserNameRegularExpression().matches("@start of text"));
}

TEST_F(DWTweetDetailViewCellTest, LabelsCountsAndButtonImages) {
  auto data = tweet();
  data["isLiked"] = true;
  data["isUserReTweeted"] = false;
  auto c = cell(data);
  // isLiked picks the active favourite picture, and isUserReTweeted false picks the inactive
  // retweet picture.
  EXPECT_TRUE(samePixels(c->favoriteBtn()->backgroundImageForState(ui::ControlState::Normal),
                         DWGetImageFromBundle("tweetFavActive.png")));
  EXPECT_TRUE(samePixels(c->retweetBtn()->backgroundImageForState(ui::ControlState::Normal),
                         DWGetImageFromBundle("retweetUnactive.png")));
  // The two favourite pictures must differ, or the comparison above would prove nothing.
  EXPECT_FALSE(samePixels(DWGetImageFromBundle("tweetFavActive.png"), DWGetImageFromBundle("tweetFavUnactive.png")));
  EXPECT_EQ(DWTweetDetailViewCellTestPeer::displayNameLabel(*c)->text(), "Tide Water");
  EXPECT_EQ(c->usernameLabel()->text(), "@tidewater");
  EXPECT_FALSE(DWTweetDetailViewCellTestPeer::dateLabel(*c)->text().empty());
  // Counts are shown with a trailing space before their word label.
  EXPECT_EQ(c->retweetValueLbl()->text(), "12 ");
  EXPECT_EQ(DWTweetDetailViewCellTestPeer::retweetLabel(*c)->text(), "Retweets");
  EXPECT_EQ(c->favValueLbl()->text(), "3 ");
  EXPECT_EQ(DWTweetDetailViewCellTestPeer::favLabel(*c)->text(), "Favorites");
  // The buttons sit at the screen width's offsets and reach the screen.
  EXPECT_EQ(c->replyBtn()->frame().minX(), 320 - 135);
  EXPECT_EQ(c->favoriteBtn()->frame().minX(), 320 - 45);
  EXPECT_DOUBLE_EQ(c->retweetBtn()->frame().midY(), DWTweetDetailViewCellTestPeer::retweetLabel(*c)->frame().midY());
  for (const auto& b : {c->replyBtn(), c->retweetBtn(), c->favoriteBtn()})
    b->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  // Each of the three buttons reaches the screen once.
  EXPECT_EQ(screen->replies + screen->retweets + screen->favourites, 3);
}

TEST_F(DWTweetDetailViewCellTest, ATappedLinkOpensWithTheSystem) {
  auto data = tweet();
  data["description"] = "see https://tide.example/a now";
  auto c = cell(data);
  ASSERT_EQ(ui::AttributedLabelTestPeer::links(*c->textLabel()).size(), 1u);
  const std::string before = "see ";
  // Two points past the width of "see " lands on the first character of the link.
  const double x = ui::TextMetrics::widthOfLine(before, c->textLabel()->font()) + 2;
  auto window = ui::make<ui::Window>(gfx::Rect(0, 0, 320, 1000));
  window->addSubview(c);
  window->makeKeyAndVisible();
  // The tap lands at half the label's height, on its only line.
  ui::testing::tap(c->textLabel(), {x, c->textLabel()->bounds().height() / 2});
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()), std::vector<std::string>{"https://tide.example/a"});
  // A tap on "see" is outside the link, so nothing more opens.
  ui::testing::tap(c->textLabel(), {1, c->textLabel()->bounds().height() / 2});
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).size(), 1u);
}

TEST_F(DWTweetDetailViewCellTest, HeightOfTextDateAndExpectedPicture) {
  auto data = tweet();
  data["description"] = "one line";
  const double text = ui::TextMetrics::boundingRectWithSize("one line", ui::Font::systemFontOfSize(13), {300, 0}).height();
  const double date =
      ui::TextMetrics::boundingRectWithSize("2026-03-05T15:07:00", ui::Font::systemFontOfSize(12), {320, 0}).height();
  // The text height at 300 points, plus two date heights, plus a fixed 132, gives the height
  // without a picture.
  EXPECT_DOUBLE_EQ(DWTweetDetailViewCell::heightForTweetCellWithData(DWTweet(data), 320), text + 2 * date + 132);
  data["media"] = {detailEntry("PICTURE", {{"fullImageSize", {{"width", 600}, {"height", 400}}}})};
  // A 600 × 400 picture fitted to 300 points is 200 high, plus a 20-point gap.
  EXPECT_DOUBLE_EQ(DWTweetDetailViewCell::heightForTweetCellWithData(DWTweet(data), 320), text + 2 * date + 132 + 200 + 20);
}

}  // namespace
