// The in-list video-ad rows: the row arithmetic as a table, and the channel
// page's and home page's ad rows against the ad server stub on the virtual
// clock, the ads' media scripted.
#include "sdk/ViewControllers/catalogue/DWInFeedAdRows.h"

#include <gtest/gtest.h>

#include "adsdk/DWIOSDK.h"
#include "devserver/AdServer.h"
#include "media/ScriptedMediaEngine.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/ViewControllers/catalogue/CatalogueTestSupport.h"
#include "sdk/ViewControllers/catalogue/DWChannelViewController.h"
#include "sdk/ViewControllers/catalogue/HomeFixture.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "sdk/Views/catalogue/DWVideoCollectionViewCell.h"
#include "sdk/Views/catalogue/DWVideoThumbnailView.h"
#include "ui/Application.h"
#include "ui/Label.h"

namespace {

// In-list ads on (an ad row every fifth row) from the ad server stub, whose
// 30-second ad plays on the scripted media engine.
void turnInFeedAdsOn(devserver::AdServer& ads) {
  ads.install();
  media::ScriptedMedia::install().script(ads.url(devserver::AdServer::kMediaPath)).ready(0, 30);
  auto cfg = DWConfigManager::sharedManager();
  cfg->setAreAdsEnabled(true);
  cfg->setAreInFeedAdsEnabled(true);
  cfg->setDwioAdFrequencyInFeed(5);
  cfg->setDwioAppIdInFeed("APP-F");
  cfg->setDwioAdUnitIdInFeed("UNIT-F");
}

TEST(InFeedRowMap, RowsWithAnAdEveryFifthPosition) {
  const DWInFeedRowMap map{5};
  struct Row {
    long row;
    std::optional<std::size_t> video;
    int tag;
  };
  const Row rows[] = {{0, 0, 0}, {4, 4, 0}, {5, std::nullopt, 1}, {6, 5, 0}, {7, 6, 0}, {9, 8, 0},
                      {10, std::nullopt, 2}, {12, 10, 0}, {15, std::nullopt, 1}, {16, 13, 0}, {20, std::nullopt, 2}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(map.videoIndexForRow(r.row), r.video);
    EXPECT_EQ(map.isAdRow(r.row), !r.video.has_value());
    if (!r.video) {
      EXPECT_EQ(map.viewTagForRow(r.row), r.tag);
    }
  }
}

TEST(InFeedRowMap, TheRowCountShowsEveryVideoAndEndsOnOne) {
  struct Case {
    std::uint64_t n;
    std::size_t videos;
    long rows;
  };
  for (const Case& c : {Case{5, 0, 0}, Case{5, 4, 4}, Case{5, 5, 5}, Case{5, 6, 7}, Case{5, 9, 10}, Case{5, 10, 12},
                        Case{5, 14, 17}, Case{2, 3, 4}, Case{0, 7, 7}, Case{1, 7, 7}}) {
    SCOPED_TRACE(testing::Message() << "N " << c.n << ", " << c.videos << " videos");
    const DWInFeedRowMap map{c.n};
    EXPECT_EQ(map.rowCount(c.videos), c.rows);
    if (c.videos == 0) continue;
    // The last row shows the last video: none is left out, none follows.
    EXPECT_EQ(map.videoIndexForRow(c.rows - 1), c.videos - 1);
  }
}

class InFeedChannelTest : public testing_support::CatalogueTest {
protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    turnInFeedAdsOn(ads);
    setChannel("7", 12, 12);
  }
  void TearDown() override {
    if (page && page->inFeedAds()) {
      for (const auto& v : {page->inFeedAds()->customPreroll, page->inFeedAds()->customPreroll2})
        if (v) v->stopTimer();
    }
    harness.reset();
    page.reset();
    CatalogueTest::TearDown();
  }

  void showPage() {
    page = ui::make<DWChannelViewController>();
    page->setChannel(channel("7"));
    harness = std::make_unique<testing_support::ScreenHarness>(page);
    waitForReplies();
    ASSERT_TRUE(runUntil([&] { return page->inFeedAds()->customPreroll != nullptr; }));
    waitForReplies();
  }
  std::shared_ptr<ui::CollectionView> grid() { return page->collectionView(); }
  // Scrolls the grid so that the row's top is `below` points under the top.
  void scrollToRow(long row, double below = 40) {
    auto attributes = grid()->layoutAttributesForItemAtIndexPath({0, row});
    ASSERT_TRUE(attributes);
    grid()->setContentOffset({0, std::max(0.0, attributes->frame.minY() - below)});
    grid()->layoutIfNeeded();
    runUntilIdle();
  }
  std::shared_ptr<DWVideoCollectionViewCell> cell(long row) {
    return std::dynamic_pointer_cast<DWVideoCollectionViewCell>(grid()->cellForItemAtIndexPath({0, row}));
  }
  std::shared_ptr<DWVideoViewController> topPlayer() const {
    return std::dynamic_pointer_cast<DWVideoViewController>(harness->menu->nav->topViewController());
  }
  std::size_t adRequests() { return ads.adRequests().size(); }

  devserver::AdServer ads{server};
  std::shared_ptr<DWChannelViewController> page;
  std::unique_ptr<testing_support::ScreenHarness> harness;
};

TEST_F(InFeedChannelTest, AdRowsCarryTheViewsAndOpenNothing) {
  showPage();
  auto rows = page->inFeedAds();
  ASSERT_EQ(adRequests(), 1u);
  const auto request = ads.adRequests()[0];
  EXPECT_EQ(request.param("aid"), "APP-F");
  EXPECT_EQ(request.param("i_type"), "feed");
  auto first = rows->customPreroll;
  EXPECT_EQ(first->tag(), 1);
  EXPECT_TRUE(first->isInFeedAd());
  EXPECT_EQ(first->superview(), grid());
  EXPECT_TRUE(rows->customPrerollIsReady);
  EXPECT_EQ(rows->cPrerollNum, 5);
  EXPECT_EQ(rows->cPreroll2Num, 10);
  // 12 videos: rows 5 and 10 are ads, the last row the last video.
  EXPECT_EQ(grid()->numberOfItemsInSection(0), 14);

  scrollToRow(5);
  auto adCell = cell(5);
  ASSERT_TRUE(adCell);
  EXPECT_EQ(adCell->thumbnailView()->titleLabel()->text(), kDWInFeedAdTitle);
  EXPECT_EQ(adCell->thumbnailView()->postedLabel()->text(), "by Driftwell Doviz");
  if (auto like = adCell->watchLaterButton()) {
    EXPECT_TRUE(like->isHidden());
  }
  EXPECT_EQ(first->frame().origin, adCell->frame().origin);
  EXPECT_EQ(first->frame().size, adCell->thumbnailView()->imageView()->frame().size);
  EXPECT_FALSE(first->isHidden());
  EXPECT_FALSE(rows->customPrerollIsReady);
  // In sight: it plays, muted.
  EXPECT_EQ(first->player()->player()->rate(), 1.0f);
  EXPECT_TRUE(first->player()->player()->isMuted());

  // Taps: an ad row opens nothing, row 7 the seventh video.
  grid()->userSelectItemAtIndexPath({0, 5});
  EXPECT_FALSE(topPlayer());
  grid()->userSelectItemAtIndexPath({0, 7});
  ASSERT_TRUE(topPlayer());
  EXPECT_EQ(topPlayer()->video()->videoID(), std::optional<std::string>("7006"));
}

TEST_F(InFeedChannelTest, ScrolledAwayTheViewPausesAndTheOtherIsPreparedOnce) {
  showPage();
  auto rows = page->inFeedAds();
  scrollToRow(5);
  auto first = rows->customPreroll;
  ASSERT_EQ(first->player()->player()->rate(), 1.0f);
  grid()->setContentOffset({0, 0});
  runUntilIdle();
  EXPECT_EQ(first->player()->player()->rate(), 0.0f);
  ASSERT_TRUE(runUntil([&] { return rows->customPreroll2 != nullptr; }));
  EXPECT_EQ(rows->customPreroll2->tag(), 2);
  EXPECT_EQ(rows->cPreroll2Num, 10);
  grid()->setContentOffset({0, 1});
  grid()->setContentOffset({0, 2});
  runUntilIdle();
  EXPECT_EQ(adRequests(), 2u) << "prepared once";
  // Row 10 takes the second view, muted and playing.
  scrollToRow(10);
  auto second = rows->customPreroll2;
  EXPECT_EQ(second->frame().origin, cell(10)->frame().origin);
  EXPECT_EQ(second->player()->player()->rate(), 1.0f);
}

TEST_F(InFeedChannelTest, AnAdWhosePlayerFailedDoesNotCountAsPlaying) {
  media::ScriptedMedia::install().script(ads.url(devserver::AdServer::kMediaPath)) = media::MediaScript().fail(0);
  showPage();
  auto rows = page->inFeedAds();
  scrollToRow(5);
  auto first = rows->customPreroll;
  ASSERT_TRUE(first);
  ASSERT_TRUE(first->player()->player()->error());
  // Scrolled away, a failed ad is not taken for one that played: nothing is
  // paused and no other ad is asked for in its place.
  grid()->setContentOffset({0, 0});
  runUntilIdle();
  waitForReplies();
  EXPECT_EQ(adRequests(), 1u);
  EXPECT_FALSE(rows->customPreroll2);
}

TEST_F(InFeedChannelTest, AnAdPlayedUnderThreeSecondsIsRewoundElseRefreshed) {
  showPage();
  auto rows = page->inFeedAds();
  scrollToRow(5);
  auto first = rows->customPreroll;
  auto player = first->player()->player();
  advance(2);
  page->preloadInFeedAdForFrame(gfx::Rect(0, 0, 320, 180), first);
  EXPECT_DOUBLE_EQ(player->currentTime(), 0.0);
  waitForReplies();
  EXPECT_EQ(adRequests(), 1u) << "the same ad again";
  advance(3.2);
  page->preloadInFeedAdForFrame(gfx::Rect(0, 0, 320, 180), first);
  ASSERT_TRUE(runUntil([&] { return adRequests() == 2; }));
  waitForReplies();
  runUntilIdle();
  EXPECT_EQ(ads.adRequests()[1].param("i_type"), "feed");
  EXPECT_EQ(rows->customPreroll, first);
  EXPECT_TRUE(rows->customPrerollIsReady);
  EXPECT_FALSE(rows->customPrerollIsFinish);
}

TEST_F(InFeedChannelTest, AnEndedAdCollapsesTheRowsInSightForGood) {
  showPage();
  auto rows = page->inFeedAds();
  scrollToRow(5);
  auto first = rows->customPreroll;
  advance(31);  // the ad plays to its end
  runUntilIdle();
  EXPECT_TRUE(rows->customPrerollIsFinish);
  ASSERT_FALSE(rows->hideCellIndexPaths.empty());
  EXPECT_NE(std::find(rows->hideCellIndexPaths.begin(), rows->hideCellIndexPaths.end(), ui::IndexPath{0, 5}),
            rows->hideCellIndexPaths.end());
  auto size = [&](long row) {
    return page->collectionViewLayoutSizeForItemAtIndexPath(*grid(), *grid()->collectionViewLayout(), {0, row});
  };
  EXPECT_EQ(size(5), gfx::Size(0, 0));
  EXPECT_EQ(first->frame().size, gfx::Size(0, 0));
  EXPECT_GT(size(6)->height, 0);
  // A pull to refresh keeps them collapsed.
  grid()->setContentOffset({0, 0});
  pull(*grid());
  waitForReplies();
  advance(1);
  EXPECT_EQ(size(5), gfx::Size(0, 0));
}

TEST_F(InFeedChannelTest, AStatusBarTurnPutsTheViewBackOnItsRowALittleLater) {
  showPage();
  scrollToRow(5);
  auto first = page->inFeedAds()->customPreroll;
  const gfx::Point onRow = cell(5)->frame().origin;
  ASSERT_EQ(first->frame().origin, onRow);
  const gfx::Rect stray(0, 4000, 10, 10);  // where the grid's old layout left it
  first->setFrame(stray);
  ui::Application::shared()->setStatusBarOrientation(ui::InterfaceOrientation::LandscapeLeft);
  advance(0.3);
  EXPECT_EQ(first->frame(), stray) << "the turn settles first";
  advance(0.2);
  EXPECT_EQ(first->frame().origin, onRow);
  // The same orientation again is no turn.
  first->setFrame(stray);
  ui::Application::shared()->setStatusBarOrientation(ui::InterfaceOrientation::LandscapeLeft);
  advance(1);
  EXPECT_EQ(first->frame(), stray);
  ui::Application::shared()->setStatusBarOrientation(ui::InterfaceOrientation::Portrait);
}

// The ad server has no ad: the slot stays empty, its rows take no space and
// the video rows keep their videos and their taps.
TEST_F(InFeedChannelTest, AFailedAdRequestLeavesTheSlotEmptyAndItsRowsFlat) {
  ads.setStandingReply(devserver::Reply::json({{"status", "ERROR"}}, 500));
  page = ui::make<DWChannelViewController>();
  page->setChannel(channel("7"));
  harness = std::make_unique<testing_support::ScreenHarness>(page);
  ASSERT_TRUE(runUntil([&] { return adRequests() == 1; }));
  waitForReplies();
  runUntilIdle();
  auto rows = page->inFeedAds();
  EXPECT_FALSE(rows->customPreroll);
  EXPECT_FALSE(rows->customPreroll2);
  for (const auto& v : grid()->subviews()) EXPECT_FALSE(std::dynamic_pointer_cast<DWPrerollView>(v));
  auto size = [&](long row) {
    return page->collectionViewLayoutSizeForItemAtIndexPath(*grid(), *grid()->collectionViewLayout(), {0, row});
  };
  EXPECT_EQ(size(5), gfx::Size(0, 0));
  EXPECT_EQ(size(10), gfx::Size(0, 0));
  EXPECT_GT(size(6)->height, 0);
  EXPECT_EQ(grid()->numberOfItemsInSection(0), 14);
  // Scrolling past the flat rows changes nothing of that.
  scrollToRow(7);
  grid()->setContentOffset({0, 0});
  runUntilIdle();
  waitForReplies();
  EXPECT_FALSE(rows->customPreroll);
  grid()->userSelectItemAtIndexPath({0, 7});
  ASSERT_TRUE(topPlayer());
  EXPECT_EQ(topPlayer()->video()->videoID(), std::optional<std::string>("7006"));
}

// A refresh the ad server cannot fill keeps the view with its old ad.
TEST_F(InFeedChannelTest, AFailedRefreshKeepsTheViewWithItsOldAd) {
  showPage();
  auto rows = page->inFeedAds();
  scrollToRow(5);
  auto first = rows->customPreroll;
  const bool ready = rows->customPrerollIsReady;
  const bool finished = rows->customPrerollIsFinish;
  const auto frame = first->frame();
  advance(3.2);  // played long enough to be refreshed, not rewound
  ads.queueReply(devserver::Reply::json({{"status", "ERROR"}}, 500));
  page->preloadInFeedAdForFrame(gfx::Rect(0, 0, 320, 180), first);
  ASSERT_TRUE(runUntil([&] { return adRequests() == 2; }));
  waitForReplies();
  runUntilIdle();
  EXPECT_EQ(rows->customPreroll, first);
  EXPECT_EQ(first->superview(), grid());
  EXPECT_EQ(first->frame(), frame);
  EXPECT_EQ(rows->customPrerollIsReady, ready);
  EXPECT_EQ(rows->customPrerollIsFinish, finished);
  EXPECT_GT(first->player()->player()->currentTime(), 3.0) << "the old ad goes on";
}

// A cell that showed an ad row and comes back for a video row shows that
// video's texts and its like button again.
TEST_F(InFeedChannelTest, AReusedAdCellIsRefilledAsAVideoRow) {
  DWConfigManager::sharedManager()->setAreWatchLaterEnabled(true);
  showPage();
  scrollToRow(5);
  auto adCell = cell(5);
  ASSERT_TRUE(adCell);
  ASSERT_EQ(adCell->thumbnailView()->titleLabel()->text(), kDWInFeedAdTitle);
  std::optional<long> reusedAt;
  for (long row = 6; row < 14 && !reusedAt; ++row) {
    scrollToRow(row, 0);
    for (long r = row; r < 14; ++r) {
      if (cell(r) == adCell && !DWInFeedAdRows::rowMap().isAdRow(r)) {
        reusedAt = r;
        break;
      }
    }
  }
  ASSERT_TRUE(reusedAt) << "the ad row's cell was not reused for a video row";
  const auto video = page->videos()[static_cast<std::size_t>(*reusedAt - *reusedAt / 5)];
  auto tile = adCell->thumbnailView();
  EXPECT_EQ(adCell->video(), video);
  EXPECT_EQ(tile->titleLabel()->text(), *video->title());
  EXPECT_EQ(tile->durationLabel()->text(), "1:35");
  // The video has no publish date: nothing of the ad's byline may stay.
  EXPECT_EQ(tile->postedLabel()->text().find("Driftwell"), std::string::npos) << tile->postedLabel()->text();
  EXPECT_TRUE(tile->postedLabel()->text().ends_with("1:35")) << tile->postedLabel()->text();
  ASSERT_TRUE(adCell->watchLaterButton());
  EXPECT_FALSE(adCell->watchLaterButton()->isHidden());
}

TEST_F(InFeedChannelTest, LeavingTheNavigationStackDismissesBothViews) {
  showPage();
  auto first = page->inFeedAds()->customPreroll;
  harness->menu->nav->pushViewController(ui::make<ui::ViewController>(), false);
  runUntilIdle();
  EXPECT_EQ(first->superview(), grid()) << "covered: paused, kept";
  EXPECT_EQ(first->player()->player()->rate(), 0.0f);
  harness->menu->nav->popToRootViewControllerAnimated(false);
  harness->menu->nav->setViewControllers({ui::make<ui::ViewController>()}, false);
  runUntilIdle();
  EXPECT_FALSE(page->inFeedAds()->customPreroll);
  EXPECT_FALSE(first->superview());
}

}  // namespace

namespace {

class InFeedHomeTest : public testing_support::HomeTest {
protected:
  void SetUp() override {
    HomeTest::SetUp();
    turnInFeedAdsOn(ads);
    reply("api/get_home", {{"children", nlohmann::json::array()}});
    replyList("api/get_featured_videos", {901, 902, 903});
    replyList("api/get_recent_videos", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  }
  void TearDown() override {
    if (auto rows = home->inFeedAds())
      for (const auto& v : {rows->customPreroll, rows->customPreroll2})
        if (v) v->stopTimer();
    harness.reset();
    HomeTest::TearDown();
  }
  std::shared_ptr<ui::CollectionView> list() { return home->collectionViewVideos(); }

  devserver::AdServer ads{server};
};

TEST_F(InFeedHomeTest, RecentVideosCarryAdRowsThatCollapseWhenAnAdEndsWhileCovered) {
  auto& screen = show();
  load();
  ASSERT_TRUE(runUntil([&] { return home->inFeedAds()->customPreroll != nullptr; }));
  ASSERT_TRUE(settle());
  runUntilIdle();
  EXPECT_EQ(list()->numberOfItemsInSection(0), 14);
  // A tap on the ad row opens nothing; row 7 the seventh video.
  list()->userSelectItemAtIndexPath({0, 5});
  runUntilIdle();
  EXPECT_EQ(screen.menu->nav->topViewController(), home);
  auto attributes = list()->layoutAttributesForItemAtIndexPath({0, 5});
  ASSERT_TRUE(attributes);
  list()->setContentOffset({0, attributes->frame.minY() - 20});
  list()->layoutIfNeeded();
  runUntilIdle();
  auto first = home->inFeedAds()->customPreroll;
  EXPECT_EQ(first->player()->player()->rate(), 1.0f);
  EXPECT_TRUE(first->player()->player()->isMuted());

  list()->userSelectItemAtIndexPath({0, 7});
  runUntilIdle();
  auto player = std::dynamic_pointer_cast<DWVideoViewController>(screen.menu->nav->topViewController());
  ASSERT_TRUE(player);
  EXPECT_EQ(player->video()->videoID(), std::optional<std::string>("7"));
  EXPECT_EQ(first->player()->player()->rate(), 0.0f) << "covered: paused";
  // The player's own pre-roll ends while the list is covered: the ad rows
  // that were in sight collapse.
  fnd::NotificationCenter::defaultCenter().post(DWAdPrerollCompletedNotification);
  runUntilIdle();
  const auto size = home->collectionViewLayoutSizeForItemAtIndexPath(*list(), *list()->collectionViewLayout(), {0, 5});
  EXPECT_EQ(size, gfx::Size(0, 0));
  EXPECT_FALSE(home->inFeedAds()->customPrerollIsFinish);
}

}  // namespace
