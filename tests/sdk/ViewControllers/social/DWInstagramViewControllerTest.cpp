/*
 * Tests the Instagram feed screen against a stub builder backend and an Instagram stub. The
 * fixture serves getContent pages keyed by the "before" cursor, and each reply names the next
 * cursor in "maxId". Tests show the screen in a harness window, scroll, tap and post cell
 * notifications. They then check the rows (section 0 holds the account, section 1 the posts), the
 * requests sent, alerts, opened URLs and which screen is on top. The stored Instagram token
 * decides whether likes and follows ask for a login, succeed, or fall back to opening a page, and
 * video tests install a scripted media engine driven by advance().
 */
#include "sdk/ViewControllers/social/DWInstagramViewController.h"

#include <gtest/gtest.h>

#include "devserver/InstagramStub.h"
#include "fnd/Text.h"
#include "sdk/APIClients/BackendTestSupport.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/ViewControllers/social/DWInstagramDetailViewController.h"
#include "sdk/ViewControllers/social/DWInstagramLoginViewController.h"
#include "sdk/ViewControllers/social/SocialFeedFixture.h"
#include "support/ScreenHarness.h"
#include "ui/Application.h"
#include "ui/AlertView.h"
#include "ui/RefreshControl.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/ApplicationTestPeer.h"
#include "ui/testing/Dialogs.h"
#include "ui/testing/Synthetic.h"
#include "ui/ReadableScreen.h"
#include "media/ScriptedMediaEngine.h"

namespace {

using devserver::Reply;
using nlohmann::json;

constexpr const char* kInfoPath = "/dwbbuilder/client/social/getInfo";
constexpr const char* kContentPath = "/dwbbuilder/client/social/getContent";
// This is the only token set on the stub; tests that store any other token see their likes and
// follows refused.
constexpr const char* kToken = "ig-user-token";

class DWInstagramViewControllerTest
    : public testing_support::SocialFeedTest<DWInstagramViewController, devserver::InstagramStub> {
protected:
  // The base SetUp runs first; the feed is built afterwards so its observers survive the reset
  // that SetUp performs.
  void SetUp() override {
    SocialFeedTest::SetUp();
    // The account row reads its followers from here, so 1234567 appears as "1,234,567 followers".
    info = json{{"id", "u42"}, {"name", "Tidewater"}, {"followers", 1234567}, {"link", "https://instagram.example/tidewater"}};
    stub->setClient("igclient", kToken);
    applyStubSettings(8, 8);
    DWConfigManager::sharedManager()->storedBuildInfo()["instagram"] = {{"app_id", "igclient"}};
    // The handler reads pages under the mutex because tests replace pages while the server
    // answers. A cursor with no page gets a SUCCESS reply with an empty result.
    server.setHandler(kContentPath, [this](const devserver::RecordedRequest& r) {
      std::lock_guard lock(mutex);
      auto page = pages.find(r.param("before"));
      json reply = {{"status", "SUCCESS"}, {"result", json::array()}};
      if (page != pages.end()) reply = page->second;
      return Reply::json(reply);
    });
    // Two pages: the first holds m0 to m9 and names "c2" as the next cursor, the second holds m10
    // to m12 and names none, which ends paging.
    setPage("", 0, 10, "c2");
    setPage("c2", 10, 3, "");
    // Made after the process state's reset, which forgets every observer.
    feed = ui::make<DWInstagramViewController>();
    feed->setChannel(channel("ig7"));
    DWConfigManager::sharedManager()->setChannels(std::vector<std::shared_ptr<DWChannel>>{channel("ig7")});
  }
  // The id serves as both the entry id and the channel id, and the name becomes the screen's
  // title.
  static std::shared_ptr<DWChannel> channel(const std::string& id) {
    auto ch = DWChannel::initWithEntry({{"id", id}});
    ch->setChannelID(id);
    ch->setName(std::string("Tidewater on Instagram"));
    ch->setSubtype(std::string("INSTAGRAM"));
    return ch;
  }
  // Posts with n % 4 == 3 (m3, m7, m11) are videos and the rest are pictures; every image points
  // at the stub's /p.png so image loads succeed.
  json post(int n) const {
    const std::string id = "m" + std::to_string(n);
    return {{"id", id},
            {"type", "INSTAGRAM"},
            {"subType", n % 4 == 3 ? "VIDEO" : "PICTURE"},
            {"title", "post " + std::to_string(n)},
            {"createdAt", "2026-12-12T10:00:00"},
            {"source", "https://instagram.example/p/" + id},
            {"user", {{"user", "tidewater"}, {"profile_thumbnail", server.baseURL() + "/p.png"}}},
            {"stats", {{"likes", 10}}},
            {"media", json::array({{{"mediaType", n % 4 == 3 ? "VIDEO" : "PICTURE"},
                                    {"fullImage", server.baseURL() + "/p.png"},
                                    {"thumb", server.baseURL() + "/p.png"},
                                    {"url", "https://cdn.example/" + id + ".mp4"},
                                    {"sourceURL", ""}}})}};
  }
  // Replaces the page for a cursor; an empty next cursor makes that page the last one.
  void setPage(const std::string& cursor, int first, int count, const std::string& next) {
    json result = json::array();
    for (int i = first; i < first + count; ++i) result.push_back(post(i));
    std::lock_guard lock(mutex);
    pages[cursor] = {{"status", "SUCCESS"}, {"result", result}, {"maxId", next}};
  }
  std::size_t contentRequests() const { return server.requestsForPath(kContentPath).size(); }
  std::size_t infoRequests() const { return server.requestsForPath(kInfoPath).size(); }
  // Scrolls the row to the top, laying out before and after, so the row has a cell to return; the
  // cast yields null if that cell is not a post cell.
  std::shared_ptr<DWInstagramPostCell> postCell(long row) {
    auto table = feed->tableView();
    table->layoutIfNeeded();
    table->scrollToRowAtIndexPath({1, row}, ui::TableViewScrollPosition::Top, false);
    table->layoutIfNeeded();
    return std::dynamic_pointer_cast<DWInstagramPostCell>(table->cellForRowAtIndexPath({1, row}));
  }
  std::string reading() { return ui::readableScreen(harness->window); }
  bool tapText(const std::string& text) { return ui::testing::tapSeen(harness->window, text); }

  // Maps each "before" cursor to the whole reply sent for it; guarded by mutex.
  std::map<std::string, json> pages;
};

TEST_F(DWInstagramViewControllerTest, TheAccountRowAndTheFirstPage) {
  show();
  EXPECT_EQ(feed->title(), "Tidewater on Instagram");
  EXPECT_EQ(infoRequests(), 1u);
  ASSERT_EQ(contentRequests(), 1u);
  auto first = server.requestsForPath(kContentPath)[0];
  EXPECT_EQ(first.param("feed_id"), "ig7");
  // The first page is asked with an empty cursor and a limit of 10, and minId then holds the next
  // cursor "c2".
  EXPECT_EQ(first.param("before"), "");
  EXPECT_EQ(first.param("limit"), "10");
  EXPECT_EQ(rows(0), 1);
  EXPECT_EQ(rows(1), 10);
  EXPECT_EQ(feed->minId(), "c2");
  EXPECT_FALSE(feed->loading());
  EXPECT_FALSE(feed->refreshing());
  EXPECT_FALSE(feed->loadingView());
  auto table = feed->tableView();
  table->layoutIfNeeded();
  auto account = std::dynamic_pointer_cast<DWInstagramAccountCell>(table->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(account);
  EXPECT_EQ(account->likesLabel()->text(), "1,234,567 followers");
  // The account section is exactly 150 high.
  EXPECT_EQ(table->rectForSection(0).height(), 150);
  auto cell = postCell(0);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->mySocialItem(), feed->socialItems().itemAt(0));
  ASSERT_TRUE(runUntil([&] { return cell->pictureView()->image() && cell->profilePhoto()->image(); }));
}

// A link in a post's caption opens with the system where a finger taps it,
// from the list itself.
TEST_F(DWInstagramViewControllerTest, ACaptionLinkTappedInTheFeedOpensWithTheSystem) {
  // A text post with no media whose caption holds a web address and an email address.
  json linked = post(0);
  linked["title"] = "Tide table at https://tidewater.example/tides today, ask stories@tidewater.example";
  linked["subType"] = "text";
  linked["media"] = json::array();
  {
    std::lock_guard lock(mutex);
    pages[""] = {{"status", "SUCCESS"}, {"result", json::array({linked})}, {"maxId", ""}};
  }
  show();
  // Each link is found by its text on the readable screen and tapped at its centre.
  for (const std::string text : {"https://tidewater.example/tides", "stories@tidewater.example"}) {
    const ui::ScreenLink* found = nullptr;
    const auto reading = ui::readScreen(harness->window);
    for (const auto& item : reading.items)
      for (const auto& link : item.links)
        if (link.text == text) found = &link;
    ASSERT_TRUE(found) << text << "\n" << reading.text();
    ui::testing::tap(harness->window, {found->frame.midX(), found->frame.midY()});
    runUntilIdle();
  }
  // The web address opens as written and the email address opens as a mailto: URL, in tap order.
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()),
            (std::vector<std::string>{"https://tidewater.example/tides", "mailto:stories@tidewater.example"}));
  EXPECT_EQ(harness->menu->nav->topViewController(), feed);
}

TEST_F(DWInstagramViewControllerTest, PagesByMaxIdUntilItIsEmpty) {
  show();
  // Scrolling to the end asks with before=c2 and appends 3 rows, 10 + 3 = 13, the last being m12.
  scrollToEnd();
  wait();
  ASSERT_EQ(contentRequests(), 2u);
  EXPECT_EQ(server.requestsForPath(kContentPath)[1].param("before"), "c2");
  EXPECT_EQ(rows(1), 13);
  EXPECT_EQ(feed->socialItems().itemAt(12)->originalDict()["id"], "m12");
  // The end: scrolling to the bottom asks for nothing more.
  scrollToEnd();
  wait();
  EXPECT_EQ(contentRequests(), 2u);
  EXPECT_FALSE(feed->showingMore());
  // A full reload starts from the first page again.
  feed->reloadContent();
  wait();
  ASSERT_EQ(contentRequests(), 3u);
  EXPECT_EQ(server.requestsForPath(kContentPath)[2].param("before"), "");
  // A reload replaces the list rather than appending to it, so the row count goes back to 10.
  EXPECT_EQ(rows(1), 10);
}

TEST_F(DWInstagramViewControllerTest, AReloadWhileLoadingIsIgnored) {
  // The first content reply is held so the feed stays loading while a pull, an appearance and a
  // scroll arrive.
  auto held = server.holdReplies(kContentPath);
  present(feed);
  ASSERT_TRUE(runUntil([&] { return held->heldCount() == 1; }));
  EXPECT_TRUE(feed->loading());
  feed->reloadContent();         // a pull
  feed->viewDidAppear(false);    // an appearance
  scrollToEnd();
  runUntilIdle();
  // None of the three started a load: there is still one info request and one content request.
  EXPECT_EQ(infoRequests(), 1u);
  EXPECT_EQ(held->arrivedCount(), 1u);
  held->open();
  wait();
  EXPECT_EQ(rows(1), 10);
  EXPECT_FALSE(feed->refreshing());
}

TEST_F(DWInstagramViewControllerTest, AnEmptyFirstPageShowsOnlyTheAccount) {
  setPage("", 0, 0, "");
  show();
  EXPECT_EQ(rows(0), 1);
  EXPECT_EQ(rows(1), 0);
  EXPECT_FALSE(feed->refreshing());
  EXPECT_FALSE(feed->loadingView());
  EXPECT_FALSE(feed->refreshControl()->isRefreshing());
  setPage("", 0, 2, "");
  feed->reloadContent();
  wait();
  EXPECT_EQ(rows(1), 2);
}

TEST_F(DWInstagramViewControllerTest, WithoutInfoThereIsNoAccountRowAndANullOneStopsTheLoad) {
  // With no info, the account row is absent but posts still load and no alert shows.
  setInfo(std::nullopt);
  show();
  EXPECT_EQ(rows(0), 0);
  EXPECT_EQ(rows(1), 10);
  EXPECT_TRUE(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).empty());

  // Info that is JSON null raises the Error alert, no second content request is made, the table is
  // hidden at alpha 0 and both loading flags are cleared.
  setInfo(json(nullptr));
  feed->reloadContent();
  wait();
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), "Error");
  EXPECT_EQ(alert()->message(), "There was a problem retreiving the data.");
  EXPECT_EQ(contentRequests(), 1u);
  EXPECT_EQ(feed->tableView()->alpha(), 0);
  EXPECT_FALSE(feed->loading());
  EXPECT_FALSE(feed->refreshing());
}

TEST_F(DWInstagramViewControllerTest, ThePostPageOpensOnTheScreenHoldingThePostAndComingBackDoesNotReload) {
  show();
  // Another Instagram screen of the same feed, not on the display, hears it too.
  auto other = ui::make<DWInstagramViewController>();
  other->setChannel(channel("ig7"));
  other->view()->setFrame({0, 0, 320, 480});
  other->reloadContent();
  wait();
  ASSERT_EQ(other->socialItems().count(), 10u);

  // postCell is called twice with a wait between, so the cell is taken only after its scroll has
  // settled.
  postCell(1);
  wait();
  auto cell = postCell(1);
  ASSERT_TRUE(cell);
  EXPECT_TRUE(feed->isVisible());
  EXPECT_EQ(cell->indexPath(), (std::optional<ui::IndexPath>{ui::IndexPath{1, 1}}));
  // The arrow's tap sets goToDetails on the visible feed and pushes a detail screen with the same
  // item, title and image.
  cell->arrowButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_TRUE(feed->goToDetails());
  wait();
  auto detail = std::dynamic_pointer_cast<DWInstagramDetailViewController>(harness->menu->nav->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->si(), feed->socialItems().itemAt(1));
  EXPECT_EQ(detail->title(), feed->title());
  EXPECT_EQ(detail->image(), cell->pictureView()->image());
  // The hidden screen holding the same post does not go to details.
  EXPECT_FALSE(other->goToDetails());
  wait();

  // Popping back sends no new content request, clears goToDetails and keeps the 10 rows.
  const auto requests = contentRequests();
  harness->pop();
  wait();
  EXPECT_EQ(contentRequests(), requests);
  EXPECT_FALSE(feed->goToDetails());
  EXPECT_EQ(rows(1), 10);

  // A notification for a post this screen does not hold does nothing.
  fnd::Notification n;
  n.name = DWInstagramPostCell::kShowDetailNotification;
  // One notification carries an unknown id "m999" and the next carries nothing; neither may push a
  // screen.
  n.object = std::make_shared<ui::IndexPath>(ui::IndexPath{1, 1});
  n.userInfo.set("id", std::string("m999"));
  fnd::NotificationCenter::defaultCenter().post(n);
  fnd::NotificationCenter::defaultCenter().post(DWInstagramPostCell::kShowDetailNotification);
  EXPECT_EQ(harness->menu->nav->topViewController(), feed);
}

// Instagram's media ids may come as JSON numbers: the arrow of such a post
// opens its page all the same.
TEST_F(DWInstagramViewControllerTest, APostWhoseIdIsANumberOpensItsPage) {
  {
    std::lock_guard lock(mutex);
    // Replaces post m1's id with a 64-bit JSON number; the detail screen must expose it as the
    // decimal string.
    pages[""]["result"][1]["id"] = 17841400123LL;
  }
  show();
  postCell(1);
  wait();
  auto cell = postCell(1);
  ASSERT_TRUE(cell);
  cell->arrowButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  wait();
  auto detail = std::dynamic_pointer_cast<DWInstagramDetailViewController>(harness->menu->nav->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->si(), feed->socialItems().itemAt(1));
  EXPECT_EQ(detail->si()->instagramPostId(), "17841400123");
}

TEST_F(DWInstagramViewControllerTest, LikesAndFollowsAskForALoginFirst) {
  show();
  auto cell = postCell(0);
  ASSERT_TRUE(cell);
  // With no token stored, a like only asks for a login; Cancel presents nothing and leaves the
  // count at 10.
  cell->likeButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), "Login Required");
  EXPECT_EQ(alert()->message(), "You need to be logged in to do this action. Do you want to log in now?");
  ASSERT_TRUE(ui::testing::tapAlertButton("Cancel"));
  EXPECT_EQ(harness->menu->presentedViewController(), nullptr);
  EXPECT_EQ(cell->likesLabel()->text(), "10 likes");

  auto table = feed->tableView();
  table->setContentOffset({0, 0});
  table->layoutIfNeeded();
  auto account = std::dynamic_pointer_cast<DWInstagramAccountCell>(table->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(account);
  // Following the "Log in" answer presents the login screen, and no relationship request reaches
  // the stub.
  account->followButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  ASSERT_TRUE(ui::testing::tapAlertButton("Log in"));
  EXPECT_TRUE(std::dynamic_pointer_cast<DWInstagramLoginViewController>(harness->menu->presentedViewController()));
  EXPECT_EQ(server.requestsForPath("/v1/users/u42/relationship").size(), 0u);
}

TEST_F(DWInstagramViewControllerTest, LikingAndUnlikingAPost) {
  // A valid token and a stub that knows m0, so the like succeeds.
  DWUserManager::sharedManager()->setInstagramAccessToken(std::string(kToken));
  stub->addMedia("m0");
  show();
  auto cell = postCell(0);
  ASSERT_TRUE(cell);
  cell->likeButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  ASSERT_TRUE(runUntil([&] { return alert() != nullptr; }));
  EXPECT_TRUE(stub->isLiked("m0"));
  EXPECT_EQ(alert()->title(), "Success");
  EXPECT_EQ(alert()->message(), "Liked content on Instagram");
  // The success alert has no buttons and is hidden by 0.8 seconds later.
  EXPECT_EQ(alert()->numberOfButtons(), 0);
  EXPECT_EQ(cell->likesLabel()->text(), "11 likes");
  EXPECT_TRUE(feed->socialItems().itemAt(0)->isLiked());
  advance(0.8);
  EXPECT_FALSE(alert()->isVisible());

  ui::AlertJournal::shared()->clear();
  cell->likeButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  ASSERT_TRUE(runUntil([&] { return alert() != nullptr; }));
  EXPECT_FALSE(stub->isLiked("m0"));
  EXPECT_EQ(alert()->message(), "Unliked content on Instagram");
  EXPECT_EQ(cell->likesLabel()->text(), "10 likes");
  // The like was a POST and the unlike a DELETE on the same media path, while the count went from
  // 10 to 11 and back to 10.
  auto likes = server.requestsForPath("/v1/media/m0/likes");
  ASSERT_EQ(likes.size(), 2u);
  EXPECT_EQ(likes[0].method, "POST");
  EXPECT_EQ(likes[1].method, "DELETE");
  // The feed's pages carried the user's token to the builder as "device_token".
  for (const auto& r : server.requestsForPath(kContentPath)) EXPECT_EQ(r.param("device_token"), kToken);
}

TEST_F(DWInstagramViewControllerTest, ARefusedLikeOpensThePostOnInstagramElseSaysSo) {
  // A token the stub rejects: the refused like opens the post's source page and leaves the count
  // unchanged.
  DWUserManager::sharedManager()->setInstagramAccessToken(std::string("expired"));
  stub->addMedia("m0");
  stub->addMedia("m1");
  show();
  auto cell = postCell(0);
  cell->likeButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  ASSERT_TRUE(runUntil([&] { return !ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).empty(); }));
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).back(), "https://instagram.example/p/m0");
  EXPECT_EQ(cell->likesLabel()->text(), "10 likes");

  // The second post's source is given a javascript: address, so the refused like opens nothing and
  // shows Cannot Like instead.
  feed->socialItems().itemAt(1)->setSource("javascript:alert(1)");
  auto second = postCell(1);
  second->likeButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  ASSERT_TRUE(runUntil([&] { return alert() != nullptr; }));
  EXPECT_EQ(alert()->title(), "Cannot Like");
  EXPECT_EQ(alert()->message(), "There was a problem. Could not like on Instagram at this time");
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).size(), 1u);
  // Commenting opens the post's page only over http and https.
  postCell(1)->commentButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  postCell(0)->commentButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()),
            (std::vector<std::string>{"https://instagram.example/p/m0", "https://instagram.example/p/m0"}));
}

TEST_F(DWInstagramViewControllerTest, FollowingAndUnfollowingTheAccount) {
  DWUserManager::sharedManager()->setInstagramAccessToken(std::string(kToken));
  stub->addAccount("u42");
  show();
  auto table = feed->tableView();
  table->layoutIfNeeded();
  auto account = std::dynamic_pointer_cast<DWInstagramAccountCell>(table->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(account);
  auto button = account->followButton();
  struct Step {
    bool following;
    const char* message;
  };
  // Two taps: first follow, then unfollow; the stub's state and the button's selection follow each
  // step, and each alert has an OK button.
  for (const Step& step : {Step{true, "Now following this account"}, Step{false, "Now stopped following this account"}}) {
    ui::AlertJournal::shared()->clear();
    button->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    ASSERT_TRUE(runUntil([&] { return alert() != nullptr; }));
    EXPECT_EQ(stub->isFollowing("u42"), step.following);
    EXPECT_EQ(button->isSelected(), step.following);
    EXPECT_EQ(alert()->message(), step.message);
    EXPECT_EQ(alert()->buttonTitleAtIndex(0), "OK");
  }
  // Refused: the account's page opens; without one, "Cannot Follow".
  DWUserManager::sharedManager()->setInstagramAccessToken(std::string("expired"));
  button->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  ASSERT_TRUE(runUntil([&] { return !ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).empty(); }));
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).back(), "https://instagram.example/tidewater");
  EXPECT_FALSE(button->isSelected());
  // Reconfigured with an account that has no link, and set as followed so the next tap is an
  // unfollow; the refusal then shows Cannot Follow with the unfollow message.
  account->configureCellWithData(DWFeedAccount(json{{"id", "u42"}}));
  button->setSelected(true);
  ui::AlertJournal::shared()->clear();
  button->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  ASSERT_TRUE(runUntil([&] { return alert() != nullptr; }));
  EXPECT_EQ(alert()->title(), "Cannot Follow");
  EXPECT_EQ(alert()->message(), "There was a problem. Could not UNfollow on Instagram at this time");
}

TEST_F(DWInstagramViewControllerTest, VideosOfItsOwnRowsOnly) {
  media::ScriptedMedia::install();
  show();
  auto other = ui::make<DWInstagramViewController>();
  fnd::Dictionary payload;
  payload.set("url", std::string("https://cdn.example/v.mp4"));
  payload.set("sourceURL", std::string(""));
  // A play request whose sender is another screen is ignored: no player is created.
  payload.set("senderDelegate", std::shared_ptr<DWInstagramPostCellDelegate>(other));
  fnd::NotificationCenter::defaultCenter().post(DWInstagramPostCell::kPlayVideoNotification, payload);
  EXPECT_FALSE(feed->moviePlayer());

  auto cell = postCell(3);
  ASSERT_TRUE(cell && cell->hasVideo());
  // The row's own play button opens a full-screen player and sets goToDetails.
  cell->videoPlayButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  ASSERT_TRUE(feed->moviePlayer());
  EXPECT_TRUE(feed->moviePlayer()->isFullscreen());
  EXPECT_TRUE(feed->goToDetails());
  ASSERT_TRUE(tapText("Done"));

  // A request from this feed with an ftp address shows "Could not open video" instead of playing.
  payload.set("url", std::string("ftp://cdn.example/v.mp4"));
  payload.set("senderDelegate", std::shared_ptr<DWInstagramPostCellDelegate>(feed));
  fnd::NotificationCenter::defaultCenter().post(DWInstagramPostCell::kPlayVideoNotification, payload);
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), "Could not open video");
}

// The issue a user met: the video covered the feed for good once it ended.
TEST_F(DWInstagramViewControllerTest, AVideoPlayedToItsEndGivesTheFeedBack) {
  auto& media = media::ScriptedMedia::install();
  // Scripts the m3 video that row 3 plays.
  media.script("https://cdn.example/m3.mp4").ready(0, 6);
  show();
  auto cell = postCell(3);
  ASSERT_TRUE(cell && cell->hasVideo());
  wait();
  const auto offset = feed->tableView()->contentOffset();
  const auto requests = contentRequests();
  ASSERT_TRUE(tapText("DWPlay")) << reading();
  ASSERT_TRUE(feed->moviePlayer());
  EXPECT_NE(reading().find("[Done]"), std::string::npos) << reading();
  // After advance(6.5) the player's view is gone, the feed is visible again, goToDetails is
  // cleared, and no reload or scroll change has happened.
  advance(6.5);
  EXPECT_EQ(reading().find("player:"), std::string::npos) << reading();
  EXPECT_FALSE(feed->moviePlayer()->view()->superview());
  EXPECT_TRUE(feed->isVisible());
  EXPECT_FALSE(feed->goToDetails());
  EXPECT_EQ(contentRequests(), requests) << "no reload";
  EXPECT_EQ(feed->tableView()->contentOffset(), offset);
  EXPECT_EQ(rows(1), 10);

  // The rows answer touches: the row's play button plays the video again.
  const auto first = feed->moviePlayer();
  ASSERT_TRUE(tapText("DWPlay")) << reading();
  // Playing again creates a new player rather than reusing the finished one.
  EXPECT_NE(feed->moviePlayer(), first);
  EXPECT_TRUE(feed->moviePlayer()->isFullscreen());
  ASSERT_TRUE(tapText("Done"));
}

TEST_F(DWInstagramViewControllerTest, DoneMidPlayThenTheFeedScrolls) {
  auto& media = media::ScriptedMedia::install();
  media.script("https://cdn.example/m3.mp4").ready(0, 6);
  show();
  ASSERT_TRUE(postCell(3));
  wait();
  const auto offset = feed->tableView()->contentOffset();
  ASSERT_TRUE(tapText("DWPlay")) << reading();
  // Done pressed two seconds in stops the player and keeps the scroll offset.
  advance(2);
  ASSERT_TRUE(tapText("Done")) << reading();
  EXPECT_EQ(feed->moviePlayer()->playbackState(), media::MoviePlaybackState::Stopped);
  EXPECT_EQ(feed->tableView()->contentOffset(), offset);
  // A pan upward must scroll the table, and ten more seconds must not bring the stopped player
  // back.
  ui::testing::pan(feed->tableView(), {160, offset.y + 300}, {160, offset.y + 100});
  wait();
  EXPECT_GT(feed->tableView()->contentOffset().y, offset.y);
  advance(10);
  EXPECT_TRUE(feed->isVisible()) << "the stopped player comes back for nothing";
  EXPECT_EQ(reading().find("player:"), std::string::npos) << reading();
}

TEST_F(DWInstagramViewControllerTest, LeavingDropsTheDataAndAPageThatComesLater) {
  show();
  ASSERT_EQ(rows(1), 10);
  // The second page is held so it arrives only after the feed has left the screen.
  auto held = server.holdReplies(kContentPath);
  scrollToEnd();
  ASSERT_TRUE(runUntil([&] { return held->heldCount() == 1; }));
  // Replacing the navigation stack takes the feed off screen, which empties its items and its
  // account info.
  harness->menu->nav->setViewControllers({ui::make<ui::ViewController>()}, false);
  EXPECT_EQ(feed->socialItems().count(), 0u);
  EXPECT_TRUE(feed->feedInfo().isEmpty());
  // The page that arrives late is dropped, so the item count stays at zero.
  held->open();
  wait();
  EXPECT_EQ(feed->socialItems().count(), 0u);
  // Shown again, it loads everything from the start.
  harness->menu->nav->setViewControllers({feed}, false);
  wait();
  EXPECT_EQ(rows(0), 1);
  EXPECT_EQ(rows(1), 10);
}

}  // namespace
