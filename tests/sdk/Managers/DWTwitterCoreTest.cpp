/*
 * Drives DWTwitterCore against a stub Twitter server. It covers login through device accounts (one
 * logs in directly, several show a choice sheet), the web PIN login with its site and scheme
 * checks, and per-app-key token storage in the secret store. It also covers logout, the
 * login-if-required prompt, and the follow, retweet, reply, tweet and search calls. Each test
 * starts from setUpService, which adds two stub users and configures the app key and consumer
 * pair. restart acts as a new process on the same data, and runUntil, settle and advance drive the
 * run loop and clock.
 */
#include "sdk/Managers/DWTwitterCore.h"

#include <gtest/gtest.h>

#include "devserver/StubServer.h"
#include "devserver/TwitterStub.h"
#include "fnd/Bundle.h"
#include "fnd/Log.h"
#include "fnd/ProcessState.h"
#include "fnd/SecretStore.h"
#include "fnd/UserDefaults.h"
#include "sdk/APIClients/DWTwitterCredentials.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/testing/DWTwitterCoreTestPeer.h"
#include "social/TwitterLoginViewController.h"
#include "support/SiteNames.h"
#include "support/StubServiceTest.h"
#include "ui/AlertView.h"
#include "ui/NavigationItem.h"
#include "ui/NavigationBar.h"
#include "ui/Pasteboard.h"
#include "ui/WebView.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/Dialogs.h"
#include "ui/testing/NotificationJournal.h"

namespace {

using testing_support::posted;

// Default app key; the token is stored under "SavedAccessHTTPBody_" followed by this key.
constexpr const char* kAppKey = "app-key-1";

class DWTwitterCoreTest : public testing_support::StubServiceTest<devserver::TwitterStub> {
protected:
  // The consumer pair ck/cs must match what configure writes into the build info. The two users'
  // access bodies are kept to compare with what ends up stored.
  void setUpService() override {
    stub->setConsumer("ck", "cs");
    fanBody = stub->addUser("fan", "42", "tk-fan", "ts-fan");
    otherBody = stub->addUser("other", "43", "tk-other", "ts-other");
    configure(kAppKey);
  }
  // What a launch sets up: the Info settings, the app key, the build
  // description's Twitter pair.
  void configure(const std::string& appKey) {
    testing_support::applyInfoSettings(stub->infoSettings());
    auto config = DWConfigManager::sharedManager();
    config->setAppKey(appKey);
    // This build-info pair is the consumer the core uses; erasing "twitter" is how a test reaches
    // the no-consumer path.
    config->storedBuildInfo()["twitter"] = {{"app_id", "ck"}, {"app_secret", "cs"}};
  }
  // A new process on the same data folder.
  void restart(const std::string& appKey = kAppKey) {
    // The harness is dropped before the reset and rebuilt after configure, so the new screen
    // belongs to the reconfigured process. The notification journal is fetched again right after
    // the reset, so posted() counts cover the new process.
    harness.reset();
    fnd::resetProcessState();
    ui::testing::NotificationJournal::shared();
    configure(appKey);
    harness = std::make_unique<testing_support::ScreenHarness>(ui::make<ui::ViewController>());
  }
  // Returns a value if the completion ran. Returns nullopt when the flow stopped for the user
  // instead, with the login screen or the account sheet up.
  std::optional<bool> login() {
    std::optional<bool> result;
    DWTwitterCore::sharedManager()->invokeAutorizationWithCompletion([&](bool ok) { result = ok; });
    runUntil([&] { return result.has_value() || loginScreen() || sheet(); });
    return result;
  }
  // Only a visible sheet counts, so a dismissed sheet the core still holds reads as none.
  std::shared_ptr<ui::ActionSheet> sheet() {
    auto s = DWTwitterCoreTestPeer::accountSheet(*DWTwitterCore::sharedManager());
    return s && s->isVisible() ? s : nullptr;
  }
  std::shared_ptr<social::TwitterLoginViewController> loginScreen() {
    return std::dynamic_pointer_cast<social::TwitterLoginViewController>(harness->menu->presentedViewController());
  }
  void addDeviceAccounts(const std::vector<std::pair<std::string, std::string>>& accounts) {
    std::vector<social::SystemTwitterAccount> list;
    for (const auto& [name, token] : accounts) list.push_back(stub->addSystemAccount(name, token));
    social::AccountStore::sharedInstance()->setTwitterAccounts(list);
  }
  // Reads the secret store directly: nullopt means never stored, while an empty string is what
  // logout leaves behind.
  std::optional<std::string> stored(const std::string& appKey = kAppKey) {
    return fnd::SecretStore::shared()->get(std::string("SavedAccessHTTPBody_") + appKey);
  }

  std::string fanBody, otherBody;
};

// With exactly one device account no sheet is built. The logged-in notification is counted inside
// the completion, which shows it is posted first.
TEST_F(DWTwitterCoreTest, OneDeviceAccountLogsInWithoutASheet) {
  addDeviceAccounts({{"fan", "tk-fan"}});
  std::optional<bool> result;
  DWTwitterCore::sharedManager()->invokeAutorizationWithCompletion([&](bool ok) {
    EXPECT_EQ(posted(kDWTwitterAccountLoggedIn), 1u);  // before the completion
    result = ok;
  });
  ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(*result);
  EXPECT_EQ(DWTwitterCoreTestPeer::accountSheet(*DWTwitterCore::sharedManager()), nullptr);
  EXPECT_TRUE(DWTwitterCore::sharedManager()->isAuthorized());
  EXPECT_EQ(stored(), fanBody);
  EXPECT_EQ(DWTwitterCredentials(), std::make_optional(std::make_pair(std::string("tk-fan"), std::string("ts-fan"))));
}

// Three accounts give three buttons in account order plus Cancel. "third" shares fan's token, yet
// tapping index 1 stores other's body, so the choice follows the button index.
TEST_F(DWTwitterCoreTest, ThreeDeviceAccountsAskWhichOne) {
  addDeviceAccounts({{"fan", "tk-fan"}, {"other", "tk-other"}, {"third", "tk-fan"}});
  std::optional<bool> result;
  DWTwitterCore::sharedManager()->invokeAutorizationWithCompletion([&](bool ok) { result = ok; });
  ASSERT_TRUE(runUntil([&] { return sheet() != nullptr; }));
  auto shown = sheet();
  EXPECT_EQ(shown->title(), "Choose an Account");
  ASSERT_EQ(shown->numberOfButtons(), 4);
  EXPECT_EQ(shown->buttonTitleAtIndex(0), "fan");
  EXPECT_EQ(shown->buttonTitleAtIndex(1), "other");
  EXPECT_EQ(shown->buttonTitleAtIndex(2), "third");
  EXPECT_EQ(shown->buttonTitleAtIndex(shown->cancelButtonIndex()), "Cancel");
  ASSERT_TRUE(ui::testing::tapButton(shown, 1));
  ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(*result);
  EXPECT_EQ(stored(), otherBody);
}

// An empty entry is set first. Cancel reports false at once, with no run loop needed, resets the
// selected index to -1, leaves the entry as it was and posts nothing.
TEST_F(DWTwitterCoreTest, CancellingTheSheetReportsNoAndKeepsTheStoredEntry) {
  fnd::SecretStore::shared()->set(std::string("SavedAccessHTTPBody_") + kAppKey, "");
  addDeviceAccounts({{"fan", "tk-fan"}, {"other", "tk-other"}});
  std::optional<bool> result;
  DWTwitterCore::sharedManager()->invokeAutorizationWithCompletion([&](bool ok) { result = ok; });
  ASSERT_TRUE(runUntil([&] { return sheet() != nullptr; }));
  ASSERT_TRUE(ui::testing::tapButton(sheet(), "Cancel"));
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(*result);
  EXPECT_EQ(DWTwitterCoreTestPeer::selectedAccount(*DWTwitterCore::sharedManager()), -1);
  EXPECT_EQ(stored(), "");
  EXPECT_EQ(posted(kDWTwitterAccountLoggedIn), 0u);
}

// Without device accounts, with access refused, without a consumer or with a
// reverse-auth reply that holds no token pair, the web login is shown.
TEST_F(DWTwitterCoreTest, OtherwiseTheWebLoginIsShown) {
  enum class Setup { NoAccounts, Refused, NoConsumer, BrokenReverseAuth };
  for (Setup setup : {Setup::NoAccounts, Setup::Refused, Setup::NoConsumer, Setup::BrokenReverseAuth}) {
    // Each setup restarts first so no state from the previous round carries over. Only
    // BrokenReverseAuth sets a reverse-auth body, one with oauth_token but no secret; the others
    // clear it.
    restart();
    if (setup != Setup::NoAccounts) addDeviceAccounts({{"fan", "tk-fan"}});
    if (setup == Setup::Refused) social::AccountStore::sharedInstance()->setAccessGranted(false);
    if (setup == Setup::NoConsumer) DWConfigManager::sharedManager()->storedBuildInfo().erase("twitter");
    if (setup == Setup::BrokenReverseAuth) stub->setReverseAuthBody("oauth_token=only-a-key&screen_name=fan");
    else stub->setReverseAuthBody(std::nullopt);
    // login() returns nullopt because the web screen came up instead of a result, and nothing is
    // written to the store.
    const auto result = login();
    EXPECT_FALSE(result.has_value()) << static_cast<int>(setup);
    ASSERT_TRUE(loginScreen()) << static_cast<int>(setup);
    EXPECT_TRUE(harness->menu->aboutToShowLogin);
    EXPECT_FALSE(DWTwitterCore::sharedManager()->isAuthorized());
    EXPECT_EQ(stored(), std::nullopt);
  }
}

// The authorize link is followed with the request token the stub saw on the first authorize page.
// The title then turns to the PIN prompt, the completion runs exactly once and the success line is
// logged. After settling and one more second, the screen is gone.
TEST_F(DWTwitterCoreTest, WebPINLogin) {
  stub->setWebLoginUser("tk-fan");
  std::optional<bool> result;
  int calls = 0;
  DWTwitterCore::sharedManager()->invokeAutorizationWithCompletion([&](bool ok) {
    ++calls;
    result = ok;
  });
  auto screen = loginScreen();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->navigationBar()->topItem()->title(), "Twitter Login");
  advance(1);
  // The about-to-show flag is cleared within a second of the screen appearing.
  EXPECT_FALSE(harness->menu->aboutToShowLogin);
  ASSERT_TRUE(runUntil([&] { return screen->webView()->html().find("Authorize app") != std::string::npos; }));
  screen->webView()->followLink("/oauth/authorize?oauth_token=" + server.requestsForPath("/oauth/authorize")[0].param("oauth_token") + "&authorize=1");
  ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(*result);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(screen->navigationBar()->topItem()->title(), "Select and Copy the PIN");
  EXPECT_EQ(stored(), fanBody);
  EXPECT_EQ(posted(kDWTwitterAccountLoggedIn), 1u);
  EXPECT_NE(fnd::logJournal().find("L0L success"), std::string::npos);
  settle();
  advance(1);
  EXPECT_EQ(harness->menu->presentedViewController(), nullptr);
}

// The page's own "Authorize app" button sends its form, and the PIN page
// that follows logs in.
TEST_F(DWTwitterCoreTest, TheAuthorizeButtonOfThePageLogsIn) {
  // Activating the page's own control sends its form, which the stub records as a POST to the
  // authorize path.
  stub->setWebLoginUser("tk-fan");
  std::optional<bool> result;
  DWTwitterCore::sharedManager()->invokeAutorizationWithCompletion([&](bool ok) { result = ok; });
  auto screen = loginScreen();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(runUntil([&] { return !screen->webView()->controls().empty(); }));
  const auto controls = screen->webView()->controls();
  auto allow = std::find_if(controls.begin(), controls.end(), [](const auto& c) { return c.text == "Authorize app"; });
  ASSERT_NE(allow, controls.end());
  screen->webView()->activateControl(*allow);
  ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(*result);
  EXPECT_EQ(server.requestsForPath("/oauth/authorize").back().method, "POST");
  EXPECT_EQ(stored(), fanBody);
}

// Seven digits copied to the pasteboard while the login is up are the PIN;
// anything else copied there is not.
TEST_F(DWTwitterCoreTest, APINCopiedToThePasteboardLogsIn) {
  stub->setWebLoginUser("tk-fan");
  stub->setPIN("7654321");
  std::optional<bool> result;
  DWTwitterCore::sharedManager()->invokeAutorizationWithCompletion([&](bool ok) { result = ok; });
  auto screen = loginScreen();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(runUntil([&] { return screen->webView()->html().find("Authorize app") != std::string::npos; }));
  // Each rejected string differs from a seven-ASCII-digit PIN by length, a letter, a leading blank
  // or non-ASCII bytes. None may start an access-token request.
  for (const char* notAPIN : {"765432", "76543210", "765432a", " 7654321", "765\xD9\xA3" "21"}) {
    ui::setGeneralPasteboardString(notAPIN);
    settle();
    EXPECT_TRUE(server.requestsForPath("/oauth/access_token").empty()) << notAPIN;
  }
  EXPECT_FALSE(result.has_value());
  ui::setGeneralPasteboardString("7654321");
  ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(*result);
  EXPECT_EQ(stored(), fanBody);
  EXPECT_EQ(posted(kDWTwitterAccountLoggedIn), 1u);
  // Once the login is done, a copy does nothing more.
  ui::setGeneralPasteboardString("1234567");
  settle();
  // Still one access-token request: the one made for the accepted PIN.
  EXPECT_EQ(server.requestsForPath("/oauth/access_token").size(), 1u);
}

TEST_F(DWTwitterCoreTest, AFailedPINExchangeIsAFailedLogin) {
  stub->setWebLoginUser("");  // the exchange yields no token
  std::optional<bool> result;
  DWTwitterCore::sharedManager()->invokeAutorizationWithCompletion([&](bool ok) { result = ok; });
  auto screen = loginScreen();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(runUntil([&] { return screen->webView()->html().find("Authorize app") != std::string::npos; }));
  screen->webView()->followLink("/oauth/authorize?oauth_token=" + server.requestsForPath("/oauth/authorize")[0].param("oauth_token") + "&authorize=1");
  ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
  EXPECT_FALSE(*result);
  // The failure line is logged, nothing is posted, and no entry is created.
  EXPECT_NE(fnd::logJournal().find("O noes!!! Loggen faylur!!!"), std::string::npos);
  EXPECT_EQ(posted(kDWTwitterAccountLoggedIn), 0u);
  EXPECT_EQ(stored(), std::nullopt);
}

// Cancel, by the button, by a page address or by the page's form, closes
// the screen and tells the service once; the completion is never called.
TEST_F(DWTwitterCoreTest, CancellingTheWebLogin) {
  enum class By { Button, Address, Form };
  // Each way restarts first. The Button case cancels twice to show the service still hears of it
  // only once.
  for (By by : {By::Button, By::Address, By::Form}) {
    restart();
    int calls = 0;
    DWTwitterCore::sharedManager()->invokeAutorizationWithCompletion([&](bool) { ++calls; });
    auto screen = loginScreen();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(runUntil([&] { return screen->webView()->html().find("Authorize app") != std::string::npos; }));
    // Counted before the cancel, so the last check shows the cancel made no new authorize request.
    const auto pages = server.requestsForPath("/oauth/authorize").size();
    if (by == By::Address) {
      screen->webView()->followLink("/oauth/authorize?oauth_token=x&cancel=1");
    } else if (by == By::Form) {
      const auto controls = screen->webView()->controls();
      auto cancel = std::find_if(controls.begin(), controls.end(), [](const auto& c) { return c.text == "Cancel"; });
      ASSERT_NE(cancel, controls.end());
      screen->webView()->activateControl(*cancel);
    } else {
      screen->cancel();
      screen->cancel();
    }
    // settle runs pending work, and advance lets the dismissal finish before the checks.
    settle();
    advance(1);
    EXPECT_EQ(posted(kDWTwitterEngineControllerDidCancel), 1u) << static_cast<int>(by);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(harness->menu->presentedViewController(), nullptr);
    EXPECT_EQ(server.requestsForPath("/oauth/authorize").size(), pages) << "the cancel is not sent";
  }
}

// The PIN page stays on the service's site: a link or a redirect to another
// site (a look-alike among them) is not followed (and is logged without its
// secrets); the login goes on.
TEST_F(DWTwitterCoreTest, ThePINPageStaysOnItsSite) {
  // A second server reached under other host names; the check must refuse both the other site and
  // the look-alike host.
  devserver::StubServer other;
  ASSERT_TRUE(other.start());
  const std::string elsewhere = testing_support::addressAt(other, testing_support::kOtherSiteHost);
  stub->setWebLoginUser("tk-fan");
  std::optional<bool> result;
  DWTwitterCore::sharedManager()->invokeAutorizationWithCompletion([&](bool ok) { result = ok; });
  auto screen = loginScreen();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(runUntil([&] { return screen->webView()->html().find("Authorize app") != std::string::npos; }));
  // Cleared so the search for the token value covers only the refused navigations.
  fnd::clearLogJournal();
  screen->webView()->followLink(elsewhere + "/oauth/authorize?oauth_token=L3AK");
  screen->webView()->followLink(testing_support::addressAt(other, testing_support::kLookAlikeHost) + "/login");
  // A redirect from the own site to the other site is refused too: /away is fetched once, and the
  // other server gets no request at all.
  server.setReply("/away", devserver::Reply::redirect(elsewhere + "/login"));
  screen->webView()->followLink("/away");
  settle();
  EXPECT_EQ(server.requestsForPath("/away").size(), 1u);
  EXPECT_TRUE(other.requests().empty());
  EXPECT_NE(screen->webView()->html().find("Authorize app"), std::string::npos);
  const std::string log = fnd::logJournal();
  // The refused address is logged with the oauth_token value replaced by <redacted>.
  EXPECT_NE(log.find("Twitter login page: an address outside the site 127.0.0.1 is not followed: " + elsewhere +
                     "/oauth/authorize?oauth_token=<redacted>"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("L3AK"), std::string::npos);
  EXPECT_FALSE(result.has_value());
  // After the refused navigations, the login still completes on its own site.
  screen->webView()->followLink("/oauth/authorize?oauth_token=" +
                                server.requestsForPath("/oauth/authorize")[0].param("oauth_token") + "&authorize=1");
  ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(*result);
}

// An address whose host is followed by a backslash and another host is
// fetched from the host the check read: the other server is never asked.
TEST_F(DWTwitterCoreTest, TheBackslashFormReachesNoOtherServer) {
  devserver::StubServer other;
  ASSERT_TRUE(other.start());
  other.setReply("/login", devserver::Reply::text("<html><body>Password</body></html>", 200, "text/html"));
  const std::string path = testing_support::backslashFormPath(other, "/login");
  // The stub answers the path the backslash form resolves to on the own server, so "Still here"
  // shows where the page came from.
  server.setReply(path, devserver::Reply::text("<html><body>Still here</body></html>", 200, "text/html"));
  DWTwitterCore::sharedManager()->invokeAutorizationWithCompletion([](bool) {});
  auto screen = loginScreen();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(runUntil([&] { return screen->webView()->html().find("Authorize app") != std::string::npos; }));
  screen->webView()->followLink(testing_support::backslashForm(server.baseURL(), other, "/login"));
  ASSERT_TRUE(runUntil([&] { return !screen->webView()->isLoading(); }));
  EXPECT_TRUE(other.requests().empty());
  EXPECT_EQ(server.requestsForPath(path).size(), 1u);
  EXPECT_NE(screen->webView()->html().find("Still here"), std::string::npos);
}

// Twitter's API host sends the browser on to its web host, a host of the
// same site: the PIN login completes there.
TEST_F(DWTwitterCoreTest, ARedirectToAnotherHostOfItsSiteCompletesThePINLogin) {
  // The API host is set to the site's API host name, and the stub's authorize page moves the
  // browser to the web host, so two authorize requests are seen.
  testing_support::applyInfoSettings(
      {{"DWTwitterAPIHost", testing_support::addressAt(server, testing_support::kSiteAPIHost)}});
  testing_support::moveToTheWebHost(server, "/oauth/authorize");
  stub->setWebLoginUser("tk-fan");
  std::optional<bool> result;
  DWTwitterCore::sharedManager()->invokeAutorizationWithCompletion([&](bool ok) { result = ok; });
  auto screen = loginScreen();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(runUntil([&] { return screen->webView()->html().find("Authorize app") != std::string::npos; }));
  const auto pages = server.requestsForPath("/oauth/authorize");
  ASSERT_EQ(pages.size(), 2u);
  // The second request reached the web host, and its token is the one used to authorize.
  EXPECT_EQ(pages[1].header("Host"), std::string(testing_support::kSiteWebHost) + ":" + std::to_string(server.port()));
  screen->webView()->followLink("/oauth/authorize?oauth_token=" + pages[1].param("oauth_token") + "&authorize=1");
  ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(*result);
  EXPECT_EQ(stored(), fanBody);
}

// A Twitter host that is not https (nor a loopback host) serves no PIN page:
// no request token is asked for, and the screen closes by itself.
TEST_F(DWTwitterCoreTest, AHostThatIsNotHttpsServesNoPINPage) {
  // A plain http host that is not loopback: no request token is asked for, the web view never
  // loads, the screen closes by itself and the completion is not called.
  testing_support::applyInfoSettings({{"DWTwitterAPIHost", "http://api.twitter.example"}});
  int calls = 0;
  DWTwitterCore::sharedManager()->invokeAutorizationWithCompletion([&](bool) { ++calls; });
  auto screen = loginScreen();
  ASSERT_TRUE(screen);
  advance(1);
  settle();
  advance(1);
  EXPECT_EQ(harness->menu->presentedViewController(), nullptr);
  EXPECT_FALSE(screen->webView()->request());
  EXPECT_TRUE(server.requestsForPath("/oauth/request_token").empty());
  EXPECT_NE(fnd::logJournal().find("Twitter login page: not shown"), std::string::npos);
  EXPECT_EQ(calls, 0);
}

// Logout leaves an empty entry rather than none, and the logged-out state must hold after a
// restart.
TEST_F(DWTwitterCoreTest, LogoutSurvivesARestart) {
  DWTwitterCore::sharedManager()->storeAccessToken(fanBody);
  restart();
  EXPECT_TRUE(DWTwitterCore::sharedManager()->isAuthorized());
  DWTwitterCore::sharedManager()->removeAutorization();
  EXPECT_EQ(posted(kDWTwitterAccountLoggedOut), 1u);
  EXPECT_EQ(stored(), "");
  EXPECT_FALSE(DWTwitterCore::sharedManager()->isAuthorized());
  restart();
  EXPECT_FALSE(DWTwitterCore::sharedManager()->isAuthorized());
  EXPECT_EQ(DWTwitterCredentials(), std::nullopt);
}

// Each app key has its own entry. Logging in under app-key-2 leaves app-key-1's token, and
// switching back reads the fan token again.
TEST_F(DWTwitterCoreTest, TwoAppKeysKeepTwoTokens) {
  DWTwitterCore::sharedManager()->storeAccessToken(fanBody);
  restart("app-key-2");
  EXPECT_FALSE(DWTwitterCore::sharedManager()->isAuthorized());
  DWTwitterCore::sharedManager()->storeAccessToken(otherBody);
  restart(kAppKey);
  EXPECT_EQ(DWTwitterCredentials()->first, "tk-fan");
  EXPECT_EQ(stored("app-key-2"), otherBody);
}

// The token is a secret: never in the defaults file; one an older version
// wrote there moves into the secret store.
TEST_F(DWTwitterCoreTest, TheTokenLivesInTheSecretStore) {
  DWTwitterCore::sharedManager()->storeAccessToken(fanBody);
  // synchronize flushes the defaults, so the check sees what would be written out.
  fnd::UserDefaults::standard()->synchronize();
  EXPECT_EQ(fnd::UserDefaults::standard()->stringForKey(std::string("SavedAccessHTTPBody_") + kAppKey), std::nullopt);

  restart("app-key-old");
  // A token planted in the defaults is moved on the next launch. It appears in the secret store
  // under the same key and is removed from the defaults.
  fnd::UserDefaults::standard()->setString("SavedAccessHTTPBody_app-key-old", otherBody);
  restart("app-key-old");
  EXPECT_TRUE(DWTwitterCore::sharedManager()->isAuthorized());
  EXPECT_EQ(stored("app-key-old"), otherBody);
  EXPECT_EQ(fnd::UserDefaults::standard()->stringForKey("SavedAccessHTTPBody_app-key-old"), std::nullopt);
}

TEST_F(DWTwitterCoreTest, LoginIfRequired) {
  DWTwitterCore::sharedManager()->storeAccessToken(fanBody);
  std::optional<bool> result;
  // With a stored token the block runs at once with true and no alert is shown.
  DWTwitterCore::sharedManager()->loginIfRequiredWithSuccess([&](bool ok) { result = ok; });
  EXPECT_EQ(result, std::make_optional(true));
  EXPECT_EQ(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size(), 0u);

  DWTwitterCore::sharedManager()->removeAutorization();
  int calls = 0;
  DWTwitterCore::sharedManager()->loginIfRequiredWithSuccess([&](bool) { ++calls; });
  auto alert = ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Login required");
  EXPECT_EQ(alert->message(), "You need to be logged in Twitter to do this action. Do you want to log in now?");
  // Cancel on the prompt: even five seconds later the block has not been called.
  ASSERT_TRUE(ui::testing::tapButton(alert, "Cancel"));
  advance(5);
  EXPECT_EQ(calls, 0);

  // "Log in" with one device account: the block gets the result, the flag
  // clears 0.3 s later.
  addDeviceAccounts({{"fan", "tk-fan"}});
  DWTwitterCore::sharedManager()->loginIfRequiredWithSuccess([&](bool ok) {
    ++calls;
    result = ok;
  });
  ASSERT_TRUE(ui::testing::tapButton(ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared()), "Log in"));
  // The flag is set as soon as "Log in" is tapped, before the login finishes.
  EXPECT_TRUE(harness->menu->aboutToShowLogin);
  ASSERT_TRUE(runUntil([&] { return calls == 1; }));
  EXPECT_EQ(result, std::make_optional(true));
  advance(0.3);
  EXPECT_FALSE(harness->menu->aboutToShowLogin);
}

TEST_F(DWTwitterCoreTest, WritesAndTheFollowTest) {
  auto core = DWTwitterCore::sharedManager();
  std::optional<bool> follows;
  core->isFollowerUserWithId("news", [&](bool f) { follows = f; });
  EXPECT_EQ(follows, std::make_optional(false));  // logged out: at once
  EXPECT_EQ(server.requestCount(), 0u);

  core->storeAccessToken(fanBody);
  stub->addTweet("77");
  // Starts a call and waits for its completion. If it never comes, runUntil fails the expectation
  // and the call counts as false.
  auto run = [&](const std::function<void(DWTwitterCore::BoolCompletion)>& start) {
    std::optional<bool> ok;
    start([&](bool r) { ok = r; });
    EXPECT_TRUE(runUntil([&] { return ok.has_value(); }));
    return ok.value_or(false);
  };
  EXPECT_TRUE(run([&](auto cb) { core->followUserWithId("news", true, {}, cb); }));
  follows.reset();
  core->isFollowerUserWithId("news", [&](bool f) { follows = f; });
  ASSERT_TRUE(runUntil([&] { return follows.has_value(); }));
  EXPECT_TRUE(*follows);
  EXPECT_TRUE(run([&](auto cb) { core->followUserWithId("news", false, {}, cb); }));
  EXPECT_FALSE(stub->isFollowing("news"));
  EXPECT_TRUE(run([&](auto cb) { core->retweetMessage("77", {}, cb); }));
  EXPECT_FALSE(run([&](auto cb) { core->retweetMessage("77", {}, cb); }));  // already retweeted

  // An empty reply id posts a plain status; the form then carries no in_reply_to_status_id.
  EXPECT_TRUE(run([&](auto cb) { core->replyMessage("", "plain", cb); }));
  EXPECT_TRUE(run([&](auto cb) { core->replyMessage("77", "answer", cb); }));
  const auto updates = server.requestsForPath("/1.1/statuses/update.json");
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_EQ(updates[0].form.count("in_reply_to_status_id"), 0u);
  EXPECT_EQ(updates[1].form.at("in_reply_to_status_id"), "77");

  // The outer optional tells whether the completion ran, and the inner one tells whether it
  // carried an error.
  std::optional<std::optional<fnd::Error>> tweetError;
  core->postTweet("plain", [&](bool, const std::optional<fnd::Error>& e) { tweetError = e; });
  ASSERT_TRUE(runUntil([&] { return tweetError.has_value(); }));
  ASSERT_TRUE(tweetError->has_value());
  EXPECT_EQ((*tweetError)->code, 204);  // a duplicate
}

// The replies search asks for recent tweets addressed to the user, 100 at a time with entities. On
// success the result variant holds JSON.
TEST_F(DWTwitterCoreTest, RepliesSearch) {
  DWTwitterCore::sharedManager()->storeAccessToken(fanBody);
  stub->setSearchResults(nlohmann::json::array({{{"id_str", "5"}}}));
  std::optional<social::TwitterClient::Result> result;
  DWTwitterCore::sharedManager()->getRetweetsAsyncForUser("channel", [&](const auto& r) { result = r; });
  ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
  ASSERT_TRUE(std::holds_alternative<nlohmann::json>(*result));
  const auto request = server.lastRequest();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->path, "/1.1/search/tweets.json");
  EXPECT_EQ(request->param("q"), "to:channel");
  EXPECT_EQ(request->param("count"), "100");
  EXPECT_EQ(request->param("result_type"), "recent");
  EXPECT_EQ(request->param("include_entities"), "true");
}

}  // namespace
