/*
 * Tests MoviePlayerController against a scripted media engine. For each address, a script sets
 * when content becomes ready, its length, and any later stalls, returning data, early ends and
 * failures, all timed on the clock moved by advance(). Reports listens on the default notification
 * center for one player's state, load and finish notifications and logs them in order, so tests
 * compare that log with the expected sequence. Later tests use the default probing engine against
 * a stub HTTP server and check ready-for-display reports. Others move the player's view into and
 * out of a full-screen screen presented above a Watched root screen that logs its appearances.
 */
#include "media/MoviePlayerController.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "devserver/StubServer.h"
#include "fnd/NotificationCenter.h"
#include "media/MediaLibrary.h"
#include "media/ScriptedMediaEngine.h"
#include "media/testing/ScriptedMediaEngineTestPeer.h"
#include "support/MediaFixtures.h"
#include "support/PlatformTest.h"
#include "ui/Application.h"
#include "ui/testing/NotificationJournal.h"
#include "ui/testing/Synthetic.h"
#include "ui/ReadableScreen.h"
#include "ui/Window.h"

namespace {

using media::MoviePlaybackState;
namespace Load = media::MovieLoadState;

// The scripted engine answers for this address, so it needs no server; with no script, the tests
// show such an address is ready at once and plays as 60 s content.
constexpr const char* kURL = "https://cdn.example/v.mp4";

// What the player reported, in order: "state 1", "load 3", "finish 0".
class Reports {
public:
  // Registers for three notifications, each with this player's raw pointer as sender, so reports
  // from other players are not logged; player_ keeps the player alive for the handlers.
  explicit Reports(const std::shared_ptr<media::MoviePlayerController>& player) : player_(player) {
    auto& nc = fnd::NotificationCenter::defaultCenter();
    nc.addObserver(this, media::kMoviePlayerPlaybackStateDidChangeNotification,
                   [this](const fnd::Notification&) {
                     // Logged as the numeric playback state; the tests read 0 as stopped, 1 as
                     // playing and 2 as paused.
                     log.push_back("state " + std::to_string(static_cast<long>(player_->playbackState())));
                   },
                   player.get());
    nc.addObserver(this, media::kMoviePlayerLoadStateDidChangeNotification,
                   [this](const fnd::Notification&) { log.push_back("load " + std::to_string(player_->loadState())); },
                   player.get());
    nc.addObserver(this, media::kMoviePlayerPlaybackDidFinishNotification,
                   [this](const fnd::Notification& n) {
                     // A finish without a reason logs -1; the tests expect 0 for reaching the end,
                     // 1 for a failure and 2 for a user leaving through Done.
                     log.push_back("finish " +
                                   std::to_string(n.userInfo.value<long>(media::kMoviePlayerPlaybackDidFinishReasonUserInfoKey).value_or(-1)));
                     // Replaced on every finish, so it holds the error of the latest finish, if
                     // that finish carried one.
                     error = n.userInfo.value<fnd::Error>(media::kMoviePlayerErrorUserInfoKey);
                   },
                   player.get());
  }
  // Removes every observation made with this object as observer, so no handler runs after player_
  // is gone.
  ~Reports() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }
  // Returns the log so far and empties it, so each check sees only what happened since the
  // previous take.
  std::vector<std::string> take() { return std::exchange(log, {}); }

  std::vector<std::string> log;
  std::optional<fnd::Error> error;

private:
  std::shared_ptr<media::MoviePlayerController> player_;
};

class MoviePlayerControllerTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The scripted engine is installed before the player is made, so that player takes its content
    // from scripts instead of probing.
    scripts = &media::ScriptedMedia::install();
    player = std::make_shared<media::MoviePlayerController>();
    // With autoplay off, setting an address loads nothing until play(); the autoplay tests turn it
    // back on.
    player->setShouldAutoplay(false);
    reports = std::make_unique<Reports>(player);
  }
  void TearDown() override {
    // Reports goes first, so its observers are removed before the fixture's player is released.
    reports.reset();
    player.reset();
    PlatformTest::TearDown();
  }
  using Log = std::vector<std::string>;

  media::ScriptedMedia* scripts = nullptr;
  std::shared_ptr<media::MoviePlayerController> player;
  std::unique_ptr<Reports> reports;
};

TEST_F(MoviePlayerControllerTest, SettingTheAddressLoadsNothingUntilPlayIsAsked) {
  // ready(0.5, 10): the content becomes ready 0.5 s after play, with a length of 10 s.
  scripts->script(kURL).ready(0.5, 10);
  player->setContentURL(kURL);
  // Five seconds pass and nothing is opened: setting the address alone only records it.
  advance(5);
  EXPECT_TRUE(media::ScriptedMediaTestPeer::openedAddresses(*scripts).empty());
  EXPECT_EQ(player->loadState(), Load::Unknown);
  EXPECT_EQ(player->statusText(), "ready");

  player->play();
  EXPECT_EQ(player->statusText(), "loading");
  advance(0.5);
  // Readiness reports load 3 before state 1; the 640 by 360 natural size comes from the scripted
  // engine.
  EXPECT_EQ(reports->take(), (Log{"load 3", "state 1"}));
  EXPECT_EQ(player->duration(), 10);
  EXPECT_EQ(player->naturalSize(), gfx::Size(640, 360));
  advance(4);
  // Time follows the clock from the moment of readiness: 4 s later the status reads 0:04 of 0:10.
  EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), 4);
  EXPECT_EQ(player->statusText(), "playing 0:04 / 0:10");
}

TEST_F(MoviePlayerControllerTest, PlaysToItsLengthThenReportsStoppedAndTheEnd) {
  scripts->script(kURL).ready(0, 6);
  player->setContentURL(kURL);
  player->play();
  advance(0);
  // The start-up reports are dropped, so only the end is checked.
  reports->take();
  advance(5.9);
  EXPECT_EQ(player->playbackState(), MoviePlaybackState::Playing);
  // At 6 s the content ends: stopped, then finish with reason 0, with the time held at the length.
  advance(0.1);
  EXPECT_EQ(reports->take(), (Log{"state 0", "finish 0"}));
  EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), 6);
  EXPECT_EQ(player->statusText(), "ended 0:06 / 0:06");
  // Playing again starts over.
  player->play();
  EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), 0);
  EXPECT_EQ(reports->take(), (Log{"state 1"}));
}

TEST_F(MoviePlayerControllerTest, PauseHoldsTheTimeAndStopRewinds) {
  scripts->script(kURL).ready(0, 30);
  player->setContentURL(kURL);
  player->play();
  advance(3);
  player->pause();
  // Ten seconds paused leave the time at 3.
  advance(10);
  EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), 3);
  // Seeking while paused, then playing for 2 s, gives 20 + 2 = 22.
  player->setCurrentPlaybackTime(20);
  player->play();
  advance(2);
  EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), 22);
  // A NaN seek must not disturb the next seek, and 99 is clamped to the 30 s length.
  player->setCurrentPlaybackTime(std::numeric_limits<double>::quiet_NaN());
  player->setCurrentPlaybackTime(99);
  EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), 30);
  player->stop();
  EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), 0);
  // Seeks report nothing; only play, pause, play and stop change the state log.
  EXPECT_EQ(reports->take(), (Log{"load 3", "state 1", "state 2", "state 1", "state 0"}));
}

TEST_F(MoviePlayerControllerTest, AStallPausesAndDataAgainResumes) {
  // Ready at once with 60 s, a stall at 4 s, and data again at 7 s.
  scripts->script(kURL).ready(0, 60).stall(4).progress(7);
  player->setContentURL(kURL);
  player->play();
  advance(0);
  reports->take();
  advance(4);
  // A stall reports paused and then load 5, and the status shows stalled at the time reached.
  EXPECT_EQ(reports->take(), (Log{"state 2", "load 5"}));
  EXPECT_EQ(player->statusText(), "stalled 0:04 / 1:00");
  advance(3);
  EXPECT_EQ(reports->take(), (Log{"load 3", "state 1"}));
  advance(1);
  // Time stood still for the 3 s stall: 4 + 1 = 5.
  EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), 5);
}

TEST_F(MoviePlayerControllerTest, APauseDuringAStallIsKept) {
  // The stall runs from 2 s to 5 s and the user pauses at 3 s, inside it; when data returns,
  // loading is playable again but the player stays paused.
  scripts->script(kURL).ready(0, 60).stall(2).progress(5);
  player->setContentURL(kURL);
  player->play();
  advance(3);
  player->pause();
  advance(3);
  EXPECT_EQ(player->playbackState(), MoviePlaybackState::Paused);
  EXPECT_EQ(player->loadState(), Load::Playable | Load::PlaythroughOK);
}

TEST_F(MoviePlayerControllerTest, AnEarlyEndAndAFailureFinishWithTheirReasons) {
  // end(3) cuts the 60 s content short at 3 s, which finishes with reason 0 like a normal end.
  scripts->script(kURL).ready(0, 60).end(3);
  player->setContentURL(kURL);
  player->play();
  advance(3);
  EXPECT_EQ(reports->take(), (Log{"load 3", "state 1", "state 0", "finish 0"}));

  const std::string bad = "https://cdn.example/broken.mp4";
  scripts->script(bad).ready(0, 60).fail(2, fnd::Error("net", 7, "lost"));
  player->setContentURL(bad);
  player->play();
  advance(2);
  // A new address first reports load 0; the failure 2 s into playback then reports stopped, load 0
  // and finish 1, with the script's error attached.
  EXPECT_EQ(reports->take(), (Log{"load 0", "load 3", "state 1", "state 0", "load 0", "finish 1"}));
  ASSERT_TRUE(reports->error);
  EXPECT_EQ(reports->error->code, 7);
  EXPECT_EQ(player->statusText(), "failed");
  // Play opens the content again.
  player->play();
  EXPECT_EQ(media::ScriptedMediaTestPeer::openedAddresses(*scripts).back(), bad);
}

TEST_F(MoviePlayerControllerTest, ALengthThatIsNoNumberOrNegativeIsUnknownAndPlaysOn) {
  // A NaN, negative, zero or infinite length leaves the duration at 0 and plays on with no end, so
  // after 100 s the time is 100.
  for (double length : {std::numeric_limits<double>::quiet_NaN(), -5.0, 0.0,
                        std::numeric_limits<double>::infinity()}) {
    // Each round names its address after the count of addresses opened so far, so each gets a
    // script of its own.
    const std::string url = "https://cdn.example/" + std::to_string(media::ScriptedMediaTestPeer::openedAddresses(*scripts).size()) + ".mp4";
    scripts->script(url).ready(0, length);
    player->setContentURL(url);
    player->play();
    advance(100);
    EXPECT_EQ(player->duration(), 0) << length;
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Playing) << length;
    EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), 100) << length;
  }
}

TEST_F(MoviePlayerControllerTest, AutoplayLoadsAtOnceAndNewContentForgetsTheOld) {
  player->setShouldAutoplay(true);
  scripts->script(kURL).ready(1, 10);
  player->setContentURL(kURL);
  // With autoplay on, setting the address opens it at once.
  EXPECT_EQ(media::ScriptedMediaTestPeer::openedAddresses(*scripts).size(), 1u);
  // Replaced before it was ready: the first address never reports.
  player->setContentURL(std::string("https://cdn.example/other.mp4"));
  advance(2);
  // Only the second address reports; its 60 s is the unscripted length, and the first address's
  // readiness at 1 s leaves no trace.
  EXPECT_EQ(player->duration(), 60);
  EXPECT_EQ(reports->take(), (Log{"load 3", "state 1"}));
}

TEST_F(MoviePlayerControllerTest, ThePlatformPrerollCompletesWithOrWithoutAnAd) {
  std::vector<std::optional<fnd::Error>> outcomes;
  // With no ad length scripted, the completion runs once, carrying an error.
  player->playPrerollAdWithCompletionHandler([&](const std::optional<fnd::Error>& e) { outcomes.push_back(e); });
  runUntilIdle();
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(outcomes[0]);
  // A 15 s ad completes at 15 s and not at 14.9 s, with no error; each call counts as one preroll
  // request.
  scripts->setPrerollAdLength(15);
  player->playPrerollAdWithCompletionHandler([&](const std::optional<fnd::Error>& e) { outcomes.push_back(e); });
  advance(14.9);
  EXPECT_EQ(outcomes.size(), 1u);
  advance(0.1);
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_FALSE(outcomes[1]);
  EXPECT_EQ(media::ScriptedMediaTestPeer::prerollRequests(*scripts), 2);
}

TEST_F(MoviePlayerControllerTest, TheViewShowsTheStateAndAScreenHoldsThePlayer) {
  // The screen's view holds only the player's view at full bounds, with the background view inside
  // it; autoplay is on here, so the unscripted content plays from advance(0).
  auto screen = std::make_shared<media::MoviePlayerViewController>(std::string(kURL));
  auto view = screen->view();
  ASSERT_EQ(view->subviews().size(), 1u);
  EXPECT_EQ(view->subviews()[0], screen->moviePlayer()->view());
  EXPECT_EQ(screen->moviePlayer()->view()->frame(), view->bounds());
  EXPECT_EQ(screen->moviePlayer()->backgroundView()->superview(), screen->moviePlayer()->view());
  EXPECT_EQ(screen->moviePlayer()->view()->dumpDescription(), "loading");
  advance(0);
  EXPECT_EQ(screen->moviePlayer()->view()->dumpDescription(), "playing 0:00 / 1:00");
  // A person reading the screen sees the same.
  auto window = ui::make<ui::Window>(gfx::Rect(0, 0, 320, 480));
  window->setRootViewController(screen);
  window->makeKeyAndVisible();
  advance(3);
  // The readable screen shows the player's status as a line of its own.
  EXPECT_NE(ui::readableScreen(window).find("\nplayer: playing 0:03 / 1:00\n"), std::string::npos)
      << ui::readableScreen(window);
}

// The default engine: the content is probed for real (here over HTTP from a
// stub), then plays its real length on the clock.
class ProbingMoviePlayerTest : public testing_support::PlatformTest {};

TEST_F(ProbingMoviePlayerTest, ARealClipPlaysItsRealLength) {
  devserver::StubServer server;
  ASSERT_TRUE(server.start());
  server.setReply("/clip.mp4", devserver::Reply::text(testing_support::tinyClipBody(), 200, "video/mp4"));
  auto player = std::make_shared<media::MoviePlayerController>();
  player->setShouldAutoplay(false);
  Reports reports(player);
  player->setContentURL(server.baseURL() + "/clip.mp4");
  player->play();
  // The probe is awaited with runUntil; only after it is the real length known.
  ASSERT_TRUE(runUntil([&] { return player->playbackState() == MoviePlaybackState::Playing; }));
  EXPECT_NEAR(player->duration(), testing_support::kTinyClipSeconds, 0.15);
  EXPECT_EQ(player->naturalSize(), gfx::Size(160, 90));
  // Advancing by exactly the probed length reaches the end.
  advance(player->duration());
  EXPECT_EQ(reports.take(), (std::vector<std::string>{"load 3", "state 1", "state 0", "finish 0"}));
  server.stop();
}

TEST_F(ProbingMoviePlayerTest, ADeadHostAndAPageFinishWithTheError) {
  devserver::StubServer server;
  ASSERT_TRUE(server.start());
  server.setReply("/page", devserver::Reply::text("<html><body>Sorry</body></html>", 200, "text/html"));
  devserver::StubServer dead;
  ASSERT_TRUE(dead.start());
  const std::string deadURL = dead.baseURL() + "/clip.mp4";
  dead.stop();
  // A dead host cannot be opened and an HTML page is not media; each finishes with reason 1 and
  // the probe's error, leaving the player stopped.
  for (const auto& [url, code] : std::vector<std::pair<std::string, long>>{
           {deadURL, media::kMediaErrorCannotOpen}, {server.baseURL() + "/page", media::kMediaErrorNotMedia}}) {
    auto player = std::make_shared<media::MoviePlayerController>();
    Reports reports(player);
    player->setContentURL(url);  // autoplay loads at once
    ASSERT_TRUE(runUntil([&] { return reports.error.has_value(); })) << url;
    EXPECT_EQ(reports.error->code, code) << url;
    EXPECT_EQ(reports.take().back(), "finish 1");
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Stopped);
  }
  server.stop();
}

// A machine without FFmpeg: the content fails with that reason, and nothing
// else of the player changes.
TEST_F(ProbingMoviePlayerTest, WithoutTheMediaLibraryTheContentFinishesWithItsError) {
  const auto clip = testing_support::writeTinyClip(dataDir);
  // Missing library files: the avutil name must reach the description of the finish error.
  media::setMediaLibraryFiles({"libavutil.so.0-missing", "libavcodec.so.0-missing", "libavformat.so.0-missing"});
  auto player = std::make_shared<media::MoviePlayerController>();
  Reports reports(player);
  player->setContentURL(clip.string());  // autoplay loads at once
  ASSERT_TRUE(runUntil([&] { return reports.error.has_value(); }));
  EXPECT_EQ(reports.error->domain, media::kMediaErrorDomain);
  EXPECT_EQ(reports.error->code, media::kMediaErrorLibraryMissing);
  EXPECT_NE(reports.error->localizedDescription.find("libavutil.so.0-missing"), std::string::npos)
      << reports.error->localizedDescription;
  EXPECT_EQ(reports.take().back(), "finish 1");
  EXPECT_EQ(player->playbackState(), MoviePlaybackState::Stopped);
}

TEST_F(ProbingMoviePlayerTest, NoPlatformPrerollWithoutAnAdNetwork) {
  auto player = std::make_shared<media::MoviePlayerController>();
  std::optional<fnd::Error> outcome;
  bool done = false;
  player->playPrerollAdWithCompletionHandler([&](const std::optional<fnd::Error>& e) {
    outcome = e;
    done = true;
  });
  // Without an ad network, the completion still runs, carrying an error.
  ASSERT_TRUE(runUntil([&] { return done; }));
  EXPECT_TRUE(outcome);
}

}  // namespace

namespace {

TEST_F(MoviePlayerControllerTest, ReadyForDisplayIsReportedOnceTheMediaIsReadyBeforePlaybackStarts) {
  scripts->script(kURL).ready(0.5, 10);
  std::vector<std::string> order;
  auto& nc = fnd::NotificationCenter::defaultCenter();
  // These observers use the test as observer and are removed at the end.
  nc.addObserver(
      this, media::kMoviePlayerReadyForDisplayDidChangeNotification,
      [&](const fnd::Notification&) { order.push_back(player->isReadyForDisplay() ? "display" : "no display"); },
      player.get());
  nc.addObserver(
      this, media::kMoviePlayerPlaybackStateDidChangeNotification,
      [&](const fnd::Notification&) { order.push_back("state " + std::to_string(static_cast<long>(player->playbackState()))); },
      player.get());
  player->setContentURL(kURL);
  player->play();
  // At 0.4 s the content is still short of its 0.5 s ready time.
  advance(0.4);
  EXPECT_FALSE(player->isReadyForDisplay());
  advance(0.1);
  EXPECT_TRUE(player->isReadyForDisplay());
  // Ready for display is reported before the playing state.
  EXPECT_EQ(order, (std::vector<std::string>{"display", "state 1"}));

  player->stop();  // a stop keeps the picture
  EXPECT_TRUE(player->isReadyForDisplay());
  order.clear();
  // New content drops display readiness at once and reports the change.
  player->setContentURL(std::string("https://cdn.example/other.mp4"));
  EXPECT_FALSE(player->isReadyForDisplay());
  EXPECT_EQ(order, (std::vector<std::string>{"no display"}));

  // bad.mp4 is ready at 0.1 s and fails at 0.2 s; at 0.15 s it shows a picture, and by 0.25 s the
  // failure has taken the picture away.
  scripts->script("https://cdn.example/bad.mp4").ready(0.1, 5).fail(0.2);
  player->setContentURL(std::string("https://cdn.example/bad.mp4"));
  player->play();
  advance(0.15);
  EXPECT_TRUE(player->isReadyForDisplay());
  advance(0.1);
  EXPECT_FALSE(player->isReadyForDisplay());
  nc.removeObserver(this);
}

}  // namespace

namespace {

// A screen that writes down its appearances.
class Watched : public ui::ViewController {
public:
  // Each appearance callback appends its name, in the order of the calls.
  std::vector<std::string> log;
  void viewWillAppear(bool) override { log.push_back("willAppear"); }
  void viewDidAppear(bool) override { log.push_back("didAppear"); }
  void viewWillDisappear(bool) override { log.push_back("willDisappear"); }
  void viewDidDisappear(bool) override { log.push_back("didDisappear"); }
};

class FullscreenMoviePlayerTest : public MoviePlayerControllerTest {
protected:
  void SetUp() override {
    MoviePlayerControllerTest::SetUp();
    window = ui::make<ui::Window>(gfx::Rect(0, 0, 320, 480));
    screen = ui::make<Watched>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    // Appearances from the window's first showing are cleared, so tests see only those caused by
    // full screen.
    screen->log.clear();
    player->setShouldAutoplay(true);
    player->setContentURL(kURL);
    player->view()->setFrame({0, 100, 320, 180});
    screen->view()->addSubview(ui::make<ui::View>());
    // The player's view sits at index 0, below a plain sibling, with frame 0,100 320x180, so
    // leaving full screen can be checked to restore both index and frame.
    screen->view()->insertSubviewAtIndex(player->view(), 0);
  }
  std::string reading() { return ui::readableScreen(window); }

  std::shared_ptr<ui::Window> window;
  std::shared_ptr<Watched> screen;
};

TEST_F(FullscreenMoviePlayerTest, FullScreenCoversTheWindowWithADoneControlAndGivesTheViewBack) {
  EXPECT_FALSE(player->doneButton()) << "embedded controls have no Done";
  EXPECT_EQ(reading().find("[Done]"), std::string::npos);
  // Full screen presents a screen above the root, moves the player's view into it to cover the
  // whole window, and makes the root disappear.
  player->setFullscreen(true);
  EXPECT_TRUE(player->isFullscreen());
  auto top = window->topViewController();
  ASSERT_NE(top, screen);
  EXPECT_EQ(player->view()->superview(), top->view());
  // Converting to a null view gives window coordinates, which must equal the window's bounds.
  EXPECT_EQ(player->view()->convertRectToView(player->view()->bounds(), nullptr), window->bounds());
  EXPECT_EQ(screen->log, (std::vector<std::string>{"willDisappear", "didDisappear"}));
  advance(2);
  // Done appears only in full screen, and the playing status still reads through.
  EXPECT_NE(reading().find("[Done]"), std::string::npos) << reading();
  EXPECT_NE(reading().find("player: playing 0:02 / 1:00"), std::string::npos) << reading();

  // Leaving: the view is where it was, the screen under it appears again.
  screen->log.clear();
  // Leaving restores superview, index 0 and frame, removes Done and makes the root appear again,
  // while playback goes on.
  player->setFullscreen(false);
  EXPECT_FALSE(player->isFullscreen());
  EXPECT_EQ(window->topViewController(), screen);
  ASSERT_EQ(player->view()->superview(), screen->view());
  EXPECT_EQ(screen->view()->subviews()[0], player->view());
  EXPECT_EQ(player->view()->frame(), gfx::Rect(0, 100, 320, 180));
  EXPECT_FALSE(player->doneButton());
  EXPECT_EQ(screen->log, (std::vector<std::string>{"willAppear", "didAppear"}));
  EXPECT_EQ(player->playbackState(), MoviePlaybackState::Playing) << "leaving full screen alone does not stop";
}

TEST_F(FullscreenMoviePlayerTest, DoneStopsLeavesFullScreenAndReportsTheUserLeft) {
  Reports reports(player);
  std::vector<std::string> order;
  auto& nc = fnd::NotificationCenter::defaultCenter();
  // Records these three notifications by name, in arrival order.
  for (const char* name : {media::kMoviePlayerDidEnterFullscreenNotification,
                           media::kMoviePlayerDidExitFullscreenNotification,
                           media::kMoviePlayerPlaybackDidFinishNotification})
    nc.addObserver(this, name, [&order, name](const fnd::Notification&) { order.push_back(name); }, player.get());
  player->setFullscreen(true);
  advance(3);
  reports.take();
  // A person taps Done where it is seen.
  ASSERT_TRUE(ui::testing::tapSeen(window, "Done")) << reading();
  EXPECT_FALSE(player->isFullscreen());
  EXPECT_EQ(window->topViewController(), screen);
  EXPECT_EQ(player->playbackState(), MoviePlaybackState::Stopped);
  // Done stops playback and finishes with reason 2; exit from full screen is reported before the
  // finish.
  EXPECT_EQ(reports.take(), (std::vector<std::string>{"state 0", "finish 2"}));
  EXPECT_EQ(order, (std::vector<std::string>{media::kMoviePlayerDidEnterFullscreenNotification,
                                             media::kMoviePlayerDidExitFullscreenNotification,
                                             media::kMoviePlayerPlaybackDidFinishNotification}));
  nc.removeObserver(this);
}

TEST_F(FullscreenMoviePlayerTest, TheFullScreenScreenKeepsThePlayerAndLeavesWithIt) {
  player->setFullscreen(true);
  // The test drops its own reference, and the full-screen screen must keep the player alive.
  std::weak_ptr<media::MoviePlayerController> weak = player;
  std::weak_ptr<ui::ViewController> shown = window->topViewController();
  player.reset();
  ui::testing::NotificationJournal::shared()->clear();  // it holds what notifications carried
  ASSERT_FALSE(weak.expired()) << "Done must still work";
  // A screen dismissing everything above it takes the player out of full
  // screen with it.
  bool left = false;
  fnd::NotificationCenter::defaultCenter().addObserver(
      this, media::kMoviePlayerDidExitFullscreenNotification, [&](const fnd::Notification&) { left = true; });
  // Dismissing from the root removes the full-screen screen, takes the player out of full screen
  // and back into the root screen's view, and frees the presented screen.
  screen->dismissViewControllerAnimated(false);
  EXPECT_TRUE(left);
  EXPECT_EQ(window->topViewController(), screen);
  EXPECT_TRUE(shown.expired());
  auto back = weak.lock();
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->isFullscreen());
  EXPECT_EQ(back->view()->superview(), screen->view());
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(MoviePlayerControllerTest, NoWindowNoFullScreenAndTheFullscreenStyleOffersDone) {
  auto lone = std::make_shared<media::MoviePlayerController>();
  // No key window exists in this test, so a request for full screen is refused.
  ASSERT_FALSE(ui::Application::shared()->keyWindow());
  lone->setFullscreen(true);
  EXPECT_FALSE(lone->isFullscreen());
  EXPECT_FALSE(lone->doneButton());
  // The full-screen control style alone adds a Done button to the player's view; style None
  // removes it again.
  lone->setControlStyle(media::MovieControlStyle::Fullscreen);
  ASSERT_TRUE(lone->doneButton());
  EXPECT_EQ(lone->doneButton()->superview(), lone->view());
  lone->setControlStyle(media::MovieControlStyle::None);
  EXPECT_FALSE(lone->doneButton());
  EXPECT_EQ(lone->view()->subviews().size(), 1u) << "only the background view";
}

}  // namespace
