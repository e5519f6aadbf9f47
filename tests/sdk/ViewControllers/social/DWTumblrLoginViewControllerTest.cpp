/*
 * Checks the Tumblr login screen's three-legged OAuth 1 flow against a stub Tumblr service on a
 * local server. The flow is a signed request token, the authorize page in a web view, the callback
 * address with its verifier, and a signed exchange for the access pair. The fixture gives the stub
 * and the app's Tumblr client the same consumer key and secret, and openLogin() starts the flow
 * and waits until the page shows "Allow". Tests follow the page's links or pass addresses straight
 * to the web view's should-start check. They then look at the requests the server recorded, the
 * stored pair, the delegate's count and whether the screen is still presented. Other tests cover
 * the static callbackVerifier parser, the limits on which hosts the page may load, failed or
 * refused exchanges, and Cancel while a step is in flight.
 */
#include "sdk/ViewControllers/social/DWTumblrLoginViewController.h"

#include <gtest/gtest.h>

#include "devserver/OAuthCheck.h"
#include "devserver/StubServer.h"
#include "devserver/TumblrStub.h"
#include "fnd/Bundle.h"
#include "fnd/Log.h"
#include "fnd/Text.h"
#include "fnd/UserDefaults.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/ViewControllers/social/testing/DWTumblrLoginViewControllerTestPeer.h"
#include "support/SiteNames.h"
#include "support/StubServiceTest.h"
#include "ui/NavigationItem.h"
#include "ui/testing/NavigationItemTestPeer.h"

namespace {

// The stub checks signatures with these values, so changing one side, as
// ABadSignatureGetsNoAuthorizePage does, makes the stub reject the signature.
constexpr const char* kKey = "tumblr-consumer-key";
constexpr const char* kSecret = "tumblr-consumer-secret";

// Counts completions; the tests wait for an exact count, so a second completion for one login
// would show.
struct RecordingDelegate : DWTumblrLoginViewControllerDelegate {
  int completed = 0;
  void tumblrLoginComplete() override { ++completed; }
};

class DWTumblrLoginViewControllerTest : public testing_support::StubServiceTest<devserver::TumblrStub> {
protected:
  void setUpService() override {
    stub->setConsumer(kKey, kSecret);
    // Points the app's Tumblr settings at the stub.
    testing_support::applyInfoSettings(stub->infoSettings());
    auto client = DWConfigManager::sharedManager()->tumblr();
    client->setOAuthConsumerKey(std::string(kKey));
    client->setOAuthConsumerSecret(std::string(kSecret));
  }
  // Waiting for "Allow" means the request token came back and the authorize page loaded.
  std::shared_ptr<DWTumblrLoginViewController> openLogin() {
    auto screen = DWTumblrLoginViewController::init();
    screen->setDelegate(delegate);
    screen->connectTumblr();
    EXPECT_TRUE(runUntil([&] { return screen->webView() && screen->webView()->html().find("Allow") != std::string::npos; }));
    return screen;
  }
  // Reads the address of the page's element with this id, such as "allow" or "deny".
  static std::string link(const DWTumblrLoginViewController& screen, const std::string& id) {
    return testing_support::linkOnPage(screen.webView()->html(), id);
  }
  // nullopt while no pair has been stored.
  std::optional<nlohmann::json> storedPair() const { return DWUserManager::sharedManager()->tumblrAccessTokens(); }
  // Leaves the page alone long enough for any request it started to come back.
  void letRequestsFinish() {
    settle();
    advance(2);
    settle();
  }

  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(DWTumblrLoginViewControllerTest, TheThreeLeggedLoginStoresTheSignedAccessPairAndTellsTheDelegate) {
  auto screen = openLogin();
  EXPECT_EQ(presented(), screen);
  EXPECT_EQ(screen->toolbar()->topItem()->title(), "Tumblr Login");
  auto tokenRequests = server.requestsForPath("/oauth/request_token");
  ASSERT_EQ(tokenRequests.size(), 1u);
  // The first leg is signed with the callback address and no token yet.
  const auto header = devserver::oauth::headerParameters(tokenRequests[0].header("Authorization").value_or(""));
  EXPECT_EQ(devserver::oauth::valueOf(header, "oauth_callback"), DWTumblrLoginViewController::kCallbackURL);
  EXPECT_EQ(devserver::oauth::valueOf(header, "oauth_token"), "");
  ASSERT_TRUE(screen->requestToken());
  // The authorize page is asked for with the request token the screen now holds.
  EXPECT_EQ(server.requestsForPath("/oauth/authorize").back().param("oauth_token"), screen->requestToken()->key);

  const std::string allow = link(*screen, "allow");
  ASSERT_TRUE(allow.starts_with("tumblr://oauth-callback?oauth_token="));
  auto web = screen->webView();
  web->followLink(allow);
  // The web view is dropped as soon as the callback is caught.
  EXPECT_EQ(screen->webView(), nullptr);
  ASSERT_TRUE(runUntil([&] { return delegate->completed == 1; }));
  EXPECT_EQ(presented(), nullptr);
  // No signature failed at any step.
  EXPECT_EQ(stub->rejectedCount(), 0u);
  ASSERT_EQ(stub->issuedAccessTokens().size(), 1u);
  const auto [key, secret] = stub->issuedAccessTokens()[0];
  // The stored pair is exactly the pair the stub issued, under OAuthToken and OAuthTokenSecret,
  // and the Tumblr client gets the same token.
  EXPECT_EQ(storedPair(), (nlohmann::json{{"OAuthToken", key}, {"OAuthTokenSecret", secret}}));
  EXPECT_EQ(DWConfigManager::sharedManager()->tumblr()->OAuthToken(), key);
  // The access-token request carries the verifier signed in its header; no
  // token travels in an address.
  auto access = server.requestsForPath("/oauth/access_token");
  ASSERT_EQ(access.size(), 1u);
  // The query is empty, so the verifier and tokens travel only in the Authorization header.
  EXPECT_EQ(access[0].query, "");
  EXPECT_NE(devserver::oauth::valueOf(
                devserver::oauth::headerParameters(access[0].header("Authorization").value_or("")), "oauth_verifier"),
            "");
  // The callback address itself was never loaded in the web view.
  EXPECT_FALSE(web->request() && web->request()->url.starts_with("tumblr:"));
  // The store then reads the user's blog with the new pair.
  EXPECT_TRUE(runUntil([] {
    return fnd::UserDefaults::standard()->stringForKey(DWConfigManager::kTumblrBaseHostnameKey) ==
           std::optional<std::string>("demo-channel.tumblr.com");
  }));
}

TEST_F(DWTumblrLoginViewControllerTest, ASecondLoginStoresItsPairOverTheFirst) {
  // Both logins share one delegate, so round n waits for the n-th completion.
  for (int round = 1; round <= 2; ++round) {
    auto screen = openLogin();
    screen->webView()->followLink(link(*screen, "allow"));
    ASSERT_TRUE(runUntil([&] { return delegate->completed == round; })) << round;
    // Lets the first screen finish closing before the second opens.
    advance(1);
  }
  ASSERT_EQ(stub->issuedAccessTokens().size(), 2u);
  const auto [key, secret] = stub->issuedAccessTokens()[1];
  // The second login gets a fresh pair, and that pair replaces the first.
  EXPECT_NE(key, stub->issuedAccessTokens()[0].first);
  EXPECT_EQ(storedPair(), (nlohmann::json{{"OAuthToken", key}, {"OAuthTokenSecret", secret}}));
  EXPECT_EQ(presented(), nullptr);
}

// Only the application's own callback address counts, and the verifier is
// read by name wherever it stands in its query.
TEST_F(DWTumblrLoginViewControllerTest, TheVerifierIsReadOnlyFromTheCallbackAddress) {
  struct Case {
    std::string url;
    std::optional<std::string> verifier;
  };
  const Case cases[] = {
      {"tumblr://oauth-callback?oauth_token=t&oauth_verifier=v1", "v1"},
      {"tumblr://oauth-callback?oauth_verifier=v2&oauth_token=t", "v2"},
      {"tumblr://oauth-callback?a=1&not_oauth_verifier=x&oauth_verifier=v%2B3&b=2", "v+3"},
      {"tumblr://oauth-callback?oauth_verifier=first&oauth_verifier=second", "first"},
      // The query is read as a form: escaped names count, "+" is a blank.
      {"tumblr://oauth-callback?oauth%5Fverifier=v5", "v5"},
      {"tumblr://oauth-callback?oauth%5fverifier=v5&oauth_verifier=later", "v5"},
      {"tumblr://oauth-callback?oauth_verifier=v+6", "v 6"},
      {"tumblr://oauth-callback?&&oauth_verifier=v7&", "v7"},
      {"TUMBLR://oauth-callback?oauth_verifier=v4", "v4"},
      {"tumblr://oauth-callback?oauth_token=t", ""},
      {"tumblr://oauth-callback?oauth_verifier", ""},
      {"tumblr://oauth-callback", ""},
      {"https://www.example.com/?oauth_verifier=v", std::nullopt},
      {"https://www.example.com/tumblr://oauth-callback?oauth_verifier=v", std::nullopt},
      {"tumblr://other?oauth_verifier=v", std::nullopt},
      {"tumblr://oauth-callback/more?oauth_verifier=v", std::nullopt},
      {"tumblrx://oauth-callback?oauth_verifier=v", std::nullopt},
      {"about:blank#oauth_verifier=v", std::nullopt},
      // User info and a port once passed for the callback's host.
      {"tumblr://evil@oauth-callback?oauth_verifier=v", std::nullopt},
      {"tumblr://evil:pw@oauth-callback?oauth_verifier=v", std::nullopt},
      {"tumblr://oauth-callback:8080?oauth_verifier=v", std::nullopt},
      {"tumblr://oauth-callback:?oauth_verifier=v", "v"},
      {"tumblr://oauth-callback\\@evil?oauth_verifier=v", std::nullopt},
      {"tumblr://oauth-callback?oauth_verifier=v\r\n", std::nullopt},
  };
  // The result has three cases: the verifier's decoded value; "" when the address is the callback
  // but carries no verifier; and nullopt when the address is not the callback at all. For example,
  // "oauth_verifier=v%2B3" gives "v+3" while "oauth_verifier=v+6" gives "v 6".
  for (const Case& c : cases)
    EXPECT_EQ(DWTumblrLoginViewController::callbackVerifier(c.url), c.verifier) << c.url;
}

// The callback of this login is traded whichever way its query writes the
// two parameters: escaped names and values, another order, a name repeated.
TEST_F(DWTumblrLoginViewControllerTest, TheCallbacksParametersAreReadWhicheverWayTheyAreWritten) {
  struct Case {
    const char* name;
    std::string query;  // "{token}" and "{verifier}" stand for this login's
  };
  const Case cases[] = {
      {"escaped names", "oauth%5Ftoken={token}&oauth%5Fverifier={verifier}"},
      {"escaped values", "oauth_token={escaped-token}&oauth_verifier={escaped-verifier}"},
      {"verifier first", "oauth_verifier={verifier}&x=1&oauth_token={token}"},
      {"repeated names keep the first",
       "oauth_token={token}&oauth_verifier={verifier}&oauth_verifier=late&oauth_token=x"},
  };
  // Escapes every byte, letters included, so "ab" becomes "%61%62"; the screen must decode even
  // values that need no escaping.
  auto escapedAll = [](const std::string& text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) out += std::string("%") + kHex[c >> 4] + kHex[c & 15];
    return out;
  };
  std::size_t round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = openLogin();
    const std::string allow = link(*screen, "allow");
    const std::string token = screen->requestToken()->key;
    // Takes everything after "oauth_verifier=" in the allow link as the verifier, which counts on
    // it being the last parameter there.
    const std::string verifier = allow.substr(allow.find("oauth_verifier=") + std::string("oauth_verifier=").size());
    std::string query = c.query;
    // Fills the placeholders with this round's token and verifier, plain or fully escaped.
    for (const auto& [from, to] : std::initializer_list<std::pair<std::string, std::string>>{
             {"{escaped-token}", escapedAll(token)},
             {"{escaped-verifier}", escapedAll(verifier)},
             {"{token}", token},
             {"{verifier}", verifier}})
      query = fnd::replaceOccurrences(query, from, to);
    screen->webView()->followLink(std::string(DWTumblrLoginViewController::kCallbackURL) + "?" + query);
    // round counts the completions so far, since the delegate is shared across cases.
    ASSERT_TRUE(runUntil([&] { return static_cast<std::size_t>(delegate->completed) == round + 1; }));
    ++round;
    const auto access = server.requestsForPath("/oauth/access_token");
    // The server is not cleared between cases, so exchanges add up, one per case.
    ASSERT_EQ(access.size(), round);
    // The verifier sent, after decoding, is the one the page issued.
    EXPECT_EQ(devserver::oauth::valueOf(
                  devserver::oauth::headerParameters(access.back().header("Authorization").value_or("")),
                  "oauth_verifier"),
              verifier);
    EXPECT_EQ(stub->rejectedCount(), 0u);
    advance(1);
  }
}

// A page that merely mentions "oauth_verifier", a refusal and a callback for
// another request token trade nothing.
TEST_F(DWTumblrLoginViewControllerTest, OnlyTheCallbackOfThisLoginTradesItsVerifier) {
  auto screen = openLogin();
  const std::string token = screen->requestToken()->key;
  // An address on the service's own site whose query mentions oauth_verifier is not the callback,
  // and it leaves the web view in place.
  screen->webView()->followLink(server.baseURL() + "/oauth/authorize?oauth_token=" + token + "&oauth_verifier=x");
  letRequestsFinish();
  ASSERT_NE(screen->webView(), nullptr);
  // Another scheme is refused, and its verifier is traded for nothing.
  EXPECT_FALSE(screen->webViewShouldStartLoadWithRequestNavigationType(
      *screen->webView(), ui::WebRequest("evil://x?oauth_verifier=v"), ui::WebViewNavigationType::LinkClicked));
  ASSERT_NE(screen->webView(), nullptr);
  EXPECT_TRUE(server.requestsForPath("/oauth/access_token").empty());

  // The callback form is caught and the web view dropped, but the token names another login.
  screen->webView()->followLink("tumblr://oauth-callback?oauth_token=someone-else&oauth_verifier=v");
  EXPECT_EQ(screen->webView(), nullptr);
  letRequestsFinish();
  EXPECT_TRUE(server.requestsForPath("/oauth/access_token").empty());
  // The screen stays presented, with nothing stored and no completion.
  EXPECT_EQ(presented(), screen);
  EXPECT_EQ(storedPair(), std::nullopt);
  EXPECT_EQ(delegate->completed, 0);
}

// A return that does not name this login's request token is traded for
// nothing: one without "oauth_token" once was. Neither are callbacks with
// user info or a port.
TEST_F(DWTumblrLoginViewControllerTest, AReturnWithoutThisLoginsRequestTokenTradesNothing) {
  struct Case {
    const char* name;
    std::string url;  // "{token}" stands for this login's request token
  };
  const Case cases[] = {
      {"no request token", "tumblr://oauth-callback?oauth_verifier=v"},
      {"an empty request token", "tumblr://oauth-callback?oauth_token=&oauth_verifier=v"},
      {"another request token", "tumblr://oauth-callback?oauth_token=x{token}&oauth_verifier=v"},
      {"user info", "tumblr://evil@oauth-callback?oauth_token={token}&oauth_verifier=v"},
      {"a port", "tumblr://oauth-callback:8080?oauth_token={token}&oauth_verifier=v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = openLogin();
    // The placeholder becomes this login's request token; "x{token}" yields a different token that
    // merely ends with it.
    const std::string url = fnd::replaceOccurrences(c.url, "{token}", screen->requestToken()->key);
    // Each address is refused outright by the should-start check.
    EXPECT_FALSE(screen->webViewShouldStartLoadWithRequestNavigationType(*screen->webView(), ui::WebRequest(url),
                                                                         ui::WebViewNavigationType::LinkClicked));
    letRequestsFinish();
    EXPECT_TRUE(server.requestsForPath("/oauth/access_token").empty());
    EXPECT_EQ(storedPair(), std::nullopt);
    EXPECT_EQ(delegate->completed, 0);
    // Each case closes its screen and lets its requests end before the next one opens.
    screen->close();
    letRequestsFinish();
  }
}

// Tumblr's page answers "Allow" by sending the browser to the callback: the
// screen catches that redirect as it catches the link.
TEST_F(DWTumblrLoginViewControllerTest, ARedirectToTheCallbackCompletesTheLogin) {
  auto screen = openLogin();
  // The server answers the allow address with a redirect to the callback link the page holds.
  server.setReply("/oauth/authorize/allow", devserver::Reply::redirect(link(*screen, "allow")));
  screen->webView()->followLink(server.baseURL() + "/oauth/authorize/allow");
  ASSERT_TRUE(runUntil([&] { return delegate->completed == 1; }));
  EXPECT_EQ(server.requestsForPath("/oauth/access_token").size(), 1u);
  EXPECT_EQ(storedPair().value_or(nlohmann::json()).value("OAuthToken", ""), stub->issuedAccessTokens().at(0).first);
}

// The page stays on the Tumblr host's site: a link or a redirect to another
// site (a look-alike among them) is not followed, and the refusal is logged
// without the address's secrets.
TEST_F(DWTumblrLoginViewControllerTest, ThePageStaysOnItsSite) {
  devserver::StubServer other;
  ASSERT_TRUE(other.start());
  // The second server is reached under another site's host name.
  const std::string elsewhere = testing_support::addressAt(other, testing_support::kOtherSiteHost);
  auto screen = openLogin();
  auto web = screen->webView();
  fnd::clearLogJournal();
  // An off-site link that carries a token in its query.
  web->followLink(elsewhere + "/login?oauth_token=L3AK");
  // A host made to look like the service's site is refused as well.
  web->followLink(testing_support::addressAt(other, testing_support::kLookAlikeHost) + "/login");
  // A redirect from the service's own site to the other site is refused too.
  server.setReply("/away", devserver::Reply::redirect(elsewhere + "/login"));
  web->followLink(server.baseURL() + "/away");
  letRequestsFinish();
  // The on-site address was fetched; only its redirect was refused.
  EXPECT_EQ(server.requestsForPath("/away").size(), 1u);
  // Neither the links nor the redirect reached the other server.
  EXPECT_TRUE(other.requests().empty());
  EXPECT_NE(web->html().find("Allow"), std::string::npos);
  const std::string log = fnd::logJournal();
  EXPECT_NE(log.find("an address outside the site 127.0.0.1 is not followed"), std::string::npos) << log;
  // The token in the refused address does not appear in the log.
  EXPECT_EQ(log.find("L3AK"), std::string::npos);
  EXPECT_EQ(presented(), screen);
}

// An address whose host is followed by a backslash and another host is
// fetched from the host the check read: the other server is never asked.
TEST_F(DWTumblrLoginViewControllerTest, TheBackslashFormReachesNoOtherServer) {
  devserver::StubServer other;
  ASSERT_TRUE(other.start());
  // Each server answers with its own page, so the text left in the web view shows which one was
  // reached.
  other.setReply("/login", devserver::Reply::text("<html><body>Password</body></html>", 200, "text/html"));
  // The reply is set on the path that the test support gives for this address on the login's
  // server.
  const std::string path = testing_support::backslashFormPath(other, "/login");
  server.setReply(path, devserver::Reply::text("<html><body>Still here</body></html>", 200, "text/html"));
  auto screen = openLogin();
  screen->webView()->followLink(testing_support::backslashForm(server.baseURL(), other, "/login"));
  // Waits for the load to end rather than for a given page, since either server could answer.
  ASSERT_TRUE(runUntil([&] { return !screen->webView()->isLoading(); }));
  EXPECT_TRUE(other.requests().empty());
  EXPECT_EQ(server.requestsForPath(path).size(), 1u);
  EXPECT_NE(screen->webView()->html().find("Still here"), std::string::npos);
}

// Tumblr's host sends the browser from its API host on to its web host, a
// host of the same site: the login completes there, its token exchanges
// signed for the host they go to.
TEST_F(DWTumblrLoginViewControllerTest, ARedirectToAnotherHostOfItsSiteCompletesTheLogin) {
  // Sets the web host setting to the site's API host name on the same server.
  testing_support::applyInfoSettings(
      {{"DWTumblrWebHost", testing_support::addressAt(server, testing_support::kSiteAPIHost)}});
  // The server then redirects authorize requests on to the site's web host.
  testing_support::moveToTheWebHost(server, "/oauth/authorize");
  auto screen = openLogin();
  const auto pages = server.requestsForPath("/oauth/authorize");
  // One authorize request is sent before the redirect and one after, the second to the web host on
  // the same port.
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].header("Host"), std::string(testing_support::kSiteWebHost) + ":" + std::to_string(server.port()));
  screen->webView()->followLink(link(*screen, "allow"));
  ASSERT_TRUE(runUntil([&] { return delegate->completed == 1; }));
  EXPECT_EQ(presented(), nullptr);
  // The exchanges after the move still pass the stub's signature check.
  EXPECT_EQ(stub->rejectedCount(), 0u);
  ASSERT_EQ(stub->issuedAccessTokens().size(), 1u);
  EXPECT_EQ(storedPair().value_or(nlohmann::json()).value("OAuthToken", ""), stub->issuedAccessTokens()[0].first);
}

// A Tumblr host that is not https (nor a loopback host) is asked for nothing:
// no token exchange and no page. Cancel still closes the screen.
TEST_F(DWTumblrLoginViewControllerTest, AHostThatIsNotHttpsIsAskedForNothing) {
  // A plain-http host that is not loopback.
  testing_support::applyInfoSettings({{"DWTumblrWebHost", "http://tumblr.example"}});
  auto screen = DWTumblrLoginViewController::init();
  screen->setDelegate(delegate);
  screen->connectTumblr();
  letRequestsFinish();
  EXPECT_EQ(presented(), screen);
  // No request token was asked for, and the web view loaded nothing.
  EXPECT_FALSE(screen->requestToken());
  ASSERT_TRUE(screen->webView());
  EXPECT_FALSE(screen->webView()->request());
  // The should-start check refuses the http authorize address too.
  EXPECT_FALSE(screen->webViewShouldStartLoadWithRequestNavigationType(
      *screen->webView(), ui::WebRequest("http://tumblr.example/oauth/authorize"), ui::WebViewNavigationType::Other));
  // Not one request reached the server.
  EXPECT_TRUE(server.requests().empty());
  EXPECT_NE(fnd::logJournal().find("it is not an https address"), std::string::npos);
  // Cancel is the toolbar's left button; it still works with the flow stopped.
  ASSERT_TRUE(ui::NavigationItemTestPeer::leftBarButtonItem(*screen->toolbar()->topItem())->sendAction());
  advance(1);
  EXPECT_EQ(presented(), nullptr);
}

TEST_F(DWTumblrLoginViewControllerTest, DenyingAccessRemovesThePageAndAsksForNothing) {
  auto screen = openLogin();
  // The deny link drops the web view and trades nothing, leaving the screen for Cancel.
  screen->webView()->followLink(link(*screen, "deny"));
  letRequestsFinish();
  EXPECT_EQ(screen->webView(), nullptr);
  EXPECT_TRUE(server.requestsForPath("/oauth/access_token").empty());
  EXPECT_EQ(presented(), screen);
  EXPECT_EQ(delegate->completed, 0);
}

// A failed exchange (an error status, or a reply without the pair) is never a
// login: nothing is stored and the screen stays for Cancel.
TEST_F(DWTumblrLoginViewControllerTest, AnAccessTokenReplyThatIsNoTokenLogsNothingIn) {
  struct Case {
    const char* name;
    devserver::Reply reply;
  };
  // An error status fails even with a pair in its body, and a 200 reply fails when the pair is
  // missing or its secret is empty.
  const Case cases[] = {{"unauthorised", devserver::Reply::text("oauth_token=a&oauth_token_secret=b", 401)},
                        {"server error", devserver::Reply::text("", 500)},
                        {"no pair", devserver::Reply::text("oauth_problem=token_rejected")},
                        {"empty secret", devserver::Reply::text("oauth_token=a&oauth_token_secret=")}};
  for (const Case& c : cases) {
    auto screen = openLogin();
    const std::string allow = link(*screen, "allow");
    // The handler captures a copy of this case's reply.
    server.setHandler("/oauth/access_token", [reply = c.reply](const devserver::RecordedRequest&) { return reply; });
    screen->webView()->followLink(allow);
    // Waits until the exchange is no longer running before checking what it left.
    ASSERT_TRUE(runUntil([&] { return !DWTumblrLoginViewControllerTestPeer::isRequestRunning(*screen); })) << c.name;
    letRequestsFinish();
    EXPECT_EQ(presented(), screen) << c.name;
    EXPECT_EQ(storedPair(), std::nullopt) << c.name;
    // The client's token stays empty too.
    EXPECT_EQ(DWConfigManager::sharedManager()->tumblr()->OAuthToken().value_or(""), "") << c.name;
    EXPECT_EQ(delegate->completed, 0) << c.name;
    // Closing between cases lets the next login start with no screen presented.
    screen->close();
    advance(1);
    EXPECT_EQ(presented(), nullptr) << c.name;
  }
}

TEST_F(DWTumblrLoginViewControllerTest, ABadSignatureGetsNoAuthorizePage) {
  // The stub now expects a different secret from the one the client signs with, so the
  // request-token call is rejected.
  stub->setConsumer(kKey, "another-secret");
  auto screen = DWTumblrLoginViewController::init();
  screen->connectTumblr();
  // Exactly one rejection and no request still running: the flow stopped at the first leg.
  ASSERT_TRUE(runUntil([&] { return stub->rejectedCount() == 1 && !DWTumblrLoginViewControllerTestPeer::isRequestRunning(*screen); }));
  letRequestsFinish();
  EXPECT_TRUE(server.requestsForPath("/oauth/authorize").empty());
  // No authorize page and no token; the screen stays up for Cancel.
  EXPECT_EQ(screen->requestToken(), std::nullopt);
  EXPECT_EQ(presented(), screen);
}

// Cancel stops the step in flight; its reply, arriving late, is dropped.
TEST_F(DWTumblrLoginViewControllerTest, CancelDropsTheReplyOfTheRunningStep) {
  // One round holds the request-token reply, the other the access-token reply.
  for (const std::string path : {"/oauth/request_token", "/oauth/access_token"}) {
    auto held = server.holdReplies(path);
    auto screen = DWTumblrLoginViewController::init();
    screen->setDelegate(delegate);
    screen->connectTumblr();
    // The access-token round first goes through the page and follows Allow.
    if (path == "/oauth/access_token") {
      ASSERT_TRUE(runUntil([&] { return screen->webView() && screen->webView()->html().find("Allow") != std::string::npos; }));
      screen->webView()->followLink(link(*screen, "allow"));
    }
    ASSERT_TRUE(runUntil([&] { return held->heldCount() == 1; })) << path;
    EXPECT_TRUE(DWTumblrLoginViewControllerTestPeer::isRequestRunning(*screen));
    ASSERT_TRUE(ui::NavigationItemTestPeer::leftBarButtonItem(*screen->toolbar()->topItem())->sendAction());
    // Cancel stops the running request at once, before the clock moves.
    EXPECT_FALSE(DWTumblrLoginViewControllerTestPeer::isRequestRunning(*screen));
    advance(1);
    EXPECT_EQ(presented(), nullptr) << path;
    // The held reply is released only after the screen has closed.
    held->open();
    letRequestsFinish();
    // Only the access-token round got as far as holding a request token.
    EXPECT_EQ(screen->requestToken().has_value(), path == "/oauth/access_token") << path;
    // The late reply sets no access token and stores nothing.
    EXPECT_EQ(screen->accessToken(), std::nullopt) << path;
    EXPECT_EQ(storedPair(), std::nullopt) << path;
    EXPECT_EQ(delegate->completed, 0) << path;
  }
  // Only the access-token round reached the authorize page.
  EXPECT_EQ(server.requestsForPath("/oauth/authorize").size(), 1u);
}

}  // namespace
