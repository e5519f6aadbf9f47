/*
 * Exercises the project list shown after the owner's login, through a fixture that stores an
 * access token, launches preview mode and loads the first page. Pages of 20 are fetched while
 * fewer than the total are shown, and search runs its own pages, which replace the earlier
 * results. Failures, pull to refresh, row content, icon scaling and the missing-token path to the
 * owner login are each checked against the stub backend's admin requests. ProjectLaunchTest adds
 * the step after a row is chosen: a confirmation alert, deciphering the project's app key into the
 * bundle info, and the notification that shows the application.
 */
#include "sdk/ViewControllers/preview/DWSimulatorProjectsListViewController.h"

#include <gtest/gtest.h>

#include "PreviewFixture.h"
#include "fnd/NotificationCenter.h"
#include "fnd/SecretStore.h"
#include "fnd/UserDefaults.h"
#include "sdk/ViewControllers/accounts/DWAccountScreens.h"

namespace {

using namespace preview_test;

class DWSimulatorProjectsListViewControllerTest : public PreviewTest {
protected:
  // The owner has logged in: the list shows, its first page loaded.
  std::shared_ptr<DWSimulatorProjectsListViewController> loggedIn() {
    // With a token stored before launch, preview mode opens on the list instead of the owner
    // login.
    config()->setSimulatorAccessToken(std::string("TOKEN-1"));
    sdk()->launchSimulatorWithOptions(std::nullopt);
    // An earlier case's logout can leave the login presented; it is dismissed so that the list is
    // on top.
    if (ownerLogin()) rootNav()->dismissViewControllerAnimated(false);  // left by an earlier logout
    runUntilIdle();
    EXPECT_FALSE(ownerLogin());
    auto screen = list();
    // The first page is loaded explicitly and settled, and the default reply holds three projects.
    screen->loadContent();
    settle();
    return screen;
  }
  // Scrolls the table to its very end.
  static void scrollToEnd(ui::TableView& table) {
    // Layout comes first so that contentSize is current.
    table.layoutIfNeeded();
    const double content = table.contentSize().height;
    // Starting from 0 makes the offset change even when the table already sits at its end. The
    // extra 10 points overshoot the end, and max keeps the offset at 0 for content shorter than
    // the table.
    table.setContentOffset(gfx::Point(0, 0));
    table.setContentOffset(gfx::Point(0, std::max(0.0, content - table.bounds().height() + 10)));
  }
  static std::vector<std::string> names(const DWSimulatorProjectsListViewController::Projects& projects) {
    std::vector<std::string> out;
    for (const auto& p : projects.items()) out.push_back(p->name());
    return out;
  }
  // Types the search text and presses the search key.
  void search(const std::shared_ptr<DWSimulatorProjectsListViewController>& screen, const std::string& text) {
    // The search view animates in and is waited out before typing.
    screen->showSearchView();
    advance(DWSimulatorProjectsListViewController::kSearchAnimationDuration);
    screen->searchTextField()->setText(text);
    // The search key returns false while it starts the search, which settle then completes.
    EXPECT_FALSE(screen->textFieldShouldReturn(*screen->searchTextField()));
    settle();
  }
};

TEST_F(DWSimulatorProjectsListViewControllerTest, PagesLoadWhileFewerThanTheTotal) {
  struct Case {
    int firstPage;
    long total;
    bool secondPage;
  };
  // A first page under the page size of 20 ends paging; 20 of 20 has reached the total; 20 of 45
  // loads page 2.
  const Case cases[] = {
      {12, 40, false},  // a first page under 20 never pages
      {20, 20, false},  // exactly the total
      {20, 45, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.firstPage) + " of " + std::to_string(c.total));
    server.setJSONReply(adminPath("getProjectsPaginated"), projectsReply(1, c.firstPage, c.total));
    auto screen = loggedIn();
    ASSERT_EQ(screen->projects().count(), static_cast<std::size_t>(c.firstPage));
    EXPECT_EQ(screen->pageNumber(), 1);
    EXPECT_EQ(screen->totalCount(), c.total);
    const auto first = requestsFor("getProjectsPaginated").back();
    EXPECT_EQ(first.param("pn"), "1");
    // Pages are requested 20 at a time, sorted by name.
    EXPECT_EQ(first.param("rpp"), "20");
    EXPECT_EQ(first.param("sort_by"), "name");
    EXPECT_EQ(first.param("authToken"), "TOKEN-1");

    // The second page holds projects 21 to 40, so an appended page ends with "Project 40" and
    // makes 40 rows.
    server.setJSONReply(adminPath("getProjectsPaginated"), projectsReply(21, 20, c.total));
    const auto before = requestsTo("getProjectsPaginated");
    scrollToEnd(*screen->tableView());
    settle();
    EXPECT_EQ(requestsTo("getProjectsPaginated"), before + (c.secondPage ? 1 : 0));
    if (c.secondPage) {
      EXPECT_EQ(requestsFor("getProjectsPaginated").back().param("pn"), "2");
      EXPECT_EQ(screen->projects().count(), 40u);
      EXPECT_EQ(names(screen->projects()).back(), "Project 40");
      EXPECT_EQ(screen->pageNumber(), 2);
    }
    // Logging out and letting its alert time out resets the screen for the next case.
    screen->logout();
    advance(2);
  }
}

TEST_F(DWSimulatorProjectsListViewControllerTest, EmptyOrFailedPagesChangeNothing) {
  auto screen = loggedIn();
  ASSERT_EQ(screen->projects().count(), 3u);
  // An empty page keeps the three rows and page 1, and the total stays 3 instead of taking the
  // reply's 9.
  server.setJSONReply(adminPath("getProjectsPaginated"), {{"status", "SUCCESS"}, {"projects", json::array()}, {"total", 9}});
  screen->loadContent();
  settle();
  EXPECT_EQ(screen->projects().count(), 3u);
  EXPECT_EQ(screen->pageNumber(), 1);
  EXPECT_EQ(screen->totalCount(), 3);
  server.setJSONReply(adminPath("getProjectsPaginated"), {{"status", "FAIL"}});
  screen->loadContent();
  settle();
  EXPECT_EQ(screen->projects().count(), 3u);
  EXPECT_FALSE(screen->loading());
  // A failed page raises no alert and ends loading.
  EXPECT_FALSE(topAlert());  // a failed page shows no message
}

TEST_F(DWSimulatorProjectsListViewControllerTest, PullWhileLoadingDoesNothingAndTheLoadEndsTheRefresh) {
  auto screen = loggedIn();
  server.setJSONReply(adminPath("getProjectsPaginated"), projectsReply(1, 5, 5));
  // A pull restarts from page 1 and empties the list before its reply arrives.
  screen->reloadContent();  // a pull: from page 1, the list emptied first
  EXPECT_TRUE(screen->loading());
  EXPECT_TRUE(screen->projects().empty());
  screen->refreshControl()->beginRefreshing();
  screen->reloadContent();  // a second pull while the first loads
  settle();
  // Two requests in all: the first page from loggedIn and the first pull; the second pull sent
  // nothing.
  EXPECT_EQ(requestsTo("getProjectsPaginated"), 2u);
  EXPECT_EQ(screen->projects().count(), 5u);
  // The pull's load ends the refresh control's spinning and reloads the table with the five new
  // rows.
  EXPECT_FALSE(screen->refreshControl()->isRefreshing());
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 5);
}

TEST_F(DWSimulatorProjectsListViewControllerTest, RowsShowNameDescriptionAndBlankCellsAfterLogout) {
  auto screen = loggedIn();
  auto& table = *screen->tableView();
  // Rows are 90 points high, and row 1 shows the second project's name and description.
  EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(table, {0, 0}), 90);
  auto cell = screen->tableViewCellForRowAtIndexPath(table, {0, 1});
  EXPECT_EQ(cell->textLabel()->text(), "Project 2");
  EXPECT_EQ(cell->detailTextLabel()->text(), "About 2");
  // A project with no "thumb" shows the 57 by 57 placeholder with rounded corners.
  EXPECT_EQ(cell->imageView()->image(), screen->placeHolderImage());  // no "thumb"
  EXPECT_EQ(cell->imageView()->layer().cornerRadius(), 8);
  EXPECT_EQ(screen->placeHolderImage()->size(), gfx::Size(57, 57));
  EXPECT_EQ(screen->refreshControl()->tintColor(), std::optional<gfx::Color>(gfx::Color::blackColor()));

  screen->logout();
  // The table is not reloaded: it still counts three rows, and each is blank.
  EXPECT_EQ(table.numberOfRowsInSection(0), 3);
  auto blank = screen->tableViewCellForRowAtIndexPath(table, {0, 1});
  EXPECT_EQ(blank->textLabel()->text(), "");
  EXPECT_TRUE(ownerLogin());
  EXPECT_EQ(topAlertText(), "Logout successfully / ");
}

TEST_F(DWSimulatorProjectsListViewControllerTest, WideIconsAreScaledToThePlaceholder) {
  struct Case {
    int width;
    bool scaled;
  };
  // Only an icon wider than the 57-point placeholder is scaled; 57 and 30 keep the identity
  // transform.
  for (const auto& c : {Case{57, false}, Case{58, true}, Case{30, false}}) {
    SCOPED_TRACE(c.width);
    const std::string path = "/icons/" + std::to_string(c.width) + ".png";
    // Pictures come at the device's scale (2): twice as many pixels as points.
    const double scale = fnd::Device::current().scale;
    auto png = gfx::Image::make(static_cast<int>(c.width * scale), static_cast<int>(40 * scale),
                                gfx::Color::whiteColor())->pngData();
    server.setReply(path, devserver::Reply::text(std::string(png->begin(), png->end()), 200, "image/png"));
    json reply = projectsReply(1, 1, 1);
    reply["projects"][0]["thumb"] = server.baseURL() + path;
    server.setJSONReply(adminPath("getProjectsPaginated"), reply);
    auto screen = loggedIn();
    // The cell is asked for before settle, so the icon download it starts lands in this cell.
    auto cell = screen->tableViewCellForRowAtIndexPath(*screen->tableView(), {0, 0});
    settle();
    const auto image = cell->imageView()->image();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size().width, c.width);
    // A 58 by 40 icon is scaled by 57/58 across and 57/40 = 1.425 down, to fill the placeholder's
    // square.
    const auto expected = c.scaled ? gfx::AffineTransform::scale(57.0 / c.width, 57.0 / 40)
                                   : gfx::AffineTransform::identity();
    EXPECT_EQ(cell->imageView()->transform(), expected);
    screen->logout();
    advance(2);
  }
}

TEST_F(DWSimulatorProjectsListViewControllerTest, AnIconThatFailsShowsThePlaceholder) {
  server.setReply("/icons/missing.png", devserver::Reply::text("no", 404));
  json reply = projectsReply(1, 1, 1);
  reply["projects"][0]["thumb"] = server.baseURL() + "/icons/missing.png";
  server.setJSONReply(adminPath("getProjectsPaginated"), reply);
  auto screen = loggedIn();
  auto cell = screen->tableViewCellForRowAtIndexPath(*screen->tableView(), {0, 0});
  settle();
  // A 404 icon leaves the placeholder, clipped to the image view.
  EXPECT_EQ(cell->imageView()->image(), screen->placeHolderImage());
  EXPECT_TRUE(cell->imageView()->clipsToBounds());
}

TEST_F(DWSimulatorProjectsListViewControllerTest, SearchPagesReplaceTheResults) {
  auto screen = loggedIn();
  server.setJSONReply(adminPath("searchProjects"), projectsReply(100, 20, 30));
  search(screen, "news");
  auto sent = requestsFor("searchProjects");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent.back().param("search_keyword"), "news");
  EXPECT_EQ(sent.back().param("pn"), "1");
  EXPECT_EQ(sent.back().param("rpp"), "20");
  EXPECT_EQ(sent.back().param("sort_by"), "name");
  EXPECT_EQ(sent.back().param("authToken"), "TOKEN-1");
  EXPECT_EQ(screen->searchProjects().count(), 20u);
  EXPECT_EQ(screen->searchPages(), 2);
  EXPECT_EQ(screen->totalSearchCount(), 30);
  // Search results are held apart from the list, which keeps its three projects.
  EXPECT_EQ(screen->projects().count(), 3u);  // the list itself stays

  // Page 2 has ten results starting at "Project 200", and they replace the twenty rather than
  // being added to them.
  server.setJSONReply(adminPath("searchProjects"), projectsReply(200, 10, 30));
  scrollToEnd(*screen->searchTableView());
  settle();
  sent = requestsFor("searchProjects");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent.back().param("pn"), "2");
  EXPECT_EQ(screen->searchProjects().count(), 10u);
  EXPECT_EQ(names(screen->searchProjects()).front(), "Project 200");

  // Ten results: no further page.
  scrollToEnd(*screen->searchTableView());
  settle();
  EXPECT_EQ(requestsTo("searchProjects"), 2u);
}

TEST_F(DWSimulatorProjectsListViewControllerTest, SearchMessages) {
  auto screen = loggedIn();
  // An empty search text raises a warning and sends nothing.
  search(screen, "");
  EXPECT_EQ(topAlertText(), "Warning / Search field can not be empty");
  EXPECT_EQ(requestsTo("searchProjects"), 0u);
  ui::testing::tapAlertButton(0);

  // A failed search says why it failed, not that nothing was found.
  struct Failure {
    const char* name;
    json reply;
    int status;
    std::string message;
  };
  const Failure failures[] = {
      {"refused", {{"status", "FAIL"}, {"error_details", "Your session has expired."}}, 200,
       "Your session has expired."},
      {"refused without details", {{"status", "FAIL"}}, 200, "Request did not succeed for an unknown reason"},
      {"no answer", json::object(), 503, kDWConnectionFailedMessage},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    server.setJSONReply(adminPath("searchProjects"), f.reply, f.status);
    search(screen, "x");
    EXPECT_EQ(topAlertText(), "Search Results / " + f.message);
    EXPECT_FALSE(screen->loading());
    ui::testing::tapAlertButton(0);
    // No answer at all: the client's "Connection Error" came first.
    if (f.status != 200) {
      ASSERT_TRUE(topAlert());
      EXPECT_EQ(topAlert()->title(), "Connection Error");
      ui::testing::tapAlertButton(0);
    }
    EXPECT_FALSE(topAlert());
  }

  // A new search that finds nothing does not leave another query's results.
  server.setJSONReply(adminPath("searchProjects"), projectsReply(100, 2, 2));
  search(screen, "news");
  ASSERT_EQ(screen->searchProjects().count(), 2u);
  // A search with no results clears the two earlier ones and still shows the "Search Results"
  // alert.
  server.setJSONReply(adminPath("searchProjects"), {{"status", "SUCCESS"}, {"projects", json::array()}, {"total", 0}});
  search(screen, "nothing");
  EXPECT_TRUE(screen->searchProjects().empty());
  EXPECT_EQ(topAlert()->title(), "Search Results");
}

TEST_F(DWSimulatorProjectsListViewControllerTest, WithoutAnAccessTokenTheOwnerLoginShows) {
  auto screen = loggedIn();
  config()->setSimulatorAccessToken(std::nullopt);
  // Without a token, both loading and searching present the owner login instead of sending a
  // request.
  screen->loadContent();
  EXPECT_TRUE(ownerLogin());
  rootNav()->dismissViewControllerAnimated(false);
  runUntilIdle();
  screen->showSearchView();
  screen->searchTextField()->setText("news");
  screen->textFieldShouldReturn(*screen->searchTextField());
  EXPECT_TRUE(ownerLogin());
  settle();
  // The single list request is the one made by loggedIn.
  EXPECT_EQ(requestsTo("getProjectsPaginated"), 1u);
  EXPECT_EQ(requestsTo("searchProjects"), 0u);
  EXPECT_FALSE(screen->loading());
}

class ProjectLaunchTest : public DWSimulatorProjectsListViewControllerTest {
protected:
  void SetUp() override {
    DWSimulatorProjectsListViewControllerTest::SetUp();
    // Each application-show notification is counted, so the tests can tell whether a project was
    // run.
    fnd::NotificationCenter::defaultCenter().addObserver(this, kDWShowApplicationNotification,
                                                         [this](const fnd::Notification&) { ++shown; });
  }
  void TearDown() override {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    DWSimulatorProjectsListViewControllerTest::TearDown();
  }
  void choose(const std::shared_ptr<DWSimulatorProjectsListViewController>& screen, ui::TableView& table, long row) {
    // Calls the table delegate directly, as a tap on the row would.
    screen->tableViewDidSelectRowAtIndexPath(table, {0, row});
  }
  int shown = 0;
};

TEST_F(ProjectLaunchTest, OKRunsTheChosenProjectCancelDoesNothing) {
  auto screen = loggedIn();
  choose(screen, *screen->tableView(), 1);
  // Row 1 is the second project; Cancel runs nothing and leaves the bundle id at "owner-item".
  EXPECT_EQ(topAlertText(), "Simulation / Tap OK to simulate the Project 2");
  ui::testing::tapAlertButton("Cancel");
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(fnd::Bundle::main()->infoString("DWAppBundleId"), std::optional<std::string>("owner-item"));

  choose(screen, *screen->tableView(), 1);
  ui::testing::tapAlertButton("OK");
  EXPECT_EQ(shown, 1);
  // OK writes the project's id and deciphered key into the bundle info, sets showApplication and
  // clears the SDK's navigation controller.
  EXPECT_EQ(fnd::Bundle::main()->infoString("DWAppBundleId"), std::optional<std::string>("2"));
  EXPECT_EQ(fnd::Bundle::main()->infoString("DWAppBundleKey"), std::optional<std::string>("key-2"));
  EXPECT_TRUE(fnd::UserDefaults::standard()->boolForKey("showApplication"));
  EXPECT_FALSE(sdk()->navController());  // the application's data is cleared
}

TEST_F(ProjectLaunchTest, FromTheSearchResultsTheProjectComesFromThem) {
  auto screen = loggedIn();
  server.setJSONReply(adminPath("searchProjects"), projectsReply(100, 2, 2));
  search(screen, "news");
  choose(screen, *screen->searchTableView(), 1);
  // In the search table, row 1 is the second result, "Project 101" with id 101, taken from the
  // search reply rather than from the list.
  EXPECT_EQ(topAlertText(), "Simulation / Tap OK to simulate the Project 101");
  ui::testing::tapAlertButton("OK");
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(fnd::Bundle::main()->infoString("DWAppBundleId"), std::optional<std::string>("101"));
  EXPECT_EQ(fnd::Bundle::main()->infoString("DWAppBundleKey"), std::optional<std::string>("key-101"));
}

TEST_F(ProjectLaunchTest, AKeyThatDoesNotDecipherRunsNothing) {
  const std::string cases[] = {
      encryptedAppKey("key-1", "another-preview-key-entirely"),  // wrong key: the padding check fails
      "bm90IGEgY2lwaGVy",                                         // not whole blocks
      "",
  };
  for (const auto& appkey : cases) {
    SCOPED_TRACE(appkey);
    json reply = projectsReply(1, 1, 1);
    reply["projects"][0]["appkey"] = appkey;
    server.setJSONReply(adminPath("getProjectsPaginated"), reply);
    auto screen = loggedIn();
    choose(screen, *screen->tableView(), 0);
    ui::testing::tapAlertButton("OK");
    EXPECT_EQ(shown, 0);
    // An unreadable key raises kKeyUnreadableMessage, leaves the bundle info and the navigation
    // controller in place, and posts nothing.
    EXPECT_EQ(topAlertText(), std::string("Simulation / ") + DWSimulatorProjectsListViewController::kKeyUnreadableMessage);
    EXPECT_EQ(fnd::Bundle::main()->infoString("DWAppBundleId"), std::optional<std::string>("owner-item"));
    EXPECT_TRUE(sdk()->navController());
    ui::testing::tapAlertButton(0);
    screen->logout();
    advance(2);
  }
}

TEST_F(ProjectLaunchTest, LogoutAsksFirst) {
  auto screen = loggedIn();
  screen->logoutFromSimulator();
  EXPECT_EQ(topAlertText(), "Simulation / Are you sure want to Logout ?");
  // The confirmation alert carries kLogoutAlertTag, which tells the alert's handler that it is the
  // logout question.
  EXPECT_EQ(topAlert()->tag(), DWSimulatorProjectsListViewController::kLogoutAlertTag);
  ui::testing::tapAlertButton("Cancel");
  // Cancel keeps the token.
  EXPECT_EQ(config()->simulatorAccessToken(), std::optional<std::string>("TOKEN-1"));
  screen->logoutFromSimulator();
  ui::testing::tapAlertButton("OK");
  // OK clears the token and the projects and presents the owner login, while the list stays on top
  // of the navigation stack.
  EXPECT_FALSE(config()->simulatorAccessToken());
  EXPECT_TRUE(screen->projects().empty());
  EXPECT_TRUE(ownerLogin());
  EXPECT_EQ(rootNav()->topViewController(), screen);
  EXPECT_EQ(shown, 0);
}

}  // namespace
