/*
 * Tests the settings table. Section 0 holds the autoplay and continuous-play rows. Section 1 holds
 * the network rows: Twitter, Facebook, Instagram, Tumblr and Vine at rows 0 to 4. SetUp installs a
 * scripted Facebook login, a Twitter stub on the dev server with consumer keys, the test app key,
 * and build info with an app id and secret for three networks. showSettings pushes the screen onto
 * the container's content navigation controller and lays it out. row fetches a cell after table
 * layout, and showsLinked reads the linked state from the state image's accessibility label.
 */
#include "sdk/Managers/testing/DWTwitterCoreTestPeer.h"
#include "sdk/ViewControllers/accounts/DWSettingsViewController.h"

#include <gtest/gtest.h>

#include "devserver/TumblrStub.h"
#include "devserver/TwitterStub.h"
#include "facebook/Request.h"
#include "facebook/Session.h"
#include "fnd/Bundle.h"
#include "fnd/SecretStore.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/Managers/DWTwitterCore.h"
#include "sdk/Routing/DWContentContainer.h"
#include "sdk/ViewControllers/accounts/DWAccountScreens.h"
#include "sdk/ViewControllers/social/DWTumblrLoginViewController.h"
#include "social/AccountStore.h"
#include "sdk/ViewControllers/accounts/AccountScreensFixture.h"
#include "support/FacebookLoginScript.h"
#include "support/InfoSettings.h"
#include "support/PlatformTest.h"
#include "ui/ActionSheet.h"
#include "ui/NavigationController.h"
#include "ui/Switch.h"
#include "ui/testing/Dialogs.h"

namespace {

using accounts_test::AccountScreensTest;
using accounts_test::builderPath;
using nlohmann::json;
using testing_support::posted;

class DWSettingsViewControllerTest : public AccountScreensTest {
protected:
  void SetUp() override {
    AccountScreensTest::SetUp();
    script = std::make_unique<testing_support::FacebookLoginScript>();
    twitter = std::make_unique<devserver::TwitterStub>(server);
    twitter->setConsumer("ck", "cs");
    testing_support::applyInfoSettings(twitter->infoSettings());
    auto config = DWConfigManager::sharedManager();
    config->setAppKey(testing_support::kTestAppKey);
    // With an id and a secret present for every network, each network row keeps its full height
    // unless a test replaces this info.
    config->storedBuildInfo() = {{"twitter", {{"app_id", "ck"}, {"app_secret", "cs"}}},
                                 {"facebook", {{"app_id", "fb"}, {"app_secret", "fs"}}},
                                 {"instagram", {{"app_id", "ig"}, {"app_secret", "is"}}}};
  }
  void TearDown() override {
    // The Twitter stub is released before the base teardown runs.
    twitter.reset();
    AccountScreensTest::TearDown();
  }

  std::shared_ptr<DWSettingsViewController> showSettings() {
    auto screen = std::make_shared<DWSettingsViewController>();
    container->contentController()->pushViewController(screen, false);
    runUntilIdle();
    screen->view()->layoutIfNeeded();
    return screen;
  }
  // The table is laid out first so the cell for the path can be fetched. The result is null if
  // that cell is not a DWSettingsCell.
  static std::shared_ptr<DWSettingsCell> row(const std::shared_ptr<DWSettingsViewController>& screen, long section,
                                             long item) {
    screen->tableView()->layoutIfNeeded();
    return std::dynamic_pointer_cast<DWSettingsCell>(screen->tableView()->cellForRowAtIndexPath({section, item}));
  }
  // This returns the first switch among the content view's subviews, or null if there is none.
  static std::shared_ptr<ui::Switch> switchOf(const std::shared_ptr<DWSettingsCell>& cell) {
    for (const auto& view : cell->contentView()->subviews())
      if (auto s = std::dynamic_pointer_cast<ui::Switch>(view)) return s;
    return nullptr;
  }
  static bool showsLinked(const std::shared_ptr<DWSettingsCell>& cell) {
    return cell->stateImageView()->accessibilityLabel() == "linked";
  }
  // It queues a granted login for user "10", opens the active session and waits until it is open.
  // An ASSERT failure here only leaves this helper, not the calling test.
  void openFacebookSession() {
    fnd::Bundle::main()->setInfoValue("FacebookAppID", "4242");
    script->push(fb::LoginResult::granted("fb-token", {"public_profile"}, "10"));
    fb::Session::openActiveSessionWithReadPermissions({"public_profile"}, true, {});
    ASSERT_TRUE(runUntil([] { return fb::Session::activeSession()->isOpen(); }));
  }
  // An empty optional means the key is absent from the secret store.
  static std::optional<std::string> secret(const std::string& key) { return fnd::SecretStore::shared()->get(key); }

  std::unique_ptr<devserver::TwitterStub> twitter;
  std::unique_ptr<testing_support::FacebookLoginScript> script;
};

TEST_F(DWSettingsViewControllerTest, VersionLines) {
  const std::pair<const char*, const char*> cases[] = {
      {"1.2.3.4", "v 1-2-3"}, {"2.0.5.17.3", "v 2.0-5-17"}, {"1.2.3", ""}, {"7", ""}, {"", ""}};
  for (const auto& [version, line] : cases) EXPECT_EQ(DWSettingsViewController::versionText(version), line) << version;
  fnd::Bundle::main()->setInfoValue("CFBundleVersion", "3.1.4.15");
  auto screen = showSettings();
  EXPECT_EQ(screen->verLabel()->text(), "v 3-1-4");
  // The version label sits on the bottom edge, and the table ends 20 above it.
  EXPECT_EQ(screen->verLabel()->frame().maxY(), screen->view()->bounds().height());
  EXPECT_EQ(screen->tableView()->frame().maxY(), screen->view()->bounds().height() - 20);
  // A screen of the menu has no bar; under a shown bar the list starts below it.
  EXPECT_TRUE(container->contentController()->isNavigationBarHidden());
  EXPECT_EQ(screen->tableView()->frame().minY(), 0);
  auto pushed = std::make_shared<DWSettingsViewController>();
  container->contentController()->pushViewController(pushed, false);
  runUntilIdle();
  pushed->view()->layoutIfNeeded();
  ASSERT_FALSE(container->contentController()->isNavigationBarHidden());
  EXPECT_EQ(pushed->tableView()->frame().minY(), 64) << "below the navigation bar";
  EXPECT_EQ(pushed->tableView()->contentInset().top, 0) << "already below it";
}

// A network row is 0 high when its build info lacks app_secret or has an empty app_id. Here that
// collapses Facebook (1,1) and Instagram (1,2); the other rows stay at 44. Section 0 shows two
// rows and section 1 five.
TEST_F(DWSettingsViewControllerTest, RowsOfNetworksWithoutKeysAreZeroHigh) {
  auto config = DWConfigManager::sharedManager();
  config->storedBuildInfo() = {{"twitter", {{"app_id", "ck"}, {"app_secret", "cs"}}},
                               {"facebook", {{"app_id", "fb"}}},
                               {"instagram", {{"app_id", ""}, {"app_secret", "is"}}}};
  const std::pair<ui::IndexPath, double> cases[] = {{{0, 0}, 44}, {{0, 1}, 44}, {{1, 0}, 44}, {{1, 1}, 0},
                                                    {{1, 2}, 0},  {{1, 3}, 44}, {{1, 4}, 44}};
  for (const auto& [path, height] : cases)
    EXPECT_EQ(DWSettingsViewController::rowHeight(path), height) << path.section << "," << path.row;
  auto screen = showSettings();
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 2) << "no SHOW LOCATION row";
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(1), 5);
  EXPECT_EQ(row(screen, 1, 0)->textLabel()->text(), "TWITTER");
  EXPECT_EQ(row(screen, 1, 4)->actionType(), kDWSettingsVine);
}

TEST_F(DWSettingsViewControllerTest, ATapAnywhereOnAPlayerRowFlipsItsSetting) {
  auto user = DWUserManager::sharedManager();
  auto screen = showSettings();
  // A tap on the title and a tap on the switch must both flip autoplay. The refetched cell then
  // shows the new state.
  for (const bool onTheSwitch : {false, true}) {
    SCOPED_TRACE(onTheSwitch ? "on the switch" : "on the title");
    const bool before = user->settingAutoplayIsOn();
    auto cell = row(screen, 0, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "AUTOPLAY");
    ASSERT_TRUE(switchOf(cell));
    EXPECT_EQ(switchOf(cell)->isOn(), before);
    auto target = onTheSwitch ? std::static_pointer_cast<ui::View>(switchOf(cell)) : cell->textLabel();
    tap(target);
    EXPECT_EQ(user->settingAutoplayIsOn(), !before);
    cell = row(screen, 0, 0);
    EXPECT_EQ(switchOf(cell)->isOn(), !before);
    int switches = 0;
    // The switch count shows a redrawn cell replaced its switch rather than stacking another.
    for (const auto& view : cell->contentView()->subviews()) switches += std::dynamic_pointer_cast<ui::Switch>(view) != nullptr;
    EXPECT_EQ(switches, 1) << "the old switch went";
  }
  const bool continuous = user->settingContinuousPlayIsOn();
  // A tap on the cell itself flips continuous play.
  tap(row(screen, 0, 1));
  EXPECT_EQ(user->settingContinuousPlayIsOn(), !continuous);
}

// An email user's tap unlinks at once, with no alert, and drops the stored token. With nobody
// signed in, the tap leaves the session open. A Facebook user is asked first: Cancel keeps the
// login, while Sign Out logs out, shows a confirmation and marks the container to go back.
TEST_F(DWSettingsViewControllerTest, TheFacebookRowsThreeCases) {
  auto user = DWUserManager::sharedManager();
  // Signed in with e-mail: unlinked at once, still signed in.
  user->loginSucceededWithId(7001, std::string("key"));
  user->setLoginType(std::string("EMAIL"));
  openFacebookSession();
  user->setFacebookToken(std::string("fb-token"));
  auto screen = showSettings();
  EXPECT_TRUE(showsLinked(row(screen, 1, 1)));
  tap(row(screen, 1, 1));
  EXPECT_FALSE(user->facebookSessionIsOpen());
  EXPECT_TRUE(user->isUserLoggedIn());
  EXPECT_FALSE(secret(DWUserManager::kFacebookTokenKey)) << "the token left the secret store";
  EXPECT_FALSE(topAlert());
  EXPECT_FALSE(showsLinked(row(screen, 1, 1)));

  // Nobody signed in, login allowed: nothing beyond the reload.
  user->logout();
  openFacebookSession();
  tap(row(screen, 1, 1));
  EXPECT_TRUE(user->facebookSessionIsOpen());
  EXPECT_FALSE(topAlert());

  // Signed in with Facebook: asked first, then signed out of the application.
  user->loginSucceededWithId(7002, std::string("key"));
  user->setLoginType(std::string("FACEBOOK"));
  tap(row(screen, 1, 1));
  EXPECT_EQ(topAlertText(), "Logout / You will be signed out from the app. Do you want to proceed?");
  ASSERT_TRUE(ui::testing::tapAlertButton("Cancel"));
  EXPECT_TRUE(user->isUserLoggedIn());
  tap(row(screen, 1, 1));
  ASSERT_TRUE(ui::testing::tapAlertButton("Sign Out"));
  EXPECT_FALSE(user->isUserLoggedIn());
  EXPECT_EQ(topAlertText(), "Signed Out / You have been successfully signed out");
  EXPECT_TRUE(container->needToBackToLastController());
}

// Linking Facebook from its row: the user is welcomed and the menu
// is rebuilt and goes back to this screen; a login closed by the user shows
// nothing.
TEST_F(DWSettingsViewControllerTest, TheFacebookRowLinksWelcomesAndReloadsTheMenu) {
  auto info = fnd::Bundle::main()->infoDictionary();
  info["FacebookAppID"] = "4242";
  // Pointing the Graph host at the dev server lets /me be answered by the reply set below.
  info[fb::kGraphHostInfoKey] = server.baseURL();
  fnd::Bundle::setMainInfo(info);
  server.setJSONReply("/me", {{"id", "10"}, {"name", "Ann Lee"}, {"email", "ann@example.com"}});
  server.setJSONReply(builderPath("user/register"),
                      {{"status", "SUCCESS"}, {"id", 55}, {"loginKey", "lk-1"}, {"firstName", "Ann"}});
  server.setJSONReply(builderPath("user/get"), {{"status", "SUCCESS"}, {"firstName", "Ann"}});
  auto user = DWUserManager::sharedManager();
  auto screen = showSettings();
  ASSERT_FALSE(showsLinked(row(screen, 1, 1)));

  // A login the user closes: nothing to see, nothing linked, the menu left alone.
  script->push(fb::LoginResult::cancelled());
  // The reload count is taken before the cancelled login, so both later checks compare against the
  // same base.
  const auto reloads = posted(kDWNotificationReloadMenu);
  tap(row(screen, 1, 1));
  settle();
  runUntilIdle();
  EXPECT_FALSE(topAlert());
  EXPECT_FALSE(user->facebookSessionIsOpen());
  EXPECT_EQ(posted(kDWNotificationReloadMenu), reloads);
  EXPECT_FALSE(container->needToBackToLastController());

  // A granted login welcomes the user with no buttons, posts one menu reload, marks the container
  // to go back and shows the row as linked.
  script->push(fb::LoginResult::granted("tok-1", {"public_profile", "email"}, "10"));
  tap(row(screen, 1, 1));
  ASSERT_TRUE(runUntil([] { return topAlert() && topAlert()->message() == "You have been logged in."; }));
  auto welcome = topAlert();
  EXPECT_EQ(welcome->title(), "Welcome Back!") << "no profile was stored before the login";
  EXPECT_EQ(welcome->numberOfButtons(), 0);
  EXPECT_TRUE(container->needToBackToLastController());
  EXPECT_EQ(posted(kDWNotificationReloadMenu), reloads + 1);
  EXPECT_TRUE(user->facebookSessionIsOpen());
  EXPECT_TRUE(showsLinked(row(screen, 1, 1))) << "the table was reloaded";
  // The alert is still up after 1 s and gone by 1.6 s.
  advance(1);
  EXPECT_TRUE(welcome->isVisible());
  advance(0.6);
  EXPECT_FALSE(welcome->isVisible()) << "it closes itself after 1.5 s";
}

// The user cancels the account chooser: a change is still posted (count 1), and Twitter stays
// unauthorized. Choosing "fan" authorizes, posts the second change, shows a login alert and marks
// the row linked. Tapping the linked row logs out at once, posts the third change and empties the
// saved access body.
TEST_F(DWSettingsViewControllerTest, TwitterLinksThroughTheSessionAndUnlinksAtOnce) {
  std::vector<social::SystemTwitterAccount> accounts = {twitter->addSystemAccount("fan", "tk-fan"),
                                                        twitter->addSystemAccount("other", "tk-other")};
  twitter->addUser("fan", "42", "tk-fan", "ts-fan");
  social::AccountStore::sharedInstance()->setTwitterAccounts(accounts);
  auto screen = showSettings();
  EXPECT_FALSE(showsLinked(row(screen, 1, 0)));

  // Cancelled in the account chooser: still announced.
  tap(row(screen, 1, 0));
  std::shared_ptr<ui::ActionSheet> sheet;
  ASSERT_TRUE(runUntil([&] { return (sheet = DWTwitterCoreTestPeer::accountSheet(*DWTwitterCore::sharedManager())) != nullptr; }));
  ASSERT_TRUE(ui::testing::tapButton(sheet, "Cancel"));
  ASSERT_TRUE(runUntil([&] { return posted(kDWTwitterAccountChangedAuthentication) == 1; }));
  EXPECT_FALSE(DWTwitterCore::sharedManager()->isAuthorized());

  tap(row(screen, 1, 0));
  ASSERT_TRUE(runUntil([&] { return (sheet = DWTwitterCoreTestPeer::accountSheet(*DWTwitterCore::sharedManager())) != nullptr; }));
  ASSERT_TRUE(ui::testing::tapButton(sheet, "fan"));
  ASSERT_TRUE(runUntil([&] { return posted(kDWTwitterAccountChangedAuthentication) == 2; }));
  EXPECT_TRUE(DWTwitterCore::sharedManager()->isAuthorized());
  EXPECT_EQ(topAlertText(), "Logged In / You have logged in with Twitter");
  EXPECT_TRUE(showsLinked(row(screen, 1, 0)));

  // The saved token's key is the prefix followed by the app key.
  const std::string stored = std::string(DWTwitterCore::kSavedAccessBodyKeyPrefix) + testing_support::kTestAppKey;
  EXPECT_TRUE(secret(stored));
  tap(row(screen, 1, 0));
  EXPECT_FALSE(DWTwitterCore::sharedManager()->isAuthorized());
  EXPECT_EQ(posted(kDWTwitterAccountChangedAuthentication), 3u);
  EXPECT_EQ(topAlertText(), "Logged Out / You have logged out with Twitter");
  // IsEmpty accepts a value that is missing as well as one that is empty.
  EXPECT_TRUE(IsEmpty(secret(stored))) << "the token left the secret store";
  EXPECT_FALSE(showsLinked(row(screen, 1, 0)));
}

TEST_F(DWSettingsViewControllerTest, InstagramTumblrAndVineUnlinkAtOnceAndTheirTokensGo) {
  auto user = DWUserManager::sharedManager();
  user->setInstagramAccessToken(std::string("ig-token"));
  user->setTumblrWithTokenAndTokenSecret(std::string("tb-token"), std::string("tb-secret"));
  user->setVineKey(std::string("vine-key"));
  auto screen = showSettings();
  // Rows 2 to 4 start linked from stored tokens, and one tap each unlinks them without a prompt.
  for (long item : {2, 3, 4}) {
    SCOPED_TRACE(item);
    EXPECT_TRUE(showsLinked(row(screen, 1, item)));
    tap(row(screen, 1, item));
    EXPECT_FALSE(showsLinked(row(screen, 1, item)));
  }
  EXPECT_FALSE(secret(DWUserManager::kInstagramAccessTokenKey));
  EXPECT_FALSE(secret(DWUserManager::kVineKeyKey));
  const auto tumblr = user->tumblrAccessTokens();
  // The Tumblr tokens pass when they are absent or when both entries are empty.
  EXPECT_TRUE(!tumblr || (IsEmpty((*tumblr)["OAuthToken"]) && IsEmpty((*tumblr)["OAuthTokenSecret"])));
}

// Each unlinked row from 2 to 4 asks "<network> Login / Do you want to log in now?" first.
// Answering "Log in" on the Vine row shows the Vine login screen.
TEST_F(DWSettingsViewControllerTest, UnlinkedRowsAskBeforeTheirLogin) {
  auto screen = showSettings();
  const std::pair<long, const char*> cases[] = {{2, "Instagram Login"}, {3, "Tumblr Login"}, {4, "Vine Login"}};
  for (const auto& [item, title] : cases) {
    SCOPED_TRACE(title);
    tap(row(screen, 1, item));
    EXPECT_EQ(topAlertText(), std::string(title) + " / Do you want to log in now?");
    ASSERT_TRUE(ui::testing::tapAlertButton("Cancel"));
  }
  tap(row(screen, 1, 4));
  ASSERT_TRUE(ui::testing::tapAlertButton("Log in"));
  EXPECT_TRUE(screen->vineLoginViewController()->isShown());
}

// Tapping the Tumblr row and answering "Log in" opens the Tumblr login with the settings screen as
// its delegate. Following the authorize page's Allow link authenticates Tumblr, closes the login
// and shows the row as linked.
TEST_F(DWSettingsViewControllerTest, TheTumblrRowsLogInOpensTheTumblrLoginAndShowsTheLinkAfterIt) {
  devserver::TumblrStub tumblr(server);
  testing_support::applyInfoSettings(tumblr.infoSettings());
  auto client = DWConfigManager::sharedManager()->tumblr();
  client->setOAuthConsumerKey(std::string("tumblr-consumer-key"));
  client->setOAuthConsumerSecret(std::string("tumblr-consumer-secret"));
  auto screen = showSettings();
  tap(row(screen, 1, 3));
  ASSERT_TRUE(ui::testing::tapAlertButton("Log in"));
  std::shared_ptr<DWTumblrLoginViewController> login;
  ASSERT_TRUE(runUntil([&] {
    login = std::dynamic_pointer_cast<DWTumblrLoginViewController>(DWTopMostViewController());
    return login && login->webView() && login->webView()->html().find("allow") != std::string::npos;
  }));
  // The row asked its screen, which opened the login.
  EXPECT_EQ(login->delegate(), std::static_pointer_cast<DWTumblrLoginViewControllerDelegate>(screen));
  // The authorize page's "Allow" link.
  const std::string& html = login->webView()->html();
  const std::string marker = "id=\"allow\" href=\"";
  // The link runs from just after the marker to the next double quote. Each &amp; is turned back
  // into &, so "a=1&amp;b=2" becomes "a=1&b=2".
  const std::size_t start = html.find(marker) + marker.size();
  std::string allow = html.substr(start, html.find('"', start) - start);
  for (std::size_t at; (at = allow.find("&amp;")) != std::string::npos;) allow.replace(at, 5, "&");
  login->webView()->followLink(allow);
  ASSERT_TRUE(runUntil([&] { return DWConfigManager::sharedManager()->tumblrIsAuthenticated() && !login->presentingViewController(); }));
  runUntilIdle();
  EXPECT_TRUE(showsLinked(row(screen, 1, 3)));
  // No request may reach the stub once it has gone.
  server.stop();
}

// A success reply shows an alert with an empty title and stores the key "vk-1". An error reply
// shows the incorrect-credentials message. The final check shows the failing second case left the
// stored key alone.
TEST_F(DWSettingsViewControllerTest, VineLoginRepliesTable) {
  auto screen = showSettings();
  struct Case {
    json reply;
    const char* alert;
  };
  const Case cases[] = {
      {{{"status", "SUCCESS"}, {"userKey", "vk-1"}}, " / Login Successfully"},
      {{{"status", "ERROR"}, {"error_details", "Not Valid Credentials"}}, " / That Email or Password is incorrect"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alert);
    server.setJSONReply(builderPath("vineService/vineLogin"), c.reply);
    screen->vineLoginWithUsername("vine@example.com", "secret");
    settle();
    EXPECT_EQ(topAlertText(), c.alert);
    // Dismissing button 0 without animation lets the next case read its own alert.
    if (auto alert = topAlert()) alert->dismissWithClickedButtonIndex(0, false);
  }
  EXPECT_EQ(DWUserManager::sharedManager()->vineKey(), std::optional<std::string>("vk-1"));
}

}  // namespace
