/*
 * Tests the search screen: the search overlay and keyboard shown on every appearance, results as
 * 55-point table rows, and a tapped row opening the player. Cancel clears and keeps the overlay,
 * and the search button toggles it. A failure keeps the rows while a no-match empties them, and
 * only the newest reply fills the table. The FindAndResignFirstResponder helper is checked on its
 * own, on a small view tree.
 */
#include "sdk/ViewControllers/catalogue/DWSearchViewController.h"

#include <gtest/gtest.h>

#include "sdk/ViewControllers/catalogue/CatalogueTestSupport.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "sdk/Views/catalogue/DWMoreVideosCell.h"
#include "ui/AlertView.h"
#include "ui/testing/AlertViewTestPeer.h"

namespace {

using testing_support::kSearchPath;

class DWSearchViewControllerTest : public testing_support::CatalogueTest {
protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    serveSearch();
    harness = std::make_unique<testing_support::ScreenHarness>(screen);
    // Lets the appearance's work run, so every test starts with the overlay shown.
    runUntilIdle();
  }
  // Types the query and presses return, which is how the screen sends a search.
  void search(const std::string& query) {
    screen->searchTextField()->setText(query);
    screen->searchTextField()->returnKey();
  }
  std::size_t searches() const { return server.requestsForPath(kSearchPath).size(); }
  long rows() { return screen->searchTableView()->numberOfRowsInSection(0); }

  std::shared_ptr<DWSearchViewController> screen = ui::make<DWSearchViewController>();
  std::unique_ptr<testing_support::ScreenHarness> harness;
};

TEST_F(DWSearchViewControllerTest, EveryAppearanceShowsTheOverlayWithTheKeyboard) {
  EXPECT_EQ(screen->title(), "Search");
  EXPECT_FALSE(screen->firstTime());
  EXPECT_TRUE(screen->isSearchVisible());
  EXPECT_TRUE(screen->searchTextField()->isFirstResponder());
  EXPECT_TRUE(harness->window->isKeyboardShown());
  // 0.3 s lets the overlay's fade-in finish, so alphas read 1.
  advance(0.3);
  auto table = screen->searchTableView();
  EXPECT_EQ(table->alpha(), 1);
  EXPECT_EQ(screen->searchFieldContainerView()->alpha(), 1);
  EXPECT_TRUE(table->isUserInteractionEnabled());
  EXPECT_EQ(table->center(), screen->view()->center());
  // The field container is the last subview, so it is drawn above the table.
  EXPECT_EQ(screen->view()->subviews().back(), screen->searchFieldContainerView());
  EXPECT_EQ(screen->searchFieldContainerView()->frame(), gfx::Rect(0, 0, screen->view()->frame().width(), 50));
}

TEST_F(DWSearchViewControllerTest, ResultsAreRowsOf55PointsWith300PointsToSpare) {
  search("seas");
  waitForReplies();
  ASSERT_EQ(rows(), 3);
  auto table = screen->searchTableView();
  table->layoutIfNeeded();
  // Three rows of 55 points make 165 points of content; the 300-point bottom inset is on top of
  // that.
  EXPECT_EQ(table->contentSize().height, 3 * 55);
  EXPECT_EQ(table->contentInset().bottom, 300);
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}).height(), 55);
  auto cell = std::dynamic_pointer_cast<DWMoreVideosCell>(table->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->video(), screen->searchVideos()[1]);
  EXPECT_FALSE(screen->loading());
  EXPECT_FALSE(screen->searchTextField()->isFirstResponder()) << "the keyboard goes with the reply";

  // A tapped row plays, without a channel.
  table->userSelectRowAtIndexPath({0, 1});
  auto player = std::dynamic_pointer_cast<DWVideoViewController>(harness->menu->nav->topViewController());
  ASSERT_TRUE(player);
  EXPECT_EQ(player->video(), screen->searchVideos()[1]);
  EXPECT_FALSE(player->channel());
  // Back from the player: the overlay again, with the last results.
  advance(0.5);
  harness->pop();
  runUntilIdle();
  advance(0.3);
  EXPECT_TRUE(screen->isSearchVisible());
  EXPECT_EQ(rows(), 3);
}

TEST_F(DWSearchViewControllerTest, CancelAndTheSearchButton) {
  struct Row {
    const char* name;
    bool viaSearchButton;
  };
  // Both rows start from a shown overlay. The cancel row leaves it shown, and the button row hides
  // it and shows it again.
  for (const Row& r : {Row{"cancel", false}, Row{"search button", true}}) {
    SCOPED_TRACE(r.name);
    // tappedSearchButton toggles the overlay, so it is called only when the overlay is hidden.
    if (!screen->isSearchVisible()) screen->tappedSearchButton(nullptr);
    advance(0.3);
    search("sea");
    waitForReplies();
    ASSERT_EQ(rows(), 2);
    // Editing starts again, so the keyboard checks below measure what cancel or the button did.
    screen->searchTextField()->becomeFirstResponder();
    if (!r.viaSearchButton) {
      screen->searchCancelButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
      EXPECT_EQ(screen->searchTextField()->text(), "");
      EXPECT_EQ(rows(), 0);
      EXPECT_TRUE(screen->isSearchVisible()) << "the overlay stays";
      EXPECT_TRUE(harness->window->isKeyboardShown()) << "and the keyboard";
      continue;
    }
    // While the overlay is up, the button hides it and the keyboard. After 0.3 s the field and
    // table are empty, and a second tap brings back an empty overlay.
    screen->tappedSearchButton(nullptr);
    EXPECT_FALSE(screen->isSearchVisible());
    EXPECT_FALSE(harness->window->isKeyboardShown());
    advance(0.3);
    EXPECT_EQ(screen->searchTextField()->text(), "");
    EXPECT_EQ(rows(), 0);
    screen->tappedSearchButton(nullptr);
    EXPECT_TRUE(screen->isSearchVisible());
    EXPECT_TRUE(harness->window->isKeyboardShown());
    EXPECT_EQ(rows(), 0);
  }
}

TEST_F(DWSearchViewControllerTest, FailureKeepsTheResultsNoMatchEmptiesThem) {
  search("sea");
  waitForReplies();
  ASSERT_EQ(rows(), 2);
  // A failed search found nothing out: it gives the refusal, or says the
  // connection failed, and never speaks of zero results.
  for (const auto& [query, message] : {std::pair<std::string, std::string>{"boom", "Server error"},
                                       {"down", kDWConnectionFailedMessage}}) {
    SCOPED_TRACE(query);
    // Cleared each round, so lastAlert is this search's own alert.
    ui::AlertJournal::shared()->clear();
    search(query);
    waitForReplies();
    auto alert = ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Search Results");
    EXPECT_EQ(alert->message(), message);
    EXPECT_EQ(rows(), 2);
    EXPECT_FALSE(screen->loading());
  }
  ui::AlertJournal::shared()->clear();
  search("zzz");
  waitForReplies();
  EXPECT_EQ(rows(), 0);
  EXPECT_TRUE(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).empty());
  search("");
  waitForReplies();
  // Five requests: "sea", "boom", "down", "zzz" and the empty field.
  EXPECT_EQ(searches(), 5u);
  EXPECT_EQ(server.requestsForPath(kSearchPath).back().param("query"), "") << "an empty field searches too";
}

TEST_F(DWSearchViewControllerTest, OnlyTheNewestSearchFillsTheTable) {
  // Both requests are held. The screen stays loading until the newer one is answered, and only its
  // two rows show.
  auto held = server.holdReplies(kSearchPath);
  search("seas");
  ASSERT_TRUE(runUntil([&] { return held->arrivedCount() == 1; }));
  search("sea");
  ASSERT_TRUE(runUntil([&] { return held->arrivedCount() == 2; }));
  EXPECT_TRUE(screen->loading());
  held->open();
  waitForReplies();
  EXPECT_EQ(rows(), 2) << "the reply for \"sea\"";
  EXPECT_FALSE(screen->loading());
}

TEST_F(DWSearchViewControllerTest, TheOnlySearchBarIsKeptAtTheTopLeft) {
  auto bar = ui::make<ui::SearchBar>(gfx::Rect(40, 90, 200, 44));
  screen->view()->addSubview(bar);
  // The bar starts at (40, 90). Layout moves it to the origin and keeps its 200 × 44 size.
  screen->setSearchBar(bar);
  screen->viewDidLayoutSubviews();
  EXPECT_EQ(bar->frame(), gfx::Rect(0, 0, 200, 44));
}

// A bare platform fixture: no backend is needed to walk a view tree.
class FindAndResignFirstResponderTest : public testing_support::PlatformTest {};

TEST_F(FindAndResignFirstResponderTest, FindsTheFirstResponderAnywhereInTheTree) {
  auto window = ui::make<ui::Window>(gfx::Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto outer = ui::make<ui::View>(gfx::Rect(0, 0, 320, 480));
  auto middle = ui::make<ui::View>(gfx::Rect(0, 0, 320, 100));
  auto field = ui::make<ui::TextField>(gfx::Rect(0, 0, 100, 30));
  window->addSubview(outer);
  // An empty sibling before middle, so the search has to pass a branch with no responder.
  outer->addSubview(ui::make<ui::View>(gfx::Rect()));
  outer->addSubview(middle);
  middle->addSubview(field);

  // Nothing is being edited, so the call finds nothing and returns false.
  EXPECT_FALSE(FindAndResignFirstResponder::findAndResignFirstResponder(*outer)) << "nobody edits";
  ASSERT_TRUE(field->becomeFirstResponder());
  // A detached view with no subviews returns false and leaves the field editing.
  EXPECT_FALSE(FindAndResignFirstResponder::findAndResignFirstResponder(*ui::make<ui::View>(gfx::Rect())));
  EXPECT_TRUE(field->isFirstResponder());
  EXPECT_TRUE(FindAndResignFirstResponder::findAndResignFirstResponder(*outer)) << "two levels down";
  EXPECT_FALSE(field->isFirstResponder());
  ASSERT_TRUE(field->becomeFirstResponder());
  // The starting view itself counts when it is the first responder; resigning it hides the
  // keyboard.
  EXPECT_TRUE(FindAndResignFirstResponder::findAndResignFirstResponder(*field)) << "the view itself";
  EXPECT_FALSE(window->isKeyboardShown());
}

}  // namespace
