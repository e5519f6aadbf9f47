// Casting from the player screen to a scripted receiver on the local network:
// the cast control's looks, the device sheets, loading a new video at the
// local position a moment after a stop, seeking a video the receiver has, the
// position poll and its end, continuous play on the receiver, disconnecting.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "cast/CastState.h"
#include "cast/Receiver.h"
#include "cast/testing/DeviceScannerTestPeer.h"
#include "sdk/Common/DWImageFunctions.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/Managers/DWTwitterCore.h"
#include "sdk/ViewControllers/player/PlayerTestSupport.h"
#include "ui/AlertView.h"
#include "ui/testing/ActionSheetTestPeer.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/Dialogs.h"

namespace player_test {
namespace {

using media::MoviePlaybackState;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Fixture for these cast tests: PlayerTest with casting started and one receiver, "tv", built for
// each test but not yet online. Each test brings it online when it needs a known device, so any
// test that says nothing about devices starts with none.
class DWVideoViewControllerCastTest : public PlayerTest {
protected:
  // The base SetUp runs first so the harness exists before casting starts. The receiver is only
  // built here; TheCastControlIsHiddenGrayOrConnected relies on the control being hidden until the
  // receiver is brought online.
  void SetUp() override {
    PlayerTest::SetUp();
    DriftWellBuilderSDK::initChromecast();  // the host starts casting
    tv = std::make_shared<cast::Receiver>(cast::Device{"tv", "Living Room TV", "10.0.0.7"});
  }

  // The process-wide cast state: its deviceManager, selectedDevice and mediaControlChannel are
  // what the tests read to tell connected from cleared.
  static cast::CastState& castState() { return cast::CastState::current(); }
  // Last action sheet or alert recorded by the shared journal, or null when none was shown, which
  // is why callers ASSERT on the result before using it.
  static std::shared_ptr<ui::ActionSheet> lastSheet() { return ui::AlertJournalTestPeer::lastActionSheet(*ui::AlertJournal::shared()); }
  static std::shared_ptr<ui::AlertView> lastAlert() { return ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared()); }
  // Compares the button's current image with the given one byte for byte. It is false when either
  // image is missing, so a button without an image never matches.
  static bool showsImage(const std::shared_ptr<ui::Button>& b, const std::shared_ptr<gfx::Image>& image) {
    return b->currentImage() && image && b->currentImage()->bytes() == image->bytes();
  }
  // The play control shows the pause image while playback runs, locally or on the receiver once
  // loaded, and the play image otherwise.
  static bool showsPause(const std::shared_ptr<DWVideoViewController>& p) {
    return showsImage(p->controlPlay(), DWGetImageFromBundle("DWVideoPause.png"));
  }
  static bool showsPlay(const std::shared_ptr<DWVideoViewController>& p) {
    return showsImage(p->controlPlay(), DWGetImageFromBundle("DWVideoPlay.png"));
  }
  enum class Look { Hidden, Gray, Connected };
  // Hidden is checked first. Connected needs both the blue tint and the casting icon. Any other
  // look must be the gray tint with the gray-overlaid not-casting icon; the EXPECTs fail the test
  // on a fourth look, but Gray is still returned so the caller's own check reads sensibly.
  static Look look(const std::shared_ptr<DWVideoViewController>& p) {
    auto b = p->chromecastButton();
    if (b->isHidden()) return Look::Hidden;
    if (b->tintColor() == gfx::Color::blueColor() && showsImage(b, DWGetImageFromBundle("casting-icon.png")))
      return Look::Connected;
    EXPECT_EQ(b->tintColor(), gfx::Color::grayColor());
    EXPECT_TRUE(showsImage(b, DWImageWithOverlayColor(DWGetImageFromBundle("not-casting-icon.png"),
                                                      gfx::Color::grayColor())));
    return Look::Gray;
  }

  // Picks the living-room receiver in the device sheet; the application
  // launches and its channel comes (the load follows a second later).
  void connectThroughSheet(const std::shared_ptr<DWVideoViewController>& p) {
    // A null sender is enough to open the sheet; while unconnected it lists the known devices.
    p->chooseDevice(nullptr);
    auto sheet = lastSheet();
    ASSERT_TRUE(sheet);
    // tapButton is false when no button has that title. A fatal ASSERT here only leaves this
    // helper, so the calling test carries on and must check the state itself.
    ASSERT_TRUE(ui::testing::tapButton(sheet, "Living Room TV"));
    // Lets the launch and the channel arrive. The load is on a timer of kCastLoadDelay, so it has
    // not happened when this returns.
    runUntilIdle();
    ASSERT_TRUE(castState().mediaControlChannel);
  }
  // A stored video playing locally, cast to the receiver and loaded there.
  std::shared_ptr<DWVideoViewController> castPlaying(std::shared_ptr<DWVideoViewController> p = nullptr) {
    // Brought online even when the caller already did, so the helper also works for a screen
    // pushed by hand.
    cast::LocalNetwork::current().bringOnline(tv);
    if (!p) p = open(storedVideo("7"));
    // Lets the local video start before connecting, so the load carries the local position.
    idle();
    connectThroughSheet(p);
    // Fires the delayed load. In the load test 0.9 s after connecting is too early and 1.0 s is
    // enough.
    advance(DWVideoViewController::kCastLoadDelay);
    return p;
  }
  // Receiver journal entry counted back from the newest: 0 is the last, 2 the third from last. It
  // gives an empty string when the journal is shorter, e.g. fromEnd 3 on a journal of 3 entries.
  std::string receiverDid(std::size_t fromEnd = 0) const {
    const auto& j = tv->journal();
    return j.size() > fromEnd ? j[j.size() - 1 - fromEnd] : "";
  }

  // Replaced for each case by the failure test, so a failed setup never leaks into the next case.
  std::shared_ptr<cast::Receiver> tv;
};

// The control stays hidden while no device is known even though scanning runs. It turns gray after
// a layout pass once one is known, shows connected after choosing it, and hides again when that
// only device goes offline.
TEST_F(DWVideoViewControllerCastTest, TheCastControlIsHiddenGrayOrConnected) {
  auto p = open(storedVideo("7"));
  idle();
  ASSERT_EQ(state(p), MoviePlaybackState::Playing);
  EXPECT_EQ(look(p), Look::Hidden);  // no device known
  // With no receiver application configured for the build, the default media receiver ID is used.
  EXPECT_EQ(p->kReceiverAppID(), cast::kDefaultMediaReceiverApplicationID);
  EXPECT_TRUE(cast::DeviceScannerTestPeer::isScanning(*DriftWellBuilderSDK::deviceScanner()));
  EXPECT_EQ(p->positionForBar(*p->view()), ui::BarPosition::TopAttached);

  cast::LocalNetwork::current().bringOnline(tv);
  p->positionControls();  // the layout pass shows it once a device is known
  EXPECT_EQ(look(p), Look::Gray);
  connectThroughSheet(p);
  EXPECT_EQ(look(p), Look::Connected);
  cast::LocalNetwork::current().takeOffline("tv");
  // Lets the offline notice reach the screen before the look is read.
  runUntilIdle();
  EXPECT_EQ(look(p), Look::Hidden);  // the only device went away
}

TEST_F(DWVideoViewControllerCastTest, TheReceiverApplicationIsTheBuildsWhenItNamesOne) {
  // The ID is set and casting started again so the configured ID is the one used. The receiver
  // must offer it, or the launch fails as the "application missing" case shows.
  config()->setChromecastID(std::string("B00B1E5"));
  DriftWellBuilderSDK::initChromecast();
  tv->setApplications({"B00B1E5"});
  auto p = castPlaying();
  EXPECT_EQ(p->kReceiverAppID(), "B00B1E5");
  ASSERT_TRUE(p->applicationMetadata());
  EXPECT_EQ(p->applicationMetadata()->applicationID, "B00B1E5");
  // The second receiver entry is the launch of the configured application.
  EXPECT_EQ(tv->journal().at(1), "launch B00B1E5");
}

TEST_F(DWVideoViewControllerCastTest, TheDeviceSheetListsTheReceiversAndConnectsToTheChosenOne) {
  // A receiver with an empty address is still listed in the sheet.
  auto den = std::make_shared<cast::Receiver>(cast::Device{"den", "Den", ""});
  cast::LocalNetwork::current().bringOnline(tv);
  cast::LocalNetwork::current().bringOnline(den);
  auto p = open(storedVideo("7"));
  idle();
  p->chooseDevice(nullptr);
  auto sheet = lastSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->title(), "Connect to Device");
  // Devices come in the order they were brought online, and Cancel comes last: two devices give
  // three buttons with Cancel at index 2.
  ASSERT_EQ(sheet->numberOfButtons(), 3);
  EXPECT_EQ(sheet->buttonTitleAtIndex(0), "Living Room TV");
  EXPECT_EQ(sheet->buttonTitleAtIndex(1), "Den");
  EXPECT_EQ(sheet->cancelButtonIndex(), 2);
  // The sheet is anchored to the cast button.
  EXPECT_EQ(ui::ActionSheetTestPeer::shownInView(*sheet), p->chromecastButton());
  ui::testing::tapButton(sheet, "Cancel");
  runUntilIdle();
  // Cancelling selects nothing and creates no device manager.
  EXPECT_FALSE(castState().selectedDevice);
  EXPECT_FALSE(castState().deviceManager);

  p->chooseDevice(nullptr);
  ui::testing::tapButton(lastSheet(), "Den");
  // The selection is recorded as soon as the button is tapped; the connection itself completes
  // only after running until idle.
  EXPECT_EQ(castState().selectedDevice, den->device());
  runUntilIdle();
  EXPECT_TRUE(p->isConnected());
  // The chosen receiver launches the default application, and the other receiver's journal stays
  // empty.
  EXPECT_EQ(den->journal().at(1), "launch CC1AD845");
  EXPECT_TRUE(tv->journal().empty());
}

// For each case the local player is paused at localTime before connecting. The placeholder then
// shows with the video's title and local stays paused, and the receiver gets a load exactly one
// second later at the local position with autoplay.
TEST_F(DWVideoViewControllerCastTest, ANewVideoStopsTheReceiverAndLoadsOneSecondLaterAtTheLocalPosition) {
  struct Case {
    const char* label;
    const char* id;
    double localTime;  // where the local player is when the receiver connects
    const char* load;
  };
  const std::vector<Case> cases = {
      {"at the start", "7", 0, "load URL at 0.0 autoplay"},
      {"part way", "8", 12.5, "load URL at 12.5 autoplay"},
  };
  cast::LocalNetwork::current().bringOnline(tv);
  for (const auto& c : cases) {
    auto p = open(storedVideo(c.id));
    idle();
    p->player()->pause();
    p->player()->setCurrentPlaybackTime(c.localTime);
    connectThroughSheet(p);
    const std::string url = *p->player()->contentURL();
    std::string expected = c.load;
    // Puts the real content URL in place of "URL", e.g. for video 8 "load <its URL> at 12.5
    // autoplay".
    expected.replace(expected.find("URL"), 3, url);
    // The placeholder is up right after connecting, before the load.
    EXPECT_FALSE(p->chromePlaceholedImageView()->isHidden()) << c.label;
    EXPECT_EQ(p->chromePlaceholLabel()->text(), std::string("Video ") + c.id) << c.label;
    EXPECT_EQ(state(p), MoviePlaybackState::Paused) << c.label;
    // 0.9 s plus 0.1 s pins the load to the one-second mark and not earlier.
    advance(0.9);
    EXPECT_NE(receiverDid(), expected) << c.label;  // not yet
    advance(0.1);
    EXPECT_EQ(receiverDid(), expected) << c.label;
    // Lets the receiver report its status, which gives the pause image and starts the poll.
    runUntilIdle();
    // Loaded: the pause image, the poll running, the receiver playing.
    EXPECT_TRUE(showsPause(p)) << c.label;
    EXPECT_TRUE(p->chromecastTimer()) << c.label;
    EXPECT_EQ(castState().mediaControlChannel->mediaStatus()->playerState, cast::PlayerState::Playing) << c.label;
    EXPECT_EQ(castState().mediaControlChannel->mediaStatus()->mediaInformation->contentType, "video/mp4") << c.label;
    EXPECT_EQ(castState().mediaControlChannel->mediaStatus()->mediaInformation->streamType, cast::StreamType::None);
    // The comma expression opens the connected sheet first, then takes it, so "Disconnect" is
    // tapped and the next case starts unconnected.
    ui::testing::tapButton((p->chooseDevice(nullptr), lastSheet()), "Disconnect");
    // The screen is popped and the run idled before the next case opens another.
    harness->pop();
    idle();
  }
}

// With video 7 already loaded, casting it again sends no new load. The receiver seeks to the local
// position and copies the local state, and a stopped local player sends nothing.
TEST_F(DWVideoViewControllerCastTest, CastingAVideoTheReceiverHasSeeksThereAndFollowsTheLocalState) {
  auto p = castPlaying();
  advance(3);
  struct Case {
    const char* label;
    MoviePlaybackState local;
    const char* receiverDoes;  // empty: nothing sent
  };
  const std::vector<Case> cases = {
      {"paused", MoviePlaybackState::Paused, "seek 20.0 pause"},
      {"playing", MoviePlaybackState::Playing, "seek 20.0 play"},
      {"stopped", MoviePlaybackState::Stopped, ""},
  };
  for (const auto& c : cases) {
    auto player = p->player();
    // Each case starts from playing at 20 s, so any seek goes to 20.0.
    player->play();
    player->setCurrentPlaybackTime(20);
    if (c.local == MoviePlaybackState::Paused) player->pause();
    if (c.local == MoviePlaybackState::Stopped) player->stop();
    // The size taken before the call shows that at most one entry is sent per call.
    const auto before = tv->journal().size();
    p->castVideo();
    // The first character tests for the empty string that means nothing is sent.
    if (*c.receiverDoes) {
      ASSERT_EQ(tv->journal().size(), before + 1) << c.label;
      EXPECT_EQ(receiverDid(), c.receiverDoes) << c.label;
    } else {
      EXPECT_EQ(tv->journal().size(), before) << c.label;
    }
  }
  const auto status = castState().mediaControlChannel->mediaStatus();
  // The rows run in order: "stopped" sends nothing, so the state left by the "playing" row
  // remains.
  EXPECT_EQ(status->playerState, cast::PlayerState::Playing);  // the "playing" row's seek left it playing
  advance(DWVideoViewController::kCastLoadDelay);
  // rfind at 0 is a prefix test: the last entry must not start with "load".
  EXPECT_EQ(receiverDid().rfind("load", 0), std::string::npos);  // no new load for the same video
}

// Without a connected receiver, castVideo only shows the alert and leaves the placeholder hidden.
TEST_F(DWVideoViewControllerCastTest, WithoutAConnectedReceiverCastingOnlySaysSo) {
  auto p = open(storedVideo("7"));
  idle();
  p->castVideo();
  auto alert = lastAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Not Connected");
  EXPECT_EQ(alert->message(), "Please connect to Cast device");
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");
  EXPECT_TRUE(p->chromePlaceholedImageView()->isHidden());
}

TEST_F(DWVideoViewControllerCastTest, ThePollFollowsThePositionAndEndsTheVideoNearTheEnd) {
  setContinuousPlay(true);
  struct Case {
    const char* label;
    double duration, position;
    bool updates, ends;
    const char* current;
    const char* remaining;
  };
  const std::vector<Case> cases = {
      {"30 s left", 100, 70, true, false, "1:10", "-0:30"},
      {"1.5 s left", 100, 98.5, true, false, "1:38", "-0:01"},
      {"0.8 s left", 100, 99.2, false, true, "", ""},
      {"at the end", 100, 100, false, true, "", ""},
      // A length that is not known tells nothing: the poll leaves everything.
      {"length 0", 0, 0, false, false, "", ""},
      {"length not a number", kNaN, 10, false, false, "", ""},
      {"length 1 s", 1, 0.2, false, false, "", ""},
      {"position not a number", 100, kNaN, false, false, "", ""},
  };
  // A known device lets the poll show the cast button again.
  cast::LocalNetwork::current().bringOnline(tv);  // a device is known
  for (const auto& c : cases) {
    // CountingPlayer counts next-video steps in nextSteps. It gets a channel before being pushed,
    // as in the continuous play test.
    auto p = CountingPlayer::make(storedVideo("7"));
    p->setChannel(std::make_shared<DWChannel>());
    harness->push(p);
    idle();
    // The receiver's report, as a channel on its own gives it.
    auto channel = std::make_shared<cast::MediaControlChannel>();
    cast::MediaStatus status;
    status.playerState = cast::PlayerState::Playing;
    status.mediaInformation = cast::MediaInformation{"x", cast::StreamType::None, "video/mp4", {"Video 7", "", ""},
                                                     c.duration};
    status.streamPosition = c.position;
    channel->setMediaStatus(status);
    castState().mediaControlChannel = channel;
    // With the local label timer stopped, only the poll can write the labels.
    p->stopTimeLabelUpdateTimer();
    // Sentinel values: "before" texts, a disabled back button and a hidden cast button show
    // whether the poll touched each one.
    p->controlLabelCurrentTime()->setText("before");
    p->controlLabelRemainingTime()->setText("before");
    p->customBackButton()->setEnabled(false);
    p->chromecastButton()->setHidden(true);
    // A repeating one-second timer with an empty body; it is only the argument for the call and is
    // invalidated at the end of each case.
    auto poll = fnd::Timer::scheduled(1.0, true, [](fnd::Timer&) {});
    p->setChromecastPosition(poll.get());  // outside the timer: the screen's own is made by a load
    EXPECT_EQ(p->controlLabelCurrentTime()->text(), c.updates ? c.current : "before") << c.label;
    EXPECT_EQ(p->controlLabelRemainingTime()->text(), c.updates ? c.remaining : "before") << c.label;
    if (c.updates) {
      // The scrubber takes the position over the length, e.g. 70 / 100 = 0.7.
      EXPECT_DOUBLE_EQ(p->controlScrubber()->value(), c.position / c.duration) << c.label;
      EXPECT_EQ(state(p), MoviePlaybackState::Paused) << c.label;  // kept paused locally
    }
    // Both updating and ending enable back and show the cast button; the unknown-length rows leave
    // the sentinels.
    EXPECT_EQ(p->customBackButton()->isEnabled(), c.updates || c.ends) << c.label;
    EXPECT_EQ(p->chromecastButton()->isHidden(), !(c.updates || c.ends)) << c.label;
    // 0.49 s plus 0.01 s pins the next-video step to 0.5 s after the end.
    advance(0.49);
    EXPECT_EQ(p->nextSteps, 0) << c.label;
    advance(0.01);
    EXPECT_EQ(p->nextSteps, c.ends ? 1 : 0) << c.label;  // continuous play 0.5 s after the end
    // Per-case teardown: stop the timer, drop the channel and pop the screen, so no poll or
    // channel reaches the next case.
    poll->invalidate();
    castState().mediaControlChannel.reset();
    harness->pop();
    idle();
  }
}

// While the scrubber is held, three poll seconds leave the label as set. Without a channel, a call
// with a null timer also leaves it.
TEST_F(DWVideoViewControllerCastTest, ThePollDoesNothingWhileTheScrubberIsHeldOrWithoutAChannel) {
  auto p = castPlaying();
  advance(5);
  p->controlLabelCurrentTime()->setText("held");
  p->scrubberBeganScrubbing(p->controlScrubber().get());
  advance(3);
  EXPECT_EQ(p->controlLabelCurrentTime()->text(), "held");
  castState().mediaControlChannel.reset();
  p->setChromecastPosition(nullptr);
  EXPECT_EQ(p->controlLabelCurrentTime()->text(), "held");
}

TEST_F(DWVideoViewControllerCastTest, ContinuousPlayGoesOnToTheNextVideoWhenTheReceiverEnds) {
  setContinuousPlay(true);
  cast::LocalNetwork::current().bringOnline(tv);
  media->script(media_url("7.mp4")).ready(0, 20);  // the receiver finds the clip 20 s long
  auto p = CountingPlayer::make(storedVideo("7"));
  p->setChannel(std::make_shared<DWChannel>());
  harness->push(p);
  runUntilIdle();
  castPlaying(p);
  runUntilIdle();
  advance(10);
  // Ten seconds into the 20 s clip: 0:10 played and -0:10 left.
  EXPECT_EQ(p->controlLabelCurrentTime()->text(), "0:10");
  EXPECT_EQ(p->controlLabelRemainingTime()->text(), "-0:10");
  EXPECT_NE(state(p), MoviePlaybackState::Playing);  // the local back end stays paused
  // Two seconds left is not yet the end, so the poll timer is still there.
  advance(8);  // 18 s: two seconds left
  EXPECT_TRUE(p->chromecastTimer());
  advance(1);  // 19 s: one second left is the end
  // At 19 s, with one second left, the timer is gone; the next video follows only 0.5 s later.
  EXPECT_FALSE(p->chromecastTimer());
  EXPECT_EQ(p->nextSteps, 0);
  advance(0.5);
  EXPECT_EQ(p->nextSteps, 1);
}

// Continuous play on the receiver: the cast sheet, the title over the video
// and the facade's record of the receiver's media follow the next video.
TEST_F(DWVideoViewControllerCastTest, TheCastSheetAndTitleFollowContinuousPlayToTheNextVideo) {
  setContinuousPlay(true);
  media->script(media_url("7.mp4")).ready(0, 20);
  auto p = open(storedVideo("7"), std::make_shared<DWChannel>());
  idle();
  // Video 8 follows 7 in the more-videos list, so it is the one continuous play goes on to.
  p->moreVideosViewController()->setVideos({storedVideo("7"), storedVideo("8")});
  castPlaying(p);
  runUntilIdle();
  // The connected-device sheet is up as the video ends on the receiver.
  p->chooseDevice(nullptr);
  auto first = lastSheet();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->buttonTitleAtIndex(0), "Video 7");
  // The end comes at 19 s of the 20 s clip, and the next video 0.5 s later.
  advance(19.5);  // the end at 19 s, the next video 0.5 s later
  idle();
  ASSERT_EQ(p->video()->title(), "Video 8");
  // The old sheet is closed and a new connected sheet is shown for video 8, titled with the
  // receiver.
  EXPECT_FALSE(first->isVisible());
  auto sheet = lastSheet();
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_EQ(sheet->title(), "Casting to Living Room TV");
  EXPECT_EQ(sheet->buttonTitleAtIndex(0), "Video 8");
  EXPECT_EQ(p->chromePlaceholLabel()->text(), "Video 8");
  // Loaded there a second later: the sheet stays as it is, the facade knows
  // what the receiver plays without the sheet being opened again.
  advance(DWVideoViewController::kCastLoadDelay);
  idle();
  EXPECT_NE(receiverDid().find("8.mp4"), std::string::npos) << receiverDid();
  // After the load the same sheet object stays up, and its first button already names video 8.
  EXPECT_EQ(lastSheet(), sheet);
  EXPECT_EQ(sheet->buttonTitleAtIndex(0), "Video 8");
  // The SDK's record of the receiver's media follows the load, without the sheet being reopened.
  ASSERT_TRUE(DriftWellBuilderSDK::sharedSDK()->mediaInformation());
  EXPECT_EQ(DriftWellBuilderSDK::sharedSDK()->mediaInformation()->metadata.title, "Video 8");
  // Its buttons still act: "Disconnect" goes on locally.
  ASSERT_TRUE(ui::testing::tapButton(sheet, "Disconnect"));
  EXPECT_FALSE(castState().deviceManager);
}

// With autoplay off the next video waits for the play control, on the
// receiver as here: what stands over the video names it, not the one before.
TEST_F(DWVideoViewControllerCastTest, WithAutoplayOffTheNextVideoWaitsUnderItsOwnTitle) {
  setContinuousPlay(true);
  media->script(media_url("7.mp4")).ready(0, 20);
  auto p = open(storedVideo("7"), std::make_shared<DWChannel>());
  idle();
  p->moreVideosViewController()->setVideos({storedVideo("7"), storedVideo("8")});
  castPlaying(p);
  // Autoplay is turned off only after casting, so the first video still played on its own.
  setAutoplay(false);
  advance(19.5);
  idle();
  ASSERT_EQ(p->video()->title(), "Video 8");
  EXPECT_EQ(p->chromePlaceholLabel()->text(), "Video 8");
  // At the end the receiver is only stopped; video 8's title is up but nothing is loaded.
  EXPECT_EQ(receiverDid(), "stop");
  // The play control sends it to the receiver.
  p->controlPlay()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  advance(DWVideoViewController::kCastLoadDelay);
  idle();
  EXPECT_NE(receiverDid().find("8.mp4"), std::string::npos) << receiverDid();
}

TEST_F(DWVideoViewControllerCastTest, DisconnectingFromTheSheetGoesOnLocallyAtTheReceiversPosition) {
  auto p = castPlaying();
  advance(12);
  p->chooseDevice(nullptr);
  auto sheet = lastSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->title(), "Casting to Living Room TV");
  ASSERT_EQ(sheet->numberOfButtons(), 3);
  // Connected sheet: the receiver's media title at 0, Disconnect (destructive) at 1, Cancel at 2.
  EXPECT_EQ(sheet->buttonTitleAtIndex(0), "Video 7");  // the title of the media on the receiver
  EXPECT_EQ(ui::ActionSheetTestPeer::destructiveButtonIndex(*sheet), 1);
  EXPECT_EQ(sheet->cancelButtonIndex(), 2);
  ASSERT_TRUE(DriftWellBuilderSDK::sharedSDK()->mediaInformation());
  // Tapping the title button keeps the connection.
  ui::testing::tapButton(sheet, 0);  // the media's title: nothing
  EXPECT_TRUE(castState().deviceManager);

  // Kept before disconnecting, because the cast state drops the manager and its journal must still
  // be read.
  auto manager = castState().deviceManager;
  p->chooseDevice(nullptr);
  ui::testing::tapButton(lastSheet(), "Disconnect");
  const auto& journal = manager->journal();
  // The manager leaves the application before disconnecting. at() throws if fewer than two entries
  // were recorded.
  EXPECT_EQ(journal.at(journal.size() - 2), "leaveApplication");
  EXPECT_EQ(journal.back(), "disconnect");
  EXPECT_FALSE(castState().deviceManager);
  EXPECT_FALSE(castState().selectedDevice);
  EXPECT_FALSE(castState().mediaControlChannel);
  EXPECT_TRUE(p->chromePlaceholedImageView()->isHidden());
  EXPECT_TRUE(showsPlay(p));
  EXPECT_EQ(look(p), Look::Gray);
  // The load started at 0.0 and 12 s passed, so the local player takes up at 12.
  EXPECT_DOUBLE_EQ(p->player()->currentPlaybackTime(), 12);
  EXPECT_EQ(receiverDid(), "disconnect");
  // Two entries back from the final "disconnect" is "stop".
  EXPECT_EQ(receiverDid(2), "stop") << "the TV stops before we leave it";
  // No poll follows the receiver any more.
  p->controlLabelCurrentTime()->setText("local");
  advance(1);
  EXPECT_NE(p->controlLabelCurrentTime()->text(), "0:13");
}

// Before the load the receiver has no media, so the sheet's first button takes the local video's
// title as it is when the sheet opens, here after a local rename.
TEST_F(DWVideoViewControllerCastTest, TheConnectedSheetNamesTheVideoWhenTheReceiverHasNoMedia) {
  cast::LocalNetwork::current().bringOnline(tv);
  auto p = open(storedVideo("7"));
  idle();
  connectThroughSheet(p);  // the load has not happened yet
  p->video()->setTitle("Renamed locally");
  p->chooseDevice(nullptr);
  auto sheet = lastSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->buttonTitleAtIndex(0), "Renamed locally");
  EXPECT_FALSE(DriftWellBuilderSDK::sharedSDK()->mediaInformation());
}

// The sheet keeps the list it showed; a device that left meanwhile is not
// connected to as if it were there.
TEST_F(DWVideoViewControllerCastTest, ADeviceThatLeftWhileTheSheetWasUpCannotBeReached) {
  cast::LocalNetwork::current().bringOnline(tv);
  auto p = open(storedVideo("7"));
  idle();
  p->chooseDevice(nullptr);
  auto sheet = lastSheet();
  ASSERT_TRUE(sheet);
  cast::LocalNetwork::current().takeOffline("tv");
  runUntilIdle();
  ui::testing::tapButton(sheet, "Living Room TV");
  runUntilIdle();
  EXPECT_FALSE(p->isConnected());
  auto alert = lastAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "The cast device is not reachable.");
  EXPECT_FALSE(castState().deviceManager);
  EXPECT_FALSE(castState().selectedDevice);
  EXPECT_TRUE(p->chromePlaceholedImageView()->isHidden());
  EXPECT_TRUE(tv->journal().empty());
  // Dismisses the alert.
  ui::testing::tapButton(alert, 0);
}

// Each failure, whether at connecting or later, shows an "Error" alert with the message and clears
// the manager, the device, the channel and the placeholder.
TEST_F(DWVideoViewControllerCastTest, FailuresAndTheReceiverGoingAwayShowTheErrorAndClearTheCastState) {
  struct Case {
    const char* label;
    std::function<void(cast::Receiver&)> before;  // before connecting
    std::function<void(cast::Receiver&)> after;   // once connected
    const char* message;
  };
  const std::vector<Case> cases = {
      {"connection refused", [](cast::Receiver& r) { r.setConnectionError(fnd::Error("cast", 7, "Refused.")); },
       nullptr, "Refused."},
      {"application missing", [](cast::Receiver& r) { r.setApplications({"SOMETHING-ELSE"}); }, nullptr,
       "The receiver application CC1AD845 is not available."},
      {"receiver drops us", nullptr, [](cast::Receiver& r) { r.deviceDisconnected(fnd::Error("cast", 8, "Lost.")); },
       "Lost."},
      {"receiver goes offline", nullptr,
       [](cast::Receiver& r) { cast::LocalNetwork::current().takeOffline(r.device()->deviceID); },
       "The cast device went offline."},
  };
  for (const auto& c : cases) {
    // A fresh receiver for each case. "before" hooks run before it comes online; "after" hooks run
    // once it is connected and loaded.
    tv = std::make_shared<cast::Receiver>(cast::Device{"tv", "Living Room TV", "10.0.0.7"});
    if (c.before) c.before(*tv);
    cast::LocalNetwork::current().bringOnline(tv);
    auto p = open(storedVideo("7"));
    idle();
    p->chooseDevice(nullptr);
    ui::testing::tapButton(lastSheet(), "Living Room TV");
    runUntilIdle();
    if (c.after) {
      advance(DWVideoViewController::kCastLoadDelay);
      ASSERT_TRUE(p->isConnected()) << c.label;
      c.after(*tv);
      runUntilIdle();
    }
    auto alert = lastAlert();
    ASSERT_TRUE(alert) << c.label;
    EXPECT_EQ(alert->title(), "Error") << c.label;
    EXPECT_EQ(alert->message(), c.message) << c.label;
    EXPECT_FALSE(castState().deviceManager) << c.label;
    EXPECT_FALSE(castState().selectedDevice) << c.label;
    EXPECT_FALSE(castState().mediaControlChannel) << c.label;
    EXPECT_TRUE(p->chromePlaceholedImageView()->isHidden()) << c.label;
    // Dismisses the alert, pops the screen and takes "tv" offline, so the next case's receiver
    // comes online under the same ID.
    ui::testing::tapButton(alert, 0);
    harness->pop();
    idle();
    cast::LocalNetwork::current().takeOffline("tv");
  }
}

// Sharing while the receiver plays pauses it under the share sheet and plays
// it again when the sheet ends; the end of the application's Twitter flow
// plays it without asking for its state. A paused receiver stays paused.
TEST_F(DWVideoViewControllerCastTest, SharingPausesAPlayingReceiverAndPlaysItAfterwards) {
  auto p = castPlaying();
  // Reads the receiver's state again on each call, after every step.
  auto status = [] { return castState().mediaControlChannel->mediaStatus()->playerState; };
  ASSERT_EQ(status(), cast::PlayerState::Playing);
  // Taps share and waits a second for the activity view, which is returned.
  auto share = [&] {
    p->controlShare()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    advance(1);
    return p->activityView();
  };
  auto sheet = share();
  ASSERT_TRUE(sheet);
  // pauseFromShare records that the share paused the receiver.
  EXPECT_TRUE(p->pauseFromShare());
  EXPECT_EQ(receiverDid(), "pause");
  sheet->cancel();
  advance(1);
  EXPECT_EQ(receiverDid(), "play");
  EXPECT_EQ(status(), cast::PlayerState::Playing);

  share();
  EXPECT_EQ(receiverDid(), "pause");
  // The Twitter flow's cancel notice plays the receiver without asking its state and clears the
  // flag.
  fnd::NotificationCenter::defaultCenter().post(kDWTwitterEngineControllerDidCancel);
  advance(1);
  EXPECT_EQ(receiverDid(), "play");
  EXPECT_FALSE(p->pauseFromShare());

  // The receiver is paused before sharing, so the share sets no flag and cancelling sends no
  // "play": the loop checks every entry since then.
  castState().mediaControlChannel->pause();
  advance(1);
  const auto before = tv->journal().size();
  sheet = share();
  EXPECT_FALSE(p->pauseFromShare());
  sheet->cancel();
  advance(1);
  EXPECT_EQ(status(), cast::PlayerState::Paused);
  for (std::size_t i = before; i < tv->journal().size(); ++i) EXPECT_NE(tv->journal()[i], "play");
}


// Switching to video 8 half a second into the wait leaves a single load, and it is video 8's.
TEST_F(DWVideoViewControllerCastTest, AVideoSwitchedToWhileTheLoadWaitsIsTheOneLoaded) {
  cast::LocalNetwork::current().bringOnline(tv);
  auto p = open(storedVideo("7"));
  idle();
  connectThroughSheet(p);  // video 7's load waits its second
  advance(0.5);
  p->resetWithVideo(storedVideo("8"));
  idle();
  advance(DWVideoViewController::kCastLoadDelay);
  std::vector<std::string> loads;
  for (const auto& entry : tv->journal())
    if (entry.rfind("load ", 0) == 0) loads.push_back(entry);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_NE(loads[0].find("8.mp4"), std::string::npos) << loads[0];
  EXPECT_EQ(castState().mediaControlChannel->mediaStatus()->mediaInformation->metadata.title, "Video 8");
}

// With the native YouTube back end, the cast content ID is the stream address the back end
// answered, not the video ID. After 7 s on the receiver, disconnecting puts the YouTube player at
// 7.
TEST_F(DWVideoViewControllerCastTest, TheYouTubeBackEndCastsItsStreamAddressAndTakesThePositionBack) {
  config()->setNativeYoutubeEnabled(true);
  const std::string address = media_url("yt-stream.mp4");
  backendAnswers(address);
  cast::LocalNetwork::current().bringOnline(tv);
  auto p = open(resolvedVideo("youtube", "dQw4w9WgXcQ"));
  idle();
  ASSERT_TRUE(p->usesYouTubeBackEnd());
  EXPECT_EQ(p->castMediaInformation().contentID, address);
  connectThroughSheet(p);
  advance(DWVideoViewController::kCastLoadDelay);
  EXPECT_EQ(receiverDid(), "load " + address + " at 0.0 autoplay");
  advance(7);
  p->chooseDevice(nullptr);
  ui::testing::tapButton(lastSheet(), "Disconnect");
  EXPECT_DOUBLE_EQ(p->ytPlayer()->currentTime(), 7);
}

TEST_F(DWVideoViewControllerCastTest, TheReceiverApplicationStoppingClearsTheCastStateQuietly) {
  auto p = castPlaying();
  // The alert count is taken first, so any alert added by the stop is detected.
  const auto alerts = ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size();
  // Stopping the application on the receiver clears the cast state with no alert, and the control
  // turns gray since the device is still known.
  tv->stopApplicationOnReceiver(fnd::Error("cast", 9, "Stopped on the TV."));
  runUntilIdle();
  EXPECT_EQ(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size(), alerts);
  EXPECT_FALSE(castState().deviceManager);
  EXPECT_FALSE(castState().selectedDevice);
  EXPECT_FALSE(castState().mediaControlChannel);
  EXPECT_TRUE(p->chromePlaceholedImageView()->isHidden());
  EXPECT_EQ(look(p), Look::Gray);
}


TEST_F(DWVideoViewControllerCastTest, AFailedLoadOnTheReceiverOnlyShowsTheTitle) {
  cast::LocalNetwork::current().bringOnline(tv);
  auto p = open(storedVideo("7"));
  idle();
  // The script makes the receiver fail to open the clip.
  media->script(media_url("7.mp4")) = media::MediaScript().fail(0);  // the receiver cannot open it
  connectThroughSheet(p);
  // The label is blanked first, so the title written after the failed load can be seen.
  p->chromePlaceholLabel()->setText("");
  advance(DWVideoViewController::kCastLoadDelay);
  runUntilIdle();
  // After the failed load the placeholder shows the title, no poll runs, and the receiver stays
  // connected.
  EXPECT_EQ(p->chromePlaceholLabel()->text(), "Video 7");
  EXPECT_FALSE(p->chromecastTimer());  // no poll
  EXPECT_TRUE(p->isConnected());
}

}  // namespace
}  // namespace player_test
