/*
 * Checks the fullscreen video that a feed screen starts through DWStartMoviePlayer, using scripted
 * media so that playback time follows the test clock. RowsScreen plays the part of a feed: a
 * 40-row table that records row selections and keeps the returned player, so the next play() hands
 * that player back. Each test starts from the state built in SetUp, with the table scrolled part
 * way down. The tests then read the window as text, tap by visible text or pan, to see whether the
 * player covers the rows. They also check that, once the player is gone, the table is where it was
 * and still answers touches.
 */
#include "sdk/ViewControllers/social/DWPostVideoPlayback.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "media/ScriptedMediaEngine.h"
#include "support/PlatformTest.h"
#include "support/ScreenHarness.h"
#include "ui/ReadableScreen.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/testing/Synthetic.h"

namespace {

// The same address is scripted into the media engine and checked as the player's contentURL.
constexpr const char* kVideo = "https://cdn.example/post.mp4";

// A feed of 40 rows that plays a post's video the way the feed screens do.
class RowsScreen : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
  std::shared_ptr<ui::TableView> table;
  std::shared_ptr<media::MoviePlayerController> moviePlayer;
  // Rows reported by the table delegate, in tap order; cleared before each tap that is checked.
  std::vector<long> selected;

  void viewDidLoad() override {
    table = ui::make<ui::TableView>(view()->bounds());
    // shared_from_this needs the screen to be held by a shared_ptr already, as the fixture's
    // screen is.
    table->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
    // The delegate is passed as a weak_ptr, so the table does not keep the screen alive through
    // it.
    table->setDelegate(std::weak_ptr<ui::TableViewDelegate>(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this())));
    view()->addSubview(table);
  }
  // 40 rows of 60 points give 2400 points of content, enough for the 600-point offset from SetUp
  // and the further pan in the scroll cases.
  long tableViewNumberOfRowsInSection(ui::TableView&, long) override { return 40; }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, ui::IndexPath ip) override {
    auto cell = ui::make<ui::TableViewCell>();
    cell->textLabel()->setText("row " + std::to_string(ip.row));
    return cell;
  }
  double tableViewHeightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 60; }
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, ui::IndexPath ip) override { selected.push_back(ip.row); }

  // The previous player goes back in, so a second call can take down a player that is still up, as
  // ANewVideoTakesThePlaceOfOneStillUp checks.
  void play() { moviePlayer = DWStartMoviePlayer(kVideo, *this, moviePlayer); }
};

class DWPostVideoPlaybackTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    scripts = &media::ScriptedMedia::install();
    screen = ui::make<RowsScreen>();
    harness = std::make_unique<testing_support::ScreenHarness>(screen);
    // Half a second lets the harness show the screen and lay out the table before it is scrolled.
    advance(0.5);
    // 600 points is ten rows of 60, so row 10 is at the top and row 12 sits 120 points down, in
    // view; the tests look for "row 12" and compare this offset after the video.
    screen->table->setContentOffset({0, 600});
    advance(0.5);
  }
  void TearDown() override {
    // The harness goes first, while the platform it was built on is still set up.
    harness.reset();
    PlatformTest::TearDown();
  }
  std::string reading() { return ui::readableScreen(harness->window); }
  // False when the text is not on screen, which the tests assert on.
  bool tapText(const std::string& text) { return ui::testing::tapSeen(harness->window, text); }

  media::ScriptedMedia* scripts = nullptr;
  std::shared_ptr<RowsScreen> screen;
  std::unique_ptr<testing_support::ScreenHarness> harness;
};

TEST_F(DWPostVideoPlaybackTest, ThePlayerCoversTheWindowWithDone) {
  scripts->script(kVideo).ready(0, 6);
  screen->play();
  ASSERT_TRUE(screen->moviePlayer);
  EXPECT_TRUE(screen->moviePlayer->isFullscreen());
  EXPECT_EQ(screen->moviePlayer->contentURL(), std::make_optional<std::string>(kVideo));
  // Two seconds into the six-second script, the player's clock reads 0:02 of 0:06.
  advance(2);
  const std::string text = reading();
  EXPECT_NE(text.find("[Done]"), std::string::npos) << text;
  EXPECT_NE(text.find("player: playing 0:02 / 0:06"), std::string::npos) << text;
  EXPECT_EQ(text.find("row "), std::string::npos) << "the rows are under the player: " << text;
}

// However the video is over, the rows are back where they were and answer
// touches.
TEST_F(DWPostVideoPlaybackTest, EndDoneAndFailureGiveTheScreenBack) {
  enum class Over { End, Done, Failure };
  enum class Then { TapRow, Scroll };
  const struct {
    const char* name;
    Over over;
    Then then;
  } cases[] = {{"played to the end", Over::End, Then::TapRow},
               {"Done mid-play", Over::Done, Then::Scroll},
               {"Done mid-play", Over::Done, Then::TapRow},
               {"a failure", Over::Failure, Then::Scroll}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case reuses kVideo, so its script is reset before the case writes its own.
    scripts->script(kVideo) = media::MediaScript();
    if (c.over == Over::Failure)
      scripts->script(kVideo).ready(0, 6).fail(2);
    else
      scripts->script(kVideo).ready(0, 6);
    // Taken before play, so the check after the video compares with this case's own start.
    const gfx::Point offset = screen->table->contentOffset();
    screen->play();
    auto player = screen->moviePlayer;
    ASSERT_TRUE(player && player->isFullscreen());
    advance(3);
    if (c.over == Over::Done) {
      ASSERT_TRUE(tapText("Done")) << reading();
    }
    // With the 3 seconds above this makes 6.5, past the end of the 6-second video, so the End case
    // has finished and the others have had time to close.
    advance(3.5);

    EXPECT_FALSE(player->isFullscreen());
    EXPECT_FALSE(player->view()->superview()) << "the player went away";
    EXPECT_EQ(harness->window->topViewController(), harness->menu);
    EXPECT_EQ(screen->appearanceState(), ui::AppearanceState::Appeared);
    EXPECT_EQ(screen->table->contentOffset(), offset);
    EXPECT_EQ(reading().find("player:"), std::string::npos) << reading();
    EXPECT_NE(reading().find("row 12"), std::string::npos) << reading();

    if (c.then == Then::TapRow) {
      screen->selected.clear();
      ASSERT_TRUE(tapText("row 12")) << reading();
      EXPECT_EQ(screen->selected, std::vector<long>{12});
    } else {
      // Dragging 200 points upward moves the content up, so the offset grows only if the table
      // takes touches again.
      ui::testing::pan(screen->table, {160, offset.y + 300}, {160, offset.y + 100});
      advance(1);
      EXPECT_GT(screen->table->contentOffset().y, offset.y);
      // Put back so the next case starts from the same offset.
      screen->table->setContentOffset(offset);
    }
  }
}

TEST_F(DWPostVideoPlaybackTest, ANewVideoTakesThePlaceOfOneStillUp) {
  screen->play();
  auto first = screen->moviePlayer;
  ASSERT_TRUE(first->isFullscreen());
  // The first player is still fullscreen when the second starts.
  screen->play();
  EXPECT_NE(screen->moviePlayer, first);
  EXPECT_FALSE(first->isFullscreen());
  EXPECT_FALSE(first->view()->superview());
  EXPECT_EQ(first->playbackState(), media::MoviePlaybackState::Stopped);
  EXPECT_TRUE(screen->moviePlayer->isFullscreen());
  ASSERT_TRUE(tapText("Done"));
  EXPECT_EQ(harness->window->topViewController(), harness->menu);
}

}  // namespace
