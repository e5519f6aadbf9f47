/*
 * Drives the Vine feed screen end to end against a recording test server. SetUp serves a page of
 * posts, answers the like, unlike, follow, unfollow and comment calls with SUCCESS, and sends
 * login calls to a handler that records each body and then refuses or returns a new key. A typical
 * test shows the feed and reaches a row through row(). It then taps that row's buttons or calls
 * the feed's actions directly. Finally it checks what the server recorded, the alert on top and
 * the row's state.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "fnd/Log.h"
#include "fnd/SecretStore.h"
#include "fnd/UserDefaults.h"
#include "sdk/ViewControllers/social/DWVineViewController.h"
#include "sdk/ViewControllers/social/VineFeedFixture.h"
#include "ui/Window.h"

namespace {

using vine_test::builderPath;
using vine_test::VineFeedTest;

class VineActionsTest : public VineFeedTest {
protected:
  // The base SetUp runs first so the server exists. The page is registered before any test shows
  // the feed, so the first load finds it.
  void SetUp() override {
    VineFeedTest::SetUp();
    servePage(1, 0, 3);
    // All five action endpoints succeed by default. A test that needs a failure overrides one
    // reply after SetUp, as the failed like, follow and comment tests do.
    for (const char* path : {"vineService/vineLike", "vineService/vineUnlike", "vineService/vineFollow",
                             "vineService/vineUnfollow", "vineService/vineComment"})
      server.setJSONReply(builderPath(path), {{"status", "SUCCESS"}});
    // When refuseLogin is set, the reply is an ERROR carrying that text as error_details. The
    // tests show the feed picks its alert by that text. Otherwise the key vine-key-7 comes back,
    // and later action requests must carry it.
    server.setHandler(builderPath("vineService/vineLogin"), [this](const devserver::RecordedRequest& r) {
      loginBodies.push_back(r.body);
      if (refuseLogin) return devserver::Reply::json({{"status", "ERROR"}, {"error_details", refuseLogin}});
      return devserver::Reply::json({{"status", "SUCCESS"}, {"userKey", "vine-key-7"}});
    });
  }
  // After show(), one second passes on the test clock so the first page is in place before any row
  // is looked up.
  void showFeed() {
    show();
    advance(1);
  }
  // Stores a non-empty key, so like and follow go straight to the server and skip the Login
  // Required alert. Tests without this call start logged out.
  void loggedIn() { DWUserManager::sharedManager()->setVineKey(std::string("vine-key-1")); }
  std::vector<devserver::RecordedRequest> requests(const char* endpoint) const {
    return server.requestsForPath(builderPath(endpoint));
  }
  // The sheet as the "Log in" of the "Login Required" alert shows it, filled and sent.
  void logInThroughTheSheet(const std::string& email = "ann@example.com", const std::string& password = "s3cret") {
    EXPECT_EQ(topAlertText(),
              "Login Required / You need to be logged in to do this action. Do you want to log in now?");
    tapAlertButton("Log in");
    runUntilIdle();
    auto sheet = feed->vineLoginViewController();
    ASSERT_TRUE(sheet->isShown());
    testing_support::typeInto(sheet->loginTextField(), email);
    testing_support::typeInto(sheet->passwordTextField(), password);
    testing_support::tapMiddle(sheet->loginButton());
    settle();
  }
  // The row scrolled up to the bottom of the list, its buttons in sight.
  std::shared_ptr<DWVinePostCell> row(long r) {
    scrollTo(0);
    scrollTo(table()->rectForRowAtIndexPath({1, r}).maxY() - table()->bounds().height());
    settle();  // the next page, when the end came into sight
    return postRow(r);
  }

  // The raw login bodies in arrival order. A null refuseLogin means every login is accepted.
  std::vector<std::string> loginBodies;
  const char* refuseLogin = nullptr;
};

// Row 1 holds post p1. With no key the tap sends nothing. After the login, the feed sends the
// remembered like with the new key and clears needsToLike. Its alert then goes away on its own
// within 1.5 seconds.
TEST_F(VineActionsTest, ALikeAfterTheLoginFromTheAlertIsSentForTheRememberedRow) {
  showFeed();
  auto cell = row(1);
  ASSERT_TRUE(cell);
  testing_support::tapMiddle(cell->likeButton());
  EXPECT_TRUE(requests("vineService/vineLike").empty());
  logInThroughTheSheet();

  ASSERT_EQ(requests("vineService/vineLogin").size(), 1u);
  auto likes = requests("vineService/vineLike");
  ASSERT_EQ(likes.size(), 1u);
  EXPECT_EQ(likes[0].param("postId"), "p1");
  EXPECT_EQ(likes[0].param("userKey"), "vine-key-7");
  EXPECT_EQ(topAlertText(), "Posted / Login Successfully. Successfully Liked on Vine");
  EXPECT_TRUE(cell->likeButton()->isSelected());
  EXPECT_EQ(cell->likesLabel()->text(), "11 likes");
  EXPECT_FALSE(feed->needsToLike());
  advance(1.5);
  EXPECT_EQ(testing_support::topAlert(), nullptr);
}

// Like then unlike moves the count 21 to 20 and toggles the button. The model item follows as well
// as the label, as seen through socialItems().
TEST_F(VineActionsTest, ALikeThenAnUnlikeReturnTheCountAndTheButton) {
  loggedIn();
  showFeed();
  auto cell = row(2);
  testing_support::tapMiddle(cell->likeButton());
  settle();
  EXPECT_EQ(topAlertText(), "Posted / Successfully Liked on Vine");
  EXPECT_EQ(cell->likesLabel()->text(), "21 likes");
  EXPECT_TRUE(cell->likeButton()->isSelected());
  EXPECT_EQ(feed->socialItems().itemAt(2)->isLiked(), true);
  advance(1.5);

  testing_support::tapMiddle(cell->likeButton());
  settle();
  ASSERT_EQ(requests("vineService/vineUnlike").size(), 1u);
  EXPECT_EQ(requests("vineService/vineUnlike")[0].param("postId"), "p2");
  EXPECT_EQ(topAlertText(), "Posted / Successfully Unliked on Vine");
  EXPECT_EQ(cell->likesLabel()->text(), "20 likes");
  EXPECT_FALSE(cell->likeButton()->isSelected());
  EXPECT_EQ(feed->socialItems().itemAt(2)->likes().number(), 20);
}

// On an ERROR reply, the label keeps "0 likes" and the button stays unselected.
TEST_F(VineActionsTest, AFailedLikeChangesNothingShown) {
  loggedIn();
  server.setJSONReply(builderPath("vineService/vineLike"), {{"status", "ERROR"}, {"error_details", "Nope"}});
  showFeed();
  auto cell = row(0);
  testing_support::tapMiddle(cell->likeButton());
  settle();
  EXPECT_EQ(topAlertText(), "Cannot Like / There was a problem. Could not like on Vine at this time");
  EXPECT_EQ(cell->likesLabel()->text(), "0 likes");
  EXPECT_FALSE(cell->likeButton()->isSelected());
}

// The reply of a like may come after a reload has shortened the list.
TEST_F(VineActionsTest, ALikeReplyWhoseRowIsGoneChangesNothing) {
  loggedIn();
  servePage(1, 0, 4);
  showFeed();
  auto cell = row(3);
  auto held = server.holdReplies(builderPath("vineService/vineLike"));
  testing_support::tapMiddle(cell->likeButton());
  ASSERT_TRUE(runUntil([&] { return held->heldCount() == 1; }));
  servePage(1, 0, 2);
  feed->reloadContent();
  settle();
  ASSERT_EQ(feed->socialItems().count(), 2u);
  held->open();
  settle();
  EXPECT_EQ(topAlertText(), "Posted / Successfully Liked on Vine");
  EXPECT_EQ(feed->socialItems().count(), 2u);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(feed->socialItems().itemAt(i)->isLiked(), false) << i;
}

// The account row is section 0, row 0. The follow sends userId 9001 from the feed info. The row is
// fetched again before checking the button, so the check reads whatever cell the table now hands
// out.
TEST_F(VineActionsTest, FollowingAndUnfollowingTheAccountFromItsRow) {
  loggedIn();
  showFeed();
  auto accountRow = std::dynamic_pointer_cast<DWVineAccountCell>(table()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(accountRow);
  EXPECT_EQ(accountRow->likesLabel()->text(), "1,234,567 loops");
  EXPECT_FALSE(accountRow->followButton()->isSelected());
  testing_support::tapMiddle(accountRow->followButton());
  settle();
  auto follows = requests("vineService/vineFollow");
  ASSERT_EQ(follows.size(), 1u);
  EXPECT_EQ(follows[0].param("userId"), "9001");
  EXPECT_EQ(feed->feedInfo().following(), true);
  EXPECT_EQ(topAlertText(), " / You are now following 'Harbour Kitchens'");
  accountRow = std::dynamic_pointer_cast<DWVineAccountCell>(table()->cellForRowAtIndexPath({0, 0}));
  EXPECT_TRUE(accountRow->followButton()->isSelected());  // the row shows the new state
  advance(1);
  testing_support::tapMiddle(accountRow->followButton());
  settle();
  ASSERT_EQ(requests("vineService/vineUnfollow").size(), 1u);
  EXPECT_EQ(feed->feedInfo().following(), false);
  EXPECT_EQ(topAlertText(), " / You are no longer following 'Harbour Kitchens'");
}

// actionFollow is called with a throwaway button. Once following is true, the second call goes out
// as an unfollow. That unfollow fails here, and following must stay true.
TEST_F(VineActionsTest, AFollowAfterTheLoginSaysSoAndAFailedOneChangesNothing) {
  showFeed();
  feed->actionFollow(*ui::make<ui::Button>());
  logInThroughTheSheet();
  ASSERT_EQ(requests("vineService/vineFollow").size(), 1u);
  EXPECT_EQ(topAlertText(), " / Login Successfully. You are now following 'Harbour Kitchens'");
  advance(1);

  server.setJSONReply(builderPath("vineService/vineUnfollow"), {{"status", "ERROR"}, {"error_details", "No"}});
  feed->actionFollow(*ui::make<ui::Button>());
  settle();
  EXPECT_EQ(topAlertText(), "Cannot Follow / There was a problem. Could not follow on Vine at this time");
  EXPECT_EQ(feed->feedInfo().following(), true);
}

// Like and follow want a key that is not empty; a comment any stored key.
TEST_F(VineActionsTest, ACommentNeedsOnlyAStoredKeyAndSendsWhatWasTyped) {
  DWUserManager::sharedManager()->setVineKey(std::string(""));
  showFeed();
  auto cell = row(1);
  testing_support::tapMiddle(cell->likeButton());
  EXPECT_EQ(topAlertText(),
            "Login Required / You need to be logged in to do this action. Do you want to log in now?");
  tapAlertButton("Cancel");

  testing_support::tapMiddle(cell->commentButton());
  EXPECT_EQ(testing_support::topAlert(), nullptr);
  auto box = feed->commentBox();
  EXPECT_EQ(box->superview(), harness->window);
  EXPECT_TRUE(box->isFirstResponder());
  EXPECT_EQ(box->alpha(), 1);
  EXPECT_EQ(feed->backdrop()->alpha(), 0.75);
  EXPECT_EQ(feed->commentControlBackground()->alpha(), 0.85);
  EXPECT_EQ(box->frame(), gfx::Rect(20, 84, 280, 140));
  EXPECT_EQ(feed->sendCommentButton()->frame(), gfx::Rect(300 - 280 / 3.0, 224, 280 / 3.0, 50));
  box->insertText("Looks delicious");
  testing_support::tapMiddle(feed->sendCommentButton());
  settle();
  auto comments = requests("vineService/vineComment");
  ASSERT_EQ(comments.size(), 1u);
  EXPECT_EQ(comments[0].param("postId"), "p1");
  EXPECT_EQ(comments[0].param("comment"), "Looks delicious");
  EXPECT_EQ(topAlertText(), "Posted / Your comment was posted");
  EXPECT_EQ(box->alpha(), 0);
  EXPECT_FALSE(box->isFirstResponder());
  advance(0.75);
  EXPECT_EQ(testing_support::topAlert(), nullptr);

  // The next comment starts empty; an empty one is sent as it is.
  testing_support::tapMiddle(cell->commentButton());
  EXPECT_EQ(box->text(), "");
  testing_support::tapMiddle(feed->sendCommentButton());
  settle();
  ASSERT_EQ(requests("vineService/vineComment").size(), 2u);
  EXPECT_EQ(requests("vineService/vineComment")[1].param("comment"), "");
}

// Cancel hides the box without sending. A failed send also hides it and shows its own alert.
TEST_F(VineActionsTest, AFailedCommentClosesTheBoxWithAnAlertAndCancelSendsNothing) {
  loggedIn();
  server.setJSONReply(builderPath("vineService/vineComment"), {{"status", "ERROR"}, {"error_details", "No"}});
  showFeed();
  auto cell = row(0);
  testing_support::tapMiddle(cell->commentButton());
  testing_support::tapMiddle(feed->cancelCommentButton());
  EXPECT_EQ(feed->commentBox()->alpha(), 0);
  EXPECT_TRUE(requests("vineService/vineComment").empty());

  testing_support::tapMiddle(cell->commentButton());
  testing_support::tapMiddle(feed->sendCommentButton());
  settle();
  EXPECT_EQ(topAlertText(), "Cannot Comment / We encountered a problem with sending the comment");
  EXPECT_EQ(feed->commentBox()->alpha(), 0);
}

// The comment button without a key leads to the login alert. After that login nothing is sent, no
// alert remains, and the new key is stored.
TEST_F(VineActionsTest, ALoginFromTheCommentAlertCarriesOutNothingAfterwards) {
  showFeed();
  auto cell = row(0);
  testing_support::tapMiddle(cell->commentButton());
  logInThroughTheSheet();
  EXPECT_EQ(requests("vineService/vineLogin").size(), 1u);
  EXPECT_TRUE(requests("vineService/vineComment").empty());
  EXPECT_TRUE(requests("vineService/vineLike").empty());
  EXPECT_TRUE(requests("vineService/vineFollow").empty());
  EXPECT_EQ(testing_support::topAlert(), nullptr);
  EXPECT_EQ(feed->commentBox()->alpha(), 0);
  EXPECT_EQ(DWUserManager::sharedManager()->vineKey(), std::string("vine-key-7"));
}

// "Not Valid Credentials" produces the incorrect-password alert; any other detail produces the
// generic Vine login error. The pending like survives both refusals. It is sent on the third,
// accepted login.
TEST_F(VineActionsTest, ARefusedLoginSaysWhyAndKeepsThePendingLikeForTheNextLogin) {
  showFeed();
  auto cell = row(1);
  refuseLogin = "Not Valid Credentials";
  testing_support::tapMiddle(cell->likeButton());
  logInThroughTheSheet();
  EXPECT_EQ(topAlertText(), " / That Email or Password is incorrect");
  EXPECT_TRUE(feed->needsToLike());
  tapAlertButton("OK");

  refuseLogin = "Service down";
  feed->vineLoginWithUsername("ann@example.com", "s3cret");
  settle();
  EXPECT_EQ(topAlertText(), "Vine login error / Cannot login to Vine at this time");
  tapAlertButton("OK");

  refuseLogin = nullptr;
  feed->vineLoginWithUsername("ann@example.com", "s3cret");
  settle();
  ASSERT_EQ(requests("vineService/vineLike").size(), 1u);
  EXPECT_EQ(requests("vineService/vineLike")[0].param("postId"), "p1");
  EXPECT_EQ(topAlertText(), "Posted / Login Successfully. Successfully Liked on Vine");
}

// The password goes only into the login request and the secret store.
TEST_F(VineActionsTest, TheVinePasswordStaysOutOfTheDefaultsAndTheLogAndIsQuotedInTheBody) {
  showFeed();
  fnd::clearLogJournal();
  const std::string password = "pa'ss\\word-83";
  feed->vineLoginWithUsername("ann@example.com", password);
  settle();
  ASSERT_EQ(loginBodies.size(), 1u);
  EXPECT_EQ(loginBodies[0], "{'userName':'ann@example.com', 'password':'pa\\'ss\\\\word-83'} ");
  EXPECT_EQ(fnd::SecretStore::shared()->get(DWUserManager::kVinePasswordKey), password);
  fnd::UserDefaults::standard()->synchronize();
  std::ifstream in(fnd::UserDefaults::standard()->path(), std::ios::binary);
  std::stringstream defaults;
  defaults << in.rdbuf();
  EXPECT_NE(defaults.str().find("ann@example.com"), std::string::npos);  // the file that was read
  EXPECT_EQ(defaults.str().find("word-83"), std::string::npos);
  EXPECT_EQ(fnd::logJournal().find("word-83"), std::string::npos);
}

}  // namespace
