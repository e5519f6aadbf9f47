// The in-player search: the overlay opening and closing with the menu lock,
// the query sent as typed, results and their sizes, a failed search's two
// alerts, and a picked result switching the player.
#include <gtest/gtest.h>

#include "sdk/ViewControllers/player/PlayerTestSupport.h"
#include "sdk/Views/catalogue/DWVideoCollectionViewCell.h"
#include "ui/AlertView.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/Dialogs.h"

namespace player_test {
namespace {

// Path the fixture's fake server answers for each search request; every query parameter it
// receives is recorded in queries.
constexpr const char* kSearchPath = "/dwbbuilder/client/api/search";

class DWVideoViewControllerSearchTest : public PlayerTest {
protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // The handler logs the query before it picks a reply, so a refused search still shows up in
    // queries. Only the query "boom" gets an ERROR reply, with "Server error" as its
    // error_details. Any other text, the empty one included, gets the same three mp4 results, ids
    // 41, 42 and 43, in that order.
    server.setHandler(kSearchPath, [this](const devserver::RecordedRequest& r) {
      queries.push_back(r.param("query"));
      if (r.param("query") == "boom") return Reply::json({{"status", "ERROR"}, {"error_details", "Server error"}});
      nlohmann::json data = nlohmann::json::array();
      for (int id : {41, 42, 43})
        data.push_back({{"id", id}, {"title", "Found " + std::to_string(id)}, {"sourceType", "mp4"},
                        {"url", media_url(std::to_string(id) + ".mp4")}});
      return Reply::json({{"status", "SUCCESS"}, {"data", data}});
    });
  }
  // Types the text and presses return. The controller's return handler must answer false, and
  // idle() lets the request and its reply finish before the caller checks the results.
  void pressSearch(const std::shared_ptr<DWVideoViewController>& p, const std::string& text) {
    p->searchTextField()->setText(text);
    EXPECT_FALSE(p->textFieldShouldReturn(*p->searchTextField()));
    idle();
  }
  std::vector<std::string> queries;
};

TEST_F(DWVideoViewControllerSearchTest, TheSearchButtonOpensAndClosesTheOverlayWithTheMenuLock) {
  auto p = open(storedVideo("7"));
  idle();
  EXPECT_EQ(p->searchTableView()->alpha(), 0.0);
  EXPECT_EQ(p->searchFieldContainerView()->frame(), gfx::Rect(0, 0, 320, 50));
  // Cleared so the menu-lock counts below see only the notices posted by the tap.
  posted.clear();
  p->tappedSearchButton(nullptr);
  EXPECT_TRUE(p->isSearchActive());
  EXPECT_EQ(postedCount(kDWNotificationDisableMenu), 1u);
  EXPECT_TRUE(p->searchTextField()->isFirstResponder());
  EXPECT_EQ(p->searchTableView()->alpha(), 1.0);
  EXPECT_EQ(p->searchTableView()->frame(), gfx::Rect(0, 50, 320, p->view()->frame().maxY() - 50));
  EXPECT_EQ(p->searchCancelButton()->frame(), gfx::Rect(320 - 45, 5, 40, 40));
  // The grid is visible at once but takes touches only after the 0.5 s that the test then
  // advances.
  EXPECT_FALSE(p->searchTableView()->isUserInteractionEnabled()) << "until the overlay is in place";
  advance(0.5);
  EXPECT_TRUE(p->searchTableView()->isUserInteractionEnabled());

  // A second tap on the same button closes the overlay and undoes each step of opening: the
  // enable-menu notice is posted, the keyboard goes, and the grid is hidden and no longer
  // touchable.
  p->tappedSearchButton(nullptr);
  EXPECT_FALSE(p->isSearchActive());
  EXPECT_EQ(postedCount(kDWNotificationEnableMenu), 1u);
  EXPECT_FALSE(p->searchTextField()->isFirstResponder());
  EXPECT_EQ(p->searchTableView()->alpha(), 0.0);
  EXPECT_FALSE(p->searchTableView()->isUserInteractionEnabled());
}

TEST_F(DWVideoViewControllerSearchTest, ResultSizesByDeviceAndOrientation) {
  struct Case {
    double W;
    bool pad, landscape;
    double width;
  };
  for (const auto& c : std::vector<Case>{{320, false, false, 160},
                                         {568, false, true, 568.0 / 3},
                                         {768, true, false, 256},
                                         {1024, true, true, 256}}) {
    SCOPED_TRACE(c.W);
    // Height keeps the 320:175 ratio of the upright phone cell. For example, 256 wide on a pad
    // gives 256 * 175 / 320 = 140 high, which is three across a 768 wide pad upright and four
    // across a 1024 wide one sideways.
    const gfx::Size size = DWVideoViewController::searchResultSize(c.W, c.pad, c.landscape);
    EXPECT_DOUBLE_EQ(size.width, c.width);
    EXPECT_DOUBLE_EQ(size.height, c.width * 175 / 320);
  }
  // Two in a row on an upright phone: 160 x 87.5.
  EXPECT_EQ(DWVideoViewController::searchResultSize(320, false, false), gfx::Size(160, 87.5));
}

TEST_F(DWVideoViewControllerSearchTest, AnEmptyQueryIsSentAndAPickedResultSwitchesThePlayer) {
  auto p = open(storedVideo("7"), std::make_shared<DWChannel>());
  idle();
  p->tappedSearchButton(nullptr);
  pressSearch(p, "");
  // The empty text is still sent, as an empty query parameter.
  ASSERT_EQ(queries, std::vector<std::string>{""});
  ASSERT_EQ(p->searchVideos().size(), 3u);
  auto grid = p->searchTableView();
  grid->layoutIfNeeded();
  // Index path {0, 1} is the second cell, which holds the second result, id 42.
  auto cell = std::dynamic_pointer_cast<DWVideoCollectionViewCell>(grid->cellForItemAtIndexPath({0, 1}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->video()->videoID(), "42");
  EXPECT_EQ(cell->frame().size, gfx::Size(160, 87.5));

  // Taken before the pick, so the check below shows that a pick from search does not add to the
  // interstitial view count.
  const auto counted = config()->dwioCurrentViewInterstitialCount();
  posted.clear();
  grid->userSelectItemAtIndexPath({0, 1});
  EXPECT_EQ(p->video()->videoID(), "42");
  EXPECT_FALSE(p->selectedVideo()) << "shown once";
  EXPECT_EQ(config()->dwioCurrentViewInterstitialCount(), counted);
  EXPECT_GE(postedCount(kDWNotificationEnableMenu), 1u);
  // Once the overlay has closed, the field, the results and the grid are emptied, and the player
  // plays the picked file.
  advance(0.5);
  idle();
  EXPECT_TRUE(p->searchTextField()->text().empty());
  EXPECT_TRUE(p->searchVideos().empty());
  EXPECT_EQ(grid->numberOfItemsInSection(0), 0);
  EXPECT_TRUE(p->player()->contentURL().value_or("").ends_with("/media/42.mp4"));
  // Reopened: an empty grid.
  p->tappedSearchButton(nullptr);
  EXPECT_EQ(p->searchTableView()->numberOfItemsInSection(0), 0);
}

TEST_F(DWVideoViewControllerSearchTest, AFailedSearchShowsTwoAlertsAndKeepsTheResults) {
  auto p = open(storedVideo("7"));
  idle();
  p->tappedSearchButton(nullptr);
  // A first, successful search fills the results that the failed one must leave alone.
  pressSearch(p, "sea");
  ASSERT_EQ(p->searchVideos().size(), 3u);
  const auto before = ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size();
  pressSearch(p, "boom");
  // Both alerts carry the server's error_details text, first under "Search Results" and then under
  // "Error".
  const auto& alerts = ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared());
  ASSERT_EQ(alerts.size(), before + 2);
  EXPECT_EQ(alerts[before]->title(), "Search Results");
  EXPECT_EQ(alerts[before]->message(), "Server error") << "the refusal, not zero results";
  EXPECT_EQ(alerts[before + 1]->title(), "Error");
  EXPECT_EQ(alerts[before + 1]->message(), "Server error");
  EXPECT_EQ(p->searchVideos().size(), 3u);
}

TEST_F(DWVideoViewControllerSearchTest, WhileTheOverlayIsOpenTheKeyboardMovesNothingAndAPhoneTurningSidewaysClosesIt) {
  auto p = open(storedVideo("7"));
  idle();
  // Remembered so the check after the keyboard comes up shows that the information area did not
  // move.
  const double top = p->infoContainerView()->frame().minY();
  p->tappedSearchButton(nullptr);
  runUntilIdle();
  EXPECT_EQ(p->infoContainerView()->frame().minY(), top);
  // The layout keeps the overlay in front in portrait.
  p->layoutEverything();
  EXPECT_EQ(p->view()->subviews().back(), p->searchTableView());
  // Turning to landscape and laying out again closes the overlay; the orientation is set back
  // afterwards so later tests start upright.
  ui::Application::shared()->setStatusBarOrientation(ui::InterfaceOrientation::LandscapeLeft);
  p->layoutEverything();
  EXPECT_FALSE(p->isSearchActive());
  ui::Application::shared()->setStatusBarOrientation(ui::InterfaceOrientation::Portrait);
}

}  // namespace
}  // namespace player_test
