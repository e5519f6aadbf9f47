// The home page's recent-videos list: pages at the end of the list, its own
// loading state, the hourly reload, stale replies, the rise over the
// carousel and the settle below it, the room for the banner ad, taps.
#include <gtest/gtest.h>

#include "ads/BannerView.h"
#include "sdk/ViewControllers/catalogue/HomeFixture.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "sdk/Views/catalogue/DWHomeCollectionViewCell.h"
#include "sdk/Views/catalogue/DWLoadingActivityLabel.h"
#include "ui/AlertView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Touch.h"
#include "ui/testing/AlertViewTestPeer.h"

namespace {

using testing_support::HomeTest;

// Three featured videos keep the carousel off its recent-videos fallback, so every
// get_recent_videos request here comes from the list.
class DWHomeRecentVideosTest : public HomeTest {
protected:
  void SetUp() override {
    HomeTest::SetUp();
    reply("api/get_home", {{"children", nlohmann::json::array()}});
    replyList("api/get_featured_videos", {901, 902, 903});
  }

  // Recent videos, `perPage` a page, `total` in all; ids from 1 in order.
  void serveRecent(int perPage, int total) {
    // Page p serves ids from (p-1)*perPage+1 up to min(total, p*perPage). With 25 a page and 60 in
    // all, page 3 gives 51 to 60 and page 4 gives nothing. A missing or non-numeric p reads as 0
    // and is raised to page 1.
    server.setHandler(std::string(kBuilder) + "api/get_recent_videos",
                      [perPage, total](const devserver::RecordedRequest& r) {
                        const int page = std::max(1, std::atoi(r.param("p").c_str()));
                        std::vector<int> ids;
                        for (int id = (page - 1) * perPage + 1; id <= std::min(total, page * perPage); ++id)
                          ids.push_back(id);
                        nlohmann::json body = {{"status", "SUCCESS"}, {"data", videoEntries(ids)}, {"total", total}};
                        return devserver::Reply::json(body);
                      });
  }
  std::vector<std::string> pagesAsked() const {
    std::vector<std::string> out;
    for (const auto& r : requestsFor("api/get_recent_videos")) out.push_back(r.param("p"));
    return out;
  }
  std::shared_ptr<ui::CollectionView> list() { return home->collectionViewVideos(); }
  // Scrolls the list so that its end shows.
  void scrollToEnd() {
    auto l = list();
    l->layoutIfNeeded();
    // The offset is kept at 0 or more so that a list shorter than its frame stays at the top. The
    // scroll handler is then called directly so the controller sees the new offset.
    l->setContentOffset({0, std::max(0.0, l->contentSize().height - l->bounds().height())});
    home->scrollViewDidScroll(*l);
  }
  // The settled list's top sits at this edge.
  double carouselBottom() { return home->collectionViewSlider()->frame().maxY(); }
};

TEST_F(DWHomeRecentVideosTest, PagesFollowAtTheEndUntilTheTotal) {
  serveRecent(25, 60);
  show();
  load();
  EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1"})) << "the list starts from page 1";
  ASSERT_EQ(home->videos().size(), 25u);
  EXPECT_EQ(home->totalCount(), 60);

  auto held = hold("api/get_recent_videos");
  scrollToEnd();
  EXPECT_TRUE(home->loading());
  EXPECT_TRUE(std::dynamic_pointer_cast<DWLoadingActivityLabel>(home->loadingView())) << "the loading-more strip";
  scrollToEnd();
  // Waits for the held page-2 request to reach the server before letting it through.
  ASSERT_TRUE(runUntil([&] { return held->heldCount() == 1; }));
  held->open();
  ASSERT_TRUE(settle());
  EXPECT_EQ(pagesAsked().size(), 2u) << "one request while one is on its way";
  EXPECT_EQ(pagesAsked().back(), "2");
  EXPECT_FALSE(home->loadingView());

  // Page 3 brings ids 51 to 60, which reaches the total of 60.
  scrollToEnd();
  ASSERT_TRUE(settle());
  EXPECT_EQ(home->videos().size(), 60u);
  EXPECT_EQ(home->pages(), 3);
  scrollToEnd();
  ASSERT_TRUE(settle());
  EXPECT_EQ(pagesAsked().size(), 3u) << "no request once all 60 are loaded";
}

TEST_F(DWHomeRecentVideosTest, AChannelRowNeverHoldsTheListsLoadingState) {
  configure({channel("1", "CHANNEL")});
  reply("api/get_home", {{"children", {row("1", "CHANNEL")}}});
  reply("api/get_channelvideos", {{"total", 1}, {"data", videoEntries({7})}});
  serveRecent(10, 30);
  show();
  load();
  ASSERT_EQ(home->channelsContent().size(), 1u);
  // The channel row's request goes to its own endpoint and must not set the list's loading flag.
  EXPECT_FALSE(home->loading());
  scrollToEnd();
  ASSERT_TRUE(settle());
  EXPECT_EQ(pagesAsked().back(), "2") << "the row's request left the list free to page";

  // A row request that fails later changes nothing for a page on its way.
  refuse("api/get_channelvideos", "Server busy");
  auto held = hold("api/get_recent_videos");
  scrollToEnd();
  // Reloads the rows, which are now refused, while the list's page 3 is held.
  home->loadChannels();
  ASSERT_TRUE(runUntil([&] { return requestsTo("api/get_channelvideos") == 2; }));
  ASSERT_TRUE(runUntil([&] { return held->heldCount() == 1; }));
  // Scrolling to the end again after the refused row makes no second page request: the row's
  // failure left the list's loading state alone.
  scrollToEnd();
  EXPECT_EQ(held->arrivedCount(), 1u) << "the list pages once";
  held->open();
  ASSERT_TRUE(settle());
}

TEST_F(DWHomeRecentVideosTest, TheHourlyReloadAfterThreePagesShowsPageOne) {
  serveRecent(10, 100);
  show();
  load();
  // Two scrolls to the end load pages 2 and 3, ten videos each.
  scrollToEnd();
  ASSERT_TRUE(settle());
  scrollToEnd();
  ASSERT_TRUE(settle());
  ASSERT_EQ(home->pages(), 3);
  // An hour is the reload timer's interval; the reload restarts the list from page 1 and drops the
  // later pages.
  advance(3600);
  ASSERT_TRUE(settle());
  EXPECT_EQ(pagesAsked().back(), "1");
  EXPECT_EQ(home->pages(), 1);
  ASSERT_EQ(home->videos().size(), 10u);
  // Ids count from 1, so id 1 shows that page 1 was loaded again.
  EXPECT_EQ(home->videos()[0]->videoID(), std::optional<std::string>("1"));
}

TEST_F(DWHomeRecentVideosTest, APageOfAnEarlierLoadIsDropped) {
  replyList("api/get_recent_videos", {100, 101});
  // The earlier load's page-1 request is held.
  auto pages = hold("api/get_recent_videos");
  home->getHome();
  ASSERT_TRUE(runUntil([&] { return pages->heldCount() == 1; }));
  // A newer load starts while the earlier load's page is on its way.
  auto homes = hold("api/get_home");
  home->getHome();
  ASSERT_TRUE(runUntil([&] { return homes->heldCount() == 1; }));
  // Taken before the release, so that the wait below can tell when that transfer has finished.
  const std::size_t inFlight = fnd::RunLoop::main().workInFlight();
  ASSERT_TRUE(pages->releaseOne());
  // The earlier load's page has come once its transfer has ended.
  ASSERT_TRUE(runUntil([&] { return fnd::RunLoop::main().workInFlight() < inFlight; }));
  runUntilIdle();
  EXPECT_TRUE(home->videos().empty()) << "the earlier load's page never fills the list";
  EXPECT_FALSE(home->loading());

  // The newer load's page is served with ids 200 and 201, which mark it in the check below.
  replyList("api/get_recent_videos", {200, 201});
  pages->open();
  homes->open();
  ASSERT_TRUE(settle());
  ASSERT_EQ(home->videos().size(), 2u);
  EXPECT_EQ(home->videos()[0]->videoID(), std::optional<std::string>("200"));
}

TEST_F(DWHomeRecentVideosTest, NoEntryFoundWarnsOnceAndKeepsThePages) {
  refuse("api/get_recent_videos", "No Entry Found");
  show();
  load();
  std::size_t warnings = 0;
  // Scans the shared alert journal for alerts titled Warning, checks their text and counts them.
  for (const auto& alert : ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()))
    if (alert->title() == "Warning") {
      ++warnings;
      EXPECT_EQ(alert->message(), "This channel does not have any video, Please try a different channel");
    }
  EXPECT_EQ(warnings, 1u) << "the carousel's fallback fails silently";
  // The refused page is not counted, so the list stays at 0 pages.
  EXPECT_EQ(home->pages(), 0);
  EXPECT_FALSE(home->loading());
  EXPECT_FALSE(home->loadingView());
}

TEST_F(DWHomeRecentVideosTest, RowsMapToVideosAndATapOpensThePlayer) {
  serveRecent(10, 10);
  auto& h = show();
  load();
  auto l = list();
  // The list hangs directly on the home view, so its frame is measured in the view's own
  // coordinates.
  EXPECT_EQ(l->superview().get(), home->view().get());
  EXPECT_EQ(l->frame().minY(), carouselBottom()) << "settled below the carousel";
  EXPECT_EQ(home->collectionViewNumberOfItemsInSection(*l, 0), 10);
  auto cell = std::dynamic_pointer_cast<DWVideoCollectionViewCell>(
      home->collectionViewCellForItemAtIndexPath(*l, ui::IndexPath::forItem(3, 0)));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->video(), home->videos()[3]);
  // The tile is full width and width / 1.77 + 51 tall: 320 / 1.77 + 51 is about 231.8.
  const auto size = home->recentVideoItemSize();
  EXPECT_EQ(size.width, 320);
  EXPECT_NEAR(size.height, 320 / 1.77 + 51, 1e-9);

  home->collectionViewDidSelectItemAtIndexPath(*l, ui::IndexPath::forItem(4, 0));
  auto player = std::dynamic_pointer_cast<DWVideoViewController>(h.menu->nav->topViewController());
  ASSERT_TRUE(player);
  EXPECT_EQ(player->video(), home->videos()[4]);
  // A tap in the list opens the player with videoFrom 1, where a carousel tap gives 2.
  EXPECT_EQ(player->videoFrom(), 1);
  EXPECT_FALSE(player->channel());
}

TEST_F(DWHomeRecentVideosTest, TheListRisesOverTheCarouselAndSettlesBelowIt) {
  serveRecent(10, 10);
  show();
  load();
  auto l = list();
  const double b = carouselBottom();
  const double H = home->view()->bounds().height();
  ASSERT_GT(b, 0);
  auto carouselTile = std::dynamic_pointer_cast<DWHomeCollectionViewCell>(
      home->collectionViewSlider()->cellForItemAtIndexPath(ui::IndexPath::forItem(1, 0)));
  ASSERT_TRUE(carouselTile);

  // Raised without a visible jump: the content stays where it was on screen.
  const double contentTopOnScreen = l->frame().minY() - l->contentOffset().y;
  // Starting a drag raises the list to the top of the view at full height. It then insets the
  // content by the carousel's height b and shifts the offset to match, so nothing moves on screen.
  home->scrollViewWillBeginDragging(*l);
  EXPECT_EQ(l->frame().minY(), 0);
  EXPECT_EQ(l->frame().height(), H);
  EXPECT_EQ(l->contentInset().top, b);
  EXPECT_EQ(l->frame().minY() - l->contentOffset().y, contentTopOnScreen);
  EXPECT_EQ(home->view()->subviews().back(), l) << "above the carousel";

  // Up: the carousel's current tile darkens.
  l->setContentOffset({0, -b / 3});
  home->scrollViewDidScroll(*l);
  EXPECT_NEAR(home->blurAlpha(), 1.0, 0.01);
  EXPECT_NEAR(carouselTile->blurEffectView()->alpha(), 1.0, 0.01);
  EXPECT_EQ(home->collectionSlideBack()->frame().minY(), b / 3) << "the backdrop follows the list's top";

  // Pulled down: never beyond the carousel's bottom edge.
  l->setContentOffset({0, -b - 40});
  home->scrollViewDidScroll(*l);
  EXPECT_EQ(l->contentOffset().y, -b);
  EXPECT_NEAR(carouselTile->blurEffectView()->alpha(), 0, 0.01) << "clear again at rest";

  // Let go at its top: settled below the carousel.
  home->scrollViewDidEndDragging(*l, false);
  EXPECT_EQ(l->frame().minY(), b);
  EXPECT_EQ(l->frame().height(), H - b);
  EXPECT_EQ(l->contentInset().top, 0);
  EXPECT_EQ(l->contentOffset().y, 0);

  // Left scrolled into its content, it stays raised.
  home->scrollViewWillBeginDragging(*l);
  l->setContentOffset({0, 120});
  home->scrollViewDidScroll(*l);
  home->scrollViewDidEndDecelerating(*l);
  EXPECT_EQ(l->frame().minY(), 0);
}

TEST_F(DWHomeRecentVideosTest, AtTheEndOfAFullListTheBannerAdGetsRoom) {
  // Banner ads are switched on through the config, so the list can leave room for the ad.
  DWConfigManager::sharedManager()->setDWIOConfigWithInfo(
      {{"banner", {{"status", "ENABLED"}, {"provider", "MOPUB"}, {"appId", "app"}, {"id", "unit"}}}});
  ASSERT_TRUE(DWConfigManager::sharedManager()->areBannerAdsEnabled());
  serveRecent(10, 10);
  auto& h = show();
  // The ad view is set on the menu before loading; its height is what the list gives up at its
  // end.
  h.menu->ad = ui::make<ads::BannerView>(std::string("unit"), gfx::Size(320, 50));
  const double adHeight = h.menu->ad->frame().height();
  ASSERT_GT(adHeight, 0);
  load();
  auto l = list();
  const double full = home->view()->bounds().height() - carouselBottom();
  ASSERT_EQ(l->frame().height(), full);
  // At the end of the list, the height shrinks by the ad's height.
  scrollToEnd();
  EXPECT_EQ(l->frame().height(), home->view()->frame().height() - carouselBottom() - adHeight);
  l->setContentOffset({0, 0});
  home->scrollViewDidScroll(*l);
  EXPECT_EQ(l->frame().height(), full) << "scrolled back up, the list takes its full height";
}

TEST_F(DWHomeRecentVideosTest, ATouchOnALabelDragsTheListByHand) {
  serveRecent(10, 10);
  show();
  load();
  auto l = list();
  // A bare label added to the view receives the touch, so the controller's touch handlers move the
  // list, not the list's own scrolling.
  auto label = ui::make<ui::Label>(gfx::Rect(0, 0, 320, 60));
  home->view()->addSubview(label);
  const double b = carouselBottom();
  ui::Touch touch;
  touch.view = label;
  // Touch points are given in window coordinates, converted from the home view; the finger starts
  // 20 points below the carousel's bottom edge.
  touch.windowLocation = home->view()->convertPointToView({10, b + 20}, nullptr);
  home->touchesBegan(touch);
  EXPECT_TRUE(home->dragging());
  touch.phase = ui::TouchPhase::Moved;
  touch.windowLocation = home->view()->convertPointToView({10, b + 10}, nullptr);
  home->touchesMoved(touch);
  EXPECT_EQ(l->frame().minY(), b + 10) << "the list follows the finger";
  touch.phase = ui::TouchPhase::Ended;
  home->touchesEnded(touch);
  EXPECT_FALSE(home->dragging());
}

}  // namespace
