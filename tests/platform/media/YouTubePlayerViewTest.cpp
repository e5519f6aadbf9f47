/*
 * Tests the embedded video player view on the scripted media engine and a manual clock. The
 * Recorder delegate logs each ready, state and error callback as a string, so tests compare whole
 * callback sequences with take(). The fixture makes a fresh view and sets the recorder as its
 * delegate before each test. Load and play callbacks arrive asynchronously, so tests call
 * runUntilIdle before checking the log. The length comes from setVideoLength when positive, or
 * else from the stream set with setStreamAddress.
 */
#include "media/YouTubePlayerView.h"

#include <gtest/gtest.h>

#include "media/ScriptedMediaEngine.h"
#include "media/testing/YouTubePlayerViewTestPeer.h"
#include "support/PlatformTest.h"

namespace {

using media::YouTubePlayerState;

// Turns each delegate callback into a log entry; state changes are named by youTubeStateName.
struct Recorder : media::YouTubePlayerViewDelegate {
  std::vector<std::string> log;
  void playerViewDidBecomeReady(media::YouTubePlayerView&) override { log.push_back("ready"); }
  void playerViewDidChangeToState(media::YouTubePlayerView&, YouTubePlayerState s) override {
    log.push_back(media::youTubeStateName(s));
  }
  void playerViewReceivedError(media::YouTubePlayerView&, media::YouTubePlayerError) override {
    log.push_back("error");
  }
  // Returns the log and empties it, so each check sees only the callbacks since the last take.
  std::vector<std::string> take() { return std::exchange(log, {}); }
};

class YouTubePlayerViewTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    view = ui::make<media::YouTubePlayerView>();
    recorder = std::make_shared<Recorder>();
    // The recorder is held by the fixture as well, so it outlives the view when a test resets the
    // view.
    view->setDelegate(recorder);
  }
  using Log = std::vector<std::string>;
  std::shared_ptr<media::YouTubePlayerView> view;
  std::shared_ptr<Recorder> recorder;
};

TEST_F(YouTubePlayerViewTest, LoadsThenPlaysItsLengthOnTheClock) {
  view->setVideoLength(125);
  EXPECT_TRUE(view->loadWithVideoId("dQw4w9WgXcQ", {{"autoplay", 1}, {"controls", 0}}));
  // The peer reads the stored player variables, showing the options passed to load are kept.
  EXPECT_EQ(media::YouTubePlayerViewTestPeer::playerVars(*view).at("controls"), 0);
  // Playing before the ready callback is dropped: after idling, the state is still Unknown rather
  // than buffering.
  view->playVideo();  // not ready yet: nothing
  runUntilIdle();
  EXPECT_EQ(recorder->take(), (Log{"ready"}));
  // Even with autoplay set to 1, nothing plays until playVideo is called after ready.
  EXPECT_EQ(view->playerState(), YouTubePlayerState::Unknown);  // autoplay waits for playVideo

  view->playVideo();
  // playVideo sets Buffering at once; playing is reported only after the run loop idles.
  EXPECT_EQ(view->playerState(), YouTubePlayerState::Buffering);
  runUntilIdle();
  EXPECT_EQ(recorder->take(), (Log{"buffering", "playing"}));
  advance(62);
  EXPECT_DOUBLE_EQ(view->currentTime(), 62);
  // The description shows times as minutes and seconds: 62 s as 1:02 against the 125 s length as
  // 2:05.
  EXPECT_EQ(view->dumpDescription(), "youtube dQw4w9WgXcQ playing 1:02 / 2:05");
  // 62 + 63 = 125 reaches the length, so ended is reported and the time stops at 125.
  advance(63);
  EXPECT_EQ(recorder->take(), (Log{"ended"}));
  EXPECT_DOUBLE_EQ(view->currentTime(), 125);
}

TEST_F(YouTubePlayerViewTest, PauseSeekAndStop) {
  view->setVideoLength(60);
  view->loadWithVideoId("abc_DEF-123", {});
  runUntilIdle();
  view->playVideo();
  runUntilIdle();
  advance(10);
  view->pauseVideo();
  advance(5);
  EXPECT_DOUBLE_EQ(view->currentTime(), 10);
  // Seeking while paused and then playing goes through buffering and playing again; 5 s from 50
  // gives 55.
  view->seekToSeconds(50, true);
  view->playVideo();
  runUntilIdle();
  advance(5);
  EXPECT_DOUBLE_EQ(view->currentTime(), 55);
  // Stopping resets the time to 0 and reports unstarted.
  view->stopVideo();
  runUntilIdle();
  EXPECT_DOUBLE_EQ(view->currentTime(), 0);
  EXPECT_EQ(recorder->take(),
            (Log{"ready", "buffering", "playing", "paused", "buffering", "playing", "unstarted"}));
}

TEST_F(YouTubePlayerViewTest, AnUnknownLengthPlaysUntilStoppedAndBadIdsAreRefused) {
  // A negative length counts as unknown: duration reads 0 and the video keeps playing after 10000
  // s with no end.
  view->setVideoLength(-3);
  view->loadWithVideoId("abc", {});
  runUntilIdle();
  view->playVideo();
  runUntilIdle();
  advance(10000);
  EXPECT_EQ(view->playerState(), YouTubePlayerState::Playing);
  EXPECT_EQ(view->duration(), 0);
  recorder->take();
  // Each refused id makes load return false and yields exactly one error callback once idle.
  for (const char* id : {"", "a b", "<script>", "../x"}) {
    EXPECT_FALSE(view->loadWithVideoId(id, {})) << id;
    runUntilIdle();
    EXPECT_EQ(recorder->take(), (Log{"error"})) << id;
  }
}

TEST_F(YouTubePlayerViewTest, WithoutALengthTheStreamGivesItAndAStreamThatCannotPlayIsAnError) {
  auto& media = media::ScriptedMedia::install();
  // Assigning a fresh script replaces whatever was set for that address.
  media.script("https://cdn.example/yt.mp4") = media::MediaScript().ready(0, 20);
  media.script("https://cdn.example/dead.mp4") = media::MediaScript().fail(0);
  view->setStreamAddress(std::string("https://cdn.example/yt.mp4"));
  view->loadWithVideoId("abc", {});
  runUntilIdle();
  view->playVideo();
  runUntilIdle();
  // With no length set, the duration comes from the stream's 20 s, and 20 s of play ends it.
  EXPECT_EQ(view->duration(), 20);
  advance(20);
  EXPECT_EQ(view->playerState(), YouTubePlayerState::Ended);
  EXPECT_EQ(recorder->take(), (Log{"ready", "buffering", "playing", "ended"}));

  // A length given wins over the stream's.
  view->setVideoLength(8);
  // Loading again with a given length of 8 overrides the stream's 20.
  view->loadWithVideoId("abc", {});
  runUntilIdle();
  EXPECT_EQ(view->duration(), 8);
  recorder->take();

  // A length of 0 leaves the stream to decide, and this stream fails: an error is logged and
  // playing never is.
  view->setVideoLength(0);
  view->setStreamAddress(std::string("https://cdn.example/dead.mp4"));
  view->loadWithVideoId("abc", {});
  runUntilIdle();
  view->playVideo();
  runUntilIdle();
  advance(60);
  EXPECT_NE(view->playerState(), YouTubePlayerState::Playing);
  const auto log = recorder->take();
  EXPECT_NE(std::find(log.begin(), log.end(), "error"), log.end());
  EXPECT_EQ(std::find(log.begin(), log.end(), "playing"), log.end());
}

TEST_F(YouTubePlayerViewTest, NoCallbackOnceTheViewIsGone) {
  view->loadWithVideoId("abc", {});
  // The view is gone before the pending load callbacks run, and none reach the still-living
  // recorder.
  view.reset();
  runUntilIdle();
  EXPECT_TRUE(recorder->log.empty());
}

TEST(YouTubePlayerStateTest, TheIframeApiNumbers) {
  // Each state maps to the number the iframe player API uses for it.
  EXPECT_EQ(media::youTubeStateCode(YouTubePlayerState::Unstarted), -1);
  EXPECT_EQ(media::youTubeStateCode(YouTubePlayerState::Ended), 0);
  EXPECT_EQ(media::youTubeStateCode(YouTubePlayerState::Playing), 1);
  EXPECT_EQ(media::youTubeStateCode(YouTubePlayerState::Paused), 2);
  EXPECT_EQ(media::youTubeStateCode(YouTubePlayerState::Buffering), 3);
  EXPECT_EQ(media::youTubeStateCode(YouTubePlayerState::Cued), 5);
}

}  // namespace
