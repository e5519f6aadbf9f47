/*
 * Tests the likes screen over a server handler that refuses requests without a login key and
 * otherwise returns `liked` videos with ids from 4000. Signed in, the whole list shows with every
 * like set, with no search button and no paging. Empty and signed-out lists each raise their
 * alerts, a failure keeps the list, and a pull replaces it with one request in flight. With
 * in-feed ads configured, the grid still has only videos, and a tap goes through the interstitial
 * count to the player.
 */
#include "sdk/ViewControllers/catalogue/DWWatchLaterViewController.h"

#include <gtest/gtest.h>

#include "adsdk/DWPrerollView.h"
#include "devserver/AdServer.h"
#include "fnd/NotificationCenter.h"
#include "media/ScriptedMediaEngine.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/ViewControllers/catalogue/CatalogueTestSupport.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "sdk/Views/catalogue/DWVideoCollectionViewCell.h"
#include "sdk/Views/catalogue/DWVideoThumbnailView.h"
#include "ui/AlertView.h"
#include "ui/RefreshControl.h"
#include "ui/testing/AlertViewTestPeer.h"

namespace {

using testing_support::kWatchLaterPath;

// Alert messages the screen is expected to show; the tests compare them exactly.
constexpr const char* kLoginMessage = "Please login to see Favs videos.";
constexpr const char* kEmptyMessage = "You have not added any videos to your Favs list yet.";

class DWWatchLaterViewControllerTest : public testing_support::CatalogueTest {
protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    // Likes are turned on in the configuration before any screen is shown.
    DWConfigManager::sharedManager()->setAreWatchLaterEnabled(true);
    // The signed-in user's likes (the records need not say so); a request
    // without a login is refused.
    server.setHandler(kWatchLaterPath, [this](const devserver::RecordedRequest& r) {
      if (r.param("login_key").empty())
        return devserver::Reply::json({{"status", "ERROR"}, {"error_details", "Please login"}});
      nlohmann::json data = nlohmann::json::array();
      // With liked = 30 the ids run from 4000 to 4029, so row 20 is video 4020.
      for (int i = 0; i < liked; ++i) data.push_back(testing_support::videoEntry(4000 + i));
      return devserver::Reply::json({{"status", "SUCCESS"}, {"data", data}});
    });
  }
  // Any non-empty login key passes the handler's check.
  static void signIn() { DWUserManager::sharedManager()->setLoginKey("a-login-key"); }
  // Alerts are cleared first, so each call sees only the alerts of its own appearance. The 0.2 s
  // lets the appearance's animations end.
  void show() {
    ui::AlertJournal::shared()->clear();
    harness = std::make_unique<testing_support::ScreenHarness>(likes);
    waitForReplies();
    advance(0.2);
  }
  std::size_t listRequests() const { return server.requestsForPath(kWatchLaterPath).size(); }
  std::vector<std::string> alertMessages() const {
    std::vector<std::string> out;
    for (const auto& a : ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared())) out.push_back(a->message());
    return out;
  }
  long gridRows() { return likes->collectionView()->numberOfItemsInSection(0); }

  int liked = 0;
  std::shared_ptr<DWWatchLaterViewController> likes = ui::make<DWWatchLaterViewController>();
  std::unique_ptr<testing_support::ScreenHarness> harness;
};

TEST_F(DWWatchLaterViewControllerTest, SignedInTheWholeListShowsLiked) {
  signIn();
  liked = 30;
  show();
  EXPECT_EQ(likes->title(), "Likes");
  EXPECT_FALSE(likes->channel());
  // Showing the screen sends two list requests.
  EXPECT_EQ(listRequests(), 2u) << "the appearance's reload and its own request";
  ASSERT_EQ(likes->videos().size(), 30u);
  EXPECT_EQ(gridRows(), 30);
  EXPECT_FALSE(likes->loading());
  EXPECT_FALSE(likes->loadingView());
  EXPECT_TRUE(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).empty());
  // Checks the first and the last row; the last is scrolled into view so it has a cell.
  for (long row : {0L, 29L}) {
    if (row > 0) scrollToEnd(*likes->collectionView());
    likes->collectionView()->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<DWVideoCollectionViewCell>(likes->collectionView()->cellForItemAtIndexPath({0, row}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->video(), likes->videos()[static_cast<std::size_t>(row)]);
    ASSERT_TRUE(cell->watchLaterButton());
    auto shown = cell->watchLaterButton()->imageForState(ui::ControlState::Normal);
    // The button's image is compared byte for byte with the bundle's selected image.
    auto likedImage = DWGetImageFromBundle("DWWatchlaterthumbnail_selected");
    ASSERT_TRUE(shown && likedImage);
    EXPECT_EQ(shown->bytes(), likedImage->bytes()) << "every like shows as set";
  }
  // No search button, no paging.
  for (const auto& item : likes->navigationItem()->rightBarButtonItems()) EXPECT_NE(item, likes->searchButton());
  // Scrolling to the end asks for no further page: the count stays at two.
  scrollToEnd(*likes->collectionView());
  waitForReplies();
  EXPECT_EQ(listRequests(), 2u);
}

TEST_F(DWWatchLaterViewControllerTest, EmptyAndSignedOutLists) {
  struct Row {
    const char* name;
    bool signedIn;
    std::vector<std::string> alerts;
  };
  // Nothing signs out, so the signed-out row has to run first. Signed out gives the login alert
  // and then the empty alert; signed in with nothing liked gives only the empty alert.
  const Row rows[] = {
      {"signed out", false, {kLoginMessage, kEmptyMessage}},
      {"signed in, nothing liked", true, {kEmptyMessage}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    if (r.signedIn) signIn();
    likes = ui::make<DWWatchLaterViewController>();
    show();
    EXPECT_EQ(alertMessages(), r.alerts) << "one answer counts, one alert";
    EXPECT_TRUE(likes->videos().empty());
    for (const auto& a : ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared())) {
      if (a->message() == kEmptyMessage) {
        EXPECT_EQ(a->title(), "No Results");
      }
    }
  }
}

TEST_F(DWWatchLaterViewControllerTest, TheLoginAlertComesOnEveryAppearance) {
  // Shown signed out. After the first alerts are cleared, a push and pop gives exactly one login
  // alert again.
  show();
  ui::AlertJournal::shared()->clear();
  auto other = ui::make<ui::ViewController>();
  harness->push(other);
  harness->pop();
  waitForReplies();
  auto messages = alertMessages();
  EXPECT_EQ(std::count(messages.begin(), messages.end(), kLoginMessage), 1);
}

TEST_F(DWWatchLaterViewControllerTest, AFailedRequestKeepsTheListAndAPullReplacesIt) {
  signIn();
  liked = 3;
  show();
  ASSERT_EQ(likes->videos().size(), 3u);
  ui::AlertJournal::shared()->clear();
  // From here every list request is refused, and loadVideos asks again directly.
  server.setHandler(kWatchLaterPath, [](const devserver::RecordedRequest&) {
    return devserver::Reply::json({{"status", "ERROR"}, {"error_details", "Server error"}});
  });
  likes->loadVideos();
  waitForReplies();
  EXPECT_EQ(likes->videos().size(), 3u) << "kept";
  // The refusal shows as the empty-list alert, not as the server's text.
  EXPECT_EQ(alertMessages(), std::vector<std::string>{kEmptyMessage});

  // A pull asks again and replaces the list; a second pull meanwhile sends nothing.
  server.setHandler(kWatchLaterPath, [](const devserver::RecordedRequest&) {
    return devserver::Reply::json(
        {{"status", "SUCCESS"}, {"data", {testing_support::videoEntry(4100, true), testing_support::videoEntry(4101, true)}}});
  });
  const auto before = listRequests();
  // The first pull's request is held, so the second pull happens while it is in flight and sends
  // nothing.
  auto held = server.holdReplies(kWatchLaterPath);
  pull(*likes->collectionView());
  ASSERT_TRUE(runUntil([&] { return held->arrivedCount() == 1; }));
  EXPECT_TRUE(likes->refreshing());
  pull(*likes->collectionView());
  runUntilIdle();
  held->open();
  waitForReplies();
  runUntilIdle();
  EXPECT_EQ(listRequests(), before + 1);
  ASSERT_EQ(likes->videos().size(), 2u);
  // The list is replaced, not appended: two videos, the first with id 4100.
  EXPECT_EQ(likes->videos()[0]->videoID(), "4100");
  EXPECT_FALSE(likes->refreshing());
  EXPECT_FALSE(likes->refreshControl()->isRefreshing());
}

TEST_F(DWWatchLaterViewControllerTest, WithInListAdsOnEveryRowIsAVideoAndATapGoesThroughTheGate) {
  // In-list ads on as the ad configuration turns them on for the channel
  // pages (an ad row every 20th position), with an ad server that fills and
  // one that has no ad.
  devserver::AdServer ads(server);
  // The ad server and a 30-second scripted media are in place, so any ad would be able to load and
  // play.
  ads.install();
  media::ScriptedMedia::install().script(ads.url(devserver::AdServer::kMediaPath)).ready(0, 30);
  auto cfg = DWConfigManager::sharedManager();
  cfg->setAreAdsEnabled(true);
  cfg->setAreInFeedAdsEnabled(true);
  // An ad row every 20th position, so rows 20 and 25 are where ad rows could appear.
  cfg->setDwioAdFrequencyInFeed(20);
  cfg->setDwioAppIdInFeed("APP-F");
  cfg->setDwioAdUnitIdInFeed("UNIT-F");
  signIn();
  liked = 30;
  for (bool fills : {true, false}) {
    SCOPED_TRACE(fills ? "an ad would fill" : "no ad fills");
    // From the second round on, the ad server answers 500.
    if (!fills) ads.setStandingReply(devserver::Reply::json({{"status", "ERROR"}}, 500));
    likes = ui::make<DWWatchLaterViewController>();
    show();
    ASSERT_EQ(gridRows(), 30) << "no ad rows";
    EXPECT_TRUE(ads.adRequests().empty()) << "no ad is asked for";
    EXPECT_FALSE(likes->inFeedAds());
    auto grid = likes->collectionView();
    for (const auto& v : grid->subviews()) EXPECT_FALSE(std::dynamic_pointer_cast<DWPrerollView>(v)) << "no ad view";
    auto* layout = grid->collectionViewLayout().get();
    // Rows 20 and 25 have the same size as row 1: no row is shaped as an ad.
    for (long row : {20L, 25L}) {
      EXPECT_EQ(likes->collectionViewLayoutSizeForItemAtIndexPath(*grid, *layout, {0, row}),
                likes->collectionViewLayoutSizeForItemAtIndexPath(*grid, *layout, {0, 1}))
          << "row " << row << " keeps its size";
    }
    auto row20 = grid->layoutAttributesForItemAtIndexPath({0, 20});
    ASSERT_TRUE(row20);
    // Scrolls to row 20, so that it gets a laid-out cell.
    grid->setContentOffset({0, row20->frame.minY()});
    grid->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<DWVideoCollectionViewCell>(grid->cellForItemAtIndexPath({0, 20}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->video(), likes->videos()[20]);
    EXPECT_EQ(cell->thumbnailView()->titleLabel()->text(), "Video 4020");
  }
  auto grid = likes->collectionView();
  // The tap raises the interstitial count by one before the player opens.
  const auto count = cfg->dwioCurrentViewInterstitialCount();
  grid->userSelectItemAtIndexPath({0, 25});
  EXPECT_EQ(cfg->dwioCurrentViewInterstitialCount(), count + 1);
  auto player = std::dynamic_pointer_cast<DWVideoViewController>(harness->menu->nav->topViewController());
  ASSERT_TRUE(player);
  EXPECT_EQ(player->video(), likes->videos()[25]);
  EXPECT_FALSE(player->channel()) << "no next video by itself";

  // Back from the player: one request (its own), the list kept.
  advance(0.5);
  const auto before = listRequests();
  harness->pop();
  waitForReplies();
  EXPECT_EQ(listRequests(), before + 1);
  EXPECT_EQ(likes->videos().size(), 30u);
}

}  // namespace
