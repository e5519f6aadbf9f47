/*
 * Tests the search display controller built on a search bar inside a plain screen, against a local
 * server that answers the search path. Typing either waits for a pause on a timer or searches at
 * once and cancels the request before it. Replies fill a grid laid over the results table, and a
 * tapped tile offers a player to the delegate before pushing it. The Listener records every
 * delegate notice in order, so tests compare whole call sequences.
 */
#include "sdk/ViewControllers/catalogue/DWSearchDisplayController.h"

#include <gtest/gtest.h>

#include "sdk/ViewControllers/catalogue/CatalogueTestSupport.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "sdk/Views/catalogue/DWVideoCollectionViewCell.h"
#include "ui/AlertView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/CollectionViewFlowLayoutTestPeer.h"

namespace {

using testing_support::kSearchPath;

// Each delegate callback appends its own name to heard in call order. willPush stores the player
// it is offered and returns allowPush, so a test can refuse the push.
struct Listener : DWSearchDisplayDelegate {
  std::vector<std::string> heard;
  bool allowPush = true;
  std::shared_ptr<DWVideoViewController> offered;
  void searchDisplayControllerWillBeginSearch(DWSearchDisplayController&) override { heard.push_back("willBegin"); }
  void searchDisplayControllerDidBeginSearch(DWSearchDisplayController&) override { heard.push_back("didBegin"); }
  void searchDisplayControllerWillEndSearch(DWSearchDisplayController&) override { heard.push_back("willEnd"); }
  void searchDisplayControllerDidEndSearch(DWSearchDisplayController&) override { heard.push_back("didEnd"); }
  bool searchDisplayControllerWillPushViewController(DWSearchDisplayController&,
                                                     const std::shared_ptr<DWVideoViewController>& player) override {
    heard.push_back("willPush");
    offered = player;
    return allowPush;
  }
  void searchDisplayControllerDidPushViewController(DWSearchDisplayController&,
                                                    const std::shared_ptr<DWVideoViewController>&) override {
    heard.push_back("didPush");
  }
};

class DWSearchDisplayControllerTest : public testing_support::CatalogueTest {
protected:
  // The search replies are set up before the controller exists, and the screen is in the harness
  // before the bar is added. The delegate is set last, so every notice the tests expect reaches
  // the Listener.
  void SetUp() override {
    CatalogueTest::SetUp();
    serveSearch();
    harness = std::make_unique<testing_support::ScreenHarness>(screen);
    screen->view()->addSubview(bar);
    controller = DWSearchDisplayController::initWithSearchBar(bar, screen);
    controller->setSearchDisplayDelegate(listener);
  }
  std::size_t searches() const { return server.requestsForPath(kSearchPath).size(); }
  // back() needs at least one recorded request, so callers assert searches() first.
  std::string lastQuery() const { return server.requestsForPath(kSearchPath).back().param("query"); }
  long gridItems() { return controller->collectionView()->numberOfItemsInSection(0); }

  std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
  std::shared_ptr<ui::SearchBar> bar = ui::make<ui::SearchBar>(gfx::Rect(0, 0, 320, 44));
  std::shared_ptr<Listener> listener = std::make_shared<Listener>();
  std::unique_ptr<testing_support::ScreenHarness> harness;
  std::shared_ptr<DWSearchDisplayController> controller;
};

TEST_F(DWSearchDisplayControllerTest, MadeWithItsDefaults) {
  EXPECT_EQ(bar->placeholder(), "Search Videos");
  EXPECT_TRUE(controller->pausesBeforeSearching());
  EXPECT_DOUBLE_EQ(controller->pausesTimerInterval(), 0.4);
  // The controller is its own delegate.
  EXPECT_EQ(controller->delegate(), controller);
  auto grid = controller->collectionView();
  auto layout = std::dynamic_pointer_cast<ui::CollectionViewFlowLayout>(grid->collectionViewLayout());
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->itemSize(), gfx::Size(152, 120));
  EXPECT_EQ(ui::CollectionViewFlowLayoutTestPeer::minimumLineSpacing(*layout), 5);
  // The grid sits inside the results table and covers its bounds.
  EXPECT_EQ(grid->superview(), controller->searchResultsTableView());
  EXPECT_EQ(grid->frame(), controller->searchResultsTableView()->bounds());
}

TEST_F(DWSearchDisplayControllerTest, TypingWithShortPausesSendsOneSearchAfterTheLastKey) {
  // Each key comes 0.3 s after the one before, under the 0.4 s pause, so every key restarts the
  // timer and nothing is sent. After the loop and the next 0.05 s, the last key is 0.35 s old.
  for (char c : std::string("waves")) {
    bar->insertText(std::string(1, c));
    advance(0.3);
  }
  advance(0.05);
  EXPECT_EQ(searches(), 0u) << "0.35 s after the last key";
  EXPECT_TRUE(controller->pauseTimer());
  // 0.45 s after the last key passes the 0.4 s pause: the timer fires once with the whole text.
  advance(0.1);
  waitForReplies();
  ASSERT_EQ(searches(), 1u);
  EXPECT_EQ(lastQuery(), "waves");
  EXPECT_FALSE(controller->pauseTimer());
  EXPECT_EQ(controller->videos().size(), 4u);
  EXPECT_EQ(gridItems(), 4);
  // A further second with no typing brings no second request.
  advance(1);
  EXPECT_EQ(searches(), 1u);
  EXPECT_EQ(controller->searchResultsTableView()->numberOfRowsInSection(0), 0) << "the table under the grid stays empty";
}

TEST_F(DWSearchDisplayControllerTest, WithoutThePauseEveryChangeSearchesAndCancelsTheOneBefore) {
  controller->setPausesBeforeSearching(false);
  // Replies are held, so the three requests overlap and the earlier ones can still be cancelled.
  auto held = server.holdReplies(kSearchPath);
  bar->insertText("s");
  // With pausing off, a request exists as soon as the first key is typed.
  auto first = controller->searchOperation();
  ASSERT_TRUE(first) << "sent at once";
  bar->insertText("e");
  bar->insertText("a");
  EXPECT_TRUE(first->isCancelled()) << "the one before is cancelled";
  EXPECT_FALSE(controller->pauseTimer());
  // The held replies are released only once at least one request has reached the server.
  ASSERT_TRUE(runUntil([&] { return held->arrivedCount() >= 1; }));
  held->open();
  waitForReplies();
  advance(1);
  // The reply for "sea" has two videos, and the cancelled replies leave no trace in the list.
  EXPECT_EQ(controller->videos().size(), 2u) << "only the reply for \"sea\" counts";
  EXPECT_FALSE(controller->searchOperation());
  // A search cancelled for a newer one is no connection trouble.
  for (const auto& alert : ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared())) ADD_FAILURE() << alert->title() << " / " << alert->message();
}

TEST_F(DWSearchDisplayControllerTest, NoMatchEmptiesTheGridAFailureKeepsIt) {
  // "seas" brings three videos, "boom" a failure, and "zzz" a no-match reply. Each advance(0) lets
  // the main-thread work queued by the reply run.
  controller->search("seas");
  waitForReplies();
  advance(0);
  ASSERT_EQ(gridItems(), 3);
  controller->search("boom");
  waitForReplies();
  advance(0);
  EXPECT_EQ(controller->videos().size(), 3u) << "a failed search keeps the results";
  EXPECT_EQ(gridItems(), 3);
  controller->search("zzz");
  waitForReplies();
  advance(0);
  EXPECT_TRUE(controller->videos().empty()) << "\"No Entry Found\" is an empty list";
  EXPECT_EQ(gridItems(), 0);
}

TEST_F(DWSearchDisplayControllerTest, AReplyAfterTheControllerIsGoneChangesNothing) {
  // Results of an earlier search are on the grid, which stays in the screen.
  controller->search("seas");
  waitForReplies();
  advance(0);
  auto grid = controller->collectionView();
  auto results = controller->searchResultsTableView();
  ASSERT_EQ(grid->numberOfItemsInSection(0), 3);
  // The number of notices heard so far, to show later that the held reply adds none.
  const std::size_t heard = listener->heard.size();

  auto held = server.holdReplies(kSearchPath);
  controller->search("sea");
  auto operation = controller->searchOperation();
  ASSERT_TRUE(operation);
  ASSERT_TRUE(runUntil([&] { return held->arrivedCount() == 1; }));
  // The weak pointer shows that the fixture held the last strong reference. Resetting it destroys
  // the controller while its request is still held at the server.
  std::weak_ptr<DWSearchDisplayController> weak = controller;
  controller.reset();
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(operation->isCancelled()) << "its search is no longer wanted";
  held->open();
  waitForReplies();
  advance(1);
  // The reply reached nothing: no notice, no alert, no player, and the
  // screen's grid was not handed the reply's videos.
  EXPECT_EQ(listener->heard.size(), heard);
  for (const auto& alert : ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared())) ADD_FAILURE() << alert->title() << " / " << alert->message();
  EXPECT_EQ(harness->menu->nav->topViewController(), screen);
  // The grid outlives the controller but no longer has a data source.
  EXPECT_FALSE(grid->dataSource());
  EXPECT_EQ(grid->superview(), results);
}

TEST_F(DWSearchDisplayControllerTest, ATappedTileOpensThePlayerUnlessTheDelegateRefuses) {
  controller->search("seas");
  waitForReplies();
  advance(0);
  listener->allowPush = false;
  // Item 1 of section 0; the player offered must carry the second video.
  controller->collectionView()->userSelectItemAtIndexPath({0, 1});
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"willPush"}));
  ASSERT_TRUE(listener->offered);
  EXPECT_EQ(listener->offered->video(), controller->videos()[1]);
  EXPECT_EQ(harness->menu->nav->topViewController(), screen) << "refused";

  listener->heard.clear();
  listener->allowPush = true;
  controller->collectionView()->userSelectItemAtIndexPath({0, 2});
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"willPush", "didPush"}));
  auto player = std::dynamic_pointer_cast<DWVideoViewController>(harness->menu->nav->topViewController());
  ASSERT_TRUE(player);
  EXPECT_EQ(player->video(), controller->videos()[2]);
  EXPECT_FALSE(player->channel()) << "no channel";
}

TEST_F(DWSearchDisplayControllerTest, TheSearchInterfaceNoticesArePassedOn) {
  bar->becomeFirstResponder();
  // becomeFirstResponder starts the search interface and setActive(false) ends it, giving all four
  // notices in order.
  controller->setActive(false);
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"willBegin", "didBegin", "willEnd", "didEnd"}));
}

}  // namespace
