/*
 * Exercises the password-reset screen through the AccountScreensTest fixture. The fixture's fake
 * server records requests by path and can script or hold replies, and its helpers show the screen,
 * type, tap and run the loop. The tests check which addresses reach user/resetPassword and what
 * that request carries. They also check how the controls lock while a reply is pending, which
 * alert each kind of reply brings, how the keyboard is dismissed and where the phone layout puts
 * each view.
 */
#include "sdk/ViewControllers/accounts/DWPasswordResetViewController.h"

#include <gtest/gtest.h>

#include "fnd/RunLoop.h"
#include "sdk/ViewControllers/accounts/AccountScreensFixture.h"
#include "ui/testing/Dialogs.h"

namespace {

using accounts_test::AccountScreensTest;
using accounts_test::builderPath;

// Alert texts are written as title and message joined by " / ", the form topAlertText returns.
constexpr const char* kAddressAlert =
    "Error / Please complete the email address field and make sure there are no mistakes.";
constexpr const char* kUnrecognized =
    "Unrecognized / The email address you provided was not recognized by our system. Please check your email "
    "address to make sure you are using the correct one.";

class DWPasswordResetViewControllerTest : public AccountScreensTest {
protected:
  void SetUp() override {
    AccountScreensTest::SetUp();
    // Each test starts with an accepting backend, so a valid address ends in the success alert
    // unless a test scripts another reply.
    server.setJSONReply(builderPath("user/resetPassword"), {{"status", "SUCCESS"}});
  }
  // Counts every recorded request to the reset path, so tests compare counts before and after an
  // action rather than relying on zero.
  std::size_t resets() const { return server.requestsForPath(builderPath("user/resetPassword")).size(); }
  // A finger lands on "OK" and leaves it without lifting there.
  static void pressOKAndSlideOff(const std::shared_ptr<DWPasswordResetViewController>& reset) {
    // The touch goes down at the button's centre, moves to (300, 560) outside it and ends there.
    // The test below still sees a request, so the send fires on touch down and not on a lift
    // inside the button.
    auto ok = reset->buttonSend();
    auto touch = ui::testing::touchDown(ok, gfx::Point(ok->bounds().midX(), ok->bounds().midY()));
    const double now = fnd::RunLoop::main().clock()->monotonic();
    touch.moveTo(gfx::Point(300, 560), now);
    touch.end(now);
  }
};

TEST_F(DWPasswordResetViewControllerTest, OnlyAValidAddressIsSent) {
  // Rejected here are an empty address, one with no dot after the "@", a one-letter ending and
  // "museum". Accepted are "com" and "info", including an extra subdomain.
  const std::pair<const char*, bool> cases[] = {
      {"", false},
      {"ann@example", false},
      {"ann@example.c", false},
      {"ann@example.museum", false},
      {"ann@example.com", true},
      {"ann@mail.example.info", true},
  };
  for (const auto& [address, sent] : cases) {
    SCOPED_TRACE(address);
    auto reset = showPasswordReset();
    const auto before = resets();
    type(reset->emailField(), address);
    tap(reset->buttonSend());
    settle();
    EXPECT_EQ(resets(), before + (sent ? 1 : 0));
    // A rejected address shows the alert, takes focus off the field and leaves "OK" usable for
    // another try.
    if (!sent) {
      EXPECT_EQ(topAlertText(), kAddressAlert);
      EXPECT_FALSE(reset->emailField()->isFirstResponder());
      EXPECT_TRUE(reset->buttonSend()->isUserInteractionEnabled());
    }
    // Every round closes the alert and dismisses the screen, so the next case gets a freshly shown
    // screen; for sent cases the alert closed is the success alert.
    ui::testing::tapAlertButton("OK");
    container->dismissViewControllerAnimated(false);
    runUntilIdle();
  }
}

TEST_F(DWPasswordResetViewControllerTest, OKSendsOnTouchDownWithoutALoggedInUser) {
  ASSERT_FALSE(DWUserManager::sharedManager()->isUserLoggedIn());
  auto reset = showPasswordReset();
  auto held = server.holdReplies(builderPath("user/resetPassword"));
  type(reset->emailField(), "ann@example.com");
  pressOKAndSlideOff(reset);
  // Holding the reply keeps the request pending, so the in-flight state can be checked before any
  // answer arrives.
  ASSERT_TRUE(runUntil([&] { return held->heldCount() == 1; }));
  // While the backend answers, the field and "OK" take no touches.
  EXPECT_FALSE(reset->emailField()->isUserInteractionEnabled());
  EXPECT_FALSE(reset->buttonSend()->isUserInteractionEnabled());
  // Cancel stays usable, so the person can leave while the request runs.
  EXPECT_TRUE(reset->buttonCancel()->isUserInteractionEnabled());
  const auto request = server.requestsForPath(builderPath("user/resetPassword")).back();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.param("email"), "ann@example.com");
  EXPECT_EQ(request.param("uuid"), "uuid-7");
  EXPECT_EQ(request.param("platform"), "iOS");
  // No user is logged in, so the request carries no user token.
  EXPECT_FALSE(request.has("userToken"));
  held->open();
  settle();
  EXPECT_EQ(topAlertText(),
            "Check Your Email / You have been sent an email with instructions on how to reset your password.");
  // The alert's "OK" ends the screen, back on the e-mail login.
  ui::testing::tapAlertButton("OK");
  // After the alert, one transition is enough for the reset screen to go. The e-mail login is then
  // the deepest screen in the presented chain, with nothing above it.
  advance(ui::ViewController::kTransitionDuration);
  EXPECT_TRUE(std::dynamic_pointer_cast<DWEmailLoginViewController>(
      container->presentedViewController()->presentedViewController()));
  EXPECT_FALSE(container->presentedViewController()->presentedViewController()->presentedViewController());
}

// Only the backend's refusal says the address is unknown; a request that got
// no readable reply says the connection failed.
TEST_F(DWPasswordResetViewControllerTest, ARefusalSaysUnrecognizedAConnectionFailureSaysSo) {
  const std::string connectionFailed = std::string("Error / ") + kDWConnectionFailedMessage;
  const struct {
    const char* name;
    devserver::Reply reply;
    std::string alert;
  } failures[] = {
      {"refused", devserver::Reply::json({{"status", "ERROR"}, {"error_details", "unknown address"}}), kUnrecognized},
      {"server down", devserver::Reply::text("down", 503), connectionFailed},
      {"no JSON object", devserver::Reply::json(nlohmann::json::array()), connectionFailed},
  };
  auto reset = showPasswordReset();
  type(reset->emailField(), "ann@example.com");
  // One screen and one typed address serve every failure, which also checks that each failure
  // re-enables the controls for the next attempt.
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.name);
    server.setReply(builderPath("user/resetPassword"), failure.reply);
    const auto before = resets();
    tap(reset->buttonSend());
    settle();
    EXPECT_EQ(resets(), before + 1);
    while (topAlert() && topAlert()->title() == "Connection Error") ui::testing::tapAlertButton(0);
    EXPECT_EQ(topAlertText(), failure.alert);
    EXPECT_EQ(reset->emailField()->text(), "ann@example.com");
    EXPECT_TRUE(reset->emailField()->isUserInteractionEnabled());
    EXPECT_TRUE(reset->buttonSend()->isUserInteractionEnabled());
    ui::testing::tapAlertButton("OK");
  }
}

TEST_F(DWPasswordResetViewControllerTest, TheReturnKeyOnlyClosesTheKeyboard) {
  auto reset = showPasswordReset();
  type(reset->emailField(), "ann@example.com");
  // The return key reports itself handled and drops focus; settle then shows that no request was
  // sent.
  EXPECT_TRUE(reset->emailField()->returnKey());
  EXPECT_FALSE(reset->emailField()->isFirstResponder());
  settle();
  EXPECT_EQ(resets(), 0u);
  // A touch on the background closes it as well.
  reset->emailField()->becomeFirstResponder();
  ui::testing::tap(reset->view(), gfx::Point(10, 500));
  EXPECT_FALSE(reset->emailField()->isFirstResponder());
}

TEST_F(DWPasswordResetViewControllerTest, LayoutOnAPhone) {
  auto reset = showPasswordReset();
  reset->view()->layoutIfNeeded();
  // Expected frames on the fixture's phone screen. The e-mail field (x 52.5 to 267.5) and "OK"
  // (267.5 to 310.5) share the box's row and abut, and "OK" ends at the box's right edge, 9.5 +
  // 301 = 310.5.
  EXPECT_EQ(reset->buttonCancel()->frame(), gfx::Rect(5, 25, 29, 29));
  EXPECT_EQ(reset->labelTitle()->frame(), gfx::Rect(30, 104, 260, 26));
  EXPECT_EQ(reset->labelInstructions()->frame(), gfx::Rect(9.5, 160, 301, 42));
  EXPECT_EQ(reset->passwordResetBox()->frame(), gfx::Rect(9.5, 218, 301, 42));
  EXPECT_EQ(reset->buttonSend()->frame(), gfx::Rect(267.5, 218, 43, 42));
  EXPECT_EQ(reset->emailField()->frame(), gfx::Rect(52.5, 218, 215, 42));
  EXPECT_FALSE(reset->shouldAutorotate());
}

}  // namespace
