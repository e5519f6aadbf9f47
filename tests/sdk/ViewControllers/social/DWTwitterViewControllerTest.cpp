#include "sdk/Managers/testing/DWConfigManagerTestPeer.h"
#include "sdk/ViewControllers/social/DWTwitterViewController.h"

#include <gtest/gtest.h>

#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWTwitterCore.h"
#include "sdk/ViewControllers/social/TwitterScreenFixture.h"
#include "sdk/ViewControllers/social/testing/DWTwitterViewControllerTestPeer.h"
#include "sdk/Views/social/testing/DWTweetInfoViewCellTestPeer.h"
#include "sdk/Views/social/testing/DWTweetItemViewCellTestPeer.h"
#include "social/TwitterLoginViewController.h"
#include "ui/AlertView.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/Dialogs.h"

namespace {

using devserver::RecordedRequest;
using devserver::Reply;
using json = nlohmann::json;

constexpr const char* kFeedID = "77";
const std::string kInfoPath = "/dwbbuilder/client/social/getInfo";
const std::string kContentPath = "/dwbbuilder/client/social/getContent";

json timelineTweet(int n, json extra = json::object()) {
  json t = {{"id", "t" + std::to_string(n)},
            {"user", {{"user", "Tide"}, {"user_screen_name", "tide"}, {"user_id", 500}, {"profile_thumbnail", ""}}},
            {"createdAt", "2026-12-12T10:00:00"},
            {"title", "tweet " + std::to_string(n)},
            {"isLiked", false},
            {"isUserReTweeted", false},
            {"media", json::array()}};
  t.update(extra);
  return t;
}

// Tweets numbered from..to (inclusive), newest first.
json tweets(int from, int to) {
  json list = json::array();
  for (int n = from; n <= to; ++n) list.push_back(timelineTweet(n));
  return list;
}

json page(json result, const std::string& minId) {
  return {{"status", "SUCCESS"}, {"result", std::move(result)}, {"minId", minId}};
}

class DWTwitterViewControllerTest : public testing_support::TwitterScreenTest {
protected:
  void SetUp() override {
    TwitterScreenTest::SetUp();
    server.setJSONReply(kInfoPath, {{"status", "SUCCESS"},
                                    {"info", {{"id", 500}, {"name", "tide"}, {"description", "Coastal news"},
                                              {"followers", 10}, {"friends", 3}, {"following", false}}}});
    pages[""] = page(tweets(1, 12), "m1");
    server.setHandler(kContentPath, [this](const RecordedRequest& r) {
      auto it = pages.find(r.param("before"));
      return it == pages.end() ? Reply::json({{"status", "FAIL"}}) : Reply::json(it->second);
    });
  }
  void TearDown() override {
    harness.reset();
    screen.reset();
    TwitterScreenTest::TearDown();
  }
  std::shared_ptr<DWTwitterViewController> show() {
    screen = ui::make<DWTwitterViewController>();
    auto channel = std::make_shared<DWChannel>();
    channel->setChannelID(kFeedID);
    channel->setName("Tide on Twitter");
    screen->setChannel(channel);
    harness = std::make_unique<testing_support::ScreenHarness>(screen);
    settle();
    runUntilIdle();
    return screen;
  }
  std::vector<RecordedRequest> contentRequests() const { return server.requestsForPath(kContentPath); }
  std::vector<std::string> ids() const {
    std::vector<std::string> out;
    for (const auto& t : screen->content().items()) out.push_back(t->tweetID().value_or(""));
    return out;
  }
  static void scrollToEnd(ui::TableView& table) {
    table.layoutIfNeeded();
    const double content = table.contentSize().height;
    table.setContentOffset(gfx::Point(0, 0));
    table.setContentOffset(gfx::Point(0, std::max(0.0, content - table.bounds().height() + 10)));
  }
  void nextPage() {
    scrollToEnd(*screen->tableView());
    settle();
    runUntilIdle();
  }
  // "Log in" in the login prompt, then "Authorize app" on a new web login
  // screen, whose PIN exchange yields no token.
  void failLogin() {
    ASSERT_TRUE(ui::testing::tapButton(ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared()), "Log in"));
    std::shared_ptr<social::TwitterLoginViewController> login;
    ASSERT_TRUE(runUntil([&] {
      login = std::dynamic_pointer_cast<social::TwitterLoginViewController>(harness->menu->presentedViewController());
      return login && login != lastLogin && login->webView()->html().find("Authorize app") != std::string::npos;
    }));
    lastLogin = login;
    login->webView()->followLink("/oauth/authorize?oauth_token=" +
                                 server.requestsForPath("/oauth/authorize").back().param("oauth_token") + "&authorize=1");
    settle();
    runUntilIdle();
    advance(1);
  }
  std::shared_ptr<social::TwitterLoginViewController> lastLogin;
  std::string lastAlertMessage() const {
    auto alert = ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared());
    return alert ? alert->message() : "";
  }

  std::map<std::string, json> pages;
  std::shared_ptr<DWTwitterViewController> screen;
};

TEST_F(DWTwitterViewControllerTest, FirstPageThenTheMinIdOfEachReply) {
  pages["m1"] = page(tweets(13, 24), "m2");
  show();
  ASSERT_EQ(contentRequests().size(), 1u);
  EXPECT_EQ(contentRequests()[0].param("before"), "");
  EXPECT_EQ(contentRequests()[0].param("limit"), "12");
  EXPECT_EQ(contentRequests()[0].param("feed_id"), kFeedID);
  EXPECT_EQ(screen->content().count(), 12u);
  EXPECT_EQ(DWTwitterViewControllerTestPeer::minId(*screen), "m1");
  EXPECT_EQ(screen->title(), "Tide on Twitter");
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(1), 12);
  nextPage();
  ASSERT_EQ(contentRequests().size(), 2u);
  EXPECT_EQ(contentRequests()[1].param("before"), "m1");
  EXPECT_EQ(screen->content().count(), 24u);
  EXPECT_EQ(DWTwitterViewControllerTestPeer::minId(*screen), "m2");
}

// A page whose first tweet repeats the last one shown loses it; a page of
// only that tweet ends the feed.
TEST_F(DWTwitterViewControllerTest, RepeatedFirstTweet) {
  pages["m1"] = page(tweets(12, 23), "m2");
  pages["m2"] = page(tweets(23, 23), "m3");
  show();
  nextPage();
  EXPECT_EQ(screen->content().count(), 23u);
  EXPECT_EQ(ids().back(), "t23");
  EXPECT_FALSE(screen->endOfFeed());
  nextPage();
  EXPECT_EQ(screen->content().count(), 23u);
  EXPECT_TRUE(screen->endOfFeed());
  EXPECT_FALSE(screen->loading());
  EXPECT_EQ(DWTwitterViewControllerTestPeer::minId(*screen), "m3");
  // Nothing more is asked for.
  nextPage();
  EXPECT_EQ(contentRequests().size(), 3u);
}

TEST_F(DWTwitterViewControllerTest, EmptyPagesAppendNothingAndDoNotEndTheFeed) {
  pages["m1"] = page(json::array(), "m9");
  pages["m9"] = page(tweets(13, 14), "m10");
  show();
  nextPage();
  EXPECT_EQ(screen->content().count(), 12u);
  EXPECT_FALSE(screen->endOfFeed());
  nextPage();
  ASSERT_EQ(contentRequests().size(), 3u);
  EXPECT_EQ(contentRequests()[2].param("before"), "m9");
  EXPECT_EQ(screen->content().count(), 14u);
}

TEST_F(DWTwitterViewControllerTest, AFailedPageKeepsTheCursorAndTheList) {
  show();
  nextPage();  // "m1" has no page: the stub refuses it
  EXPECT_EQ(screen->content().count(), 12u);
  EXPECT_EQ(DWTwitterViewControllerTestPeer::minId(*screen), "m1");
  EXPECT_FALSE(screen->loading());
  EXPECT_FALSE(ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared()));
  pages["m1"] = page(tweets(13, 13), "m2");
  nextPage();
  EXPECT_EQ(contentRequests().back().param("before"), "m1");
  EXPECT_EQ(screen->content().count(), 13u);
}

TEST_F(DWTwitterViewControllerTest, RoomForTheBannerOnceTheFeedHasEnded) {
  DWConfigManager::sharedManager()->setAreBannerAdsEnabled(true);
  pages[""] = page(tweets(1, 30), "m1");
  pages["m1"] = page(tweets(30, 30), "m2");
  show();
  harness->menu->ad = ui::make<ads::BannerView>(std::string("unit"), gfx::Size(320, 50));
  nextPage();
  ASSERT_TRUE(screen->endOfFeed());
  const double full = screen->view()->bounds().height();
  nextPage();
  EXPECT_DOUBLE_EQ(screen->tableView()->frame().height(), full - 50);
  nextPage();
  EXPECT_DOUBLE_EQ(screen->tableView()->frame().height(), full - 50);
  screen->tableView()->setContentOffset({0, 0});
  EXPECT_DOUBLE_EQ(screen->tableView()->frame().height(), full);
}

TEST_F(DWTwitterViewControllerTest, APullWhileAPageLoadsStartsNothing) {
  pages["m1"] = page(tweets(13, 14), "m2");
  show();
  scrollToEnd(*screen->tableView());
  ASSERT_TRUE(screen->loading());
  screen->refreshControl()->beginRefreshing();
  screen->reloadContent();
  settle();
  runUntilIdle();
  EXPECT_EQ(server.requestsForPath(kInfoPath).size(), 1u);
  EXPECT_EQ(screen->content().count(), 14u);
  EXPECT_FALSE(screen->refreshControl()->isRefreshing());
  // A pull afterwards reloads from the newest page and keeps the list until it arrives.
  screen->reloadContent();
  EXPECT_EQ(screen->content().count(), 14u);
  settle();
  runUntilIdle();
  EXPECT_EQ(screen->content().count(), 12u);
  EXPECT_EQ(contentRequests().back().param("before"), "");
}

// A reply without a cursor ends the feed: reaching the end asks for nothing
// more, until a pull loads the feed again and paging starts anew.
TEST_F(DWTwitterViewControllerTest, TheEndOfTheFeedHoldsUntilAPullLoadsItAgain) {
  pages[""] = {{"status", "SUCCESS"}, {"result", tweets(1, 12)}};
  show();
  ASSERT_EQ(screen->content().count(), 12u);
  EXPECT_TRUE(screen->endOfFeed());
  nextPage();
  nextPage();
  EXPECT_EQ(contentRequests().size(), 1u);
  EXPECT_FALSE(screen->loading());
  EXPECT_EQ(screen->content().count(), 12u);

  pages[""] = page(tweets(1, 12), "m1");
  pages["m1"] = page(tweets(13, 20), "m2");
  screen->refreshControl()->beginRefreshing();
  screen->reloadContent();
  settle();
  runUntilIdle();
  ASSERT_EQ(contentRequests().size(), 2u);
  EXPECT_FALSE(screen->endOfFeed());
  nextPage();
  ASSERT_EQ(contentRequests().size(), 3u);
  EXPECT_EQ(contentRequests()[2].param("before"), "m1");
  EXPECT_EQ(screen->content().count(), 20u);
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(1), 20);
}

// A page asked for before the screen let its list go (it was left for
// another entry) arrives afterwards: it is dropped, and when the screen
// shows again its list starts from page 1.
TEST_F(DWTwitterViewControllerTest, APageForAListLetGoIsDropped) {
  pages["m1"] = page(tweets(13, 24), "m2");
  show();
  auto held = server.holdReplies(kContentPath);
  scrollToEnd(*screen->tableView());
  ASSERT_TRUE(runUntil([&] { return held->heldCount() == 1; }));
  harness->push(ui::make<ui::ViewController>());
  ASSERT_TRUE(screen->content().empty());

  held->open();
  ASSERT_TRUE(settle());
  runUntilIdle();
  EXPECT_TRUE(screen->content().empty());
  EXPECT_FALSE(screen->loading());
  EXPECT_EQ(DWTwitterViewControllerTestPeer::minId(*screen), "");

  harness->pop();
  ASSERT_TRUE(settle());
  runUntilIdle();
  ASSERT_EQ(contentRequests().size(), 3u);
  EXPECT_EQ(contentRequests()[2].param("before"), "");
  EXPECT_EQ(ids().front(), "t1");
  EXPECT_EQ(screen->content().count(), 12u);
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(1), 12);
  EXPECT_EQ(DWTwitterViewControllerTestPeer::minId(*screen), "m1");
  nextPage();
  ASSERT_EQ(contentRequests().size(), 4u);
  EXPECT_EQ(contentRequests()[3].param("before"), "m1");
  EXPECT_EQ(screen->content().count(), 24u);
}

TEST_F(DWTwitterViewControllerTest, ReturningFromADetailKeepsTheListAndCountsTheView) {
  show();
  auto config = DWConfigManager::sharedManager();
  const auto views = DWConfigManagerTestPeer::dwioCurrentViewInterstitialCount(*config);
  screen->setGoToDetails(true);
  harness->push(ui::make<ui::ViewController>());
  harness->pop();
  settle();
  EXPECT_EQ(server.requestsForPath(kInfoPath).size(), 1u);
  EXPECT_EQ(screen->content().count(), 12u);
  EXPECT_EQ(DWConfigManagerTestPeer::dwioCurrentViewInterstitialCount(*config), views + 1);
  // Leaving for anything else lets the list go; the next appearance loads it again.
  harness->push(ui::make<ui::ViewController>());
  EXPECT_TRUE(screen->content().empty());
  EXPECT_FALSE(DWTwitterViewControllerTestPeer::feedInfo(*screen));
  harness->pop();
  settle();
  runUntilIdle();
  EXPECT_EQ(server.requestsForPath(kInfoPath).size(), 2u);
  EXPECT_EQ(screen->content().count(), 12u);
}

TEST_F(DWTwitterViewControllerTest, NullInfoShowsTheErrorAndFadesTheTableOut) {
  server.setJSONReply(kInfoPath, {{"status", "SUCCESS"}, {"info", nullptr}});
  show();
  advance(1);
  EXPECT_EQ(lastAlertMessage(), "There was a problem retreiving the data.");
  EXPECT_EQ(screen->tableView()->alpha(), 0);
  EXPECT_TRUE(contentRequests().empty());
  EXPECT_FALSE(screen->loading());
}

TEST_F(DWTwitterViewControllerTest, ExpandBeforeThePictureStoresZero) {
  pages[""] = page(json::array({timelineTweet(1, {{"media", {{{"mediaType", "PICTURE"}, {"fullImage", ""}}}}})}), "m1");
  show();
  auto table = screen->tableView();
  auto row = std::dynamic_pointer_cast<DWTweetItemViewCell>(table->cellForRowAtIndexPath({1, 0}));
  ASSERT_TRUE(row);
  const double before = screen->tableViewHeightForRowAtIndexPath(*table, {1, 0});
  DWTweetItemViewCellTestPeer::expandBtn(*row)->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(DWTwitterViewControllerTestPeer::expandCells(*screen), std::vector<long>{0});
  EXPECT_EQ(DWTwitterViewControllerTestPeer::cellsHeight(*screen).at("0"), 0);
  EXPECT_DOUBLE_EQ(screen->tableViewHeightForRowAtIndexPath(*table, {1, 0}), before);
  row = std::dynamic_pointer_cast<DWTweetItemViewCell>(table->cellForRowAtIndexPath({1, 0}));
  row->expandImage()->setFrame({0, 0, 320, 160});
  DWTweetItemViewCellTestPeer::expandBtn(*row)->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_TRUE(DWTwitterViewControllerTestPeer::expandCells(*screen).empty());
  row = std::dynamic_pointer_cast<DWTweetItemViewCell>(table->cellForRowAtIndexPath({1, 0}));
  row->expandImage()->setFrame({0, 0, 320, 160.7});
  DWTweetItemViewCellTestPeer::expandBtn(*row)->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_DOUBLE_EQ(screen->tableViewHeightForRowAtIndexPath(*table, {1, 0}), before + 160);
}

TEST_F(DWTwitterViewControllerTest, TheAccountsOwnTweetsShowTheHeadersPicture) {
  pages[""] = page(json::array({timelineTweet(1), timelineTweet(2, {{"user", {{"user", "Ann"}, {"user_id", "501"}}}})}), "m1");
  show();
  auto picture = gfx::Image::make(4, 4, gfx::Color::redColor());
  screen->setProfileImage(picture);
  auto table = screen->tableView();
  table->reloadData();
  auto own = std::dynamic_pointer_cast<DWTweetItemViewCell>(table->cellForRowAtIndexPath({1, 0}));
  auto other = std::dynamic_pointer_cast<DWTweetItemViewCell>(table->cellForRowAtIndexPath({1, 1}));
  ASSERT_TRUE(own && other);
  EXPECT_EQ(DWTweetItemViewCellTestPeer::avatarView(*own)->image(), picture);
  EXPECT_NE(DWTweetItemViewCellTestPeer::avatarView(*other)->image(), picture);
}

// ---- actions

TEST_F(DWTwitterViewControllerTest, FollowAndUnfollowTheAccount) {
  logIn();
  show();
  auto header = std::dynamic_pointer_cast<DWTweetInfoViewCell>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(header);
  auto follow = DWTweetInfoViewCellTestPeer::followBtn(*header);
  follow->setSelected(false);
  screen->actionFollow(*follow);
  settle();
  runUntilIdle();
  EXPECT_TRUE(twitter->isFollowing("tide"));
  EXPECT_EQ(lastAlertMessage(), "You are now following @tide");
  EXPECT_TRUE(follow->isSelected());
  EXPECT_EQ(DWTwitterViewControllerTestPeer::feedInfo(*screen)->following(), true);
  EXPECT_DOUBLE_EQ(header->tweetButton()->frame().maxX(), follow->frame().minX() - 10);
  screen->actionFollow(*follow);
  settle();
  runUntilIdle();
  EXPECT_FALSE(twitter->isFollowing("tide"));
  EXPECT_EQ(lastAlertMessage(), "You are no longer following @tide");
  EXPECT_FALSE(follow->isSelected());
  advance(2);
  EXPECT_TRUE(ui::AlertJournal::shared()->visibleAlerts().empty());
}

TEST_F(DWTwitterViewControllerTest, TheTweetBoxOpensPrefilledAndCountsUTF16Units) {
  logIn();
  show();
  auto header = std::dynamic_pointer_cast<DWTweetInfoViewCell>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
  screen->didSelectReply(*header);
  settle();
  ASSERT_TRUE(screen->newCommentTxt());
  EXPECT_TRUE(screen->newCommentTxt()->isFirstResponder());
  EXPECT_EQ(screen->newCommentTxt()->text(), "@tide ");
  // Unchanged: "Message is empty", the box stays.
  screen->tweetBox()->sendBtnAction();
  EXPECT_EQ(lastAlertMessage(), "Message is empty");
  EXPECT_TRUE(screen->newCommentArea()->superview());
  const struct {
    std::string text;
    bool sent;
  } rows[] = {{"@tide " + std::string(133, 'a') + "\xF0\x9F\x8C\x8A", false},  // 141 units (the emoji is two)
              {"@tide " + std::string(134, 'a'), true}};                     // 140
  for (const auto& row : rows) {
    screen->showCommentsBox();
    screen->newCommentTxt()->setText(row.text);
    screen->tweetBox()->sendBtnAction();
    settle();
    runUntilIdle();
    if (row.sent) {
      EXPECT_EQ(lastAlertMessage(), "Tweet Successful");
      EXPECT_EQ(twitter->statuses().back(), row.text);
      EXPECT_FALSE(screen->newCommentArea()->superview());
    } else {
      EXPECT_EQ(lastAlertMessage(), "Message is longer then 140 symbols");
      EXPECT_TRUE(screen->newCommentArea()->superview());
    }
  }
}

TEST_F(DWTwitterViewControllerTest, AFailedLoginStillOpensTheBoxAndTheTweetFails) {
  show();
  auto header = std::dynamic_pointer_cast<DWTweetInfoViewCell>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
  twitter->setWebLoginUser("");  // the PIN exchange yields no token
  screen->didSelectReply(*header);
  failLogin();
  ASSERT_TRUE(runUntil([&] { return screen->newCommentArea() != nullptr; }));
  EXPECT_TRUE(screen->newCommentArea()->superview());
  screen->newCommentTxt()->setText("hello");
  screen->tweetBox()->sendBtnAction();
  // Sending asks for the login again; it fails again.
  failLogin();
  settle();
  runUntilIdle();
  EXPECT_EQ(lastAlertMessage(), "Tweet Failed");
  EXPECT_TRUE(twitter->statuses().empty());
}

TEST_F(DWTwitterViewControllerTest, RetweetOnceAndFavouriteTwice) {
  logIn();
  twitter->addTweet("t2");
  show();
  auto table = screen->tableView();
  auto row = std::dynamic_pointer_cast<DWTweetItemViewCell>(table->cellForRowAtIndexPath({1, 1}));
  ASSERT_TRUE(row);
  screen->retweet(*row);
  settle();
  runUntilIdle();
  EXPECT_EQ(twitter->retweeted(), std::set<std::string>{"t2"});
  EXPECT_TRUE(screen->content().itemAt(1)->isUserReTweeted());
  EXPECT_EQ(lastAlertMessage(), "Retweet Successful");
  row = std::dynamic_pointer_cast<DWTweetItemViewCell>(table->cellForRowAtIndexPath({1, 1}));
  const auto alerts = ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size();
  screen->retweet(*row);
  settle();
  EXPECT_EQ(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size(), alerts);

  screen->addToFavorites(*row);
  settle();
  runUntilIdle();
  EXPECT_EQ(twitter->favorites(), std::set<std::string>{"t2"});
  EXPECT_TRUE(screen->content().itemAt(1)->isLiked());
  EXPECT_EQ(lastAlertMessage(), "Add to Favorites Successful");
  row = std::dynamic_pointer_cast<DWTweetItemViewCell>(table->cellForRowAtIndexPath({1, 1}));
  screen->addToFavorites(*row);
  settle();
  runUntilIdle();
  EXPECT_TRUE(twitter->favorites().empty());
  EXPECT_FALSE(screen->content().itemAt(1)->isLiked());
  EXPECT_EQ(lastAlertMessage(), "Remove from Favorites Successful");
}

// A tweet written back by index is checked: after a refresh that changed the
// list, the answer of an earlier retweet changes nothing.
TEST_F(DWTwitterViewControllerTest, AWriteBackToAChangedListIsDropped) {
  show();
  EXPECT_FALSE(screen->replaceTweetAtIndex(40, DWTweet(timelineTweet(1))));
  EXPECT_FALSE(screen->replaceTweetAtIndex(0, DWTweet(timelineTweet(5))));
  EXPECT_TRUE(screen->replaceTweetAtIndex(0, DWTweet(timelineTweet(1, {{"isLiked", true}}))));
  EXPECT_TRUE(screen->content().itemAt(0)->isLiked());
}

}  // namespace
