/*
 * Tests for DWTwiterShareActivity, in two layers. Pure checks feed text through the static
 * shortened and isOffered rules and compare the results with expected posts. Screen tests use the
 * TwitterScreenTest fixture, whose logIn, settle, runUntilIdle and advance drive a stub Twitter
 * server and a test clock. In each screen test, prepareWithActivityItems comes before
 * activityViewController or performActivity. The completion handler is checked only after the
 * clock passes the alert's 2 s display.
 */
#include "sdk/ViewControllers/social/DWTwiterShareActivity.h"

#include <gtest/gtest.h>

#include "fnd/Text.h"
#include "sdk/Managers/DWTwitterCore.h"
#include "sdk/ViewControllers/social/TwitterScreenFixture.h"
#include "social/TwitterClient.h"
#include "social/TwitterLoginViewController.h"
#include "ui/AlertView.h"
#include "ui/NavigationBar.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/NotificationJournal.h"

namespace {

std::string chars(std::size_t n, char c = 'a') { return std::string(n, c); }
std::string link(std::size_t n) { return "http://" + chars(n - 7, 'l'); }

// Each row must shorten to its expected post, stay within 140 UTF-16 units and still be offered.
// The first row, at exactly 140 characters, shows that 140 itself needs no shortening.
TEST(DWTwiterShareActivityRules, ShorteningTable) {
  const std::string title = "Sea shanties at the Anchor Inn";
  const struct {
    std::string text;
    std::string posted;
  } rows[] = {
      {chars(140), chars(140)},
      // The Tumblr lead-in becomes "Watch: '" when that makes it fit.
      {"Check this out on Tumblr: '" + title + "' " + link(85), "Watch: '" + title + "' " + link(85)},
      // A long title with a short link: the whole words that fit.
      {"Check out this video: '" + chars(60, 't') + " " + chars(60, 'u') + " end' " + link(20),
       "Watch: '" + chars(60, 't') + "...' " + link(20)},
      // Links of 128 to 133 characters: "Watch: " and the link; 134 to 140: the link alone.
      {"Watch: 'title' " + link(128), "Watch: " + link(128)},
      {"Watch: 'title' " + link(133), "Watch: " + link(133)},
      {"Watch: 'title' " + link(134), link(134)},
      {"Watch: 'title' " + link(140), link(140)},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(DWTwiterShareActivity::shortened(row.text), row.posted) << row.text;
    // fnd::utf16Length counts UTF-16 units rather than bytes, so the limit is checked the way the
    // emoji rows below count it.
    EXPECT_LE(fnd::utf16Length(DWTwiterShareActivity::shortened(row.text)), 140u) << row.text;
    EXPECT_TRUE(DWTwiterShareActivity::isOffered(row.text)) << row.text;
  }
  // One character over the limit must change the text.
  EXPECT_NE(DWTwiterShareActivity::shortened(chars(141)), chars(141));
  // Another lead-in is not replaced: its words come first.
  const std::string other = "Look at this: '" + chars(70, 'x') + " more words here and there, again and again' " + link(30);
  // Guards the case's premise: shortening only applies when the input is already over 140.
  ASSERT_GT(other.size(), 140u);
  // rfind with position 0 is a prefix test: the other lead-in stays inside the quoted part after
  // "Watch: '".
  EXPECT_EQ(DWTwiterShareActivity::shortened(other).rfind("Watch: 'Look at this: '" + chars(70, 'x') + " more", 0), 0u);
  // A link over 140 characters: not offered.
  EXPECT_FALSE(DWTwiterShareActivity::isOffered("Watch: 'title' " + link(141)));
  // An emoji is two units and is never split.
  const std::string wave = "\xF0\x9F\x8C\x8A";
  // 138 letters plus an emoji of two units is exactly 140 units, so the text is kept even though
  // it is 142 UTF-8 bytes.
  EXPECT_EQ(DWTwiterShareActivity::shortened(chars(138) + wave), chars(138) + wave);
  // 139 letters plus the emoji already reaches 141 units, so the cut must fall before the emoji;
  // only the unit bound is asserted.
  const std::string cut = DWTwiterShareActivity::shortened(chars(139) + wave + " tail");
  EXPECT_LE(fnd::utf16Length(cut), 140u);
}

// The first text item decides whether the activity is offered, and the last one is what gets
// prepared for posting. An empty list and an image alone are not offered.
TEST(DWTwiterShareActivityRules, OfferedFromTheFirstTextPostsTheLast) {
  auto activity = DWTwiterShareActivity::initWithParent({});
  EXPECT_EQ(activity->activityType(), "UIActivityTypePostToTwitterInAppOAuth");
  EXPECT_EQ(activity->activityTitle(), "Twitter");
  EXPECT_FALSE(activity->canPerformWithActivityItems({}));
  EXPECT_FALSE(activity->canPerformWithActivityItems({std::make_shared<gfx::Image>()}));
  const std::vector<ui::ActivityItem> items = {std::string("first"), std::string(chars(150))};
  EXPECT_TRUE(activity->canPerformWithActivityItems(items));
  // The first string carries a 141-character link, so the short second string cannot make the
  // activity offered.
  EXPECT_FALSE(activity->canPerformWithActivityItems({std::string("Watch: 't' " + link(141)), std::string("x")}));
  activity->prepareWithActivityItems(items);
  // The stored string is the shortened form of the 150-character last item, not of "first".
  EXPECT_EQ(activity->string(), DWTwiterShareActivity::shortened(chars(150)));
}

class DWTwiterShareActivityTest : public testing_support::TwitterScreenTest<> {
protected:
  // A plain screen is presented after the base setup, so each test starts with a shown screen.
  void SetUp() override {
    TwitterScreenTest::SetUp();
    present(ui::make<ui::ViewController>());
  }
};

TEST_F(DWTwiterShareActivityTest, LoggedInItTweetsAndEndsTheSheet) {
  logIn();
  auto activity = DWTwiterShareActivity::initWithParent(harness->menu);
  std::optional<bool> finished;
  activity->setCompletionHandler([&](ui::Activity&, bool completed) { finished = completed; });
  activity->prepareWithActivityItems({std::string("Watch this")});
  // When already logged in, no login screen is handed to the sheet.
  EXPECT_FALSE(activity->activityViewController());
  activity->performActivity();
  settle();
  runUntilIdle();
  EXPECT_EQ(stub->statuses(), std::vector<std::string>{"Watch this"});
  EXPECT_EQ(ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared())->message(), "Tweet Successful");
  // The completion is held while the alert shows: not yet at 2.0 s, then true by 2.2 s.
  advance(2.0);
  EXPECT_FALSE(finished);
  advance(0.2);
  EXPECT_EQ(finished, std::make_optional(true));
}

// The sheet's login is the session's own: its bar wears the channel's
// header colours.
TEST_F(DWTwiterShareActivityTest, ItsLoginWearsTheHeaderColours) {
  // The schema's header_background and header_text are read back through headerColorForSpecifier,
  // so the bar is compared with the manager's own colours.
  auto config = DWConfigManager::sharedManager();
  config->parseColorSchema({{"header_background", "#102A43"}, {"header_text", "#F0F4F8"}});
  auto activity = DWTwiterShareActivity::initWithParent(harness->menu);
  activity->prepareWithActivityItems({std::string("After login")});
  auto login = std::dynamic_pointer_cast<social::TwitterLoginViewController>(activity->activityViewController());
  ASSERT_TRUE(login);
  auto bar = login->navigationBar();
  const auto background = config->headerColorForSpecifier("background");
  const auto text = config->headerColorForSpecifier("text");
  // If both colours were equal, the two checks below could not tell tint from title colour.
  ASSERT_NE(background, text);
  EXPECT_EQ(bar->barTintColor(), std::make_optional(background));
  ASSERT_TRUE(bar->titleTextAttributes());
  EXPECT_EQ(bar->titleTextAttributes()->foregroundColor, std::make_optional(text));
}

// Twitter refuses the tweet: "Tweet Failed" for 2 s, and the sheet is told
// the activity did not complete.
TEST_F(DWTwiterShareActivityTest, ARefusedTweetSaysTweetFailedAndEndsNotCompleted) {
  logIn();
  // A 403 reply with Twitter error 187 makes the stub refuse the status update.
  server.setReply("/1.1/statuses/update.json",
                  devserver::Reply::json({{"errors", {{{"code", 187}, {"message", "Status is a duplicate."}}}}}, 403));
  auto activity = DWTwiterShareActivity::initWithParent(harness->menu);
  std::optional<bool> finished;
  activity->setCompletionHandler([&](ui::Activity&, bool completed) { finished = completed; });
  activity->prepareWithActivityItems({std::string("Watch this")});
  activity->performActivity();
  settle();
  runUntilIdle();
  // Exactly one update request is made: the refusal is not retried.
  EXPECT_EQ(server.requestsForPath("/1.1/statuses/update.json").size(), 1u);
  EXPECT_TRUE(stub->statuses().empty());
  auto alert = ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "Tweet Failed");
  // With no buttons, the alert must go by itself after its 2 s.
  EXPECT_EQ(alert->numberOfButtons(), 0);
  advance(2.0);
  EXPECT_FALSE(alert->isVisible());
  EXPECT_FALSE(finished);
  advance(0.2);
  EXPECT_EQ(finished, std::make_optional(false));
}

// The web login fails (its PIN is not exchanged for a token): the activity
// ends at once, not completed, with no alert and nothing posted.
TEST_F(DWTwiterShareActivityTest, AFailedLoginEndsNotCompletedWithoutAnAlert) {
  // A web login user exists, but the access-token step returns 401, so the PIN is never exchanged.
  stub->setWebLoginUser("tk-fan");
  server.setReply("/oauth/access_token", devserver::Reply::text("Invalid request token", 401));
  auto activity = DWTwiterShareActivity::initWithParent(harness->menu);
  std::optional<bool> finished;
  activity->setCompletionHandler([&](ui::Activity&, bool completed) { finished = completed; });
  activity->prepareWithActivityItems({std::string("After login")});
  auto login = std::dynamic_pointer_cast<social::TwitterLoginViewController>(activity->activityViewController());
  ASSERT_TRUE(login);
  harness->menu->presentViewController(login, false);
  // The authorize link is followed only once the page shows it. The oauth_token comes from the
  // last authorize request the server saw.
  ASSERT_TRUE(runUntil([&] { return login->webView()->html().find("Authorize app") != std::string::npos; }));
  // A snapshot of the cancel notifications, to show at the end that a failed login posts none.
  const auto cancels = testing_support::posted(kDWTwitterEngineControllerDidCancel);
  login->webView()->followLink("/oauth/authorize?oauth_token=" +
                               server.requestsForPath("/oauth/authorize").back().param("oauth_token") + "&authorize=1");
  // The clock is not advanced here, so the completion must arrive at once rather than after an
  // alert's delay.
  ASSERT_TRUE(runUntil([&] { return finished.has_value(); }));
  EXPECT_EQ(finished, std::make_optional(false));
  settle();
  // 2.2 s is past the alert delay used above, so a late alert or post would show up in the checks
  // below.
  advance(2.2);
  EXPECT_EQ(server.requestsForPath("/oauth/access_token").size(), 1u);
  EXPECT_TRUE(server.requestsForPath("/1.1/statuses/update.json").empty());
  EXPECT_TRUE(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).empty());
  EXPECT_EQ(testing_support::posted(kDWTwitterEngineControllerDidCancel), cancels);
}

// With the login done, the prepared text is posted. After the alert's time, one cancel
// notification tells the sheet to close.
TEST_F(DWTwiterShareActivityTest, LoggedOutTheLoginComesFirstThenTheSheetIsToldToClose) {
  stub->setWebLoginUser("tk-fan");
  auto activity = DWTwiterShareActivity::initWithParent(harness->menu);
  activity->prepareWithActivityItems({std::string("After login")});
  auto login = std::dynamic_pointer_cast<social::TwitterLoginViewController>(activity->activityViewController());
  ASSERT_TRUE(login);
  harness->menu->presentViewController(login, false);
  ASSERT_TRUE(runUntil([&] { return login->webView()->html().find("Authorize app") != std::string::npos; }));
  login->webView()->followLink("/oauth/authorize?oauth_token=" +
                               server.requestsForPath("/oauth/authorize").back().param("oauth_token") + "&authorize=1");
  ASSERT_TRUE(runUntil([&] { return !stub->statuses().empty(); }));
  EXPECT_EQ(stub->statuses(), std::vector<std::string>{"After login"});
  settle();
  const auto before = testing_support::posted(kDWTwitterEngineControllerDidCancel);
  advance(2.2);
  EXPECT_EQ(testing_support::posted(kDWTwitterEngineControllerDidCancel), before + 1);
}

}  // namespace
