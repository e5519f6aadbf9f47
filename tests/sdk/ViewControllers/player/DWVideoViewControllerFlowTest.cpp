// The playback flow of the player screen: resolution by source type, the
// rating count, the pre-roll gate and its waits, the autoplay rule, the one
// fallback per video, the failed state, continuous play, the analytics
// reports and the screen being covered and shown again.
#include <gtest/gtest.h>

#include "fnd/Text.h"
#include "fnd/UserDefaults.h"
#include "media/AudioSession.h"
#include "media/testing/AudioSessionTestPeer.h"
#include "media/testing/ScriptedMediaEngineTestPeer.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/ViewControllers/player/PlayerTestSupport.h"
#include "sdk/ViewControllers/player/testing/DWVideoViewControllerTestPeer.h"
#include "sdk/Views/testing/DWTabViewTestPeer.h"
#include "ui/AlertView.h"
#include "ui/ReadableScreen.h"
#include "ui/Application.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/Dialogs.h"

namespace player_test {
namespace {

using media::MoviePlaybackState;

class DWVideoViewControllerFlowTest : public PlayerTest {
protected:
  void enablePreroll(std::uint64_t frequency, bool platform = false) {
    config()->setArePrerollAdsEnabled(true);
    config()->setDwioAdFrequencyPreroll(frequency);
    config()->setIAdPrerollEnable(platform);
  }
  static void endPreroll() { fnd::NotificationCenter::defaultCenter().post(kDWIOPrerollCompleteNotification); }
  std::size_t prerollRequests() const { return postedCount("ShowDWIOPrerollAd"); }
  // The rectangle travels in the platform's text form.
  std::optional<std::string> lastPrerollRect() const {
    for (auto it = posted.rbegin(); it != posted.rend(); ++it)
      if (it->name == "ShowDWIOPrerollAd") return it->userInfo.value<std::string>("rect");
    return std::nullopt;
  }
  std::shared_ptr<CountingPlayer> openCounting(const std::shared_ptr<DWVideo>& video,
                                               std::shared_ptr<DWChannel> channel) {
    auto p = CountingPlayer::make(video);
    p->setChannel(std::move(channel));
    harness->push(p);
    runUntilIdle();
    return p;
  }
  // A screen presented over the player (as the login screen is), and its going.
  std::shared_ptr<ui::ViewController> cover(const std::shared_ptr<DWVideoViewController>& p) {
    auto screen = ui::make<ui::ViewController>();
    p->presentViewController(screen, false);
    runUntilIdle();
    return screen;
  }
  void uncover(const std::shared_ptr<ui::ViewController>& screen) {
    screen->dismissViewControllerAnimated(false);
    runUntilIdle();
  }
  // Plays a stored video to its report, then leaves it.
  void playOne(const std::string& id) {
    auto p = open(storedVideo(id));
    idle();
    EXPECT_EQ(state(p), MoviePlaybackState::Playing) << id;
    harness->pop();
    idle();
  }
};

TEST_F(DWVideoViewControllerFlowTest, SourceTypesPickTheBackendOrTheStoredAddress) {
  const std::string backendAddress = media_url("from-backend.mp4");
  backendAnswers(backendAddress);
  struct Case {
    std::optional<std::string> type;
    bool throughBackend;
  };
  const std::vector<Case> cases = {
      {"youtube", true}, {"YouTube", true}, {"YOUTUBE", true}, {"Dailymotion", true}, {"vimeo", true},
      {"mp4", false},    {"", false},       {std::nullopt, false},
  };
  std::size_t generated = 0;
  for (const auto& c : cases) {
    auto v = storedVideo("9");
    v->setSourceType(c.type);
    auto p = open(v);
    idle();
    const std::string label = c.type.value_or("(none)");
    const std::size_t now = server.requestsForPath(kGenerate).size();
    EXPECT_EQ(now - generated, c.throughBackend ? 1u : 0u) << label;
    generated = now;
    EXPECT_EQ(p->player()->contentURL(), c.throughBackend ? backendAddress : *v->url()) << label;
    EXPECT_EQ(state(p), MoviePlaybackState::Playing) << label;
    EXPECT_FALSE(spinning(p)) << label;
    harness->pop();
    idle();
  }
}

TEST_F(DWVideoViewControllerFlowTest, ThePrerollCountFollowsReportedPlaysWithFrequencyThree) {
  enablePreroll(3);
  for (const char* id : {"1", "2", "3"}) playOne(id);
  EXPECT_EQ(prerollRequests(), 0u);
  EXPECT_EQ(config()->dwioCurrentViewPrerollCount(), 3u);

  // The fourth resolved video gets a pre-roll, which sets the count back.
  auto p = open(storedVideo("4"));
  EXPECT_EQ(prerollRequests(), 1u);
  EXPECT_EQ(config()->dwioCurrentViewPrerollCount(), 0u);
  EXPECT_TRUE(p->isWaitingForPrerollToComplete());
  EXPECT_FALSE(p->customBackButton()->isEnabled());
  EXPECT_TRUE(p->chromecastButton()->isHidden());
  idle();
  EXPECT_NE(state(p), MoviePlaybackState::Playing);
  endPreroll();
  idle();
  EXPECT_EQ(state(p), MoviePlaybackState::Playing);
  EXPECT_TRUE(p->customBackButton()->isEnabled());
  // Its own reported play counts.
  EXPECT_EQ(config()->dwioCurrentViewPrerollCount(), 1u);

  // A play whose report fails does not count.
  harness->pop();
  failPlayReports = true;
  playOne("5");
  EXPECT_EQ(config()->dwioCurrentViewPrerollCount(), 1u);
}

TEST_F(DWVideoViewControllerFlowTest, FrequencyZeroGivesEveryVideoAPreroll) {
  enablePreroll(0);
  for (const char* id : {"1", "2"}) {
    auto p = open(storedVideo(id));
    EXPECT_TRUE(p->isWaitingForPrerollToComplete()) << id;
    endPreroll();
    idle();
    EXPECT_EQ(state(p), MoviePlaybackState::Playing) << id;
    harness->pop();
    idle();
  }
  EXPECT_EQ(prerollRequests(), 2u);
  // The band under the top bar at the default ratio, every digit kept.
  const auto text = lastPrerollRect();
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "{{0, 64}, {320, 180.7909604519774}}");
  const auto rect = gfx::rectFromString(*text);
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->size.height, 320 / 1.77);
}

TEST_F(DWVideoViewControllerFlowTest, AutoplayOffWaitsAndAPrerollStartsTheVideo) {
  setAutoplay(false);
  auto waiting = open(storedVideo("1"));
  idle();
  advance(30);
  EXPECT_EQ(state(waiting), MoviePlaybackState::Stopped);
  EXPECT_TRUE(media::ScriptedMediaTestPeer::openedAddresses(*media).empty()) << "nothing is loaded before play";
  ASSERT_TRUE(waiting->videoPlayButton());
  EXPECT_TRUE(waiting->thumb());
  // The user's tap starts it.
  waiting->videoPlayButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  runUntilIdle();
  EXPECT_EQ(state(waiting), MoviePlaybackState::Playing);
  harness->pop();
  idle();

  enablePreroll(0);
  auto afterAd = open(storedVideo("2"));
  EXPECT_EQ(prerollRequests(), 1u);
  endPreroll();
  runUntilIdle();
  EXPECT_EQ(state(afterAd), MoviePlaybackState::Playing);
}

TEST_F(DWVideoViewControllerFlowTest, ThePlatformPrerollUnderHalfASecondFallsBackToTheAdLayer) {
  enablePreroll(0, true);
  struct Case {
    std::optional<double> adLength;
    bool fallsBack;
  };
  for (const Case& c : {Case{std::nullopt, true}, Case{0.4, true}, Case{0.5, false}, Case{8.0, false}}) {
    media->setPrerollAdLength(c.adLength);
    const auto before = prerollRequests();
    auto p = DWVideoViewController::initWithVideo(storedVideo("1"));
    harness->push(p);
    ASSERT_TRUE(p->iAdPrerollController());
    EXPECT_EQ(p->iAdPrerollController()->view()->superview(), p->view());
    advance(c.adLength.value_or(0));
    EXPECT_FALSE(p->iAdPrerollController());
    EXPECT_EQ(prerollRequests() - before, c.fallsBack ? 1u : 0u) << c.adLength.value_or(0);
    if (c.fallsBack) {
      EXPECT_TRUE(p->isWaitingForPrerollToComplete());
      EXPECT_EQ(lastPrerollRect(), gfx::stringFromRect(p->prerollRect()));
      endPreroll();
    }
    runUntilIdle();
    EXPECT_FALSE(p->isWaitingForPrerollToComplete());
    EXPECT_EQ(state(p), MoviePlaybackState::Playing);
    harness->pop();
    idle();
  }
}

TEST_F(DWVideoViewControllerFlowTest, AnUnansweredPrerollEndsAfterItsTimeLimitAndIsLetGo) {
  enablePreroll(0);
  auto p = open(storedVideo("1"));
  ASSERT_TRUE(p->isWaitingForPrerollToComplete());
  advance(DWVideoViewController::kPrerollStartTimeLimit - 0.1);
  EXPECT_TRUE(p->isWaitingForPrerollToComplete());
  EXPECT_FALSE(p->customBackButton()->isEnabled());
  EXPECT_EQ(postedCount(kDWDismissPrerollNotification), 0u);
  advance(0.1);
  EXPECT_FALSE(p->isWaitingForPrerollToComplete());
  EXPECT_TRUE(p->customBackButton()->isEnabled());
  // The pre-roll it no longer waits for goes (or, still on its way, shows
  // nothing): it cannot cover the video that plays now.
  EXPECT_EQ(postedCount(kDWDismissPrerollNotification), 1u);
  runUntilIdle();
  EXPECT_EQ(state(p), MoviePlaybackState::Playing);

  // An ad that has started may run longer.
  harness->pop();
  idle();
  auto q = open(storedVideo("2"));
  advance(5);
  fnd::NotificationCenter::defaultCenter().post(kDWIOPrerollStartedNotification);
  advance(60);
  EXPECT_TRUE(q->isWaitingForPrerollToComplete());
  endPreroll();
  EXPECT_FALSE(q->isWaitingForPrerollToComplete());
  EXPECT_EQ(postedCount(kDWDismissPrerollNotification), 1u) << "an ad that ended needs no letting go";
}

TEST_F(DWVideoViewControllerFlowTest, LeavingDuringThePrerollLetsItGoAndGivesTheMenuBack) {
  enablePreroll(0);
  backendAnswers(media_url("b.mp4"));
  auto p = open(resolvedVideo());
  idle();
  ASSERT_TRUE(p->isWaitingForPrerollToComplete());
  ASSERT_GE(postedCount(kDWNotificationDisableMenu), 1u);
  const auto enabled = postedCount(kDWNotificationEnableMenu);
  harness->pop();
  runUntilIdle();
  EXPECT_EQ(postedCount(kDWDismissPrerollNotification), 1u);
  EXPECT_EQ(postedCount(kDWNotificationEnableMenu), enabled + 1);
  // An end heard later starts nothing.
  endPreroll();
  runUntilIdle();
  EXPECT_NE(state(p), MoviePlaybackState::Playing);
}

TEST_F(DWVideoViewControllerFlowTest, APrerollAskedAfterTheScreenOnceDisappearedIsStillHeard) {
  auto p = open(storedVideo("1"));
  idle();
  auto login = cover(p);
  EXPECT_EQ(state(p), MoviePlaybackState::Paused);
  uncover(login);
  EXPECT_EQ(state(p), MoviePlaybackState::Playing);
  // The next video asks for a pre-roll.
  enablePreroll(0);
  p->resetWithVideo(storedVideo("2"));
  ASSERT_TRUE(p->isWaitingForPrerollToComplete());
  fnd::NotificationCenter::defaultCenter().post(kDWPrerollShowVideoError);
  EXPECT_FALSE(p->isWaitingForPrerollToComplete());
  runUntilIdle();
  EXPECT_EQ(state(p), MoviePlaybackState::Playing);
}

TEST_F(DWVideoViewControllerFlowTest, AVideoWaitingWhenCoveredStartsWhenShownAgain) {
  setAutoplay(false);
  auto p = open(storedVideo("1"));
  idle();
  auto login = cover(p);
  EXPECT_EQ(state(p), MoviePlaybackState::Stopped);
  uncover(login);
  EXPECT_EQ(state(p), MoviePlaybackState::Playing);
}

TEST_F(DWVideoViewControllerFlowTest, ACoveredVideoResumesWhereItWasUnlessItEndedOrTheUserPausedIt) {
  struct Case {
    const char* name;
    double playedBefore;  // seconds of the 20 s video before the cover
    bool userPaused;
    MoviePlaybackState afterUncover;
  };
  for (const Case& c : {Case{"playing", 7, false, MoviePlaybackState::Playing},
                        Case{"paused by the user", 7, true, MoviePlaybackState::Paused},
                        Case{"ended", 20, false, MoviePlaybackState::Stopped}}) {
    SCOPED_TRACE(c.name);
    server.clearRequests();
    media->script(media_url("1.mp4")) = media::MediaScript().ready(0, 20);
    auto p = open(storedVideo("1"));
    idle();
    ASSERT_EQ(state(p), MoviePlaybackState::Playing);
    advance(c.playedBefore);
    if (c.userPaused) p->controlPlay()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    idle();
    const double at = p->player()->currentPlaybackTime();
    const std::size_t endsBefore = reported("video/end");
    auto sheet = cover(p);
    advance(30);  // a long while under the cover
    idle();
    EXPECT_NE(state(p), MoviePlaybackState::Playing);
    EXPECT_EQ(reported("video/end"), endsBefore) << "a cover is no end";
    uncover(sheet);
    idle();
    EXPECT_EQ(state(p), c.afterUncover);
    if (c.afterUncover != MoviePlaybackState::Stopped) {
      EXPECT_DOUBLE_EQ(p->player()->currentPlaybackTime(), at) << "on from where it was";
    }
    // The real end is reported, once.
    if (c.userPaused) p->playerPlay();
    advance(20);
    idle();
    EXPECT_EQ(reported("video/end"), 1u);
    harness->pop();
    idle();
    EXPECT_EQ(reported("video/end"), 1u);
  }
}

TEST_F(DWVideoViewControllerFlowTest, TheLoginPromptPausesTheVideoUntilTheLoginScreenHasGone) {
  auto p = open(storedVideo("1"));
  idle();
  advance(4);
  p->loginToAddComment();
  auto alert = ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared());
  ASSERT_TRUE(alert);
  ASSERT_TRUE(ui::testing::tapButton(alert, "Log in"));
  runUntilIdle();
  EXPECT_EQ(state(p), MoviePlaybackState::Paused);
  // The login screen over the player, then gone: the video goes on.
  uncover(cover(p));
  idle();
  EXPECT_EQ(state(p), MoviePlaybackState::Playing);
  EXPECT_DOUBLE_EQ(p->player()->currentPlaybackTime(), 4);
  EXPECT_EQ(reported("video/end"), 0u);
}

TEST_F(DWVideoViewControllerFlowTest, LeavingTheScreenStopsTheVideoAndReportsItsEnd) {
  auto p = open(storedVideo("1"));
  idle();
  advance(3);
  harness->pop();
  idle();
  EXPECT_EQ(state(p), MoviePlaybackState::Stopped);
  EXPECT_EQ(reported("video/end"), 1u);
}

TEST_F(DWVideoViewControllerFlowTest, OneFallbackPerVideoForABackendFailure) {
  backendRefuses();
  const std::string extracted = media_url("extracted.mp4");
  youtubeKnows("abc_DEF-123", extracted);
  media->script(extracted) = media::MediaScript().ready(0, 30).fail(5);
  auto p = open(resolvedVideo());
  idle();
  EXPECT_EQ(p->player()->contentURL(), extracted);
  EXPECT_EQ(state(p), MoviePlaybackState::Playing);
  EXPECT_EQ(server.requestsForPath("/get_video_info").size(), 1u);
  EXPECT_FALSE(showsFailure(p));
  // The fallback was this video's one: a player error later is its end.
  advance(5);
  idle();
  EXPECT_EQ(server.requestsForPath("/get_video_info").size(), 1u);
  EXPECT_TRUE(showsFailure(p));
  EXPECT_FALSE(spinning(p));
}

TEST_F(DWVideoViewControllerFlowTest, ABackendFailureThenAPlayerErrorUseTheOneFallbackAndShowTheFailure) {
  backendRefuses();
  const std::string extracted = media_url("extracted.mp4");
  youtubeKnows("abc_DEF-123", extracted);
  media->script(extracted).fail(0.5);
  auto p = open(resolvedVideo());
  idle();
  advance(0.5);
  idle();
  EXPECT_EQ(server.requestsForPath("/get_video_info").size(), 1u);
  EXPECT_TRUE(showsFailure(p));
  EXPECT_FALSE(spinning(p));
  EXPECT_EQ(DWVideoViewControllerTestPeer::playbackFailedLabel(*p)->text(), DWVideoViewController::kPlaybackFailedText);
  // Stable: nothing changes while time passes.
  advance(600);
  idle();
  EXPECT_TRUE(showsFailure(p));
  EXPECT_EQ(server.requestsForPath("/get_video_info").size(), 1u);
  EXPECT_EQ(media::ScriptedMediaTestPeer::openedAddresses(*media).size(), 1u);
}

TEST_F(DWVideoViewControllerFlowTest, APlayerErrorFallsBackOnceThenASecondErrorLeavesTheFailedState) {
  const std::string fromBackend = media_url("backend.mp4");
  const std::string extracted = media_url("extracted.mp4");
  backendAnswers(fromBackend);
  youtubeKnows("abc_DEF-123", extracted);
  media->script(fromBackend).fail(1);
  media->script(extracted).fail(1);
  auto p = open(resolvedVideo());
  idle();
  advance(1);
  idle();
  EXPECT_EQ(server.requestsForPath("/get_video_info").size(), 1u);
  EXPECT_EQ(p->player()->contentURL(), extracted);
  advance(1);
  idle();
  EXPECT_EQ(server.requestsForPath("/get_video_info").size(), 1u);
  EXPECT_TRUE(showsFailure(p));
  EXPECT_FALSE(spinning(p));
  EXPECT_TRUE(p->controlNextButton()->isUserInteractionEnabled());
  // The user may try again: the label goes once it plays.
  media->script(extracted) = media::MediaScript().ready(0, 30);
  p->controlPlay()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  runUntilIdle();
  EXPECT_EQ(state(p), MoviePlaybackState::Playing);
  EXPECT_FALSE(showsFailure(p));
}

TEST_F(DWVideoViewControllerFlowTest, ADailymotionVideoTheBackendCannotNameEndsInTheFailedState) {
  backendRefuses();
  auto p = open(resolvedVideo("dailymotion", "x7tgad0"));
  idle();
  EXPECT_TRUE(showsFailure(p));
  EXPECT_FALSE(spinning(p));
}

TEST_F(DWVideoViewControllerFlowTest, AStoredVideoWithoutAnAddressSaysAtOnceThatItCannotBePlayed) {
  for (const std::optional<std::string>& url : {std::optional<std::string>(), std::optional<std::string>("")}) {
    SCOPED_TRACE(url ? "empty address" : "no address");
    auto v = storedVideo("7");
    v->setUrl(url);
    auto p = open(v);
    idle();
    EXPECT_TRUE(showsFailure(p));
    EXPECT_FALSE(spinning(p));
    EXPECT_NE(ui::readableScreen(harness->window).find(DWVideoViewController::kPlaybackFailedText), std::string::npos);
    EXPECT_EQ(server.requestsForPath(kGenerate).size(), 0u);
    // Time changes nothing: no wait is left running.
    advance(60);
    idle();
    EXPECT_TRUE(showsFailure(p));
    EXPECT_FALSE(spinning(p));
    harness->pop();
    idle();
  }
  EXPECT_TRUE(media::ScriptedMediaTestPeer::openedAddresses(*media).empty());
}

// The play control on a failed video that has nothing to play keeps the
// message in sight instead of clearing it over an empty player.
TEST_F(DWVideoViewControllerFlowTest, TappingAFailedVideoWithoutAnAddressKeepsItsMessage) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<DWVideo>()> video;
  };
  backendRefuses();
  const std::vector<Case> cases = {
      {"no address of its own",
       [&] {
         auto v = storedVideo("7");
         v->setUrl(std::nullopt);
         return v;
       }},
      {"neither the backend nor the site named one", [&] { return resolvedVideo("dailymotion", "x7tgad0"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = open(c.video());
    idle();
    ASSERT_TRUE(showsFailure(p));
    for (int tap = 0; tap < 2; ++tap) {
      p->controlPlay()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
      idle();
      EXPECT_TRUE(showsFailure(p)) << tap;
      EXPECT_FALSE(spinning(p)) << tap;
      EXPECT_NE(ui::readableScreen(harness->window).find(DWVideoViewController::kPlaybackFailedText),
                std::string::npos)
          << tap;
    }
    harness->pop();
    idle();
  }
  EXPECT_TRUE(media::ScriptedMediaTestPeer::openedAddresses(*media).empty());
}

TEST_F(DWVideoViewControllerFlowTest, ContinuousPlayNeedsAChannelAndAVisibleInformationArea) {
  auto channel = std::make_shared<DWChannel>();
  channel->setChannelID(std::string("12"));
  struct Case {
    const char* name;
    bool withChannel;
    bool infoShows;
    bool setting;
    int expectedSteps;
  };
  for (const Case& c : {Case{"channel, info shows", true, true, true, 1}, Case{"no channel", false, true, true, 0},
                        Case{"info hidden", true, false, true, 0}, Case{"setting off", true, true, false, 0}}) {
    setContinuousPlay(c.setting);
    media->script(media_url("1.mp4")) = media::MediaScript().ready(0, 20);
    auto p = openCounting(storedVideo("1"), c.withChannel ? channel : nullptr);
    idle();
    ASSERT_EQ(state(p), MoviePlaybackState::Playing) << c.name;
    if (!c.infoShows) p->infoContainerView()->setAlpha(0);
    const std::size_t ends = reported("video/end");
    advance(20);
    EXPECT_EQ(p->nextSteps, 0) << c.name;
    idle();
    EXPECT_EQ(reported("video/end"), ends + 1) << c.name;
    advance(DWVideoViewController::kContinuousPlayDelay);
    EXPECT_EQ(p->nextSteps, c.expectedSteps) << c.name;
    EXPECT_EQ(p->activePlayerView()->alpha(), 0) << c.name;
    harness->pop();
    idle();
  }
}

TEST_F(DWVideoViewControllerFlowTest, PlayAndEndAreReportedOncePerVideo) {
  media->script(media_url("1.mp4")) = media::MediaScript().ready(0, 10);
  auto p = open(storedVideo("1"));
  idle();
  EXPECT_EQ(reported("video/play"), 1u);
  EXPECT_EQ(p->videoPlayID(), "PLAY-1");
  p->playerPause();
  p->playerPlay();
  idle();
  advance(10);
  idle();
  EXPECT_EQ(reported("video/end"), 1u);
  p->playerPlay();  // plays again from the start: no new reports
  idle();
  advance(10);
  idle();
  EXPECT_EQ(server.requestsForPath(analytics("video/play")).size(), 1u);
  auto ends = server.requestsForPath(analytics("video/end"));
  ASSERT_EQ(ends.size(), 1u);
}

TEST_F(DWVideoViewControllerFlowTest, TheRatingCountGrowsPerResolvedVideoUnlessNeverAsked) {
  config()->setRateMeEnabled(true);
  config()->saveRateMeCount(4);
  playOne("1");
  EXPECT_EQ(config()->rateMeCount(), 5);
  EXPECT_EQ(fnd::UserDefaults::standard()->integerForKey("rateMeCount"), 5);
  fnd::UserDefaults::standard()->setBool(kDWNeverRateThisAppKey, true);
  playOne("2");
  EXPECT_EQ(config()->rateMeCount(), 5);
}

TEST_F(DWVideoViewControllerFlowTest, AStallShowsTheSpinnerAndAUserPauseDoesNot) {
  media->script(media_url("1.mp4")) = media::MediaScript().ready(0, 60).stall(5).progress(8);
  auto p = open(storedVideo("1"));
  idle();
  EXPECT_FALSE(spinning(p));
  advance(5);
  EXPECT_TRUE(spinning(p));
  advance(3);
  EXPECT_FALSE(spinning(p));
  EXPECT_EQ(state(p), MoviePlaybackState::Playing);
  p->controlPlay()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(state(p), MoviePlaybackState::Paused);
  EXPECT_FALSE(spinning(p));
}

TEST_F(DWVideoViewControllerFlowTest, AVideoFromAHomeBannerGoesBackWhenItFails) {
  auto v = storedVideo("1");
  media->script(*v->url()).fail(0.5);
  auto p = DWVideoViewController::initWithVideo(v);
  p->setShouldBackToHome(true);
  harness->push(p);
  runUntilIdle();
  advance(0.5);
  advance(1);
  EXPECT_EQ(harness->menu->nav->topViewController(), root);
}

TEST_F(DWVideoViewControllerFlowTest, TheCreationSetsTheAudioSessionAndThePlayerVariables) {
  setAutoplay(false);
  auto first = DWVideoViewController::initWithVideo(storedVideo("1"));
  EXPECT_EQ(DWVideoViewController::youTubePlayerVars()["autoplay"], 0);
  setAutoplay(true);
  auto second = DWVideoViewController::initWithVideo(storedVideo("2"));
  // One dictionary for every screen.
  EXPECT_EQ(DWVideoViewController::youTubePlayerVars()["autoplay"], 1);
  EXPECT_EQ(DWVideoViewController::youTubePlayerVars()["controls"], 0);
  EXPECT_EQ(DWVideoViewController::youTubePlayerVars().size(), 9u);
  EXPECT_EQ(media::AudioSessionTestPeer::category(*media::AudioSession::sharedInstance()), media::kAudioSessionCategoryPlayback);
  EXPECT_EQ(first->supportedInterfaceOrientations(), 26u);
  first->setNeedToForceRotate(true);
  EXPECT_NE(first->supportedInterfaceOrientations(), 0u);
}

TEST_F(DWVideoViewControllerFlowTest, TheLabelsShowASpaceForWhatTheVideoLacks) {
  fnd::setCurrentLocaleName("en_US");
  auto bare = storedVideo("1");
  auto p = open(bare);
  EXPECT_EQ(p->titleLabel()->text(), "Video 1");
  EXPECT_EQ(p->postedLabel()->text(), " ");
  EXPECT_EQ(p->viewsLabel()->text(), " ");
  EXPECT_EQ(p->likesLabel()->text(), " ");
  harness->pop();
  auto full = storedVideo("2");
  full->setViews(1234567);
  full->setLikes(1200);
  full->setPublishDate(fnd::Date::now().addingSeconds(-7200));
  auto q = open(full);
  EXPECT_EQ(q->viewsLabel()->text(), "1,234,567 Views");
  EXPECT_EQ(q->likesLabel()->text(), "1,200 Likes");
  EXPECT_EQ(q->postedLabel()->text(), "Posted 2 hours ago");
}

TEST_F(DWVideoViewControllerFlowTest, TabsFollowTheLoginSetting) {
  config()->setDisableLogin(true);
  auto p = open(storedVideo("1"));
  ASSERT_EQ(DWTabViewTestPeer::tabItems(*p->tabView()).size(), 2u);
  EXPECT_EQ(DWTabViewTestPeer::tabItems(*p->tabView())[1]->currentTitle(), "MORE VIDEOS");
  harness->pop();
  config()->setDisableLogin(false);
  auto q = open(storedVideo("2"));
  ASSERT_EQ(DWTabViewTestPeer::tabItems(*q->tabView()).size(), 3u);
  EXPECT_EQ(DWTabViewTestPeer::tabItems(*q->tabView())[1]->currentTitle(), "COMMENTS");
}

TEST_F(DWVideoViewControllerFlowTest, APrerollEndingWhileTheAppComesBackLeavesTheStartToBecomingActive) {
  enablePreroll(0);
  auto p = open(storedVideo("1"));
  ASSERT_TRUE(p->isWaitingForPrerollToComplete());
  auto& nc = fnd::NotificationCenter::defaultCenter();
  nc.post(ui::kApplicationWillEnterForegroundNotification);
  endPreroll();
  runUntilIdle();
  EXPECT_FALSE(p->isWaitingForPrerollToComplete());
  EXPECT_NE(state(p), MoviePlaybackState::Playing);
  nc.post(ui::kApplicationDidBecomeActiveNotification);
  runUntilIdle();
  EXPECT_EQ(state(p), MoviePlaybackState::Playing);
  idle();  // the play report has its answer
  // Once it has ended, coming back starts nothing.
  advance(61);
  idle();
  ASSERT_EQ(reported("video/end"), 1u);
  nc.post(ui::kApplicationWillEnterForegroundNotification);
  nc.post(ui::kApplicationDidBecomeActiveNotification);
  runUntilIdle();
  EXPECT_EQ(state(p), MoviePlaybackState::Stopped);
}

// The screen's playback flags read the flow as it goes: the pre-roll shown
// and ended through the screen's own operation, a cover and its end, the
// play button, the way back from the background, and leaving.
TEST_F(DWVideoViewControllerFlowTest, ThePlaybackFlagsFollowTheFlow) {
  enablePreroll(0);
  auto p = open(storedVideo("1"));
  EXPECT_TRUE(p->isPreloadDisplayed());
  EXPECT_FALSE(p->needToStop());
  p->prerollComplete();
  runUntilIdle();
  EXPECT_FALSE(p->isPreloadDisplayed());
  EXPECT_EQ(state(p), MoviePlaybackState::Playing);
  p->prerollComplete();  // nothing awaited: nothing happens
  runUntilIdle();
  EXPECT_EQ(state(p), MoviePlaybackState::Playing);

  // The pause the play button asked for is the user's: it stays paused
  // (no spinner, nothing resumes it), and its report has read the flag.
  p->tappedPlayButton(nullptr);
  runUntilIdle();
  EXPECT_EQ(state(p), MoviePlaybackState::Paused);
  EXPECT_FALSE(spinning(p));
  EXPECT_FALSE(p->playButtonWasTapped()) << "the paused report clears it";

  auto sheet = cover(p);
  EXPECT_TRUE(p->needToStop());
  uncover(sheet);
  EXPECT_FALSE(p->needToStop());

  auto& nc = fnd::NotificationCenter::defaultCenter();
  nc.post(ui::kApplicationWillEnterForegroundNotification);
  EXPECT_TRUE(p->isApplicationWillEnterForeground());
  nc.post(ui::kApplicationDidBecomeActiveNotification);
  EXPECT_FALSE(p->isApplicationWillEnterForeground());

  EXPECT_FALSE(p->isDone());
  harness->pop();
  idle();
  EXPECT_TRUE(p->isDone());
  EXPECT_TRUE(p->needToStop());
}

// Only an enabled pre-roll whose count is reached is asked for: a count
// reached with pre-roll ads off asks for nothing and plays at once.
TEST_F(DWVideoViewControllerFlowTest, ThePrerollGateNeedsPrerollAdsOnAndTheCountReached) {
  struct Row {
    const char* name;
    bool enabled;
    std::uint64_t frequency;
    bool asked;
  };
  const Row rows[] = {
      {"on, count reached", true, 0, true},
      {"off, count reached", false, 0, false},
      {"on, count not reached", true, 50, false},
      {"off, count not reached", false, 50, false},
  };
  int n = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    config()->setArePrerollAdsEnabled(r.enabled);
    config()->setDwioAdFrequencyPreroll(r.frequency);
    config()->setIAdPrerollEnable(false);
    const auto before = prerollRequests();
    auto p = open(storedVideo(std::to_string(++n)));
    EXPECT_EQ(prerollRequests() - before, r.asked ? 1u : 0u);
    EXPECT_EQ(p->isWaitingForPrerollToComplete(), r.asked);
    if (r.asked) endPreroll();
    idle();
    EXPECT_EQ(state(p), MoviePlaybackState::Playing);
    harness->pop();
    idle();
  }
}

// While the backend names the address with pre-roll ads on, the back button
// is locked (the screen says so by backButtonIsLocked): the back and share
// buttons stay off and the side menu cannot be dragged open, even when the
// controls show; the backend's answer without a pre-roll due, or its
// refusal, gives them back, and with a pre-roll due its end does. With
// pre-roll ads off nothing is locked.
TEST_F(DWVideoViewControllerFlowTest, TheBackButtonIsLockedWhileTheAddressResolves) {
  struct Row {
    const char* name;
    bool prerollAds;
    bool answered;
    bool prerollDue;
  };
  const Row rows[] = {
      {"pre-roll ads on, the backend answers", true, true, false},
      {"pre-roll ads on, the backend refuses", true, false, false},
      {"pre-roll ads off", false, true, false},
      {"pre-roll ads on, the backend answers, a pre-roll due", true, true, true},
  };
  int n = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    config()->setArePrerollAdsEnabled(r.prerollAds);
    config()->setDwioAdFrequencyPreroll(r.prerollDue ? 0 : 1000);  // 1000: no pre-roll falls due
    if (r.answered) backendAnswers(media_url("resolved.mp4"));
    else backendRefuses();
    auto held = server.holdReplies(kGenerate);
    posted.clear();
    auto p = open(resolvedVideo("dailymotion", "dm" + std::to_string(++n)));
    ASSERT_TRUE(runUntil([&] { return held->heldCount() == 1; }));
    EXPECT_EQ(p->backButtonIsLocked(), r.prerollAds);
    EXPECT_EQ(postedCount(kDWNotificationDisableMenu), r.prerollAds ? 1u : 0u);
    // The controls show (and their animation ends) while the address is asked for.
    p->setTopControlsVisible(true);
    advance(0.5);
    EXPECT_EQ(p->customBackButton()->isEnabled(), !r.prerollAds);
    EXPECT_EQ(p->controlShare()->isEnabled(), !r.prerollAds);
    EXPECT_TRUE(p->controlSearchButton()->isEnabled());
    posted.clear();
    held->open();
    idle();
    if (r.prerollDue) {
      // Still locked through the pre-roll, whatever shows the controls.
      EXPECT_TRUE(p->backButtonIsLocked());
      EXPECT_TRUE(p->isWaitingForPrerollToComplete());
      p->setTopControlsVisible(true);
      advance(0.5);
      EXPECT_FALSE(p->customBackButton()->isEnabled());
      EXPECT_FALSE(p->controlShare()->isEnabled());
      posted.clear();
      endPreroll();
      idle();
    }
    EXPECT_FALSE(p->backButtonIsLocked());
    EXPECT_TRUE(p->customBackButton()->isEnabled());
    EXPECT_TRUE(p->controlShare()->isEnabled());
    if (r.prerollAds) {
      EXPECT_GE(postedCount(kDWNotificationEnableMenu), 1u);
    }
    EXPECT_EQ(postedCount(kDWNotificationDisableMenu), 0u);
    if (r.answered) {
      EXPECT_EQ(state(p), MoviePlaybackState::Playing);
    }
    harness->pop();
    idle();
  }
}

// A pre-roll before a stored address's video keeps the back, like and share
// buttons off, but the back button is not locked: only the backend's
// asking locks it. The screen once said it was.
TEST_F(DWVideoViewControllerFlowTest, APrerollBeforeAStoredAddressKeepsTheButtonsOffWithoutLockingTheBackButton) {
  enablePreroll(0);
  auto p = open(storedVideo("1"));
  ASSERT_TRUE(p->isWaitingForPrerollToComplete());
  EXPECT_FALSE(p->backButtonIsLocked());
  p->setTopControlsVisible(true);
  advance(0.5);
  EXPECT_FALSE(p->customBackButton()->isEnabled());
  EXPECT_FALSE(p->controlShare()->isEnabled());
  endPreroll();
  idle();
  EXPECT_FALSE(p->backButtonIsLocked());
  EXPECT_TRUE(p->customBackButton()->isEnabled());
  EXPECT_TRUE(p->controlShare()->isEnabled());
  EXPECT_EQ(state(p), MoviePlaybackState::Playing);
}

// The screen about to appear again (a screen it was covered by goes) unlocks
// the back button. While the backend is still asked, the back and share
// buttons then come back when the controls next show, unless a pre-roll is
// due once the backend answers: then they stay off until its end. During
// the pre-roll after the backend's answer they stay off too. The side
// menu's drag comes back with the answer or the pre-roll's end. The back
// button once stayed locked after the screen came back.
TEST_F(DWVideoViewControllerFlowTest, AppearingAgainUnlocksTheBackButton) {
  struct Row {
    const char* name;
    bool prerollDue;
    bool coveredDuringPreroll;  // else while the backend is asked
    bool buttonsWhileAsked;     // the buttons once the controls show, shown again while the backend is asked
  };
  const Row rows[] = {
      {"shown again while the backend is asked", false, false, true},
      {"shown again while the backend is asked, a pre-roll due", true, false, false},
      {"shown again during the pre-roll after the backend's answer", true, true, false},
  };
  int n = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    enablePreroll(r.prerollDue ? 0 : 1000);  // 1000: no pre-roll falls due
    backendAnswers(media_url("resolved.mp4"));
    auto held = server.holdReplies(kGenerate);
    auto p = open(resolvedVideo("dailymotion", "dm" + std::to_string(++n)));
    ASSERT_TRUE(runUntil([&] { return held->heldCount() == 1; }));
    ASSERT_TRUE(p->backButtonIsLocked());
    if (r.coveredDuringPreroll) {
      held->open();
      idle();
      ASSERT_TRUE(p->isWaitingForPrerollToComplete());
      EXPECT_TRUE(p->backButtonIsLocked());
    }
    uncover(cover(p));
    EXPECT_FALSE(p->backButtonIsLocked());
    posted.clear();
    p->setTopControlsVisible(true);
    advance(0.5);
    EXPECT_EQ(p->customBackButton()->isEnabled(), r.buttonsWhileAsked);
    EXPECT_EQ(p->controlShare()->isEnabled(), r.buttonsWhileAsked);
    EXPECT_EQ(postedCount(kDWNotificationEnableMenu), 0u) << "the side menu's drag waits for the answer";
    if (!r.coveredDuringPreroll) {
      held->open();
      idle();
    }
    if (r.prerollDue) {
      ASSERT_TRUE(p->isWaitingForPrerollToComplete());
      EXPECT_FALSE(p->backButtonIsLocked());
      p->setTopControlsVisible(true);
      advance(0.5);
      EXPECT_FALSE(p->customBackButton()->isEnabled());
      EXPECT_FALSE(p->controlShare()->isEnabled());
      endPreroll();
      idle();
    }
    EXPECT_FALSE(p->backButtonIsLocked());
    EXPECT_TRUE(p->customBackButton()->isEnabled());
    EXPECT_TRUE(p->controlShare()->isEnabled());
    EXPECT_GE(postedCount(kDWNotificationEnableMenu), 1u);
    EXPECT_EQ(state(p), MoviePlaybackState::Playing);
    harness->pop();
    idle();
  }
}

// A video the system paused while the application was away goes on when it
// becomes active again, unless another screen covers the player; a video
// that has ended does not start again (above).
TEST_F(DWVideoViewControllerFlowTest, BecomingActiveResumesAVideoTheSystemPaused) {
  auto p = open(storedVideo("1"));
  idle();
  ASSERT_EQ(state(p), MoviePlaybackState::Playing);
  advance(10);
  auto& nc = fnd::NotificationCenter::defaultCenter();
  const auto away = [&] {
    p->player()->pause();  // the system, not the user
    runUntilIdle();
    ASSERT_EQ(state(p), MoviePlaybackState::Paused);
    nc.post(ui::kApplicationWillEnterForegroundNotification);
    runUntilIdle();
    EXPECT_EQ(state(p), MoviePlaybackState::Paused) << "not before it is active";
  };
  away();
  const double at = p->player()->currentPlaybackTime();
  nc.post(ui::kApplicationDidBecomeActiveNotification);
  runUntilIdle();
  EXPECT_EQ(state(p), MoviePlaybackState::Playing);
  EXPECT_NEAR(p->player()->currentPlaybackTime(), at, 0.01) << "where it was";

  auto login = cover(p);
  away();
  nc.post(ui::kApplicationDidBecomeActiveNotification);
  runUntilIdle();
  EXPECT_EQ(state(p), MoviePlaybackState::Paused) << "covered";
  uncover(login);
  EXPECT_EQ(state(p), MoviePlaybackState::Playing);
}

TEST_F(DWVideoViewControllerFlowTest, TheSecondTabIsSelectedOnEveryAppearanceWhenAsked) {
  for (const bool loginDisabled : {false, true}) {
    config()->setDisableLogin(loginDisabled);
    auto p = DWVideoViewController::initWithVideo(storedVideo("1"));
    p->setShowCommentsAtStart(true);
    harness->push(p);
    runUntilIdle();
    EXPECT_EQ(p->lastSelectedTabIndex(), DWVideoViewController::kCommentsTab) << loginDisabled;
    EXPECT_EQ(p->tabView()->currentTabIndex(), DWVideoViewController::kCommentsTab);
    // The user picks the first tab, the login screen covers the player and goes.
    DWTabViewTestPeer::tabItems(*p->tabView())[0]->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    EXPECT_EQ(p->selectedTabIndex(), DWVideoViewController::kInfoTab);
    EXPECT_EQ(p->lastSelectedTabIndex(), DWVideoViewController::kInfoTab);
    uncover(cover(p));
    EXPECT_EQ(p->lastSelectedTabIndex(), DWVideoViewController::kCommentsTab) << loginDisabled;
    const std::string expected = loginDisabled ? "MORE VIDEOS" : "COMMENTS";
    EXPECT_EQ(DWTabViewTestPeer::tabItems(*p->tabView())[p->tabView()->currentTabIndex()]->currentTitle(), expected);
    harness->pop();
    idle();
  }
}

}  // namespace
}  // namespace player_test
