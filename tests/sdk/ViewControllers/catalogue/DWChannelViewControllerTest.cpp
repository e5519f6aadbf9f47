/*
 * Tests for the channel page: loading its first page, paging at the end of the grid, making room
 * for the banner, refresh pulls, dropping stale replies, returning from the player, the screen
 * analytics event, the interstitial gate on taps, opening the player, the rating prompt, refusal
 * alerts, cell sizes and the search overlay. Each test tells the stub backend how many videos a
 * channel has and what total it reports with setChannel. showPage then builds a fresh page in a
 * ScreenHarness and by default waits for its replies. Tests that need to see a request still in
 * flight hold that path's replies and open them later. Notification observers count the dismissals
 * and interstitial requests that the page posts.
 */
#include "sdk/ViewControllers/catalogue/DWChannelViewController.h"

#include <gtest/gtest.h>

#include "fnd/NotificationCenter.h"
#include "fnd/UserDefaults.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "sdk/ViewControllers/catalogue/CatalogueTestSupport.h"
#include "sdk/ViewControllers/catalogue/testing/DWChannelViewControllerTestPeer.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "sdk/Views/catalogue/DWActivityLabel.h"
#include "sdk/Views/catalogue/DWVideoCollectionViewCell.h"
#include "ui/AlertView.h"
#include "ui/AppRatingPrompt.h"
#include "ui/Application.h"
#include "ui/RefreshControl.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/Dialogs.h"

namespace {

using testing_support::kChannelVideosPath;

// Name of the notification the page posts when the interstitial gate ends; the fixture counts
// these in dismissals, and a tap with interstitials off still produces one.
constexpr const char* kDismiss = "com.rodidiv.dwiossdk.dismissinterstitial";

// gtest makes a new fixture for each test, so the counters start at zero; table-driven tests reset
// them by hand between rows.
class DWChannelViewControllerTest : public testing_support::CatalogueTest {
protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    auto& c = fnd::NotificationCenter::defaultCenter();
    // Each dismissal posted by any page counts here, so with two live pages one ending
    // notification can count twice.
    c.addObserver(this, kDismiss, [this](const fnd::Notification&) { ++dismissals; });
    // Counts how many times a page asks for an interstitial; with interstitials off or on the
    // routed and search paths it must stay zero.
    c.addObserver(this, kDWShowInterstitialAdNotification, [this](const fnd::Notification&) { ++interstitialAsks; });
  }

  // A page for channel `id` shown in the harness, its first page loaded.
  std::shared_ptr<DWChannelViewController> showPage(const std::string& id = "7", bool wait = true) {
    // A new page on every call, so each row of a table test starts with empty state; assigning the
    // harness destroys the previous one.
    page = ui::make<DWChannelViewController>();
    page->setChannel(channel(id));
    harness = std::make_unique<testing_support::ScreenHarness>(page);
    // Passing wait = false lets a caller that holds the replies inspect the page while its first
    // load is still running.
    if (wait) waitForReplies();
    return page;
  }
  std::shared_ptr<DWVideoViewController> topPlayer() const {
    // Null when the navigation stack's top is not a player, so tests use it both to check that a
    // player was pushed and to reach it.
    return std::dynamic_pointer_cast<DWVideoViewController>(harness->menu->nav->topViewController());
  }
  long gridRows() { return page->collectionView()->numberOfItemsInSection(0); }
  // Goes through the page's own selection handling, so the interstitial gate and the tap counter
  // both apply.
  void tapRow(long row) { page->collectionView()->userSelectItemAtIndexPath({0, row}); }
  // With a frequency of 1, the tests expect every tap on the grid to ask for an interstitial
  // before the player opens.
  void interstitialsOn() {
    auto cfg = DWConfigManager::sharedManager();
    cfg->setAreAdsEnabled(true);
    cfg->setAreInterstitialAdsEnabled(true);
    cfg->setDwioAdFrequencyInterstitial(1);
  }

  std::shared_ptr<DWChannelViewController> page;
  std::unique_ptr<testing_support::ScreenHarness> harness;
  int dismissals = 0;
  int interstitialAsks = 0;
};

// Replies are held so the loading state can be checked while page 1 is still on its way.
TEST_F(DWChannelViewControllerTest, FirstAppearanceSendsOnePageOneRequest) {
  setChannel("7", 5, 5);
  auto held = server.holdReplies(kChannelVideosPath);
  showPage("7", false);
  // The request has reached the stub once it is counted as arrived, which means the page has
  // already sent it.
  ASSERT_TRUE(runUntil([&] { return held->arrivedCount() == 1; }));
  EXPECT_TRUE(std::dynamic_pointer_cast<DWActivityLabel>(page->loadingView())) << "the page-wide indicator";
  EXPECT_TRUE(page->loading());
  EXPECT_TRUE(page->refreshing());
  held->open();
  waitForReplies();
  auto requests = pageRequests();
  // Appearing would also reload, but while the first load runs only that one request may go out.
  ASSERT_EQ(requests.size(), 1u) << "the appearance's own reload is skipped";
  EXPECT_EQ(requests[0].param("channel_id"), "7");
  EXPECT_EQ(requests[0].param("p"), "1");
  // 24 videos per page; this page size drives the paging numbers in the tests below.
  EXPECT_EQ(requests[0].param("rpp"), "24");
  EXPECT_EQ(gridRows(), 5);
  EXPECT_EQ(page->pages(), 1);
  EXPECT_FALSE(page->loading());
  EXPECT_FALSE(page->refreshing());
  EXPECT_FALSE(page->loadingView());
  EXPECT_EQ(page->title(), "News");
  // Showing a channel's page also makes that channel the config's default.
  EXPECT_EQ(DWConfigManager::sharedManager()->defaultChannel(), page->channel()) << "the first page is the default";
}

// Rows: 30 videos with a total of 30 give 24 on page 1, then page 2 returns items 24 to 29, six
// more, for 30 in all; a total sent as text pages the same way; 24 videos with total 24 are
// already complete; with no total the page never asks for page 2.
TEST_F(DWChannelViewControllerTest, PagingAtTheEndOfTheList) {
  struct Row {
    const char* name;
    int count;
    std::optional<nlohmann::json> total;
    bool secondPage;
  };
  const Row rows[] = {
      {"24 of 30", 30, nlohmann::json(30), true},
      {"total as text", 30, nlohmann::json("30"), true},
      {"30 of 30", 24, nlohmann::json(24), false},
      {"no total", 30, std::nullopt, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Cleared so that each row counts only its own requests.
    server.clearRequests();
    setChannel("7", r.count, r.total);
    showPage();
    // Page 1 holds the smaller of the 24-item page size and the channel's count.
    ASSERT_EQ(page->videos().size(), std::min(24, r.count));
    auto held = server.holdReplies(kChannelVideosPath);
    scrollToEnd(*page->collectionView());
    scrollToEnd(*page->collectionView());
    // The last scroll goes one point past the end after two scrolls to it; page 2 has to be
    // requested by this scrolling.
    page->collectionView()->setContentOffset({0, page->collectionView()->contentOffset().y + 1});
    if (!r.secondPage) {
      // Only the page-1 request from showPage; nothing was asked for page 2.
      EXPECT_EQ(pageRequests().size(), 1u);
      EXPECT_FALSE(page->loading());
      continue;
    }
    ASSERT_TRUE(runUntil([&] { return held->arrivedCount() == 1; }));
    EXPECT_EQ(pageRequests().back().param("p"), "2");
    // The end-of-list strip is visible only while page 2 is loading, and it goes away once the
    // reply is in.
    EXPECT_TRUE(page->showingMore()) << "the end-of-list strip";
    held->open();
    waitForReplies();
    // Moves the clock on by a second so any timed work that follows the reply has run before the
    // checks.
    advance(1);
    EXPECT_EQ(pageRequests().size(), 2u) << "asked once";
    EXPECT_EQ(page->videos().size(), 30u);
    EXPECT_EQ(gridRows(), 30);
    EXPECT_EQ(page->pages(), 2);
    EXPECT_FALSE(page->showingMore());
    scrollToEnd(*page->collectionView());
    // A list that holds all 30 of 30 sends nothing more when scrolled to the end.
    EXPECT_EQ(pageRequests().size(), 2u) << "all loaded";
  }
}

TEST_F(DWChannelViewControllerTest, AFullyLoadedListMakesRoomForTheBanner) {
  setChannel("7", 30, 30);
  DWConfigManager::sharedManager()->setAreBannerAdsEnabled(true);
  showPage();
  // Placed after showPage, so the banner exists when the grid reaches its end.
  harness->menu->ad = ui::make<ads::BannerView>("unit", gfx::Size(320, 50));
  auto grid = page->collectionView();
  const double full = page->view()->frame().height();
  // While page 2 is still unloaded the grid keeps the full height of the view, even at the end.
  ASSERT_EQ(grid->frame().height(), full);
  // This scroll fetches page 2, the remaining six videos.
  scrollToEnd(*grid);
  waitForReplies();
  advance(1);
  ASSERT_EQ(page->videos().size(), 30u);
  scrollToEnd(*grid);
  EXPECT_EQ(grid->frame().height(), full - 50);
  EXPECT_EQ(page->view()->backgroundColor(), grid->backgroundColor());
  // Back up more than 80 points above the end: the full height again.
  grid->layoutIfNeeded();
  // 120 points above the end is past the 80-point margin, so the banner's room is given back.
  grid->setContentOffset({0, grid->contentSize().height - grid->bounds().height() - 120});
  EXPECT_EQ(grid->frame().height(), full);
}

// A page-1 reload that is in flight blocks both a pull and a second reload call; after it ends, a
// pull reloads page 1 again.
TEST_F(DWChannelViewControllerTest, APullWhileALoadRunsSendsNothing) {
  setChannel("7", 3, 3);
  showPage();
  auto held = server.holdReplies(kChannelVideosPath);
  // The channel grows to 30 only after the first load, so the held reload returns page 1's 24
  // videos rather than the 3 shown.
  setChannel("7", 30, 30);
  // A page-2 style load is running: the pull changes nothing.
  page->reloadContent();
  ASSERT_TRUE(runUntil([&] { return held->arrivedCount() == 1; }));
  pull(*page->collectionView());
  page->reloadContent();
  // Still one held arrival: the pull and the second reload did not send anything.
  EXPECT_EQ(held->arrivedCount(), 1u);
  EXPECT_EQ(page->videos().size(), 3u) << "the old videos stay until page 1 arrives";
  held->open();
  waitForReplies();
  EXPECT_EQ(page->videos().size(), 24u);
  // Requests so far: the first-appearance load and the held reload.
  EXPECT_EQ(pageRequests().size(), 2u);
  EXPECT_FALSE(page->refreshControl()->isRefreshing());
  // A pull after the load asks for page 1 again.
  pull(*page->collectionView());
  waitForReplies();
  EXPECT_EQ(pageRequests().size(), 3u);
  EXPECT_EQ(pageRequests().back().param("p"), "1");
  EXPECT_FALSE(page->refreshControl()->isRefreshing());
  EXPECT_FALSE(page->refreshing());
}

// Two cases: a reply that arrives after the page was left is ignored, and when two loads overlap
// only the newer channel's reply fills the list.
TEST_F(DWChannelViewControllerTest, RepliesForAListLetGoOrSupersededAreDropped) {
  // The page is left for another menu entry while page 1 is on its way.
  setChannel("7", 5, 5);
  auto held = server.holdReplies(kChannelVideosPath);
  showPage("7", false);
  ASSERT_TRUE(runUntil([&] { return held->arrivedCount() == 1; }));
  // Replacing the stack takes the page off screen, which ends its load state at once.
  harness->menu->nav->setViewControllers({ui::make<ui::ViewController>()}, false);
  EXPECT_FALSE(page->loading());
  held->open();
  waitForReplies();
  // The held reply arrives after the page was left, so the grid stays empty.
  EXPECT_TRUE(page->videos().empty());
  EXPECT_EQ(page->collectionView()->numberOfItemsInSection(0), 0);

  // The channel changes while its page is on its way.
  held = server.holdReplies(kChannelVideosPath);
  setChannel("8", 2, 2);
  // Showing the page again sends page 1 for channel 7, the first held arrival.
  harness->menu->nav->setViewControllers({page}, false);
  ASSERT_TRUE(runUntil([&] { return held->arrivedCount() == 1; }));
  page->setChannel(channel("8", "Sport"));
  // A second page-1 request, now for channel 8, goes out while the one for channel 7 is still
  // held.
  page->reloadContent();
  ASSERT_TRUE(runUntil([&] { return held->arrivedCount() == 2; }));
  held->open();
  waitForReplies();
  ASSERT_EQ(page->videos().size(), 2u);
  // The stub builds ids as channel times 1000 plus the index, so channel 8's first video is 8000,
  // which shows that channel 7's reply was dropped.
  EXPECT_EQ(page->videos()[0]->videoID(), "8000");
}

TEST_F(DWChannelViewControllerTest, ComingBackFromThePlayerKeepsListAndScroll) {
  // 24 videos with a total of 30: one page, and paging is still possible.
  setChannel("7", 24, 30);
  showPage();
  auto grid = page->collectionView();
  grid->layoutIfNeeded();
  grid->setContentOffset({0, 600});
  // Interstitials are off, so the tap opens the player at once.
  tapRow(3);
  auto player = topPlayer();
  ASSERT_TRUE(player);
  EXPECT_EQ(player->video(), page->videos()[3]);
  EXPECT_EQ(player->channel(), page->channel());
  // The player's MORE VIDEOS list asks for the channel's first page too.
  waitForReplies();
  // Counted after the player's own request has finished, so the comparison below only catches a
  // reload by the page.
  const std::size_t asked = pageRequests().size();
  harness->pop();
  runUntilIdle();
  EXPECT_EQ(pageRequests().size(), asked) << "no reload";
  EXPECT_EQ(page->videos().size(), 24u);
  EXPECT_EQ(grid->contentOffset().y, 600);
  // The flag the tap set is cleared on the way back from the player.
  EXPECT_FALSE(page->goToDetails());

  // Left for another menu entry: the list goes; shown again: page 1.
  harness->menu->nav->setViewControllers({ui::make<ui::ViewController>()}, false);
  EXPECT_TRUE(page->videos().empty());
  harness->menu->nav->setViewControllers({page}, false);
  waitForReplies();
  // Exactly one new request, for page 1, when the page is shown again.
  EXPECT_EQ(pageRequests().size(), asked + 1);
  EXPECT_EQ(pageRequests().back().param("p"), "1");
  EXPECT_EQ(page->videos().size(), 24u);
}

// Each appearance logs the "VIDEO" screen event with the page's title, except
// the return from the player the page opened.
TEST_F(DWChannelViewControllerTest, TheScreenEventIsLoggedOnAppearanceNotOnTheWayBackFromThePlayer) {
  // The page's screen event is sent to this path; the session paths are answered so the analytics
  // manager can send it.
  const std::string events = "/analytics/metric/log/event";
  server.setReply("/analytics/metric/session/start", devserver::Reply::text("S-1"));
  server.setReply("/analytics/metric/session/end", devserver::Reply::text("OK"));
  server.setReply(events, devserver::Reply::text("OK"));
  // An identifier and a session are set before the page appears, so the event can go out on the
  // first appearance.
  DWAnalyticsManager::sharedManager()->setUniqueIdentifier(std::string("UID-1"));
  DWAnalyticsManager::sharedManager()->setSessionID(std::string("S-0"));
  setChannel("7", 5, 5);
  showPage();
  ASSERT_TRUE(runUntil([&] { return server.requestsForPath(events).size() == 1; }));
  const auto first = server.requestsForPath(events)[0];
  EXPECT_EQ(first.param("event_category"), "SCREEN");
  EXPECT_EQ(first.param("event_action"), "VIDEO");
  EXPECT_EQ(first.param("event_label"), "News");

  tapRow(2);
  ASSERT_TRUE(topPlayer());
  waitForReplies();
  harness->pop();
  waitForReplies();
  // Moves on a second so that a delayed event would already have been sent before the count is
  // checked.
  advance(1);
  EXPECT_EQ(server.requestsForPath(events).size(), 1u) << "back from its own player: no event";

  // Left for another menu entry and shown again: a new event.
  harness->menu->nav->setViewControllers({ui::make<ui::ViewController>()}, false);
  // Shown again after another menu entry: this counts as an appearance and logs a second event.
  harness->menu->nav->setViewControllers({page}, false);
  ASSERT_TRUE(runUntil([&] { return server.requestsForPath(events).size() == 2; }));
  EXPECT_EQ(server.requestsForPath(events)[1].param("event_label"), "News");
}

TEST_F(DWChannelViewControllerTest, LeavingForTheLoginScreenKeepsTheList) {
  setChannel("7", 4, 4);
  showPage();
  harness->menu->aboutToShowLogin = true;
  harness->menu->nav->setViewControllers({ui::make<ui::ViewController>()}, false);
  EXPECT_EQ(page->videos().size(), 4u);
}

// Each row taps row 2; with an ending notification, the gate holds the tap until that notification
// is posted, and each ending leads to the same open player.
TEST_F(DWChannelViewControllerTest, TapsWithInterstitialsOffAndOn) {
  struct Row {
    const char* name;
    bool interstitials;
    const char* ending;  // nullptr: the player opens at once
  };
  const Row rows[] = {
      {"interstitials off", false, nullptr},
      {"interstitial complete", true, "com.rodidiv.dwiossdk.interstitialcomplete"},
      {"interstitial closed", true, "com.rodidiv.dwiossdk.interstitialclosed"},
      {"interstitial failed", true, "InterstitialShowVideoError"},
  };
  setChannel("7", 4, 4);
  showPage();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    auto cfg = DWConfigManager::sharedManager();
    // Switched off first, so a row without interstitials is not affected by the setting the row
    // before it left.
    cfg->setAreInterstitialAdsEnabled(false);
    if (r.interstitials) interstitialsOn();
    cfg->setDwioCurrentViewInterstitialCount(0);
    // Takes the previous row's player off the stack so topPlayer reflects only this row's tap.
    harness->pop();
    dismissals = interstitialAsks = 0;
    tapRow(2);
    // The counter goes up on each tap, whether or not an interstitial is asked for.
    EXPECT_EQ(cfg->dwioCurrentViewInterstitialCount(), 1u) << "every tap counts";
    if (r.ending) {
      EXPECT_FALSE(topPlayer());
      EXPECT_EQ(interstitialAsks, 1);
      // While the gate waits, the page blocks touches, shows its loading view and keeps the tapped
      // path, which is opened later.
      EXPECT_FALSE(page->view()->isUserInteractionEnabled());
      EXPECT_TRUE(page->loadingView());
      EXPECT_EQ(page->selectedVideoPath(), (ui::IndexPath{0, 2}));
      fnd::NotificationCenter::defaultCenter().post(r.ending);
    }
    auto player = topPlayer();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->video(), page->videos()[2]);
    // One dismissal is posted even in the row without interstitials.
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(page->view()->isUserInteractionEnabled());
    EXPECT_FALSE(page->loadingView());
    EXPECT_FALSE(page->selectedVideoPath());
    EXPECT_TRUE(page->goToDetails());
  }
}

// Every page with a loaded view reacts to the ending notification and posts a dismissal, but only
// the page that holds a tapped path pushes a player.
TEST_F(DWChannelViewControllerTest, EveryPageEndsTheGateOnEachEndingNotification) {
  setChannel("7", 4, 4);
  interstitialsOn();
  showPage();
  auto other = ui::make<DWChannelViewController>();
  other->setChannel(channel("9"));
  // The second page's view is loaded, but the page is never shown or tapped.
  other->view();
  tapRow(1);
  ASSERT_EQ(interstitialAsks, 1);
  dismissals = 0;
  fnd::NotificationCenter::defaultCenter().post("com.rodidiv.dwiossdk.interstitialclosed");
  EXPECT_EQ(dismissals, 2) << "each page posts the dismissal";
  EXPECT_TRUE(topPlayer()) << "only the waiting page opens a player";
}

// If no ending arrives, the gate opens on its own at kWaitLimit; half a second short of it, the
// page is still locked.
TEST_F(DWChannelViewControllerTest, WithoutAnEndingNotificationTheGateOpensAfterTheTimeLimit) {
  setChannel("7", 4, 4);
  interstitialsOn();
  showPage();
  tapRow(1);
  advance(DWInterstitialGate::kWaitLimit - 0.5);
  EXPECT_FALSE(page->view()->isUserInteractionEnabled());
  EXPECT_FALSE(topPlayer());
  advance(0.5);
  EXPECT_TRUE(page->view()->isUserInteractionEnabled());
  EXPECT_FALSE(page->loadingView());
  ASSERT_TRUE(topPlayer());
  EXPECT_EQ(topPlayer()->video(), page->videos()[1]);
  // The test peer shows that the gate is no longer waiting after the time limit has passed.
  EXPECT_FALSE(DWChannelViewControllerTestPeer::isWaitingForInterstitial(*page));

  // An interstitial that started plays as long as it needs.
  harness->pop();
  tapRow(2);
  // Once an interstitial has started, the time limit no longer applies: 60 seconds later the page
  // is still locked until the complete notification.
  fnd::NotificationCenter::defaultCenter().post(kDWIOInterstitialStarted);
  advance(60);
  EXPECT_FALSE(page->view()->isUserInteractionEnabled());
  fnd::NotificationCenter::defaultCenter().post(kDWIOInterstitialComplete);
  ASSERT_TRUE(topPlayer());
  EXPECT_EQ(topPlayer()->video(), page->videos()[2]);
}

// Row 20 is tapped while gated, then the list is replaced by three videos, so when the gate ends
// the path points past the list and nothing opens.
TEST_F(DWChannelViewControllerTest, ATapPastAListReplacedDuringTheGateOpensNothing) {
  setChannel("7", 24, 24);
  interstitialsOn();
  showPage();
  tapRow(20);
  // The backend change only matters for later loads; the reload below fetches channel 8 with three
  // videos.
  setChannel("7", 3, 3);
  page->setChannel(channel("8"));  // the list is reloaded for another channel
  setChannel("8", 3, 3);
  page->reloadContent();
  waitForReplies();
  advance(1);
  ASSERT_EQ(page->videos().size(), 3u);
  fnd::NotificationCenter::defaultCenter().post(kDWIOInterstitialClosed);
  EXPECT_FALSE(topPlayer());
  EXPECT_FALSE(page->selectedVideoPath());
  // Even though nothing opens, the gate's ending still clears the path and gives back touches.
  EXPECT_TRUE(page->view()->isUserInteractionEnabled());
}

// Only a phone held in landscape forces rotation in the player, and a tap never opens the comments
// first.
TEST_F(DWChannelViewControllerTest, OpeningThePlayer) {
  struct Row {
    const char* name;
    bool pad;
    fnd::DeviceOrientation orientation;
    bool forced;
  };
  const Row rows[] = {
      {"phone in portrait", false, fnd::DeviceOrientation::Portrait, false},
      {"phone in landscape", false, fnd::DeviceOrientation::LandscapeLeft, true},
      {"pad in landscape", true, fnd::DeviceOrientation::LandscapeLeft, false},
  };
  setChannel("7", 3, 3);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    auto device = r.pad ? fnd::DeviceProfile::pad() : fnd::DeviceProfile::phone();
    fnd::Device::setCurrent(device);
    showPage();
    // The orientation changes after the page is shown and before the tap, so the tap reads the new
    // one.
    device.orientation = r.orientation;
    fnd::Device::setCurrent(device);
    tapRow(0);
    ASSERT_TRUE(topPlayer());
    EXPECT_EQ(topPlayer()->needToForceRotate(), r.forced);
    EXPECT_FALSE(topPlayer()->showCommentsAtStart());
  }
  // Routing opens a video with its comments first, without the gate.
  interstitialsOn();
  fnd::Device::setCurrent(fnd::DeviceProfile::phone());
  showPage();
  auto routed = std::make_shared<DWVideo>();
  // showVideo skips the gate even with interstitials on, opens the comments first and passes the
  // page's channel.
  page->showVideo(routed);
  ASSERT_TRUE(topPlayer());
  EXPECT_EQ(topPlayer()->video(), routed);
  EXPECT_TRUE(topPlayer()->showCommentsAtStart());
  EXPECT_EQ(topPlayer()->channel(), page->channel());
  EXPECT_EQ(interstitialAsks, 0);
}

TEST_F(DWChannelViewControllerTest, LoadNewVideoReplacesThePlayer) {
  setChannel("7", 3, 3);
  showPage();
  tapRow(0);
  auto first = topPlayer();
  ASSERT_TRUE(first);
  fnd::Dictionary unknown;
  unknown.set("videoId", std::string("nope"));
  // The id 7002, channel 7's third video, is in the list; the id used here is not.
  fnd::NotificationCenter::defaultCenter().post(kDWVideoDetailLoadNewVideo, unknown);
  advance(1);
  EXPECT_EQ(topPlayer(), first) << "an id not in the list does nothing";
  fnd::Dictionary known;
  known.set("videoId", std::string("7002"));
  fnd::NotificationCenter::defaultCenter().post(kDWVideoDetailLoadNewVideo, known);
  // For a known id the current player is popped at once and the new one is pushed after a short
  // delay.
  EXPECT_EQ(harness->menu->nav->topViewController(), page);
  advance(0.25);
  ASSERT_TRUE(topPlayer());
  EXPECT_NE(topPlayer(), first);
  // 7002 is row 2 under the stub's channel times 1000 plus index rule.
  EXPECT_EQ(topPlayer()->video(), page->videos()[2]);
}

// The prompt shows on appearance when it is enabled and the stored count has reached the needed
// count; Later keeps it coming back, while Decline or Rate stop it for good.
TEST_F(DWChannelViewControllerTest, TheRatingPrompt) {
  auto cfg = DWConfigManager::sharedManager();
  setChannel("7", 1, 1);
  struct Row {
    const char* name;
    bool enabled;
    int count, needed;
    bool prompts;
  };
  const Row rows[] = {
      {"count reached", true, 5, 5, true},
      {"count below", true, 4, 5, false},
      {"switched off", false, 9, 5, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ui::AlertJournal::shared()->clear();
    cfg->setRateMeEnabled(r.enabled);
    cfg->setRateMeCountNeeded(r.needed);
    cfg->saveRateMeCount(r.count);
    showPage();
    auto prompt = ui::AppRatingPrompt::shared()->visiblePrompt();
    EXPECT_EQ(prompt != nullptr, r.prompts);
    if (!prompt) continue;
    // Showing the prompt resets the in-memory count, while the stored value keeps the count it
    // had.
    EXPECT_EQ(cfg->rateMeCount(), 0) << "in memory";
    EXPECT_EQ(fnd::UserDefaults::standard()->integerForKey("rateMeCount"), r.count) << "the player stores it";
    ui::testing::tapButton(prompt, ui::AppRatingPrompt::kLaterButton);
  }
  // Declining (or rating) ends the prompts for good.
  for (const char* answer : {ui::AppRatingPrompt::kDeclineButton, ui::AppRatingPrompt::kRateButton}) {
    SCOPED_TRACE(answer);
    // The never-rate flag is cleared so each answer starts from a prompt that can show.
    fnd::UserDefaults::standard()->removeObjectForKey(kDWNeverRateThisAppKey);
    cfg->setRateMeEnabled(true);
    cfg->setRateMeCount(5);
    showPage();
    ASSERT_TRUE(ui::AppRatingPrompt::shared()->visiblePrompt());
    ui::testing::tapButton(ui::AppRatingPrompt::shared()->visiblePrompt(), answer);
    EXPECT_TRUE(fnd::UserDefaults::standard()->boolForKey(kDWNeverRateThisAppKey));
    // Even a count far above the needed value shows nothing once the flag is set.
    cfg->setRateMeCount(50);
    showPage();
    EXPECT_FALSE(ui::AppRatingPrompt::shared()->visiblePrompt());
  }
}

TEST_F(DWChannelViewControllerTest, ANoEntryFoundRefusalWarns) {
  // Every channel request gets this refusal, whatever channel it names.
  server.setJSONReply(kChannelVideosPath, {{"status", "ERROR"}, {"error_details", "No Entry Found"}});
  showPage();
  auto alert = ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Warning");
  EXPECT_EQ(alert->message(), "This channel does not have any video, Please try a different channel");
  // A refusal still ends the refresh and removes the loading view.
  EXPECT_FALSE(page->refreshing());
  EXPECT_FALSE(page->loadingView());
  // "No Videos Found" is an empty list, without a word.
  ui::AlertJournal::shared()->clear();
  server.setJSONReply(kChannelVideosPath, {{"status", "ERROR"}, {"error_details", "No Videos Found"}});
  page->reloadContent();
  waitForReplies();
  advance(1);
  EXPECT_TRUE(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).empty());
  EXPECT_TRUE(page->videos().empty());
  // totalCount is empty because the refusal carried no total.
  EXPECT_FALSE(page->totalCount());
}

TEST_F(DWChannelViewControllerTest, CellsAndSizes) {
  setChannel("7", 3, 3);
  DWConfigManager::sharedManager()->setAreWatchLaterEnabled(true);
  // Video 1 is marked for watch later; this fixed reply replaces the stub's channel handler for
  // this test.
  server.setJSONReply(kChannelVideosPath,
                      {{"status", "SUCCESS"},
                       {"total", 2},
                       {"data", {testing_support::videoEntry(1, true), testing_support::videoEntry(2)}}});
  showPage();
  auto grid = page->collectionView();
  grid->layoutIfNeeded();
  auto cell = std::dynamic_pointer_cast<DWVideoCollectionViewCell>(grid->cellForItemAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->video(), page->videos()[0]);
  // A channel page's cells hide the channel label.
  EXPECT_TRUE(cell->thumbnailView()->channelLabel()->isHidden());
  ASSERT_TRUE(cell->watchLaterButton());
  EXPECT_FALSE(cell->watchLaterButton()->isHidden());
  // On a phone the base size is the screen's width at 16:9.
  const double screen = fnd::Device::current().screenBounds.width;
  EXPECT_EQ(DWChannelViewController::kDWVideoCellWidth, screen);
  EXPECT_DOUBLE_EQ(DWChannelViewController::kDWVideoCellHeight, screen / 1.7777777777777777);
  // The cell's height is the 16:9 thumbnail plus 51 points.
  EXPECT_EQ(cell->frame().size, gfx::Size(screen, screen / 1.7777777777777777 + 51));

  // iPad: two columns; the height follows the status bar's orientation.
  struct Row {
    ui::InterfaceOrientation orientation;
    double width;
    gfx::Size size;
  };
  const double r = 1.7777777777777777;
  // Two columns per row: 768 minus 2 times 364 and 1024 minus 2 times 492 both leave 40 points;
  // each height adds 40 to a 16:9 thumbnail height.
  const Row rows[] = {
      {ui::InterfaceOrientation::Portrait, 768, {364, 364 / r + 40}},
      {ui::InterfaceOrientation::LandscapeLeft, 1024, {492, 497 / r + 40}},
  };
  fnd::Device::setCurrent(fnd::DeviceProfile::pad());
  for (const auto& row : rows) {
    ui::Application::shared()->setStatusBarOrientation(row.orientation);
    // The frame is set by hand to each width because the layout size is read from the view's
    // width.
    page->view()->setFrame({0, 0, row.width, 700});
    auto size = page->collectionViewLayoutSizeForItemAtIndexPath(*grid, *grid->collectionViewLayout(), {0, 0});
    ASSERT_TRUE(size);
    EXPECT_DOUBLE_EQ(size->width, row.size.width);
    EXPECT_DOUBLE_EQ(size->height, row.size.height);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The search overlay

class DWChannelSearchOverlayTest : public DWChannelViewControllerTest {
protected:
  // Every test starts with the search stub serving, a channel of four videos and the page shown
  // with its overlay closed.
  void SetUp() override {
    DWChannelViewControllerTest::SetUp();
    // "sea" finds two videos of another channel; "zzz" nothing; "boom" fails.
    serveSearch();
    setChannel("7", 4, 4);
    showPage();
  }
  // A fatal assertion in a helper returns only from the helper, so the test goes on after a failed
  // tap.
  void tapMagnifier() { ASSERT_TRUE(page->searchButton()->sendAction()); }
  // Pressing return sends the search; setting the text alone sends nothing.
  void search(const std::string& query) {
    page->searchTextField()->setText(query);
    page->searchTextField()->returnKey();
  }
  std::size_t searches() const { return server.requestsForPath(testing_support::kSearchPath).size(); }
};

// The magnifier toggles the overlay, which has a 0.3-second animation; results and text are
// cleared only when the closing animation ends.
TEST_F(DWChannelSearchOverlayTest, TheMagnifierOpensAndClosesTheOverlay) {
  auto field = page->searchTextField();
  EXPECT_FALSE(page->isSearchVisible());
  EXPECT_EQ(page->searchFieldContainerView()->alpha(), 0);
  tapMagnifier();
  EXPECT_TRUE(page->isSearchVisible());
  EXPECT_EQ(page->searchFieldContainerView()->alpha(), 1);
  EXPECT_TRUE(field->isFirstResponder());
  EXPECT_TRUE(harness->window->isKeyboardShown());
  advance(0.3);
  EXPECT_TRUE(page->searchTableView()->isUserInteractionEnabled());
  const auto& subviews = page->view()->subviews();
  EXPECT_EQ(subviews.back(), page->searchFieldContainerView()) << "bar and results in front";
  EXPECT_EQ(subviews[subviews.size() - 2], page->searchTableView());
  EXPECT_EQ(page->searchTableView()->frame().origin.y, page->searchFieldContainerView()->frame().maxY());

  // Three letters find two videos, 9000 and 9001, under the stub's rule.
  search("sea");
  waitForReplies();
  EXPECT_EQ(server.requestsForPath(testing_support::kSearchPath).back().param("query"), "sea");
  EXPECT_EQ(page->searchVideos().size(), 2u);
  EXPECT_EQ(page->searchTableView()->numberOfItemsInSection(0), 2);
  EXPECT_FALSE(field->isFirstResponder()) << "the keyboard goes once results are in";

  // Pressed again: closed, and once the animation ends field and results are empty.
  tapMagnifier();
  EXPECT_FALSE(page->isSearchVisible());
  // Touches on the results are turned off at once on close, before the animation ends.
  EXPECT_FALSE(page->searchTableView()->isUserInteractionEnabled());
  advance(0.3);
  EXPECT_EQ(field->text(), "");
  EXPECT_TRUE(page->searchVideos().empty());
  // Once closed, the bar moves to the back of the subviews, behind the grid.
  EXPECT_EQ(page->view()->subviews().front(), page->searchFieldContainerView()) << "sent behind the grid";
  tapMagnifier();
  EXPECT_TRUE(field->isFirstResponder());
  EXPECT_EQ(page->searchTableView()->numberOfItemsInSection(0), 0);
  // The cancel button closes it too.
  page->searchCancelButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_FALSE(page->isSearchVisible());
  EXPECT_FALSE(harness->window->isKeyboardShown());
}

// A refused search and a reply that cannot be read each show an alert and keep the earlier
// results; No Entry Found quietly clears them.
TEST_F(DWChannelSearchOverlayTest, NoMatchIsAnEmptyGridAFailureAnAlert) {
  tapMagnifier();
  search("sea");
  waitForReplies();
  ASSERT_EQ(page->searchVideos().size(), 2u);
  for (const auto& [query, message] : {std::pair<std::string, std::string>{"boom", "Server error"},
                                       {"down", kDWConnectionFailedMessage}}) {
    SCOPED_TRACE(query);
    ui::AlertJournal::shared()->clear();
    search(query);
    waitForReplies();
    auto alert = ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Search Results");
    EXPECT_EQ(alert->message(), message);
    EXPECT_EQ(page->searchVideos().size(), 2u) << "the earlier results stay";
    EXPECT_FALSE(page->loading());
  }
  ui::AlertJournal::shared()->clear();
  search("zzz");
  waitForReplies();
  EXPECT_TRUE(page->searchVideos().empty());
  EXPECT_TRUE(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).empty());
  // An empty field still searches.
  search("");
  waitForReplies();
  // Five searches so far: sea, boom, down, zzz and the empty one.
  EXPECT_EQ(searches(), 5u);
  EXPECT_EQ(server.requestsForPath(testing_support::kSearchPath).back().param("query"), "");
}

// A search result skips the gate and the tap counter, uses the page's channel and closes the
// overlay; coming back does not reload the grid.
TEST_F(DWChannelSearchOverlayTest, AResultPlaysAtOnceWithThePagesChannel) {
  interstitialsOn();
  auto cfg = DWConfigManager::sharedManager();
  cfg->setDwioCurrentViewInterstitialCount(5);
  tapMagnifier();
  search("sea");
  waitForReplies();
  auto result = page->searchVideos()[1];
  page->searchTableView()->userSelectItemAtIndexPath({0, 1});
  ASSERT_TRUE(topPlayer());
  EXPECT_EQ(topPlayer()->video(), result);
  EXPECT_EQ(topPlayer()->channel(), page->channel()) << "a video of another channel plays with this page's";
  EXPECT_EQ(cfg->dwioCurrentViewInterstitialCount(), 5u);
  EXPECT_EQ(interstitialAsks, 0);
  EXPECT_FALSE(page->isSearchVisible());
  // Waits for the overlay's close animation and the player's own requests before the page requests
  // are counted.
  advance(0.5);
  waitForReplies();
  const std::size_t asked = pageRequests().size();
  harness->pop();
  runUntilIdle();
  EXPECT_TRUE(page->searchVideos().empty()) << "the results went with the overlay";
  EXPECT_EQ(pageRequests().size(), asked) << "back from the player: no reload";
}

// Of two overlapping searches, only the reply to the newest one, sea with two videos rather than
// seas with three, fills the results; a search still on its way when the overlay closes is
// dropped.
TEST_F(DWChannelSearchOverlayTest, OnlyTheNewestSearchFillsTheResults) {
  tapMagnifier();
  auto held = server.holdReplies(testing_support::kSearchPath);
  search("seas");
  ASSERT_TRUE(runUntil([&] { return held->arrivedCount() == 1; }));
  search("sea");
  ASSERT_TRUE(runUntil([&] { return held->arrivedCount() == 2; }));
  held->open();
  waitForReplies();
  EXPECT_EQ(page->searchVideos().size(), 2u) << "the reply for \"sea\"";

  // Closed while a search is on its way: the reply is dropped.
  held = server.holdReplies(testing_support::kSearchPath);
  search("seaside");
  ASSERT_TRUE(runUntil([&] { return held->arrivedCount() == 1; }));
  tapMagnifier();
  advance(0.3);
  held->open();
  waitForReplies();
  EXPECT_TRUE(page->searchVideos().empty());
  // The dropped reply also leaves the page's loading state off.
  EXPECT_FALSE(page->loading());
}

// The search action works on a page whose view was never shown, opening and closing the overlay in
// turn.
TEST_F(DWChannelSearchOverlayTest, TheMenusSearchActionOpensItOnAPageNotYetShown) {
  auto other = ui::make<DWChannelViewController>();
  other->tappedSearchButton(nullptr);
  EXPECT_TRUE(other->isSearchVisible());
  other->tappedSearchButton(nullptr);
  EXPECT_FALSE(other->isSearchVisible());
}
