// The YouTube back end of the player screen: which videos use it, the ready
// callback under the autoplay rule, the end reported once at a real end, the
// spinner for the player's own pauses only, continuous play after its end,
// the view's errors on the failure path and the length of a video whose
// record names none.
#include <gtest/gtest.h>

#include "media/testing/YouTubePlayerViewTestPeer.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/ViewControllers/player/PlayerTestSupport.h"
#include "sdk/ViewControllers/player/testing/DWVideoViewControllerTestPeer.h"

namespace player_test {
namespace {

using media::YouTubePlayerState;

// Each test starts with the backend naming one stream address for every video. linkVideo builds a
// video flagged as coming from a YouTube link with a 30 s record length, and the end tests wait
// exactly that long with advance(30).
class DWVideoViewControllerYouTubeTest : public PlayerTest {
protected:
  void SetUp() override {
    PlayerTest::SetUp();
    address = media_url("yt-stream.mp4");
    // The fetch reply names this address, so the YouTube view and the movie player are both handed
    // it; a test changes how the stream behaves by scripting media for this same address.
    backendAnswers(address);
  }
  // The upper-case type and the link flag together put the video on the YouTube view whatever the
  // native setting; the 30 s length is cleared by tests that need the view to read the stream's
  // own length.
  std::shared_ptr<DWVideo> linkVideo() {
    auto v = resolvedVideo("YOUTUBE", "dQw4w9WgXcQ");
    v->setIsFromYoutubeLink(true);
    v->setDuration(30);
    return v;
  }
  // Reads the YouTube view's own state, not the movie player's playbackState that the fixture's
  // state() helper reads.
  static YouTubePlayerState ytState(const std::shared_ptr<DWVideoViewController>& p) {
    return p->ytPlayer()->playerState();
  }
  std::string address;
};

TEST_F(DWVideoViewControllerYouTubeTest, FeedLinksAndNativeYouTubeVideosUseTheYouTubeView) {
  struct Case {
    const char* name;
    bool link;
    bool nativeSetting;
    std::string type;
    bool youTube;
  };
  // Per the table, the link flag alone picks the YouTube view, while an unflagged video needs both
  // the setting on and a YouTube type, here written "YouTube".
  for (const Case& c : {Case{"feed link, setting off", true, false, "YOUTUBE", true},
                        Case{"youtube, setting on", false, true, "YouTube", true},
                        Case{"youtube, setting off", false, false, "youtube", false},
                        Case{"vimeo, setting on", false, true, "vimeo", false}}) {
    config()->setNativeYoutubeEnabled(c.nativeSetting);
    auto v = resolvedVideo(c.type, "dQw4w9WgXcQ");
    v->setIsFromYoutubeLink(c.link);
    // The server keeps its requests across cases, so each case counts from the total it found
    // rather than from zero.
    const std::size_t playsBefore = reported("video/play");
    auto p = open(v);
    idle();
    EXPECT_EQ(p->usesYouTubeBackEnd(), c.youTube) << c.name;
    if (c.youTube) {
      EXPECT_EQ(media::YouTubePlayerViewTestPeer::videoId(*p->ytPlayer()), "dQw4w9WgXcQ") << c.name;
      // The expected value is the controller's own youTubePlayerVars(), so this checks that the
      // view received them, not what they contain.
      EXPECT_EQ(media::YouTubePlayerViewTestPeer::playerVars(*p->ytPlayer()), DWVideoViewController::youTubePlayerVars()) << c.name;
      EXPECT_EQ(p->youtubeURL(), address) << c.name;
      EXPECT_EQ(ytState(p), YouTubePlayerState::Playing) << c.name;
      EXPECT_EQ(p->activePlayerView(), p->ytPlayer()) << c.name;
    } else {
      EXPECT_EQ(p->player()->contentURL(), address) << c.name;
    }
    // Either back end sends exactly one play report per opened video.
    EXPECT_EQ(reported("video/play"), playsBefore + 1) << c.name;
    // The screen is popped and its work settled so that the next case opens on an empty harness.
    harness->pop();
    idle();
  }
}

// A ready view is not started without autoplay: its state stays Unknown until the big play button
// is tapped.
TEST_F(DWVideoViewControllerYouTubeTest, WithAutoplayOffTheReadyViewShowsTheBigPlayButtonAndWaits) {
  setAutoplay(false);
  auto p = open(linkVideo());
  idle();
  ASSERT_TRUE(media::YouTubePlayerViewTestPeer::isReady(*p->ytPlayer()));
  ASSERT_TRUE(p->videoPlayButton());
  EXPECT_FALSE(p->videoPlayButton()->isHidden());
  EXPECT_EQ(ytState(p), YouTubePlayerState::Unknown);
  // The indicator may not exist at all; the ternary counts a missing indicator as alpha 0.
  EXPECT_EQ(DWVideoViewControllerTestPeer::existingActivityIndicatorView(*p) ? DWVideoViewControllerTestPeer::existingActivityIndicatorView(*p)->alpha() : 0, 0);
  p->videoPlayButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  runUntilIdle();
  EXPECT_EQ(ytState(p), YouTubePlayerState::Playing);
  EXPECT_TRUE(p->videoPlayButton()->isHidden());
}

TEST_F(DWVideoViewControllerYouTubeTest, AStopReportIsNoEndAndTheRealEndIsReportedOnce) {
  auto p = open(linkVideo());
  idle();
  ASSERT_EQ(ytState(p), YouTubePlayerState::Playing);
  idle();
  // "PLAY-1" is what the fixture's handler answers to the first play report; the second idle lets
  // that reply be stored.
  EXPECT_EQ(p->videoPlayID(), "PLAY-1");
  p->ytPlayer()->stopVideo();
  runUntilIdle();
  idle();
  EXPECT_EQ(reported("video/end"), 0u);
  // Compares the image bytes with the bundle's play image rather than comparing the image objects.
  EXPECT_EQ(p->controlPlay()->currentImage()->bytes(), DWGetImageFromBundle("DWVideoPlay.png")->bytes());
  p->playerPlay();
  runUntilIdle();
  // Thirty seconds is linkVideo's length, so the resumed video reaches its real end here.
  advance(30);
  idle();
  EXPECT_EQ(ytState(p), YouTubePlayerState::Ended);
  EXPECT_EQ(server.requestsForPath(analytics("video/end")).size(), 1u);
  // The resume after the stop sent no second play report, and the end was counted once.
  EXPECT_EQ(server.requestsForPath(analytics("video/play")).size(), 1u);
}

TEST_F(DWVideoViewControllerYouTubeTest, AnUnstartedReportBeforeTheFirstPlayTakesNothingFromTheVideosEndReport) {
  setAutoplay(false);
  auto p = open(linkVideo());
  idle();
  p->ytPlayer()->stopVideo();
  runUntilIdle();
  idle();
  EXPECT_EQ(reported("video/end"), 0u);
  // A null sender takes the same path as a tap on the big play button.
  p->tappedPlayButton(nullptr);
  runUntilIdle();
  idle();
  advance(30);
  idle();
  EXPECT_EQ(reported("video/play"), 1u);
  EXPECT_EQ(reported("video/end"), 1u);
}

TEST_F(DWVideoViewControllerYouTubeTest, AnErrorOfTheViewTakesTheFailurePath) {
  // An id the view refuses: the one fallback cannot name it either, and the
  // video shows its failure instead of a spinner that never stops.
  auto v = linkVideo();
  // Spaces and the exclamation mark make the id one the view refuses.
  v->setRemoteId("not a video id!");
  auto p = open(v);
  idle();
  runUntilIdle();
  idle();
  EXPECT_TRUE(showsFailure(p));
  EXPECT_FALSE(spinning(p));
  // With no playback there is no play report.
  EXPECT_EQ(reported("video/play"), 0u);
}

TEST_F(DWVideoViewControllerYouTubeTest, AVideoWhoseRecordHasNoLengthEndsAtTheEndOfItsStream) {
  auto channel = std::make_shared<DWChannel>();
  channel->setChannelID(std::string("4"));
  // The stream is ready at once and 20 s long, so with no record length the view must report 20.
  media->script(address) = media::MediaScript().ready(0, 20);
  auto v = linkVideo();
  v->setDuration(std::nullopt);
  // CountingPlayer counts goToNextVideo calls, and the channel must be set before the push.
  auto p = CountingPlayer::make(v);
  p->setChannel(channel);
  harness->push(p);
  idle();
  runUntilIdle();
  idle();
  ASSERT_EQ(ytState(p), YouTubePlayerState::Playing);
  EXPECT_EQ(p->playbackDuration(), 20);
  advance(20);
  runUntilIdle();
  idle();
  EXPECT_EQ(ytState(p), YouTubePlayerState::Ended);
  EXPECT_EQ(reported("video/end"), 1u);
  // After the delay, exactly one step to the next video was taken.
  advance(DWVideoViewController::kContinuousPlayDelay);
  EXPECT_EQ(p->nextSteps, 1);
}

TEST_F(DWVideoViewControllerYouTubeTest, AStreamThatCannotBeOpenedFallsBackOnceThenPlays) {
  // Opening the backend's address fails; the fallback asks the video-info endpoint, which names a
  // 15 s stream.
  media->script(address) = media::MediaScript().fail(0);
  const std::string extracted = media_url("yt-extracted.mp4");
  media->script(extracted) = media::MediaScript().ready(0, 15);
  youtubeKnows("dQw4w9WgXcQ", extracted);
  auto v = linkVideo();
  v->setDuration(std::nullopt);
  auto p = open(v);
  idle();
  runUntilIdle();
  idle();
  runUntilIdle();
  // One video-info request: the fallback ran once and its address opened.
  EXPECT_EQ(server.requestsForPath("/get_video_info").size(), 1u);
  ASSERT_EQ(ytState(p), YouTubePlayerState::Playing);
  EXPECT_FALSE(showsFailure(p));
  advance(15);
  runUntilIdle();
  EXPECT_EQ(ytState(p), YouTubePlayerState::Ended);
}

TEST_F(DWVideoViewControllerYouTubeTest, TheUsersPauseShowsNoSpinnerAPlayerPauseDoes) {
  auto p = open(linkVideo());
  idle();
  ASSERT_EQ(ytState(p), YouTubePlayerState::Playing);
  // The control button toggles the view between pause and play; a pause the user asks for shows no
  // spinner.
  p->controlPlay()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  runUntilIdle();
  EXPECT_EQ(ytState(p), YouTubePlayerState::Paused);
  EXPECT_FALSE(spinning(p));
  p->controlPlay()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  runUntilIdle();
  EXPECT_EQ(ytState(p), YouTubePlayerState::Playing);
  EXPECT_FALSE(spinning(p));
  // The view pausing by itself (buffering trouble) shows the spinner.
  p->ytPlayer()->pauseVideo();
  runUntilIdle();
  EXPECT_TRUE(spinning(p));
  // The spinner is centred on the YouTube view.
  EXPECT_EQ(DWVideoViewControllerTestPeer::existingActivityIndicatorView(*p)->center(), p->ytPlayer()->center());
}

TEST_F(DWVideoViewControllerYouTubeTest, ContinuousPlayAfterTheEndNeedsAChannelButNoVisibleInformationArea) {
  auto channel = std::make_shared<DWChannel>();
  channel->setChannelID(std::string("4"));
  for (bool withChannel : {true, false}) {
    auto p = CountingPlayer::make(linkVideo());
    p->setChannel(withChannel ? channel : nullptr);
    harness->push(p);
    idle();
    // The information area is made invisible to show that continuous play does not depend on it.
    p->infoContainerView()->setAlpha(0);
    advance(30);
    runUntilIdle();
    // At the end the YouTube view is faded out, with or without a channel.
    EXPECT_EQ(p->ytPlayer()->alpha(), 0);
    advance(DWVideoViewController::kContinuousPlayDelay);
    // The step to the next video needs a channel: one with it, none without.
    EXPECT_EQ(p->nextSteps, withChannel ? 1 : 0);
    harness->pop();
    idle();
  }
}

TEST_F(DWVideoViewControllerYouTubeTest, TheOverlayReadsTheViewsLengthInWholeSeconds) {
  auto v = linkVideo();
  // 125.8 s reads as 125, so the fraction is dropped, not rounded up to 126.
  v->setDuration(125.8);
  auto p = open(v);
  idle();
  advance(62);
  EXPECT_EQ(p->playbackDuration(), 125);
  EXPECT_EQ(p->controlLabelCurrentTime()->text(), "1:02");
  // After 62 s: 1:02 played and 125 − 62 = 63 s left, shown as -1:03.
  EXPECT_EQ(p->controlLabelRemainingTime()->text(), "-1:03");
}

}  // namespace
}  // namespace player_test
