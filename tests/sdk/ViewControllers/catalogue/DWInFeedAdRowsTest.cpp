// The in-list video-ad rows: the row arithmetic as a table, and the channel
// page's and home page's ad rows against the ad server stub on the virtual
// clock, the ads' media scripted.
#include "sdk/ViewControllers/catalogue/DWInFeedAdRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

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

// The first row in sight of a list and how far below the list's top edge it
// stands.
struct RowInSight {
  long row = -1;
  double y = 0;
  // The same row, where it was on screen (to well under a point).
  bool operator==(const RowInSight& other) const { return row == other.row && std::fabs(y - other.y) < 1e-6; }
};
std::ostream& operator<<(std::ostream& out, const RowInSight& r) { return out << "row " << r.row << " at " << r.y; }

RowInSight firstRowInSight(ui::CollectionView& list) {
  list.layoutIfNeeded();
  const double top = list.contentOffset().y;
  RowInSight first;
  double firstY = 0;
  for (const auto& ip : list.indexPathsForVisibleItems()) {
    auto attributes = list.layoutAttributesForItemAtIndexPath(ip);
    if (!attributes || attributes->frame.height() <= 0 || attributes->frame.maxY() <= top) continue;
    if (first.row < 0 || attributes->frame.minY() < firstY) {
      first = {ip.row, attributes->frame.minY() - top};
      firstY = attributes->frame.minY();
    }
  }
  return first;
}

// Down to the end of what is loaded a third of a screen at a time, as a
// finger would, letting the loop run after each step.
void scrollDownByThirds(ui::CollectionView& list, const std::function<void()>& runUntilIdle) {
  const double step = list.bounds().height() / 3;
  while (list.contentOffset().y + list.bounds().height() < list.contentSize().height - step) {
    list.setContentOffset({0, list.contentOffset().y + step});
    list.layoutIfNeeded();
    runUntilIdle();
  }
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

// An ad row has its room whether or not its view has come yet, so that no
// row grows under the user as the views arrive; only a collapsed row (its
// ad ended while it was in sight) has none.
TEST_F(InFeedChannelTest, AnAdRowsSizeDoesNotWaitForItsView) {
  DWInFeedAdRows::Host host;
  host.list = [] { return std::shared_ptr<ui::CollectionView>(); };
  host.itemSize = [] { return gfx::Size(320, 231); };
  auto rows = std::make_shared<DWInFeedAdRows>(host);
  const gfx::Size normal(320, 231);
  ASSERT_FALSE(rows->customPreroll);
  ASSERT_FALSE(rows->customPreroll2);
  rows->hideCellIndexPaths.push_back({0, 15});
  struct Row {
    long row;
    gfx::Size size;
  };
  for (const Row& r : {Row{0, normal}, Row{4, normal}, Row{5, normal}, Row{6, normal}, Row{10, normal},
                       Row{15, gfx::Size(0, 0)}, Row{20, normal}, Row{21, normal}}) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(rows->sizeForRow({0, r.row}, normal), r.size);
  }
}

// A page arriving while the grid is scrolled down past its ad rows moves
// nothing that is shown: the first row in sight keeps its place on screen.
// The second view comes late, after the grid has passed its first row.
TEST_F(InFeedChannelTest, APageArrivingBelowKeepsTheRowsInSightInPlace) {
  setChannel("7", 40, 40);
  showPage();
  auto rows = page->inFeedAds();
  // The grid as the user scrolls it (the page's getter would have it laid
  // out afresh at each call).
  auto list = grid();
  auto lateAd = server.holdReplies(devserver::AdServer::kGetAdPath);
  // Down the first page a third of a screen at a time, as a finger would:
  // the first view plays and leaves, the second is asked for but comes only
  // after its first row has gone by.
  scrollDownByThirds(*list, [&] { runUntilIdle(); });
  ASSERT_TRUE(runUntil([&] { return lateAd->arrivedCount() == 1; }));
  ASSERT_FALSE(rows->customPreroll2);
  lateAd->open();
  ASSERT_TRUE(runUntil([&] { return rows->customPreroll2 != nullptr; }));
  waitForReplies();
  auto laterPage = server.holdReplies(testing_support::kChannelVideosPath);
  list->setContentOffset({0, list->contentSize().height - list->bounds().height()});
  list->layoutIfNeeded();
  runUntilIdle();
  ASSERT_TRUE(runUntil([&] { return laterPage->arrivedCount() == 1; }));
  const RowInSight before = firstRowInSight(*list);
  ASSERT_GT(before.row, 20);
  laterPage->open();
  waitForReplies();
  ASSERT_EQ(page->videos().size(), 40u);
  EXPECT_EQ(firstRowInSight(*list), before);
}

// The second slot's ad cannot be had, and the answer comes after the grid
// has passed its first row: its rows close at once, and the rows in sight
// stay where they are.
TEST_F(InFeedChannelTest, ASlotWithoutAnAdClosesItsRowsWithoutMovingTheRowsInSight) {
  showPage();
  auto rows = page->inFeedAds();
  auto list = grid();
  ads.queueReply(devserver::Reply::json({{"status", "ERROR"}}, 500));
  auto lateAd = server.holdReplies(devserver::AdServer::kGetAdPath);
  scrollDownByThirds(*list, [&] { runUntilIdle(); });
  ASSERT_TRUE(runUntil([&] { return lateAd->arrivedCount() == 1; }));
  const RowInSight before = firstRowInSight(*list);
  ASSERT_GT(before.row, 10);
  auto size = [&](long row) {
    return page->collectionViewLayoutSizeForItemAtIndexPath(*list, *list->collectionViewLayout(), {0, row});
  };
  EXPECT_GT(size(10)->height, 0) << "waiting for its view, the row has its room";
  lateAd->open();
  waitForReplies();
  EXPECT_FALSE(rows->customPreroll2);
  EXPECT_TRUE(rows->slotHasNoAd(2));
  EXPECT_EQ(size(10), gfx::Size(0, 0));
  EXPECT_EQ(list->layoutAttributesForItemAtIndexPath({0, 10})->frame.height(), 0);
  EXPECT_EQ(firstRowInSight(*list), before);
}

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

// The home page's recent videos: a page arriving while the list is
// scrolled past ad rows whose second view came late moves nothing shown.
TEST_F(InFeedHomeTest, APageArrivingBelowKeepsTheRecentVideosInSightInPlace) {
  std::vector<int> ids;
  for (int i = 1; i <= 24; ++i) ids.push_back(i);
  replyList("api/get_recent_videos", ids, 48);
  show();
  load();
  auto rows = home->inFeedAds();
  ASSERT_TRUE(runUntil([&] { return rows->customPreroll != nullptr; }));
  ASSERT_TRUE(settle());
  runUntilIdle();
  auto list = home->collectionViewVideos();
  auto lateAd = server.holdReplies(devserver::AdServer::kGetAdPath);
  scrollDownByThirds(*list, [&] { runUntilIdle(); });
  ASSERT_TRUE(runUntil([&] { return lateAd->arrivedCount() == 1; }));
  ASSERT_FALSE(rows->customPreroll2);
  lateAd->open();
  ASSERT_TRUE(runUntil([&] { return rows->customPreroll2 != nullptr; }));
  ASSERT_TRUE(settle());
  runUntilIdle();
  auto laterPage = hold("api/get_recent_videos");
  list->setContentOffset({0, list->contentSize().height - list->bounds().height()});
  list->layoutIfNeeded();
  runUntilIdle();
  ASSERT_TRUE(runUntil([&] { return laterPage->arrivedCount() == 1; }));
  const RowInSight before = firstRowInSight(*list);
  ASSERT_GT(before.row, 20);
  laterPage->open();
  ASSERT_TRUE(settle());
  runUntilIdle();
  ASSERT_EQ(list->numberOfItemsInSection(0), DWInFeedRowMap{5}.rowCount(48));
  EXPECT_EQ(firstRowInSight(*list), before);
}

}  // namespace
