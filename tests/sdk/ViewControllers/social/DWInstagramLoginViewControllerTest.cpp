/*
 * Tests the Instagram login screen against a stub OAuth server. Each test opens the screen through
 * connectInstagram and waits for the stub's "Authorize" page. It then follows links, feeds
 * redirects to the web view's delegate or posts the login notification. Finally it checks the
 * stored token, the notification count, any alerts and whether the screen is still presented.
 * Before each test the fixture gives the stub and the build info the same client, and state()
 * reads the pending OAuth state so that tests can compare it with what the page was asked for and
 * what a redirect carries.
 */
#include "sdk/ViewControllers/social/DWInstagramLoginViewController.h"

#include <gtest/gtest.h>

#include "devserver/InstagramStub.h"
#include "devserver/StubServer.h"
#include "fnd/Bundle.h"
#include "fnd/Device.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/SecretStore.h"
#include "fnd/UserDefaults.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "social/testing/InstagramTestPeer.h"
#include "support/SiteNames.h"
#include "support/StubServiceTest.h"
#include "ui/AlertView.h"
#include "ui/NavigationItem.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/NavigationItemTestPeer.h"
#include "ui/testing/NotificationJournal.h"

namespace {

using testing_support::posted;

// Used as the stub's client and the build info's app_id; every expected redirect is "ig" + this
// client + "://authorize", so changing it changes all of them.
constexpr const char* kClient = "igclient";
// The stub puts this token in the authorize link's fragment, and the success tests expect exactly
// this value to be stored.
constexpr const char* kLoginToken = "IGQ.token+1";

class DWInstagramLoginViewControllerTest : public testing_support::StubServiceTest<devserver::InstagramStub> {
protected:
  // Runs before each test so that the screen's authorize request and the stub agree on the client
  // id.
  void setUpService() override {
    stub->setClient(kClient, kLoginToken);
    testing_support::applyInfoSettings(stub->infoSettings());
    DWConfigManager::sharedManager()->storedBuildInfo()["instagram"] = {{"app_id", kClient}};
  }
  // Opens a login screen and waits for the login page.
  std::shared_ptr<DWInstagramLoginViewController> openLogin() {
    auto screen = DWInstagramLoginViewController::init();
    screen->connectInstagram();
    EXPECT_EQ(presented(), screen);
    // The wait ends only once a web view exists and shows the stub's page, so link() can then read
    // it; EXPECT rather than ASSERT lets a timeout still return the screen.
    EXPECT_TRUE(runUntil([&] { return screen->webView() && screen->webView()->html().find("Authorize") != std::string::npos; }));
    return screen;
  }
  // The address of a link of the page shown, as the page writes it.
  static std::string link(const DWInstagramLoginViewController& screen, const std::string& id) {
    return testing_support::linkOnPage(screen.webView()->html(), id);
  }
  // Read through a test peer; the refusal test checks that this value survives every rejected
  // redirect.
  std::string state() const { return social::InstagramTestPeer::pendingState(*DWConfigManager::sharedManager()->instagram()); }
  // nullopt means no Instagram token is stored at all.
  std::optional<std::string> storedToken() const { return DWUserManager::sharedManager()->instagramAccessToken(); }
};

TEST_F(DWInstagramLoginViewControllerTest, TheLoginPageAsksForATokenWithAFreshState) {
  auto screen = openLogin();
  EXPECT_EQ(screen->toolbar()->topItem()->title(), "Instagram Login");
  EXPECT_EQ(screen->toolbar()->frame().height(), 64);
  auto requests = server.requestsForPath("/oauth/authorize/");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].param("client_id"), kClient);
  EXPECT_EQ(requests[0].param("redirect_uri"), "igigclient://authorize");
  EXPECT_EQ(requests[0].param("response_type"), "token");
  EXPECT_EQ(requests[0].param("display"), "touch");
  // Checked on the raw query so the '+' separators between the scopes must appear exactly as
  // written.
  EXPECT_NE(requests[0].query.find("scope=comments+relationships+likes"), std::string::npos) << requests[0].query;
  const std::string first = requests[0].param("state");
  // The state must be at least 32 characters long and equal the one the Instagram object is
  // waiting for.
  EXPECT_GE(first.size(), 32u);
  EXPECT_EQ(first, state());
  EXPECT_FALSE(screen->activityIndicator()->isAnimating());

  // Closing, settling and advancing one second lets the first screen go away before a second one
  // opens; the new authorize request must then carry a different state.
  screen->close();
  settle();
  advance(1);
  auto again = openLogin();
  EXPECT_NE(server.requestsForPath("/oauth/authorize/").back().param("state"), first);
}

TEST_F(DWInstagramLoginViewControllerTest, ASuccessfulLoginStoresTheTokenBeforeItPostsAndCloses) {
  std::optional<std::string> tokenWhenPosted;
  // The observer records the stored token at the moment of posting, so the later check proves the
  // token is saved before the notification goes out.
  fnd::NotificationCenter::defaultCenter().addObserver(this, DWConfigManager::kInstagramDidLoginNotification,
                                                       [&](const fnd::Notification&) { tokenWhenPosted = storedToken(); });
  auto screen = openLogin();
  auto web = screen->webView();
  const std::string redirect = link(*screen, "authorize");
  ASSERT_TRUE(redirect.starts_with("igigclient://authorize#access_token="));
  // Following the redirect link sends it through the screen's navigation delegate, which logs in
  // instead of loading it.
  web->followLink(redirect);

  EXPECT_EQ(tokenWhenPosted, kLoginToken);
  EXPECT_EQ(posted(DWConfigManager::kInstagramDidLoginNotification), 1u);
  EXPECT_EQ(fnd::SecretStore::shared()->get(DWUserManager::kInstagramAccessTokenKey), kLoginToken);
  // The token is kept only in the secret store; user defaults must have no entry under the same
  // key.
  EXPECT_EQ(fnd::UserDefaults::standard()->objectForKey(DWUserManager::kInstagramAccessTokenKey), std::nullopt);
  auto alert = ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Logged In");
  // One second later the screen is dismissed and has dropped its web view.
  advance(1);
  EXPECT_EQ(presented(), nullptr);
  EXPECT_EQ(screen->webView(), nullptr);
  // The redirect was never loaded, and the same redirect again does nothing.
  EXPECT_FALSE(web->request() && web->request()->url.starts_with("ig"));
  // With a newer token stored, replaying the used redirect is still claimed as handled (true) yet
  // leaves "later" in place, so one state cannot log in twice.
  DWUserManager::sharedManager()->setInstagramAccessToken(std::string("later"));
  EXPECT_TRUE(DWConfigManager::sharedManager()->instagramHandleOpenURL(redirect));
  EXPECT_EQ(storedToken(), "later");
}

TEST_F(DWInstagramLoginViewControllerTest, CancelBeforeThePageHasLoadedKeepsTheStoredToken) {
  DWUserManager::sharedManager()->setInstagramAccessToken(std::string("kept"));
  // The authorize reply is held back so Cancel happens while the page is still loading and the
  // spinner runs.
  auto held = server.holdReplies("/oauth/authorize/");
  auto screen = DWInstagramLoginViewController::init();
  screen->connectInstagram();
  ASSERT_TRUE(runUntil([&] { return held->heldCount() == 1; }));
  EXPECT_TRUE(screen->activityIndicator()->isAnimating());
  // The left bar button is the Cancel action; sendAction reports whether an action was sent.
  ASSERT_TRUE(ui::NavigationItemTestPeer::leftBarButtonItem(*screen->toolbar()->topItem())->sendAction());
  advance(1);
  EXPECT_EQ(presented(), nullptr);
  EXPECT_EQ(screen->webView(), nullptr);
  // Releasing the held reply after the screen has closed must neither store a token nor post the
  // login notification.
  held->open();
  settle();
  EXPECT_EQ(storedToken(), "kept");
  EXPECT_EQ(posted(DWConfigManager::kInstagramDidLoginNotification), 0u);
}

// Only the application's own redirect with the state of this login logs in;
// nothing else that begins with "ig" is handed over or loaded.
TEST_F(DWInstagramLoginViewControllerTest, ARedirectWithAWrongStateOrAddressIsRefused) {
  auto screen = openLogin();
  const std::string good = state();
  struct Case {
    std::string url;
  };
  // Cases in order: wrong state, no state, empty state, another scheme, a scheme that only starts
  // with the client, a longer path, and an upper-case scheme.
  for (const Case& c : {Case{"igigclient://authorize#access_token=evil&state=0000"},
                        Case{"igigclient://authorize#access_token=evil"},
                        Case{"igigclient://authorize#access_token=evil&state="},
                        Case{"igother://authorize#access_token=evil&state=" + good},
                        Case{"igigclientx://authorize#access_token=evil&state=" + good},
                        Case{"igigclient://authorizeX#access_token=evil&state=" + good},
                        Case{"IGevil://authorize#access_token=evil&state=" + good}}) {
    ui::WebRequest request(c.url);
    EXPECT_FALSE(screen->webViewShouldStartLoadWithRequestNavigationType(*screen->webView(), request,
                                                                         ui::WebViewNavigationType::LinkClicked))
        << c.url;
    EXPECT_EQ(storedToken(), std::nullopt) << c.url;
    // A refused redirect leaves the pending state in place, so it is not used up by a bad attempt.
    EXPECT_EQ(state(), good) << c.url;
  }
  EXPECT_EQ(posted(DWConfigManager::kInstagramDidLoginNotification), 0u);
  EXPECT_EQ(presented(), screen);
  // A normal page on the stub's own server is still allowed, which shows the refusal is limited to
  // these redirects.
  EXPECT_TRUE(screen->webViewShouldStartLoadWithRequestNavigationType(
      *screen->webView(), ui::WebRequest(server.baseURL() + "/accounts/login/"), ui::WebViewNavigationType::LinkClicked));
}

TEST_F(DWInstagramLoginViewControllerTest, ARefusedLoginLeavesTheScreenOpenWithoutAMessage) {
  auto screen = openLogin();
  // The deny link; advance(2) gives any delayed close time to happen before the checks.
  screen->webView()->followLink(link(*screen, "deny"));
  settle();
  advance(2);
  EXPECT_EQ(presented(), screen);
  EXPECT_EQ(storedToken(), std::nullopt);
  EXPECT_TRUE(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).empty());
  EXPECT_EQ(posted(DWConfigManager::kInstagramDidLoginNotification), 0u);
}

TEST_F(DWInstagramLoginViewControllerTest, BeforeSystemSevenTheBarIs44High) {
  auto profile = fnd::Device::current();
  // A 6.1 profile makes the bar 44 high, against 64 under the default profile in the first test,
  // and the web view begins right below it.
  profile.systemVersion = "6.1";
  fnd::Device::setCurrent(profile);
  auto screen = openLogin();
  EXPECT_EQ(screen->toolbar()->frame().height(), 44);
  EXPECT_EQ(screen->webView()->frame().minY(), 44);
}

// Every open login screen closes on the login.
TEST_F(DWInstagramLoginViewControllerTest, TheLoginNotificationClosesTheScreen) {
  auto screen = openLogin();
  // Posting the notification alone, with no redirect, is enough to dismiss the screen.
  fnd::NotificationCenter::defaultCenter().post(DWConfigManager::kInstagramDidLoginNotification);
  advance(1);
  EXPECT_EQ(presented(), nullptr);
}

// The page stays on its host's site: a link or a redirect to another site
// (a look-alike among them) is not followed (and is logged without its
// secrets); the page shown stays.
TEST_F(DWInstagramLoginViewControllerTest, ThePageStaysOnItsSite) {
  devserver::StubServer other;
  ASSERT_TRUE(other.start());
  const std::string elsewhere = testing_support::addressAt(other, testing_support::kOtherSiteHost);
  auto screen = openLogin();
  auto web = screen->webView();
  // Clears the log journal so the log checks below see only this test's lines.
  fnd::clearLogJournal();
  // Three attempts follow: a direct link to another site carrying a token in its query, a
  // look-alike host, and a redirect from the stub's own "/away" to the other site.
  web->followLink(elsewhere + "/accounts/login/?access_token=L3AK");
  web->followLink(testing_support::addressAt(other, testing_support::kLookAlikeHost) + "/accounts/login/");
  server.setReply("/away", devserver::Reply::redirect(elsewhere + "/accounts/login/"));
  web->followLink(server.baseURL() + "/away");
  settle();
  // "/away" itself was fetched once, but the redirect target was never asked.
  EXPECT_EQ(server.requestsForPath("/away").size(), 1u);
  EXPECT_TRUE(other.requests().empty());
  EXPECT_NE(web->html().find("Authorize"), std::string::npos);
  const std::string log = fnd::logJournal();
  // The log names the blocked address with the access_token value replaced by "<redacted>", and
  // the raw value must appear nowhere in the log.
  EXPECT_NE(log.find("an address outside the site 127.0.0.1 is not followed: " + elsewhere +
                     "/accounts/login/?access_token=<redacted>"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("L3AK"), std::string::npos);
  EXPECT_EQ(presented(), screen);
}

// An address whose host is followed by a backslash and another host is
// fetched from the host the check read: the other server is never asked.
TEST_F(DWInstagramLoginViewControllerTest, TheBackslashFormReachesNoOtherServer) {
  devserver::StubServer other;
  ASSERT_TRUE(other.start());
  other.setReply("/accounts/login/", devserver::Reply::text("<html><body>Password</body></html>", 200, "text/html"));
  // The stub serves "Still here" at the path the backslash form reaches on its own host, so the
  // page shown tells which server answered.
  const std::string path = testing_support::backslashFormPath(other, "/accounts/login/");
  server.setReply(path, devserver::Reply::text("<html><body>Still here</body></html>", 200, "text/html"));
  auto screen = openLogin();
  screen->webView()->followLink(testing_support::backslashForm(server.baseURL(), other, "/accounts/login/"));
  ASSERT_TRUE(runUntil([&] { return !screen->webView()->isLoading(); }));
  EXPECT_TRUE(other.requests().empty());
  EXPECT_EQ(server.requestsForPath(path).size(), 1u);
  EXPECT_NE(screen->webView()->html().find("Still here"), std::string::npos);
}

// Instagram's API host sends the browser on to its login host, a host of the
// same site: the page there logs in as usual.
TEST_F(DWInstagramLoginViewControllerTest, ARedirectToAnotherHostOfItsSiteCompletesTheLogin) {
  // The authorize host is set to the site's API host name on the stub, and moveToTheWebHost makes
  // the stub send that request on to the web host.
  testing_support::applyInfoSettings(
      {{"DWInstagramAuthorizeHost", testing_support::addressAt(server, testing_support::kSiteAPIHost)}});
  testing_support::moveToTheWebHost(server, "/oauth/authorize/");
  auto screen = openLogin();
  const auto pages = server.requestsForPath("/oauth/authorize/");
  // Two authorize requests: the first on the API host and the second on the web host, whose Host
  // header includes the port and which must carry the same pending state.
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].header("Host"), std::string(testing_support::kSiteWebHost) + ":" + std::to_string(server.port()));
  EXPECT_EQ(pages[1].param("state"), state());
  EXPECT_FALSE(screen->activityIndicator()->isAnimating());
  screen->webView()->followLink(link(*screen, "authorize"));
  EXPECT_EQ(storedToken(), kLoginToken);
  EXPECT_EQ(posted(DWConfigManager::kInstagramDidLoginNotification), 1u);
  advance(1);
  EXPECT_EQ(presented(), nullptr);
}

// A login host that is not https (nor a loopback host) shows no page; Cancel
// still closes the screen.
TEST_F(DWInstagramLoginViewControllerTest, AHostThatIsNotHttpsShowsNoPage) {
  // A plain http authorize host that is not a loopback host.
  testing_support::applyInfoSettings({{"DWInstagramAuthorizeHost", "http://instagram.example"}});
  auto screen = DWInstagramLoginViewController::init();
  screen->connectInstagram();
  settle();
  EXPECT_EQ(presented(), screen);
  ASSERT_TRUE(screen->webView());
  // A web view exists, but nothing is loading or requested and the spinner is stopped.
  EXPECT_FALSE(screen->webView()->isLoading());
  EXPECT_FALSE(screen->webView()->request());
  EXPECT_FALSE(screen->activityIndicator()->isAnimating());
  // The delegate refuses even a navigation of type Other to that address.
  EXPECT_FALSE(screen->webViewShouldStartLoadWithRequestNavigationType(
      *screen->webView(), ui::WebRequest("http://instagram.example/oauth/authorize/"),
      ui::WebViewNavigationType::Other));
  EXPECT_TRUE(server.requestsForPath("/oauth/authorize/").empty());
  ASSERT_TRUE(ui::NavigationItemTestPeer::leftBarButtonItem(*screen->toolbar()->topItem())->sendAction());
  advance(1);
  EXPECT_EQ(presented(), nullptr);
}

}  // namespace
