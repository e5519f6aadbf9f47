/*
 * Tests the Vine post row: its height and layout, posted line, like state, video address trimming,
 * and the inline player's life on the owning screen. FeedScreen holds the one player slot through
 * moviePlayer and setMoviePlayer. playVideo puts a new player there, lays its hidden view over the
 * picture and reveals it once the media is ready. Clip-end notifications reach
 * moviePlayerDidFinish, which loops through DWLoopVinePlayer. Scripted media makes kClip ready
 * after 0.5 virtual seconds and end 6 seconds later, and tests step time forward with advance.
 */
#include "media/testing/MoviePlayerControllerTestPeer.h"
#include "sdk/Views/social/DWVinePostCell.h"

#include <gtest/gtest.h>

#include "fnd/Device.h"
#include "fnd/Text.h"
#include "media/ScriptedMediaEngine.h"
#include "support/FormInput.h"
#include "support/PlatformTest.h"
#include "support/ScreenHarness.h"
#include "ui/TableView.h"
#include "ui/testing/Synthetic.h"

namespace {

// Screen width; the row's picture and heights derive from it.
constexpr double kWidth = 320;
// The only scripted clip. Posts carry it with "?versionId=7" appended, which the cell strips
// before playing.
constexpr const char* kClip = "https://v.cdn.example/videos/clip.mp4";

// The screen that owns the inline player, as the Vine feed does.
struct FeedScreen : ui::ViewController, DWVinePostCellDelegate {
  // The single player slot. Setting a new player drops the previous one without stopping it.
  std::shared_ptr<media::MoviePlayerController> player;
  std::vector<std::shared_ptr<DWVinePostCell>> likedCells;
  std::vector<DWVinePostCell*> commentedCells;
  int finishCalls = 0;

  std::shared_ptr<media::MoviePlayerController> moviePlayer() const override { return player; }
  void setMoviePlayer(std::shared_ptr<media::MoviePlayerController> p) override { player = std::move(p); }
  // Counts finishes before handing looping to the shared helper, so tests can see whether the
  // owner was consulted.
  void moviePlayerDidFinish(const fnd::Notification& n) override {
    ++finishCalls;
    DWLoopVinePlayer(*this, n);
  }
  // Gives the cell this screen as the player's owner. The not-on-top test shows an owner covered
  // by another screen neither loops nor reveals the player.
  std::shared_ptr<ui::ViewController> playerOwnerScreen() override { return shared_from_this(); }
  // Maps the tapped button back to its row, so tests can check the right cell was reported.
  void actionLike(ui::View& sender) override { likedCells.push_back(DWVinePostCell::cellForSender(sender)); }
  void actionComment(DWVinePostCell& cell) override { commentedCells.push_back(&cell); }
};

nlohmann::json post(const std::string& id = "901") {
  return {{"id", id},
          {"user", {{"user_screen_name", "Harbour Kitchens"}, {"profile_thumbnail", "https://img.example/a.jpg"}}},
          {"createdAt", "2025-12-31T21:00:00"},
          {"stats", {{"likes", 1234567}}},
          {"isLiked", false},
          {"media", {{{"thumb", "https://img.example/t.jpg"}, {"sourceURL", std::string(kClip) + "?versionId=7"}}}}};
}

class DWVinePostCellTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    auto profile = fnd::DeviceProfile::phone();
    profile.screenBounds = {kWidth, 568};
    fnd::Device::setCurrent(profile);
    fnd::setCurrentLocaleName(std::string("en_US"));
    // Ready after 0.5 seconds with a 6-second clip, so advance(0.6) passes readiness and a further
    // 6 reaches the end.
    media::ScriptedMedia::install().script(kClip).ready(0.5, 6);
    // Shows the screen so it is on top, which the looping and reveal checks depend on.
    harness.emplace(screen);
  }
  void TearDown() override {
    // Closes the harness before the base teardown so the screen leaves while the platform is still
    // up.
    harness.reset();
    PlatformTest::TearDown();
  }
  // A row as the feed shows it, on the screen.
  std::shared_ptr<DWVinePostCell> row(const nlohmann::json& data, long rowNumber = 0) {
    // The reuse identifier carries the row number, so each row is a separate cell.
    auto cell = DWVinePostCell::initWithStyle(ui::TableViewCellStyle::Default, "DWVinePostCell1" +
                                                                                 std::to_string(rowNumber));
    cell->setFrame(gfx::Rect(0, 0, kWidth, DWVinePostCell::heightForCellWithVinePost(DWVinePost(data))));
    cell->setDelegate(screen);
    cell->setIndexPath({1, rowNumber});
    cell->configureCellWithSocialItem(DWVinePost(data));
    // Placing the row on the screen's view makes taps reach it and puts player views inside the
    // screen.
    screen->view()->addSubview(cell);
    return cell;
  }

  std::shared_ptr<FeedScreen> screen = ui::make<FeedScreen>();
  std::optional<testing_support::ScreenHarness> harness;
};

// With no description the height is kWidth + 160 = 480, and the likes row starts at 80 + 320 + 10
// = 410. With text, the description takes that spot at width 300, and the height grows by its
// height plus 10.
TEST_F(DWVinePostCellTest, HeightIsTheScreenWidthPlus160AndGrowsWithADescription) {
  struct Case {
    const char* name;
    nlohmann::json description;
    bool grows;
  } cases[] = {
      {"none", nullptr, false},
      {"empty text", "", false},
      {"null", nlohmann::json(nullptr), false},
      {"one line", "Lobster rolls at dawn", true},
      {"long", std::string(400, 'w') + " and more words to wrap over several lines", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto data = post();
    // For "none" the key stays absent. "null" sets an explicit JSON null, so missing, empty and
    // null each count as no description.
    if (!c.description.is_null() || std::string(c.name) == "null") data["description"] = c.description;
    const double height = DWVinePostCell::heightForCellWithVinePost(DWVinePost(data));
    auto cell = row(data);
    if (!c.grows) {
      EXPECT_EQ(height, kWidth + 160);
      EXPECT_FALSE(cell->hasDescription());
      EXPECT_EQ(cell->likesImage()->frame().minY(), 80 + kWidth + 10);
      continue;
    }
    ASSERT_TRUE(cell->descriptionView());
    const double text = cell->descriptionView()->frame().height();
    EXPECT_GT(text, 0);
    EXPECT_EQ(height, kWidth + 160 + text + 10);
    EXPECT_EQ(cell->descriptionView()->frame().minY(), 80 + kWidth + 10);
    EXPECT_EQ(cell->descriptionView()->frame().width(), kWidth - 20);
    // The likes row moves below the text; the action bar ends at the height.
    EXPECT_EQ(cell->likesImage()->frame().minY(), cell->descriptionView()->frame().maxY() + 10);
    EXPECT_EQ(cell->actionBackgroundView()->frame().maxY(), height);
  }
}

// The line reads "Shared a <kind> <age>". VIDEO media gives "video", a subType of "text" gives
// "status update", and with neither the text still says "video".
TEST_F(DWVinePostCellTest, ThePostedLineNamesTheKindOfPost) {
  struct Case {
    const char* name;
    nlohmann::json extra;
    std::string posted;
  };
  const Case cases[] = {
      {"a video named by its media", {{"media", {{{"mediaType", "VIDEO"}, {"sourceURL", kClip}}}}}, "Shared a video 3 hours ago"},
      {"a kind named by the post", {{"subType", "text"}}, "Shared a status update 3 hours ago"},
      {"nothing named", {{"media", nlohmann::json::array()}}, "Shared a video 3 hours ago"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto data = post();
    data.update(c.extra);
    EXPECT_EQ(row(data)->postedLabel()->text(), c.posted);
  }
}

TEST_F(DWVinePostCellTest, ConfigureFillsTheRowAndLaysItOut) {
  auto cell = row(post());
  EXPECT_EQ(cell->postId(), "901");
  EXPECT_EQ(cell->usernameLabel()->text(), "Harbour Kitchens");
  // The kind of post and its age, as the other feeds' rows say it.
  EXPECT_EQ(cell->postedLabel()->text(), "Shared a video 3 hours ago");
  EXPECT_EQ(cell->likesLabel()->text(), "1,234,567 likes");
  EXPECT_EQ(cell->likesLabel()->frame().width(), 250);
  EXPECT_FALSE(cell->likeButton()->isSelected());

  // Fixed layout: a 50-point photo at 10,10; the name from x 70; a square picture at y 80; the
  // likes icon 10 under it; a 42-point action bar at 118 + 320, transparent at first; a 1-point
  // separator at the bottom.
  EXPECT_EQ(cell->profilePhoto()->frame(), gfx::Rect(10, 10, 50, 50));
  EXPECT_EQ(cell->usernameLabel()->frame(), gfx::Rect(70, 10, kWidth - 70, 25));
  EXPECT_EQ(cell->postedLabel()->frame().minY(), 35);
  EXPECT_EQ(cell->pictureView()->frame(), gfx::Rect(0, 80, kWidth, kWidth));
  EXPECT_EQ(cell->likesImage()->frame(), gfx::Rect(10, 90 + kWidth, 18, 18));
  EXPECT_EQ(cell->likesLabel()->frame().minX(), 28);
  EXPECT_EQ(cell->actionBackgroundView()->frame(), gfx::Rect(0, 118 + kWidth, kWidth, 42));
  EXPECT_EQ(cell->actionBackgroundView()->alpha(), 0);
  EXPECT_EQ(cell->likeButton()->frame().minX(), 10);
  EXPECT_EQ(cell->commentButton()->frame().minX(), cell->likeButton()->frame().maxX() + 30);
  EXPECT_EQ(cell->separator()->frame(), gfx::Rect(0, cell->contentView()->bounds().maxY() - 1, kWidth, 1));
  EXPECT_TRUE(cell->videoPlayButton()->isHidden());
}

// isLiked of true or 1 selects the like button; false or null leaves it off. Counts are grouped,
// so 1000 shows as "1,000 likes".
TEST_F(DWVinePostCellTest, LikedStateAndCountsComeFromThePost) {
  struct Case {
    nlohmann::json isLiked;
    nlohmann::json likes;
    bool selected;
    std::string text;
  } cases[] = {
      {true, 0, true, "0 likes"},
      {false, 12, false, "12 likes"},
      {nullptr, 1000, false, "1,000 likes"},
      {1, 5, true, "5 likes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto data = post();
    data["isLiked"] = c.isLiked;
    data["stats"]["likes"] = c.likes;
    auto cell = row(data);
    EXPECT_EQ(cell->likeButton()->isSelected(), c.selected);
    EXPECT_EQ(cell->likesLabel()->text(), c.text);
  }
}

// A 160x90 image is scaled to 300 wide, the width less 20. A null image leaves the picture frame
// as it was laid out.
TEST_F(DWVinePostCellTest, ThePictureIsScaledToTheScreenWidthLessTwenty) {
  auto cell = row(post());
  cell->setImageToPictureView(std::make_shared<gfx::Image>(160, 90, 1.0));
  ASSERT_TRUE(cell->pictureView()->image());
  EXPECT_DOUBLE_EQ(cell->pictureView()->image()->size().width, kWidth - 20);
  cell->setImageToPictureView(nullptr);  // nothing to show: laid out again only
  EXPECT_EQ(cell->pictureView()->frame(), gfx::Rect(0, 80, kWidth, kWidth));
}

// Everything after the last ".mp4" is cut, so a nested path keeps its final segment. An address
// with no ".mp4", or an empty one, is returned unchanged.
TEST_F(DWVinePostCellTest, VideoAddressesLoseWhatFollowsTheirLastMp4) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://v.example/a.mp4?versionId=1", "https://v.example/a.mp4"},
      {"https://v.example/a.mp4", "https://v.example/a.mp4"},
      {"https://v.example/a.mp4/b.mp4#t=2", "https://v.example/a.mp4/b.mp4"},
      {"https://v.example/stream.m3u8?x=1", "https://v.example/stream.m3u8?x=1"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(DWVinePostCell::videoAddress(in), out) << in;
}

// The player takes the trimmed address and no controls. Its view goes into the row's content view
// over the picture, tagged with the row number 4, and stays hidden until ready. At 0.4 seconds it
// is still hidden; by 0.6 it is ready, playing and shown.
TEST_F(DWVinePostCellTest, PlayingLaysAHiddenPlayerOverThePictureAndRevealsItOnceReadyForDisplay) {
  auto cell = row(post(), 4);
  cell->playVideo();
  auto player = screen->player;
  ASSERT_TRUE(player);
  EXPECT_EQ(player->contentURL(), std::string(kClip));
  EXPECT_EQ(media::MoviePlayerControllerTestPeer::controlStyle(*player), media::MovieControlStyle::None);
  auto view = player->view();
  EXPECT_EQ(view->superview(), cell->contentView());
  EXPECT_EQ(view->frame(), cell->pictureView()->frame());
  EXPECT_EQ(view->tag(), 4);
  EXPECT_TRUE(view->isHidden());

  advance(0.4);
  EXPECT_TRUE(view->isHidden());
  EXPECT_FALSE(player->isReadyForDisplay());
  advance(0.2);
  EXPECT_TRUE(player->isReadyForDisplay());
  EXPECT_EQ(player->playbackState(), media::MoviePlaybackState::Playing);
  EXPECT_FALSE(view->isHidden());
}

// At 6.6 seconds the clip ends and the owner plays it again, and again after the next 6. A pause
// also sends a notification, which the owner answers by playing.
TEST_F(DWVinePostCellTest, TheVideoLoopsThroughItsOwner) {
  auto cell = row(post());
  cell->playVideo();
  auto player = screen->player;
  advance(0.6);
  advance(6);  // the clip's end: stopped, then played again by the owner
  EXPECT_EQ(player->playbackState(), media::MoviePlaybackState::Playing);
  advance(6);
  EXPECT_EQ(player->playbackState(), media::MoviePlaybackState::Playing);
  player->pause();  // any state but playing plays again
  EXPECT_EQ(player->playbackState(), media::MoviePlaybackState::Playing);
}

TEST_F(DWVinePostCellTest, AnOwnerThatIsNotOnTopNeitherLoopsNorRevealsThePlayer) {
  // Pushing another screen covers the feed screen before anything plays.
  harness->push(ui::make<ui::ViewController>());
  auto cell = row(post());
  cell->playVideo();
  auto player = screen->player;
  advance(0.6);
  EXPECT_EQ(screen->finishCalls, 0);
  EXPECT_TRUE(player->view()->isHidden());
  advance(6);
  EXPECT_EQ(player->playbackState(), media::MoviePlaybackState::Stopped);
}

// A second playVideo puts a new player in the slot, tagged with row 1. Stopping the old player
// afterwards leaves the new one to become ready and show.
TEST_F(DWVinePostCellTest, ANewPlayerReplacesTheOldOneWhoseNotificationsAreIgnored) {
  auto first = row(post("1"), 0);
  auto second = row(post("2"), 1);
  first->playVideo();
  auto old = screen->player;
  advance(0.6);
  second->playVideo();
  ASSERT_NE(screen->player, old);
  EXPECT_EQ(screen->player->view()->tag(), 1);
  // The old player is replaced, not stopped; its end is nobody's concern now.
  old->stop();
  EXPECT_EQ(old->playbackState(), media::MoviePlaybackState::Stopped);
  advance(0.6);
  EXPECT_FALSE(screen->player->view()->isHidden());
}

// Reconfiguring the row that hosts the player removes the player's view. A later pause then leaves
// the player paused.
TEST_F(DWVinePostCellTest, ReconfiguringTheRowThatHoldsThePlayerTakesItsViewAway) {
  auto cell = row(post());
  cell->playVideo();
  advance(0.6);
  cell->configureCellWithSocialItem(DWVinePost(post("902")));
  EXPECT_EQ(screen->player->view()->superview(), nullptr);
  EXPECT_EQ(cell->postId(), "902");
  // A notification while the view lies nowhere changes nothing.
  screen->player->pause();
  EXPECT_EQ(screen->player->playbackState(), media::MoviePlaybackState::Paused);
}

// A tap on the picture starts a player. A tap on the playing view stops it and removes its view,
// but the slot still holds it until the next tap on the picture installs a new player.
TEST_F(DWVinePostCellTest, TappingThePlayingVideoStopsItAndATapOnTheRowStartsANewOne) {
  auto cell = row(post());
  testing_support::tapMiddle(cell->pictureView());
  auto first = screen->player;
  ASSERT_TRUE(first);
  advance(0.6);
  ASSERT_FALSE(first->view()->isHidden());

  testing_support::tapMiddle(first->view());
  EXPECT_EQ(first->view()->superview(), nullptr);
  EXPECT_EQ(first->playbackState(), media::MoviePlaybackState::Stopped);
  EXPECT_EQ(screen->player, first);

  testing_support::tapMiddle(cell->pictureView());
  ASSERT_NE(screen->player, first);
  advance(0.6);
  EXPECT_EQ(screen->player->playbackState(), media::MoviePlaybackState::Playing);
}

// Each button reports its own row to the delegate, and neither tap starts playback.
TEST_F(DWVinePostCellTest, LikeAndCommentButtonsReachTheScreenWithTheirRow) {
  auto cell = row(post());
  testing_support::tapMiddle(cell->likeButton());
  ASSERT_EQ(screen->likedCells.size(), 1u);
  EXPECT_EQ(screen->likedCells[0], cell);
  testing_support::tapMiddle(cell->commentButton());
  ASSERT_EQ(screen->commentedCells.size(), 1u);
  EXPECT_EQ(screen->commentedCells[0], cell.get());
  EXPECT_EQ(screen->player, nullptr);  // the buttons keep their taps from the row
}

// The tweet detail plays a Vine link through a row of its own without a delegate.
TEST_F(DWVinePostCellTest, APlayerLaidByARowWithoutDelegateKeepsItsTag) {
  // A row with no delegate lays the player into the host row's content view, tagged with
  // kPlayerViewTag rather than its own row 7.
  auto host = row(post());
  auto helper = DWVinePostCell::initWithFrame(gfx::Rect(0, 0, kWidth, 100));
  helper->setIndexPath({0, 7});
  helper->prepareVideoPlayerForVine(screen, host, host->pictureView(), kClip);
  ASSERT_TRUE(screen->player);
  EXPECT_EQ(screen->player->view()->tag(), DWVinePlayerOwner::kPlayerViewTag);
  EXPECT_EQ(screen->player->view()->superview(), host->contentView());
}

}  // namespace
