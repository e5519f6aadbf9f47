// Switching the player to another video: next and previous through the
// MORE VIDEOS list (wrapping round, from outside the list, an empty list), a
// choice in the list through the interstitial gate (its endings, a request
// that is never answered, a choice shown only once) and what a switch resets.
#include <gtest/gtest.h>

#include "fnd/Clock.h"
#include "fnd/Text.h"
#include "media/testing/YouTubePlayerViewTestPeer.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/ViewControllers/player/PlayerTestSupport.h"
#include "sdk/ViewControllers/player/testing/DWVideoViewControllerTestPeer.h"
#include "sdk/Views/testing/DWTabViewTestPeer.h"

namespace player_test {
namespace {

// Name of the notice the player posts when it lets go of a choice it held for an interstitial;
// SetUp records it so tests can count it.
constexpr const char* kDismiss = "com.rodidiv.dwiossdk.dismissinterstitial";

class DWVideoViewControllerSwitchingTest : public PlayerTest {
protected:
  void SetUp() override {
    PlayerTest::SetUp();
    auto& nc = fnd::NotificationCenter::defaultCenter();
    // Both the request to show an interstitial and the dismiss notice go into posted, where
    // postedCount finds them.
    for (const char* name : {kDWShowInterstitialAdNotification, kDismiss})
      nc.addObserver(this, name, [this](const fnd::Notification& n) { posted.push_back(n); });
    // Three stored videos, a, b and c. openWithList puts this list in the MORE VIDEOS view, so a
    // test may change it before opening.
    list = {storedVideo("a"), storedVideo("b"), storedVideo("c")};
  }

  // A player from a channel page showing `shown`, its list holding `list`.
  std::shared_ptr<DWVideoViewController> openWithList(const std::shared_ptr<DWVideo>& shown) {
    // A channel gives the player a MORE VIDEOS view; the list is set after the first idle.
    auto p = open(shown, std::make_shared<DWChannel>());
    idle();
    p->moreVideosViewController()->setVideos(list);
    return p;
  }
  static void choose(const std::string& id) {
    // Posts the list's selection notice with the id under "videoId", as a tap in the list would.
    fnd::NotificationCenter::defaultCenter().post(kDWMoreVideosSelectedNotification, {{"videoId", id}});
  }
  // With ads, interstitials and a frequency of 1 all turned on, a choice makes an interstitial
  // due.
  static void interstitialsOn() {
    config()->setAreAdsEnabled(true);
    config()->setAreInterstitialAdsEnabled(true);
    config()->setDwioAdFrequencyInterstitial(1);
  }
  static std::string shownID(const std::shared_ptr<DWVideoViewController>& p) {
    // An unset id reads as the empty string.
    return p->video()->videoID().value_or("");
  }
  // True only when both buttons take touches.
  static bool nextPreviousTakeTouches(const std::shared_ptr<DWVideoViewController>& p) {
    return p->controlNextButton()->isUserInteractionEnabled() &&
           p->controlPreviousButton()->isUserInteractionEnabled();
  }

  std::vector<std::shared_ptr<DWVideo>> list;
};

TEST_F(DWVideoViewControllerSwitchingTest, NextAndPreviousWrapRoundAndStartFromOutsideAtTheLast) {
  struct Case {
    std::string shown;
    bool next;
    std::string expected;
  };
  // "x" is not in the list, so both next and previous start from the last entry, c. From inside
  // the list, a next from c gives a and a previous from a gives c.
  const std::vector<Case> cases = {
      {"a", true, "b"},  {"c", true, "a"},  {"a", false, "c"}, {"b", false, "a"},
      {"x", true, "c"},  {"x", false, "c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown + (c.next ? " next" : " previous"));
    auto p = openWithList(storedVideo(c.shown));
    const auto counted = config()->dwioCurrentViewInterstitialCount();
    if (c.next)
      p->goToNextVideo(nullptr);
    else
      p->goToPrevVideo(nullptr);
    EXPECT_EQ(shownID(p), c.expected);
    // Next and previous neither count toward interstitials nor ask for one.
    EXPECT_EQ(config()->dwioCurrentViewInterstitialCount(), counted);
    EXPECT_EQ(postedCount(kDWShowInterstitialAdNotification), 0u);
    idle();
    EXPECT_EQ(state(p), media::MoviePlaybackState::Playing);
    EXPECT_EQ(p->player()->contentURL(), media_url(c.expected + ".mp4"));
    EXPECT_TRUE(nextPreviousTakeTouches(p));
    harness->pop();
    idle();
  }
}

TEST_F(DWVideoViewControllerSwitchingTest, NextOrPreviousWithAnEmptyListChangesNothing) {
  for (bool next : {true, false}) {
    SCOPED_TRACE(next ? "next" : "previous");
    list.clear();
    auto p = openWithList(storedVideo("a"));
    // A first next, then the tested call. With nothing in the list, neither call moves the player,
    // blocks the buttons or fades the information area.
    p->goToNextVideo(nullptr);
    if (next)
      p->goToNextVideo(nullptr);
    else
      p->goToPrevVideo(nullptr);
    EXPECT_EQ(shownID(p), "a");
    EXPECT_TRUE(nextPreviousTakeTouches(p));
    EXPECT_EQ(p->contentView()->alpha(), 1.0);
    EXPECT_EQ(state(p), media::MoviePlaybackState::Playing);
    harness->pop();
    idle();
  }
}

TEST_F(DWVideoViewControllerSwitchingTest, ContinuousPlayGoesToTheNextVideoOfTheList) {
  setContinuousPlay(true);
  // Scripted so that b is still shown once 20 seconds of play have passed; the switch waits a
  // further continuous-play delay after that.
  media->script(media_url("b.mp4")) = media::MediaScript().ready(0, 20);
  auto p = openWithList(storedVideo("b"));
  ASSERT_EQ(state(p), media::MoviePlaybackState::Playing);
  advance(20);
  EXPECT_EQ(shownID(p), "b");
  advance(DWVideoViewController::kContinuousPlayDelay);
  idle();
  EXPECT_EQ(shownID(p), "c");
  EXPECT_EQ(state(p), media::MoviePlaybackState::Playing);
}

TEST_F(DWVideoViewControllerSwitchingTest, AChoiceOutsideTheListChangesNothingAndCountsNothing) {
  interstitialsOn();
  auto p = openWithList(storedVideo("a"));
  // An unknown id, an empty one and "A" in place of "a" all fail to match, so ids are compared
  // exactly.
  for (const std::string id : {"x", "", "A"}) {
    choose(id);
    EXPECT_EQ(shownID(p), "a") << id;
  }
  // A selection notice with no "videoId" at all is ignored as well.
  fnd::NotificationCenter::defaultCenter().post(kDWMoreVideosSelectedNotification);
  EXPECT_EQ(shownID(p), "a");
  EXPECT_EQ(config()->dwioCurrentViewInterstitialCount(), 0u);
  EXPECT_EQ(postedCount(kDWShowInterstitialAdNotification), 0u);
  EXPECT_EQ(state(p), media::MoviePlaybackState::Playing);
}

TEST_F(DWVideoViewControllerSwitchingTest, WithInterstitialsOffAChoiceSwitchesAtOnceAndCountsOne) {
  auto p = openWithList(storedVideo("a"));
  choose("c");
  EXPECT_EQ(shownID(p), "c");
  // With interstitials off the view is still counted, but nothing is asked for and the choice is
  // not held.
  EXPECT_EQ(config()->dwioCurrentViewInterstitialCount(), 1u);
  EXPECT_EQ(postedCount(kDWShowInterstitialAdNotification), 0u);
  EXPECT_EQ(p->selectedVideo(), nullptr);
  EXPECT_TRUE(p->view()->isUserInteractionEnabled());
  idle();
  EXPECT_EQ(p->player()->contentURL(), media_url("c.mp4"));

  // A later interstitial ending (another screen's) does not show the choice
  // again: the player stays on what it shows now.
  p->goToNextVideo(nullptr);
  idle();
  // The next from c wraps to a, so the player shows a before the stray ending arrives.
  ASSERT_EQ(shownID(p), "a");
  // An interstitial ending with no choice held must neither switch the video nor post the dismiss
  // notice.
  fnd::NotificationCenter::defaultCenter().post(kDWIOInterstitialClosed);
  runUntilIdle();
  EXPECT_EQ(shownID(p), "a");
  EXPECT_EQ(postedCount(kDismiss), 0u);
}

TEST_F(DWVideoViewControllerSwitchingTest, ADueInterstitialHoldsTheChoiceUntilAnyOfItsEndings) {
  interstitialsOn();
  // Complete, closed and a show error each release the held choice in the same way.
  for (const char* ending : {kDWIOInterstitialComplete, kDWIOInterstitialClosed, kDWInterstitialShowVideoError}) {
    SCOPED_TRACE(ending);
    posted.clear();
    // Resets the count so each round's choice makes an interstitial due again.
    config()->dwioInterstitialResetViewCount();
    auto p = openWithList(storedVideo("a"));
    choose("b");
    // While the interstitial is due, the choice is held, the view takes no touches and playback
    // pauses until an ending arrives.
    EXPECT_EQ(shownID(p), "a");
    EXPECT_EQ(p->selectedVideo(), list[1]);
    EXPECT_FALSE(p->view()->isUserInteractionEnabled());
    EXPECT_EQ(postedCount(kDWShowInterstitialAdNotification), 1u);
    EXPECT_EQ(state(p), media::MoviePlaybackState::Paused);

    // The ending switches to the held video at once, gives touches back, posts dismiss once and
    // clears the hold.
    fnd::NotificationCenter::defaultCenter().post(ending);
    EXPECT_EQ(shownID(p), "b");
    EXPECT_TRUE(p->view()->isUserInteractionEnabled());
    EXPECT_EQ(postedCount(kDismiss), 1u);
    EXPECT_EQ(p->selectedVideo(), nullptr);
    EXPECT_FALSE(DWVideoViewControllerTestPeer::isWaitingForInterstitial(*p));
    idle();
    EXPECT_EQ(state(p), media::MoviePlaybackState::Playing);
    EXPECT_EQ(p->player()->contentURL(), media_url("b.mp4"));

    // A second ending finds no choice held.
    fnd::NotificationCenter::defaultCenter().post(ending);
    EXPECT_EQ(postedCount(kDismiss), 1u);
    EXPECT_EQ(shownID(p), "b");
    harness->pop();
    idle();
  }
}

TEST_F(DWVideoViewControllerSwitchingTest, AnInterstitialThatNeverStartsGivesTouchesBackAfterTheLimit) {
  interstitialsOn();
  auto p = openWithList(storedVideo("a"));
  choose("c");
  ASSERT_FALSE(p->view()->isUserInteractionEnabled());
  // At 0.1 s before the limit the choice is still held. Another 0.2 s puts the clock 0.1 s past
  // the limit, and the player then stops waiting and switches anyway.
  advance(DWInterstitialGate::kWaitLimit - 0.1);
  EXPECT_FALSE(p->view()->isUserInteractionEnabled());
  EXPECT_EQ(shownID(p), "a");
  advance(0.2);
  EXPECT_TRUE(p->view()->isUserInteractionEnabled());
  EXPECT_EQ(shownID(p), "c");
  EXPECT_EQ(p->selectedVideo(), nullptr);
  idle();
  EXPECT_EQ(state(p), media::MoviePlaybackState::Playing);
}

TEST_F(DWVideoViewControllerSwitchingTest, AnInterstitialThatStartedMayRunPastTheLimit) {
  interstitialsOn();
  auto p = openWithList(storedVideo("a"));
  choose("c");
  // Once the interstitial reports that it started, the wait limit no longer applies. At three
  // times the limit the choice is still held, and only the complete notice releases it.
  fnd::NotificationCenter::defaultCenter().post(kDWIOInterstitialStarted);
  advance(DWInterstitialGate::kWaitLimit * 3);
  EXPECT_FALSE(p->view()->isUserInteractionEnabled());
  EXPECT_EQ(shownID(p), "a");
  fnd::NotificationCenter::defaultCenter().post(kDWIOInterstitialComplete);
  EXPECT_EQ(shownID(p), "c");
  EXPECT_TRUE(p->view()->isUserInteractionEnabled());
}

TEST_F(DWVideoViewControllerSwitchingTest, ASwitchResetsLabelsTabsAndTheInformationArea) {
  struct Case {
    std::optional<double> likes, views;
    bool dated;
    bool loginDisabled;
    std::string likesText, viewsText;
    std::vector<std::string> tabs;
  };
  // Missing counts and a missing date each show a single space. Counts are formatted with group
  // separators, and disabling login removes the COMMENTS tab.
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, false, false, " ", " ", {"DESCRIPTION", "COMMENTS", "MORE VIDEOS"}},
      {1234, 5678901, true, true, "1,234 likes", "5,678,901 Views", {"DESCRIPTION", "MORE VIDEOS"}},
  };
  // Set so that the thousands separators in the expected texts are commas.
  fnd::setCurrentLocaleName("en_US");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.likesText);
    config()->setDisableLogin(c.loginDisabled);
    // The target is c, where a next from b lands.
    auto target = list[2];
    target->setLikes(c.likes);
    target->setViews(c.views);
    target->setPublishDate(c.dated ? std::optional<fnd::Date>(fnd::Date::now()) : std::nullopt);
    auto p = openWithList(storedVideo("b"));
    idle();
    const std::size_t plays = reported("video/play");
    const std::size_t ends = reported("video/end");
    // Tab 1 is chosen before the switch, so the check below shows that the switch sets the tab
    // back to 0.
    p->tabView()->selectTabAtIndex(1);
    p->goToNextVideo(nullptr);
    EXPECT_EQ(p->titleLabel()->text(), "Video c");
    EXPECT_EQ(p->likesLabel()->text(), c.likesText);
    EXPECT_EQ(p->viewsLabel()->text(), c.viewsText);
    if (c.dated)
      EXPECT_EQ(p->postedLabel()->text().rfind("Posted ", 0), 0u);
    else
      EXPECT_EQ(p->postedLabel()->text(), " ");
    // Both time labels restart at 0:00 for the new video.
    EXPECT_EQ(p->controlLabelCurrentTime()->text(), "0:00");
    EXPECT_EQ(p->controlLabelRemainingTime()->text(), "0:00");
    ASSERT_EQ(DWTabViewTestPeer::tabItems(*p->tabView()).size(), c.tabs.size());
    for (std::size_t i = 0; i < c.tabs.size(); ++i)
      EXPECT_EQ(DWTabViewTestPeer::tabItems(*p->tabView())[i]->titleForState(ui::ControlState::Normal), c.tabs[i]);
    EXPECT_EQ(p->tabView()->currentTabIndex(), 0);
    EXPECT_EQ(p->selectedTabIndex(), 0);
    // The information area fades back in over a second.
    EXPECT_EQ(p->contentView()->alpha(), 1.0);
    idle();
    EXPECT_EQ(state(p), media::MoviePlaybackState::Playing);
    // The outgoing video's end, the new one's own start.
    EXPECT_EQ(reported("video/end"), ends + 1);
    EXPECT_EQ(reported("video/play"), plays + 1);
    harness->pop();
    idle();
  }
}

TEST_F(DWVideoViewControllerSwitchingTest, ASwitchBetweenBackEndsReplacesTheOutgoingOne) {
  config()->setNativeYoutubeEnabled(true);
  // The back end answers with this stream, which the resolved video plays.
  backendAnswers(media_url("yt-stream.mp4"));
  auto youTube = resolvedVideo("YouTube", "dQw4w9WgXcQ");
  // The middle entry is a resolved video, so a next from a moves to that back end, and a next from
  // there to c moves back.
  list = {storedVideo("a"), youTube, storedVideo("c")};
  auto p = openWithList(storedVideo("a"));
  ASSERT_FALSE(p->usesYouTubeBackEnd());
  auto moviePlayer = p->player();

  p->goToNextVideo(nullptr);
  EXPECT_TRUE(p->usesYouTubeBackEnd());
  EXPECT_TRUE(p->nativeYoutubeEnabled());
  // The outgoing movie player's view is taken out and a new player object replaces it.
  EXPECT_EQ(moviePlayer->view()->superview(), nullptr);
  EXPECT_NE(p->player(), moviePlayer);
  idle();
  EXPECT_EQ(p->ytPlayer()->playerState(), media::YouTubePlayerState::Playing);
  EXPECT_EQ(media::YouTubePlayerViewTestPeer::videoId(*p->ytPlayer()), "dQw4w9WgXcQ");
  auto ytView = p->ytPlayer();

  p->goToNextVideo(nullptr);
  EXPECT_FALSE(p->usesYouTubeBackEnd());
  EXPECT_FALSE(p->nativeYoutubeEnabled());
  // Going back, the other player's view is taken out in the same way, and c plays in the movie
  // player.
  EXPECT_EQ(ytView->superview(), nullptr);
  idle();
  EXPECT_EQ(state(p), media::MoviePlaybackState::Playing);
  EXPECT_EQ(p->player()->contentURL(), media_url("c.mp4"));
}

TEST_F(DWVideoViewControllerSwitchingTest, OnlyAScreenWithASourceHasAMoreVideosList) {
  auto home = DWVideoViewController::initWithVideo(storedVideo("a"));
  // A screen with a videoFrom value passes it to its list, and one with a channel passes the
  // channel.
  home->setVideoFrom(2);
  ASSERT_NE(home->moreVideosViewController(), nullptr);
  EXPECT_EQ(home->moreVideosViewController()->videoFrom(), 2);
  auto channel = std::make_shared<DWChannel>();
  auto fromChannel = DWVideoViewController::initWithVideo(storedVideo("a"));
  fromChannel->setChannel(channel);
  ASSERT_NE(fromChannel->moreVideosViewController(), nullptr);
  EXPECT_EQ(fromChannel->moreVideosViewController()->channel(), channel);
  // Opened with neither, the player has no list, so next and a choice change nothing and playback
  // goes on.
  auto alone = open(storedVideo("a"));
  EXPECT_EQ(alone->moreVideosViewController(), nullptr);
  alone->goToNextVideo(nullptr);
  choose("a");
  EXPECT_EQ(shownID(alone), "a");
  idle();
  EXPECT_EQ(state(alone), media::MoviePlaybackState::Playing);
}

}  // namespace
}  // namespace player_test
