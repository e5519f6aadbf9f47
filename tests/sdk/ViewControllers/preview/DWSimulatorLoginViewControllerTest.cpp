/*
 * Drives the owner login of preview mode through the PreviewTest fixture, which launches the
 * screen, fills and sends the form, and counts the backend's admin requests. It covers which forms
 * reach the backend, how success stores the access token and loads the project list, and how each
 * failure shows its alert and frees the form again. It also checks that a second tap is ignored
 * while a login runs, and that credentials go to the secret store only on older systems and never
 * to the log or the defaults file. Further tests cover automatic login from a stored item, the
 * initial email and both layouts.
 */
#include "sdk/ViewControllers/preview/DWSimulatorLoginViewController.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "PreviewFixture.h"
#include "fnd/Log.h"
#include "fnd/SecretStore.h"
#include "fnd/UserDefaults.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/ViewControllers/accounts/DWAccountScreens.h"

namespace {

using namespace preview_test;

// The alert text as topAlertText gives it, title and message joined by " / ", for a backend that
// refuses the credentials.
constexpr const char* kCredentials =
    "Error / Your login credientials are incorrect.\n Please try a valid email address and password or create a new "
    "account.";

class DWSimulatorLoginViewControllerTest : public PreviewTest {
protected:
  // Changes only the system version of the current device profile; the rest of the profile stays
  // as it was.
  void useSystem(const std::string& version) {
    auto profile = fnd::Device::current();
    profile.systemVersion = version;
    fnd::Device::setCurrent(profile);
  }
  // The log sink takes a plain function, so collect is static and the lines it gathers live in a
  // function-local static vector.
  static std::vector<std::string>& logLines() {
    static std::vector<std::string> lines;
    return lines;
  }
  static void collect(const std::string& line) { logLines().push_back(line); }
};

TEST_F(DWSimulatorLoginViewControllerTest, FormChecksDecideWhatIsSent) {
  struct Case {
    const char* email;
    const char* password;
    const char* alert;  // null: the login is sent
  };
  // Preview mode checks only that the password is filled, so an invalid or empty address is still
  // sent.
  const Case cases[] = {
      {"not-an-address", "p", nullptr},  // preview mode: any address, a one-character password
      {"", "p", nullptr},
      {"owner@example.com", "", "Error / Please complete the password field."},
  };
  auto login = launchPreview();
  ASSERT_TRUE(login);
  // A refused login leaves the screen in place, so one screen serves every case.
  server.setJSONReply(adminPath("login"), {{"status", "FAIL"}});  // the screen stays for the next case
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.email) + " / " + c.password);
    // Counts are taken per case because the login requests from earlier cases remain on the
    // server.
    const auto before = requestsTo("login");
    signIn(login, c.email, c.password);
    if (c.alert) {
      EXPECT_EQ(requestsTo("login"), before);
      EXPECT_EQ(topAlertText(), c.alert);
    } else {
      ASSERT_EQ(requestsTo("login"), before + 1);
      const auto sent = requestsFor("login").back();
      EXPECT_EQ(sent.param("username"), c.email);
      EXPECT_EQ(sent.param("password"), c.password);
      // The login request carries a valid signature.
      EXPECT_EQ(sent.signature, devserver::SignatureCheck::Valid);
    }
    // After either outcome the login button takes taps again.
    EXPECT_TRUE(login->buttonLogin()->isUserInteractionEnabled());
    // Dismisses the case's alert so that the next case starts with none.
    ui::testing::tapAlertButton(0);
  }
}

TEST_F(DWSimulatorLoginViewControllerTest, SuccessKeepsTheTokenLoadsTheListAndCloses) {
  auto login = launchPreview();
  ASSERT_TRUE(login);
  signIn(login, "owner@example.com", "secret");
  // The token from the login reply is stored and then sent as authToken for the first page of
  // projects.
  EXPECT_EQ(config()->simulatorAccessToken(), std::optional<std::string>("TOKEN-1"));
  ASSERT_EQ(requestsTo("getProjectsPaginated"), 1u);
  EXPECT_EQ(requestsFor("getProjectsPaginated").back().param("authToken"), "TOKEN-1");
  EXPECT_EQ(topAlertText(), "Login successfully / ");
  // The success alert goes by itself after kSuccessAlertSeconds, and then the login is dismissed
  // after one transition.
  advance(DWSimulatorLoginViewController::kSuccessAlertSeconds);
  EXPECT_FALSE(topAlert());
  advance(ui::ViewController::kTransitionDuration);
  EXPECT_FALSE(rootNav()->presentedViewController());
  // Three projects come from the default project reply.
  EXPECT_EQ(list()->projects().count(), 3u);
}

TEST_F(DWSimulatorLoginViewControllerTest, FailuresShowTheirMessageAndFreeTheForm) {
  struct Case {
    json reply;
    int status;
    std::string alert;
  };
  const Case cases[] = {
      {{{"status", "FAIL"}, {"error_details", "wrong"}}, 200, kCredentials},
      // No reply from the backend: the credentials were never judged.
      {json::object(), 500, std::string("Error / ") + kDWConnectionFailedMessage},
      // A login without an access token could load no project: the screen says so.
      {{{"status", "SUCCESS"}}, 200, std::string("Error / ") + DWSimulatorLoginViewController::kMissingTokenMessage},
      {{{"status", "SUCCESS"}, {"authToken", ""}}, 200,
       std::string("Error / ") + DWSimulatorLoginViewController::kMissingTokenMessage},
  };
  auto login = launchPreview();
  ASSERT_TRUE(login);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    // Each case replaces the reply, and the 500 case also replaces the status.
    server.setJSONReply(adminPath("login"), c.reply, c.status);
    signIn(login, "owner@example.com", "secret");
    while (topAlert() && topAlert()->title() == "Connection Error") ui::testing::tapAlertButton(0);
    EXPECT_EQ(topAlertText(), c.alert);
    // On every failure no token is kept, no project list is loaded, and the same login screen
    // stays up.
    EXPECT_FALSE(config()->simulatorAccessToken());
    EXPECT_EQ(requestsTo("getProjectsPaginated"), 0u);
    EXPECT_EQ(ownerLogin(), login);
    EXPECT_FALSE(login->isLoggingIn());
    EXPECT_TRUE(login->buttonLogin()->isUserInteractionEnabled());
    ui::testing::tapAlertButton(0);
  }
}

TEST_F(DWSimulatorLoginViewControllerTest, ASecondTapWhileTheLoginRunsSendsNothing) {
  auto login = launchPreview();
  ASSERT_TRUE(login);
  type(login->emailField(), "owner@example.com");
  type(login->passwordField(), "secret");
  tap(login->buttonLogin());
  EXPECT_TRUE(login->isLoggingIn());
  // While isLoggingIn is true, neither the disabled button nor a direct call sends a second login.
  login->loginButtonPressed();  // the button is off; a direct press is ignored too
  tap(login->buttonLogin());
  settle();
  EXPECT_EQ(requestsTo("login"), 1u);
  // Only the single login and its single project load were sent.
  EXPECT_EQ(requestsTo("getProjectsPaginated"), 1u);
}

TEST_F(DWSimulatorLoginViewControllerTest, CredentialsAreKeptOnOlderSystemsOnlyAndOnlyInTheSecretStore) {
  // Every log line is gathered, so the test can check that neither the password nor the token is
  // ever logged.
  fnd::setLogSink(&DWSimulatorLoginViewControllerTest::collect);
  logLines().clear();
  struct Case {
    const char* system;
    bool kept;
  };
  // On system 8.4 the credentials are kept; on 9.0 nothing is stored.
  for (const auto& c : {Case{"8.4", true}, Case{"9.0", false}}) {
    SCOPED_TRACE(c.system);
    // The store and the token are cleared so that each case starts logged out.
    fnd::SecretStore::shared()->reset();
    config()->setSimulatorAccessToken(std::nullopt);
    useSystem(c.system);
    auto login = launchPreview();
    ASSERT_TRUE(login);
    signIn(login, "owner@example.com", "pa55-secret");
    const auto stored = DWSimulatorLoginViewController::storedCredentials();
    EXPECT_EQ(stored.has_value(), c.kept);
    if (stored) {
      EXPECT_EQ(stored->account, "owner@example.com");
      EXPECT_EQ(stored->password, "pa55-secret");
    }
    // Lets the timed work after the login run out before the next case.
    advance(2);
  }
  fnd::setLogSink(nullptr);
  for (const auto& line : logLines()) {
    EXPECT_EQ(line.find("pa55-secret"), std::string::npos) << line;
    EXPECT_EQ(line.find("TOKEN-1"), std::string::npos) << line;
  }
  // Synchronizing writes the defaults to disk, and the whole file is then searched for the
  // password.
  fnd::UserDefaults::standard()->synchronize();
  std::ifstream defaults(fnd::UserDefaults::standard()->path());
  std::stringstream text;
  text << defaults.rdbuf();
  EXPECT_EQ(text.str().find("pa55-secret"), std::string::npos);
}

TEST_F(DWSimulatorLoginViewControllerTest, AutomaticLoginOnlyFromAWrittenItem) {
  struct Case {
    const char* item;  // the secret-store item under the current "DWAppBundleId", null for none
    bool sent;
    const char* password;
  };
  const Case cases[] = {
      {nullptr, false, ""},
      {R"({"account":"owner@example.com","password":"pw"})", true, "pw"},
      {R"({"account":"owner@example.com"})", true, ""},  // an account without a password is sent as it is
      {R"({"account":"","password":"pw"})", false, ""},
      {"not json", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item ? c.item : "no item");
    fnd::SecretStore::shared()->reset();
    config()->setSimulatorAccessToken(std::nullopt);
    // The item is stored under "owner-item", the key the launch tests expect DWAppBundleId to
    // hold.
    if (c.item) fnd::SecretStore::shared()->set("owner-item", c.item);
    // A new owner login appears.
    if (auto nav = rootNav()) nav->dismissViewControllerAnimated(false);
    runUntilIdle();
    const auto before = requestsTo("login");
    auto login = launchPreview();
    ASSERT_TRUE(login);
    settle();
    // A login is sent only for parseable JSON with a non-empty account; a missing password goes as
    // an empty one.
    ASSERT_EQ(requestsTo("login"), before + (c.sent ? 1 : 0));
    if (c.sent) {
      EXPECT_EQ(requestsFor("login").back().param("username"), "owner@example.com");
      EXPECT_EQ(requestsFor("login").back().param("password"), c.password);
      EXPECT_EQ(login->emailField()->text(), "");  // the fields are not filled from the item
      // The automatic login stores the token just as a typed one does.
      EXPECT_EQ(config()->simulatorAccessToken(), std::optional<std::string>("TOKEN-1"));
    }
    advance(2);
  }
}

TEST_F(DWSimulatorLoginViewControllerTest, EmailFieldStartsWithTheChannelUsersAddress) {
  DWUserManager::sharedManager()->setEmail(std::string("viewer@example.com"));
  // A stored item exists, but the refused login leaves the field showing the channel user's
  // address.
  fnd::SecretStore::shared()->set("owner-item", R"({"account":"owner@example.com","password":"pw"})");
  server.setJSONReply(adminPath("login"), {{"status", "FAIL"}});
  auto login = launchPreview();
  ASSERT_TRUE(login);
  EXPECT_EQ(login->emailField()->text(), "viewer@example.com");
  // An empty address leaves the field as it is; a non-empty one replaces it.
  login->fillEmailFieldWithEmail("");
  EXPECT_EQ(login->emailField()->text(), "viewer@example.com");
  login->fillEmailFieldWithEmail("other@example.com");
  EXPECT_EQ(login->emailField()->text(), "other@example.com");
}

// Frames are computed from fractions, so each edge is compared within 1e-9 rather than exactly.
void expectNear(const gfx::Rect& actual, const gfx::Rect& expected) {
  EXPECT_NEAR(actual.minX(), expected.minX(), 1e-9);
  EXPECT_NEAR(actual.minY(), expected.minY(), 1e-9);
  EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
  EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

TEST_F(DWSimulatorLoginViewControllerTest, LayoutsForPhoneAndPad) {
  auto login = launchPreview();
  ASSERT_TRUE(login);
  login->view()->layoutIfNeeded();
  const auto logo = login->logoImage()->image()->size();
  const auto box = login->loginBox()->image()->size();
  login->layoutForIPhone();
  // On a phone the logo shows at half size, centred on the 320-point width and placed 20 % down
  // the 568-point height; for a logo 200 wide, x = (320 − 100) / 2 = 110.
  expectNear(login->logoImage()->frame(), gfx::Rect((320 - logo.width / 2) / 2, 568 * 0.2, logo.width / 2, logo.height / 2));
  // The box image is hidden on a phone, yet it is still placed and used to size the fields.
  EXPECT_TRUE(login->loginBox()->isHidden());
  const auto boxFrame = login->loginBox()->frame();
  EXPECT_NEAR(boxFrame.minY(), login->logoImage()->frame().maxY() + 18, 1e-9);
  EXPECT_EQ(boxFrame.size, box);
  // The email field takes the top half of the box.
  expectNear(login->emailField()->frame(), gfx::Rect(boxFrame.minX(), boxFrame.minY(), box.width, box.height / 2));
  EXPECT_NEAR(login->passwordField()->frame().minY(), login->emailField()->frame().maxY() + 5, 1e-9);
  EXPECT_NEAR(login->buttonLogin()->frame().minY(), login->passwordField()->frame().maxY() + 18, 1e-9);
  EXPECT_EQ(login->buttonLogin()->frame().height(), 33.5);
  login->layoutForIPad();
  // On a pad the logo shows at full size, 30 % down, with the box 18 points below it.
  expectNear(login->logoImage()->frame(), gfx::Rect((320 - logo.width) / 2, 568 * 0.3, logo.width, logo.height));
  EXPECT_NEAR(login->loginBox()->frame().minY(), login->logoImage()->frame().maxY() + 18, 1e-9);
}

}  // namespace
