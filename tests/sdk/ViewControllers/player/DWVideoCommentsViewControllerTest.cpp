// The comments screen in its two hosts: a player stand-in (the delegate) and
// the RSS screens (none). Paging ten at a time with the backend's total, a
// failed page and its retry, posting with its refusals, the reply box
// moving, deleting, the empty header, logged-out taps, the pre-roll wait and
// the bar's keyboard moves.
#include "sdk/ViewControllers/player/DWVideoCommentsViewController.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>

#include "fnd/Device.h"
#include "fnd/NotificationCenter.h"
#include "net/Reachability.h"
#include "sdk/APIClients/BackendTestSupport.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "support/ScreenHarness.h"
#include "ui/AlertView.h"
#include "ui/Window.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/Dialogs.h"

namespace {

using devserver::Reply;

// Endpoints that the dev server answers. The tests read back the requests it recorded for each
// path.
constexpr const char* kListPath = "/dwbbuilder/client/user/comment/list";
constexpr const char* kCreatePath = "/dwbbuilder/client/user/comment/create";
constexpr const char* kDeletePath = "/dwbbuilder/client/user/comment/delete";
constexpr const char* kDeleteReplyPath = "/dwbbuilder/client/user/comment/deleteReply";

// A backend comment entry: id "c<i>", message "comment <i>", by user "u2" by default, which is not
// the signed-in "u1" that signIn sets.
nlohmann::json commentEntry(int i, const std::string& user = "u2") {
  return {{"id", "c" + std::to_string(i)}, {"message", "comment " + std::to_string(i)},
          {"userFirstName", "Zed"},        {"userId", user},
          {"totalReplies", 0},             {"createdTime", "2026-12-12T10:00:00"}};
}

// The player's side: a screen that holds the comments page and answers for it.
class PlayerStandIn : public ui::ViewController, public DWVideoCommentsViewControllerDelegate {
public:
  std::shared_ptr<DWVideoCommentsViewController> comments = ui::make<DWVideoCommentsViewController>();
  std::vector<std::size_t> reported;
  // The screen's count of comments at each report (what the tab shows).
  std::vector<long> counted;
  // Login prompts that the comments screen forwarded to its host instead of showing its own alert.
  int loginsToAdd = 0, loginsToDelete = 0;
  // Returned by isWaitingForPrerollToComplete. Tests set it before inPlayer.
  bool waiting = false;

  void viewDidLoad() override {
    comments->setDelegate(std::dynamic_pointer_cast<DWVideoCommentsViewControllerDelegate>(shared_from_this()));
    addChildViewController(comments);
    // The comments view occupies y 200 to 400 of the host, the host's full width.
    comments->view()->setFrame(gfx::Rect(0, 200, view()->bounds().width(), 200));
    view()->addSubview(comments->view());
  }
  void commentsViewController(DWVideoCommentsViewController& screen,
                              const std::vector<std::shared_ptr<DWComment>>& list) override {
    reported.push_back(list.size());
    counted.push_back(screen.commentCount());
  }
  void loginToAddComment() override { ++loginsToAdd; }
  void loginToDeleteComment() override { ++loginsToDelete; }
  bool isWaitingForPrerollToComplete() const override { return waiting; }
};

class DWVideoCommentsViewControllerTest : public testing_support::BackendTest {
protected:
  void SetUp() override {
    BackendTest::SetUp();
    // Every test starts on a 320×568 phone. Tests that change the device set it again themselves.
    auto phone = fnd::DeviceProfile::phone();
    phone.screenBounds = {320, 568};
    fnd::Device::setCurrent(phone);
    // The backend's list: `total` comments c0, c1, ... (two for video 5102)
    // unless a test keeps its own (posted comments first, deleted ones
    // gone), by page.
    server.setHandler(kListPath, [this](const devserver::RecordedRequest& r) {
      // backendMutex guards backend, keepsList and nextID. The create and delete handlers take the
      // same lock.
      std::lock_guard<std::mutex> lock(backendMutex);
      // pn is the 1-based page number; rpp is the page size (10 in these tests).
      const int page = std::atoi(r.param("pn").c_str());
      const int perPage = std::atoi(r.param("rpp").c_str());
      // failList fails every page. failPage fails only that page; 0 fails none, because pages
      // start at 1.
      if (failList || page == failPage) return Reply::text("", 500);
      std::vector<nlohmann::json> all = backend;
      // Video 5102 has two comments.
      const int count = r.param("content_id") == "5102" ? 2 : total;
      // With keepsList, the kept list is already in backend, so nothing is generated.
      if (!keepsList)
        for (int i = 0; i < count; ++i) all.push_back(commentEntry(i));
      nlohmann::json list = nlohmann::json::array();
      // The page's slice of all. Page 2 with rpp 10 over 25 entries takes indices 10 to 19; page 3
      // takes 20 to 24; a page past the end is empty.
      for (int i = (page - 1) * perPage; i < static_cast<int>(all.size()) && i < page * perPage; ++i)
        list.push_back(all[static_cast<std::size_t>(i)]);
      nlohmann::json reply = {{"status", "SUCCESS"}, {"comments", list}};
      // namedTotal wins over the real size. With sendsTotal false and no namedTotal, the reply has
      // no total at all.
      if (namedTotal) reply["total"] = *namedTotal;
      else if (sendsTotal) reply["total"] = all.size();
      return Reply::json(reply);
    });
  }
  // The backend keeps its own list from now on: the `total` comments, then
  // what the test posts and deletes.
  void keepBackendList() {
    std::lock_guard<std::mutex> lock(backendMutex);
    keepsList = true;
    // The kept list starts as c0 to c(total-1). Posts and deletions then change this list instead
    // of a generated one.
    for (int i = 0; i < total; ++i) backend.push_back(commentEntry(i));
    server.setHandler(kCreatePath, [this](const devserver::RecordedRequest& r) {
      std::lock_guard<std::mutex> inner(backendMutex);
      // Ids count up from 501. Each post goes to the front, so the backend pages move down by one.
      const std::string id = std::to_string(nextID++);
      backend.insert(backend.begin(), nlohmann::json{{"id", id}, {"message", r.param("text")}, {"userId", "u1"}});
      return Reply::json({{"status", "SUCCESS"}, {"commentId", std::stoi(id)}});
    });
    server.setHandler(kDeletePath, [this](const devserver::RecordedRequest& r) {
      std::lock_guard<std::mutex> inner(backendMutex);
      // Removes by comment_id only; an id not in the list leaves the list as it was.
      std::erase_if(backend, [&](const nlohmann::json& c) { return c.value("id", "") == r.param("comment_id"); });
      return Reply::json({{"status", "SUCCESS"}});
    });
  }
  void TearDown() override {
    // Both harnesses are released before BackendTest::TearDown runs.
    harness.reset();
    menuHarness.reset();
    BackendTest::TearDown();
  }
  static void signIn() {
    // Signed in as "u1", the same user that the kept backend gives to posted comments.
    DWUserManager::sharedManager()->loginSucceededWithId("u1", std::string("key-1"));
    DWUserManager::sharedManager()->storeUserProfile(DWUserProfile(nlohmann::json{{"firstName", "Ann"}}));
  }
  // Video 5101. The list handler gives video 5102 two comments, which the late-list test relies
  // on.
  static std::shared_ptr<DWVideo> video() {
    auto v = std::make_shared<DWVideo>();
    v->setVideoID("5101");
    return v;
  }
  // The comments page of a player showing the video.
  std::shared_ptr<DWVideoCommentsViewController> inPlayer() {
    harness = std::make_unique<testing_support::ScreenHarness>(player);
    runUntilIdle();
    player->comments->reloadViewWithVideo(video());
    waitForReplies();
    return player->comments;
  }
  // A screen of its own for an RSS item.
  std::shared_ptr<DWVideoCommentsViewController> forRSS() {
    auto screen = ui::make<DWVideoCommentsViewController>();
    // The RSS item's id 77 is what is sent as content_id.
    auto item = DW_RSSItem::initWithInfoDict({{"id", 77}, {"title", "Tide tables"}});
    screen->setRssItem(item);
    harness = std::make_unique<testing_support::ScreenHarness>(screen);
    runUntilIdle();
    screen->reloadViewWithRSS(item);
    waitForReplies();
    return screen;
  }
  // The same two hosts as the screens of the real menu container, whose
  // content ends on its tab bar, above the window's bottom.
  std::shared_ptr<DWVideoCommentsViewController> inPlayerInMenu() {
    menuHarness = std::make_unique<testing_support::MenuContainerHarness>(player);
    runUntilIdle();
    player->comments->reloadViewWithVideo(video());
    waitForReplies();
    return player->comments;
  }
  std::shared_ptr<DWVideoCommentsViewController> forRSSInMenu() {
    auto screen = ui::make<DWVideoCommentsViewController>();
    auto item = DW_RSSItem::initWithInfoDict({{"id", 77}, {"title", "Tide tables"}});
    screen->setRssItem(item);
    // An RSS screen in the menu container, pushed onto a plain root screen.
    menuHarness = std::make_unique<testing_support::MenuContainerHarness>(ui::make<ui::ViewController>());
    menuHarness->push(screen);
    runUntilIdle();
    screen->reloadViewWithRSS(item);
    waitForReplies();
    return screen;
  }
  void waitForReplies() {
    // ASSERT_TRUE in this void helper ends only the helper, not the calling test. The test goes on
    // with whatever the screen holds.
    ASSERT_TRUE(settle());
    runUntilIdle();
  }
  static long rows(const std::shared_ptr<DWVideoCommentsViewController>& s) {
    return s->tableView()->numberOfRowsInSection(0);
  }
  // Types into the new-comment field and presses Done.
  void post(const std::shared_ptr<DWVideoCommentsViewController>& s, const std::string& text) {
    auto field = s->newCommentTxt();
    // Signed out, the field refuses focus, and post then stops here without typing.
    ASSERT_TRUE(field->becomeFirstResponder());
    field->insertText(text);
    field->returnKey();
    waitForReplies();
  }
  // The newest alert in the shared journal, or null if none was shown.
  std::shared_ptr<ui::AlertView> lastAlert() const { return ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared()); }
  // Scrolls the list to its end (and back to the top first, so that the
  // end is reached again).
  void scrollToEnd(const std::shared_ptr<DWVideoCommentsViewController>& s) {
    auto table = s->tableView();
    table->setContentOffset({0, 0});
    // std::max keeps the offset at 0 when the content is shorter than the table.
    table->setContentOffset({0, std::max(0.0, table->contentSize().height - table->bounds().height())});
    waitForReplies();
  }
  std::vector<std::string> pagesAsked() const {
    std::vector<std::string> pages;
    // The pn of every list request in order, so a page asked twice shows twice.
    for (const auto& r : server.requestsForPath(kListPath)) pages.push_back(r.param("pn"));
    return pages;
  }
  static std::vector<std::string> ids(const std::shared_ptr<DWVideoCommentsViewController>& s) {
    std::vector<std::string> out;
    // A comment without an id shows as "?".
    for (const auto& c : s->comments()) out.push_back(c->commentID().value_or("?"));
    return out;
  }
  // range(0, 3) gives {"c0", "c1", "c2"}.
  static std::vector<std::string> range(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i < to; ++i) out.push_back("c" + std::to_string(i));
    return out;
  }

  // Comments generated per list request for any video but 5102, unless keepBackendList is in use.
  int total = 0;
  bool failList = false;
  int failPage = 0;
  bool sendsTotal = true;
  std::optional<int> namedTotal;
  std::mutex backendMutex;
  bool keepsList = false;
  std::vector<nlohmann::json> backend;
  int nextID = 501;
  std::shared_ptr<PlayerStandIn> player = ui::make<PlayerStandIn>();
  std::unique_ptr<testing_support::ScreenHarness> harness;
  std::unique_ptr<testing_support::MenuContainerHarness> menuHarness;
};

// 25 comments, 10 per page: 10 rows, then 20 after one end, then 25 after another. At 25 the count
// equals the total, so further ends ask nothing.
TEST_F(DWVideoCommentsViewControllerTest, TheCommentsComeTenAtATimeAsTheListReachesItsEnd) {
  total = 25;
  auto s = inPlayer();
  const auto requests = server.requestsForPath(kListPath);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].param("content_id"), "5101");
  EXPECT_EQ(requests[0].param("content_type"), "VIDEO");
  EXPECT_EQ(requests[0].param("content_subtype"), "VIDEO");
  EXPECT_EQ(requests[0].param("pn"), "1");
  EXPECT_EQ(requests[0].param("rpp"), "10");
  EXPECT_EQ(rows(s), 10);
  EXPECT_FALSE(s->isLoading());
  // The count is the backend's total, not the page's.
  EXPECT_EQ(s->commentCount(), 25);
  EXPECT_EQ(player->counted, std::vector<long>{25});
  scrollToEnd(s);
  EXPECT_EQ(rows(s), 20);
  scrollToEnd(s);
  EXPECT_EQ(rows(s), 25);
  EXPECT_EQ(ids(s), range(0, 25));
  // Everything shows: the end asks for nothing more.
  scrollToEnd(s);
  scrollToEnd(s);
  EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(player->counted.back(), 25);
}

TEST_F(DWVideoCommentsViewControllerTest, WithoutATotalFullPagesAskForMoreAndAShortOneEnds) {
  struct Case {
    int comments;
    std::vector<std::string> pages;
  };
  sendsTotal = false;
  // Without a total: 25 gives pages of 10, 10 and 5, and the short third page stops. 20 gives two
  // full pages and an empty third. 7 gives one short page.
  for (const auto& c : std::vector<Case>{{25, {"1", "2", "3"}}, {20, {"1", "2", "3"}}, {7, {"1"}}}) {
    SCOPED_TRACE(c.comments);
    server.clearRequests();
    total = c.comments;
    player = ui::make<PlayerStandIn>();
    auto s = inPlayer();
    // Four ends, more than any case needs, so every further request shows in pagesAsked.
    for (int i = 0; i < 4; ++i) scrollToEnd(s);
    EXPECT_EQ(rows(s), c.comments);
    EXPECT_EQ(pagesAsked(), c.pages);
    EXPECT_EQ(s->commentCount(), c.comments);
  }
}

// A comment posted or deleted here moves the backend's pages by one: the
// next page neither repeats a comment nor leaves one out.
TEST_F(DWVideoCommentsViewControllerTest, PostingAndDeletingHereNeitherRepeatNorSkipACommentLater) {
  signIn();
  total = 25;
  keepBackendList();
  auto s = inPlayer();
  // The post adds 501 at the front both here and in the backend, whose list grows to 26.
  post(s, "first!");
  ASSERT_EQ(rows(s), 11);
  EXPECT_EQ(s->commentCount(), 26);
  EXPECT_EQ(player->counted.back(), 26);
  // Backend page 2 is now indices 10 to 19: c9 to c18. c9 already shows, yet the screen ends with
  // c0 to c18 and no second c9.
  scrollToEnd(s);
  std::vector<std::string> expected = {"501"};
  for (const auto& id : range(0, 19)) expected.push_back(id);
  EXPECT_EQ(ids(s), expected);

  // Index 4 is c3, since 501 sits in front of c0, c1 and c2.
  s->commentViewCellToggleDeleteButtonWithData(nullptr, s->comments()[4]);  // c3
  ASSERT_TRUE(ui::testing::tapButton(lastAlert(), "Ok"));
  waitForReplies();
  EXPECT_EQ(s->commentCount(), 25);
  EXPECT_EQ(player->counted.back(), 25);
  // The backend is now 501, c0, c1, c2, c4 to c24. Three ends reach c24 with each id once and none
  // missing.
  scrollToEnd(s);
  scrollToEnd(s);
  scrollToEnd(s);
  expected = {"501", "c0", "c1", "c2"};
  for (const auto& id : range(4, 25)) expected.push_back(id);
  EXPECT_EQ(ids(s), expected);
}

TEST_F(DWVideoCommentsViewControllerTest, APageThatBringsNothingNewEndsTheList) {
  // The backend names more than it has.
  total = 12;
  namedTotal = 30;
  auto s = inPlayer();
  // Page 1 brings c0 to c9 and page 2 brings c10 and c11, while the named 30 still asks for more.
  for (int i = 0; i < 5; ++i) scrollToEnd(s);
  EXPECT_EQ(rows(s), 12);
  // Page 2 brought two, asked again it brought nothing new: no more asking.
  EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "2"}));
}

TEST_F(DWVideoCommentsViewControllerTest, AnRSSItemsCommentsAreAskedForAsAFeed) {
  // An RSS item is asked for as content_type FEED with subtype RSS, under its own id.
  total = 2;
  auto s = forRSS();
  const auto requests = server.requestsForPath(kListPath);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].param("content_id"), "77");
  EXPECT_EQ(requests[0].param("content_type"), "FEED");
  EXPECT_EQ(requests[0].param("content_subtype"), "RSS");
  EXPECT_EQ(rows(s), 2);
  // Without a host the bar sits at the bottom of the screen, the list above it.
  const double h = s->view()->bounds().height();
  // The bar is 44 high at the bottom, at full width.
  EXPECT_EQ(s->newCommentArea()->frame(), gfx::Rect(0, h - 44, s->view()->bounds().width(), 44));
  EXPECT_EQ(s->tableView()->frame().height(), h - 44);
}

// A first page that fails says so and offers to try again instead of
// loading for good.
TEST_F(DWVideoCommentsViewControllerTest, AFailedFirstPageSaysSoAndCanBeTriedAgain) {
  total = 3;
  // With failList, page 1 fails and the screen is left with no rows.
  failList = true;
  auto s = inPlayer();
  auto alert = lastAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Error");
  EXPECT_EQ(alert->message(), "Could not connect to the network. Please try again (Error Code 2)");
  ASSERT_TRUE(ui::testing::tapButton(alert, "OK"));
  EXPECT_FALSE(s->isLoading());
  EXPECT_EQ(rows(s), 0);
  // The section header holds the failure label and the Try again button.
  auto header = s->tableView()->headerViewForSection(0);
  ASSERT_TRUE(header);
  std::shared_ptr<ui::Button> again;
  bool says = false;
  for (const auto& v : header->subviews()) {
    if (auto label = std::dynamic_pointer_cast<ui::Label>(v))
      says = says || label->text() == DWVideoCommentsViewController::kLoadFailedText;
    if (auto button = std::dynamic_pointer_cast<ui::Button>(v)) again = button;
  }
  EXPECT_TRUE(says);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->currentTitle(), DWVideoCommentsViewController::kTryAgainTitle);
  // The header is at least as tall as the button's bottom edge, so the button is not clipped.
  EXPECT_GE(s->tableView()->rectForHeaderInSection(0).height(), again->frame().maxY());
  // The backend is healed before the tap, so the retry succeeds.
  failList = false;
  again->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  waitForReplies();
  EXPECT_EQ(rows(s), 3);
  // Once comments show, the header has no height.
  EXPECT_EQ(s->tableView()->rectForHeaderInSection(0).height(), 0);
  EXPECT_EQ(player->counted.back(), 3);
}

// A later page that fails says so once and waits for "Try again" under the
// comments (or a reload): reaching the end again asks nothing and shows no
// alert again.
TEST_F(DWVideoCommentsViewControllerTest, AFailedLaterPageWaitsForTryAgain) {
  // failPage is set after page 1 has loaded, so only the first end's request fails.
  total = 25;
  auto s = inPlayer();
  failPage = 2;
  scrollToEnd(s);
  auto alert = lastAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "Could not connect to the network. Please try again (Error Code 2)");
  ASSERT_TRUE(ui::testing::tapButton(alert, "OK"));
  // Alerts are counted after the first failure, to check that later ends add none.
  const auto alertsShown = ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size();
  EXPECT_EQ(rows(s), 10);
  for (int i = 0; i < 3; ++i) scrollToEnd(s);
  EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size(), alertsShown);
  // "Try again" under the comments.
  // The view of the table that says so, at the end of its content.
  std::shared_ptr<ui::View> footer;
  std::shared_ptr<ui::Button> again;
  for (const auto& v : s->tableView()->subviews()) {
    bool says = false;
    std::shared_ptr<ui::Button> button;
    for (const auto& part : v->subviews()) {
      if (auto label = std::dynamic_pointer_cast<ui::Label>(part))
        says = says || label->text() == DWVideoCommentsViewController::kMoreFailedText;
      if (auto b = std::dynamic_pointer_cast<ui::Button>(part)) button = b;
    }
    if (says) footer = v, again = button;
  }
  ASSERT_TRUE(footer);
  // The footer lies below row 9 and ends exactly at the content's end.
  EXPECT_GT(footer->frame().minY(), s->tableView()->rectForRowAtIndexPath({0, 9}).minY());
  EXPECT_EQ(footer->frame().maxY(), s->tableView()->contentSize().height);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->currentTitle(), DWVideoCommentsViewController::kTryAgainTitle);
  EXPECT_GE(footer->frame().height(), again->frame().maxY());
  failPage = 0;
  again->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  waitForReplies();
  EXPECT_EQ(rows(s), 20);
  // The retry asks page 2 again. The footer leaves the table once the page comes.
  EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "2"}));
  EXPECT_FALSE(footer->superview());
  scrollToEnd(s);
  EXPECT_EQ(rows(s), 25);

  // A reload ends the wait as well.
  failPage = 2;
  s->reloadViewWithVideo(video());
  waitForReplies();
  scrollToEnd(s);
  scrollToEnd(s);
  failPage = 0;
  s->reloadViewWithVideo(video());
  waitForReplies();
  scrollToEnd(s);
  EXPECT_EQ(rows(s), 25);
  EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "2", "3", "1", "2", "1", "2", "3"}));
}

// Offline, the end of the list reached again and again asks once and says
// so once; back online, "Try again" brings the page.
TEST_F(DWVideoCommentsViewControllerTest, OfflineTheEndOfTheListAsksAndAlertsOnce) {
  total = 25;
  auto s = inPlayer();
  // Offline from here; comments already loaded stay.
  net::ManualReachability::setStatus(net::ReachabilityStatus::NotReachable);
  for (int i = 0; i < 4; ++i) scrollToEnd(s);
  std::size_t connectionAlerts = 0, pageAlerts = 0;
  // Counts each alert kind in the whole journal: the "Connection Error" title and the page-failure
  // message.
  for (const auto& alert : ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared())) {
    if (alert->title() == "Connection Error") ++connectionAlerts;
    if (alert->message() == "Could not connect to the network. Please try again (Error Code 2)") ++pageAlerts;
  }
  EXPECT_EQ(connectionAlerts, 1u);
  EXPECT_EQ(pageAlerts, 1u);
  EXPECT_EQ(rows(s), 10);
  net::ManualReachability::setStatus(net::ReachabilityStatus::ReachableViaWiFi);
  scrollToEnd(s);
  // Back online, reaching the end alone still asks nothing.
  EXPECT_EQ(rows(s), 10) << "still waiting for Try again";
  // Back to the top, then every Try again button found under the table is tapped.
  s->tableView()->setContentOffset({0, 0});
  for (const auto& v : s->tableView()->subviews())
    for (const auto& part : v->subviews())
      if (auto button = std::dynamic_pointer_cast<ui::Button>(part);
          button && button->currentTitle() == DWVideoCommentsViewController::kTryAgainTitle)
        button->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  waitForReplies();
  EXPECT_EQ(rows(s), 20);
  // The server records only one page 2, so the offline attempt never reached it; this page 2 is
  // the retry's.
  EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2"}));
}

TEST_F(DWVideoCommentsViewControllerTest, NoCommentsShowTheEmptyHeaderAtItsDeviceHeight) {
  // For each device, with no comments, the empty header is 30 points high on a phone and 60 on a
  // pad.
  for (bool pad : {false, true}) {
    fnd::Device::setCurrent(pad ? fnd::DeviceProfile::pad() : fnd::DeviceProfile::phone());
    player = ui::make<PlayerStandIn>();
    auto s = inPlayer();
    EXPECT_EQ(s->tableView()->rectForHeaderInSection(0).height(), pad ? 60 : 30);
    auto header = s->tableView()->headerViewForSection(0);
    ASSERT_TRUE(header);
    ASSERT_EQ(header->subviews().size(), 1u);
    auto label = std::dynamic_pointer_cast<ui::Label>(header->subviews()[0]);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "  No comments... yet.");
    EXPECT_EQ(label->frame(), gfx::Rect(10, 2, s->tableView()->bounds().width() - 20, 30));
  }
  // With one comment there is no empty header, so its height is 0.
  total = 1;
  auto s = inPlayer();
  EXPECT_EQ(s->tableView()->rectForHeaderInSection(0).height(), 0);
}

TEST_F(DWVideoCommentsViewControllerTest, BlankPostsSendNothingAndPaddedOnesKeepTheirSpaces) {
  signIn();
  server.setJSONReply(kCreatePath, {{"status", "SUCCESS"}, {"commentId", 501}});
  auto s = inPlayer();
  // Whitespace-only text clears the field and sends nothing.
  for (const char* blank : {"   ", " \t "}) {
    post(s, blank);
    EXPECT_EQ(s->newCommentTxt()->text(), "") << "[" << blank << "]";
  }
  EXPECT_TRUE(server.requestsForPath(kCreatePath).empty());
  // Text with real content is sent exactly as typed, with its spaces.
  post(s, "  fair winds  ");
  const auto requests = server.requestsForPath(kCreatePath);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].param("text"), "  fair winds  ");
  EXPECT_EQ(requests[0].param("content_id"), "5101");
}

TEST_F(DWVideoCommentsViewControllerTest, APostedCommentGoesFirstAndTheListScrollsToTheTop) {
  signIn();
  total = 10;
  server.setJSONReply(kCreatePath, {{"status", "SUCCESS"}, {"commentId", 501}});
  auto s = inPlayer();
  // Scrolled down to 200 before posting, to see the later jump to the top.
  s->tableView()->setContentOffset({0, 200});
  post(s, "Lovely <b>tune</b>");
  ASSERT_EQ(s->comments().size(), 11u);
  const auto& mine = s->comments().front();
  // The new comment takes its id from the reply and its name and user from the signed-in profile.
  EXPECT_EQ(mine->commentID(), "501");
  EXPECT_EQ(mine->message(), "Lovely <b>tune</b>");
  EXPECT_EQ(mine->userFirstName(), "Ann");
  EXPECT_EQ(mine->userID(), "u1");
  EXPECT_EQ(mine->totalReplies(), 0);
  EXPECT_EQ(s->newCommentTxt()->text(), "");
  EXPECT_EQ(player->reported.back(), 11u);
  // The jump to the top waits for kScrollToTopDelay; just after the post, the offset is still 200.
  EXPECT_EQ(s->tableView()->contentOffset().y, 200);
  advance(DWVideoCommentsViewController::kScrollToTopDelay);
  EXPECT_EQ(s->tableView()->contentOffset().y, 0);
  // Its row shows the text as typed, and it may be deleted.
  auto cell = std::dynamic_pointer_cast<DWCommentViewCell>(s->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->msgLbl()->text(), "Lovely <b>tune</b>");
  // The poster's own comment (user "u1") shows its delete button.
  EXPECT_FALSE(cell->deleteBtn()->isHidden());
}

TEST_F(DWVideoCommentsViewControllerTest, RefusedPostsSayWhyAndKeepTheText) {
  signIn();
  struct Case {
    std::string details;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"Duplicate comment", "You have already posted this comment."},
      {"Comments are closed", "Cannot post this comment. Please try again later. (Comments are closed)"},
  };
  auto s = inPlayer();
  for (const auto& c : cases) {
    server.setJSONReply(kCreatePath, {{"status", "ERROR"}, {"error_details", c.details}});
    // A refused post leaves its text in the field, so the field is cleared before each case.
    s->newCommentTxt()->setText("");
    post(s, "same again");
    auto alert = lastAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Error");
    EXPECT_EQ(alert->message(), c.message);
    EXPECT_EQ(s->newCommentTxt()->text(), "same again");
    // total is 0 here, so an empty list means the refused comment was not added.
    EXPECT_TRUE(s->comments().empty());
  }
}

TEST_F(DWVideoCommentsViewControllerTest, TheReplyBoxMovesFromRowOneToRowThree) {
  total = 5;
  auto s = inPlayer();
  auto height = [&](long row) { return s->tableView()->rectForRowAtIndexPath({0, row}).height(); };
  const double closed1 = height(1), closed3 = height(3);
  auto comment = [&](long row) { return s->comments()[static_cast<std::size_t>(row)]; };
  s->commentViewCellToggleReplyButtonWithData(nullptr, comment(1));
  EXPECT_EQ(s->indexOfCellWithActiveKeyboard(), 1);
  // An open reply box makes its row 30 points taller.
  EXPECT_EQ(height(1), closed1 + 30);
  // Opening a box on row 3 closes the one on row 1.
  s->commentViewCellToggleReplyButtonWithData(nullptr, comment(3));
  EXPECT_EQ(s->indexOfCellWithActiveKeyboard(), 3);
  EXPECT_EQ(height(1), closed1);
  EXPECT_EQ(height(3), closed3 + 30);
  EXPECT_FALSE(comment(1)->showReplyBox());
  EXPECT_TRUE(comment(3)->showReplyBox());
  auto cell = std::dynamic_pointer_cast<DWCommentViewCell>(s->tableView()->cellForRowAtIndexPath({0, 3}));
  ASSERT_TRUE(cell);
  EXPECT_FALSE(cell->replyBox()->isHidden());
  // The same row again closes it; a comment not in the list does nothing.
  s->commentViewCellToggleReplyButtonWithData(nullptr, comment(3));
  EXPECT_EQ(s->indexOfCellWithActiveKeyboard(), -1);
  s->commentViewCellToggleReplyButtonWithData(nullptr, DWComment::initWithEntry(commentEntry(99)));
  EXPECT_EQ(s->indexOfCellWithActiveKeyboard(), -1);
}

// The reply box that opens takes typing at once for a signed-in user; a
// guest is asked to log in only on touching its field.
TEST_F(DWVideoCommentsViewControllerTest, TheReplyBoxThatOpensTakesTyping) {
  total = 3;
  auto s = inPlayer();
  // Null when the row has no cell, such as when it is scrolled off.
  auto field = [&](long row) {
    auto cell = std::dynamic_pointer_cast<DWCommentViewCell>(s->tableView()->cellForRowAtIndexPath({0, row}));
    return cell ? cell->replyTextBox() : nullptr;
  };
  s->commentViewCellToggleReplyButtonWithData(nullptr, s->comments()[1]);
  ASSERT_TRUE(field(1));
  // A guest's box opens without focus, and no login alert is shown.
  EXPECT_FALSE(field(1)->isFirstResponder());
  EXPECT_FALSE(lastAlert()) << "a guest is not asked yet";
  // The guest's box on row 1 is closed again before signing in.
  s->commentViewCellToggleReplyButtonWithData(nullptr, s->comments()[1]);

  signIn();
  s->commentViewCellToggleReplyButtonWithData(nullptr, s->comments()[2]);
  ASSERT_TRUE(field(2));
  EXPECT_TRUE(field(2)->isFirstResponder());
  EXPECT_TRUE(field(2)->insertText("Same here"));
  EXPECT_EQ(field(2)->text(), "Same here");
}

// Comments the backend sends without an id are still found in the list: a
// row's reply box opens for its own comment, and for no other.
TEST_F(DWVideoCommentsViewControllerTest, CommentsWithoutAnIdAreFoundInTheList) {
  // Replaces the fixture's list handler: three comments without ids and no total.
  server.setHandler(kListPath, [](const devserver::RecordedRequest&) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < 3; ++i) {
      auto entry = commentEntry(i);
      entry.erase("id");
      list.push_back(entry);
    }
    return Reply::json({{"status", "SUCCESS"}, {"comments", list}});
  });
  auto s = inPlayer();
  ASSERT_EQ(rows(s), 3);
  auto comment = [&](long row) { return s->comments()[static_cast<std::size_t>(row)]; };
  s->commentViewCellToggleReplyButtonWithData(nullptr, comment(1));
  EXPECT_EQ(s->indexOfCellWithActiveKeyboard(), 1);
  EXPECT_TRUE(comment(1)->showReplyBox());
  EXPECT_FALSE(comment(0)->showReplyBox());
  s->commentViewCellToggleReplyButtonWithData(nullptr, comment(2));
  EXPECT_EQ(s->indexOfCellWithActiveKeyboard(), 2);
  // Another comment without an id is not one of them.
  s->commentViewCellToggleReplyButtonWithData(nullptr, DWComment::initWithEntry(nlohmann::json::object()));
  EXPECT_EQ(s->indexOfCellWithActiveKeyboard(), 2);
}

TEST_F(DWVideoCommentsViewControllerTest, DeletingACommentAsksFirstAndRemovesItOnSuccess) {
  signIn();
  total = 3;
  auto s = inPlayer();
  server.setJSONReply(kDeletePath, {{"status", "SUCCESS"}});
  // The delete button asks for confirmation first; nothing is sent until "Ok".
  s->commentViewCellToggleDeleteButtonWithData(nullptr, s->comments()[1]);
  auto ask = lastAlert();
  ASSERT_TRUE(ask);
  EXPECT_EQ(ask->title(), "");
  EXPECT_EQ(ask->message(), "Are you sure you want to delete this comment?");
  ASSERT_TRUE(ui::testing::tapButton(ask, "Ok"));
  waitForReplies();
  const auto requests = server.requestsForPath(kDeletePath);
  ASSERT_EQ(requests.size(), 1u);
  // The request names the comment by its id, c1.
  EXPECT_EQ(requests[0].param("comment_id"), "c1");
  ASSERT_EQ(s->comments().size(), 2u);
  EXPECT_EQ(s->comments()[1]->commentID(), "c2");
  EXPECT_EQ(rows(s), 2);
  // Cancel sends nothing.
  s->commentViewCellToggleDeleteButtonWithData(nullptr, s->comments()[0]);
  ASSERT_TRUE(ui::testing::tapButton(lastAlert(), "Cancel"));
  waitForReplies();
  EXPECT_EQ(server.requestsForPath(kDeletePath).size(), 1u);
}

TEST_F(DWVideoCommentsViewControllerTest, AFailedDeletionSaysSoBrieflyAndKeepsTheList) {
  signIn();
  total = 2;
  auto s = inPlayer();
  s->comments()[0]->setTotalReplies(1);
  // Reply r1 by "u1", the target of the reply case below.
  s->comments()[0]->setLatestReplies({DWReply::initWithEntry({{"id", "r1"}, {"userId", "u1"}})});
  struct Case {
    bool reply;
    const char* path;
    std::string message;
    double seconds;
  };
  // For each kind of deletion, the failure alert and how long it shows: 1.0 s for a comment, 1.5 s
  // for a reply.
  for (const auto& c : std::vector<Case>{{false, kDeletePath, "Cannot delete comment", 1.0},
                                         {true, kDeleteReplyPath, "Cannot delete reply", 1.5}}) {
    server.setJSONReply(c.path, {{"status", "ERROR"}, {"error_details", "Nope"}});
    if (c.reply)
      s->commentViewCellToggleDeleteReplyButtonWithReplyIDForComment(nullptr, "r1", s->comments()[0]);
    else
      s->commentViewCellToggleDeleteButtonWithData(nullptr, s->comments()[0]);
    ASSERT_TRUE(ui::testing::tapButton(lastAlert(), "Ok"));
    waitForReplies();
    auto alert = lastAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), c.message);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "Dismiss");
    // Still visible 0.1 s before its time, gone once the full time has passed.
    advance(c.seconds - 0.1);
    EXPECT_TRUE(alert->isVisible()) << c.message;
    advance(0.1);
    EXPECT_FALSE(alert->isVisible()) << c.message;
    // A failed deletion leaves the list and the reply count as they were.
    EXPECT_EQ(s->comments().size(), 2u);
    EXPECT_EQ(s->comments()[0]->totalReplies(), 1);
  }
}

TEST_F(DWVideoCommentsViewControllerTest, ADeletedReplyLeavesTheCommentAndLowersItsCount) {
  signIn();
  total = 2;
  auto s = inPlayer();
  auto comment = s->comments()[0];
  // Five replies in all, two of them displayed. Deleting r1 gives 4 replies, with only r2 latest
  // and displayed.
  comment->setTotalReplies(5);
  comment->setDisplayedReplies(std::vector<std::shared_ptr<DWReply>>{
      DWReply::initWithEntry({{"id", "r1"}, {"userId", "u1"}}), DWReply::initWithEntry({{"id", "r2"}})});
  server.setJSONReply(kDeleteReplyPath, {{"status", "SUCCESS"}});
  s->commentViewCellToggleDeleteReplyButtonWithReplyIDForComment(nullptr, "r1", comment);
  EXPECT_EQ(lastAlert()->message(), "Are you sure you want to delete this reply?");
  ASSERT_TRUE(ui::testing::tapButton(lastAlert(), "Ok"));
  waitForReplies();
  EXPECT_EQ(server.requestsForPath(kDeleteReplyPath).at(0).param("comment_reply_id"), "r1");
  EXPECT_EQ(comment->totalReplies(), 4);
  ASSERT_EQ(comment->latestReplies().size(), 1u);
  EXPECT_EQ(comment->latestReplies()[0]->replyID(), "r2");
  EXPECT_EQ(comment->displayedReplies()->size(), 1u);
  // The same comment object stays in its place in the list.
  EXPECT_EQ(s->comments()[0], comment);
}

TEST_F(DWVideoCommentsViewControllerTest, SignedOutTapsAskForALoginAndNeverReachTheBackend) {
  total = 1;
  // In the player: the player's own prompt, for posting and deleting.
  auto s = inPlayer();
  // Signed out, the field refuses focus and the delegate's loginToAddComment is called instead.
  EXPECT_FALSE(s->newCommentTxt()->becomeFirstResponder());
  EXPECT_EQ(player->loginsToAdd, 1);
  EXPECT_FALSE(s->isNewComment());
  s->commentViewCellToggleDeleteButtonWithData(nullptr, s->comments()[0]);
  EXPECT_EQ(player->loginsToDelete, 1);
  // In the player, neither tap shows an alert of the screen's own.
  EXPECT_TRUE(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).empty());
  // For an RSS item: this screen's own "Login Required", whose "Log in" shows
  // the login screen and comes back here.
  auto rss = forRSS();
  EXPECT_FALSE(rss->newCommentTxt()->becomeFirstResponder());
  auto alert = lastAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Login Required");
  EXPECT_EQ(alert->message(), "You need to be logged in to post comments. Do you want to log in?");
  ASSERT_TRUE(ui::testing::tapButton(alert, "Log in"));
  EXPECT_EQ(harness->menu->loginScreensShown, 1);
  EXPECT_TRUE(harness->menu->backToLastController);
  EXPECT_TRUE(harness->menu->aboutToShowLogin);
  EXPECT_TRUE(server.requestsForPath(kCreatePath).empty());
  EXPECT_TRUE(server.requestsForPath(kDeletePath).empty());
}

TEST_F(DWVideoCommentsViewControllerTest, WhileAPrerollIsAwaitedASmallPhoneOpensNoKeyboard) {
  signIn();
  struct Case {
    double screenHeight;
    bool waiting;
    bool edits;
  };
  // A 480-high phone waiting for a pre-roll refuses the keyboard. A 568-high phone while waiting,
  // and a 480-high phone not waiting, both allow it.
  for (const auto& c : std::vector<Case>{{480, true, false}, {568, true, true}, {480, false, true}}) {
    auto phone = fnd::DeviceProfile::phone();
    phone.screenBounds = {320, c.screenHeight};
    fnd::Device::setCurrent(phone);
    player = ui::make<PlayerStandIn>();
    player->waiting = c.waiting;
    auto s = inPlayer();
    EXPECT_EQ(s->newCommentTxt()->becomeFirstResponder(), c.edits) << c.screenHeight << " " << c.waiting;
    EXPECT_EQ(s->isNewComment(), c.edits);
    // The keyboard is dismissed so the next case starts without it.
    s->newCommentTxt()->resignFirstResponder();
  }
}

TEST_F(DWVideoCommentsViewControllerTest, TypingMovesTheBarAboveTheKeyboardInThePlayerAndBack) {
  signIn();
  auto s = inPlayer();
  auto bar = s->newCommentArea();
  ASSERT_TRUE(s->newCommentTxt()->becomeFirstResponder());
  runUntilIdle();
  EXPECT_TRUE(s->isNewComment());
  // While typing, the bar belongs to the player's view, not the comments view.
  EXPECT_EQ(bar->superview(), player->view());
  // Its bottom edge on the keyboard's top edge, in the window.
  const auto window = player->view()->window();
  ASSERT_TRUE(window);
  EXPECT_EQ(player->view()->convertRectToView(bar->frame(), nullptr).maxY(),
            window->bounds().height() - ui::kKeyboardHeight);
  // The field leaves 70 points for Send, which starts 5 points after the field.
  EXPECT_EQ(s->newCommentTxt()->frame(), gfx::Rect(5, 5, bar->bounds().width() - 70, 34));
  EXPECT_EQ(s->sendCommentBtn()->frame().minX(), s->newCommentTxt()->frame().maxX() + 5);
  // "Send" turns blue with text and grey without.
  s->newCommentTxt()->insertText("a");
  EXPECT_EQ(s->sendCommentBtn()->titleColorForState(ui::ControlState::Normal), gfx::Color::blueColor());
  s->newCommentTxt()->deleteBackward();
  EXPECT_EQ(s->sendCommentBtn()->titleColorForState(ui::ControlState::Normal), gfx::Color::lightGrayColor());
  // Done with nothing typed: the bar goes home and the mode ends with the keyboard.
  s->sendBtnAction(nullptr);
  runUntilIdle();
  EXPECT_FALSE(s->isNewComment());
  EXPECT_EQ(bar->superview(), s->view());
  EXPECT_EQ(bar->frame().maxY(), s->view()->bounds().height());
  // Back home, the field spans the bar less 10, and Send sits beyond the bar's right edge.
  EXPECT_EQ(s->newCommentTxt()->frame(), gfx::Rect(5, 5, bar->bounds().width() - 10, 34));
  EXPECT_GT(s->sendCommentBtn()->frame().minX(), bar->bounds().width());
  EXPECT_TRUE(server.requestsForPath(kCreatePath).empty());
}

// Inside the menu container, whose content ends on its tab bar above the
// window's bottom, the bar's bottom edge meets the keyboard's top edge in the
// window, in the player and in a screen of its own (the RSS host), and goes
// back to its place under the list when the keyboard goes.
TEST_F(DWVideoCommentsViewControllerTest, TheBarMeetsTheKeyboardInsideTheMenuContainer) {
  signIn();
  for (bool inPlayer : {true, false}) {
    SCOPED_TRACE(inPlayer ? "in the player" : "a screen of its own");
    player = ui::make<PlayerStandIn>();
    auto s = inPlayer ? inPlayerInMenu() : forRSSInMenu();
    auto& menu = *menuHarness;
    auto host = inPlayer ? player->view() : s->view();
    // This case needs a host that ends above the window's bottom.
    ASSERT_LT(menu.inWindow(*host).maxY(), menu.window->bounds().height()) << "the host ends above the tab bar";
    auto bar = s->newCommentArea();
    ASSERT_TRUE(s->newCommentTxt()->becomeFirstResponder());
    runUntilIdle();
    ASSERT_TRUE(s->isNewComment());
    EXPECT_EQ(bar->superview(), host);
    // Compared as doubles because the frames are converted to window coordinates.
    EXPECT_DOUBLE_EQ(menu.inWindow(*bar).maxY(), menu.keyboardTop());
    EXPECT_EQ(menu.inWindow(*bar).height(), DWVideoCommentsViewController::kBarHeight);
    EXPECT_EQ(s->newCommentTxt()->frame(), gfx::Rect(5, 5, bar->bounds().width() - 70, 34));
    s->newCommentTxt()->insertText("hello");
    // The keyboard gone, the bar is back at the bottom of the screen's view.
    s->endNewComment();
    runUntilIdle();
    EXPECT_FALSE(s->isNewComment());
    EXPECT_EQ(bar->superview(), s->view());
    EXPECT_DOUBLE_EQ(menu.inWindow(*bar).maxY(), menu.inWindow(*s->view()).maxY());
    EXPECT_EQ(s->newCommentTxt()->text(), "hello");
    // Released before the next loop builds another container.
    menuHarness.reset();
  }
  EXPECT_TRUE(server.requestsForPath(kCreatePath).empty());
}

TEST_F(DWVideoCommentsViewControllerTest, ALateListForAnEarlierVideoIsDropped) {
  total = 4;
  auto s = inPlayer();
  auto other = video();
  other->setVideoID("5102");
  // Video 5101 is reloaded and video 5102 replaces it before either reply comes. 5101's four
  // comments are dropped, and only 5102's two show.
  s->reloadViewWithVideo(video());
  s->reloadViewWithVideo(other);
  waitForReplies();
  EXPECT_EQ(s->video(), other);
  EXPECT_EQ(rows(s), 2);
}

}  // namespace
