// The home carousel on the page: featured videos and their fallback, the
// clock, the wrap, the dots, drags and taps.
#include <gtest/gtest.h>

#include "fnd/RunLoop.h"

#include "sdk/ViewControllers/catalogue/HomeFixture.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "sdk/Views/catalogue/DWHomeCollectionViewCell.h"
#include "ui/NavigationController.h"
#include "ui/testing/PageControlTestPeer.h"

namespace {

using testing_support::HomeTest;

// Each test loads a home reply with no rows, so only the carousel's featured and recent-video
// requests shape the result.
class DWHomeCarouselTest : public HomeTest {
protected:
  void SetUp() override {
    HomeTest::SetUp();
    reply("api/get_home", {{"children", nlohmann::json::array()}});
  }
  std::shared_ptr<ui::CollectionView> carousel() { return home->collectionViewSlider(); }
  double offset() { return carousel()->contentOffset().x; }
  long page() { return home->pageControl()->currentPage(); }
  // The titles of the carousel's items, in item order.
  std::vector<std::string> titles() {
    std::vector<std::string> out;
    auto c = carousel();
    // Asks the controller's data source for every item, so off-screen items count too; a cell that
    // is not a home tile, or that has no video, reads "?".
    for (long i = 0; i < c->numberOfItemsInSection(0); ++i) {
      auto tile = std::dynamic_pointer_cast<DWHomeCollectionViewCell>(
          home->collectionViewCellForItemAtIndexPath(*c, ui::IndexPath::forItem(i, 0)));
      out.push_back(tile && tile->video() ? tile->video()->title().value_or("") : "?");
    }
    return out;
  }
};

TEST_F(DWHomeCarouselTest, ThreeFeaturedVideosRunRoundEveryFiveSeconds) {
  replyList("api/get_featured_videos", {1, 2, 3});
  show();
  load();
  EXPECT_EQ(requestsFor("api/get_featured_videos").at(0).param("p"), "0");
  // Three videos wrap to five items: a copy of the last video comes first and a copy of the first
  // video comes last.
  EXPECT_EQ(titles(), (std::vector<std::string>{"Video 3", "Video 1", "Video 2", "Video 3", "Video 1"}));
  EXPECT_EQ(ui::PageControlTestPeer::numberOfPages(*home->pageControl()), 3);
  EXPECT_EQ(home->pageControl()->dumpDescription(), "page 1 of 3");
  const double w = carousel()->bounds().width();
  EXPECT_EQ(w, 320);
  EXPECT_EQ(offset(), w) << "item 1 shows page 0";
  ASSERT_TRUE(home->scrollToNextPageTimer());
  EXPECT_EQ(home->timerCount(), 0) << "the set-up's own tick only counts up to 0";

  // Four ticks leave the strip on item 1; the fifth tick scrolls one width, to item 2 and page 1.
  advance(4);
  EXPECT_EQ(offset(), w);
  advance(1);
  EXPECT_EQ(offset(), 2 * w);
  EXPECT_EQ(page(), 1);
  advance(5);
  EXPECT_EQ(offset(), 3 * w);
  EXPECT_EQ(page(), 2);
  advance(5);
  EXPECT_EQ(offset(), w) << "the copy of F1 wraps back to item 1 without a jump";
  EXPECT_EQ(page(), 0);
}

TEST_F(DWHomeCarouselTest, OneVideoWrapsFromItemTwoToItemOne) {
  replyList("api/get_featured_videos", {1});
  show();
  load();
  // One video still gets both end copies, so three items show the same video.
  EXPECT_EQ(titles(), (std::vector<std::string>{"Video 1", "Video 1", "Video 1"}));
  EXPECT_EQ(ui::PageControlTestPeer::numberOfPages(*home->pageControl()), 1);
  // The advance heads for item 2 and the wrap takes it back to item 1, so the offset ends where it
  // started, at 320.
  advance(5);
  EXPECT_EQ(offset(), 320);
  EXPECT_EQ(page(), 0);
}

TEST_F(DWHomeCarouselTest, FeaturedRepliesAndTheirFallback) {
  struct Row {
    const char* name;
    std::function<void()> arrange;
    std::size_t recentRequests;
    long items;
  };
  // Two featured videos give 4 items. An empty or refused featured reply falls back to the three
  // recent videos, giving 5 items. An unreadable reply asks for no fallback and leaves 0 items.
  const Row rows[] = {
      {"featured videos", [&] { replyList("api/get_featured_videos", {1, 2}); }, 0, 4},
      {"empty featured: the recent videos", [&] { replyList("api/get_featured_videos", {}); }, 1, 5},
      {"featured refused (code 0): the recent videos", [&] { refuse("api/get_featured_videos", "No Entry Found"); },
       1, 5},
      {"featured unreadable (code 2): nothing",
       [&] { server.setReply(std::string(kBuilder) + "api/get_featured_videos", devserver::Reply::text("<html>")); },
       0, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Clearing the requests and building a fresh controller for each row means the counts see only
    // that row's load.
    server.clearRequests();
    replyList("api/get_recent_videos", {7, 8, 9});
    r.arrange();
    home = ui::make<DWHomeViewController>();
    load();
    std::size_t pageZero = 0;
    // Only page-0 requests are counted; the recent list pages from 1, so its own requests are left
    // out.
    for (const auto& request : requestsFor("api/get_recent_videos")) pageZero += request.param("p") == "0";
    EXPECT_EQ(pageZero, r.recentRequests) << "the fallback asks for page 0";
    EXPECT_EQ(carousel()->numberOfItemsInSection(0), r.items);
  }
}

TEST_F(DWHomeCarouselTest, WithoutAnyVideoTheCarouselIsEmptyAndStill) {
  replyList("api/get_featured_videos", {});
  replyList("api/get_recent_videos", {});
  show();
  load();
  EXPECT_EQ(carousel()->numberOfItemsInSection(0), 0);
  EXPECT_EQ(ui::PageControlTestPeer::numberOfPages(*home->pageControl()), 0);
  EXPECT_EQ(home->pageControl()->dumpDescription(), "no pages");
  // With no videos there is no timer at all, so 30 ticks leave the offset at 0.
  EXPECT_FALSE(home->scrollToNextPageTimer());
  advance(30);
  EXPECT_EQ(offset(), 0);
  // A drag over the empty strip neither wraps nor divides by zero.
  carousel()->beginDragging();
  carousel()->dragBy({-50, 0});
  carousel()->endDragging({-800, 0});
  advance(1);
  EXPECT_EQ(page(), 0);

  // A reload that brings videos starts it; one that brings none stops it again.
  replyList("api/get_featured_videos", {1, 2});
  load();
  EXPECT_TRUE(home->scrollToNextPageTimer());
  EXPECT_EQ(ui::PageControlTestPeer::numberOfPages(*home->pageControl()), 2);
  replyList("api/get_featured_videos", {});
  load();
  EXPECT_FALSE(home->scrollToNextPageTimer());
  EXPECT_EQ(carousel()->numberOfItemsInSection(0), 0);
}

TEST_F(DWHomeCarouselTest, DraggingHoldsTheClockAndScrollingLeftEndsOnTheLastPage) {
  replyList("api/get_featured_videos", {1, 2, 3});
  show();
  load();
  auto c = carousel();
  c->beginDragging();
  // Dragging sets the count to the hold value, so no tick can advance mid-drag.
  EXPECT_EQ(home->timerCount(), -999);
  c->dragBy({-200, 0});
  EXPECT_EQ(offset(), 120 + 3 * 320) << "moving left into item 0 jumps ahead by three pages";
  c->endDragging({-500, 0});
  // Ending the drag resets the count to 0, which is why the next advance comes five ticks later.
  EXPECT_EQ(home->timerCount(), 0);
  advance(0.5);
  // Half a tick lets the strip settle on item 3, the last of three pages.
  EXPECT_EQ(offset(), 3 * 320);
  EXPECT_EQ(page(), 2) << "the last page";
  // After a drag the next advance comes on the fifth tick.
  advance(4);
  EXPECT_EQ(offset(), 3 * 320);
  advance(1);
  // The advance heads for item 4, the copy of page 0, and the wrap takes it back by three pages,
  // to 320.
  EXPECT_EQ(offset(), 4 * 320 - 3 * 320) << "on to the copy of page 0, wrapped to item 1";
  EXPECT_EQ(page(), 0);
}

TEST_F(DWHomeCarouselTest, TheSideMenuHoldsTheCarouselAndClosingItRestartsTheCount) {
  replyList("api/get_featured_videos", {1, 2, 3});
  show();
  load();
  // The value -999 holds the clock: 60 ticks only bring the count to -939, nowhere near 5.
  home->setTimerCount(-999);
  advance(60);
  EXPECT_EQ(offset(), 320);
  // Back at 0, the five-tick count starts from scratch.
  home->setTimerCount(0);
  advance(5);
  EXPECT_EQ(offset(), 640);
}

TEST_F(DWHomeCarouselTest, ATickHoldsTheTitlesUntilTheScrollEnds) {
  replyList("api/get_featured_videos", {1, 2, 3});
  show();
  load();
  advance(5);
  // Item 2 is the target of the first advance; its title label stays paused while the animated
  // scroll runs.
  auto tile = std::dynamic_pointer_cast<DWHomeCollectionViewCell>(carousel()->cellForItemAtIndexPath({0, 2}));
  ASSERT_TRUE(tile);
  EXPECT_TRUE(tile->titleLabel()->isPaused());
  advance(0.3);
  EXPECT_FALSE(tile->titleLabel()->isPaused()) << "the animated scroll has ended";
}

TEST_F(DWHomeCarouselTest, AReloadWithFewerVideosStartsAgainFromPageZero) {
  replyList("api/get_featured_videos", {1, 2, 3, 4});
  show();
  load();
  // Fifteen ticks move three pages, to page 3 of four.
  advance(15);
  EXPECT_EQ(page(), 3);
  replyList("api/get_featured_videos", {5, 6});
  load();
  // The reload leaves two pages, so it starts again at page 0 on item 1 (offset 320) rather than
  // keeping page 3.
  EXPECT_EQ(page(), 0);
  EXPECT_EQ(ui::PageControlTestPeer::numberOfPages(*home->pageControl()), 2);
  EXPECT_EQ(offset(), 320);
  advance(5);
  EXPECT_EQ(page(), 1);
}

// A featured reply asked for by an earlier load of the page never fills the
// carousel: it comes after a newer load began and is dropped, and the newer
// load's reply fills it.
TEST_F(DWHomeCarouselTest, AFeaturedReplyOfAnEarlierLoadIsDropped) {
  replyList("api/get_featured_videos", {1, 2, 3});
  // Holding the featured replies lets the earlier load's reply be released only after the newer
  // load has begun.
  auto featured = hold("api/get_featured_videos");
  home->getHome();
  // The earlier load's first page of recent videos is in; its featured reply waits.
  ASSERT_TRUE(runUntil([&] {
    // The first load has gone as far as it can: its featured reply is held, the list's page-1
    // request has been made, and loading has ended.
    return featured->heldCount() == 1 && requestsTo("api/get_recent_videos") == 1 && !home->loading();
  }));
  // A newer load starts while the earlier load's featured reply is on its way.
  auto homes = hold("api/get_home");
  home->getHome();
  ASSERT_TRUE(runUntil([&] { return homes->heldCount() == 1; }));
  // Taken before the release, so that the wait below can tell when the released transfer has
  // finished.
  const std::size_t inFlight = fnd::RunLoop::main().workInFlight();
  ASSERT_TRUE(featured->releaseOne());
  // The earlier load's featured reply has come once its transfer has ended.
  ASSERT_TRUE(runUntil([&] { return fnd::RunLoop::main().workInFlight() < inFlight; }));
  runUntilIdle();
  EXPECT_EQ(carousel()->numberOfItemsInSection(0), 0) << "the earlier load's videos never show";
  EXPECT_FALSE(home->scrollToNextPageTimer());

  // The newer load's featured request is answered with videos 4 and 5, which wrap to 5, 4, 5, 4.
  replyList("api/get_featured_videos", {4, 5});
  featured->open();
  homes->open();
  ASSERT_TRUE(settle());
  runUntilIdle();
  // Two featured requests in all, one for each load.
  EXPECT_EQ(requestsTo("api/get_featured_videos"), 2u);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Video 5", "Video 4", "Video 5", "Video 4"}));
}

TEST_F(DWHomeCarouselTest, ATappedVideoOpensThePlayerWithoutChannel) {
  replyList("api/get_featured_videos", {1, 2, 3});
  auto& h = show();
  load();
  // The tapped item's index goes straight into featureVideos(); in wrapped order, item 2 is Video
  // 2.
  home->collectionViewDidSelectItemAtIndexPath(*carousel(), ui::IndexPath::forItem(2, 0));
  auto player = std::dynamic_pointer_cast<DWVideoViewController>(h.menu->nav->topViewController());
  ASSERT_TRUE(player);
  EXPECT_EQ(player->video(), home->featureVideos()[2]);
  // A carousel tap opens the player with videoFrom 2.
  EXPECT_EQ(player->videoFrom(), 2);
  EXPECT_FALSE(player->channel());
  EXPECT_FALSE(player->needToForceRotate());
  EXPECT_TRUE(home->goToDetails());
}

}  // namespace
