/*
 * Tests of the e-mail login screen, each opened from the landing screen through the shared
 * account-screen fixture and driven as a user would: fields are typed, "Sign Me In" is tapped, and
 * the test checks the requests the stub server received, what the shared user manager stored, the
 * top alert's text and whether the screens closed. SetUp serves a successful login and profile by
 * default, and single tests replace these replies before they sign in. Tests that loop over cases
 * undo each case's state before the next one: they dismiss the presented screens without
 * animation, log out or clear requests. Other tests cover the button colour, what reaches the log
 * and the disk, a duplicate tap, the profile photo's address and the keyboard shift.
 */
#include "sdk/ViewControllers/accounts/DWEmailLoginViewController.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "fnd/Log.h"
#include "fnd/Paths.h"
#include "fnd/SecretStore.h"
#include "fnd/UserDefaults.h"
#include "sdk/Common/DWColorFunctions.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/ViewControllers/accounts/DWPasswordResetViewController.h"
#include "sdk/ViewControllers/accounts/AccountScreensFixture.h"
#include "sdk/ViewControllers/accounts/testing/DWLoginViewControllerTestPeer.h"
#include "ui/testing/Dialogs.h"

namespace {

using accounts_test::AccountScreensTest;
using accounts_test::builderPath;
using devserver::Reply;
using nlohmann::json;
using testing_support::posted;

// Alert texts are compared whole, as "title / message", so these must match the screen's wording
// character for character, including the line break and the space after it.
constexpr const char* kCredentials =
    "Error / Your login credientials are incorrect.\n Please try a valid email address and password or create a new "
    "account.";
constexpr const char* kIncomplete =
    "Error / The server's answer was incomplete, so you have not been logged in. Please try again.";
constexpr const char* kNoProfile =
    "Error / Your profile could not be loaded, so you have not been logged in. Please try again.";

// Adds default backend replies and a few helpers to the account-screen fixture. The stub server
// keeps every request for the whole test, so counts are taken before and after an action.
class DWEmailLoginViewControllerTest : public AccountScreensTest {
protected:
  // The default login reply carries id 7 and login key "lk-7", and the profile reply carries first
  // name "Ann". Later expectations such as getId() == "7" and the welcome "Ann" come from these
  // two replies unless a test overrides them.
  void SetUp() override {
    AccountScreensTest::SetUp();
    server.setJSONReply(builderPath("user/login"), {{"status", "SUCCESS"}, {"id", 7}, {"loginKey", "lk-7"}});
    server.setJSONReply(builderPath("user/get"), {{"status", "SUCCESS"}, {"firstName", "Ann"}, {"thumb", ""}});
  }
  // This counts every login request the server has seen in this test. Loops therefore compare
  // against a count taken before the tap and never against zero.
  std::size_t logins() const { return server.requestsForPath(builderPath("user/login")).size(); }
  // Fills the form and taps "Sign Me In"; waits for what the network does.
  void signIn(const std::shared_ptr<DWEmailLoginViewController>& screen, const std::string& email,
              const std::string& password) {
    // Both fields are filled before the tap, so the screen's form check sees the complete input.
    type(screen->emailField(), email);
    type(screen->passwordField(), password);
    tap(screen->buttonLogin());
    // settle() lets the login request, and the profile request that follows it, finish before the
    // caller looks at any state.
    settle();
  }
  // The two screens closed: the e-mail login at once, the landing animated.
  bool closed() {
    // One transition duration is enough for both closings, because the e-mail login goes at once
    // and only the landing screen animates.
    advance(ui::ViewController::kTransitionDuration);
    return !container->presentedViewController();
  }
  // Reads the whole file into a string, so that the scans below can search it for a fragment of
  // the password.
  static std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

// Each case fills the form and taps once. The preview flag (setIsSimulator) relaxes only the
// address check: "ann@example" passes in preview mode, but a 5-character password fails in both
// modes. Six characters ("123456") is the shortest password that is sent.
TEST_F(DWEmailLoginViewControllerTest, FormChecksDecideWhatIsSent) {
  struct Case {
    const char* email;
    const char* password;
    bool preview;
    const char* alert;  // null: the login is sent
  };
  const Case cases[] = {
      {"", "a long password", false, "Error / Please complete the email address field and make sure there are no mistakes."},
      {"ann@example", "secret1", false, "Error / Please complete the email address field and make sure there are no mistakes."},
      {"ann@example", "secret1", true, nullptr},  // preview mode sends any address
      {"ann@example.com", "12345", false, "Error / Please complete the password field."},
      {"ann@example", "12345", true, "Error / Please complete the password field."},
      {"ann@example.com", "123456", false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.email) + " / " + c.password);
    // The SDK object is shared between cases, so the preview flag is set again on every case
    // instead of only being turned on.
    DriftWellBuilderSDK::sharedSDK()->setIsSimulator(c.preview);
    auto email = showEmailLogin();
    const auto before = logins();
    signIn(email, c.email, c.password);
    // A rejected form must send nothing and must leave the button enabled. Both screens are then
    // dismissed without animation, so the next case's showEmailLogin() presents a fresh screen
    // from the container.
    if (c.alert) {
      EXPECT_EQ(topAlertText(), c.alert);
      EXPECT_EQ(logins(), before);
      EXPECT_TRUE(email->buttonLogin()->isUserInteractionEnabled());
      ui::testing::tapAlertButton("OK");
      email->dismissViewControllerAnimated(false);
      container->dismissViewControllerAnimated(false);
    } else {
      EXPECT_EQ(logins(), before + 1);
      ASSERT_TRUE(closed());
      // Position 1 means the body opens with one character and then 'email':'<address>' as its
      // first field, so the address that was typed is the one that was sent.
      EXPECT_EQ(server.requestsForPath(builderPath("user/login")).back().body.find("'email':'" + std::string(c.email)),
                1u);
    }
  }
}

TEST_F(DWEmailLoginViewControllerTest, SignMeInTurnsBlueExactlyWhileTheFormIsComplete) {
  auto email = showEmailLogin();
  const gfx::Color white = gfx::Color::whiteColor(), blue = colorWithHexString("00aced");
  const std::tuple<const char*, const char*, gfx::Color> steps[] = {
      {"ann@example.com", "", white},        {"ann@example.com", "12345", white}, {"ann@example.com", "123456", blue},
      {"ann@example", "123456", white},      {"ann@example.org", "123456", blue}, {"ann@example.org", "1234567", blue},
      {"ann@example.org", "12345", white},
  };
  for (const auto& [address, password, colour] : steps) {
    type(email->emailField(), address);
    type(email->passwordField(), password);
    EXPECT_EQ(email->buttonLogin()->titleColorForState(ui::ControlState::Normal), colour) << address << " " << password;
  }
}

// Each case gives one login reply and expects either an alert or a session. Codes 10015 and 10020
// mean a disabled account only when they are numbers: "10015" as text logs in. Code 10002 with an
// id and a key logs in. A text id is kept as it is, and 7.5 is stored as "7.5". A missing key or
// an empty id counts as incomplete, status ERROR counts as bad credentials, and a 503 gives the
// connection-failure text.
TEST_F(DWEmailLoginViewControllerTest, LoginRepliesTable) {
  struct Case {
    const char* name;
    json reply;
    const char* alert;  // null: logged in
    int status = 200;
    const char* id = "7";  // the user id stored when logged in
  };
  // The string lives outside the case array because Case keeps only a const char*. c_str() stays
  // valid as long as connectionFailed is in scope.
  const std::string connectionFailed = std::string("Error / ") + kDWConnectionFailedMessage;
  const Case cases[] = {
      {"disabled 10015", {{"status", "SUCCESS"}, {"responseCode", 10015}, {"id", 7}, {"loginKey", "k"}},
       "Error / Your account has been disabled."},
      {"disabled 10020", {{"status", "SUCCESS"}, {"responseCode", 10020}}, "Error / Your account has been disabled."},
      {"10002 with id and key", {{"status", "SUCCESS"}, {"responseCode", 10002}, {"id", 7}, {"loginKey", "k"}}, nullptr},
      {"code as text", {{"status", "SUCCESS"}, {"responseCode", "10015"}, {"id", 7}, {"loginKey", "k"}}, nullptr},
      {"id as text", {{"status", "SUCCESS"}, {"id", "u-7"}, {"loginKey", "k"}}, nullptr, 200, "u-7"},
      {"id with a fraction", {{"status", "SUCCESS"}, {"id", 7.5}, {"loginKey", "k"}}, nullptr, 200, "7.5"},
      // An accepted login the reply does not name: nothing about Facebook.
      {"no login key", {{"status", "SUCCESS"}, {"id", 7}}, kIncomplete},
      {"empty id", {{"status", "SUCCESS"}, {"id", ""}, {"loginKey", "k"}}, kIncomplete},
      {"refused", {{"status", "ERROR"}, {"error_details", "Wrong password"}}, kCredentials},
      // No reply from the backend: the credentials were never judged.
      {"server down", json::object(), connectionFailed.c_str(), 503},
  };
  DWConfigManager::sharedManager()->setApplicationName(std::string("Channel"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Logging out first means a success in the previous case cannot make isUserLoggedIn() true for
    // this case.
    DWUserManager::sharedManager()->logout();
    server.setJSONReply(builderPath("user/login"), c.reply, c.status);
    auto email = showEmailLogin();
    // Connection Error alerts can stack above the final alert (in the 503 case, for instance). The
    // loop below taps the first button of each one, so that topAlert() then shows the login's own
    // result.
    signIn(email, "ann@example.com", "secret1");
    while (topAlert() && topAlert()->title() == "Connection Error") ui::testing::tapAlertButton(0);
    if (c.alert) {
      EXPECT_EQ(topAlertText(), c.alert);
      // After a failure no session may remain, the screen must have left its logging-in state, and
      // the button must accept another tap.
      EXPECT_FALSE(DWUserManager::sharedManager()->isUserLoggedIn());
      EXPECT_FALSE(email->isLoggingIn());
      EXPECT_TRUE(email->buttonLogin()->isUserInteractionEnabled());
      ui::testing::tapAlertButton("OK");
      email->dismissViewControllerAnimated(false);
      container->dismissViewControllerAnimated(false);
    } else {
      EXPECT_TRUE(DWUserManager::sharedManager()->isUserLoggedIn());
      EXPECT_EQ(DWUserManager::sharedManager()->getLoginKey(), "k");
      EXPECT_EQ(DWUserManager::sharedManager()->getId(), c.id);
      ASSERT_TRUE(closed());
    }
  }
}

// One login stores the session, made of id, key, e-mail, login type "DIRECT" and the profile's
// first name. It also posts one menu reload, shows a welcome that uses the profile's name, and
// closes both screens.
TEST_F(DWEmailLoginViewControllerTest, ALoginStoresTheSessionWelcomesAndClosesBothScreens) {
  auto email = showEmailLogin();
  EXPECT_EQ(email->emailField()->text(), "");
  signIn(email, "ann@example.com", "s3cr'et\\pw");
  auto user = DWUserManager::sharedManager();
  EXPECT_TRUE(user->isUserLoggedIn());
  EXPECT_EQ(user->getId(), "7");
  EXPECT_EQ(user->getLoginKey(), "lk-7");
  EXPECT_EQ(user->getEmail(), "ann@example.com");
  EXPECT_EQ(user->getLoginType(), "DIRECT");
  EXPECT_EQ(user->getUserValueByKey("firstName"), "Ann");
  EXPECT_EQ(posted(kDWNotificationReloadMenu), 1u);
  EXPECT_EQ(topAlertText(), "Welcome Back, Ann! / You have been logged in.");
  ASSERT_TRUE(closed());

  // The password went out quoted, and is kept in the secret store only.
  const auto request = server.requestsForPath(builderPath("user/login")).back();
  // In the body the value is single-quoted: the quote is escaped with a backslash and the
  // backslash is doubled. The raw R"()" literal keeps those backslashes as they are written.
  EXPECT_NE(request.body.find(R"('password':'s3cr\'et\\pw')"), std::string::npos) << request.body;
  EXPECT_EQ(user->getPassword(), "s3cr'et\\pw");
  // Flushing writes the defaults to disk, so the file scan below also sees anything the defaults
  // hold.
  fnd::UserDefaults::standard()->flush();
  EXPECT_EQ(fnd::UserDefaults::standard()->objectForKey(DWUserManager::kUserPasswordKey), std::nullopt);
  // Every regular file under the data directory except the secret store must lack the password
  // fragment, and the secret store's file must contain it. The log journal is checked separately.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dataDir)) {
    if (!entry.is_regular_file() || entry.path() == fnd::SecretStore::shared()->path()) continue;
    EXPECT_EQ(fileText(entry.path()).find("s3cr"), std::string::npos) << entry.path();
  }
  EXPECT_NE(fileText(fnd::SecretStore::shared()->path()).find("s3cr"), std::string::npos);
  EXPECT_EQ(fnd::logJournal().find("s3cr"), std::string::npos);

  // The next login screen offers the stored address.
  auto again = showEmailLogin();
  // A new e-mail login screen starts with the address from the last login already in its field.
  // The first screen of this test started empty.
  EXPECT_EQ(again->emailField()->text(), "ann@example.com");
}

// The e-mail login once logged the whole profile (e-mail address, birthday,
// gender, names) and the login reply: the log now holds their keys only.
TEST_F(DWEmailLoginViewControllerTest, TheLogHoldsNoProfileValueAndNoAddress) {
  // The profile and the login reply both carry personal values. The log may show each field's key
  // with a type word (such as "birthday": text), but none of the values, the login key or the
  // password.
  const nlohmann::json profile = {{"status", "SUCCESS"},       {"firstName", "Annabel"},  {"lastName", "Quist"},
                                  {"email", "ann@example.com"}, {"birthday", "31-07-1990"}, {"gender", "FEMALE"},
                                  {"location", "Porthleven"},   {"thumb", ""}};
  server.setJSONReply(builderPath("user/get"), profile);
  server.setJSONReply(builderPath("user/login"),
                      {{"status", "SUCCESS"}, {"id", 7}, {"loginKey", "lk-7"}, {"email", "ann@example.com"}});
  // The journal is cleared so that only lines from this login are searched.
  fnd::clearLogJournal();
  signIn(showEmailLogin(), "ann@example.com", "secret1");
  ASSERT_TRUE(DWUserManager::sharedManager()->isUserLoggedIn());
  EXPECT_EQ(DWUserManager::sharedManager()->getUserValueByKey("birthday"), "31-07-1990");
  const std::string log = fnd::logJournal();
  EXPECT_NE(log.find("\"birthday\": text"), std::string::npos) << log;  // the profile was logged, as its shape
  for (const char* value : {"ann@example.com", "Annabel", "Quist", "31-07-1990", "FEMALE", "Porthleven", "lk-7", "secret1"})
    EXPECT_EQ(log.find(value), std::string::npos) << value << "\n" << log;
}

// holdReplies keeps the login reply pending until open() is called. runUntil waits until exactly
// one request is held, so the screen is known to be mid-login. Then both a tap and a direct
// loginButtonPressed() call (which a disabled button cannot stop) must send nothing, and only one
// login request is counted at the end.
TEST_F(DWEmailLoginViewControllerTest, ASecondTapWhileTheLoginRunsSendsNothing) {
  auto held = server.holdReplies(builderPath("user/login"));
  auto email = showEmailLogin();
  type(email->emailField(), "ann@example.com");
  type(email->passwordField(), "secret1");
  tap(email->buttonLogin());
  ASSERT_TRUE(runUntil([&] { return held->heldCount() == 1; }));
  EXPECT_TRUE(email->isLoggingIn());
  EXPECT_FALSE(email->buttonLogin()->isUserInteractionEnabled());
  tap(email->buttonLogin());
  email->loginButtonPressed();
  held->open();
  settle();
  EXPECT_EQ(logins(), 1u);
  EXPECT_TRUE(DWUserManager::sharedManager()->isUserLoggedIn());
}

// The login is finished with its profile or not at all: a profile that
// cannot be fetched leaves the session as it was and says so.
TEST_F(DWEmailLoginViewControllerTest, AFailedProfileFetchUndoesTheLogin) {
  // Each case fails the profile fetch after a successful login reply. The e-mail stored earlier
  // must come back, the id, password, login type and profile must be empty, and no login-key
  // notification may be posted (the count taken before signing in stays the same).
  struct Case {
    const char* name;
    json reply;
    int status;
    std::string alert;
  };
  const Case cases[] = {
      {"refused", {{"status", "ERROR"}, {"error_details", "Not found"}}, 200, kNoProfile},
      {"server down", json::object(), 503, std::string("Error / ") + kDWConnectionFailedMessage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto user = DWUserManager::sharedManager();
    user->setEmail(std::string("earlier@example.com"));
    server.setJSONReply(builderPath("user/get"), c.reply, c.status);
    const auto keysPosted = posted(DWUserManager::kSetUserLoginKeyNotification);
    auto email = showEmailLogin();
    signIn(email, "ann@example.com", "secret1");
    // The profile request carries "lk-7" from the login reply, so the fetch follows the login and
    // uses its key.
    EXPECT_EQ(server.requestsForPath(builderPath("user/get")).back().param("login_key"), "lk-7");
    while (topAlert() && topAlert()->title() == "Connection Error") ui::testing::tapAlertButton(0);
    EXPECT_EQ(topAlertText(), c.alert);
    EXPECT_FALSE(user->isUserLoggedIn());
    EXPECT_EQ(user->getId(), "");
    EXPECT_EQ(user->getPassword(), "");
    EXPECT_EQ(user->getEmail(), "earlier@example.com");
    EXPECT_FALSE(user->getLoginType());
    EXPECT_FALSE(user->haveUserProfile());
    EXPECT_EQ(posted(DWUserManager::kSetUserLoginKeyNotification), keysPosted);
    EXPECT_TRUE(email->buttonLogin()->isUserInteractionEnabled());
    EXPECT_FALSE(email->isLoggingIn());
    ui::testing::tapAlertButton("OK");
    // After a second the form is still presented, so the user can try again without reopening it.
    advance(1);
    EXPECT_TRUE(email->presentingViewController());  // the form stays for another try
    email->dismissViewControllerAnimated(false);
    container->dismissViewControllerAnimated(false);
  }
  // Another try with the profile served logs in.
  server.setJSONReply(builderPath("user/get"), {{"status", "SUCCESS"}, {"firstName", "Ann"}, {"thumb", ""}});
  signIn(showEmailLogin(), "ann@example.com", "secret1");
  EXPECT_TRUE(DWUserManager::sharedManager()->isUserLoggedIn());
  EXPECT_EQ(DWUserManager::sharedManager()->getId(), "7");
  EXPECT_EQ(DWUserManager::sharedManager()->getEmail(), "ann@example.com");
  ASSERT_TRUE(closed());
}

// Without an analytics identifier the profile is still requested once, but it is not stored and no
// login type is set. The welcome then has no name to use.
TEST_F(DWEmailLoginViewControllerTest, WithoutAnAnalyticsIdentifierTheProfileIsNotStored) {
  DWAnalyticsManager::sharedManager()->setUniqueIdentifier(std::nullopt);
  auto email = showEmailLogin();
  signIn(email, "ann@example.com", "secret1");
  EXPECT_EQ(server.requestsForPath(builderPath("user/get")).size(), 1u);
  EXPECT_FALSE(DWUserManager::sharedManager()->haveUserProfile());
  EXPECT_FALSE(DWUserManager::sharedManager()->getLoginType());
  EXPECT_EQ(topAlertText(), "Welcome Back! / You have been logged in.");
  ASSERT_TRUE(closed());

  // Its failure undoes the login and says what failed.
  DWUserManager::sharedManager()->logout();
  // The id is removed from the defaults directly, so the getId() check below sees only what the
  // second login leaves behind.
  fnd::UserDefaults::standard()->removeObjectForKey(DWUserManager::kUserIdKey);  // the first login's id
  server.setJSONReply(builderPath("user/get"), {{"status", "ERROR"}});
  auto second = showEmailLogin();
  signIn(second, "ann@example.com", "secret1");
  EXPECT_EQ(topAlertText(), kNoProfile);
  EXPECT_FALSE(DWUserManager::sharedManager()->isUserLoggedIn());
  EXPECT_EQ(DWUserManager::sharedManager()->getId(), "");
}

TEST_F(DWEmailLoginViewControllerTest, TheProfilePhotoIsFetchedOnlyFromAWebAddress) {
  // The stub server serves a 4×4 PNG at /photos/ann.png. Only the profile whose thumb is the
  // server's own address should fetch it; the file, ftp and empty values must not.
  auto png = gfx::Image::make(4, 4, gfx::Color::redColor())->pngData();
  server.setReply("/photos/ann.png", Reply::text(std::string(png->begin(), png->end()), 200, "image/png"));
  struct Case {
    std::string thumb;
    bool fetched;
  };
  const Case cases[] = {{server.baseURL() + "/photos/ann.png", true},
                        {"file:///etc/passwd", false},
                        {"ftp://127.0.0.1/photos/ann.png", false},
                        {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.thumb);
    DWUserManager::sharedManager()->logout();
    // Requests are cleared on every case, so each photo count covers only that case's login.
    server.clearRequests();
    server.setJSONReply(builderPath("user/get"), {{"status", "SUCCESS"}, {"firstName", "Ann"}, {"thumb", c.thumb}});
    auto email = showEmailLogin();
    signIn(email, "ann@example.com", "secret1");
    EXPECT_EQ(server.requestsForPath("/photos/ann.png").size(), c.fetched ? 1u : 0u);
    EXPECT_EQ(DWUserManager::sharedManager()->getUserPhoto() != nullptr, c.fetched);
    // Whether or not a photo was fetched, the login itself succeeds and closes the screens.
    EXPECT_TRUE(DWUserManager::sharedManager()->isUserLoggedIn());
    ASSERT_TRUE(closed());
  }
}

// Cancel returns to the landing screen with nothing presented on it. Try as Guest closes both
// screens and clears the "FACEBOOK" login type stored at the start.
TEST_F(DWEmailLoginViewControllerTest, GuestAndGoBack) {
  DWUserManager::sharedManager()->setLoginType(std::string("FACEBOOK"));
  auto email = showEmailLogin();
  tap(email->buttonCancel());
  advance(ui::ViewController::kTransitionDuration);
  EXPECT_TRUE(std::dynamic_pointer_cast<DWLoginViewController>(container->presentedViewController()));
  EXPECT_FALSE(container->presentedViewController()->presentedViewController());

  // The landing screen is dismissed without animation, so showEmailLogin() presents both screens
  // again from the container.
  container->dismissViewControllerAnimated(false);
  email = showEmailLogin();
  tap(email->buttonTryAsGuest());
  EXPECT_TRUE(closed());
  EXPECT_FALSE(DWUserManager::sharedManager()->getLoginType());
}

// The Facebook button on the e-mail login closes that screen and hands the sign-in to the landing
// screen, which stays presented. The check accepts a landing screen that is waiting for Facebook,
// and also one that shows no loading view.
TEST_F(DWEmailLoginViewControllerTest, FacebookIsHandedToTheLandingScreen) {
  auto email = showEmailLogin();
  auto landing = std::dynamic_pointer_cast<DWLoginViewController>(container->presentedViewController());
  tap(email->buttonFB());
  EXPECT_FALSE(landing->presentedViewController());
  EXPECT_TRUE(DWLoginViewControllerTestPeer::isWaitingForFacebook(*landing) || !landing->loadingView());
  EXPECT_EQ(container->presentedViewController(), landing);
}

TEST_F(DWEmailLoginViewControllerTest, ForgotPasswordOpensTheReset) {
  auto email = showEmailLogin();
  tap(email->buttonForgot());
  advance(ui::ViewController::kTransitionDuration);
  EXPECT_TRUE(std::dynamic_pointer_cast<DWPasswordResetViewController>(email->presentedViewController()));
}

// On a 320×480 screen the e-mail field's bottom is 288, which gives 288 + 10 − 264.5 = 33.5. The
// password field's bottom is 353, which gives 353 + 10 − 264.5 = 98.5. Each shift is measured from
// the unshifted form, not added to the shift before it. Whichever field caused the last shift,
// giving up the keyboard must restore every subview frame recorded before.
TEST_F(DWEmailLoginViewControllerTest, TheFormReturnsToItsPlaceWhateverFieldSetTheLastShift) {
  useScreen(320, 480);
  auto email = showEmailLogin();
  std::vector<gfx::Rect> before;
  for (const auto& v : email->view()->subviews()) before.push_back(v->frame());
  auto frames = [&] {
    std::vector<gfx::Rect> now;
    for (const auto& v : email->view()->subviews()) now.push_back(v->frame());
    return now;
  };
  // The e-mail field (bottom 288) moves the form up by 33.5.
  email->emailField()->becomeFirstResponder();
  EXPECT_DOUBLE_EQ(email->shiftValue(), 33.5);
  EXPECT_DOUBLE_EQ(email->emailField()->frame().minY(), 238 - 33.5);
  // The keyboard stays up for the password field (bottom 353): 98.5 from
  // where the form stands without the keyboard.
  email->passwordField()->becomeFirstResponder();
  EXPECT_DOUBLE_EQ(email->shiftValue(), 98.5);
  email->passwordField()->resignFirstResponder();
  EXPECT_EQ(frames(), before);

  // When the keyboard is announced again for the second field, the form
  // stands 98.5 up, and still comes back whole.
  email->emailField()->becomeFirstResponder();
  email->passwordField()->becomeFirstResponder();
  fnd::NotificationCenter::defaultCenter().post(ui::kKeyboardWillShowNotification);
  // The password field's unshifted top is 303 (bottom 353 minus its height of 50), so at 98.5 up
  // its top is 204.5 and not 303 − 132.
  EXPECT_DOUBLE_EQ(email->passwordField()->frame().minY(), 303 - 98.5);
  email->passwordField()->resignFirstResponder();
  EXPECT_EQ(frames(), before);
  // This lets the form's move animation finish before teardown.
  advance(kDWKeyboardMoveDuration);
}

}  // namespace
