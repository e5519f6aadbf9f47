/*
 * Tests the Facebook feed screen on the shared SocialFeedTest fixture, with a Facebook page stub
 * on the local server, a channel set up as the FACEBOOK feed 301 named "On Facebook", and a
 * scripted Facebook login. show() presents a new screen, which asks the page information first,
 * then pages of posts through a "before" cursor, and shows rows only once their pictures are
 * known. row() scrolls to and returns a post cell in section 1; signIn() pushes a granted login
 * with publish permission and waits for it. The tests follow paging and duplicates, pull to
 * refresh, leaving and coming back, errors, video playback, and the like, comment and share
 * actions through their login and permission gates, the device sheet, the share dialog and the
 * feed post.
 */
#include "sdk/ViewControllers/social/DWFacebookViewController.h"

#include <gtest/gtest.h>

#include "devserver/FacebookPageStub.h"
#include "facebook/Request.h"
#include "facebook/Session.h"
#include "facebook/ShareDialog.h"
#include "fnd/Bundle.h"
#include "gfx/Image.h"
#include "sdk/APIClients/BackendTestSupport.h"
#include "sdk/ViewControllers/social/SocialFeedFixture.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "social/ComposeViewController.h"
#include "social/testing/ComposeViewControllerTestPeer.h"
#include "support/HostileAddresses.h"
#include "support/FacebookLoginScript.h"
#include "support/ScreenHarness.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/RefreshControl.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/ApplicationTestPeer.h"
#include "ui/testing/Dialogs.h"
#include "media/ScriptedMediaEngine.h"
#include "ui/testing/Synthetic.h"

namespace {

using devserver::FacebookPageStub;
using nlohmann::json;

// Matches the channel's contentId below; every content request sends it as feed_id.
constexpr const char* kFeedID = "301";
// Picture path the stub serves for posts; the first test holds its replies to see rows wait for
// them.
constexpr const char* kPicture = "/facebook/picture.png";

class DWFacebookViewControllerTest
    : public testing_support::SocialFeedTest<DWFacebookViewController, FacebookPageStub> {
protected:
  void SetUp() override {
    SocialFeedTest::SetUp();
    page = stub.get();
    applyServiceSettings();
    fnd::Bundle::main()->setInfoValue("FacebookAppID", "4242");
    // The same token the scripted logins grant, registered with the page stub.
    page->addAccessToken("tok-1");
    // Builder user endpoints answer with success, so a Facebook login through DWUserManager
    // registers without error.
    server.setJSONReply("/dwbbuilder/client/user/register", {{"status", "SUCCESS"}, {"id", 55}, {"loginKey", "lk"}});
    server.setJSONReply("/dwbbuilder/client/user/get", {{"status", "SUCCESS"}});
    const json entry = {{"contentId", 301}, {"contentType", "FEED"}, {"subType", "FACEBOOK"}, {"name", "On Facebook"}};
    const json groups = {{"status", "SUCCESS"},
                         {"groups", json::array({{{"name", "Social"}, {"children", json::array({entry})}}})}};
    // The channel list is set so the screen finds its channel, whose name becomes the screen
    // title.
    DWConfigManager::sharedManager()->setChannelsWithData(groups);
    channel = DWChannel::initWithEntry(entry);
    // A new script per test; each login attempt takes the next pushed result.
    script = std::make_unique<testing_support::FacebookLoginScript>();
  }

  // A new feed screen of the channel, shown with its replies in unless not `wait`.
  void show(bool wait = true) {
    screen = ui::make<DWFacebookViewController>();
    screen->setChannel(channel);
    present(screen);
    if (wait) settleAll();
  }
  // Pumps twice, first with a step of 0.01 and then with none.
  void settleAll() {
    pump(1, 0.01);
    pump(1, 0);
  }
  std::vector<devserver::RecordedRequest> contentRequests() const {
    return server.requestsForPath(FacebookPageStub::kContentPath);
  }
  std::vector<devserver::RecordedRequest> infoRequests() const {
    return server.requestsForPath(FacebookPageStub::kInfoPath);
  }
  std::vector<std::string> shownIDs() const {
    std::vector<std::string> out;
    // Posts lacking an "id" contribute "" rather than being skipped.
    for (const auto& p : screen->socialItems().items()) out.push_back(p->originalDict().value("id", ""));
    return out;
  }
  // Post ids as the stub makes them, for instance post(10) for the tenth post of the page.
  std::string post(int n) const { return page->pageID() + "_post-" + std::to_string(n); }
  void scrollToEnd() {
    auto table = screen->tableView();
    table->layoutIfNeeded();
    const double end = std::max(0.0, table->contentSize().height - table->bounds().height());
    // Unlike the detail test this moves from one point above the end to the end, clamped at 0.
    table->setContentOffset({0, std::max(0.0, end - 1)});
    table->setContentOffset({0, end});
  }
  void signIn() {
    // Granted with publish_actions, so like, comment and share need no further permission request;
    // ARefusedPublishPermissionSendsNothing grants without it.
    script->push(fb::LoginResult::granted("tok-1", {"public_profile", "email", "publish_actions"}, "10"));
    bool done = false;
    // Both callbacks set done, so signIn waits for whichever outcome comes, then lets the screen
    // settle.
    DWUserManager::sharedManager()->facebookLoginWithSuccess([&](const auto&) { done = true; },
                                                            [&](const auto&) { done = true; });
    ASSERT_TRUE(runUntil([&] { return done; }));
    settleAll();
  }
  std::shared_ptr<DWFacebookPostCell> row(long index) {
    // Scrolled into view first so cellForRowAtIndexPath has a laid-out cell to return.
    screen->tableView()->scrollToRowAtIndexPath({1, index}, ui::TableViewScrollPosition::Top, false);
    return std::dynamic_pointer_cast<DWFacebookPostCell>(screen->tableView()->cellForRowAtIndexPath({1, index}));
  }
  std::shared_ptr<ui::AlertView> topAlert() const { return ui::AlertJournal::shared()->topAlert(); }
  // Logged in, the first post's share button tapped and the reply settled.
  void shareTheFirstPost() {
    signIn();
    show();
    auto cell = row(0);
    ASSERT_TRUE(cell);
    // The action is called directly with the cell's button, as a tap on it would.
    screen->actionShare(*cell->shareButton());
    settleAll();
  }

  // The tests name the page's stub `page` and the feed `screen`.
  FacebookPageStub* page = nullptr;
  // A reference to the fixture's feed, so the fixture's helpers and these tests see the same
  // screen pointer.
  std::shared_ptr<DWFacebookViewController>& screen = feed;
  std::unique_ptr<testing_support::FacebookLoginScript> script;
  std::shared_ptr<DWChannel> channel;
};

TEST_F(DWFacebookViewControllerTest, FirstPageAfterThePageInformationAndEveryPicture) {
  // Picture replies stay pending, so the page of posts arrives while its pictures are still
  // unknown.
  auto pictures = server.holdReplies(kPicture);
  show(false);
  ASSERT_TRUE(runUntil([&] { return contentRequests().size() == 1 && pictures->heldCount() > 0; }));
  runUntilIdle();
  const auto request = contentRequests()[0];
  EXPECT_EQ(request.param("feed_id"), kFeedID);
  // The first page sends "before" present but empty.
  EXPECT_TRUE(request.has("before"));
  EXPECT_EQ(request.param("before"), "");
  EXPECT_EQ(request.param("limit"), "10");
  EXPECT_EQ(infoRequests().size(), 1u);
  EXPECT_EQ(rows(0), 1) << "the header row as soon as the information is in";
  EXPECT_EQ(rows(1), 0) << "no post before every picture is known";
  EXPECT_TRUE(screen->loading());
  pictures->open();
  settleAll();
  EXPECT_EQ(rows(1), 10);
  EXPECT_FALSE(screen->loading());
  EXPECT_FALSE(screen->refreshing());
  // The oldest post of the first page, post(10), becomes the cursor for the next page.
  EXPECT_EQ(screen->minId(), post(10));
  EXPECT_EQ(screen->title(), "On Facebook");
}

TEST_F(DWFacebookViewControllerTest, LaterPagesDropTheRepeatedPostAndTheLonePageEndsNothing) {
  show();
  ASSERT_EQ(rows(1), 10);
  struct Step {
    std::string sentBefore;
    std::size_t shown;
  };
  // The steps imply 23 posts on the stub: each later page starts with the cursor post, which the
  // screen drops, so 10 + 9 = 19 and 19 + 4 = 23; a page holding only the cursor post does not end
  // paging, and the next scroll asks again.
  const Step steps[] = {
      {post(10), 19},  // 10 again + 9 new
      {post(19), 23},  // 19 again + 4 new
      {post(23), 23},  // 23 alone: nothing new
      {post(23), 23},  // the next scroll asks again
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.sentBefore);
    const auto before = contentRequests().size();
    scrollToEnd();
    settleAll();
    // Exactly one content request per scroll.
    ASSERT_EQ(contentRequests().size(), before + 1);
    EXPECT_EQ(contentRequests().back().param("before"), s.sentBefore);
    EXPECT_EQ(screen->socialItems().count(), s.shown);
    EXPECT_FALSE(screen->loading());
    EXPECT_FALSE(screen->showingMore());
  }
  const auto ids = shownIDs();
  // A set of the ids is as large as the list only if no id repeats.
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << "no post twice";
}

TEST_F(DWFacebookViewControllerTest, PullWhileLoadingDoesNothingAndWhenIdleStartsAgain) {
  show();
  // Held after the first page, so only the scroll's request waits.
  auto held = server.holdReplies(FacebookPageStub::kContentPath);
  scrollToEnd();
  ASSERT_TRUE(runUntil([&] { return held->arrivedCount() == 1; }));
  // A pull while a page loads: the screen asks nothing, not even the page information again.
  screen->reloadContent();
  EXPECT_EQ(infoRequests().size(), 1u) << "a pull while a page loads";
  held->open();
  settleAll();
  ASSERT_EQ(screen->socialItems().count(), 19u);

  // This time the information request of a pull is held, to see the list while refreshing.
  auto info = server.holdReplies(FacebookPageStub::kInfoPath);
  screen->refreshControl()->beginRefreshing();
  screen->reloadContent();
  ASSERT_TRUE(runUntil([&] { return info->arrivedCount() == 1; }));
  EXPECT_TRUE(screen->refreshing());
  EXPECT_EQ(screen->socialItems().count(), 19u) << "the shown posts stay until the new page";
  info->open();
  settleAll();
  // The pull restarts from the first page, with an empty cursor, and replaces the 19 posts by 10.
  EXPECT_EQ(contentRequests().back().param("before"), "");
  EXPECT_EQ(screen->socialItems().count(), 10u);
  EXPECT_FALSE(screen->refreshing());
  EXPECT_FALSE(screen->refreshControl()->isRefreshing());
}

TEST_F(DWFacebookViewControllerTest, ComingBackFromADetailKeepsTheListLeavingStartsAgain) {
  show();
  scrollToEnd();
  settleAll();
  ASSERT_EQ(screen->socialItems().count(), 19u);
  auto config = DWConfigManager::sharedManager();
  const auto views = config->dwioCurrentViewInterstitialCount();
  const auto requests = contentRequests().size();

  // The flag marks the push that follows as a visit to a detail.
  screen->setGoToDetails(true);
  harness->push(ui::make<ui::ViewController>());
  harness->pop();
  settleAll();
  EXPECT_EQ(contentRequests().size(), requests) << "no reload coming back from a detail";
  EXPECT_EQ(screen->socialItems().count(), 19u);
  // Coming back from a detail counts one interstitial view, and the flag is cleared.
  EXPECT_EQ(config->dwioCurrentViewInterstitialCount(), views + 1);
  EXPECT_FALSE(screen->goToDetails());

  // A push without the flag counts as leaving: the posts and the page information go at once.
  harness->push(ui::make<ui::ViewController>());
  EXPECT_TRUE(screen->socialItems().empty()) << "left for another entry";
  EXPECT_FALSE(screen->feedInfo());
  harness->pop();
  settleAll();
  // Coming back after leaving loads the first page again.
  EXPECT_EQ(contentRequests().back().param("before"), "");
  EXPECT_EQ(screen->socialItems().count(), 10u);
}

TEST_F(DWFacebookViewControllerTest, APageArrivingAfterLeavingIsDropped) {
  auto held = server.holdReplies(FacebookPageStub::kContentPath);
  show(false);
  ASSERT_TRUE(runUntil([&] { return held->arrivedCount() == 1; }));
  // The screen is left while its first page is still held.
  harness->push(ui::make<ui::ViewController>());
  held->open();
  settleAll();
  // The late page is not shown, and the loading state is still cleared.
  EXPECT_TRUE(screen->socialItems().empty());
  EXPECT_FALSE(screen->loading());
  EXPECT_EQ(rows(1), 0);
}

TEST_F(DWFacebookViewControllerTest, MissingInformationOrAnEmptyFeed) {
  // No page information at all: the screen alerts once and never asks for posts.
  page->setPageInfo(nullptr);
  const auto alerts = alertCount();
  show();
  EXPECT_EQ(alertCount(), alerts + 1);
  EXPECT_EQ(topAlert()->title(), "Error");
  EXPECT_EQ(topAlert()->message(), "There was a problem retreiving the data.");
  EXPECT_TRUE(contentRequests().empty());
  // A second passes so the table's fade has ended before its alpha is read.
  advance(1);
  EXPECT_EQ(screen->tableView()->alpha(), 0);
  EXPECT_FALSE(screen->loading());
  EXPECT_FALSE(screen->refreshing());
  EXPECT_FALSE(screen->loadingView());

  // An empty feed: an empty list and no spinner left running.
  ui::testing::tapAlertButton("OK");
  // Page information is restored and the stub serves no posts.
  page->setPageInfo(page->postEntry(0));
  page->setPosts({});
  screen->reloadContent();
  settleAll();
  advance(1);
  // An empty feed still shows the table, only without post rows.
  EXPECT_EQ(screen->tableView()->alpha(), 1);
  EXPECT_EQ(rows(1), 0);
  EXPECT_FALSE(screen->loading());
  EXPECT_FALSE(screen->refreshing());
  EXPECT_FALSE(screen->loadingView());
}

TEST_F(DWFacebookViewControllerTest, RowsPastTheLoadedPostsAreEmpty) {
  show();
  auto& table = *screen->tableView();
  // Index 10 is one past the ten loaded posts (0 to 9); its height is 0, while row 9 below has a
  // positive one.
  EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(table, {1, 10}), 0);
  // A cell is still returned for such a row, but it carries no post.
  auto cell = std::dynamic_pointer_cast<DWFacebookPostCell>(screen->tableViewCellForRowAtIndexPath(table, {1, 42}));
  ASSERT_TRUE(cell);
  EXPECT_FALSE(cell->mySocialItem());
  screen->tableViewDidSelectRowAtIndexPath(table, {1, 42});
  EXPECT_GT(screen->tableViewHeightForRowAtIndexPath(table, {1, 9}), 0);
}

TEST_F(DWFacebookViewControllerTest, NotFoundDropsTheCredentialsOnce) {
  auto user = DWUserManager::sharedManager();
  user->setFacebookToken(std::string("fb-token"));
  user->setFacebookSecret(std::string("fb-secret"));
  // The stub answers "Not Found" while a token is sent, and the content endpoint replies ERROR
  // "Not Found".
  page->setNotFoundWithToken(true);
  server.setJSONReply(FacebookPageStub::kContentPath, {{"status", "ERROR"}, {"error_details", "Not Found"}});
  show();
  settleAll();
  const auto requests = contentRequests();
  // The first request carries the stored token; after "Not Found" the screen clears it and asks
  // once more without, then stops.
  ASSERT_EQ(requests.size(), 2u) << "once with the credentials, once without, then no more";
  EXPECT_EQ(requests[0].param("device_token"), "fb-token");
  EXPECT_FALSE(requests[1].has("device_token"));
  EXPECT_EQ(user->facebookToken(), "");
  EXPECT_FALSE(screen->loading());
  EXPECT_FALSE(screen->loadingView());
}

TEST_F(DWFacebookViewControllerTest, VideosPlayHereOrOpenOutside) {
  // Only clip.mov is scripted, ready from 0 and lasting 6 s.
  media::ScriptedMedia::install().script("http://video.example/clip.mov").ready(0, 6);
  show();
  struct Row {
    const char* url;
    const char* source;
    bool player;
    const char* opened;
    bool alert;
  };
  // Each row posts the play notification with an address and a source page: only the scripted clip
  // gets a player; otherwise the table gives which address is opened outside and whether an alert
  // shows.
  const Row rows[] = {
      {"http://video.example/clip.mov", "http://facebook.example/v", true, nullptr, false},
      {"http://video.example/page", "http://facebook.example/v", false, "http://facebook.example/v", false},
      {"http://video.example/page", "javascript:alert(1)", false, nullptr, false},
      {"file:///clip.mp4", "", false, nullptr, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.url);
    auto app = ui::Application::shared();
    const auto opened = ui::ApplicationTestPeer::openedURLs(*app).size();
    const auto alerts = alertCount();
    // Reset per row, since a played video sets it.
    screen->setGoToDetails(false);
    fnd::Dictionary info;
    info.set("url", std::string(r.url));
    info.set("sourceURL", std::string(r.source));
    const auto before = screen->moviePlayer();
    fnd::NotificationCenter::defaultCenter().post(kDWFacebookPlayVideo, info);
    EXPECT_EQ(screen->moviePlayer() != before, r.player);
    EXPECT_EQ(screen->goToDetails(), r.player);
    if (r.player) {
      EXPECT_TRUE(screen->moviePlayer()->isFullscreen());
      // Played to its end: the feed is back, its rows where they were.
      advance(6.5);
      EXPECT_FALSE(screen->moviePlayer()->view()->superview());
      EXPECT_TRUE(screen->isVisible());
      EXPECT_FALSE(screen->goToDetails());
    }
    if (r.opened) {
      ASSERT_EQ(ui::ApplicationTestPeer::openedURLs(*app).size(), opened + 1);
      EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*app).back(), r.opened);
    } else {
      EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*app).size(), opened);
    }
    EXPECT_EQ(alertCount(), alerts + (r.alert ? 1 : 0));
    if (r.alert) {
      EXPECT_EQ(topAlert()->message(), "Could not open video");
    }
  }
  // A video's page is opened outside only through the check of such addresses.
  auto app = ui::Application::shared();
  const auto opened = ui::ApplicationTestPeer::openedURLs(*app).size();
  // Each listed address goes in as sourceURL beside a video page; none of them may be opened.
  for (const auto& address : testing_support::hostileAddresses()) {
    fnd::Dictionary info;
    info.set("url", std::string("http://video.example/page"));
    info.set("sourceURL", address);
    fnd::NotificationCenter::defaultCenter().post(kDWFacebookPlayVideo, info);
  }
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*app).size(), opened);
}

// ---- actions

TEST_F(DWFacebookViewControllerTest, ALikeWhileLoggedOutAsksThenReloadsAndLikesTheTappedPost) {
  // Logged out, with two pages (19 posts) shown.
  show();
  scrollToEnd();
  settleAll();
  ASSERT_EQ(screen->socialItems().count(), 19u);
  // Row 2 is the third post, post(3), which the like must reach after the login.
  auto cell = row(2);
  ASSERT_TRUE(cell);
  screen->actionLike(*cell->likeButton());
  auto gate = topAlert();
  ASSERT_TRUE(gate);
  EXPECT_EQ(gate->title(), "Login Required");
  EXPECT_EQ(gate->message(), loginRequiredMessage);
  // The gate marks the menu to come back to this screen.
  EXPECT_TRUE(harness->menu->backToLastController);
  const auto contents = contentRequests().size();
  script->push(fb::LoginResult::granted("tok-1", {"public_profile", "email", "publish_actions"}, "10"));
  ASSERT_TRUE(ui::testing::tapButton(gate, "Log in"));
  ASSERT_TRUE(runUntil([&] { return page->isLiked(post(3)); }));
  settleAll();
  ASSERT_GT(contentRequests().size(), contents);
  // The reload after the login asks from the first page for as many posts as were shown, so the
  // tapped post is found again.
  EXPECT_EQ(contentRequests()[contents].param("limit"), "19") << "as many posts as were shown";
  EXPECT_EQ(contentRequests()[contents].param("before"), "");
  EXPECT_EQ(topAlert()->title(), "Posted");
  EXPECT_EQ(topAlert()->message(), "Successfully Liked on Facebook");
  // The remembered cell is cleared once the action has finished.
  EXPECT_FALSE(screen->cellForCommenting());
}

TEST_F(DWFacebookViewControllerTest, ViewerAlreadyLikesCountsAsSuccess) {
  signIn();
  show();
  struct Row {
    bool likedOnFacebook;
    bool cellLiked;
    const char* title;
    const char* message;
  };
  // Each row first brings the cell's liked state and the stub's state to the given values, then
  // taps like; the second row has Facebook already liking the post while the cell does not, and
  // that still reads as a like.
  const Row rows[] = {
      {false, false, "Posted", "Successfully Liked on Facebook"},
      {true, false, "Posted", "Successfully Liked on Facebook"},  // Facebook: "Viewer already likes"
      {true, true, "Posted", "Successfully Unliked on Facebook"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.message);
    auto cell = row(0);
    ASSERT_TRUE(cell);
    // incrementLikes flips the cell's liked state.
    if (cell->liked() != r.cellLiked) cell->incrementLikes();
    if (page->isLiked(post(1)) != r.likedOnFacebook) {
      // A direct Graph request, POST to like and DELETE to unlike, sets the stub's state for post
      // 1.
      fb::Request(nullptr, post(1) + "/likes", {{"access_token", "tok-1"}}, r.likedOnFacebook ? "POST" : "DELETE")
          .startWithCompletionHandler([](auto&&...) {});
      settleAll();
    }
    const long likes = cell->mySocialItem()->statsDict().likes.integerValue();
    screen->actionLike(*cell->likeButton());
    // The cleared cell marks the end of the like action.
    ASSERT_TRUE(runUntil([&] { return !screen->cellForCommenting(); }));
    EXPECT_EQ(topAlert()->title(), r.title);
    EXPECT_EQ(topAlert()->message(), r.message);
    EXPECT_EQ(cell->liked(), !r.cellLiked);
    // The count moves by one, down for an unlike, for instance 5 to 6 for a like.
    EXPECT_EQ(cell->mySocialItem()->statsDict().likes.integerValue(), likes + (r.cellLiked ? -1 : 1));
    // The cell and the list share the same item, so the change shows in the list too.
    EXPECT_EQ(screen->socialItems().itemAt(0), cell->mySocialItem());
  }
  // A refusal of another kind.
  page->addAccessToken("tok-1");
  // Facebook refuses the like with code 100; the screen shows "Error" with an "OK!" button.
  server.setJSONReply("/" + post(1) + "/likes", {{"error", {{"message", "Unsupported post request"}, {"code", 100}}}},
                      400);
  auto cell = row(0);
  screen->actionLike(*cell->likeButton());
  ASSERT_TRUE(runUntil([&] { return !screen->cellForCommenting(); }));
  EXPECT_EQ(topAlert()->title(), "Error");
  EXPECT_EQ(topAlert()->buttonTitleAtIndex(0), "OK!");
}

TEST_F(DWFacebookViewControllerTest, CommentsEmptyAndCancelled) {
  signIn();
  show();
  auto cell = row(1);
  ASSERT_TRUE(cell);
  screen->actionComment(*cell->commentButton());
  ASSERT_TRUE(screen->commentBox());
  // One second lets the box finish appearing.
  advance(1);
  EXPECT_EQ(screen->commentBox()->alpha(), 1);
  EXPECT_DOUBLE_EQ(screen->backdrop()->alpha(), 0.75);
  // A 280-wide box with 20 on each side, which fills the fixture's 320-wide screen.
  EXPECT_EQ(screen->commentBox()->frame(), gfx::Rect(20, 84, 280, 140));
  screen->commentBox()->setText("Lovely");
  // Hiding the box is the cancel: the text stays for the next comment.
  screen->hideCommentsBox();
  advance(1);
  EXPECT_EQ(screen->commentBox()->alpha(), 0);
  screen->actionComment(*cell->commentButton());
  advance(1);
  EXPECT_EQ(screen->commentBox()->text(), "Lovely") << "cancel keeps the text";

  const auto commented = cell->mySocialItem();
  const long comments = commented->statsDict().comments.integerValue();
  // An empty box is still posted.
  screen->commentBox()->setText("");
  screen->finishComment();
  ASSERT_TRUE(runUntil([&] { return page->comments(post(2)).size() == 1; }));
  settleAll();
  EXPECT_EQ(page->comments(post(2))[0], "") << "an empty box posts an empty message";
  EXPECT_EQ(topAlert()->message(), "Your comment was posted!");
  // The comment count of the commented post goes up by one on success.
  EXPECT_EQ(commented->statsDict().comments.integerValue(), comments + 1);
  advance(1);
  EXPECT_EQ(screen->commentBox()->alpha(), 0);
}

// The link a share carries: with the device's Facebook sheet a link post
// shares its media's address and a picture its full image (the sheet then
// attaches the picture); without it a picture shares its source page.
TEST_F(DWFacebookViewControllerTest, ShareLinks) {
  struct Row {
    const char* name;
    json entry;
    bool sheet;
    const char* link;
  };
  const std::string base = "https://facebook.example/1500_post-";
  // Posts are numbered from 1 to 5 and their addresses built from the stub's page id 1500.
  auto picture = page->postEntry(1, "PICTURE");
  auto video = page->postEntry(2, "VIDEO");
  auto link = page->postEntry(5, "LINK");
  auto empty = page->postEntry(3, "LINK");
  // A LINK post with no media falls back to the post's own address.
  empty["media"] = json::array();
  // The full image's absolute address, since the stub's picture is served by the local server.
  const std::string image = server.baseURL() + kPicture;
  const Row rows[] = {
      {"a picture without the sheet: its source", picture, false, "https://facebook.example/1500_post-1/source"},
      {"a picture with the sheet: its full image", picture, true, image.c_str()},
      {"a video: its source", video, false, "https://facebook.example/1500_post-2/source"},
      {"a video with the sheet: its source", video, true, "https://facebook.example/1500_post-2/source"},
      {"a link without the sheet: the post's address", link, false, "https://facebook.example/1500_post-5"},
      {"a link with the sheet: its media's address", link, true, "https://facebook.example/1500_post-5/media"},
      {"a link without media: the post's own address", empty, true, "https://facebook.example/1500_post-3"},
      {"a status: the post's address", page->postEntry(4, "text"), true, "https://facebook.example/1500_post-4"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // shareLinkForPost is static: the second argument says whether the device sheet is used.
    EXPECT_EQ(DWFacebookViewController::shareLinkForPost(*DWSocialItem::initWithInfoDict(r.entry), r.sheet), r.link);
  }
}

// With a Facebook account on the device, a share goes through its sheet: a
// picture post's sheet carries the downloaded picture and the post's
// address; a post shows "Post is shared", a cancel nothing; nothing is
// posted to the user's feed.
TEST_F(DWFacebookViewControllerTest, ShareThroughTheDevicesFacebookSheet) {
  // The device's Facebook sheet is reported available for this test.
  social::ComposeViewController::setServiceAvailable(social::ComposeService::Facebook, true);
  signIn();
  show();
  auto cell = row(0);
  ASSERT_TRUE(cell);
  ASSERT_EQ(cell->mySocialItem()->subtype(), "PICTURE");
  auto shownSheet = [&] {
    return std::dynamic_pointer_cast<social::ComposeViewController>(harness->menu->presentedViewController());
  };
  screen->actionShare(*cell->shareButton());
  ASSERT_TRUE(runUntil([&] { return shownSheet() != nullptr; }));
  auto sheet = shownSheet();
  EXPECT_EQ(social::ComposeViewControllerTestPeer::service(*sheet), social::ComposeService::Facebook);
  // The sheet carries one downloaded picture of non-zero width.
  ASSERT_EQ(sheet->images().size(), 1u);
  EXPECT_GT(sheet->images()[0]->size().width, 0);
  EXPECT_EQ(social::ComposeViewControllerTestPeer::urls(*sheet), std::vector<std::string>{"https://facebook.example/1500_post-1"});
  const auto alerts = alertCount();
  // A cancel shows nothing.
  sheet->finish(social::ComposeResult::Cancelled);
  settleAll();
  EXPECT_EQ(alertCount(), alerts);

  // The sheet must be gone before the second share shows a new one.
  settleAll();
  advance(1);
  EXPECT_FALSE(shownSheet());
  screen->actionShare(*cell->shareButton());
  ASSERT_TRUE(runUntil([&] { return shownSheet() != nullptr; }));
  sheet = shownSheet();
  // A finished sheet shows "Success" with no buttons, and still nothing goes to the user's feed.
  sheet->finish(social::ComposeResult::Done);
  settleAll();
  ASSERT_TRUE(topAlert());
  EXPECT_EQ(topAlert()->title(), "Success");
  EXPECT_EQ(topAlert()->message(), "Post is shared");
  EXPECT_EQ(topAlert()->numberOfButtons(), 0);
  EXPECT_TRUE(page->sharedLinks().empty());
  EXPECT_TRUE(server.requestsForPath("/me/feed").empty());
}

// Without the device's sheet but with the Facebook application, the share
// dialog takes the link; nothing is posted from here.
TEST_F(DWFacebookViewControllerTest, ShareThroughTheFacebookApplicationsDialog) {
  // Only the Facebook application's dialog is available; the device sheet is not.
  fb::ShareDialog::setAvailable(true);
  shareTheFirstPost();
  auto dialog = fb::ShareDialog::shown();
  ASSERT_TRUE(dialog);
  // The dialog gets the picture's source page, as without the sheet.
  EXPECT_EQ(dialog->link(), "https://facebook.example/1500_post-1/source");
  // The dialog is not presented on the menu; only the dialog object records it.
  EXPECT_FALSE(harness->menu->presentedViewController());
  dialog->complete(true);
  settleAll();
  EXPECT_FALSE(fb::ShareDialog::shown());
  EXPECT_TRUE(page->sharedLinks().empty());
  EXPECT_TRUE(server.requestsForPath("/me/feed").empty());
}

// A link the dialog cannot take (no web address) is not handed over: the
// share says it failed rather than nothing.
TEST_F(DWFacebookViewControllerTest, TheShareDialogRefusesALinkThatIsNoWebAddress) {
  fb::ShareDialog::setAvailable(true);
  auto post = page->postEntry(1, "VIDEO");
  // The video's source becomes an address that is no web address.
  post["media"][0]["sourceURL"] = "javascript:alert(1)";
  page->setPosts({post});
  shareTheFirstPost();
  EXPECT_FALSE(fb::ShareDialog::shown());
  ASSERT_TRUE(topAlert());
  EXPECT_EQ(topAlert()->title(), "Error");
  EXPECT_EQ(topAlert()->message(), "Can't share to Facebook");
  EXPECT_TRUE(server.requestsForPath("/me/feed").empty());
}

TEST_F(DWFacebookViewControllerTest, ShareAfterALoginAndThePageLikeLoggedOut) {
  show();
  auto cell = row(0);
  ASSERT_TRUE(cell);
  screen->actionShare(*cell->shareButton());
  auto gate = topAlert();
  ASSERT_TRUE(gate);
  // Logged out, sharing asks first with "Please Log In"; "Yes" runs the login.
  EXPECT_EQ(gate->title(), "Please Log In");
  EXPECT_EQ(gate->buttonTitleAtIndex(gate->firstOtherButtonIndex()), "Yes");
  script->push(fb::LoginResult::granted("tok-1", {"public_profile", "email", "publish_actions"}, "10"));
  ASSERT_TRUE(ui::testing::tapButton(gate, "Yes"));
  // After the login the share goes through the feed, so the stub records one shared link.
  ASSERT_TRUE(runUntil([&] { return page->sharedLinks().size() == 1; }));
  settleAll();
  EXPECT_EQ(page->sharedLinks()[0], "https://facebook.example/1500_post-1/source");
  bool toldLoggedIn = false;
  // The logged-in notice may be covered by later alerts, so the whole journal is searched.
  for (const auto& a : ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()))
    toldLoggedIn = toldLoggedIn || a->message() == "You are now logged into Facebook.";
  EXPECT_TRUE(toldLoggedIn);
  EXPECT_EQ(topAlert()->message(), "Post is shared");

  // The page like goes out with the session's token; logged out, with an empty one and no word.
  fb::Session::activeSession()->closeAndClearTokenInformation();
  const auto alerts = alertCount();
  auto header = std::dynamic_pointer_cast<DWFacebookAccountCell>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
  // Scrolled back to the top because row(0) scrolled the header row away.
  screen->tableView()->setContentOffset({0, 0});
  header = std::dynamic_pointer_cast<DWFacebookAccountCell>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(header);
  screen->actionLikeRootItem(*header->likeButton());
  ASSERT_TRUE(runUntil([&] { return !server.requestsForPath("/1500/likes").empty(); }));
  settleAll();
  // The stub's page id is 1500; the like is a POST whose form carries an empty access_token.
  const auto like = server.requestsForPath("/1500/likes").back();
  EXPECT_EQ(like.method, "POST");
  ASSERT_TRUE(like.form.count("access_token"));
  EXPECT_EQ(like.form.at("access_token"), "");
  EXPECT_EQ(alertCount(), alerts);
  // The static alert for a failed share.
  EXPECT_EQ(DWFacebookViewController::fbShareResultAlertWithError(true)->message(), "Can't share to Facebook");
}

// A picture post's row shows the post's full picture, not its small one; a
// video's or a link's row shows its thumbnail. (Pictures of different sizes
// tell them apart: the row keeps the picture's pixels.)
TEST_F(DWFacebookViewControllerTest, APicturePostsRowShowsItsFullPicture) {
  // A PNG of the given size as a reply body, so the width shows which picture a row kept.
  auto png = [](int width, int height) {
    auto data = gfx::Image::make(width, height, gfx::Color::rgba8(46, 134, 171))->pngData();
    return std::string(data->begin(), data->end());
  };
  // The full picture is 80 wide and the small one 16.
  server.setReply("/pictures/full.png", devserver::Reply::text(png(80, 60), 200, "image/png"));
  server.setReply("/pictures/small.png", devserver::Reply::text(png(16, 12), 200, "image/png"));
  std::vector<json> posts;
  int number = 0;
  for (const char* kind : {"PICTURE", "VIDEO", "LINK"}) {
    json entry = page->postEntry(++number, kind);
    entry["media"][0]["fullImage"] = server.baseURL() + "/pictures/full.png";
    entry["media"][0]["thumb"] = server.baseURL() + "/pictures/small.png";
    // Empty meta on every entry, so only the post kind decides which picture a row shows.
    entry["media"][0]["meta"] = json::object();
    posts.push_back(entry);
  }
  page->setPosts(posts);
  show();
  ASSERT_EQ(rows(1), 3);
  const struct {
    long row;
    int pixelWidth;
  } expected[] = {{0, 80}, {1, 16}, {2, 16}};
  for (const auto& e : expected) {
    auto cell = row(e.row);
    ASSERT_TRUE(cell) << e.row;
    ASSERT_TRUE(runUntil([&] { return cell->pictureView()->image() != nullptr; })) << e.row;
    EXPECT_EQ(cell->pictureView()->image()->pixelWidth(), e.pixelWidth) << e.row;
  }
  EXPECT_FALSE(server.requestsForPath("/pictures/full.png").empty());
}

TEST_F(DWFacebookViewControllerTest, ATappedPostOpensItsPage) {
  show();
  auto cell = row(1);
  ASSERT_TRUE(cell);
  // The picture is awaited so the detail gets the row's picture.
  ASSERT_TRUE(runUntil([&] { return cell->pictureView()->image() != nullptr; }));
  screen->tableView()->userSelectRowAtIndexPath({1, 1});
  auto detail = std::dynamic_pointer_cast<DWFacebookDetailViewController>(harness->menu->nav->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->si(), screen->socialItems().itemAt(1));
  EXPECT_EQ(detail->title(), "On Facebook");
  EXPECT_EQ(detail->feedId(), kFeedID);
  EXPECT_TRUE(detail->image()) << "the row's picture";
  EXPECT_EQ(detail->delegate(), screen);
  advance(1);
  settleAll();
  // The detail asks its comments once.
  EXPECT_EQ(server.requestsForPath(FacebookPageStub::kCommentsPath).size(), 1u);
  // Back on the feed: no reload.
  const auto contents = contentRequests().size();
  harness->pop();
  advance(1);
  settleAll();
  // No content request on coming back, and the 10 posts stay.
  EXPECT_EQ(contentRequests().size(), contents);
  EXPECT_EQ(screen->socialItems().count(), 10u);
  // The header row opens nothing.
  screen->tableView()->userSelectRowAtIndexPath({0, 0});
  EXPECT_EQ(harness->menu->nav->topViewController(), screen);
}

// ---- what the user sees when Facebook says no

// Whether an alert with this message was shown since the journal was cleared.
bool alertShown(const std::string& message) {
  // The journal keeps every alert, not only the top one, so earlier alerts are found too.
  for (const auto& a : ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()))
    if (a->message() == message) return true;
  return false;
}

TEST_F(DWFacebookViewControllerTest, ACommentFacebookRefusesSaysSoAndHidesTheBox) {
  signIn();
  show();
  auto cell = row(1);
  ASSERT_TRUE(cell);
  const long comments = cell->mySocialItem()->statsDict().comments.integerValue();
  // Facebook refuses the comment on post 2 with code 200.
  server.setJSONReply("/" + post(2) + "/comments", {{"error", {{"message", "(#200) Permissions error"}, {"code", 200}}}},
                      400);
  screen->actionComment(*cell->commentButton());
  advance(1);
  screen->commentBox()->setText("Lovely");
  screen->finishComment();
  ASSERT_TRUE(runUntil([&] { return topAlert() && topAlert()->title() == "Error"; }));
  EXPECT_EQ(topAlert()->message(), "Your comment could not be posted");
  ASSERT_EQ(topAlert()->numberOfButtons(), 1);
  EXPECT_EQ(topAlert()->buttonTitleAtIndex(0), "OK!");
  advance(3);
  // Unlike the share failures below, this alert does not close itself.
  EXPECT_TRUE(topAlert()->isVisible()) << "it stays until tapped";
  EXPECT_EQ(screen->commentBox()->alpha(), 0);
  // A refused comment leaves the count as it was.
  EXPECT_EQ(cell->mySocialItem()->statsDict().comments.integerValue(), comments);
  EXPECT_FALSE(alertShown("Your comment was posted!"));
}

TEST_F(DWFacebookViewControllerTest, AShareWhoseLoginFailsSaysSoAndSharesNothing) {
  show();
  auto cell = row(0);
  ASSERT_TRUE(cell);
  screen->actionShare(*cell->shareButton());
  auto gate = topAlert();
  ASSERT_TRUE(gate);
  ASSERT_EQ(gate->title(), "Please Log In");
  // Cleared so the alerts found below came after the gate.
  ui::AlertJournal::shared()->clear();
  script->push(fb::LoginResult::failed());
  ASSERT_TRUE(ui::testing::tapButton(gate, "Yes"));
  // The exact message the screen shows for a failed login.
  const std::string failed = "There was a logging into Facebook. Cannot complete this action at this time.";
  ASSERT_TRUE(runUntil([&] { return alertShown(failed); }));
  std::shared_ptr<ui::AlertView> alert;
  for (const auto& a : ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()))
    if (a->message() == failed) alert = a;
  EXPECT_EQ(alert->title(), "Error");
  ASSERT_EQ(alert->numberOfButtons(), 1);
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");
  EXPECT_TRUE(alert->isVisible());
  // Just over the 2 s after which the alert closes itself.
  advance(2.1);
  EXPECT_FALSE(alert->isVisible()) << "it closes itself after 2 s";
  settleAll();
  // The failed login neither tells of a login nor shares anything.
  EXPECT_FALSE(alertShown("You are now logged into Facebook."));
  EXPECT_TRUE(page->sharedLinks().empty());
  EXPECT_TRUE(server.requestsForPath("/me/feed").empty());
}

TEST_F(DWFacebookViewControllerTest, AFeedPostFacebookRefusesSaysItCannotShare) {
  // Facebook refuses the feed post; the share is asked once and not again.
  server.setJSONReply("/me/feed", {{"error", {{"message", "(#200) Permissions error"}, {"code", 200}}}}, 400);
  shareTheFirstPost();
  ASSERT_TRUE(runUntil([&] { return topAlert() && topAlert()->title() == "Error"; }));
  EXPECT_EQ(server.requestsForPath("/me/feed").size(), 1u);
  EXPECT_EQ(topAlert()->message(), "Can't share to Facebook");
  EXPECT_EQ(topAlert()->numberOfButtons(), 0);
  EXPECT_FALSE(screen->loadingView()) << "the loading overlay went";
  auto alert = topAlert();
  advance(2.1);
  EXPECT_FALSE(alert->isVisible()) << "it closes itself after 2 s";
}

// Signed in without leave to publish, the user turns the permission down:
// the like, the comment and the share through the feed send nothing and the
// screen adds no word of its own to the session's question.
TEST_F(DWFacebookViewControllerTest, ARefusedPublishPermissionSendsNothing) {
  // Granted without publish_actions, so each action must ask for it.
  script->push(fb::LoginResult::granted("tok-1", {"public_profile", "email"}, "10"));
  bool done = false;
  DWUserManager::sharedManager()->facebookLoginWithSuccess([&](const auto&) { done = true; },
                                                          [&](const auto&) { done = true; });
  ASSERT_TRUE(runUntil([&] { return done; }));
  show();
  // The permission list lacks publish_actions, as after the user turned it down.
  server.setJSONReply("/me/permissions", {{"data", json::array({{{"permission", "public_profile"}, {"status", "granted"}},
                                                                {{"permission", "email"}, {"status", "granted"}}})}});
  auto cell = row(0);
  ASSERT_TRUE(cell);
  struct Row {
    const char* name;
    std::function<void()> act;
  };
  // Each row runs one action that needs publishing.
  const Row rows[] = {
      {"like", [&] { screen->actionLike(*cell->likeButton()); }},
      {"comment",
       [&] {
         screen->actionComment(*cell->commentButton());
         advance(1);
         screen->commentBox()->setText("Lovely");
         screen->finishComment();
       }},
      {"share through the feed", [&] { screen->actionShare(*cell->shareButton()); }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ui::AlertJournal::shared()->clear();
    r.act();
    ASSERT_TRUE(runUntil([&] { return topAlert() && topAlert()->title() == "Facebook authorization required"; }));
    // Cancel is the user turning the permission down.
    ASSERT_TRUE(ui::testing::tapAlertButton("Cancel"));
    settleAll();
    advance(1);
    // Every alert in the journal is the permission question: the screen adds none of its own.
    for (const auto& a : ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()))
      EXPECT_EQ(a->title(), "Facebook authorization required") << a->message();
    EXPECT_FALSE(screen->loadingView());
  }
  EXPECT_TRUE(server.requestsForPath("/" + post(1) + "/likes").empty());
  EXPECT_TRUE(server.requestsForPath("/" + post(1) + "/comments").empty());
  EXPECT_TRUE(server.requestsForPath("/me/feed").empty());
  // The cell was not marked liked while nothing was sent.
  EXPECT_FALSE(cell->liked());
}

TEST_F(DWFacebookViewControllerTest, SettingTheSameChannelKeepsTheTitle) {
  auto s = ui::make<DWFacebookViewController>();
  s->setChannel(channel);
  // The title is changed by hand after the first setChannel.
  s->setTitle("Changed");
  // Setting the same channel again must leave that title as it is.
  s->setChannel(channel);
  EXPECT_EQ(s->title(), "Changed");
}

}  // namespace
