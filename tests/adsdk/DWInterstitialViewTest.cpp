// The interstitial in its own window on the virtual clock, made by the SDK
// from the ad server stub's replies, its media scripted.
#include "adsdk/DWEndCardView.h"
#include "adsdk/DWInterstitialView.h"
#include "AdSDKTest.h"
#include "media/ScriptedMediaEngine.h"
#include "ui/Application.h"
#include "ui/ViewController.h"
#include "ui/testing/ApplicationDriver.h"
#include "ui/testing/ApplicationTestPeer.h"
#include "ui/testing/NotificationJournal.h"
#include "ui/testing/Synthetic.h"

namespace adsdk_test {
namespace {

class InterstitialViewTest : public AdSDKTest {
protected:
  void SetUp() override {
    AdSDKTest::SetUp();
    media::ScriptedMedia::install().script(ads.url(devserver::AdServer::kMediaPath)).ready(0, 30);
    appWindow = ui::make<ui::Window>();
    appWindow->setRootViewController(ui::make<ui::ViewController>());
    appWindow->makeKeyAndVisible();
  }
  void TearDown() override {
    if (auto view = shown()) {
      center().post(kDWDismissInterstitialNotification);
      advance(1);
    }
    AdSDKTest::TearDown();
  }

  // The interstitial in the key window, if one is shown.
  static std::shared_ptr<DWInterstitialView> shown() {
    auto key = ui::Application::shared()->keyWindow();
    if (!key) return nullptr;
    auto all = key->descendantsOfType<DWInterstitialView>();
    return all.empty() ? nullptr : all.front();
  }

  // Requests an interstitial and waits until it has drawn (and, when the
  // media plays, started).
  std::shared_ptr<DWInterstitialView> interstitial(bool interactive = false,
                                                   const std::function<void(json&)>& edit = {}) {
    json body = ads.adReply(interactive);
    if (edit) edit(body);
    ads.queueJSON(body);
    DWIOSDK::showInterstitialAdWithAppIDAdUnitID("app", "unit");
    EXPECT_TRUE(runUntil([] { return posted(DWAdInterstitialOpenedNotification) > 0; }));
    return shown();
  }

  std::size_t sent(const std::string& event) {
    settle();
    return ads.trackingCalls(event).size();
  }

  std::shared_ptr<ui::Window> appWindow;
};

TEST_F(InterstitialViewTest, ShownInItsOwnWindowItPlaysAndReportsOnce) {
  auto view = interstitial();
  ASSERT_TRUE(view);
  auto own = view->myKeyWindow();
  ASSERT_TRUE(own);
  EXPECT_TRUE(own->isKeyWindow());
  EXPECT_EQ(own->windowLevel(), ui::WindowLevel::Alert);
  EXPECT_EQ(view->oldKeyWindow(), appWindow);
  advance(0.4);
  EXPECT_DOUBLE_EQ(own->alpha(), 1.0);
  ASSERT_TRUE(runUntil([] { return posted(DWAdInterstitialStartedNotification) > 0; }));
  advance(5);
  EXPECT_EQ(posted(DWAdInterstitialStartedNotification), 1u);
  EXPECT_EQ(posted(DWAdInterstitialOpenedNotification), 1u);
  EXPECT_EQ(sent("Impression"), 1u);
  EXPECT_EQ(sent("Start"), 1u);
  // Portrait: the video between bands of 40 points; the logo bar at the foot.
  own->layoutIfNeeded();
  EXPECT_EQ(view->playerContainer()->frame(), gfx::Rect(0, 40, 320, 568 - 80));
  EXPECT_EQ(view->logoBGView()->frame(), gfx::Rect(0, 568 - 34, 320, 34));
  EXPECT_EQ(view->countDownLabel()->frame(), gfx::Rect(4, 4, 20, 20));
  EXPECT_FALSE(view->closeButton()->isHidden());  // the close delay of 5 s
  // Turned: the video takes the whole view.
  ui::Application::shared()->rotateInterface(ui::InterfaceOrientation::LandscapeLeft);
  EXPECT_EQ(view->frame(), gfx::Rect(0, 0, 568, 320));
  EXPECT_EQ(view->playerContainer()->frame(), gfx::Rect(0, 0, 568, 320));
}

TEST_F(InterstitialViewTest, ANonInteractiveAdEndsOnItsLastFrameAnInteractiveOneOnItsCard) {
  for (bool interactive : {false, true}) {
    SCOPED_TRACE(interactive);
    ui::testing::NotificationJournal::shared()->clear();
    auto view = interstitial(interactive, [](json& b) { b["CloseDelay"] = 0; });
    ASSERT_TRUE(view);
    ASSERT_TRUE(runUntil([] { return posted(DWAdInterstitialStartedNotification) > 0; }));
    advance(29);
    EXPECT_TRUE(view->closeButton()->isHidden());  // no close delay: shown at the end
    advance(2);
    EXPECT_EQ(posted(DWAdInterstitialCompletedNotification), 1u);
    EXPECT_FALSE(view->closeButton()->isHidden());
    EXPECT_FALSE(view->isTimerRunning());
    auto card = view->endCardView();
    EXPECT_DOUBLE_EQ(card->alpha(), interactive ? 1.0 : 0.0);
    const std::shared_ptr<ui::View> top =
        interactive ? std::shared_ptr<ui::View>(view->iconArray().back()) : view->closeButton();
    EXPECT_EQ(view->subviews().back(), top);
    if (interactive) {
      EXPECT_EQ(card->iconArray().size(), 2u);
      ASSERT_TRUE(card->closeButton());
      // Taps on the card are no click-throughs.
      ui::testing::tap(view, gfx::Point(10, 300));
      EXPECT_TRUE(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).empty());
    }
    EXPECT_EQ(sent("Complete"), interactive ? 2u : 1u);
    center().post(kDWDismissInterstitialNotification);
    advance(0.4);
    EXPECT_EQ(posted(DWAdInterstitialClosedNotification), 1u);
    EXPECT_TRUE(appWindow->isKeyWindow());
  }
}

TEST_F(InterstitialViewTest, ASecondDismissalDuringTheFadeEndsWithItsOwnClosedNotification) {
  auto view = interstitial();
  ASSERT_TRUE(view);
  std::weak_ptr<DWInterstitialView> weak = view;
  view->dismiss();
  EXPECT_DOUBLE_EQ(view->alpha(), 0.0);
  advance(0.2);
  center().post(kDWDismissInterstitialNotification);
  advance(0.2);
  EXPECT_EQ(posted(DWAdInterstitialClosedNotification), 1u);
  EXPECT_FALSE(view->superview());
  EXPECT_TRUE(appWindow->isKeyWindow());
  EXPECT_DOUBLE_EQ(view->alpha(), 1.0);
  advance(0.2);
  EXPECT_EQ(posted(DWAdInterstitialClosedNotification), 2u);
  view.reset();
  EXPECT_TRUE(weak.expired());  // the window and its controller let go
}

TEST_F(InterstitialViewTest, AClickThroughPausesTheAdUntilTheApplicationIsBack) {
  auto view = interstitial();
  ASSERT_TRUE(view);
  ASSERT_TRUE(runUntil([] { return posted(DWAdInterstitialStartedNotification) > 0; }));
  advance(2);
  ui::testing::tap(view, gfx::Point(160, 284));
  auto player = view->player()->player();
  EXPECT_EQ(player->rate(), 0.0f);
  ASSERT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).size(), 1u);
  EXPECT_EQ(sent("ClickTracking"), 1u);
  EXPECT_DOUBLE_EQ(view->playButton()->alpha(), 1.0);
  ui::testing::ApplicationDriver::becomeActive();
  EXPECT_EQ(player->rate(), 1.0f);
  // Playing again, it needs no play button.
  EXPECT_DOUBLE_EQ(view->playButton()->alpha(), 0.0);
  EXPECT_FALSE(view->playButton()->isUserInteractionEnabled());
  // Dismissed, it stays quiet when the application comes back.
  view->dismiss();
  advance(0.5);
  ui::testing::ApplicationDriver::becomeActive();
  EXPECT_EQ(player->rate(), 0.0f);
  EXPECT_FALSE(view->isTimerRunning());
}

// Opening the click-through does not make the application inactive on this
// host: the paused ad shows a play button at once, and a tap on it plays the
// ad on to its end (before its close delay there is no other way on).
TEST_F(InterstitialViewTest, AfterAClickThroughThePlayButtonPlaysTheAdOnToItsEnd) {
  auto view = interstitial();
  ASSERT_TRUE(view);
  ASSERT_TRUE(runUntil([] { return posted(DWAdInterstitialStartedNotification) > 0; }));
  advance(2);
  ui::testing::tap(view, gfx::Point(160, 284));
  auto player = view->player()->player();
  const auto& opened = ui::ApplicationTestPeer::openedURLs(*ui::Application::shared());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(player->rate(), 0.0f);
  auto button = view->playButton();
  EXPECT_DOUBLE_EQ(button->alpha(), 1.0);
  EXPECT_TRUE(button->isUserInteractionEnabled());
  EXPECT_EQ(button->center(), view->playerContainer()->center());
  advance(20);
  EXPECT_EQ(player->rate(), 0.0f);
  EXPECT_TRUE(view->closeButton()->isHidden());

  ui::testing::tap(view, button->center());
  EXPECT_EQ(player->rate(), 1.0f);
  EXPECT_DOUBLE_EQ(button->alpha(), 0.0);
  EXPECT_FALSE(button->isUserInteractionEnabled());
  EXPECT_EQ(opened.size(), 1u);  // no second click-through
  EXPECT_EQ(sent("ClickTracking"), 1u);
  advance(29);
  EXPECT_EQ(posted(DWAdInterstitialCompletedNotification), 1u);
  EXPECT_EQ(sent("Complete"), 1u);
  EXPECT_FALSE(view->closeButton()->isHidden());
  EXPECT_DOUBLE_EQ(button->alpha(), 0.0);
}

TEST_F(InterstitialViewTest, AnAdWhoseVideoNeverLoadsCanStillBeClosed) {
  const std::string dead = ads.url("/ads/media/never.mp4");
  media::ScriptedMedia::install().script(dead).stall(0);
  auto view = interstitial(false, [&](json& b) { b["MediaFiles"] = {dead}; });
  ASSERT_TRUE(view);
  advance(kDWAdNoDataCloseDelay - 0.1);
  EXPECT_TRUE(view->closeButton()->isHidden());
  advance(0.2);
  ASSERT_FALSE(view->closeButton()->isHidden());
  EXPECT_EQ(posted(DWAdInterstitialStartedNotification), 0u);
  ui::testing::tap(view, gfx::Point(320 - 16, 16));
  advance(0.4);
  // Closed: the host hears it and has its window back.
  EXPECT_EQ(posted(DWAdInterstitialClosedNotification), 1u);
  EXPECT_TRUE(appWindow->isKeyWindow());
}

// A video that stops moving on after it started (before its close delay,
// or without one) gets the close button as an ad that never starts does, so
// that the user, and the screen that asked for the ad, can go on. One whose
// data comes back in time, or that is paused on purpose, does not.
TEST_F(InterstitialViewTest, AnAdThatStallsAfterItStartsCanStillBeClosed) {
  struct Case {
    const char* name;
    int closeDelay;
    bool recovers;
  };
  const std::vector<Case> cases = {
      {"no close delay", 0, false},
      {"a close delay after the stall", 20, false},
      {"data again in time", 0, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::testing::NotificationJournal::shared()->clear();
    const std::string stalling = ads.url("/ads/media/stalls-" + std::to_string(++n) + ".mp4");
    auto& script = media::ScriptedMedia::install().script(stalling).ready(0, 30).stall(3);
    if (c.recovers) script.progress(3 + kDWAdNoDataCloseDelay - 2);
    auto view = interstitial(false, [&](json& b) {
      b["MediaFiles"] = {stalling};
      b["CloseDelay"] = c.closeDelay;
    });
    ASSERT_TRUE(view);
    ASSERT_TRUE(runUntil([] { return posted(DWAdInterstitialStartedNotification) > 0; }));
    advance(3 + kDWAdNoDataCloseDelay - 1);
    EXPECT_TRUE(view->closeButton()->isHidden());
    EXPECT_EQ(view->player()->player()->rate(), 1.0f);
    advance(2);
    if (c.recovers) {
      EXPECT_TRUE(view->closeButton()->isHidden());
      EXPECT_GT(view->player()->player()->currentTime(), 3.5);
      center().post(kDWDismissInterstitialNotification);
      advance(0.4);
      continue;
    }
    ASSERT_FALSE(view->closeButton()->isHidden());
    EXPECT_DOUBLE_EQ(view->player()->player()->currentTime(), 3);
    EXPECT_EQ(posted(DWAdInterstitialCompletedNotification), 0u);
    ui::testing::tap(view, gfx::Point(320 - 16, 16));
    advance(0.4);
    EXPECT_EQ(posted(DWAdInterstitialClosedNotification), 1u);
    EXPECT_TRUE(appWindow->isKeyWindow());
  }
}

TEST_F(InterstitialViewTest, APausedAdIsNoStall) {
  auto view = interstitial(false, [](json& b) { b["CloseDelay"] = 0; });
  ASSERT_TRUE(view);
  ASSERT_TRUE(runUntil([] { return posted(DWAdInterstitialStartedNotification) > 0; }));
  advance(2);
  ui::testing::tap(view, gfx::Point(160, 284));  // a click-through pauses it
  ASSERT_EQ(view->player()->player()->rate(), 0.0f);
  advance(3 * kDWAdNoDataCloseDelay);
  EXPECT_TRUE(view->closeButton()->isHidden());
}

TEST_F(InterstitialViewTest, AHostThatDismissesOnEveryClosedNotificationClosesItOnce) {
  center().addObserver(this, DWAdInterstitialClosedNotification,
                       [](const fnd::Notification&) { center().post(kDWDismissInterstitialNotification); });
  auto view = interstitial();
  ASSERT_TRUE(view);
  center().post(kDWDismissInterstitialNotification);
  advance(0.4);
  EXPECT_EQ(posted(DWAdInterstitialClosedNotification), 1u);
  // Never shown at all: one closed notification too.
  auto unseen = DWInterstitialView::initWithAdResponse(view->adResponse());
  unseen->dismiss();
  EXPECT_EQ(posted(DWAdInterstitialClosedNotification), 2u);
  center().removeObserver(this);
}

class RefusingDelegate : public DWInterstitialViewDelegate {
public:
  bool interstitialViewShouldDismiss(DWInterstitialView&) override { return !refuse; }
  void interstitialViewDidDismiss(DWInterstitialView&) override { ++dismissed; }
  bool refuse = true;
  int dismissed = 0;
};

TEST_F(InterstitialViewTest, ARefusingDelegateKeepsTheAdPlaying) {
  auto view = interstitial();
  ASSERT_TRUE(view);
  ASSERT_TRUE(runUntil([] { return posted(DWAdInterstitialStartedNotification) > 0; }));
  auto delegate = std::make_shared<RefusingDelegate>();
  view->setDelegate(delegate);
  center().post(kDWDismissInterstitialNotification);
  advance(1);
  EXPECT_EQ(view->player()->player()->rate(), 1.0f);
  EXPECT_EQ(posted(DWAdInterstitialClosedNotification), 0u);
  EXPECT_TRUE(view->myKeyWindow());
  delegate->refuse = false;
  view->dismiss();
  advance(0.4);
  EXPECT_EQ(delegate->dismissed, 1);
  EXPECT_EQ(posted(DWAdInterstitialClosedNotification), 1u);
}

// The host that closes the ad as soon as it has played: the fade-out starts
// before the card's fade-in, which happens inside the fading window.
TEST_F(InterstitialViewTest, AHostThatDismissesOnCompletionFadesTheCardOutWithTheWindow) {
  center().addObserver(this, DWAdInterstitialCompletedNotification,
                       [](const fnd::Notification&) { center().post(kDWDismissInterstitialNotification); });
  auto view = interstitial(true);
  ASSERT_TRUE(view);
  ASSERT_TRUE(runUntil([] { return posted(DWAdInterstitialStartedNotification) > 0; }));
  auto own = view->myKeyWindow();
  advance(30.05);
  EXPECT_DOUBLE_EQ(own->alpha(), 0.0);
  EXPECT_DOUBLE_EQ(view->endCardView()->alpha(), 1.0);
  advance(0.4);
  EXPECT_EQ(posted(DWAdInterstitialClosedNotification), 1u);
  center().removeObserver(this);
}

}  // namespace
}  // namespace adsdk_test
