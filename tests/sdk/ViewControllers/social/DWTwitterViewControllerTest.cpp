#include "sdk/ViewControllers/social/DWTwitterViewController.h"

#include <gtest/gtest.h>

#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWTwitterCore.h"
#include "sdk/ViewControllers/social/DWTweetDetailViewController.h"
#include "sdk/ViewControllers/social/TwitterScreenFixture.h"
#include "sdk/Views/social/testing/DWTweetItemViewCellTestPeer.h"
#include "social/TwitterLoginViewController.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/ReadableScreen.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/ApplicationTestPeer.h"
#include "ui/testing/Dialogs.h"
#include "ui/testing/Synthetic.h"

namespace {

using devserver::RecordedRequest;
using devserver::Reply;
using json = nlohmann::json;

constexpr const char* kFeedID = "77";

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

class DWTwitterViewControllerTest : public testing_support::TwitterFeedTest {
protected:
  void SetUp() override {
    testing_support::TwitterFeedTest::SetUp();
    info = json{{"id", 500}, {"name", "tide"}, {"description", "Coastal news"},
                {"followers", 10}, {"friends", 3}, {"following", false}};
    serveAccountInfo();
    pages[""] = page(tweets(1, 12), "m1");
    server.setHandler(kSocialContentPath, [this](const RecordedRequest& r) {
      auto it = pages.find(r.param("before"));
      return it == pages.end() ? Reply::json({{"status", "FAIL"}}) : Reply::json(it->second);
    });
  }
  // A new feed screen of the channel, shown with its replies in.
  std::shared_ptr<DWTwitterViewController> show() {
    feed = ui::make<DWTwitterViewController>();
    auto channel = std::make_shared<DWChannel>();
    channel->setChannelID(kFeedID);
    channel->setName("Tide on Twitter");
    feed->setChannel(channel);
    present(feed);
    settleAll();
    return feed;
  }
  std::vector<RecordedRequest> contentRequests() const { return server.requestsForPath(kSocialContentPath); }
  std::vector<std::string> ids() const {
    std::vector<std::string> out;
    for (const auto& t : feed->content().items()) out.push_back(t->tweetID().value_or(""));
    return out;
  }
  static void scrollToEnd(ui::TableView& table) {
    table.layoutIfNeeded();
    const double content = table.contentSize().height;
    table.setContentOffset(gfx::Point(0, 0));
    table.setContentOffset(gfx::Point(0, std::max(0.0, content - table.bounds().height() + 10)));
  }
  void nextPage() {
    scrollToEnd(*feed->tableView());
    settle();
    runUntilIdle();
  }
  // "Log in" in the login prompt, then "Authorize app" on a new web login
  // page (whose PIN exchange yields no token once the web login's user is
  // set to none).
  void failLogin() { authorizeOnTheLoginPage(); }
  void authorizeOnTheLoginPage() {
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
};

TEST_F(DWTwitterViewControllerTest, FirstPageThenTheMinIdOfEachReply) {
  pages["m1"] = page(tweets(13, 24), "m2");
  show();
  ASSERT_EQ(contentRequests().size(), 1u);
  EXPECT_EQ(contentRequests()[0].param("before"), "");
  EXPECT_EQ(contentRequests()[0].param("limit"), "12");
  EXPECT_EQ(contentRequests()[0].param("feed_id"), kFeedID);
  EXPECT_EQ(feed->content().count(), 12u);
  EXPECT_EQ(feed->minId(), "m1");
  EXPECT_EQ(feed->title(), "Tide on Twitter");
  EXPECT_EQ(feed->tableView()->numberOfRowsInSection(0), 1);
  EXPECT_EQ(feed->tableView()->numberOfRowsInSection(1), 12);
  nextPage();
  ASSERT_EQ(contentRequests().size(), 2u);
  EXPECT_EQ(contentRequests()[1].param("before"), "m1");
  EXPECT_EQ(feed->content().count(), 24u);
  EXPECT_EQ(feed->minId(), "m2");
}

// A page whose first tweet repeats the last one shown loses it; a page of
// only that tweet ends the feed.
TEST_F(DWTwitterViewControllerTest, RepeatedFirstTweet) {
  pages["m1"] = page(tweets(12, 23), "m2");
  pages["m2"] = page(tweets(23, 23), "m3");
  show();
  nextPage();
  EXPECT_EQ(feed->content().count(), 23u);
  EXPECT_EQ(ids().back(), "t23");
  EXPECT_FALSE(feed->endOfFeed());
  nextPage();
  EXPECT_EQ(feed->content().count(), 23u);
  EXPECT_TRUE(feed->endOfFeed());
  EXPECT_FALSE(feed->loading());
  EXPECT_EQ(feed->minId(), "m3");
  // Nothing more is asked for.
  nextPage();
  EXPECT_EQ(contentRequests().size(), 3u);
}

TEST_F(DWTwitterViewControllerTest, EmptyPagesAppendNothingAndDoNotEndTheFeed) {
  pages["m1"] = page(json::array(), "m9");
  pages["m9"] = page(tweets(13, 14), "m10");
  show();
  nextPage();
  EXPECT_EQ(feed->content().count(), 12u);
  EXPECT_FALSE(feed->endOfFeed());
  nextPage();
  ASSERT_EQ(contentRequests().size(), 3u);
  EXPECT_EQ(contentRequests()[2].param("before"), "m9");
  EXPECT_EQ(feed->content().count(), 14u);
}

// A failed page keeps the cursor and the list, and is not asked for at every
// end of the list (a scroll from code asks nothing): the feed waits for the
// user, and a pull starts from the newest page again.
TEST_F(DWTwitterViewControllerTest, AFailedPageKeepsTheCursorAndTheListAndWaitsForTheUser) {
  show();
  nextPage();  // "m1" has no page: the stub refuses it
  EXPECT_EQ(feed->content().count(), 12u);
  EXPECT_EQ(feed->minId(), "m1");
  EXPECT_FALSE(feed->loading());
  EXPECT_FALSE(ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared()));
  pages["m1"] = page(tweets(13, 13), "m2");
  nextPage();
  nextPage();
  EXPECT_EQ(contentRequests().size(), 2u);
  EXPECT_EQ(feed->content().count(), 12u);
  feed->refreshControl()->beginRefreshing();
  feed->reloadContent();
  settle();
  runUntilIdle();
  nextPage();
  ASSERT_EQ(contentRequests().size(), 4u);
  EXPECT_EQ(contentRequests()[2].param("before"), "");
  EXPECT_EQ(contentRequests()[3].param("before"), "m1");
  EXPECT_EQ(feed->content().count(), 13u);
}

TEST_F(DWTwitterViewControllerTest, RoomForTheBannerOnceTheFeedHasEnded) {
  DWConfigManager::sharedManager()->setAreBannerAdsEnabled(true);
  pages[""] = page(tweets(1, 30), "m1");
  pages["m1"] = page(tweets(30, 30), "m2");
  show();
  harness->menu->ad = ui::make<ads::BannerView>(std::string("unit"), gfx::Size(320, 50));
  nextPage();
  ASSERT_TRUE(feed->endOfFeed());
  const double full = feed->view()->bounds().height();
  nextPage();
  EXPECT_DOUBLE_EQ(feed->tableView()->frame().height(), full - 50);
  nextPage();
  EXPECT_DOUBLE_EQ(feed->tableView()->frame().height(), full - 50);
  feed->tableView()->setContentOffset({0, 0});
  EXPECT_DOUBLE_EQ(feed->tableView()->frame().height(), full);
}

TEST_F(DWTwitterViewControllerTest, APullWhileAPageLoadsStartsNothing) {
  pages["m1"] = page(tweets(13, 14), "m2");
  show();
  scrollToEnd(*feed->tableView());
  ASSERT_TRUE(feed->loading());
  feed->refreshControl()->beginRefreshing();
  feed->reloadContent();
  settle();
  runUntilIdle();
  EXPECT_EQ(server.requestsForPath(kSocialInfoPath).size(), 1u);
  EXPECT_EQ(feed->content().count(), 14u);
  EXPECT_FALSE(feed->refreshControl()->isRefreshing());
  // A pull afterwards reloads from the newest page and keeps the list until it arrives.
  feed->reloadContent();
  EXPECT_EQ(feed->content().count(), 14u);
  settle();
  runUntilIdle();
  EXPECT_EQ(feed->content().count(), 12u);
  EXPECT_EQ(contentRequests().back().param("before"), "");
}

// A reply without a cursor ends the feed: reaching the end asks for nothing
// more, until a pull loads the feed again and paging starts anew.
TEST_F(DWTwitterViewControllerTest, TheEndOfTheFeedHoldsUntilAPullLoadsItAgain) {
  pages[""] = {{"status", "SUCCESS"}, {"result", tweets(1, 12)}};
  show();
  ASSERT_EQ(feed->content().count(), 12u);
  EXPECT_TRUE(feed->endOfFeed());
  nextPage();
  nextPage();
  EXPECT_EQ(contentRequests().size(), 1u);
  EXPECT_FALSE(feed->loading());
  EXPECT_EQ(feed->content().count(), 12u);

  pages[""] = page(tweets(1, 12), "m1");
  pages["m1"] = page(tweets(13, 20), "m2");
  feed->refreshControl()->beginRefreshing();
  feed->reloadContent();
  settle();
  runUntilIdle();
  ASSERT_EQ(contentRequests().size(), 2u);
  EXPECT_FALSE(feed->endOfFeed());
  nextPage();
  ASSERT_EQ(contentRequests().size(), 3u);
  EXPECT_EQ(contentRequests()[2].param("before"), "m1");
  EXPECT_EQ(feed->content().count(), 20u);
  EXPECT_EQ(feed->tableView()->numberOfRowsInSection(1), 20);
}

// A page asked for before the screen let its list go (it was left for
// another entry) arrives afterwards: it is dropped, and when the screen
// shows again its list starts from page 1.
TEST_F(DWTwitterViewControllerTest, APageForAListLetGoIsDropped) {
  pages["m1"] = page(tweets(13, 24), "m2");
  show();
  auto held = server.holdReplies(kSocialContentPath);
  scrollToEnd(*feed->tableView());
  ASSERT_TRUE(runUntil([&] { return held->heldCount() == 1; }));
  harness->push(ui::make<ui::ViewController>());
  ASSERT_TRUE(feed->content().empty());

  held->open();
  ASSERT_TRUE(settle());
  runUntilIdle();
  EXPECT_TRUE(feed->content().empty());
  EXPECT_FALSE(feed->loading());
  EXPECT_EQ(feed->minId(), "");

  harness->pop();
  ASSERT_TRUE(settle());
  runUntilIdle();
  ASSERT_EQ(contentRequests().size(), 3u);
  EXPECT_EQ(contentRequests()[2].param("before"), "");
  EXPECT_EQ(ids().front(), "t1");
  EXPECT_EQ(feed->content().count(), 12u);
  EXPECT_EQ(feed->tableView()->numberOfRowsInSection(1), 12);
  EXPECT_EQ(feed->minId(), "m1");
  nextPage();
  ASSERT_EQ(contentRequests().size(), 4u);
  EXPECT_EQ(contentRequests()[3].param("before"), "m1");
  EXPECT_EQ(feed->content().count(), 24u);
}

TEST_F(DWTwitterViewControllerTest, ReturningFromADetailKeepsTheListAndCountsTheView) {
  show();
  auto config = DWConfigManager::sharedManager();
  const auto views = config->dwioCurrentViewInterstitialCount();
  feed->setGoToDetails(true);
  harness->push(ui::make<ui::ViewController>());
  harness->pop();
  settle();
  EXPECT_EQ(server.requestsForPath(kSocialInfoPath).size(), 1u);
  EXPECT_EQ(feed->content().count(), 12u);
  EXPECT_EQ(config->dwioCurrentViewInterstitialCount(), views + 1);
  // Leaving for anything else lets the list go; the next appearance loads it again.
  harness->push(ui::make<ui::ViewController>());
  EXPECT_TRUE(feed->content().empty());
  EXPECT_FALSE(feed->feedInfo());
  harness->pop();
  settle();
  runUntilIdle();
  EXPECT_EQ(server.requestsForPath(kSocialInfoPath).size(), 2u);
  EXPECT_EQ(feed->content().count(), 12u);
}

TEST_F(DWTwitterViewControllerTest, NullInfoShowsTheErrorAndFadesTheTableOut) {
  setInfo(json(nullptr));
  show();
  advance(1);
  EXPECT_EQ(lastAlertMessage(), "There was a problem retreiving the data.");
  EXPECT_EQ(feed->tableView()->alpha(), 0);
  EXPECT_TRUE(contentRequests().empty());
  EXPECT_FALSE(feed->loading());
}

TEST_F(DWTwitterViewControllerTest, ExpandBeforeThePictureGrowsTheRowOnceItComes) {
  auto png = gfx::Image::make(200, 100, gfx::Color::redColor())->pngData();
  server.setReply("/pictures/p1.png", Reply::text(std::string(png->begin(), png->end()), 200, "image/png"));
  auto held = server.holdReplies("/pictures/p1.png");
  pages[""] = page(json::array({timelineTweet(
                       1, {{"media", {{{"mediaType", "PICTURE"}, {"fullImage", server.baseURL() + "/pictures/p1.png"}}}}})}),
                   "m1");
  // Shown without waiting for the network to settle: the picture is held.
  feed = ui::make<DWTwitterViewController>();
  auto channel = std::make_shared<DWChannel>();
  channel->setChannelID(kFeedID);
  feed->setChannel(channel);
  present(feed);
  ASSERT_TRUE(runUntil([&] { return held->heldCount() >= 1; }));
  runUntilIdle();
  auto table = feed->tableView();
  auto row = std::dynamic_pointer_cast<DWTweetItemViewCell>(table->cellForRowAtIndexPath({1, 0}));
  ASSERT_TRUE(row);
  ASSERT_FALSE(row->expandImage()->image());
  const double before = feed->tableViewHeightForRowAtIndexPath(*table, {1, 0});
  // "Expand" while the picture is on its way: nothing to measure yet.
  DWTweetItemViewCellTestPeer::expandBtn(*row)->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(feed->expandCells(), std::vector<long>{0});
  EXPECT_DOUBLE_EQ(feed->tableViewHeightForRowAtIndexPath(*table, {1, 0}), before);
  // The picture comes: the expanded row grows by its height and shows it.
  held->open();
  settle();
  runUntilIdle();
  row = std::dynamic_pointer_cast<DWTweetItemViewCell>(table->cellForRowAtIndexPath({1, 0}));
  ASSERT_TRUE(row);
  ASSERT_TRUE(row->expandImage()->image());
  const double picture = row->expandImage()->frame().height();
  EXPECT_GT(picture, 0);
  EXPECT_DOUBLE_EQ(feed->cellsHeight().at("0"), picture);
  EXPECT_DOUBLE_EQ(feed->tableViewHeightForRowAtIndexPath(*table, {1, 0}), before + static_cast<long long>(picture));
  EXPECT_EQ(DWTweetItemViewCellTestPeer::expandBtn(*row)->attributedTitleForState(ui::ControlState::Normal)->string, "Hide");

  // Collapsed and expanded again, the row takes the picture's height as it stands.
  DWTweetItemViewCellTestPeer::expandBtn(*row)->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_TRUE(feed->expandCells().empty());
  EXPECT_DOUBLE_EQ(feed->tableViewHeightForRowAtIndexPath(*table, {1, 0}), before);
  row = std::dynamic_pointer_cast<DWTweetItemViewCell>(table->cellForRowAtIndexPath({1, 0}));
  row->expandImage()->setFrame({0, 0, 320, 160.7});
  DWTweetItemViewCellTestPeer::expandBtn(*row)->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  runUntilIdle();
  EXPECT_DOUBLE_EQ(feed->tableViewHeightForRowAtIndexPath(*table, {1, 0}), before + 160);
}

TEST_F(DWTwitterViewControllerTest, TheAccountsOwnTweetsShowTheHeadersPicture) {
  pages[""] = page(json::array({timelineTweet(1), timelineTweet(2, {{"user", {{"user", "Ann"}, {"user_id", "501"}}}})}), "m1");
  show();
  auto picture = gfx::Image::make(4, 4, gfx::Color::redColor());
  feed->setProfileImage(picture);
  auto table = feed->tableView();
  table->reloadData();
  auto own = std::dynamic_pointer_cast<DWTweetItemViewCell>(table->cellForRowAtIndexPath({1, 0}));
  auto other = std::dynamic_pointer_cast<DWTweetItemViewCell>(table->cellForRowAtIndexPath({1, 1}));
  ASSERT_TRUE(own && other);
  EXPECT_EQ(own->avatarView()->image(), picture);
  EXPECT_NE(other->avatarView()->image(), picture);
}

// ---- actions

TEST_F(DWTwitterViewControllerTest, FollowAndUnfollowTheAccount) {
  logIn();
  show();
  auto header = std::dynamic_pointer_cast<DWTweetInfoViewCell>(feed->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(header);
  auto follow = header->followBtn();
  follow->setSelected(false);
  feed->actionFollow(*follow);
  settle();
  runUntilIdle();
  EXPECT_TRUE(stub->isFollowing("tide"));
  EXPECT_EQ(lastAlertMessage(), "You are now following @tide");
  EXPECT_TRUE(follow->isSelected());
  EXPECT_EQ(feed->feedInfo()->following(), true);
  EXPECT_DOUBLE_EQ(header->tweetButton()->frame().maxX(), follow->frame().minX() - 10);
  feed->actionFollow(*follow);
  settle();
  runUntilIdle();
  EXPECT_FALSE(stub->isFollowing("tide"));
  EXPECT_EQ(lastAlertMessage(), "You are no longer following @tide");
  EXPECT_FALSE(follow->isSelected());
  advance(2);
  EXPECT_TRUE(ui::AlertJournal::shared()->visibleAlerts().empty());
}

TEST_F(DWTwitterViewControllerTest, TheTweetBoxOpensPrefilledAndCountsUTF16Units) {
  logIn();
  show();
  auto header = std::dynamic_pointer_cast<DWTweetInfoViewCell>(feed->tableView()->cellForRowAtIndexPath({0, 0}));
  feed->didSelectReply(*header);
  settle();
  ASSERT_TRUE(feed->newCommentTxt());
  EXPECT_TRUE(feed->newCommentTxt()->isFirstResponder());
  EXPECT_EQ(feed->newCommentTxt()->text(), "@tide ");
  // Unchanged: "Message is empty", the box stays.
  feed->tweetBox()->sendBtnAction();
  EXPECT_EQ(lastAlertMessage(), "Message is empty");
  EXPECT_TRUE(feed->newCommentArea()->superview());
  const struct {
    std::string text;
    bool sent;
  } rows[] = {{"@tide " + std::string(133, 'a') + "\xF0\x9F\x8C\x8A", false},  // 141 units (the emoji is two)
              {"@tide " + std::string(134, 'a'), true}};                     // 140
  for (const auto& row : rows) {
    feed->showCommentsBox();
    feed->newCommentTxt()->setText(row.text);
    feed->tweetBox()->sendBtnAction();
    settle();
    runUntilIdle();
    if (row.sent) {
      EXPECT_EQ(lastAlertMessage(), "Tweet Successful");
      EXPECT_EQ(stub->statuses().back(), row.text);
      EXPECT_FALSE(feed->newCommentArea()->superview());
    } else {
      EXPECT_EQ(lastAlertMessage(), "Message is longer then 140 symbols");
      EXPECT_TRUE(feed->newCommentArea()->superview());
    }
  }
}

TEST_F(DWTwitterViewControllerTest, AFailedLoginStillOpensTheBoxAndTheTweetFails) {
  show();
  auto header = std::dynamic_pointer_cast<DWTweetInfoViewCell>(feed->tableView()->cellForRowAtIndexPath({0, 0}));
  stub->setWebLoginUser("");  // the PIN exchange yields no token
  feed->didSelectReply(*header);
  failLogin();
  ASSERT_TRUE(runUntil([&] { return feed->newCommentArea() != nullptr; }));
  EXPECT_TRUE(feed->newCommentArea()->superview());
  feed->newCommentTxt()->setText("hello");
  feed->tweetBox()->sendBtnAction();
  // Sending asks for the login again; it fails again.
  failLogin();
  settle();
  runUntilIdle();
  EXPECT_EQ(lastAlertMessage(), "Tweet Failed");
  EXPECT_TRUE(stub->statuses().empty());
}

// The box that a login's success opens takes typing once the login page has
// gone. It once opened under the page and stayed without the keyboard, so
// the first keys typed went nowhere.
TEST_F(DWTwitterViewControllerTest, AfterTheLoginTheTweetBoxTakesTyping) {
  show();
  stub->setWebLoginUser("tk-fan");
  auto header = std::dynamic_pointer_cast<DWTweetInfoViewCell>(feed->tableView()->cellForRowAtIndexPath({0, 0}));
  feed->didSelectReply(*header);
  authorizeOnTheLoginPage();
  ASSERT_TRUE(runUntil([&] { return !harness->menu->presentedViewController(); }));
  ASSERT_TRUE(runUntil([&] { return feed->newCommentTxt() && feed->newCommentTxt()->isFirstResponder(); }));
  EXPECT_TRUE(DWTwitterCore::sharedManager()->isAuthorized());
  EXPECT_EQ(feed->newCommentTxt()->text(), "@tide ");
  EXPECT_TRUE(feed->newCommentTxt()->insertText("hello"));
  EXPECT_EQ(feed->newCommentTxt()->text(), "@tide hello");
}

// A link in a tweet's text opens with the system where a finger taps it,
// and the tweet's page does not open; the rest of the row opens it.
TEST_F(DWTwitterViewControllerTest, ALinkInATweetOpensWithTheSystemAndTheRestOfTheRowOpensTheTweet) {
  json list = tweets(1, 12);
  list[0]["title"] = "Tide table https://tidewater.example/tides and mail stories@tidewater.example";
  pages[""] = page(list, "m1");
  show();
  auto tapLink = [&](const std::string& text) {
    for (const auto& item : ui::readScreen(harness->window).items)
      for (const auto& link : item.links)
        if (link.text == text) {
          ui::testing::tap(harness->window, {link.frame.midX(), link.frame.midY()});
          return true;
        }
    return false;
  };
  ASSERT_TRUE(tapLink("https://tidewater.example/tides"));
  ASSERT_TRUE(tapLink("stories@tidewater.example"));
  runUntilIdle();
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()),
            (std::vector<std::string>{"https://tidewater.example/tides", "mailto:stories@tidewater.example"}));
  EXPECT_EQ(harness->menu->nav->topViewController(), feed) << "a link's tap opens no tweet page";
  EXPECT_FALSE(feed->goToDetails());
  // The author's name in the same row.
  ASSERT_TRUE(ui::testing::tapSeen(harness->window, "Tide")) << ui::readableScreen(harness->window);
  settle();
  runUntilIdle();
  EXPECT_TRUE(std::dynamic_pointer_cast<DWTweetDetailViewController>(harness->menu->nav->topViewController()));
}

// A telephone number in a tweet is drawn as a link and does nothing; a tap
// on it is a tap on the row, which opens the tweet's page. It once ended at
// the number, refused, and nothing happened.
TEST_F(DWTwitterViewControllerTest, ATelephoneNumberInATweetOpensTheTweetsPage) {
  json list = tweets(1, 12);
  list[0]["title"] = "Tickets for the 2019-2020 season: call 0161 496 0000";
  pages[""] = page(list, "m1");
  show();
  std::vector<std::string> links;
  std::optional<gfx::Rect> number;
  for (const auto& item : ui::readScreen(harness->window).items)
    for (const auto& link : item.links) {
      links.push_back(link.text);
      if (link.text == "0161 496 0000") number = link.frame;
    }
  EXPECT_EQ(links, std::vector<std::string>{"0161 496 0000"}) << "a year range is no number to dial";
  ASSERT_TRUE(number) << ui::readableScreen(harness->window);
  ui::testing::tap(harness->window, {number->midX(), number->midY()});
  settle();
  runUntilIdle();
  EXPECT_TRUE(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).empty());
  EXPECT_TRUE(std::dynamic_pointer_cast<DWTweetDetailViewController>(harness->menu->nav->topViewController()));
}

TEST_F(DWTwitterViewControllerTest, RetweetOnceAndFavouriteTwice) {
  logIn();
  stub->addTweet("t2");
  show();
  auto table = feed->tableView();
  auto row = std::dynamic_pointer_cast<DWTweetItemViewCell>(table->cellForRowAtIndexPath({1, 1}));
  ASSERT_TRUE(row);
  feed->retweet(*row);
  settle();
  runUntilIdle();
  EXPECT_EQ(stub->retweeted(), std::set<std::string>{"t2"});
  EXPECT_TRUE(feed->content().itemAt(1)->isUserReTweeted());
  EXPECT_EQ(lastAlertMessage(), "Retweet Successful");
  row = std::dynamic_pointer_cast<DWTweetItemViewCell>(table->cellForRowAtIndexPath({1, 1}));
  const auto alerts = ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size();
  feed->retweet(*row);
  settle();
  EXPECT_EQ(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size(), alerts);

  feed->addToFavorites(*row);
  settle();
  runUntilIdle();
  EXPECT_EQ(stub->favorites(), std::set<std::string>{"t2"});
  EXPECT_TRUE(feed->content().itemAt(1)->isLiked());
  EXPECT_EQ(lastAlertMessage(), "Add to Favorites Successful");
  row = std::dynamic_pointer_cast<DWTweetItemViewCell>(table->cellForRowAtIndexPath({1, 1}));
  feed->addToFavorites(*row);
  settle();
  runUntilIdle();
  EXPECT_TRUE(stub->favorites().empty());
  EXPECT_FALSE(feed->content().itemAt(1)->isLiked());
  EXPECT_EQ(lastAlertMessage(), "Remove from Favorites Successful");
}

// A retweet or favourite that Twitter refuses says so, as a failed tweet or
// follow does, and leaves the tweet as it was.
TEST_F(DWTwitterViewControllerTest, ARefusedRetweetOrFavouriteSaysSo) {
  logIn();  // no tweet is known to Twitter: every retweet is refused
  pages[""] = page(json::array({timelineTweet(1), timelineTweet(2, {{"isLiked", true}})}), "m1");
  const auto refused = Reply::json({{"errors", {{{"code", 144}, {"message", "No status found"}}}}}, 404);
  server.setReply("/1.1/favorites/create.json", refused);
  server.setReply("/1.1/favorites/destroy.json", refused);
  show();
  auto table = feed->tableView();
  const struct {
    long row;
    void (DWTwitterViewController::*action)(DWTweetItemViewCell&);
    const char* message;
  } cases[] = {
      {0, &DWTwitterViewController::retweet, "Retweet Failed"},
      {0, &DWTwitterViewController::addToFavorites, "Add to Favorites Failed"},
      {1, &DWTwitterViewController::addToFavorites, "Remove from Favorites Failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    auto row = std::dynamic_pointer_cast<DWTweetItemViewCell>(table->cellForRowAtIndexPath({1, c.row}));
    ASSERT_TRUE(row);
    const DWTweet before = *feed->content().itemAt(static_cast<std::size_t>(c.row));
    ((*feed).*(c.action))(*row);
    settle();
    runUntilIdle();
    EXPECT_EQ(lastAlertMessage(), c.message);
    EXPECT_EQ(*feed->content().itemAt(static_cast<std::size_t>(c.row)), before);
    advance(2);  // the alert goes by itself
    EXPECT_TRUE(ui::AlertJournal::shared()->visibleAlerts().empty());
  }
  EXPECT_TRUE(stub->retweeted().empty());
}

// A tweet written back by index is checked: after a refresh that changed the
// list, the answer of an earlier retweet changes nothing.
TEST_F(DWTwitterViewControllerTest, AWriteBackToAChangedListIsDropped) {
  show();
  EXPECT_FALSE(feed->replaceTweetAtIndex(40, DWTweet(timelineTweet(1))));
  EXPECT_FALSE(feed->replaceTweetAtIndex(0, DWTweet(timelineTweet(5))));
  EXPECT_TRUE(feed->replaceTweetAtIndex(0, DWTweet(timelineTweet(1, {{"isLiked", true}}))));
  EXPECT_TRUE(feed->content().itemAt(0)->isLiked());
}

}  // namespace
