/*
 * Tests the Tumblr feed screen against a local stub server: loading and paging posts, the rows
 * each kind of post gets, opening videos, like and unlike, reblog through the comment box, expired
 * tokens and the share sheet. SetUp gives the stub and the shared Tumblr client the same consumer
 * pair, installs a content handler that serves pages out of the `posts` vector, seeds nine posts
 * and builds a feed for channel tb9 that reloads on first appearance. Each test then shows the
 * feed, drives it through scrolling, action methods or notifications, and lets replies and timers
 * run with the base fixture's wait, runUntil and advance before checking the recorded requests,
 * stub state and alerts.
 */
#include "sdk/ViewControllers/social/DWTumblrViewController.h"

#include <gtest/gtest.h>

#include "devserver/TumblrStub.h"
#include "fnd/UserDefaults.h"
#include "sdk/APIClients/BackendTestSupport.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWTwitterCore.h"
#include "sdk/ViewControllers/social/DWTwiterShareActivity.h"
#include "sdk/Managers/DWUserManager.h"
#include "net/OutsideAddress.h"
#include "sdk/ViewControllers/social/testing/DWTumblrViewControllerTestPeer.h"
#include "support/HostileAddresses.h"
#include "sdk/ViewControllers/social/SocialFeedFixture.h"
#include "support/ScreenHarness.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/testing/ActivityViewControllerTestPeer.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/ApplicationDriver.h"
#include "ui/testing/ApplicationTestPeer.h"
#include "ui/testing/Dialogs.h"

namespace {

using devserver::Reply;
using nlohmann::json;

constexpr const char* kTumblrInfoPath = "/dwbbuilder/client/social/getInfo";
constexpr const char* kTumblrContentPath = "/dwbbuilder/client/social/getContent";
constexpr const char* kLikePath = "/v2/user/like";
constexpr const char* kUnlikePath = "/v2/user/unlike";
// The stub and the client get this same key and secret in SetUp, so requests the client signs
// match what the stub expects.
constexpr const char* kTumblrKey = "tumblr-consumer-key";
constexpr const char* kTumblrSecret = "tumblr-consumer-secret";

// Encodes an 8 by 6 blue image as PNG bytes, or returns an empty string when no PNG data comes
// back; the GIF test serves these bytes labelled as image/gif.
std::string tumblrPNG() {
  auto data = gfx::Image::make(8, 6, gfx::Color::blueColor())->pngData();
  return data ? std::string(data->begin(), data->end()) : std::string();
}

class DWTumblrViewControllerTest
    : public testing_support::SocialFeedTest<DWTumblrViewController, devserver::TumblrStub> {
protected:
  void SetUp() override {
    SocialFeedTest::SetUp();
    // Account record for the info endpoint; a test can replace it with setInfo, as the null-info
    // test does.
    info = json{{"screenName", "tidewater"}, {"name", "Tidewater"}, {"posts", 1234}, {"thumbnailBig", ""}};
    stub->setConsumer(kTumblrKey, kTumblrSecret);
    applyStubSettings(8, 6);
    auto client = DWConfigManager::sharedManager()->tumblr();
    client->setOAuthConsumerKey(std::string(kTumblrKey));
    client->setOAuthConsumerSecret(std::string(kTumblrSecret));
    // Serves page `pn` of `limit` posts from `posts`, under the mutex because the test thread
    // edits the vector while the server reads it.
    server.setHandler(kTumblrContentPath, [this](const devserver::RecordedRequest& r) {
      std::lock_guard lock(mutex);
      // Prefixing "0" turns a missing parameter into 0 instead of making stol throw. For example,
      // pn=2 and limit=6 give indices 6 to 11, cut to 6, 7 and 8 by the nine posts; pn=3 starts at
      // 12 and gives an empty page.
      const long page = std::stol("0" + r.param("pn")), limit = std::stol("0" + r.param("limit"));
      json result = json::array();
      // The `page > 0` test stops a page of 0 from starting at a negative index.
      for (long i = (page - 1) * limit; page > 0 && i < page * limit && i < static_cast<long>(posts.size()); ++i)
        result.push_back(posts[static_cast<std::size_t>(i)]);
      return Reply::json({{"status", "SUCCESS"}, {"result", result}});
    });
    // Nine posts make one full page of six, a second page of three and an empty third page, which
    // the paging test walks through.
    for (int n = 0; n < 9; ++n) addPost(post(n));
    feed = ui::make<DWTumblrViewController>();
    feed->setChannel(channel());
    // Without this flag the first appearance would not fetch anything; the first test checks that
    // one appearance makes exactly one info and one content request.
    feed->setNeedReload(true);
  }
  // The id "tb9" comes back as the feed_id parameter of content requests, and the name becomes the
  // feed's title.
  static std::shared_ptr<DWChannel> channel() {
    auto ch = DWChannel::initWithEntry({{"id", "tb9"}});
    ch->setChannelID(std::string("tb9"));
    ch->setName(std::string("Tidewater on Tumblr"));
    return ch;
  }
  // The full image and the thumbnail share one address; the video URL and source URL are the same
  // for every media entry.
  json media(const std::string& type, const std::string& image) const {
    return {{"mediaType", type},
            {"fullImage", image},
            {"thumb", image},
            {"url", "https://tumblr.example/v.mp4"},
            {"sourceURL", "https://tumblr.example/v.mp4"}};
  }
  // A picture post with one picture, a title and a description.
  json post(int n) const {
    // Ids run 5000 + n and reblog keys "rk-n"; the like and reblog tests look posts up in the stub
    // by these, for example "5001" for post(1). Title and description are wrapped in <p> tags,
    // which the share text strips, giving 'Post 0'.
    return {{"id", 5000 + n},
            {"key", "rk-" + std::to_string(n)},
            {"type", "TUMBLR"},
            {"subType", "PICTURE"},
            {"title", "<p>Post " + std::to_string(n) + "</p>"},
            {"description", "<p>About post " + std::to_string(n) + "</p>"},
            {"createdAt", "2026-12-12T10:00:00"},
            {"url", "https://tidewater.tumblr.example/post/" + std::to_string(n)},
            {"source", "https://tidewater.tumblr.example/post/" + std::to_string(n)},
            {"user", {{"user_screen_name", "tidewater"}, {"profile_thumbnail", server.baseURL() + "/p.png"}}},
            {"stats", {{"likes", 12}}},
            {"isLiked", false},
            {"media", json::array({media("PICTURE", server.baseURL() + "/p.png")})}};
  }
  // Registers the post's id and reblog key with the stub before adding it to the served list, so
  // that like and reblog requests naming it are known to the stub.
  void addPost(json entry) {
    stub->addPost(std::to_string(entry["id"].get<int>()), entry["key"].get<std::string>());
    std::lock_guard lock(mutex);
    posts.push_back(std::move(entry));
  }
  // Replaces only the served entry; the stub keeps whatever ids were registered earlier. The index
  // must already exist, because operator[] does no bounds check.
  void setPost(std::size_t index, json entry) {
    std::lock_guard lock(mutex);
    posts[index] = std::move(entry);
  }
  // A login as the Tumblr login screen leaves it: the token pair with the
  // client and in the secret store, the user's blog in the defaults.
  void logIn() {
    // The stub hands out a token pair; the client gets it and the config manager stores it. The
    // loop then waits until the blog's base hostname shows up in the defaults, and the ASSERT
    // fails the test if it never does.
    const auto [key, secret] = stub->grantAccessToken();
    auto client = DWConfigManager::sharedManager()->tumblr();
    client->setOAuthToken(key);
    client->setOAuthTokenSecret(secret);
    DWConfigManager::sharedManager()->tumblrStoreAccessTokens();
    ASSERT_TRUE(runUntil([] {
      return fnd::UserDefaults::standard()->stringForKey(DWConfigManager::kTumblrBaseHostnameKey).has_value();
    }));
  }
  std::vector<devserver::RecordedRequest> contentRequests() const { return server.requestsForPath(kTumblrContentPath); }
  std::size_t infoRequests() const { return server.requestsForPath(kTumblrInfoPath).size(); }
  long sections() { return feed->tableView()->numberOfSections(); }
  // Asks the controller's height delegate method directly, so the answer does not depend on which
  // rows are laid out.
  double height(long section, long row) {
    return feed->tableViewHeightForRowAtIndexPath(*feed->tableView(), {section, row});
  }
  // The footer of a post's section, scrolled into view.
  std::shared_ptr<DWTumblrPostCell> footer(long section) {
    // The footer is the last row of the section.
    auto table = feed->tableView();
    const ui::IndexPath ip{section, rows(section) - 1};
    // Lays out, scrolls the row to the middle and lays out again, so the row has a cell to return;
    // the cast gives null if that cell is not a DWTumblrPostCell.
    table->layoutIfNeeded();
    table->scrollToRowAtIndexPath(ip, ui::TableViewScrollPosition::Middle, false);
    table->layoutIfNeeded();
    return std::dynamic_pointer_cast<DWTumblrPostCell>(table->cellForRowAtIndexPath(ip));
  }
  // Joins title and message with " / " so tests can compare one string; gives an empty string when
  // no alert is up.
  std::string alertText() const { return alert() ? alert()->title() + " / " + alert()->message() : ""; }

  // Posts the content handler serves, in order; every access goes through the mutex.
  std::vector<json> posts;
};

// ---------------------------------------------------------------- loading

TEST_F(DWTumblrViewControllerTest, TheFirstAppearanceLoadsTheAccountAndSixPostsAsSections) {
  // One appearance should make exactly one info request and one content request for page 1 with a
  // limit of 6.
  show();
  EXPECT_EQ(feed->title(), "Tidewater on Tumblr");
  EXPECT_EQ(infoRequests(), 1u);
  ASSERT_EQ(contentRequests().size(), 1u);
  EXPECT_EQ(contentRequests()[0].param("feed_id"), "tb9");
  EXPECT_EQ(contentRequests()[0].param("pn"), "1");
  EXPECT_EQ(contentRequests()[0].param("limit"), "6");
  EXPECT_EQ(feed->pages(), 1);
  EXPECT_FALSE(feed->loading());
  EXPECT_FALSE(feed->refreshing());
  // Seven sections: a first section of one row, then one section for each of the six posts.
  EXPECT_EQ(sections(), 7);
  EXPECT_EQ(rows(0), 1);
  EXPECT_EQ(rows(1), 5);  // header, title, one picture, description, footer
  auto cell = footer(1);
  ASSERT_TRUE(cell);
  // Section 1 holds item 0, so post sections sit one after their item index.
  EXPECT_EQ(cell->mySocialItem(), feed->socialItems().itemAt(0));
  // Later appearances keep the list.
  feed->viewDidAppear(false);
  // A second appearance makes no new content request.
  wait();
  EXPECT_EQ(contentRequests().size(), 1u);
}

TEST_F(DWTumblrViewControllerTest, PostSectionsByKindOfPost) {
  // Five variants of a post, each changing one field, take the places of the first five posts.
  json noMedia = post(0), noDescription = post(1), link = post(2), twoPictures = post(3), nullSubtype = post(4);
  noMedia["media"] = json::array();
  noMedia["subType"] = "text";
  noDescription["description"] = "";
  link["subType"] = "LINK";
  link["media"] = json::array({media("LINK", server.baseURL() + "/p.png")});
  twoPictures["media"].push_back(media("PICTURE", server.baseURL() + "/p.png"));
  nullSubtype["subType"] = nullptr;
  // Index i picks variant i, so section i + 1 shows that variant.
  for (std::size_t i = 0; i < 5; ++i) setPost(i, std::vector<json>{noMedia, noDescription, link, twoPictures, nullSubtype}[i]);
  show();
  struct Case {
    const char* name;
    long section, rows;
    // Rows that are 0 high.
    std::vector<long> flat;
  };
  // Sections are post index + 1; `rows` counts header, title, one row per media entry, description
  // and footer, and `flat` lists the rows expected to be 0 high.
  const Case cases[] = {
      {"no media: header, title, description, footer", 1, 4, {}},
      {"no description: its row stays, 0 high", 2, 5, {3}},
      {"a LINK post's media rows are 0 high", 3, 5, {2}},
      {"one row per picture", 4, 6, {}},
      {"a null subtype's media rows are 0 high", 5, 5, {2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(rows(c.section), c.rows);
    // Every kind of post has a 60-high header and an 82-high footer.
    EXPECT_EQ(height(c.section, 0), 60);
    EXPECT_EQ(height(c.section, c.rows - 1), 82);
    for (long r = 0; r < c.rows; ++r) {
      const bool flat = std::find(c.flat.begin(), c.flat.end(), r) != c.flat.end();
      // Exactly the rows listed in `flat` are 0 high; every other row has some height.
      EXPECT_EQ(height(c.section, r) == 0, flat) << "row " << r;
    }
  }
  // The LINK post's media row is still filled with its picture.
  auto cell = std::dynamic_pointer_cast<DWTumblrPostCell>(
      feed->tableViewCellForRowAtIndexPath(*feed->tableView(), {3, 2}));
  // A 0-high media row still gets a cell tied to its post, here item 2.
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->mySocialItem(), feed->socialItems().itemAt(2));
}

TEST_F(DWTumblrViewControllerTest, TheBandUnderTheListAsksForTheNextPageUntilAPageIsEmpty) {
  show();
  // Reaching the end asks for page 2, which brings posts 6 to 8 and makes nine items.
  scrollToEnd();
  wait();
  ASSERT_EQ(contentRequests().size(), 2u);
  EXPECT_EQ(contentRequests()[1].param("pn"), "2");
  EXPECT_EQ(contentRequests()[1].param("limit"), "6");
  EXPECT_EQ(feed->socialItems().count(), 9u);
  // Page 3 is empty, which clears the loading flag and hides the band that asks for more.
  scrollToEnd();
  wait();
  ASSERT_EQ(contentRequests().size(), 3u);
  EXPECT_EQ(contentRequests()[2].param("pn"), "3");
  EXPECT_FALSE(feed->loading()) << "an empty page ends the loading";
  EXPECT_FALSE(feed->showingMore());
  // Once a page has come back empty, scrolling to the end asks for nothing more.
  scrollToEnd();
  wait();
  EXPECT_EQ(contentRequests().size(), 3u) << "the feed has ended";
  // A pull starts over from page 1.
  feed->reloadContent();
  wait();
  ASSERT_EQ(contentRequests().size(), 4u);
  EXPECT_EQ(contentRequests()[3].param("pn"), "1");
  EXPECT_EQ(feed->socialItems().count(), 6u);
  EXPECT_EQ(feed->pages(), 1);
}

TEST_F(DWTumblrViewControllerTest, PullingWhileAPageLoadsStartsNoReload) {
  show();
  // Holds page 2's reply, so the feed stays in its loading state until the hold is opened.
  auto held = server.holdReplies(kTumblrContentPath);
  scrollToEnd();
  ASSERT_TRUE(runUntil([&] { return held->heldCount() == 1; }));
  EXPECT_TRUE(feed->loading());
  // A pull during that load starts no reload: no second info request and no refreshing flag.
  feed->reloadContent();
  runUntilIdle();
  EXPECT_EQ(infoRequests(), 1u);
  EXPECT_FALSE(feed->refreshing());
  // Opening the hold lets page 2 arrive, and it is appended as if no pull had happened.
  held->open();
  wait();
  EXPECT_EQ(feed->socialItems().count(), 9u);
}

TEST_F(DWTumblrViewControllerTest, ANullInfoShowsTheRetreivingAlertOnceAndHidesTheList) {
  // A null account record stops the load before any content request and hides the table by setting
  // its alpha to 0.
  setInfo(json(nullptr));
  show();
  const auto& alerts = ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared());
  // The alert must appear exactly once, although more than one path of the load could fail.
  ASSERT_EQ(std::count_if(alerts.begin(), alerts.end(),
                          [](const auto& a) { return a->message() == "There was a problem retreiving the data."; }),
            1);
  EXPECT_EQ(alert()->title(), "Error");
  EXPECT_TRUE(contentRequests().empty());
  EXPECT_EQ(feed->tableView()->alpha(), 0);
  EXPECT_FALSE(feed->loading());
  EXPECT_FALSE(feed->refreshing());
  EXPECT_FALSE(feed->loadingView());
  // A later load brings the list back.
  setInfo(json{{"screenName", "tidewater"}});
  feed->reloadContent();
  wait();
  EXPECT_EQ(feed->tableView()->alpha(), 1);
  EXPECT_EQ(feed->socialItems().count(), 6u);
}

TEST_F(DWTumblrViewControllerTest, ComingBackFromAVideoKeepsTheList) {
  show();
  // A post's YouTube link opened the player over the feed.
  feed->setGoToDetails(true);
  feed->viewDidAppear(false);
  wait();
  EXPECT_EQ(infoRequests(), 1u);
  EXPECT_EQ(contentRequests().size(), 1u);
  EXPECT_FALSE(feed->goToDetails());
  EXPECT_EQ(feed->socialItems().count(), 6u);
}

TEST_F(DWTumblrViewControllerTest, APageShowsOnlyOnceItsOwnPostsHaveMeasured) {
  show();
  // When the next page's first post has measured, another feed's posts
  // announce theirs: the page still waits for the rest of its own.
  bool checked = false, inside = false;
  std::size_t shownThen = 0;
  // While the next page is measuring, the first loaded notification from the feed makes this
  // observer post six more, as if another feed's posts had finished. The `inside` flag stops the
  // nested posts from running this block again, and `checked` makes it run once.
  fnd::NotificationCenter::defaultCenter().addObserver(this, DWSocialItem::kLoadedNotification,
                                                       [&](const fnd::Notification&) {
                                                         if (inside || checked || !DWTumblrViewControllerTestPeer::isMeasuringPage(*feed)) return;
                                                         inside = true;
                                                         for (int i = 0; i < 6; ++i)
                                                           fnd::NotificationCenter::defaultCenter().post(
                                                               DWSocialItem::kLoadedNotification);
                                                         inside = false;
                                                         checked = true;
                                                         shownThen = feed->socialItems().count();
                                                       });
  scrollToEnd();
  wait();
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
  ASSERT_TRUE(checked);
  // After those six extra notifications the list still holds the first page's six items, so the
  // new page is not shown early.
  EXPECT_EQ(shownThen, 6u);
  EXPECT_EQ(feed->socialItems().count(), 9u);
  // After page 2 is shown, every item has a measured title height.
  for (const auto& item : feed->socialItems().items()) EXPECT_GT(item->titleWebViewHeight(), 0);
}

TEST_F(DWTumblrViewControllerTest, PlayRequestsOpenTheVideoOutsideFromTheScreenOnDisplay) {
  show();
  auto app = ui::Application::shared();
  struct Case {
    const char* name;
    std::string source;
    bool opened;
  };
  // A space in the first address has to be escaped before it is opened; the file address and the
  // empty address are not opened and give an error alert instead.
  const Case cases[] = {{kDWTumblrPlayVideo, "https://tumblr.example/a video.mp4", true},
                        {kDWTumblrPlayVideoDetail, "https://tumblr.example/b.mp4", true},
                        {kDWTumblrPlayVideoDetail, "file:///etc/passwd", false},
                        {kDWTumblrPlayVideo, "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const auto before = ui::ApplicationTestPeer::openedURLs(*app).size();
    fnd::NotificationCenter::defaultCenter().post(c.name, fnd::Dictionary{{"sourceURL", c.source}});
    if (c.opened) {
      ASSERT_EQ(ui::ApplicationTestPeer::openedURLs(*app).size(), before + 1);
      EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*app).back().find(' '), std::string::npos) << "escaped";
    } else {
      EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*app).size(), before);
      EXPECT_EQ(alertText(), "Error / Could not open video");
      alert()->dismissWithClickedButtonIndex(0, false);
    }
  }
  // A video's address is opened outside only through the check of such
  // addresses. (The address is escaped first: a line break or a byte that is
  // not UTF-8 becomes an escape, and what that gives may pass.)
  for (const auto& address : testing_support::hostileAddresses()) {
    const auto before = ui::ApplicationTestPeer::openedURLs(*app).size();
    fnd::NotificationCenter::defaultCenter().post(kDWTumblrPlayVideo, fnd::Dictionary{{"sourceURL", address}});
    if (auto shown = alert()) shown->dismissWithClickedButtonIndex(0, false);
    if (ui::ApplicationTestPeer::openedURLs(*app).size() > before) {
      EXPECT_TRUE(net::checkOutsideAddress(ui::ApplicationTestPeer::openedURLs(*app).back())) << testing_support::shown(address);
    }
  }
  const auto opened = ui::ApplicationTestPeer::openedURLs(*app).size();
  // None of these four addresses may be opened.
  for (const std::string address : {"javascript:alert(1)", "evilapp://www.youtube.com/user/x",
                                    "https://user@tumblr.example/a.mp4", "data:video/mp4,x"})
    fnd::NotificationCenter::defaultCenter().post(kDWTumblrPlayVideo, fnd::Dictionary{{"sourceURL", address}});
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*app).size(), opened);
  // A feed that is not on display leaves the request to the one that is.
  auto other = ui::make<DWTumblrViewController>();
  const auto alerts = ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size();
  fnd::NotificationCenter::defaultCenter().post(kDWTumblrPlayVideo, fnd::Dictionary{{"sourceURL", std::string("x")}});
  EXPECT_EQ(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size(), alerts + 1);
}

TEST_F(DWTumblrViewControllerTest, AnAnimatedGIFDownloadsWithoutHoldingUpTheMainLoop) {
  json gif = post(0);
  // The post's only picture is served as a GIF.
  gif["media"] = json::array({media("PICTURE", server.baseURL() + "/a.gif")});
  setPost(0, gif);
  // PNG bytes labelled as a GIF; the hold keeps the reply back until it is opened.
  server.setReply("/a.gif", Reply::text(tumblrPNG(), 200, "image/gif"));
  auto held = server.holdReplies("/a.gif");
  present(feed);
  ASSERT_TRUE(runUntil([&] { return feed->socialItems().count() == 6 && !feed->loading(); }));
  auto table = feed->tableView();
  table->layoutIfNeeded();
  // Section 1 row 2 is post 0's picture row: header, title, then media.
  auto cell = std::dynamic_pointer_cast<DWTumblrPostCell>(table->cellForRowAtIndexPath({1, 2}));
  ASSERT_TRUE(cell);
  ASSERT_TRUE(runUntil([&] { return held->heldCount() >= 1; }));
  // While the picture is on its way, the main loop goes on.
  bool ran = false;
  // A timer on the main loop must still fire while the picture's reply is held, and the picture
  // stays empty until the reply is released.
  fnd::RunLoop::main().postAfter(1, [&] { ran = true; });
  advance(1);
  EXPECT_TRUE(runUntil([&] { return ran; }));
  EXPECT_FALSE(cell->pictureView()->image());
  held->open();
  EXPECT_TRUE(runUntil([&] { return cell->pictureView()->image() != nullptr; }));
}

// ---------------------------------------------------------------- login and the reload after it

TEST_F(DWTumblrViewControllerTest, ALikeWhileLoggedOutAsksForTheLoginAndIsRepeatedAfterIt) {
  show();
  scrollToEnd();
  wait();
  // Two pages have loaded, so the login reload later has to cover both.
  ASSERT_EQ(feed->pages(), 2);
  auto table = feed->tableView();
  // footer() scrolls the table, so the offset is set to 300 again after it, before the like that
  // the reload must keep.
  table->setContentOffset({0, 300});
  // Section 2 is post 1, so the like that waits for the login is for id 5001.
  auto cell = footer(2);
  ASSERT_TRUE(cell);
  table->setContentOffset({0, 300});
  feed->actionLikePost(*cell->likeButton());
  EXPECT_EQ(alertText(),
            "Login Required / You need to be logged in to perform this action. Do you want to Log in now?");
  ASSERT_TRUE(ui::testing::tapAlertButton("Log in"));
  // Choosing to log in leaves the like pending until tumblrLoginComplete.
  EXPECT_TRUE(feed->isLikeNeeded());
  ASSERT_TRUE(runUntil([&] {
    return std::dynamic_pointer_cast<DWTumblrLoginViewController>(harness->menu->presentedViewController()) != nullptr;
  }));
  logIn();
  const auto before = infoRequests();
  feed->tumblrLoginComplete();
  wait();
  EXPECT_TRUE(stub->isLiked("5001")) << "the waiting like went out";
  EXPECT_FALSE(feed->isLikeNeeded());
  // Every page loaded so far, again as one page 1, with the user's token.
  EXPECT_EQ(infoRequests(), before + 1);
  const auto reload = contentRequests().back();
  EXPECT_EQ(reload.param("pn"), "1");
  EXPECT_EQ(reload.param("limit"), "12");
  EXPECT_FALSE(reload.param("device_token").empty());
  EXPECT_EQ(feed->socialItems().count(), 9u);
  // The page count stays at 2 and the offset stays at 300, so the user keeps the same place in the
  // list.
  EXPECT_EQ(feed->pages(), 2) << "the next page is page 3";
  EXPECT_EQ(feed->tableViewScrollRect().y, 300);
  EXPECT_EQ(table->contentOffset().y, 300);
  EXPECT_EQ(stub->rejectedCount(), 0u);
}

// ---------------------------------------------------------------- like and unlike

TEST_F(DWTumblrViewControllerTest, LikeThenUnlikeGoToTumblrAndShowInTheFooter) {
  logIn();
  show();
  auto cell = footer(1);
  ASSERT_TRUE(cell);
  feed->actionLikePost(*cell->likeButton());
  // Two taps in a row send one like request.
  feed->actionLikePost(*cell->likeButton());  // tapped twice: one request
  ASSERT_TRUE(runUntil([&] { return alertText() == "Success / Liked on Tumblr"; }));
  EXPECT_TRUE(stub->isLiked("5000"));
  wait();
  ASSERT_EQ(server.requestsForPath(kLikePath).size(), 1u);
  // The like is sent with the post's reblog key, and the feed keeps that key.
  EXPECT_EQ(server.requestsForPath(kLikePath)[0].form.at("reblog_key"), "rk-0");
  EXPECT_EQ(feed->reblogkey(), "rk-0");
  EXPECT_EQ(feed->socialItems().itemAt(0)->isLiked(), true);
  auto shown = alert();
  // The success alert is gone 0.75 seconds later; the footer, fetched again, shows the button
  // selected.
  advance(0.75);
  EXPECT_FALSE(shown->isVisible());
  cell = footer(1);
  ASSERT_TRUE(cell);
  EXPECT_TRUE(cell->likeButton()->isSelected());
  // A selected button unlikes.
  feed->actionLikePost(*cell->likeButton());
  ASSERT_TRUE(runUntil([&] { return alertText() == "Success / Unliked on Tumblr"; }));
  EXPECT_EQ(server.requestsForPath(kUnlikePath).size(), 1u);
  EXPECT_FALSE(stub->isLiked("5000"));
  EXPECT_EQ(feed->socialItems().itemAt(0)->isLiked(), false);
  EXPECT_EQ(stub->rejectedCount(), 0u);
}

TEST_F(DWTumblrViewControllerTest, AnExpiredTokenLogsOutTellsTheUserAndOpensTheLogin) {
  logIn();
  show();
  // From here the stub turns down the stored tokens, so the like below is refused.
  stub->expireAccessTokens();
  auto cell = footer(1);
  feed->actionLikePost(*cell->likeButton());
  ASSERT_TRUE(runUntil([&] { return feed->tokenExpiredAlertView() && feed->tokenExpiredAlertView()->isVisible(); }));
  EXPECT_EQ(alertText(), "Error / Your Tumblr auth token is expired. You need to login to Tumblr again.");
  // It goes by itself: a reader (the console) waits for it to go, not for a tap.
  EXPECT_TRUE(feed->tokenExpiredAlertView()->closesByItself());
  // The refusal logs the user out and keeps the like pending for the next login.
  EXPECT_FALSE(DWConfigManager::sharedManager()->tumblrIsAuthenticated());
  EXPECT_TRUE(feed->isLikeNeeded());
  // After 2 seconds the alert is gone and the login screen is presented.
  advance(2);
  EXPECT_FALSE(feed->tokenExpiredAlertView()->isVisible());
  EXPECT_TRUE(runUntil([&] {
    return std::dynamic_pointer_cast<DWTumblrLoginViewController>(harness->menu->presentedViewController()) != nullptr;
  }));
  EXPECT_FALSE(stub->isLiked("5000"));
}

// The feed released while its token-expiry alert is up (the user went to
// another screen): the alert still closes by itself, and no login follows
// for a feed that is gone. The alert once stayed up for good.
TEST_F(DWTumblrViewControllerTest, TheTokenExpiryAlertClosesWhenItsFeedIsGoneFirst) {
  logIn();
  show();
  stub->expireAccessTokens();
  feed->actionLikePost(*footer(1)->likeButton());
  ASSERT_TRUE(runUntil([&] { return feed->tokenExpiredAlertView() && feed->tokenExpiredAlertView()->isVisible(); }));
  const auto shown = feed->tokenExpiredAlertView();
  // Replacing the navigation stack and then resetting `feed` drops the feed while its alert is
  // still up.
  harness->menu->nav->setViewControllers({ui::make<ui::ViewController>()}, false);
  runUntilIdle();
  std::weak_ptr<DWTumblrViewController> released = feed;
  feed.reset();
  // If anything else still held the feed, this test would not be checking a released feed.
  ASSERT_TRUE(released.expired()) << "the feed is held elsewhere";
  EXPECT_TRUE(shown->isVisible());
  // The alert still closes on its own timer, and no login is presented for the feed that is gone.
  advance(2);
  EXPECT_FALSE(shown->isVisible());
  EXPECT_TRUE(ui::AlertJournal::shared()->visibleAlerts().empty());
  EXPECT_FALSE(harness->menu->presentedViewController());
}

TEST_F(DWTumblrViewControllerTest, ALikeRefusedOtherwiseChangesNothing) {
  logIn();
  show();
  // A 500 answer that is not about the token shows no alert and leaves the post unliked.
  server.setReply(kLikePath, Reply::json({{"meta", {{"status", 500}, {"msg", "Oops"}}}}, 500));
  const auto alerts = ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size();
  feed->actionLikePost(*footer(1)->likeButton());
  ASSERT_TRUE(runUntil([&] { return server.requestsForPath(kLikePath).size() == 1; }));
  wait();
  EXPECT_EQ(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size(), alerts);
  EXPECT_EQ(feed->socialItems().itemAt(0)->isLiked(), false);
}

// ---------------------------------------------------------------- reblog

TEST_F(DWTumblrViewControllerTest, ReblogWhileLoggedOutKeepsTheCellAndIsNotRepeatedAfterTheLogin) {
  show();
  auto cell = footer(2);
  // The reblog asks for the login but keeps the cell it was started from.
  feed->actionComment(*cell->commentButton());
  EXPECT_EQ(feed->cellForCommenting(), cell);
  EXPECT_EQ(alertText(),
            "Login Required / You need to be logged in to perform this action. Do you want to Log in now?");
  ASSERT_TRUE(ui::testing::tapAlertButton("Log in"));
  // Unlike a like, a reblog is not marked as waiting, so after the login no comment box opens and
  // no reblog is sent.
  EXPECT_FALSE(feed->isLikeNeeded());
  logIn();
  feed->tumblrLoginComplete();
  wait();
  EXPECT_FALSE(feed->commentOverlay() && feed->commentOverlay()->isShown());
  EXPECT_TRUE(stub->reblogs().empty());
}

TEST_F(DWTumblrViewControllerTest, TheCommentBoxOpensEmptyAtItsPlaceAndSendsEvenAnEmptyComment) {
  logIn();
  show();
  auto cell = footer(1);
  feed->actionComment(*cell->commentButton());
  auto overlay = feed->commentOverlay();
  ASSERT_TRUE(overlay);
  advance(0.5);
  // Worked layout: the box is 280 by 140 at (20, 84); the background reaches 5 further on each
  // side and is 200 high; the send button sits at x = 300 - 280 / 3 and y = 84 + 140 = 224.
  EXPECT_EQ(overlay->commentBox()->frame(), gfx::Rect(20, 84, 280, 140));
  EXPECT_EQ(overlay->commentControlBackground()->frame(), gfx::Rect(15, 79, 290, 200));
  EXPECT_EQ(overlay->sendCommentButton()->frame().origin, gfx::Point(300 - 280.0 / 3, 224));
  EXPECT_EQ(overlay->backdrop()->alpha(), 0.75);
  EXPECT_EQ(overlay->commentBox()->text(), "");
  overlay->commentBox()->setText("typed, then cancelled");
  // Text typed before a cancel is not kept: the next opening shows an empty box.
  feed->hideCommentsBox();
  advance(0.5);
  EXPECT_EQ(overlay->commentBox()->alpha(), 0);
  feed->actionComment(*cell->commentButton());
  advance(0.5);
  EXPECT_EQ(overlay->commentBox()->text(), "") << "each opening starts empty";
  // Sending disables the send button, so the comment cannot be sent twice; even an empty comment
  // is reblogged to the user's blog for post 5000.
  feed->finishComment();
  EXPECT_FALSE(overlay->sendCommentButton()->isUserInteractionEnabled());
  ASSERT_TRUE(runUntil([&] { return alertText() == "Success / Reblogged on Tumblr"; }));
  ASSERT_EQ(stub->reblogs().size(), 1u);
  EXPECT_EQ(stub->reblogs()[0].comment, "");
  EXPECT_EQ(stub->reblogs()[0].id, "5000");
  EXPECT_EQ(stub->reblogs()[0].blog, stub->blogName());
  advance(0.5);
  EXPECT_FALSE(overlay->isShown());
}

TEST_F(DWTumblrViewControllerTest, TheReblogGoesToThePostTheBoxWasOpenedForAcrossAReload) {
  logIn();
  show();
  auto cell = footer(1);
  feed->actionComment(*cell->commentButton());
  // Opening the box remembers the post itself, item 0 here, not just its row.
  ASSERT_EQ(DWTumblrViewControllerTestPeer::postForCommenting(*feed), feed->socialItems().itemAt(0));
  // The list reloads under the open box: the first post is another one now.
  json replacement = post(40);
  // Post 5040 is registered with the stub first, then put in place of post 0, so the reload
  // changes which post item 0 holds.
  addPost(replacement);
  setPost(0, replacement);
  feed->reloadContent();
  wait();
  ASSERT_EQ(feed->socialItems().itemAt(0)->originalDict()["id"], 5040);
  feed->commentOverlay()->commentBox()->setText("Lovely harbour");
  feed->finishComment();
  ASSERT_TRUE(runUntil([&] { return stub->reblogs().size() == 1; }));
  // The reblog goes to post 5000 with its own key, although item 0 is now 5040.
  EXPECT_EQ(stub->reblogs()[0].id, "5000");
  EXPECT_EQ(stub->reblogs()[0].reblogKey, "rk-0");
  EXPECT_EQ(stub->reblogs()[0].comment, "Lovely harbour");
}

TEST_F(DWTumblrViewControllerTest, AFailedReblogOffersThePostOnTumblr) {
  logIn();
  show();
  const std::string reblogPath = "/v2/blog/" + stub->blogName() + "/post/reblog";
  // Every reblog is turned down with a 400, so each case reaches the offer to open the post on
  // Tumblr.
  server.setReply(reblogPath, Reply::json({{"meta", {{"status", 400}, {"msg", "Bad Request"}}}}, 400));
  struct Case {
    const char* name;
    bool appInstalled;
    std::string source;
    std::string opened;  // empty: the last alert
  };
  // Without the Tumblr app, the post's source page opens if it can be opened; an address that
  // cannot be opened gives a second error alert. With the app's scheme registered, the app's
  // callback URL for the blog and post id is opened in its place.
  const Case cases[] = {
      {"the post's page", false, "https://tidewater.tumblr.example/post/0", "https://tidewater.tumblr.example/post/0"},
      {"no page to open", false, "javascript:alert(1)", ""},
      {"the Tumblr application", true, "https://x.example", "tumblr://x-callback-url/blog?blogName=tidewater&postID=5000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.appInstalled) ui::testing::ApplicationDriver::registerURLScheme("tumblr");
    feed->socialItems().itemAt(0)->setSource(c.source);
    feed->actionComment(*footer(1)->commentButton());
    advance(0.5);
    const auto before = ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).size();
    feed->finishComment();
    ASSERT_TRUE(runUntil([&] {
      return alert() && alert()->isVisible() &&
             alertText() ==
                 "Error / We encountered an error posting the comment. Do you want to go directly to the Tumblr page instead?";
    }));
    ASSERT_TRUE(ui::testing::tapAlertButton("Yes"));
    const auto& opened = ui::ApplicationTestPeer::openedURLs(*ui::Application::shared());
    if (c.opened.empty()) {
      EXPECT_EQ(opened.size(), before);
      EXPECT_EQ(alertText(), "Error / A problem was encountered when trying to reblog on Tumblr.");
      ASSERT_TRUE(ui::testing::tapAlertButton("OK"));
    } else {
      ASSERT_EQ(opened.size(), before + 1);
      EXPECT_EQ(opened.back(), c.opened);
    }
    // Lets the comment box finish closing before the next case opens it again.
    advance(0.5);
  }
}

TEST_F(DWTumblrViewControllerTest, AReblogWithAnExpiredTokenLogsOutAndIsNotRepeated) {
  logIn();
  show();
  feed->actionComment(*footer(1)->commentButton());
  // The token is expired after the box opens, so the send is the request that gets refused.
  stub->expireAccessTokens();
  feed->finishComment();
  ASSERT_TRUE(runUntil([&] { return feed->tokenExpiredAlertView() && feed->tokenExpiredAlertView()->isVisible(); }));
  EXPECT_FALSE(DWConfigManager::sharedManager()->tumblrIsAuthenticated());
  // The user is logged out, but no reblog is kept for the next login, and none is sent after the
  // alert closes.
  EXPECT_FALSE(feed->isLikeNeeded());
  advance(2.5);
  EXPECT_TRUE(stub->reblogs().empty());
}

// ---------------------------------------------------------------- share

TEST_F(DWTumblrViewControllerTest, ShareOffersOurTwitterEntryInPlaceOfTheDevicesByDevice) {
  struct Case {
    const char* name;
    bool pad;
    std::vector<std::string> excluded;
  };
  // On a phone the sheet hides the system Twitter and message entries; on a pad it also hides mail
  // and Facebook.
  const Case cases[] = {
      {"phone", false, {ui::kActivityTypePostToTwitter, ui::kActivityTypeMessage}},
      {"pad", true,
       {ui::kActivityTypePostToTwitter, ui::kActivityTypeMessage, ui::kActivityTypeMail, ui::kActivityTypePostToFacebook}},
  };
  show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fnd::Device::setCurrent(c.pad ? fnd::DeviceProfile::pad() : fnd::DeviceProfile::phone());
    feed->actionShare(*footer(1)->shareButton());
    auto sheet = feed->activityView();
    ASSERT_TRUE(sheet);
    advance(1);
    EXPECT_EQ(ui::ActivityViewControllerTestPeer::excludedActivityTypes(*sheet), c.excluded);
    ASSERT_EQ(ui::ActivityViewControllerTestPeer::activityItems(*sheet).size(), 1u);
    EXPECT_EQ(std::get<std::string>(ui::ActivityViewControllerTestPeer::activityItems(*sheet)[0]),
              "Check this out on Tumblr: 'Post 0' https://tidewater.tumblr.example/post/0");
    runUntilIdle();
    const auto offered = sheet->offeredActivities();
    EXPECT_TRUE(std::any_of(offered.begin(), offered.end(),
                            [](const auto& e) { return e.type == DWTwiterShareActivity::kActivityType; }));
    // The menu is told a login may appear while the sheet is up, and is told it no longer will
    // after a cancel.
    EXPECT_TRUE(harness->menu->aboutToShowLogin);
    // A pad shows the sheet in a popover; a phone presents it from the menu.
    if (c.pad) {
      ASSERT_TRUE(feed->popup());
      EXPECT_TRUE(feed->popup()->isPopoverVisible());
    } else {
      EXPECT_EQ(harness->menu->presentedViewController(), sheet);
    }
    sheet->cancel();
    runUntilIdle();
    EXPECT_FALSE(harness->menu->aboutToShowLogin);
    advance(1);
    runUntilIdle();
    if (c.pad) {
      EXPECT_FALSE(feed->popup()->isPopoverVisible());
    } else {
      EXPECT_EQ(harness->menu->presentedViewController(), nullptr);
    }
  }
}

TEST_F(DWTumblrViewControllerTest, AShareTextWithoutATitleNamesTheFeed) {
  json untitled = post(0);
  untitled["title"] = "";
  setPost(0, untitled);
  show();
  // With an empty title, the text names the feed in its place.
  EXPECT_EQ(DWTumblrShareText(*feed->socialItems().itemAt(0), "Tidewater on Tumblr"),
            "Check this out on Tumblr: 'Tidewater on Tumblr' https://tidewater.tumblr.example/post/0");
  json html = post(1);
  html["title"] = "<p>Boats and <b>nets</b></p>";
  // Tags in the title are removed, keeping their text.
  EXPECT_EQ(DWTumblrShareText(*DWSocialItem::initWithInfoDict(html), "x"),
            "Check this out on Tumblr: 'Boats and nets' https://tidewater.tumblr.example/post/1");
}

TEST_F(DWTumblrViewControllerTest, TheTwitterEntrysEndClosesTheSheet) {
  show();
  feed->actionShare(*footer(1)->shareButton());
  auto sheet = feed->activityView();
  runUntilIdle();
  ASSERT_EQ(harness->menu->presentedViewController(), sheet);
  // The Twitter entry's cancel notification dismisses the sheet as well.
  fnd::NotificationCenter::defaultCenter().post(kDWTwitterEngineControllerDidCancel);
  runUntilIdle();
  EXPECT_EQ(harness->menu->presentedViewController(), nullptr);
}

// The Twitter entry's login, shown over the sheet, is given up: the sheet
// goes with it, no login is pending any more, and the next sheet answers.
TEST_F(DWTumblrViewControllerTest, AGivenUpTwitterLoginOverTheSheetClosesBoth) {
  show();
  feed->actionShare(*footer(1)->shareButton());
  auto sheet = feed->activityView();
  runUntilIdle();
  ASSERT_EQ(harness->menu->presentedViewController(), sheet);
  auto login = ui::make<ui::ViewController>();
  // Stands in for the Twitter login, presented over the sheet.
  sheet->presentViewController(login, false);
  runUntilIdle();
  ASSERT_EQ(sheet->presentedViewController(), login);
  // The cancel dismisses the login and the sheet and clears the menu's login flag.
  fnd::NotificationCenter::defaultCenter().post(kDWTwitterEngineControllerDidCancel);
  runUntilIdle();
  EXPECT_EQ(harness->menu->presentedViewController(), nullptr);
  EXPECT_EQ(sheet->presentedViewController(), nullptr);
  EXPECT_FALSE(harness->menu->aboutToShowLogin);

  feed->actionShare(*footer(1)->shareButton());
  auto next = feed->activityView();
  runUntilIdle();
  ASSERT_EQ(harness->menu->presentedViewController(), next);
  // A new sheet still works: copying dismisses it within a second.
  EXPECT_TRUE(next->chooseActivity(ui::kActivityTypeCopyToPasteboard));
  advance(1);
  EXPECT_EQ(harness->menu->presentedViewController(), nullptr);
}

}  // namespace
