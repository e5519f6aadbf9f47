/*
 * Tests the RSS list screen against a stub backend. SetUp installs a handler for rss/list that
 * reads the page number from the parameter p and answers from three fixture fields: the pages map,
 * the failing page and the per-page settings. All three are guarded by a mutex, because the
 * handler runs on the server's thread. SetUp also builds the channel with id "55" and the screen.
 * Each test serves pages with servePage and shows the screen, whose first appearance loads page 1.
 * It then drives paging with scrollToEnd and checks the page numbers the server recorded. The
 * remaining tests cover the settings parsing table, refresh and end-of-feed rules, returns from
 * the article, login and other screens, and Twitter and Facebook sharing.
 */
#include "facebook/testing/FeedDialogTestPeer.h"
#include "sdk/ViewControllers/social/DW_RSSViewController.h"

#include <map>

#include <gtest/gtest.h>

#include "devserver/TwitterStub.h"
#include "facebook/FeedDialog.h"
#include "fnd/Bundle.h"
#include "fnd/Device.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWTwitterCore.h"
#include "sdk/ViewControllers/social/SocialFeedFixture.h"
#include "social/ComposeViewController.h"
#include "social/testing/ComposeViewControllerTestPeer.h"
#include "support/FormInput.h"
#include "support/InfoSettings.h"
#include "ui/testing/Dialogs.h"

namespace {

using nlohmann::json;

// Every stub handler and request lookup uses this prefix. It must match the path the screen
// requests, or requestsForPath finds nothing.
std::string builderPath(const std::string& endpoint) { return "/dwbbuilder/client/" + endpoint; }

json rssEntry(long n) {
  return {{"id", n},
          {"title", "Story " + std::to_string(n)},
          {"description", "About story " + std::to_string(n)},
          {"content", "<p>Story " + std::to_string(n) + "</p>"},
          {"publishdate", "2016-05-01T12:30:00"},
          {"url", "https://news.example/" + std::to_string(n)}};
}

class DW_RSSViewControllerTest
    : public testing_support::SocialFeedTest<DW_RSSViewController, testing_support::BackendOnly> {
protected:
  void SetUp() override {
    SocialFeedTest::SetUp();
    auto profile = fnd::DeviceProfile::phone();
    profile.screenBounds = {320, 480};
    fnd::Device::setCurrent(profile);
    // The page comes from atol on p, so a missing or non-numeric p reads as 0. A match with
    // failingPage is checked first and answers ERROR "Busy". A page that is absent or empty
    // answers ERROR "No Videos Found", which the tests below treat as the end of the feed.
    // Settings are attached only to a page that has some.
    server.setHandler(builderPath("rss/list"), [this](const devserver::RecordedRequest& r) {
      const long page = std::atol(r.param("p").c_str());
      std::lock_guard lock(mutex);
      if (failingPage == page) return devserver::Reply::json({{"status", "ERROR"}, {"error_details", "Busy"}});
      auto it = pages.find(page);
      if (it == pages.end() || it->second.empty())
        return devserver::Reply::json({{"status", "ERROR"}, {"error_details", "No Videos Found"}});
      json reply = {{"status", "SUCCESS"}, {"content", it->second}};
      if (auto s = settings.find(page); s != settings.end()) reply["settings"] = s->second;
      return devserver::Reply::json(reply);
    });
    channel = std::make_shared<DWChannel>();
    channel->setChannelID(std::string("55"));
    channel->setName(std::string("Harbour News"));
    screen = ui::make<DW_RSSViewController>();
    screen->setChannel(channel);
    screen->setTitle("Harbour News");
  }
  // Serves the entries first through first + count - 1 for the page. For example, servePage(2, 21,
  // 20) gives Story 21 to Story 40.
  void servePage(long page, long first, long count) {
    json content = json::array();
    for (long n = first; n < first + count; ++n) content.push_back(rssEntry(n));
    std::lock_guard lock(mutex);
    pages[page] = content;
  }
  // What the stub serves is written under the fixture's lock: the stub
  // reads it on the server's thread.
  void failPage(long page) {
    std::lock_guard lock(mutex);
    failingPage = page;
  }
  void setSettings(long page, json value) {
    std::lock_guard lock(mutex);
    settings[page] = std::move(value);
  }
  // The feed shown (it loads on its first appearance) and its replies in;
  // the clock stays where it is.
  void show() {
    present(screen);
    settleAll();
  }
  std::vector<std::string> requestedPages() const {
    std::vector<std::string> out;
    for (const auto& r : server.requestsForPath(builderPath("rss/list"))) out.push_back(r.param("p"));
    return out;
  }
  std::string titleAt(std::size_t i) const {
    auto item = screen->rssItems().itemAt(i);
    return item ? item->title() : "<none>";
  }
  // The offset is clamped at 0 when the content is shorter than the table. layoutIfNeeded creates
  // the rows for the new offset. scrollViewDidScroll is then called directly, because setting the
  // offset from code alone makes the screen ask for nothing.
  void scrollToEnd() {
    auto table = screen->tableView();
    table->setContentOffset({0, std::max(0.0, table->contentSize().height - table->bounds().height())});
    table->layoutIfNeeded();
    screen->scrollViewDidScroll(*table);
  }
  // Asks the data source for section 0, row n, which is the same call the table makes. The result
  // is null when the cell is not a DW_RSSPostCell.
  std::shared_ptr<DW_RSSPostCell> row(long n) {
    return std::dynamic_pointer_cast<DW_RSSPostCell>(
        screen->tableViewCellForRowAtIndexPath(*screen->tableView(), {0, n}));
  }

  std::map<long, json> pages;
  std::map<long, json> settings;
  // Page numbers start at 1, so 0 means no page fails; failPage(0) turns failing off.
  long failingPage = 0;
  std::shared_ptr<DWChannel> channel;
  // The tests name the feed `screen`.
  std::shared_ptr<DW_RSSViewController>& screen = feed;
};

TEST_F(DW_RSSViewControllerTest, FirstAppearanceLoadsPageOneWithItsHeader) {
  servePage(1, 1, 20);
  // The settings are sent as a JSON string made with dump(), not as an object. The 640x100 header
  // asset becomes the background image of the feed info.
  setSettings(1, json({{"title_rss", "Harbour News"},
                       {"rss_background_type", "image"},
                       {"assets", {{"rss_header_background", {{"640x100", "https://img.example/c.png"}}}}}})
                     .dump());
  show();
  const auto requests = server.requestsForPath(builderPath("rss/list"));
  ASSERT_EQ(requests.size(), 1u);
  // The request carries the channel id as feed_id, the page as p and a page size of 20 as rpp.
  EXPECT_EQ(requests[0].param("feed_id"), "55");
  EXPECT_EQ(requests[0].param("p"), "1");
  EXPECT_EQ(requests[0].param("rpp"), "20");
  EXPECT_EQ(screen->rssItems().count(), 20u);
  EXPECT_EQ(screen->rssItems().itemAt(0)->channelName(), std::optional<std::string>("Harbour News"));
  ASSERT_TRUE(screen->feedInfo());
  EXPECT_EQ(screen->feedInfo()->backgroundImage(), "https://img.example/c.png");
  EXPECT_EQ(screen->tableView()->tableHeaderView(), screen->tableHeaderView());
  EXPECT_EQ(screen->tableHeaderView()->nameLabel()->text(), "Harbour News");
  EXPECT_EQ(screen->tableHeaderView()->frame().height(), 110);
  EXPECT_FALSE(screen->loading());
  EXPECT_FALSE(screen->firstTime());
}

// No page is served, so page 1 answers "No Videos Found". The header is still installed, with an
// empty name and no feed info.
TEST_F(DW_RSSViewControllerTest, EmptyFirstPageStillSetsTheHeader) {
  show();
  EXPECT_EQ(screen->rssItems().count(), 0u);
  EXPECT_FALSE(screen->feedInfo());
  EXPECT_EQ(screen->tableView()->tableHeaderView(), screen->tableHeaderView());
  EXPECT_EQ(screen->tableHeaderView()->nameLabel()->text(), "");
  // With no rows the band under the list asks for nothing.
  scrollToEnd();
  settleAll();
  EXPECT_EQ(requestedPages(), (std::vector<std::string>{"1"}));
}

// Each reply has empty content and the row's settings text. A missing or empty text gives no
// settings. Text that does not parse, or is not an object, gives empty settings. An object is kept
// as it is, and when its rss_header_background has a 640x100 entry, that value is added as
// rss_background_image. An expected null stands for std::nullopt.
TEST_F(DW_RSSViewControllerTest, SettingsTable) {
  struct Row {
    const char* name;
    std::optional<json> settings;
    json expected;
  } rows[] = {
      {"missing", std::nullopt, nullptr},
      {"empty text", json(""), nullptr},
      {"not json", json("{nope"), json::object()},
      {"not an object", json("[1,2]"), json::object()},
      {"no assets", json(R"({"title_rss":"T"})"), json({{"title_rss", "T"}})},
      {"empty header", json(R"({"assets":{"rss_header_background":{}}})"),
       json({{"assets", {{"rss_header_background", json::object()}}}})},
      {"phone image", json(R"({"assets":{"rss_header_background":{"640x100":"p","1536x240":"t"}}})"),
       json({{"assets", {{"rss_header_background", {{"640x100", "p"}, {"1536x240", "t"}}}}},
             {"rss_background_image", "p"}})},
  };
  for (const auto& row : rows) {
    DWRSSContent reply;
    reply.content = json::array();
    reply.settings = row.settings;
    const auto expected =
        row.expected.is_null() ? std::nullopt : std::optional<DW_RSSFeedSettings>(DW_RSSFeedSettings(row.expected));
    EXPECT_EQ(DW_RSSViewController::getRSSSettings(reply), expected) << row.name;
  }
}

TEST_F(DW_RSSViewControllerTest, EmptySettingsKeepThePreviousOnes) {
  servePage(1, 1, 3);
  setSettings(1, json({{"title_rss", "First"}}).dump());
  show();
  ASSERT_TRUE(screen->feedInfo());
  EXPECT_EQ(screen->feedInfo()->title(), "First");
  // Page 1 now replies without settings, yet the feed info and the header name from the first load
  // stay.
  settings.erase(1);
  screen->reloadContent();
  settleAll();
  EXPECT_EQ(screen->feedInfo()->title(), "First");
  EXPECT_EQ(screen->tableHeaderView()->nameLabel()->text(), "First");
}

TEST_F(DW_RSSViewControllerTest, PullWhileLoadingDoesNothingAndARefreshReplacesTheList) {
  servePage(1, 1, 20);
  servePage(2, 21, 20);
  show();
  scrollToEnd();
  settleAll();
  ASSERT_EQ(screen->rssItems().count(), 40u);

  // Replies for page 3 are held, so the screen stays loading while reloadContent is called. That
  // call sets no refreshing and sends no extra page 1. Once page 3 is released it comes back
  // empty.
  auto held = server.holdReplies(builderPath("rss/list"));
  scrollToEnd();
  ASSERT_TRUE(runUntil([&] { return held->arrivedCount() == 1; }));
  ASSERT_TRUE(screen->loading());
  screen->reloadContent();  // ignored: a page is loading
  EXPECT_FALSE(screen->refreshing());
  held->open();
  settleAll();
  EXPECT_EQ(requestedPages(), (std::vector<std::string>{"1", "2", "3"}));

  // The refresh replaces the list instead of appending to it: five items, starting at Story 101.
  servePage(1, 101, 5);
  screen->reloadContent();
  EXPECT_TRUE(screen->refreshing());
  settleAll();
  EXPECT_FALSE(screen->refreshing());
  EXPECT_EQ(requestedPages().back(), "1");
  EXPECT_EQ(screen->rssItems().count(), 5u);
  EXPECT_EQ(titleAt(0), "Story 101");
}

TEST_F(DW_RSSViewControllerTest, AnEmptyPageEndsTheFeedUntilARefresh) {
  servePage(1, 1, 20);
  show();
  // Page 2 is not served, so the first end of the list ends the feed. Later ends send nothing,
  // which gives exactly 1 then 2.
  scrollToEnd();  // page 2: empty, the end of the feed
  settleAll();
  EXPECT_EQ(screen->rssItems().count(), 20u);
  EXPECT_FALSE(screen->loading());
  for (int i = 0; i < 3; ++i) {
    scrollToEnd();  // nothing more is asked for
    settleAll();
  }
  EXPECT_EQ(requestedPages(), (std::vector<std::string>{"1", "2"}));

  // A refresh starts from page 1 and pages on until the next empty page.
  servePage(2, 21, 20);
  screen->reloadContent();
  settleAll();
  scrollToEnd();
  settleAll();
  EXPECT_EQ(screen->rssItems().count(), 40u);
  scrollToEnd();  // page 3: empty
  settleAll();
  scrollToEnd();
  settleAll();
  EXPECT_EQ(requestedPages(), (std::vector<std::string>{"1", "2", "1", "2", "3"}));
}

// A failed page is not asked for at every end of the list (a scroll from
// code asks nothing): the feed waits for the user, and a pull loads it from
// page 1 again.
TEST_F(DW_RSSViewControllerTest, AFailedPageWaitsForTheUser) {
  servePage(1, 1, 20);
  servePage(2, 21, 20);
  // Page 2 fails, and the list stays at 20 with nothing loading. Even with failing turned off, the
  // next end neither asks for page 2 nor shows more. Only reloadContent starts again, and then
  // page 2 arrives and gives 40 items.
  failPage(2);
  show();
  scrollToEnd();
  settleAll();
  EXPECT_FALSE(screen->loading());
  EXPECT_EQ(screen->rssItems().count(), 20u);
  failPage(0);
  scrollToEnd();
  settleAll();
  EXPECT_EQ(requestedPages(), (std::vector<std::string>{"1", "2"}));
  EXPECT_FALSE(screen->showingMore());
  screen->reloadContent();
  settleAll();
  scrollToEnd();
  settleAll();
  EXPECT_EQ(requestedPages(), (std::vector<std::string>{"1", "2", "1", "2"}));
  EXPECT_EQ(screen->rssItems().count(), 40u);
}

TEST_F(DW_RSSViewControllerTest, ReturningFromTheArticleFromALoginAndFromAnotherEntry) {
  servePage(1, 1, 20);
  servePage(2, 21, 20);
  setSettings(1, json({{"title_rss", "Kept"}}).dump());
  show();
  auto config = DWConfigManager::sharedManager();
  const auto views = config->dwioCurrentViewInterstitialCount();

  // A row opens its article page; coming back loads nothing.
  screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {0, 3});
  auto article = std::dynamic_pointer_cast<DW_RSSDetailsViewController>(harness->menu->nav->topViewController());
  ASSERT_NE(article, nullptr);
  EXPECT_EQ(article->rssItem(), screen->rssItems().itemAt(3));
  EXPECT_EQ(article->title(), "Harbour News");
  harness->pop();
  settleAll();
  EXPECT_EQ(requestedPages(), (std::vector<std::string>{"1"}));
  EXPECT_EQ(config->dwioCurrentViewInterstitialCount(), views + 1);
  EXPECT_FALSE(screen->goToDetails());

  // A login screen over the menu: the rows stay and the next page comes.
  harness->menu->aboutToShowLogin = true;
  harness->push(ui::make<ui::ViewController>());
  harness->menu->aboutToShowLogin = false;
  harness->pop();
  settleAll();
  EXPECT_EQ(requestedPages(), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(screen->rssItems().count(), 40u);

  // Any other screen: the list goes and page 1 comes again.
  harness->push(ui::make<ui::ViewController>());
  EXPECT_TRUE(screen->rssItems().empty());
  EXPECT_EQ(screen->pages(), 0);
  EXPECT_EQ(screen->feedInfo()->title(), "Kept");  // the settings stay
  harness->pop();
  settleAll();
  EXPECT_EQ(requestedPages().back(), "1");
  EXPECT_EQ(screen->rssItems().count(), 20u);
}

// The loading view shows only while a page is on its way and goes with it.
// Back from a login after a failed later page, the page is asked for again
// under it; back from a login once the feed has ended, nothing is asked and
// nothing covers the list.
TEST_F(DW_RSSViewControllerTest, BackFromALoginTheLoadingViewShowsOnlyWithARequest) {
  servePage(1, 1, 20);
  failPage(2);
  show();
  scrollToEnd();
  settleAll();
  ASSERT_EQ(requestedPages(), (std::vector<std::string>{"1", "2"}));
  EXPECT_FALSE(screen->loadingView());

  // Page 2 has failed. The return from a login asks for page 2 again, and the held reply shows
  // that the loading view is up only while that request is open. The failure removes it.
  auto held = server.holdReplies(builderPath("rss/list"));
  harness->menu->aboutToShowLogin = true;
  harness->push(ui::make<ui::ViewController>());
  harness->menu->aboutToShowLogin = false;
  harness->pop();
  ASSERT_TRUE(runUntil([&] { return held->arrivedCount() == 1; }));
  EXPECT_EQ(requestedPages(), (std::vector<std::string>{"1", "2", "2"}));
  EXPECT_TRUE(screen->loadingView()) << "with the page on its way";
  held->open();
  settleAll();
  EXPECT_FALSE(screen->loadingView()) << "gone with the failure";
  EXPECT_FALSE(screen->loading());
  EXPECT_EQ(screen->rssItems().count(), 20u);

  // Page 2 comes empty: the feed has ended. A return from a login asks
  // nothing, and shows no loading view.
  failPage(0);
  screen->reloadContent();
  settleAll();
  scrollToEnd();
  settleAll();
  ASSERT_EQ(requestedPages(), (std::vector<std::string>{"1", "2", "2", "1", "2"}));
  ASSERT_TRUE(screen->rssItems().atEnd());
  harness->menu->aboutToShowLogin = true;
  harness->push(ui::make<ui::ViewController>());
  harness->menu->aboutToShowLogin = false;
  harness->pop();
  settleAll();
  EXPECT_EQ(requestedPages().size(), 5u);
  EXPECT_FALSE(screen->loadingView());
  EXPECT_FALSE(screen->loading());
  EXPECT_EQ(screen->rssItems().count(), 20u);
}

TEST_F(DW_RSSViewControllerTest, ShareMarksTheMenuOnlyFromARow) {
  social::ComposeViewController::setServiceAvailable(social::ComposeService::Twitter, true);
  servePage(1, 1, 3);
  show();
  auto cell = row(1);
  ASSERT_NE(cell, nullptr);
  cell->twitterShareButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_TRUE(harness->menu->backToLastController);
  auto sheet = std::dynamic_pointer_cast<social::ComposeViewController>(harness->menu->presentedViewController());
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(social::ComposeViewControllerTestPeer::urls(*sheet), (std::vector<std::string>{"https://news.example/2"}));
  // Finishing with Done shows the "Shared" alert, which is gone 0.8 seconds later.
  sheet->finish(social::ComposeResult::Done);
  EXPECT_EQ(testing_support::topAlertText(), "Shared / Shared content on Twitter!");
  advance(0.8);
  EXPECT_EQ(testing_support::topAlert(), nullptr);

  // A share called on the screen directly leaves backToLastController false. A cancelled sheet
  // shows no alert.
  harness->menu->backToLastController = false;
  screen->actionShareRSS(screen->rssItems().itemAt(0), "twitter");
  EXPECT_FALSE(harness->menu->backToLastController);
  sheet = std::dynamic_pointer_cast<social::ComposeViewController>(harness->menu->presentedViewController());
  ASSERT_NE(sheet, nullptr);
  sheet->finish(social::ComposeResult::Cancelled);
  EXPECT_EQ(testing_support::topAlert(), nullptr);
}

TEST_F(DW_RSSViewControllerTest, FacebookFeedDialogAndItsResult) {
  servePage(1, 1, 3);
  show();
  // Without the share sheet and with an open session: the feed dialog.
  EXPECT_EQ(DW_RSSViewController::parseURLParams("post_id=12_34&x=a%20b&bare"),
            (std::map<std::string, std::string>{{"post_id", "12_34"}, {"x", "a b"}}));
  screen->openGraphShareWithParams({{"link", "https://news.example/1"}, {"name", "Story 1"}});
  auto dialog = facebook::FeedDialog::shown();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(facebook::FeedDialogTestPeer::parameters(*dialog)["link"], "https://news.example/1");
  // A completion that carries post_id shows the "Shared" alert. A completion without post_id shows
  // none.
  dialog->complete("fbconnect://success?post_id=12_34");
  EXPECT_EQ(testing_support::topAlertText(), "Shared / Shared content on Facebook!");
  advance(0.8);
  screen->openGraphShareWithParams({{"link", "https://news.example/1"}});
  facebook::FeedDialog::shown()->complete("fbconnect://success");
  EXPECT_EQ(testing_support::topAlert(), nullptr);
}

// With no Facebook session, sharing first asks to log in. Cancelling leaves no feed dialog shown.
TEST_F(DW_RSSViewControllerTest, FacebookShareAsksForALoginFirst) {
  servePage(1, 1, 3);
  show();
  screen->shareRSSonFacebook(screen->rssItems().itemAt(0));
  EXPECT_EQ(testing_support::topAlertText(),
            "Login Required / You need to be logged in Facebook to do this action. Do you want to log in now?");
  EXPECT_TRUE(ui::testing::tapAlertButton("Cancel"));
  EXPECT_EQ(facebook::FeedDialog::shown(), nullptr);
}

TEST_F(DW_RSSViewControllerTest, TweetsAndTheDuplicate) {
  // The Twitter stub runs on the same server with consumer "ck"/"cs" and one user. The build info
  // gets the same keys, and the user's token is stored after the screen loads.
  devserver::TwitterStub stub(server);
  stub.setConsumer("ck", "cs");
  const std::string body = stub.addUser("fan", "42", "tk-fan", "ts-fan");
  testing_support::applyInfoSettings(stub.infoSettings());
  DWConfigManager::sharedManager()->storedBuildInfo()["twitter"] = {{"app_id", "ck"}, {"app_secret", "cs"}};
  servePage(1, 1, 3);
  show();
  DWTwitterCore::sharedManager()->storeAccessToken(body);

  screen->shareRSSonTwitter(screen->rssItems().itemAt(0));
  ASSERT_TRUE(runUntil([] { return testing_support::topAlert() != nullptr; }));
  EXPECT_EQ(testing_support::topAlertText(), "Shared / Shared content on Twitter!");
  const auto updates = server.requestsForPath("/1.1/statuses/update.json");
  ASSERT_EQ(updates.size(), 1u);
  // The status sent is the item's title, a space and its url.
  EXPECT_EQ(updates[0].form.at("status"), "Story 1 https://news.example/1");
  advance(0.8);

  // A second identical share is answered as a duplicate. The screen shows "Duplicate Content
  // rejected", and that alert is gone 0.8 seconds later.
  screen->shareRSSonTwitter(screen->rssItems().itemAt(0));
  ASSERT_TRUE(runUntil([] { return testing_support::topAlert() != nullptr; }));
  EXPECT_EQ(testing_support::topAlertText(), "Share / Duplicate Content rejected on Twitter.");
  advance(0.8);
  EXPECT_EQ(testing_support::topAlert(), nullptr);
}

}  // namespace
