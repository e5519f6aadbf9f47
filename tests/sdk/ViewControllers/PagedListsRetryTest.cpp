// Every list that pages at its end, after a later page failed: the list asks
// nothing more on its own (a layout pass, a scroll from code or a list that
// stays at its end send nothing), the user's next drag to the end asks for
// the same page again, and once it arrives the list shows it. While the same
// page keeps failing the same way the user is told once; a different failure
// of that page is told.
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fnd/Device.h"
#include "media/ScriptedMediaEngine.h"
#include "sdk/APIClients/BackendTestSupport.h"
#include "sdk/DataObjects/DWChannel.h"
#include "sdk/DataObjects/DWSocialItem.h"
#include "sdk/DataObjects/DWVideo.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/ViewControllers/catalogue/DWChannelViewController.h"
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"
#include "sdk/ViewControllers/player/DWMoreVideosCollectionViewController.h"
#include "sdk/ViewControllers/player/DWVideoCommentsViewController.h"
#include "sdk/ViewControllers/preview/DWSimulatorProjectsListViewController.h"
#include "sdk/ViewControllers/social/DWFacebookDetailViewController.h"
#include "sdk/ViewControllers/social/DWFacebookViewController.h"
#include "sdk/ViewControllers/social/DWInstagramViewController.h"
#include "sdk/ViewControllers/social/DWTumblrViewController.h"
#include "sdk/ViewControllers/social/DWTwitterViewController.h"
#include "sdk/ViewControllers/social/DWVineViewController.h"
#include "sdk/ViewControllers/social/DW_RSSViewController.h"
#include "support/ScreenHarness.h"
#include "ui/AlertView.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/Dialogs.h"

namespace paged_lists_retry_test {

using devserver::RecordedRequest;
using nlohmann::json;

constexpr const char* kBuilder = "/dwbbuilder/client/";

// Item k of a list (0-based, across its pages) has the id 1000 + k.
std::string itemID(int k) { return std::to_string(1000 + k); }

// A list on screen: its scroll view, how many items it shows and the id of
// the last one.
struct Shown {
  std::shared_ptr<ui::ScrollView> list;
  std::function<std::size_t()> count;
  std::function<std::string()> lastShown;
};

class PagedListTest;

// What a screen tells of the backend's refusal of a page (beside the
// "Connection Error" every list tells of a failed transfer).
enum class Refusals {
  // Nothing.
  Untold,
  // Only "No Entry Found", as its warning that the channel has no video.
  NoEntryWarning,
  // Every refusal (in its own words or as its error).
  Told,
};

struct PagedScreen {
  std::string name;
  // The path of its page requests, and the page a request asks for (1, 2, ...).
  std::string path;
  std::function<int(const RecordedRequest&)> pageOf;
  // Items a page brings, and the reply of a page (on the server's thread).
  int perPage = 10;
  std::function<json(int page, int perPage)> reply;
  // The screen shown with its first page in.
  std::function<Shown(PagedListTest&)> open;
  // Page 2 takes the place of page 1 (the project search).
  bool replaces = false;
  Refusals refusals = Refusals::Untold;
};

std::ostream& operator<<(std::ostream& out, const PagedScreen& screen) { return out << screen.name; }

// The ids of page `page`: first and count.
int firstOf(int page, int perPage) { return (page - 1) * perPage; }

json videoEntries(int page, int perPage) {
  json out = json::array();
  for (int k = firstOf(page, perPage); k < firstOf(page + 1, perPage); ++k)
    out.push_back({{"id", 1000 + k}, {"title", "Video " + itemID(k)}});
  return out;
}

json videoPage(int page, int perPage) {
  return {{"status", "SUCCESS"}, {"data", videoEntries(page, perPage)}, {"total", 3 * perPage}};
}

json postEntry(int k, const std::string& type) {
  return {{"id", itemID(k)},
          {"type", type},
          {"subType", "PICTURE"},
          {"title", ""},
          {"description", "Post " + itemID(k)},
          {"url", "https://social.example/" + itemID(k)},
          {"createdAt", "2026-12-12T10:00:00"},
          {"isLiked", false},
          {"stats", {{"likes", 1}, {"comments", 0}}},
          {"user", {{"user", "Tide"}, {"user_screen_name", "tide"}, {"user_id", 500}, {"profile_thumbnail", ""}}},
          {"media", json::array()}};
}

json posts(int page, int perPage, const std::string& type) {
  json out = json::array();
  for (int k = firstOf(page, perPage); k < firstOf(page + 1, perPage); ++k) out.push_back(postEntry(k, type));
  return out;
}

// A feed paged by cursor: page n is asked for with "before" = "c<n-1>" ("" for page 1).
int pageOfCursor(const RecordedRequest& r) {
  const std::string before = r.param("before");
  return before.empty() ? 1 : std::atoi(before.c_str() + 1) + 1;
}

int pageOfParam(const RecordedRequest& r, const std::string& key) { return std::max(1, std::atoi(r.param(key).c_str())); }

std::shared_ptr<DWChannel> channel(const std::string& id, const std::string& name) {
  auto c = std::make_shared<DWChannel>();
  c->setChannelID(id);
  c->setName(name);
  return c;
}

template <class Item, class Id>
std::string lastOf(const std::vector<std::shared_ptr<Item>>& items, Id id) {
  return items.empty() ? std::string() : id(*items.back());
}

// How page 2 fails: a failed transfer (the server unavailable, or another
// server error), or the backend's refusal in its words.
enum class PageFailure { None, Unavailable, ServerError, NoEntry, Busy };

class PagedListTest : public testing_support::BackendTest {
public:
  virtual const PagedScreen& screen() const = 0;

  void SetUp() override {
    BackendTest::SetUp();
    auto phone = fnd::DeviceProfile::phone();
    phone.screenBounds = {320, 480};
    fnd::Device::setCurrent(phone);
    media::ScriptedMedia::install();
    const PagedScreen& paged = screen();
    server.setHandler(paged.path, [this, reply = paged.reply, pageOf = paged.pageOf,
                                   perPage = paged.perPage](const RecordedRequest& r) {
      const int page = pageOf(r);
      if (page == 2) {
        switch (failure.load()) {
          case PageFailure::None:
            break;
          case PageFailure::Unavailable:
            return devserver::Reply::json(json::object(), 503);
          case PageFailure::ServerError:
            return devserver::Reply::json(json::object(), 500);
          case PageFailure::NoEntry:
            return devserver::Reply::json({{"status", "ERROR"}, {"error_details", "No Entry Found"}});
          case PageFailure::Busy:
            return devserver::Reply::json({{"status", "ERROR"}, {"error_details", "Busy"}});
        }
      }
      return devserver::Reply::json(reply(page, perPage));
    });
    server.setJSONReply(std::string(kBuilder) + "social/getInfo",
                        {{"status", "SUCCESS"}, {"info", {{"id", "500"}, {"name", "Tide"}, {"screenName", "tide"}}}});
  }
  void TearDown() override {
    harness.reset();
    kept.reset();
    BackendTest::TearDown();
  }

  devserver::StubServer& stubServer() { return server; }
  // The clock moved by `seconds`.
  void wait(double seconds) { advance(seconds); }
  // `first` on screen as the menu's content screen.
  void present(const std::shared_ptr<ui::ViewController>& first) {
    harness = std::make_unique<testing_support::ScreenHarness>(first);
    runUntilIdle();
  }
  // What the network and the loop have to do, done; the clock moved a little
  // between rounds for what screens post for later.
  void pump() {
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(settle());
      runUntilIdle();
      advance(0.5);
    }
  }
  // The pages asked for so far, in order.
  std::vector<int> pagesAsked() const {
    std::vector<int> out;
    for (const auto& r : server.requestsForPath(screen().path)) out.push_back(screen().pageOf(r));
    return out;
  }
  // A finger drags the list to a little past its end and lets go.
  static void dragToEnd(ui::ScrollView& list) {
    list.layoutIfNeeded();
    list.beginDragging();
    const double end = std::max(list.minimumContentOffset().y, list.maximumContentOffset().y) + 1;
    list.dragBy({0, end - list.contentOffset().y});
    list.endDragging({0, 0});
  }
  // Code (not a finger) moves the list away from its end and back.
  static void scrollToEndByCode(ui::ScrollView& list) {
    list.layoutIfNeeded();
    const double end = std::max(list.minimumContentOffset().y, list.maximumContentOffset().y);
    list.setContentOffset({0, end - 100});
    list.setContentOffset({0, end});
  }
  static void dismissAlerts() {
    while (auto alert = ui::AlertJournal::shared()->topAlert())
      if (!ui::testing::tapButton(alert, 0)) break;
  }

  std::atomic<PageFailure> failure{PageFailure::None};
  std::unique_ptr<testing_support::ScreenHarness> harness;
  // What a screen needs kept alive beside the harness (a list inside a plain screen).
  std::shared_ptr<void> kept;
};

class PagedListsRetryTest : public PagedListTest, public ::testing::WithParamInterface<PagedScreen> {
public:
  const PagedScreen& screen() const override { return GetParam(); }
};

// ---- the screens

Shown openChannelPage(PagedListTest& t) {
  auto page = ui::make<DWChannelViewController>();
  page->setChannel(channel("7", "News"));
  t.present(page);
  t.pump();
  return {page->collectionView(), [page] { return page->videos().size(); },
          [page] { return lastOf(page->videos(), [](const DWVideo& v) { return v.videoID().value_or(""); }); }};
}

Shown openHomeRecentVideos(PagedListTest& t) {
  t.stubServer().setJSONReply(std::string(kBuilder) + "api/get_home", {{"status", "SUCCESS"}, {"children", json::array()}});
  // The carousel has videos of its own (else it shows the recent ones).
  t.stubServer().setJSONReply(std::string(kBuilder) + "api/get_featured_videos",
                              {{"status", "SUCCESS"},
                               {"data", json::array({{{"id", 901}, {"title", "Featured"}}})},
                               {"total", 1}});
  auto home = ui::make<DWHomeViewController>();
  t.present(home);
  home->getHome();
  t.pump();
  return {home->collectionViewVideos(), [home] { return home->videos().size(); },
          [home] { return lastOf(home->videos(), [](const DWVideo& v) { return v.videoID().value_or(""); }); }};
}

Shown openMoreVideos(PagedListTest& t) {
  auto root = ui::make<ui::ViewController>();
  t.present(root);
  auto list = DWMoreVideosCollectionViewController::initWithLayoutRect(gfx::Rect(0, 0, 320, 200));
  list->setChannel(channel("7", "News"));
  list->setVideoFrom(0);
  root->view()->addSubview(list->view());
  t.kept = list;
  list->loadVideos();
  t.pump();
  return {list->collectionView(), [list] { return list->videos().size(); },
          [list] { return lastOf(list->videos(), [](const DWVideo& v) { return v.videoID().value_or(""); }); }};
}

Shown openComments(PagedListTest& t) {
  auto screen = ui::make<DWVideoCommentsViewController>();
  t.present(screen);
  auto video = std::make_shared<DWVideo>();
  video->setVideoID("5101");
  screen->reloadViewWithVideo(video);
  t.pump();
  return {screen->tableView(), [screen] { return screen->comments().size(); },
          [screen] { return lastOf(screen->comments(), [](const DWComment& c) { return c.commentID().value_or(""); }); }};
}

json commentPage(int page, int perPage) {
  json list = json::array();
  for (int k = firstOf(page, perPage); k < firstOf(page + 1, perPage); ++k)
    list.push_back({{"id", itemID(k)}, {"message", "comment " + itemID(k)}, {"userFirstName", "Zed"},
                    {"userId", "u2"}, {"totalReplies", 0}, {"createdTime", "2026-12-12T10:00:00"}});
  return {{"status", "SUCCESS"}, {"comments", list}, {"total", 3 * perPage}};
}

json projectPage(int page, int perPage) {
  json list = json::array();
  for (int k = firstOf(page, perPage); k < firstOf(page + 1, perPage); ++k)
    list.push_back({{"id", 1000 + k}, {"name", itemID(k)}, {"description", "About " + itemID(k)}, {"thumb", ""}});
  return {{"status", "SUCCESS"}, {"projects", list}, {"total", 3 * perPage}};
}

std::shared_ptr<DWSimulatorProjectsListViewController> openProjectList(PagedListTest& t) {
  DWConfigManager::sharedManager()->setSimulatorAccessToken(std::string("TOKEN-1"));
  auto screen = ui::make<DWSimulatorProjectsListViewController>();
  t.present(screen);
  return screen;
}

std::string lastProject(const DWSimulatorProjectsListViewController::Projects& projects) {
  return lastOf(projects.items(), [](const DWSimulatorProject& p) { return p.name(); });
}

Shown openProjects(PagedListTest& t) {
  auto screen = openProjectList(t);
  screen->loadContent();
  t.pump();
  return {screen->tableView(), [screen] { return screen->projects().count(); },
          [screen] { return lastProject(screen->projects()); }};
}

Shown openProjectSearch(PagedListTest& t) {
  auto screen = openProjectList(t);
  screen->showSearchView();
  t.wait(DWSimulatorProjectsListViewController::kSearchAnimationDuration);
  screen->searchTextField()->setText("news");
  screen->textFieldShouldReturn(*screen->searchTextField());
  t.pump();
  return {screen->searchTableView(), [screen] { return screen->searchProjects().count(); },
          [screen] { return lastProject(screen->searchProjects()); }};
}

template <class Screen>
std::shared_ptr<Screen> feedOf(const std::string& id) {
  auto feed = ui::make<Screen>();
  feed->setChannel(channel(id, "Tide"));
  return feed;
}

std::string postIdOf(const DWSocialItem& post) { return post.postId().value_or(""); }

Shown openFacebookFeed(PagedListTest& t) {
  auto feed = feedOf<DWFacebookViewController>("301");
  t.present(feed);
  t.pump();
  return {feed->tableView(), [feed] { return feed->socialItems().count(); },
          [feed] { return lastOf(feed->socialItems().items(), postIdOf); }};
}

Shown openFacebookPostComments(PagedListTest& t) {
  auto detail = ui::make<DWFacebookDetailViewController>();
  detail->setSi(DWSocialItem::initWithInfoDict(postEntry(0, "FACEBOOK")));
  detail->setFeedId("301");
  t.present(ui::make<ui::ViewController>());
  t.harness->push(detail);
  t.pump();
  return {detail->tableView(), [detail] { return detail->commentsArray().count(); }, [detail] {
            return lastOf(detail->commentsArray().items(),
                          [](const DWFeedComment& c) { return c.commentID().value_or(""); });
          }};
}

json feedCommentPage(int page, int perPage) {
  json result = json::array();
  for (int k = firstOf(page, perPage); k < firstOf(page + 1, perPage); ++k)
    result.push_back({{"id", itemID(k)}, {"userName", "Viewer"}, {"userThumb", ""}, {"message", "Comment " + itemID(k)},
                      {"createdTime", "2026-12-12T10:00:00"}});
  return {{"status", "SUCCESS"}, {"count", perPage}, {"result", result}};
}

Shown openTwitterFeed(PagedListTest& t) {
  auto feed = feedOf<DWTwitterViewController>("77");
  t.present(feed);
  t.pump();
  return {feed->tableView(), [feed] { return feed->content().count(); }, [feed] {
            return lastOf(feed->content().items(), [](const DWTweet& tweet) { return tweet.tweetID().value_or(""); });
          }};
}

Shown openInstagramFeed(PagedListTest& t) {
  auto feed = feedOf<DWInstagramViewController>("ig7");
  t.present(feed);
  t.pump();
  return {feed->tableView(), [feed] { return feed->socialItems().count(); },
          [feed] { return lastOf(feed->socialItems().items(), postIdOf); }};
}

Shown openTumblrFeed(PagedListTest& t) {
  auto feed = feedOf<DWTumblrViewController>("tb9");
  feed->setNeedReload(true);
  t.present(feed);
  t.pump();
  return {feed->tableView(), [feed] { return feed->socialItems().count(); },
          [feed] { return lastOf(feed->socialItems().items(), postIdOf); }};
}

json vinePage(int page, int perPage) {
  json result = json::array();
  for (int k = firstOf(page, perPage); k < firstOf(page + 1, perPage); ++k)
    result.push_back({{"id", itemID(k)},
                      {"user", {{"user_screen_name", "harbour"}, {"profile_thumbnail", ""}}},
                      {"createdAt", "2025-12-31T21:00:00"},
                      {"stats", {{"likes", 1}, {"comments", 1}}},
                      {"isLiked", false},
                      {"media", {{{"thumb", ""}, {"sourceURL", "https://v.example/p" + itemID(k) + ".mp4"}}}}});
  return {{"status", "SUCCESS"}, {"result", result}};
}

Shown openVineFeed(PagedListTest& t) {
  auto feed = feedOf<DWVineViewController>("78");
  t.present(feed);
  t.pump();
  return {feed->tableView(), [feed] { return feed->socialItems().count(); }, [feed] {
            return lastOf(feed->socialItems().items(), [](const DWVinePost& p) { return p.postID().value_or(""); });
          }};
}

json rssPage(int page, int perPage) {
  json content = json::array();
  for (int k = firstOf(page, perPage); k < firstOf(page + 1, perPage); ++k)
    content.push_back({{"id", 1000 + k},
                       {"title", "Story " + itemID(k)},
                       {"description", "About story " + itemID(k)},
                       {"publishdate", "2016-05-01T12:30:00"},
                       {"url", "https://news.example/" + itemID(k)}});
  return {{"status", "SUCCESS"}, {"content", content}};
}

Shown openRSSFeed(PagedListTest& t) {
  auto feed = feedOf<DW_RSSViewController>("55");
  t.present(feed);
  t.pump();
  return {feed->tableView(), [feed] { return feed->rssItems().count(); },
          [feed] { return lastOf(feed->rssItems().items(), [](const DW_RSSItem& item) { return item.itemID(); }); }};
}

// Twelve tweets, ten posts: the feeds' own page sizes.
json cursorPage(int page, int perPage, const std::string& type, const char* cursorKey) {
  return {{"status", "SUCCESS"}, {"result", posts(page, perPage, type)}, {cursorKey, "c" + std::to_string(page)}};
}

const std::vector<PagedScreen> kScreens = {
    {"ChannelPage", std::string(kBuilder) + "api/get_channelvideos",
     [](const RecordedRequest& r) { return pageOfParam(r, "p"); }, 24, videoPage, openChannelPage, false,
     Refusals::NoEntryWarning},
    {"HomeRecentVideos", std::string(kBuilder) + "api/get_recent_videos",
     [](const RecordedRequest& r) { return pageOfParam(r, "p"); }, 10, videoPage, openHomeRecentVideos, false,
     Refusals::NoEntryWarning},
    {"MoreVideos", std::string(kBuilder) + "api/get_channelvideos",
     [](const RecordedRequest& r) { return pageOfParam(r, "p"); }, 10, videoPage, openMoreVideos},
    {"VideoComments", std::string(kBuilder) + "user/comment/list",
     [](const RecordedRequest& r) { return pageOfParam(r, "pn"); }, 10, commentPage, openComments, false,
     Refusals::Told},
    {"PreviewProjects", std::string(kBuilder) + "clientadmin/getProjectsPaginated",
     [](const RecordedRequest& r) { return pageOfParam(r, "pn"); }, 20, projectPage, openProjects},
    {"PreviewProjectSearch", std::string(kBuilder) + "clientadmin/searchProjects",
     [](const RecordedRequest& r) { return pageOfParam(r, "pn"); }, 20, projectPage, openProjectSearch, true,
     Refusals::Told},
    {"FacebookFeed", std::string(kBuilder) + "social/getContent", pageOfCursor, 10,
     [](int page, int perPage) { return cursorPage(page, perPage, "FACEBOOK", "minId"); }, openFacebookFeed},
    {"FacebookPostComments", std::string(kBuilder) + "social/getComments",
     [](const RecordedRequest& r) { return pageOfParam(r, "pn"); }, 25, feedCommentPage, openFacebookPostComments},
    {"TwitterFeed", std::string(kBuilder) + "social/getContent", pageOfCursor, 12,
     [](int page, int perPage) { return cursorPage(page, perPage, "TWITTER", "minId"); }, openTwitterFeed},
    {"InstagramFeed", std::string(kBuilder) + "social/getContent", pageOfCursor, 10,
     [](int page, int perPage) { return cursorPage(page, perPage, "INSTAGRAM", "maxId"); }, openInstagramFeed},
    {"TumblrFeed", std::string(kBuilder) + "social/getContent",
     [](const RecordedRequest& r) { return pageOfParam(r, "pn"); }, 6,
     [](int page, int perPage) { return json{{"status", "SUCCESS"}, {"result", posts(page, perPage, "TUMBLR")}}; },
     openTumblrFeed},
    {"VineFeed", std::string(kBuilder) + "social/getContent",
     [](const RecordedRequest& r) { return pageOfParam(r, "pn"); }, 10, vinePage, openVineFeed},
    {"RSSFeed", std::string(kBuilder) + "rss/list", [](const RecordedRequest& r) { return pageOfParam(r, "p"); }, 20,
     rssPage, openRSSFeed},
};

TEST_P(PagedListsRetryTest, AFailedPageIsAskedForAgainAtTheUsersNextEndAndToldOnce) {
  const PagedScreen& screen = GetParam();
  const Shown shown = screen.open(*this);
  ASSERT_TRUE(shown.list);
  ASSERT_EQ(shown.count(), static_cast<std::size_t>(screen.perPage));
  ASSERT_EQ(pagesAsked(), (std::vector<int>{1}));
  dismissAlerts();

  // Page 2 fails: the user is told.
  failure = PageFailure::Unavailable;
  const std::size_t before = alertCount();
  dragToEnd(*shown.list);
  pump();
  EXPECT_EQ(pagesAsked(), (std::vector<int>{1, 2}));
  EXPECT_EQ(shown.count(), static_cast<std::size_t>(screen.perPage));
  const std::size_t told = alertCount();
  EXPECT_GT(told, before) << "the failure is told";
  dismissAlerts();

  // Nothing is asked without the user: a layout pass, a scroll from code,
  // the list staying at its end.
  shown.list->setNeedsLayout();
  shown.list->layoutIfNeeded();
  scrollToEndByCode(*shown.list);
  pump();
  EXPECT_EQ(pagesAsked(), (std::vector<int>{1, 2}));

  // The user's next end asks for the same page; failing again, it is not
  // told again.
  dragToEnd(*shown.list);
  pump();
  EXPECT_EQ(pagesAsked(), (std::vector<int>{1, 2, 2}));
  EXPECT_EQ(alertCount(), told) << "the same page failing again is told once";
  EXPECT_FALSE(ui::AlertJournal::shared()->topAlert());

  // The next end asks once more; the page arrives and the list shows it.
  failure = PageFailure::None;
  dragToEnd(*shown.list);
  pump();
  EXPECT_EQ(pagesAsked(), (std::vector<int>{1, 2, 2, 2}));
  EXPECT_EQ(shown.count(), static_cast<std::size_t>(screen.replaces ? screen.perPage : 2 * screen.perPage));
  EXPECT_EQ(shown.lastShown(), itemID(2 * screen.perPage - 1));
  EXPECT_EQ(alertCount(), told);
}

INSTANTIATE_TEST_SUITE_P(EveryPagedList, PagedListsRetryTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<PagedScreen>& info) { return info.param.name; });

// Two failures of page 2 in a row, the second at the user's next end.
struct FailurePair {
  const char* name;
  PageFailure first;
  PageFailure second;
};

std::ostream& operator<<(std::ostream& out, const FailurePair& pair) { return out << pair.name; }

bool isTransferFailure(PageFailure f) { return f == PageFailure::Unavailable || f == PageFailure::ServerError; }

// Whether the screen tells the user of the failure at all.
bool tells(const PagedScreen& screen, PageFailure f) {
  if (isTransferFailure(f)) return true;
  switch (screen.refusals) {
    case Refusals::Untold:
      return false;
    case Refusals::NoEntryWarning:
      return f == PageFailure::NoEntry;
    case Refusals::Told:
      return true;
  }
  return false;
}

// Whether the second failure of a pair is told: a failure the screen tells,
// unless the user was told the same of the first (every failed transfer is
// the same "Connection Error").
bool secondIsTold(const PagedScreen& screen, const FailurePair& pair) {
  const bool same =
      pair.first == pair.second || (isTransferFailure(pair.first) && isTransferFailure(pair.second));
  return !same && tells(screen, pair.second);
}

const std::vector<FailurePair> kFailurePairs = {
    {"SameTransferFailure", PageFailure::Unavailable, PageFailure::Unavailable},
    {"AnotherTransferFailure", PageFailure::Unavailable, PageFailure::ServerError},
    {"RefusalAfterTransferFailure", PageFailure::Unavailable, PageFailure::NoEntry},
    {"TransferFailureAfterRefusal", PageFailure::NoEntry, PageFailure::Unavailable},
    {"SameRefusal", PageFailure::NoEntry, PageFailure::NoEntry},
    {"RefusalInOtherWords", PageFailure::NoEntry, PageFailure::Busy},
    {"NoEntryAfterAnotherRefusal", PageFailure::Busy, PageFailure::NoEntry},
};

class PagedListsFailuresTest : public PagedListTest,
                               public ::testing::WithParamInterface<std::tuple<PagedScreen, FailurePair>> {
public:
  const PagedScreen& screen() const override { return std::get<0>(GetParam()); }
  const FailurePair& pair() const { return std::get<1>(GetParam()); }
};

// Page 2 fails one way, and at the user's next end fails again: the same
// failure is not told again, a different one is; the next end after that
// still asks for the page, and it shows once it arrives.
TEST_P(PagedListsFailuresTest, ADifferentFailureOfTheSamePageIsToldAndTheSameIsNot) {
  const PagedScreen& paged = screen();
  const Shown shown = paged.open(*this);
  ASSERT_TRUE(shown.list);
  ASSERT_EQ(shown.count(), static_cast<std::size_t>(paged.perPage));
  dismissAlerts();

  failure = pair().first;
  const std::size_t before = alertCount();
  dragToEnd(*shown.list);
  pump();
  EXPECT_EQ(pagesAsked(), (std::vector<int>{1, 2}));
  EXPECT_EQ(alertCount() > before, tells(paged, pair().first)) << "the first failure";
  dismissAlerts();

  failure = pair().second;
  const std::size_t told = alertCount();
  dragToEnd(*shown.list);
  pump();
  EXPECT_EQ(pagesAsked(), (std::vector<int>{1, 2, 2}));
  EXPECT_EQ(shown.count(), static_cast<std::size_t>(paged.perPage));
  EXPECT_EQ(alertCount() > told, secondIsTold(paged, pair())) << "the second failure";
  dismissAlerts();

  failure = PageFailure::None;
  dragToEnd(*shown.list);
  pump();
  EXPECT_EQ(pagesAsked(), (std::vector<int>{1, 2, 2, 2}));
  EXPECT_EQ(shown.count(), static_cast<std::size_t>(paged.replaces ? paged.perPage : 2 * paged.perPage));
  EXPECT_EQ(shown.lastShown(), itemID(2 * paged.perPage - 1));
}

INSTANTIATE_TEST_SUITE_P(EveryPagedList, PagedListsFailuresTest,
                         ::testing::Combine(::testing::ValuesIn(kScreens), ::testing::ValuesIn(kFailurePairs)),
                         [](const ::testing::TestParamInfo<std::tuple<PagedScreen, FailurePair>>& info) {
                           return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

}  // namespace paged_lists_retry_test
