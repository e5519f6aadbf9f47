// The Facebook client's own login page, shown when the application sets no
// login provider: the page of the login host over the top screen; its
// answer opens the session, Cancel and a refusal do not.
#include "facebook/WebLoginViewController.h"

#include <gtest/gtest.h>

#include "devserver/FacebookPageStub.h"
#include "devserver/StubServer.h"
#include "facebook/Errors.h"
#include "facebook/Session.h"
#include "fnd/Bundle.h"
#include "support/PlatformTest.h"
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

  // Opens a session with the login page allowed; waits for the page.
  void openAndWaitForThePage() {
    Session::openActiveSessionWithReadPermissions(
        {"public_profile", "email"}, true,
        [this](const std::shared_ptr<Session>&, SessionState state, const std::optional<fnd::Error>& error) {
          seen.push_back(state);
          if (error) errors.push_back(*error);
        });
    ASSERT_TRUE(runUntil([&] { return ui::readableScreen(window).find("[Log In]") != std::string::npos; }))
        << ui::readableScreen(window);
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

}  // namespace
