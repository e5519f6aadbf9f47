// The ad video view on the virtual clock, its tracking calls landing on the
// ad server stub and its media scripted.
#include <filesystem>
#include <fstream>

#include "adsdk/DWVideoAdView.h"
#include "AdSDKTest.h"
#include "media/testing/QueuePlayerTestPeer.h"
#include "support/HostileAddresses.h"
#include "media/ScriptedMediaEngine.h"
#include "ui/Application.h"
#include "ui/GraphicsContext.h"
#include "ui/testing/ApplicationTestPeer.h"
#include "ui/testing/CircularProgressViewTestPeer.h"
#include "ui/testing/Synthetic.h"

namespace adsdk_test {
namespace {

// What a subclass decides, written down: starts reported once, ends once per
// play, dismissals counted.
class ProbeAdView : public DWVideoAdView {
public:
  // The frame is set before initWithAd runs, and isPreroll_ is assigned only after it, so the
  // in-list flag replaces whatever init left there; the same flag is what isInListMode reports.
  ProbeAdView(std::shared_ptr<DWAdResponse> ad, bool inList) : DWVideoAdView(), inList_(inList) {
    setFrame(gfx::Rect(0, 0, 320, 180));
    initWithAd(std::move(ad));
    isPreroll_ = inList;
  }
  void layOut() {
    // player() is called first so the player container exists before it is framed; test
    // PartsAreMadeOnFirstUse shows these parts are built lazily on first access.
    player();
    playerContainer()->setFrame(bounds());
    countDownLabel()->setFrame(gfx::Rect(8, 8, 30, 30));
    closeButton()->setFrame(gfx::Rect(282, 8, 30, 30));
    // The logo bar spans y 150 to 180, the bottom 30 points of the 180-high view; icons placed
    // later at y = 180 - 15 - 12 = 153 and 24 high are centred on its middle line, y 165.
    auto bar = ui::make<ui::View>(gfx::Rect(0, 150, 320, 30));
    addSubview(bar);
    setLogoBGView(bar);
    driftWellImageView()->setFrame(gfx::Rect(8, 155, 50, 20));
  }
  void draw() {
    // A recording context: drawRect runs its layout-dependent work without anything reaching a
    // screen.
    ui::RecordingGraphicsContext ctx;
    drawRect(ctx, bounds());
  }
  // Called more than once per view (tests only require at least one call), so the start_ guard
  // keeps the impression and start calls to one each while the timer is restarted on every call.
  void movieStartedPlaying() override {
    ++startedCalls;
    if (!start_) {
      start_ = true;
      makeTrackingCalls(adResponse()->impression());
      makeTrackingCalls(adResponse()->start());
    }
    startTimer();
  }
  // complete_ guards the complete call so that a second end of the same play adds no tracking.
  void movieFinished() override {
    ++finishedCalls;
    if (!complete_) {
      complete_ = true;
      makeTrackingCalls(adResponse()->complete());
    }
  }
  // Counted instead of removed, so tests can see each close, icon or logo tap that asks for
  // dismissal.
  void dismiss() override { ++dismissals; }
  void applicationBecameActive(const fnd::Notification&) override { ++activations; }

  // Public counters the tests read directly; nothing here resets them, so each test builds fresh
  // views.
  int startedCalls = 0;
  int finishedCalls = 0;
  int dismissals = 0;
  int activations = 0;

protected:
  bool isInListMode() const override { return inList_; }

private:
  bool inList_;
};

class AdVideoViewTest : public AdSDKTest {
protected:
  void SetUp() override {
    AdSDKTest::SetUp();
    // The ad server's media path is scripted as ready with a 30 s length, which the quartile and
    // countdown numbers below rely on.
    media::ScriptedMedia::install().script(ads.url(devserver::AdServer::kMediaPath)).ready(0, 30);
  }

  std::shared_ptr<DWAdResponse> reply(const std::function<void(json&)>& edit = {}, bool interactive = false) {
    // The optional edit changes the raw reply before parsing; EXPECT_TRUE is non-fatal, so a
    // failed parse still returns a null pointer to the caller.
    json body = ads.adReply(interactive);
    if (edit) edit(body);
    auto ad = DWAdResponse::initWithJSONDictionary(body);
    EXPECT_TRUE(ad);
    return ad;
  }

  // A view laid out, drawn and shown in a window of its own.
  std::shared_ptr<ProbeAdView> show(std::shared_ptr<DWAdResponse> ad, bool inList = false) {
    // Each call replaces host, so a view shown earlier loses its window unless the caller keeps
    // the old host, as the in-list impression test does.
    auto view = std::make_shared<ProbeAdView>(std::move(ad), inList);
    view->layOut();
    host = ui::make<ui::View>(gfx::Rect(0, 0, 320, 568));
    host->addSubview(view);
    // Drawn and then run until idle so that start-of-play work finishes before the test looks at
    // the view.
    view->draw();
    runUntilIdle();
    return view;
  }

  std::size_t sent(const std::string& event) {
    // settle first, so requests still in flight are counted rather than missed.
    settle();
    return ads.trackingCalls(event).size();
  }

  // The tick at which each event was first sent, advancing a second at a time.
  std::map<std::string, int> firstTicks(const std::vector<std::string>& events, int seconds) {
    std::map<std::string, int> at;
    // Checks happen before each one-second advance, so an event sent between whole seconds is
    // recorded at the next whole second; the loop runs seconds + 1 checks.
    for (int s = 0; s <= seconds; ++s) {
      for (const auto& e : events)
        if (!at.count(e) && sent(e) > 0) at[e] = s;
      advance(1);
    }
    return at;
  }

  std::shared_ptr<ui::View> host;
};

TEST_F(AdVideoViewTest, QuartilesOfAThirtySecondVideoAtTheTicksThatPassThem) {
  auto view = show(reply());
  EXPECT_EQ(view->startedCalls, 1);
  EXPECT_TRUE(view->isTimerRunning());
  // On the 30 s video, quarter points at 7.5, 15 and 22.5 s are first seen at ticks 8, 16 and 23;
  // checking continues to 29 to confirm no repeats.
  auto at = firstTicks({"FirstQuartile", "MidPoint", "ThirdQuartile"}, 29);
  EXPECT_EQ(at, (std::map<std::string, int>{{"FirstQuartile", 8}, {"MidPoint", 16}, {"ThirdQuartile", 23}}));
  EXPECT_EQ(sent("FirstQuartile"), 1u);
  EXPECT_EQ(sent("MidPoint"), 1u);
  EXPECT_EQ(sent("ThirdQuartile"), 1u);
}

TEST_F(AdVideoViewTest, TheCloseButtonFollowsTheCloseDelay) {
  struct Case {
    long closeDelay;
    bool inList;
    int shownAt;  // -1: never
  };
  // Delay 5 shows the button at second 5; delay 0 never shows it within 12 s; an in-list view
  // never shows it even with delay 5.
  for (const Case& c : {Case{5, false, 5}, Case{0, false, -1}, Case{5, true, -1}}) {
    SCOPED_TRACE(testing::Message() << "close delay " << c.closeDelay << (c.inList ? " in-list" : ""));
    auto view = show(reply([&](json& b) { b["CloseDelay"] = c.closeDelay; }), c.inList);
    if (c.inList) {
      // In-list views are not started by show (see the impression test), so play and the timer are
      // started by hand.
      view->player()->player()->play();
      view->startTimer();
    }
    int shownAt = -1;
    // The loop stops at the first second the button is visible, without advancing past it.
    for (int s = 0; s <= 12 && shownAt < 0; ++s) {
      if (!view->closeButton()->isHidden()) shownAt = s;
      else advance(1);
    }
    EXPECT_EQ(shownAt, c.shownAt);
    if (shownAt >= 0) {
      EXPECT_EQ(view->closeButton()->alpha(), 1.0);  // faded in
    }
    // Stopped so the next case's advances do not keep driving this view's timer.
    view->stopTimer();
  }
}

TEST_F(AdVideoViewTest, TheRingStartsOneSecondAheadAnimated) {
  auto view = show(reply());
  auto ring = view->countDownLabel();
  // Right after show the ring already reads one of 30 seconds gone (about 0.9667), animated over
  // 0.95 s.
  EXPECT_NEAR(ring->progress(), 1.0f - 1.0f / 30.0f, 1e-6);
  EXPECT_DOUBLE_EQ(ui::CircularProgressViewTestPeer::lastAnimationDuration(*ring), 0.95);
  EXPECT_TRUE(ring->progressLabel()->text().empty());
  advance(10);
  // After 10 more seconds it reads 11 of 30 gone, keeping the one-second lead.
  EXPECT_NEAR(ring->progress(), 1.0f - 11.0f / 30.0f, 1e-6);
  EXPECT_FALSE(ui::CircularProgressViewTestPeer::clockwiseProgress(*ring));
  EXPECT_DOUBLE_EQ(ui::CircularProgressViewTestPeer::thicknessRatio(*ring), 0.35);
}

TEST_F(AdVideoViewTest, TheRingFallsBackToTheReplysDurationWhileTheLengthIsUnknown) {
  const std::string live = ads.url("/ads/media/live.mp4");
  // ready(0, 0) scripts media with no known length.
  media::ScriptedMedia::install().script(live).ready(0, 0);
  auto view = show(reply([&](json& b) {
    b["Duration"] = 20;
    b["MediaFiles"] = {live};
  }));
  // The ring uses the reply's Duration of 20: 1 - 1/20 = 0.95.
  EXPECT_NEAR(view->countDownLabel()->progress(), 1.0f - 1.0f / 20.0f, 1e-6);
  advance(25);
  // No length: no quartile passed.
  EXPECT_EQ(sent("FirstQuartile"), 0u);
}

TEST_F(AdVideoViewTest, StartAndCompleteAreTrackedOncePerPlay) {
  auto view = show(reply());
  // 31 s passes the 30 s end, so the end has been reached and the timer has stopped.
  advance(31);
  EXPECT_GT(view->startedCalls, 0);
  EXPECT_EQ(view->finishedCalls, 1);
  EXPECT_FALSE(view->isTimerRunning());
  EXPECT_EQ(sent("Start"), 1u);
  EXPECT_EQ(sent("Impression"), 1u);
  EXPECT_EQ(sent("Complete"), 1u);
  // An end of another item is not this view's end.
  auto other = media::PlayerItem::playerItemWithAsset(media::URLAsset::assetWithURL("http://127.0.0.1:1/x.mp4"));
  // The notification carries another item, so this view's end count stays at 1.
  center().post(media::kPlayerItemDidPlayToEndTimeNotification, other);
  EXPECT_EQ(view->finishedCalls, 1);
}

TEST_F(AdVideoViewTest, InListImpressionCountsOnceAtThreeSecondsAndAgainAfterARewind) {
  auto first = show(reply(), true);
  // Keeping the first host keeps the first view in its window once the second show replaces host.
  auto firstHost = host;
  auto second = show(reply(), true);
  EXPECT_EQ(first->startedCalls, 0);  // the list starts in-list ads
  EXPECT_TRUE(first->player()->player()->isMuted());
  auto play = [](const std::shared_ptr<ProbeAdView>& v) {
    v->player()->player()->play();
    v->startTimer();
  };
  play(first);
  advance(1);
  // Another in-list view a second behind does not count while the first has
  // counted and not been rewound.
  play(second);
  advance(1);
  EXPECT_EQ(sent("Impression"), 0u);
  advance(1);
  EXPECT_EQ(sent("Impression"), 1u);
  EXPECT_EQ(sent("Start"), 1u);
  // A process-wide flag: after the first view counts at 3 s, the second view, a second behind,
  // adds no impression.
  EXPECT_TRUE(DWIOSDK::impressionIsCalledAlready());
  advance(3);
  EXPECT_EQ(sent("Impression"), 1u);
  second->stopTimer();
  // A new play from the start: its first tick finds the time below 1 s, and
  // 3 s counts again.
  first->stopTimer();
  // Stopping, seeking to 0 and restarting clears the flag at once; the next impression needs 3
  // more seconds of play.
  first->player()->player()->seekToTime(0);
  first->startTimer();
  EXPECT_FALSE(DWIOSDK::impressionIsCalledAlready());
  advance(2);
  EXPECT_EQ(sent("Impression"), 1u);
  advance(1);
  EXPECT_EQ(sent("Impression"), 2u);
  first->stopTimer();
}

TEST_F(AdVideoViewTest, TrackingSkipsEmptyAndNonWebAddressesAndLogsTheLatter) {
  auto view = show(reply());
  // Holds a valid call, an empty string, ftp, javascript, a non-string 7 and a second valid call
  // with a query carrying a space and an existing escape.
  json list = {ads.trackingURL("Complete"), "", "ftp://127.0.0.1/x", "javascript:alert(1)", 7,
               ads.trackingURL("Complete") + "?a=b c&e=%41"};
  view->makeTrackingCalls(list);
  EXPECT_EQ(sent("Complete"), 2u);
  auto calls = ads.trackingCalls("Complete");
  ASSERT_EQ(calls.size(), 2u);
  std::vector<std::string> queries = {calls[0].query, calls[1].query};
  // The space is escaped as %20 while the existing %41 is kept as is.
  EXPECT_NE(std::find(queries.begin(), queries.end(), "a=b%20c&e=%41"), queries.end());
  EXPECT_TRUE(logged("ftp://127.0.0.1/x"));
  EXPECT_TRUE(logged("javascript:alert(1)"));
  // No list at all sends nothing.
  view->makeTrackingCalls(std::nullopt);
  EXPECT_EQ(sent("Complete"), 2u);
}

TEST_F(AdVideoViewTest, FailedTrackingIsSentAgainUpToThreeTimes) {
  auto view = show(reply());
  settle();  // the start's own calls are through
  // Ten failures are more than the attempts allowed, so the count shows the limit: one first send
  // plus three retries makes 4.
  ads.failNextTrackingCalls(10);
  view->makeTrackingCalls(json{ads.trackingURL("ClickTracking")});
  EXPECT_EQ(sent("ClickTracking"), 4u);
}

TEST_F(AdVideoViewTest, IconsRunLeftwardsFromTheRightEdgeOnTheLogoBar) {
  auto view = show(reply({}, true));
  auto elements = *view->adResponse()->interactiveElements();
  ASSERT_GE(elements.size(), 1u);
  // Three copies of one element, enough to show the spacing between icons.
  json three = json::array({elements[0], elements[0], elements[0]});
  view->adResponse()->setInteractiveElements(three);
  view->showInteractiveIcons();
  ASSERT_EQ(view->iconArray().size(), 3u);
  std::vector<double> xs;
  for (const auto& icon : view->iconArray()) {
    xs.push_back(icon->frame().origin.x);
    // Each icon is 24x24 at y 153, a direct subview of the ad view.
    EXPECT_EQ(icon->frame(), gfx::Rect(icon->frame().origin.x, 180 - 15 - 12, 24, 24));
    EXPECT_EQ(icon->superview().get(), view.get());
    EXPECT_DOUBLE_EQ(icon->alpha(), 1.0);  // not a pre-roll
  }
  // From 320, the first icon sits at 320 - 10 - 24 = 286, and each next one is 34 points to its
  // left (24 wide plus a 10 gap).
  EXPECT_EQ(xs, (std::vector<double>{286, 252, 218}));
  EXPECT_DOUBLE_EQ(view->driftWellImageView()->alpha(), 1.0);
  // Icon images load asynchronously, so the test runs until the first one arrives.
  EXPECT_TRUE(runUntil([&] { return view->iconArray()[0]->image() != nullptr; }));
}

TEST_F(AdVideoViewTest, NoIconsForAnAdThatIsNotInteractive) {
  auto view = show(reply());
  view->showInteractiveIcons();
  // A non-interactive reply yields no icons, but the logo is still shown.
  EXPECT_TRUE(view->iconArray().empty());
  EXPECT_DOUBLE_EQ(view->driftWellImageView()->alpha(), 1.0);
}

TEST_F(AdVideoViewTest, AnIconTapDismissesTracksAndOpensItsAddress) {
  struct Case {
    json element;
    std::string opened;
  };
  const std::string track = ads.trackingURL("ClickTracking");
  std::vector<Case> cases = {
      {{{"Type", "phone"}, {"ActionUrl", "+1 (555) 010.20 30-4"}, {"Tracking", {track}}}, "tel:+1(555)0102030-4"},
      {{{"ActionUrl", "https://example.test/shop?x=1"}, {"Tracking", {track}}}, "https://example.test/shop?x=1"},
      {{{"Type", "web"}, {"ActionUrl", "http://example.test/"}, {"Tracking", {track}}}, "http://example.test/"},
  };
  std::size_t tracked = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opened);
    auto view = show(reply({}, true));
    view->adResponse()->setInteractiveElements(json::array({c.element}));
    view->showInteractiveIcons();
    ASSERT_EQ(view->iconArray().size(), 1u);
    auto icon = view->iconArray()[0];
    // Taps the icon's centre: origin plus half of its 24-point size.
    ui::testing::tap(host, gfx::Point(icon->frame().origin.x + 12, icon->frame().origin.y + 12));
    EXPECT_EQ(view->dismissals, 1);
    ASSERT_FALSE(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).empty());
    EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).back(), c.opened);
    // Tracking calls accumulate on the server across cases, so each case expects one more than the
    // last.
    EXPECT_EQ(sent("ClickTracking"), ++tracked);
    view->stopTimer();
  }
}

TEST_F(AdVideoViewTest, AVideoTapPausesTracksTheClickAndOpensTheClickThrough) {
  auto view = show(reply());
  advance(2);
  // The centre of the 320x180 video, away from the close button, ring and logo bar.
  ui::testing::tap(host, gfx::Point(160, 90));
  // The video is paused, but the view's timer keeps running and the ad is not dismissed.
  EXPECT_EQ(view->player()->player()->rate(), 0.0f);
  EXPECT_TRUE(view->isTimerRunning());  // the clock goes on
  EXPECT_EQ(view->dismissals, 0);
  ASSERT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).size(), 1u);
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared())[0], ads.url(devserver::AdServer::kClickPath));
  EXPECT_EQ(sent("ClickTracking"), 1u);
  view->stopTimer();
}

TEST_F(AdVideoViewTest, ATapBeforeTheVideoHasShownAnythingOpensNothing) {
  const std::string dead = ads.url("/ads/media/dead.mp4");
  // stall(0) scripts media that never shows a frame.
  media::ScriptedMedia::install().script(dead).stall(0);
  for (const bool inList : {false, true}) {
    SCOPED_TRACE(inList);
    auto view = show(reply([&](json& b) { b["MediaFiles"] = {dead}; }), inList);
    // Even after 3 s, in both list modes, a tap on a video that has shown nothing opens and tracks
    // nothing.
    advance(3);
    ui::testing::tap(host, gfx::Point(160, 90));
    EXPECT_TRUE(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).empty());
    EXPECT_EQ(sent("ClickTracking"), 0u);
    view->stopTimer();
  }
}

// The click-through and the icons' addresses come from the ad reply: they
// were once opened whatever they held. A refused click-through does nothing
// at all (no pause, no tracking); a tap on an icon whose address is refused
// still counts (its tracking calls go out and the ad is dismissed), only
// nothing is opened.
TEST_F(AdVideoViewTest, HostileClickThroughAndIconAddressesOpenNothing) {
  std::size_t icons = 0;
  for (const auto& address : testing_support::hostileAddresses()) {
    SCOPED_TRACE(testing_support::shown(address));
    auto view = show(reply([&](json& b) { b["ClickThrough"] = json::array({address}); }, true));
    ui::testing::tap(host, gfx::Point(160, 90));
    // A refused click-through does not pause: the rate stays 1.
    EXPECT_EQ(view->player()->player()->rate(), 1.0f);
    view->adResponse()->setInteractiveElements(
        json::array({{{"Type", "web"}, {"ActionUrl", address}, {"Tracking", {ads.trackingURL("ClickTracking")}}}}));
    view->showInteractiveIcons();
    ASSERT_EQ(view->iconArray().size(), 1u);
    auto icon = view->iconArray()[0];
    ui::testing::tap(host, gfx::Point(icon->frame().origin.x + 12, icon->frame().origin.y + 12));
    ++icons;
    // The icon tap still dismisses, yet no address is opened.
    EXPECT_EQ(view->dismissals, 1);
    EXPECT_TRUE(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).empty());
    view->stopTimer();
    // Detached before the next case.
    view->removeFromSuperview();
  }
  // Waits for every queued call; each icon tap must have tracked exactly once.
  ASSERT_TRUE(settle());
  EXPECT_EQ(sent("ClickTracking"), icons);
}

TEST_F(AdVideoViewTest, AVideoTapWithoutClickThroughDoesNothing) {
  auto view = show(reply([](json& b) { b["ClickThrough"] = json::array(); }));
  ui::testing::tap(host, gfx::Point(160, 90));
  EXPECT_EQ(view->player()->player()->rate(), 1.0f);
  EXPECT_TRUE(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).empty());
  EXPECT_EQ(sent("ClickTracking"), 0u);
  view->stopTimer();
}

TEST_F(AdVideoViewTest, TapsOnTheCloseButtonAndTheLogoNeverReachTheVideo) {
  auto view = show(reply());
  advance(5);
  ASSERT_FALSE(view->closeButton()->isHidden());
  // The centre of the close button, framed at 282,8 with size 30x30, visible after 5 s; it
  // dismisses without pausing.
  ui::testing::tap(host, gfx::Point(297, 23));
  EXPECT_EQ(view->dismissals, 1);
  EXPECT_EQ(view->player()->player()->rate(), 1.0f);
  view->showInteractiveIcons();
  // Inside the logo image at 8..58 by 155..175; it opens the server's base address, dismisses
  // again and sends no click tracking.
  ui::testing::tap(host, gfx::Point(30, 165));
  EXPECT_EQ(view->dismissals, 2);
  ASSERT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).size(), 1u);
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared())[0], server.baseURL() + "/");
  EXPECT_EQ(sent("ClickTracking"), 0u);
  view->stopTimer();
}

TEST_F(AdVideoViewTest, MuteTogglesTheSoundAndTheButton) {
  auto view = show(reply());
  auto player = view->player()->player();
  EXPECT_FALSE(player->isMuted());
  // The mute button stays hidden here; muteAction still works on the player.
  EXPECT_TRUE(view->muteButton()->isHidden());
  view->muteAction();
  EXPECT_TRUE(player->isMuted());
  // Muted leaves the button unselected; sound back on selects it and shows its selected image.
  EXPECT_FALSE(view->muteButton()->isSelected());
  view->muteAction();
  EXPECT_FALSE(player->isMuted());
  EXPECT_TRUE(view->muteButton()->isSelected());
  EXPECT_TRUE(view->muteButton()->imageForState(ui::ControlState::Selected));
  view->stopTimer();
}

TEST_F(AdVideoViewTest, BecomingActiveReachesTheViewUntilItsVideoEnds) {
  auto view = show(reply());
  center().post(ui::kApplicationDidBecomeActiveNotification);
  EXPECT_EQ(view->activations, 1);
  // After the 31 s play-through ends, a later activation no longer reaches the view.
  advance(31);
  center().post(ui::kApplicationDidBecomeActiveNotification);
  EXPECT_EQ(view->activations, 1);
}

TEST_F(AdVideoViewTest, PartsAreMadeOnFirstUseAndThePlayerStaysRearmost) {
  auto view = std::make_shared<ProbeAdView>(reply(), false);
  // A fresh view has no subviews: each part is made on its first access, and a second access
  // returns the same object.
  EXPECT_TRUE(view->subviews().empty());
  auto ring = view->countDownLabel();
  EXPECT_EQ(view->countDownLabel(), ring);
  EXPECT_DOUBLE_EQ(ring->progress(), 1.0);
  EXPECT_TRUE(view->closeButton()->isHidden());
  // Before any play the ring is full, close is hidden and the logo is transparent.
  EXPECT_DOUBLE_EQ(view->driftWellImageView()->alpha(), 0.0);
  auto layer = view->player();
  EXPECT_EQ(view->player(), layer);
  // The player container is the first subview, so it is drawn beneath every other part.
  EXPECT_EQ(view->subviews().front(), view->playerContainer());
  EXPECT_EQ(media::PlayerLayerTestPeer::videoGravity(*layer), media::kLayerVideoGravityResizeAspect);
  EXPECT_FALSE(view->player()->player()->isMuted());
}

TEST_F(AdVideoViewTest, AReleasedViewLeavesNoObserverBehind) {
  std::weak_ptr<ProbeAdView> weak;
  {
    auto view = show(reply());
    weak = view;
    // Both the timer and the host are released so that no strong reference to the view remains.
    view->stopTimer();
    host.reset();
  }
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(center().observerCount(ui::kApplicationDidBecomeActiveNotification), 0u);
  // 40 s passes the 30 s end, whose notification must find no view.
  advance(40);  // the end of its item reaches nobody
}

TEST_F(AdVideoViewTest, ImagesComeFromTheFallbackBundleWhenTheSDKBundleLacksThem) {
  // The shipped bundle has the close button.
  EXPECT_FALSE(std::make_shared<ProbeAdView>(reply(), false)->isVistaSDK());
  EXPECT_TRUE(DWIOGetImageFromBundle("close.png"));

  const auto root = dataDir / "resources";
  const auto shipped = fnd::Bundle::resourcesDirectory();
  // A resources root with a Vista bundle holding only close@2x and the SDK bundle holding only
  // logo@2x.
  std::filesystem::create_directories(root / "DWIOSDK.bundle");
  std::filesystem::create_directories(root / "DWVistaSDK.bundle");
  std::filesystem::copy_file(shipped / "DWIOSDK.bundle" / "close@2x.png", root / "DWVistaSDK.bundle" / "close@2x.png");
  std::filesystem::copy_file(shipped / "DWIOSDK.bundle" / "logo@2x.png", root / "DWIOSDK.bundle" / "logo@2x.png");
  fnd::Bundle::setResourcesDirectory(root);

  auto view = std::make_shared<ProbeAdView>(reply(), false);
  // Once the Vista bundle exists, the view reports Vista; close comes from there and logo from the
  // SDK bundle.
  EXPECT_TRUE(view->isVistaSDK());
  EXPECT_TRUE(view->closeButton()->backgroundImageForState(ui::ControlState::Normal));
  EXPECT_TRUE(DWIOGetImageFromBundle("logo.png"));
  // An image in neither bundle gives null.
  EXPECT_FALSE(DWIOGetImageFromBundle("muted_btn.png"));
}

}  // namespace
}  // namespace adsdk_test
