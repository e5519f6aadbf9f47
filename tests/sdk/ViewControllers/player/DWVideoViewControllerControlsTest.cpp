// The control overlay of the player screen: hiding after its delay, taps on
// the video, the time labels and their formats, lengths that are not known,
// scrubbing, the arrows, the like button's rules, back and full screen.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "fnd/Device.h"
#include "sdk/ViewControllers/player/PlayerTestSupport.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/Synthetic.h"

namespace player_test {
namespace {

using media::MoviePlaybackState;

class DWVideoViewControllerControlsTest : public PlayerTest {
protected:
  // A tap on the window at a point of the video band.
  void tapVideo(double x, double y = 120) { ui::testing::tap(harness->window, gfx::Point(x, y)); }
  // Controls count as shown only when the play control is fully opaque and also takes touches; the
  // hidden state checked in later tests sets alpha 0 and turns interaction off together, so
  // requiring both catches a state where only one of them changed.
  static bool controlsShown(const std::shared_ptr<DWVideoViewController>& p) {
    return p->controlPlay()->alpha() == 1 && p->controlPlay()->isUserInteractionEnabled();
  }
};

// Each pair is (seconds, expected label). Seconds are truncated, not rounded (59.9 gives 0:59), an
// hour field appears only from 3600 on, and negative, NaN and both infinities fall back to 0:00.
// The 1e300 case pins a finite label for an input far beyond any real length.
TEST_F(DWVideoViewControllerControlsTest, TimeFormats) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<std::pair<double, std::string>> cases = {
      {0, "0:00"},    {59, "0:59"},       {59.9, "0:59"},       {61, "1:01"},   {600, "10:00"},
      {3599, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"},   {36000, "10:00:00"},
      {-5, "0:00"},   {nan, "0:00"},      {inf, "0:00"},        {-inf, "0:00"},
      {1e300, "277777777:46:40"},
  };
  // Streaming the input into the failure message names the case that broke, since the cases share
  // one assertion.
  for (const auto& [seconds, text] : cases)
    EXPECT_EQ(DWVideoViewController::getTimeStringFromSeconds(seconds), text) << seconds;
}

// Each tuple is (current, duration, expected fraction): 30 of 60 gives 0.5, 90 of 60 is clamped to
// 1, and a zero, negative, NaN or infinite duration, or a NaN current, gives 0 instead of
// dividing.
TEST_F(DWVideoViewControllerControlsTest, TheScrubberNeverDividesByALengthThatIsNotKnown) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<std::tuple<double, double, double>> cases = {
      {30, 60, 0.5}, {0, 60, 0}, {90, 60, 1}, {10, 0, 0}, {10, -4, 0}, {10, nan, 0}, {nan, 60, 0},
      {10, std::numeric_limits<double>::infinity(), 0},
  };
  for (const auto& [current, duration, fraction] : cases)
    EXPECT_EQ(DWVideoViewController::scrubberFraction(current, duration), fraction) << current << " / " << duration;
}

TEST_F(DWVideoViewControllerControlsTest, ALiveStreamOfUnknownLengthShowsItsTimeAndNothingRemaining) {
  // The second argument of ready is the length, as the hour-long test shows (3725 gives -1:02:05
  // remaining); here it is 0.
  media->script(media_url("1.mp4")) = media::MediaScript().ready(0, 0);
  auto p = open(storedVideo("1"));
  idle();
  // After 75 seconds the current label reads 1:15, but with a length of 0 the remaining label
  // stays -0:00 and the scrubber stays at 0, matching scrubberFraction's zero-duration case.
  advance(75);
  EXPECT_EQ(p->controlLabelCurrentTime()->text(), "1:15");
  EXPECT_EQ(p->controlLabelRemainingTime()->text(), "-0:00");
  EXPECT_EQ(p->controlScrubber()->value(), 0);
}

TEST_F(DWVideoViewControllerControlsTest, AnHourLongVideosLabelsFromStartToEnd) {
  media->script(media_url("1.mp4")) = media::MediaScript().ready(0, 3725);
  auto p = open(storedVideo("1"));
  idle();
  p->stopTimeLabelUpdateTimer();  // one tick now
  EXPECT_EQ(p->controlLabelCurrentTime()->text(), "0:00");
  EXPECT_EQ(p->controlLabelRemainingTime()->text(), "-1:02:05");
  // The timer is restarted so the labels follow the clock again; without it the advance below
  // would leave them at the values from time 0.
  p->startTimeLabelUpdateTimer();
  // Advancing the whole 3725 seconds reaches the end: the current label becomes 1:02:05, remaining
  // -0:00, and the scrubber reaches 1.
  advance(3725);
  EXPECT_EQ(p->controlLabelCurrentTime()->text(), "1:02:05");
  EXPECT_EQ(p->controlLabelRemainingTime()->text(), "-0:00");
  EXPECT_EQ(p->controlScrubber()->value(), 1);
}

TEST_F(DWVideoViewControllerControlsTest, ControlsHideSixSecondsAfterTheyShow) {
  auto p = open(storedVideo("1"));
  idle();
  p->setControlsVisible(true);
  advance(0.5);  // the show completes and restarts the timer
  EXPECT_TRUE(controlsShown(p));
  // Just 0.1 seconds short of the delay they still show; the final 0.1 hides the play control,
  // stops it taking touches and fades the bottom background.
  advance(DWVideoViewController::kControlHideDelay - 0.1);
  EXPECT_TRUE(controlsShown(p));
  advance(0.1);
  EXPECT_EQ(p->controlPlay()->alpha(), 0);
  EXPECT_FALSE(p->controlPlay()->isUserInteractionEnabled());
  EXPECT_EQ(p->controlBackgroundBottom()->alpha(), 0);
  // In portrait on a phone the top bar stays.
  EXPECT_EQ(p->controlBackgroundTop()->alpha(), 1);
}

TEST_F(DWVideoViewControllerControlsTest, ATapTogglesTheControlsButNotOverTheArrowStrips) {
  auto p = open(storedVideo("1"));
  idle();
  // Waits half a second plus the hide delay, so the controls are hidden before any tap, which the
  // assertion confirms.
  advance(0.5 + DWVideoViewController::kControlHideDelay);
  ASSERT_EQ(p->controlPlay()->alpha(), 0);
  // The arrows are invisible (no channel), their strips still take no tap.
  EXPECT_EQ(p->controlPreviousButton()->alpha(), 0);
  // The left edge of the next button's frame, so x = right + 5 lands in the right arrow strip and
  // x = 5 in the left one; neither tap may show the controls, while a tap at x = 160 does.
  const double right = p->controlNextButton()->frame().minX();
  tapVideo(5);
  tapVideo(right + 5);
  advance(1);
  EXPECT_EQ(p->controlPlay()->alpha(), 0);
  tapVideo(160);
  advance(0.5);
  EXPECT_TRUE(controlsShown(p));
  // Shown by a tap, they hide again after the delay.
  advance(DWVideoViewController::kControlHideDelay);
  EXPECT_EQ(p->controlPlay()->alpha(), 0);
  tapVideo(160);
  advance(0.5);
  EXPECT_TRUE(controlsShown(p));
  // A tap while they show hides them at once.
  tapVideo(160);
  EXPECT_EQ(p->controlPlay()->alpha(), 0);
  EXPECT_FALSE(p->controlPlay()->isUserInteractionEnabled());
}

TEST_F(DWVideoViewControllerControlsTest, TheArrowsShowOnlyWithAChannel) {
  auto channel = std::make_shared<DWChannel>();
  channel->setChannelID(std::string("3"));
  // A channel with ID "3" gives both arrows alpha 0.65 when the controls show; the screen opened
  // without a channel keeps them at 0.
  auto with = open(storedVideo("1"), channel);
  with->setControlsVisible(true);
  EXPECT_EQ(with->controlNextButton()->alpha(), 0.65);
  EXPECT_EQ(with->controlPreviousButton()->alpha(), 0.65);
  // The first screen is popped before the second is opened, so each check sees only one player.
  harness->pop();
  auto without = open(storedVideo("2"));
  without->setControlsVisible(true);
  EXPECT_EQ(without->controlNextButton()->alpha(), 0);
  EXPECT_EQ(without->controlPreviousButton()->alpha(), 0);
}

TEST_F(DWVideoViewControllerControlsTest, TheLikeButtonFollowsTheLikesSettingAndYouTubeLinks) {
  config()->setAreWatchLaterEnabled(false);
  auto p = open(storedVideo("1"));
  // With watch-later disabled, the like control stays at alpha 0 and disabled whether the top
  // controls are shown or hidden.
  for (bool visible : {true, false}) {
    p->setTopControlsVisible(visible);
    advance(0.5);
    EXPECT_EQ(p->controlWatchLater()->alpha(), 0) << visible;
    EXPECT_FALSE(p->controlWatchLater()->isEnabled()) << visible;
  }
  harness->pop();
  config()->setAreWatchLaterEnabled(true);
  auto link = storedVideo("2", "YOUTUBE");
  link->setIsFromYoutubeLink(true);
  // A video flagged as coming from a YouTube link hides the like control outright, even with
  // watch-later enabled.
  auto q = open(link);
  EXPECT_TRUE(q->controlWatchLater()->isHidden());
  auto liked = storedVideo("3");
  liked->setIsWatchLater(true);
  // A login key is set before the video already flagged as watch later is opened, and that screen
  // shows the control selected.
  DWUserManager::sharedManager()->setLoginKey("key");
  harness->pop();
  auto r = open(liked);
  EXPECT_TRUE(r->controlWatchLater()->isSelected());
}

TEST_F(DWVideoViewControllerControlsTest, WhileTheScrubberIsHeldTheClockMovesTheLabelsNotTheThumb) {
  media->script(media_url("1.mp4")) = media::MediaScript().ready(0, 100);
  auto p = open(storedVideo("1"));
  idle();
  advance(10);
  EXPECT_DOUBLE_EQ(p->controlScrubber()->value(), 0.1);
  // Touching down marks the scrubber busy, posts the disable-menu notification once and pauses
  // playback.
  p->controlScrubber()->sendActionsForControlEvents(ui::ControlEvents::TouchDown);
  EXPECT_TRUE(p->isScrubberBusy());
  EXPECT_EQ(postedCount(kDWNotificationDisableMenu), 1u);
  EXPECT_EQ(state(p), MoviePlaybackState::Paused);
  p->controlScrubber()->setValue(0.5);
  p->playerPlay();  // playback goes on meanwhile
  // During these 3 seconds of playback the thumb stays at 0.5 while the current label moves from
  // 0:10 to 0:13.
  advance(3);
  EXPECT_DOUBLE_EQ(p->controlScrubber()->value(), 0.5);
  EXPECT_EQ(p->controlLabelCurrentTime()->text(), "0:13");

  const auto enables = postedCount(kDWNotificationEnableMenu);
  // Releasing seeks to 0.5 × 100 = 50 seconds, shows 0:50, resumes playing and posts exactly one
  // enable-menu notification.
  p->controlScrubber()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_FALSE(p->isScrubberBusy());
  EXPECT_DOUBLE_EQ(p->player()->currentPlaybackTime(), 50);
  EXPECT_EQ(p->controlLabelCurrentTime()->text(), "0:50");
  EXPECT_EQ(state(p), MoviePlaybackState::Playing);
  EXPECT_EQ(postedCount(kDWNotificationEnableMenu), enables + 1);

  // Released in landscape: the menu stays locked.
  ui::Application::shared()->setStatusBarOrientation(ui::InterfaceOrientation::LandscapeLeft);
  p->controlScrubber()->sendActionsForControlEvents(ui::ControlEvents::TouchDown);
  p->controlScrubber()->sendActionsForControlEvents(ui::ControlEvents::TouchUpOutside);
  // The count is unchanged from the first release, so no enable-menu notification was posted for
  // this one.
  EXPECT_EQ(postedCount(kDWNotificationEnableMenu), enables + 1);
}

TEST_F(DWVideoViewControllerControlsTest, ThereIsABigPlayButtonOnlyWithAutoplayOff) {
  auto p = open(storedVideo("1"));
  // With the default autoplay there is no big play button; with autoplay off it exists, sits in
  // the controller's own view and is centred on the player's view.
  EXPECT_FALSE(p->videoPlayButton());
  harness->pop();
  setAutoplay(false);
  auto q = open(storedVideo("2"));
  ASSERT_TRUE(q->videoPlayButton());
  EXPECT_EQ(q->videoPlayButton()->superview(), q->view());
  EXPECT_EQ(q->videoPlayButton()->center(), q->player()->view()->center());
}

TEST_F(DWVideoViewControllerControlsTest, TheBackButtonStopsPlaybackAndLeaves) {
  auto p = open(storedVideo("1"));
  idle();
  auto device = fnd::Device::current();
  // The device is set to landscape before the back tap, and after leaving the home-rotation
  // notification is posted exactly once.
  device.orientation = fnd::DeviceOrientation::LandscapeRight;
  fnd::Device::setCurrent(device);
  p->customBackButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  runUntilIdle();
  EXPECT_EQ(state(p), MoviePlaybackState::Stopped);
  // Leaving clears both the hide timer and the time label timer, and the navigation stack returns
  // to the root controller.
  EXPECT_FALSE(p->controlHideTimer());
  EXPECT_FALSE(p->controlTimeLabelUpdateTimer());
  EXPECT_EQ(harness->menu->nav->topViewController(), root);
  EXPECT_EQ(postedCount(kDWHomeViewNeedsToBeRotated), 1u);
  idle();
  // The end of the video is reported once, after the idle that follows leaving.
  EXPECT_EQ(reported("video/end"), 1u);
  // It hears nothing more.
  fnd::NotificationCenter::defaultCenter().post(kDWIOPrerollCompleteNotification);
  EXPECT_FALSE(fnd::NotificationCenter::defaultCenter().hasObserver(p.get(), kDWIOPrerollCompleteNotification));
}

TEST_F(DWVideoViewControllerControlsTest, FullScreenSwitchesInPortraitAndExplainsItselfInLandscape) {
  auto p = open(storedVideo("1"));
  // In portrait each tap toggles the full-screen flag, and the first also requests a full layout.
  p->controlFullscreen()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_TRUE(p->isIPadFullscreen());
  EXPECT_TRUE(p->needToLayoutEverything());
  p->controlFullscreen()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_FALSE(p->isIPadFullscreen());
  ui::Application::shared()->setStatusBarOrientation(ui::InterfaceOrientation::LandscapeRight);
  // In landscape the tap leaves full screen off and adds an alert with this title as the latest
  // entry in the journal.
  p->controlFullscreen()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_FALSE(p->isIPadFullscreen());
  const auto& alerts = ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared());
  ASSERT_FALSE(alerts.empty());
  EXPECT_EQ(alerts.back()->title(), "How to exit Fullscreen");
}

TEST_F(DWVideoViewControllerControlsTest, WhileAPrerollIsAwaitedTheTopBarIsNotReenabled) {
  config()->setArePrerollAdsEnabled(true);
  // Preroll ads are enabled with a preroll frequency of 0, so the screen opens waiting for a
  // preroll.
  config()->setDwioAdFrequencyPreroll(0);
  auto p = open(storedVideo("1"));
  p->setTopControlsVisible(true);
  advance(0.5);
  // Showing the top bar leaves back and share disabled while search stays enabled.
  EXPECT_FALSE(p->customBackButton()->isEnabled());
  EXPECT_FALSE(p->controlShare()->isEnabled());
  EXPECT_TRUE(p->controlSearchButton()->isEnabled());
  // The play button stays passive too.
  p->controlPlay()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  runUntilIdle();
  // Tapping play while the preroll is awaited does not start playback; the state is still Stopped
  // after the run loop empties.
  EXPECT_EQ(state(p), MoviePlaybackState::Stopped);
}

}  // namespace
}  // namespace player_test
