// The Facebook client's own login page, shown when the application sets no
// login provider: the page of the login host over the top screen; its
// answer opens the session, Cancel and a refusal do not. The page stays on
// its host's site, and its host must be https (or a loopback host).
#include "facebook/WebLoginViewController.h"

#include <gtest/gtest.h>

#include "devserver/FacebookPageStub.h"
#include "devserver/StubServer.h"
#include "facebook/ErrorUtility.h"
#include "facebook/Errors.h"
#include "facebook/Session.h"
#include "fnd/Bundle.h"
#include "fnd/Log.h"
#include "support/PlatformTest.h"
#include "support/PageLinks.h"
#include "support/SiteNames.h"
#include "ui/ReadableScreen.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Synthetic.h"

namespace {

using fb::Session;
using fb::SessionState;

class WebLoginViewControllerTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(server.start());
    facebook = std::make_unique<devserver::FacebookPageStub>(server);
    facebook->setLoginApplication("880044");
    facebook->setMe({{"id", "880101"}, {"name", "Morgan Reed"}});
    fnd::Bundle::setMainInfo({{"FacebookAppID", "880044"}, {"DWFacebookWebHost", server.baseURL() + "/"}});
    Session::setLoginProvider(nullptr);
    home->view()->setBackgroundColor(gfx::Color::whiteColor());
    window->setRootViewController(home);
    window->makeKeyAndVisible();
    runUntilIdle();
  }
  void TearDown() override {
    server.stop();
    PlatformTest::TearDown();
  }

  // Opens a session with the login page allowed; its states and errors are
  // kept in `seen` and `errors`.
  void openSession(const std::vector<std::string>& permissions) {
    Session::openActiveSessionWithReadPermissions(
        permissions, true,
        [this](const std::shared_ptr<Session>&, SessionState state, const std::optional<fnd::Error>& error) {
          seen.push_back(state);
          if (error) errors.push_back(*error);
        });
  }

  // Opens a session with the login page allowed; waits for the page.
  void openAndWaitForThePage() {
    openSession({"public_profile", "email"});
    ASSERT_TRUE(runUntil([&] { return ui::readableScreen(window).find("[Log In]") != std::string::npos; }))
        << ui::readableScreen(window);
  }

  std::shared_ptr<fb::WebLoginViewController> screen() const {
    return std::dynamic_pointer_cast<fb::WebLoginViewController>(home->presentedViewController());
  }

  devserver::StubServer server;
  std::unique_ptr<devserver::FacebookPageStub> facebook;
  std::shared_ptr<ui::Window> window = ui::make<ui::Window>(gfx::Rect(0, 0, 320, 480));
  std::shared_ptr<ui::ViewController> home = ui::make<ui::ViewController>();
  std::vector<SessionState> seen;
  std::vector<fnd::Error> errors;
};

TEST_F(WebLoginViewControllerTest, ThePagesLogInOpensTheSessionWithATokenTheHostHandedOut) {
  openAndWaitForThePage();
  const std::string page = ui::readableScreen(window);
  EXPECT_NE(page.find("== Facebook Login =="), std::string::npos) << page;
  EXPECT_NE(page.find("Log in to the application as Morgan Reed?"), std::string::npos) << page;
  ASSERT_TRUE(ui::testing::tapSeen(window, "Log In"));
  ASSERT_TRUE(runUntil([&] { return !seen.empty(); }));
  EXPECT_EQ(seen, std::vector<SessionState>{SessionState::Open});
  auto session = Session::activeSession();
  ASSERT_TRUE(session && session->isOpen());
  EXPECT_TRUE(facebook->knowsAccessToken(session->accessToken()));
  EXPECT_TRUE(session->hasGranted("email"));
  runUntilIdle();
  EXPECT_EQ(window->topViewController(), home) << "the page closes";
}

// The page may answer by sending the browser to the return address, as a
// login dialog does after its form: the screen catches that redirect too.
TEST_F(WebLoginViewControllerTest, ARedirectToTheReturnAddressOpensTheSession) {
  openAndWaitForThePage();
  const std::string allow = testing_support::linkOnPage(screen()->webView()->html(), "login");
  ASSERT_EQ(allow.rfind("fb880044://authorize#access_token=", 0), 0u) << allow;
  server.setReply("/dialog/confirm", devserver::Reply::redirect(allow));
  screen()->webView()->followLink(server.baseURL() + "/dialog/confirm");
  ASSERT_TRUE(runUntil([&] { return !seen.empty(); }));
  EXPECT_EQ(seen, std::vector<SessionState>{SessionState::Open});
  auto session = Session::activeSession();
  ASSERT_TRUE(session && session->isOpen());
  EXPECT_TRUE(facebook->knowsAccessToken(session->accessToken()));
  runUntilIdle();
  EXPECT_EQ(window->topViewController(), home);
}

// Cancel on the bar and the page's own refusal end the login without a
// session; the page closes either way.
TEST_F(WebLoginViewControllerTest, CancelAndNotNowEndTheLoginWithoutASession) {
  for (const bool fromTheBar : {true, false}) {
    SCOPED_TRACE(fromTheBar ? "Cancel" : "Not Now");
    seen.clear();
    errors.clear();
    openAndWaitForThePage();
    ASSERT_TRUE(ui::testing::tapSeen(window, fromTheBar ? "Cancel" : "Not Now"));
    ASSERT_TRUE(runUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen.back(), SessionState::ClosedLoginFailed);
    EXPECT_FALSE(Session::activeSession() && Session::activeSession()->isOpen());
    runUntilIdle();
    EXPECT_EQ(window->topViewController(), home);
  }
}

// Without the host setting, or without the application's id, there is no
// page, and the login fails as it does without a provider.
TEST_F(WebLoginViewControllerTest, WithoutTheSettingsThereIsNoPage) {
  for (const auto& info : {nlohmann::json{{"FacebookAppID", "880044"}},
                           nlohmann::json{{"DWFacebookWebHost", server.baseURL()}}}) {
    fnd::Bundle::setMainInfo(info);
    EXPECT_FALSE(fb::WebLoginViewController::canShow()) << info.dump();
  }
  fnd::Bundle::setMainInfo({{"FacebookAppID", "880044"}});
  Session::openActiveSessionWithReadPermissions(
      {"public_profile"}, true,
      [this](const std::shared_ptr<Session>&, SessionState state, const std::optional<fnd::Error>&) {
        seen.push_back(state);
      });
  ASSERT_TRUE(runUntil([&] { return !seen.empty(); }));
  EXPECT_EQ(seen.back(), SessionState::ClosedLoginFailed);
  EXPECT_EQ(window->topViewController(), home);
}

// A link or a form to another site (a look-alike, another name of the same
// server among them) is not followed, and the refusal is logged without the
// address's secrets; the page stays, and its login still works.
TEST_F(WebLoginViewControllerTest, LinksToAnotherSiteAreNotFollowed) {
  devserver::StubServer other;
  ASSERT_TRUE(other.start());
  openAndWaitForThePage();
  auto page = screen();
  ASSERT_TRUE(page);
  const std::string port = std::to_string(server.port());
  const std::size_t dialogs = server.requestsForPath("/dialog/oauth").size();
  for (const std::string& link :
       {testing_support::addressAt(other, testing_support::kOtherSiteHost) + "/login?access_token=L3AK",
        testing_support::addressAt(other, testing_support::kLookAlikeHost) + "/login?access_token=L3AK",
        "http://localhost:" + port + "/dialog/oauth?access_token=L3AK"}) {
    fnd::clearLogJournal();
    page->webView()->followLink(link);
    settle();
    EXPECT_TRUE(other.requests().empty()) << link;
    EXPECT_EQ(server.requestsForPath("/dialog/oauth").size(), dialogs) << link;
    EXPECT_NE(ui::readableScreen(window).find("[Log In]"), std::string::npos) << link;
    const std::string log = fnd::logJournal();
    EXPECT_NE(log.find("Facebook login page: an address outside the site 127.0.0.1 is not followed"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("L3AK"), std::string::npos) << log;
  }
  // A form sent elsewhere is not followed either.
  ui::WebRequest form(testing_support::addressAt(other, testing_support::kOtherSiteHost) + "/login");
  form.method = "POST";
  form.body = "password=L3AK";
  EXPECT_FALSE(page->webViewShouldStartLoadWithRequestNavigationType(*page->webView(), form,
                                                                     ui::WebViewNavigationType::FormSubmitted));
  EXPECT_TRUE(seen.empty());
  ASSERT_TRUE(ui::testing::tapSeen(window, "Log In"));
  ASSERT_TRUE(runUntil([&] { return !seen.empty(); }));
  EXPECT_EQ(seen, std::vector<SessionState>{SessionState::Open});
}

// An address whose host is followed by a backslash and another host is
// fetched from the host the check read, by a link or a redirect alike: the
// other server is never asked.
TEST_F(WebLoginViewControllerTest, TheBackslashFormReachesNoOtherServer) {
  devserver::StubServer other;
  ASSERT_TRUE(other.start());
  other.setReply("/login", devserver::Reply::text("<html><body><a href='/x'>Password</a></body></html>", 200, "text/html"));
  const std::string path = testing_support::backslashFormPath(other, "/login");
  server.setReply(path, devserver::Reply::text("<html><body><a href='/x'>Still here</a></body></html>", 200, "text/html"));
  server.setReply("/away", devserver::Reply::redirect(testing_support::backslashForm(server.baseURL(), other, "/login")));
  ASSERT_NO_FATAL_FAILURE(openAndWaitForThePage());
  for (const std::string& link : {testing_support::backslashForm(server.baseURL(), other, "/login"),
                                  server.baseURL() + "/away"}) {
    screen()->webView()->followLink(link);
    ASSERT_TRUE(runUntil([&] { return !screen()->webView()->isLoading(); })) << link;
    EXPECT_TRUE(other.requests().empty()) << link;
    EXPECT_NE(ui::readableScreen(window).find("Still here"), std::string::npos) << ui::readableScreen(window);
  }
  EXPECT_EQ(server.requestsForPath(path).size(), 2u);
  EXPECT_TRUE(seen.empty());
}

// A redirect to another site ends the login with a text for the user, and
// the page closes.
TEST_F(WebLoginViewControllerTest, ARedirectToAnotherSiteEndsTheLogin) {
  devserver::StubServer other;
  ASSERT_TRUE(other.start());
  const std::string elsewhere = testing_support::addressAt(other, testing_support::kOtherSiteHost);
  auto dialog = server.handlerFor("/dialog/oauth");
  server.setReply("/dialog/oauth", devserver::Reply::redirect("/moved"));
  server.setReply("/moved", devserver::Reply::text("<html><body><a href='/x'>Log In</a></body></html>", 200, "text/html"));
  openAndWaitForThePage();
  EXPECT_EQ(screen()->webView()->request()->url, server.baseURL() + "/moved");
  screen()->cancel();
  ASSERT_TRUE(runUntil([&] { return !seen.empty(); }));
  runUntilIdle();

  seen.clear();
  errors.clear();
  fnd::clearLogJournal();
  server.setReply("/dialog/oauth", devserver::Reply::redirect(elsewhere + "/dialog/oauth?access_token=L3AK"));
  other.setHandler("/dialog/oauth", dialog);
  openSession({"public_profile", "email"});
  ASSERT_TRUE(runUntil([&] { return !seen.empty(); }));
  EXPECT_EQ(seen, std::vector<SessionState>{SessionState::ClosedLoginFailed});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(fb::ErrorUtility::userMessageForError(errors[0]), fb::WebLoginViewController::kLeftTheHostMessage);
  EXPECT_TRUE(other.requests().empty());
  runUntilIdle();
  EXPECT_EQ(window->topViewController(), home);
  const std::string log = fnd::logJournal();
  EXPECT_NE(log.find("is not followed: " + elsewhere + "/dialog/oauth?access_token=<redacted>"), std::string::npos)
      << log;
  EXPECT_EQ(log.find("L3AK"), std::string::npos) << log;
}

// A provider moves between its own hosts during a login: the dialog asked
// for on its API host sends the browser to its web host, and the login
// completes there.
TEST_F(WebLoginViewControllerTest, ARedirectToAnotherHostOfItsSiteCompletesTheLogin) {
  fnd::Bundle::setMainInfo({{"FacebookAppID", "880044"},
                            {"DWFacebookWebHost", testing_support::addressAt(server, testing_support::kSiteAPIHost)}});
  testing_support::moveToTheWebHost(server, "/dialog/oauth");
  ASSERT_NO_FATAL_FAILURE(openAndWaitForThePage());
  EXPECT_TRUE(screen()->webView()->request()->url.starts_with(
      testing_support::addressAt(server, testing_support::kSiteWebHost) + "/dialog/oauth?client_id=880044"))
      << screen()->webView()->request()->url;
  const auto dialogs = server.requestsForPath("/dialog/oauth");
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0].header("Host"), std::string(testing_support::kSiteAPIHost) + ":" + std::to_string(server.port()));
  EXPECT_EQ(dialogs[1].header("Host"), std::string(testing_support::kSiteWebHost) + ":" + std::to_string(server.port()));
  ASSERT_TRUE(ui::testing::tapSeen(window, "Log In"));
  ASSERT_TRUE(runUntil([&] { return !seen.empty(); }));
  EXPECT_EQ(seen, std::vector<SessionState>{SessionState::Open});
  auto session = Session::activeSession();
  ASSERT_TRUE(session && session->isOpen());
  EXPECT_TRUE(facebook->knowsAccessToken(session->accessToken()));
  runUntilIdle();
  EXPECT_EQ(window->topViewController(), home);
}

// A host that is not https is refused unless it is a loopback host: the
// login fails at once with a text for the user, and no page is shown.
TEST_F(WebLoginViewControllerTest, AHostThatIsNotHttpsIsRefusedUnlessItIsLoopback) {
  fb::LoginRequest request;
  request.appID = "880044";
  request.state = "s1";
  for (const std::string& host : std::vector<std::string>{"http://facebook.example",
                                                          "http://10.0.0.7:" + std::to_string(server.port()),
                                                          "http://127.0.0.1.example", "ftp://127.0.0.1/",
                                                          "facebook.example"}) {
    SCOPED_TRACE(host);
    fnd::Bundle::setMainInfo({{"FacebookAppID", "880044"}, {"DWFacebookWebHost", host}});
    EXPECT_EQ(fb::WebLoginViewController::pageAddress(request), "");
    seen.clear();
    errors.clear();
    openSession({"public_profile"});
    ASSERT_TRUE(runUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, std::vector<SessionState>{SessionState::ClosedLoginFailed});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(fb::ErrorUtility::userMessageForError(errors[0]), fb::WebLoginViewController::kInsecureHostMessage);
    EXPECT_EQ(window->topViewController(), home);
    EXPECT_TRUE(server.requestsForPath("/dialog/oauth").empty());
  }
  for (const std::string& host : std::vector<std::string>{"https://www.facebook.example",
                                                          "https://www.facebook.example/", "http://localhost:8080",
                                                          "http://[::1]:8080", server.baseURL()}) {
    fnd::Bundle::setMainInfo({{"FacebookAppID", "880044"}, {"DWFacebookWebHost", host}});
    EXPECT_TRUE(fb::WebLoginViewController::pageAddress(request).starts_with(
        (host.back() == '/' ? host.substr(0, host.size() - 1) : host) + "/dialog/oauth?client_id=880044"))
        << host;
  }
}

}  // namespace
