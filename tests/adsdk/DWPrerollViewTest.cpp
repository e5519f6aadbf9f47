// The pre-roll and in-list ad view on the virtual clock, made by the SDK from
// the ad server stub's replies, its media scripted.
#include <cmath>

#include "adsdk/DWPrerollView.h"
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

// The rectangle the pre-roll is asked to cover in the window. Taps on its close button aim 16
// points in from the top-right corner, at (320 - 16, 64 + 16) = (304, 80), inside the close
// button's 32-point square.
const gfx::Rect kPlayerRect(0, 64, 320, 180);

// Each test starts with a key, visible window that has a root controller. The default media path
// is scripted ready over 0 to 30 s, so an ad played without pause ends between 30 and 31 s on the
// virtual clock.
class PrerollViewTest : public AdSDKTest {
protected:
  void SetUp() override {
    AdSDKTest::SetUp();
    // The tests reckon countdown progress against 30.0, the length scripted here.
    media::ScriptedMedia::install().script(ads.url(devserver::AdServer::kMediaPath)).ready(0, 30);
    window = ui::make<ui::Window>();
    window->setRootViewController(ui::make<ui::ViewController>());
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    // Every pre-roll's timer is stopped before the window is released, so that no pre-roll's timer
    // is left running when it goes.
    for (auto& v : window->descendantsOfType<DWPrerollView>()) v->stopTimer();
    window.reset();
    AdSDKTest::TearDown();
  }

  // The pre-roll in the window (in-list views are the test's own).
  static std::shared_ptr<DWPrerollView> find(const std::shared_ptr<ui::View>& root) {
    // In-list views are skipped: a test can have an in-list view and a pre-roll in the same
    // window, and only the one that is not in-feed counts as the pre-roll.
    for (auto& v : root->descendantsOfType<DWPrerollView>())
      if (!v->isInFeedAd()) return v;
    return nullptr;
  }

  // A pre-roll over the player's rectangle in the window, playing.
  std::shared_ptr<DWPrerollView> preroll(const std::function<void(json&)>& edit = {}) {
    // Without an edit, nothing is queued here before the request.
    if (edit) {
      json body = ads.adReply();
      edit(body);
      ads.queueJSON(body);
    }
    DWIOSDK::showPrerollAdInViewInRectAppIDAdUnitID(window, kPlayerRect, "app", "unit");
    // The view shows up before its timer starts, so the wait needs both. It is an EXPECT, not an
    // ASSERT, so after a timeout this returns null, and callers check the result with ASSERT_TRUE.
    EXPECT_TRUE(runUntil([&] { return find(window) && find(window)->isTimerRunning(); }));
    return find(window);
  }

  // An in-list view, placed in a list of the window by its row and started.
  std::shared_ptr<DWPrerollView> inList(const gfx::Rect& row = gfx::Rect(0, 300, 300, 169)) {
    // A full-screen 320x568 view stands for the host's list. It is kept in the fixture so tests
    // can check that the ad comes back to it.
    list = ui::make<ui::View>(gfx::Rect(0, 0, 320, 568));
    window->addSubview(list);
    auto outcome = std::make_shared<Outcome>();
    DWIOSDK::getInFeedAdInView(list, row, "app", "feed", "f", 30, onSuccess(outcome), onFailure(outcome));
    EXPECT_TRUE(runUntil([&] { return outcome->heard(); }));
    // If the outcome holds no view, or one that is not a DWPrerollView, the cast gives null, which
    // is returned for the caller's ASSERT.
    auto view = std::dynamic_pointer_cast<DWPrerollView>(outcome->view);
    if (!view) return nullptr;
    EXPECT_TRUE(view->isInFeedAd());
    EXPECT_FALSE(view->superview());  // not shown: the list places it
    // The steps from here do the list's part: add the view to the list, give it its row, unhide
    // it, mute it and lay out.
    list->addSubview(view);
    view->setFrame(row);
    view->setHidden(false);
    view->setMuted(true);
    window->layoutIfNeeded();
    // Loaded and drawn.
    EXPECT_TRUE(runUntil([&] { return view->player()->player()->currentItem() != nullptr; }));
    // After the item is there, pending work is run so that the view has drawn before resume starts
    // playback.
    runUntilIdle();
    view->resume();
    return view;
  }

  std::size_t sent(const std::string& event) {
    // Settling first lets tracking requests still on their way reach the stub before they are
    // counted.
    settle();
    return ads.trackingCalls(event).size();
  }

  // The completion notifications posted so far: true for those that carry
  // the view.
  static std::vector<bool> completions() {
    // The order is that of posting: {true, false} means the completion carrying the view came
    // first, then the one without it.
    std::vector<bool> out;
    for (const auto& n : ui::testing::NotificationJournal::shared()->notifications())
      if (n.name == DWAdPrerollCompletedNotification) out.push_back(n.userInfo.has("inFeedAd"));
    return out;
  }

  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::View> list;
};

TEST_F(PrerollViewTest, APrerollThatPlaysToItsEndPostsOneCompletionAndFadesAway) {
  auto view = preroll();
  ASSERT_TRUE(view);
  EXPECT_FALSE(view->isInFeedAd());
  EXPECT_EQ(view->superview(), window);
  EXPECT_EQ(view->frame(), kPlayerRect);
  EXPECT_EQ(posted(DWAdPrerollStartedNotification), 1u);
  // Playback reports come in all through these 10 s, yet only one start notification is posted.
  advance(10);  // many playback reports, one start
  EXPECT_EQ(posted(DWAdPrerollStartedNotification), 1u);
  EXPECT_EQ(sent("Impression"), 1u);
  EXPECT_EQ(sent("Start"), 1u);
  EXPECT_TRUE(view->muteButton()->isHidden());
  // 10 + 21 = 31 s, past the 30-second video, so exactly one completion, carrying the view, has
  // been posted.
  advance(21);
  EXPECT_EQ(completions(), std::vector<bool>{true});
  EXPECT_EQ(sent("Complete"), 1u);
  // Within a further second the pre-roll leaves the window and its timer stops.
  advance(1);
  EXPECT_FALSE(view->superview());
  EXPECT_FALSE(find(window));
  EXPECT_FALSE(view->isTimerRunning());
}

TEST_F(PrerollViewTest, APrerollClosedWithItsCloseButtonPostsTwoCompletionsAndTracksNoEnd) {
  auto view = preroll();
  ASSERT_TRUE(view);
  // The close button shows by 5 s.
  advance(5);
  ASSERT_FALSE(view->closeButton()->isHidden());
  // The tap goes to the window at (304, 80), so it reaches the close button through hit-testing.
  ui::testing::tap(window, gfx::Point(kPlayerRect.maxX() - 16, kPlayerRect.minY() + 16));
  EXPECT_EQ(completions(), (std::vector<bool>{true, false}));
  EXPECT_FALSE(view->superview());
  EXPECT_EQ(view->player()->player()->rate(), 0.0f);
  // It did not play to its end: no "complete" for the advertiser; what it
  // did play is tracked as it went.
  EXPECT_EQ(sent("Complete"), 0u);
  EXPECT_EQ(sent("Impression"), 1u);
  EXPECT_EQ(sent("Start"), 1u);
}

TEST_F(PrerollViewTest, AnInListAdDismissedMidPlayTracksNoEnd) {
  auto view = inList();
  ASSERT_TRUE(view);
  advance(10);
  // Dismissed at 10 s, well before its 30-second end.
  view->dismiss();
  EXPECT_EQ(completions(), (std::vector<bool>{true, false}));
  EXPECT_EQ(sent("Complete"), 0u);
  EXPECT_EQ(sent("Impression"), 1u);
}

TEST_F(PrerollViewTest, APrerollWhoseVideoYieldsNoDataGetsTheCloseButtonAndATapOpensNothing) {
  const std::string dead = ads.url("/ads/media/dead.mp4");
  // This media never yields data.
  media::ScriptedMedia::install().script(dead).stall(0);
  json body = ads.adReply();
  body["MediaFiles"] = {dead};
  ads.queueJSON(body);
  DWIOSDK::showPrerollAdInViewInRectAppIDAdUnitID(window, kPlayerRect, "app", "unit");
  ASSERT_TRUE(runUntil([&] { return find(window) != nullptr; }));
  auto view = find(window);
  // Pending work is run so that the view is in place before the tap.
  runUntilIdle();
  // A black box: a tap on it opens nothing and tracks no click.
  ui::testing::tap(window, gfx::Point(kPlayerRect.midX(), kPlayerRect.midY()));
  EXPECT_TRUE(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).empty());
  EXPECT_EQ(sent("ClickTracking"), 0u);
  // The close button shows at kDWAdNoDataCloseDelay: it is still hidden 0.1 s before that and
  // visible 0.1 s after.
  advance(kDWAdNoDataCloseDelay - 0.1);
  EXPECT_TRUE(view->closeButton()->isHidden());
  advance(0.2);
  ASSERT_FALSE(view->closeButton()->isHidden());
  ui::testing::tap(window, gfx::Point(kPlayerRect.maxX() - 16, kPlayerRect.minY() + 16));
  EXPECT_FALSE(view->superview());
  EXPECT_EQ(completions(), (std::vector<bool>{true, false}));
  EXPECT_EQ(posted(DWAdPrerollStartedNotification), 0u);
  // It never played, so nothing counts an impression.
  EXPECT_EQ(sent("Impression"), 0u);
  EXPECT_EQ(sent("Complete"), 0u);
}

TEST_F(PrerollViewTest, TheHostThatStopsWaitingTakesThePrerollAwayAndALateReplyShowsNothing) {
  // Shown: it goes, with its completions, and nothing tracks an end.
  auto view = preroll();
  ASSERT_TRUE(view);
  advance(3);
  center().post(kDWDismissPrerollNotification);
  EXPECT_FALSE(view->superview());
  EXPECT_EQ(completions(), (std::vector<bool>{true, false}));
  EXPECT_EQ(sent("Complete"), 0u);

  // Still on its way: when it comes, nothing is shown or posted.
  ui::testing::NotificationJournal::shared()->clear();
  // Replies to the get-ad path are held back until open is called.
  auto held = server.holdReplies(devserver::AdServer::kGetAdPath);
  DWIOSDK::showPrerollAdInViewInRectAppIDAdUnitID(window, kPlayerRect, "app", "unit");
  // The request has reached the stub, but its reply is still held.
  ASSERT_TRUE(runUntil([&] { return held->arrivedCount() == 1; }));
  // The dismissal comes before the reply; the reply, released right after, must then show and post
  // nothing.
  center().post(kDWDismissPrerollNotification);
  held->open();
  settle();
  runUntilIdle();
  EXPECT_FALSE(find(window));
  EXPECT_EQ(posted(DWAdPrerollFailedNotification), 0u);
  EXPECT_TRUE(completions().empty());

  // The next wait gets its pre-roll.
  EXPECT_TRUE(preroll());
}

class VetoingDelegate : public DWPrerollViewDelegate {
public:
  // This delegate always refuses, so prerollViewDidDismiss should never run and its count stays at
  // 0.
  bool prerollViewShouldDismiss(DWPrerollView&) override { return false; }
  void prerollViewDidDismiss(DWPrerollView&) override { ++dismissed; }
  int dismissed = 0;
};

TEST_F(PrerollViewTest, ADelegateThatRefusesKeepsAnInListViewInItsRow) {
  auto view = inList();
  ASSERT_TRUE(view);
  auto delegate = std::make_shared<VetoingDelegate>();
  view->setDelegate(delegate);
  view->dismiss();
  EXPECT_EQ(view->superview(), list);
  // The completion carrying the view is still posted; the second one of the pair, the one without
  // it, is not.
  EXPECT_EQ(completions(), std::vector<bool>{true});
  EXPECT_EQ(delegate->dismissed, 0);
}

TEST_F(PrerollViewTest, AnInListAdPlayedThreeTimesTracksEachPlayToItsEndOnce) {
  auto view = inList();
  ASSERT_TRUE(view);
  // inList muted the view, so the mute button is visible.
  EXPECT_TRUE(view->player()->player()->isMuted());
  EXPECT_FALSE(view->muteButton()->isHidden());
  for (int play = 1; play <= 3; ++play) {
    SCOPED_TRACE(play);
    // 31 s covers one whole 30-second play.
    advance(31);
    EXPECT_EQ(completions(), std::vector<bool>(play, true));
    EXPECT_EQ(sent("Complete"), static_cast<std::size_t>(play));
    EXPECT_EQ(view->superview(), list);  // stays with its last frame
    // Seeking to 0 and resuming is how the list plays the ad again.
    view->player()->player()->seekToTime(0);
    view->resume();
  }
  // Only one start notification is posted across all three plays.
  EXPECT_EQ(posted(DWAdPrerollStartedNotification), 1u);
  // Counted once per play, at 3 s.
  EXPECT_EQ(sent("Impression"), 3u);
  // Dismissed at once after an end: the completion with the view again, no
  // second complete tracking for that play, then the one without.
  advance(31);
  ui::testing::NotificationJournal::shared()->clear();
  view->dismiss();
  EXPECT_EQ(completions(), (std::vector<bool>{true, false}));
  // Four completes, one for each of the four plays; the dismissal adds none.
  EXPECT_EQ(sent("Complete"), 4u);
  EXPECT_FALSE(view->superview());
}

TEST_F(PrerollViewTest, InListControlsFollowTheSizeOfTheFrame) {
  struct Case {
    double side;
    gfx::Rect badge, ring, mute, fullscreen;
  };
  // Named s so that the ring's y can be written s - 32, which is 22 - 32 = -10.
  const double s = 22;
  // Worked from the table: at side 100 the ring's y is 68 = 100 - 32, the mute button's x is 26 =
  // 100 - 37 - 37, and the fullscreen button is 37x47 at (63, 53). At side 20 the badge, ring and
  // mute button each fill the 20x20 frame, and the fullscreen button has no size.
  const std::vector<Case> cases = {
      {20, {0, 0, 20, 20}, {0, 0, 20, 20}, {0, 0, 20, 20}, {0, 0, 0, 0}},
      {s, {4, 4, 25, 20}, {12, s - 32, 20, 20}, {0, 0, s, s}, {0, 0, 0, 0}},
      {25, {4, 4, 25, 20}, {12, -7, 20, 20}, {0, 0, 25, 25}, {0, 0, 0, 0}},
      {100, {4, 4, 25, 20}, {12, 68, 20, 20}, {100 - 37 - 37, 63, 25, 25}, {63, 53, 37, 47}},
  };
  auto view = inList();
  ASSERT_TRUE(view);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side);
    view->setFrame(gfx::Rect(0, 300, c.side, c.side));
    // Layout is run directly so the frames are checked right after the frame changes.
    view->layoutSubviews();
    EXPECT_EQ(view->adView()->frame(), c.badge);
    EXPECT_EQ(view->countDownLabel()->frame(), c.ring);
    EXPECT_EQ(view->muteButton()->frame(), c.mute);
    EXPECT_EQ(view->fullscreenButton()->frame(), c.fullscreen);
    // At every size the close button is a 32-point square at the top right, and it stays hidden.
    EXPECT_EQ(view->closeButton()->frame(), gfx::Rect(c.side - 32, 0, 32, 32));
    EXPECT_TRUE(view->closeButton()->isHidden());
    EXPECT_EQ(view->playerRect(), gfx::Rect(0, 300, c.side, c.side));
  }
}

TEST_F(PrerollViewTest, APrerollTurnsAQuarterWithTheDeviceOnAPortraitInterface) {
  auto view = preroll();
  ASSERT_TRUE(view);
  struct Case {
    fnd::DeviceOrientation device;
    // A c of 1 or -1 is a quarter turn one way or the other; 0 is no turn.
    double c;  // of the transform
    gfx::Rect seen;
  };
  const gfx::Rect screen(0, 0, 320, 568);
  // FaceUp comes right after LandscapeRight and is expected to keep that turn. Only Portrait takes
  // the view back to kPlayerRect.
  for (const Case& c : {Case{fnd::DeviceOrientation::LandscapeLeft, -1, screen},
                        Case{fnd::DeviceOrientation::LandscapeRight, 1, screen},
                        Case{fnd::DeviceOrientation::FaceUp, 1, screen},
                        Case{fnd::DeviceOrientation::Portrait, 0, kPlayerRect}}) {
    SCOPED_TRACE(static_cast<int>(c.device));
    fnd::Device::setOrientation(c.device);
    EXPECT_NEAR(view->transform().c, c.c, 1e-9);
    EXPECT_EQ(view->frame(), c.seen);
    // The view counts as full screen exactly when it is turned.
    EXPECT_EQ(view->enteredFullScreen(), c.c != 0);
    EXPECT_EQ(view->superview(), window);
  }
  // Turned across, the video lies along the screen's long side.
  fnd::Device::setOrientation(fnd::DeviceOrientation::LandscapeLeft);
  // The frame covers the 320x568 screen, but the turned bounds are 568x320. playerRect keeps the
  // rectangle to go back to.
  EXPECT_EQ(view->bounds().size, gfx::Size(568, 320));
  EXPECT_EQ(view->playerRect(), kPlayerRect);
}

TEST_F(PrerollViewTest, OnALandscapeInterfaceThePrerollCoversTheScreenUpright) {
  ui::Application::shared()->setStatusBarOrientation(ui::InterfaceOrientation::LandscapeRight);
  auto view = preroll();
  ASSERT_TRUE(view);
  fnd::Device::setOrientation(fnd::DeviceOrientation::LandscapeLeft);
  EXPECT_TRUE(view->enteredFullScreen());
  // With a landscape interface the view covers the screen without being turned, so the transform
  // stays the identity.
  EXPECT_TRUE(view->transform().isIdentity());
}

TEST_F(PrerollViewTest, TheFullscreenButtonLocksLandscapeUntilItIsTappedAgain) {
  auto view = inList();
  ASSERT_TRUE(view);
  const gfx::Rect row = view->frame();
  view->fullscreenAction();
  EXPECT_TRUE(view->enteredFullScreen());
  EXPECT_TRUE(DWPrerollView::_lockLandscape());
  EXPECT_TRUE(DWPrerollView::isFullscreenFromBtn());
  ASSERT_TRUE(view->myKeyWindow());
  EXPECT_TRUE(view->myKeyWindow()->isKeyWindow());
  EXPECT_EQ(view->myKeyWindow()->windowLevel(), ui::WindowLevel::Alert);
  // While full screen, the view lives in windowView, inside its own alert-level key window.
  EXPECT_EQ(view->superview(), view->windowView());
  EXPECT_EQ(view->windowView()->orientation(), ui::InterfaceOrientation::LandscapeLeft);
  EXPECT_EQ(view->windowView()->bounds().size, gfx::Size(568, 320));
  // Frames set on the way in are not the row's.
  EXPECT_EQ(view->playerRect(), row);
  // While full screen the list's calls do nothing.
  view->player()->player()->pause();
  view->resume();
  EXPECT_EQ(view->player()->player()->rate(), 0.0f);
  // Held in portrait, it stays.
  fnd::Device::setOrientation(fnd::DeviceOrientation::PortraitUpsideDown);
  fnd::Device::setOrientation(fnd::DeviceOrientation::Portrait);
  EXPECT_TRUE(view->enteredFullScreen());
  // The button again: back in its row, nothing left locked.
  view->fullscreenAction();
  EXPECT_FALSE(view->enteredFullScreen());
  EXPECT_EQ(view->superview(), list);
  EXPECT_EQ(view->frame(), row);
  EXPECT_TRUE(window->isKeyWindow());
  EXPECT_FALSE(DWPrerollView::_lockLandscape());
  EXPECT_FALSE(DWPrerollView::isFullscreenFromBtn());
  // Back in its row, the list's resume plays it again.
  view->resume();
  EXPECT_EQ(view->player()->player()->rate(), 1.0f);
}

TEST_F(PrerollViewTest, TheListsCloseFullscreenTakesTheViewBackToItsRow) {
  auto view = inList();
  ASSERT_TRUE(view);
  view->fullscreenAction();
  // Landscape is seen, so the lock goes, but the view stays full screen until the list closes it.
  fnd::Device::setOrientation(fnd::DeviceOrientation::LandscapeRight);  // seen in landscape: the lock goes
  EXPECT_FALSE(DWPrerollView::_lockLandscape());
  EXPECT_TRUE(view->enteredFullScreen());
  view->closeFullscreen();
  EXPECT_FALSE(view->enteredFullScreen());
  EXPECT_EQ(view->superview(), list);
  // A second call while not full screen leaves the view in its row.
  view->closeFullscreen();  // nothing more
  EXPECT_EQ(view->superview(), list);
}

TEST_F(PrerollViewTest, DismissedFullScreenTheOwnWindowFadesAndTheKeyWindowComesBack) {
  auto view = inList();
  ASSERT_TRUE(view);
  view->fullscreenAction();
  auto own = view->myKeyWindow();
  view->dismiss();
  // Only the completion carrying the view is posted at once; the other follows when the own window
  // has faded out.
  EXPECT_EQ(completions(), std::vector<bool>{true});
  advance(0.4);
  EXPECT_EQ(completions(), (std::vector<bool>{true, false}));
  EXPECT_FALSE(view->myKeyWindow());
  EXPECT_TRUE(window->isKeyWindow());
  EXPECT_FALSE(DWPrerollView::_lockLandscape());
  // Once the window is gone, the view's alpha is back at 1.0.
  EXPECT_DOUBLE_EQ(view->alpha(), 1.0);
}

TEST_F(PrerollViewTest, InTheBackgroundThePlayButtonWaitsForATap) {
  for (bool inFeed : {false, true}) {
    SCOPED_TRACE(inFeed);
    auto view = inFeed ? inList() : preroll();
    ASSERT_TRUE(view);
    advance(6);
    // Entering the background pauses the ad at about 6 s.
    ui::testing::ApplicationDriver::enterBackground();
    auto player = view->player()->player();
    EXPECT_EQ(player->rate(), 0.0f);
    EXPECT_DOUBLE_EQ(view->playButton()->alpha(), 1.0);
    EXPECT_TRUE(view->playButton()->isUserInteractionEnabled());
    // The ring shows the time left: at t = 6 s it is 1 - 6/30 = 0.8.
    EXPECT_NEAR(view->countDownLabel()->progress(), 1.0 - player->currentTime() / 30.0, 1e-5);
    ui::testing::ApplicationDriver::enterForeground();
    ui::testing::ApplicationDriver::becomeActive();
    // Becoming active again does not restart the ad; only the play button's action,
    // resumePlayback, does.
    EXPECT_EQ(player->rate(), 0.0f);
    view->resumePlayback();
    EXPECT_EQ(player->rate(), 1.0f);
    EXPECT_DOUBLE_EQ(view->playButton()->alpha(), 0.0);
    EXPECT_FALSE(view->playButton()->isUserInteractionEnabled());
    // Stopped and removed, so the next round's find or list sees only its own view.
    view->stopTimer();
    view->removeFromSuperview();
  }
}

// A tap on the video pauses the ad for its click-through. Opening an
// address outside does not make the application inactive on this host, so
// the play button shows at once, as after going to the background; a tap on
// it plays the ad on to its end, and a pre-roll then goes.
TEST_F(PrerollViewTest, AfterAClickThroughThePlayButtonPlaysTheAdOnToItsEnd) {
  auto centreOf = [&](const std::shared_ptr<ui::View>& v) {
    // Taps are sent to the window, so a view's centre is converted into window coordinates.
    const gfx::Rect r = v->convertRectToView(v->bounds(), window.get());
    return gfx::Point(r.midX(), r.midY());
  };
  const auto& opened = ui::ApplicationTestPeer::openedURLs(*ui::Application::shared());
  for (bool inFeed : {false, true}) {
    SCOPED_TRACE(inFeed);
    ui::testing::NotificationJournal::shared()->clear();
    // URLs opened and tracking calls add up across both rounds, so each round compares against
    // counts taken before it starts.
    const std::size_t openedBefore = opened.size();
    const std::size_t clicksBefore = sent("ClickTracking");
    const std::size_t completeBefore = sent("Complete");
    auto view = inFeed ? inList() : preroll();
    ASSERT_TRUE(view);
    advance(3);
    auto player = view->player()->player();
    ui::testing::tap(window, centreOf(view));
    ASSERT_EQ(opened.size(), openedBefore + 1);
    EXPECT_EQ(opened.back(), ads.url(devserver::AdServer::kClickPath));
    EXPECT_EQ(player->rate(), 0.0f);
    EXPECT_DOUBLE_EQ(view->playButton()->alpha(), 1.0);
    EXPECT_TRUE(view->playButton()->isUserInteractionEnabled());
    EXPECT_NEAR(view->countDownLabel()->progress(), 1.0 - player->currentTime() / 30.0, 1e-5);
    // The application never goes inactive: it waits for the tap.
    advance(20);
    EXPECT_EQ(player->rate(), 0.0f);
    EXPECT_DOUBLE_EQ(view->playButton()->alpha(), 1.0);

    ui::testing::tap(window, centreOf(view->playButton()));
    EXPECT_EQ(player->rate(), 1.0f);
    EXPECT_DOUBLE_EQ(view->playButton()->alpha(), 0.0);
    EXPECT_FALSE(view->playButton()->isUserInteractionEnabled());
    // The tap on the button is no second click-through.
    EXPECT_EQ(opened.size(), openedBefore + 1);
    EXPECT_EQ(sent("ClickTracking"), clicksBefore + 1);

    // 3 s before the click plus 28 s after the play button is 31 s of play, past the 30-second
    // end; the paused time does not count.
    advance(28);
    EXPECT_EQ(completions(), std::vector<bool>{true});
    EXPECT_EQ(sent("Complete"), completeBefore + 1);
    // Only the pre-roll leaves at its end; the in-list view stays in its row.
    if (!inFeed) {
      advance(1);
      EXPECT_FALSE(view->superview());
    }
    view->stopTimer();
    view->removeFromSuperview();
  }
}

TEST_F(PrerollViewTest, MutingIsTheListsOnlyInListMode) {
  auto view = inList();
  ASSERT_TRUE(view);
  view->setMuted(true);
  EXPECT_TRUE(view->player()->player()->isMuted());
  // setMuted from the list mutes the player but does not select the mute button.
  EXPECT_FALSE(view->muteButton()->isSelected());
  // The mute button's action flips both: the player is unmuted and the button is selected.
  view->muteAction();
  EXPECT_FALSE(view->player()->player()->isMuted());
  EXPECT_TRUE(view->muteButton()->isSelected());
  auto pre = preroll();
  ASSERT_TRUE(pre);
  pre->setMuted(true);
  // In pre-roll mode, setMuted from the list does not mute the player.
  EXPECT_FALSE(pre->player()->player()->isMuted());
}

TEST_F(PrerollViewTest, ARefreshedInListAdPlaysAndTracksItsNewReply) {
  auto view = inList();
  ASSERT_TRUE(view);
  advance(31);
  ASSERT_EQ(sent("Complete"), 1u);
  const std::string fresh = ads.url("/ads/media/fresh.mp4");
  // The fresh media is scripted 20 s long.
  media::ScriptedMedia::install().script(fresh).ready(0, 20);
  json body = ads.adReply();
  body["MediaFiles"] = {fresh};
  // This reply's complete list is a ThirdQuartile tracking URL, so its end is counted through
  // ThirdQuartile calls, not Complete ones.
  body["Complete"] = {ads.trackingURL("ThirdQuartile")};
  ads.queueJSON(body);
  auto outcome = std::make_shared<Outcome>();
  DWIOSDK::refreshInFeedAd(view, "app", "feed", "f", 30, onSuccess(outcome), onFailure(outcome));
  ASSERT_TRUE(runUntil([&] { return outcome->heard(); }));
  EXPECT_EQ(outcome->view, view);
  auto player = view->player()->player();
  EXPECT_EQ(player->currentItem()->asset()->url(), fresh);
  // After the refresh the view waits paused, with its ring full at 1.0, until the list resumes it.
  EXPECT_EQ(player->rate(), 0.0f);
  EXPECT_FLOAT_EQ(view->countDownLabel()->progress(), 1.0f);
  EXPECT_EQ(view->adResponse()->mediaFiles(), json({fresh}));
  const std::size_t thirdBefore = sent("ThirdQuartile");
  view->resume();
  // 21 s passes the new 20-second end.
  advance(21);
  // Complete is still at 1, the first reply's end; the new reply does not send it.
  EXPECT_EQ(sent("Complete"), 1u);
  // Its own third quartile and, at its end, its complete list.
  EXPECT_EQ(sent("ThirdQuartile"), thirdBefore + 2);
}

TEST_F(PrerollViewTest, TheControllerKeepsThePrerollOnItsBounds) {
  auto view = inList();
  ASSERT_TRUE(view);
  auto controller = DWPrerollViewController::initWithPrerollView(view);
  controller->view()->setFrame(gfx::Rect(0, 0, 480, 320));
  // viewWillAppear puts the pre-roll in the controller's view and sizes it to that view's 480x320
  // bounds.
  controller->viewWillAppear(false);
  EXPECT_EQ(view->superview(), controller->view());
  EXPECT_EQ(view->frame(), gfx::Rect(0, 0, 480, 320));
  controller->view()->setFrame(gfx::Rect(0, 0, 320, 480));
  // After a rotation the pre-roll is fitted to the controller view's new 320x480 frame.
  controller->didRotateFromInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft);
  EXPECT_EQ(view->frame(), gfx::Rect(0, 0, 320, 480));
}

}  // namespace
}  // namespace adsdk_test
