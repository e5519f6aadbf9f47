/*
 * Tests the Vine login sheet alone, with a stub delegate that only records the username and
 * password pairs it receives. Each test starts on a 320 by 568 phone at scale 2. Each shownSheet()
 * call builds a new root screen, attaches the stub delegate, shows a new sheet and runs until
 * idle. The cases cover field checks and their alerts, hand-off to the delegate, closing without a
 * login, layout per device, and how the sheet moves with keyboard notifications.
 */
#include "sdk/ViewControllers/social/DWVineLoginViewController.h"

#include <gtest/gtest.h>

#include "fnd/Device.h"
#include "fnd/NotificationCenter.h"
#include "support/FormInput.h"
#include "support/PlatformTest.h"
#include "support/ScreenHarness.h"
#include "ui/Window.h"

namespace {

// Captures every pair passed on, so tests can check both what arrived and that nothing did.
struct LoginScreen : DWVineLoginViewControllerDelegate {
  std::vector<std::pair<std::string, std::string>> logins;
  void vineLoginWithUsername(const std::string& username, const std::string& password) override {
    logins.emplace_back(username, password);
  }
};

// Starts from the default phone profile and sets the point height and native bounds. Width stays
// 320 points; native width is 320 times the scale. Example: phone(736, 2208, 3) gives native
// bounds 960 by 2208.
fnd::DeviceProfile phone(double height, double nativeHeight, double nativeScale) {
  auto profile = fnd::DeviceProfile::phone();
  profile.screenBounds = {320, height};
  profile.nativeBounds = {320 * nativeScale, nativeHeight};
  profile.nativeScale = nativeScale;
  return profile;
}

class DWVineLoginViewControllerTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    fnd::Device::setCurrent(phone(568, 1136, 2));
  }
  // Releases the harness before the base TearDown runs.
  void TearDown() override {
    harness.reset();
    PlatformTest::TearDown();
  }
  // Each call replaces the harness, so every sheet in a loop sits over a new root screen.
  std::shared_ptr<DWVineLoginViewController> shownSheet() {
    harness.emplace(ui::make<ui::ViewController>());
    auto sheet = ui::make<DWVineLoginViewController>();
    sheet->setDelegate(screen);
    sheet->show();
    runUntilIdle();
    return sheet;
  }
  void fill(const std::shared_ptr<DWVineLoginViewController>& sheet, const std::string& email,
            const std::string& password) {
    testing_support::typeInto(sheet->loginTextField(), email);
    testing_support::typeInto(sheet->passwordTextField(), password);
  }

  std::shared_ptr<LoginScreen> screen = std::make_shared<LoginScreen>();
  std::optional<testing_support::ScreenHarness> harness;
};

TEST_F(DWVineLoginViewControllerTest, ShowLaysTheSheetOverTheRootScreenWithTheKeyboardOnTheEmailField) {
  auto sheet = shownSheet();
  EXPECT_EQ(sheet->view()->superview(), harness->menu->view());
  EXPECT_TRUE(sheet->loginTextField()->isFirstResponder());
  EXPECT_EQ(sheet->loginTextField()->placeholder(), "Email");
  EXPECT_EQ(sheet->passwordTextField()->placeholder(), "Password");
  EXPECT_TRUE(sheet->passwordTextField()->isSecureTextEntry());
  // The box is 310 by 159 and centred vertically: (568 − 159) / 2 = 204.5. Two 140-wide buttons
  // sit side by side inside it. The back view is twice the screen height.
  EXPECT_EQ(sheet->loginBox()->frame(), gfx::Rect(5, (568 - 159) / 2.0, 310, 159));
  EXPECT_EQ(sheet->loginButton()->frame(), gfx::Rect(10, 105, 140, 44));
  EXPECT_EQ(sheet->cancelButton()->frame(), gfx::Rect(160, 105, 140, 44));
  EXPECT_EQ(sheet->backView()->frame().height(), 568 * 2);
}

// Every check stops at its alert and leaves the sheet and its fields as they are.
TEST_F(DWVineLoginViewControllerTest, LoginChecksTheFieldsInOrder) {
  struct Case {
    std::string email, password, alert;
  } cases[] = {
      {"", "secret", "Error / Please enter your email address"},
      {"", "", "Error / Please enter your email address"},
      {"ann@example.museum", "secret", "Error / Please enter valid email address"},
      {"ann@example", "secret", "Error / Please enter valid email address"},
      {"ann example.com", "secret", "Error / Please enter valid email address"},
      {"ann@example.com", "", "Error / Please enter the Password"},
  };
  auto sheet = shownSheet();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.email + " | " + c.password);
    fill(sheet, c.email, c.password);
    testing_support::tapMiddle(sheet->loginButton());
    EXPECT_EQ(testing_support::topAlertText(), c.alert);
    // The alert is closed without animation so the next case starts with nothing on top.
    testing_support::topAlert()->dismissWithClickedButtonIndex(0, false);
    EXPECT_TRUE(sheet->isShown());
    EXPECT_EQ(sheet->loginTextField()->text(), c.email);
    EXPECT_EQ(sheet->passwordTextField()->text(), c.password);
  }
  EXPECT_TRUE(screen->logins.empty());
}

// Each case needs a new sheet, because an accepted login closes the one that sent it.
TEST_F(DWVineLoginViewControllerTest, AnyPasswordAndFourLetterEndingsPassToTheDelegateAsTyped) {
  const std::pair<std::string, std::string> cases[] = {
      {"ann@example.info", "x"},
      {"bob.smith+vine@mail.example.co", " 'quoted' \\ pass"},
  };
  for (const auto& [email, password] : cases) {
    SCOPED_TRACE(email);
    auto sheet = shownSheet();
    fill(sheet, email, password);
    testing_support::tapMiddle(sheet->loginButton());
    EXPECT_EQ(testing_support::topAlert(), nullptr);
    ASSERT_FALSE(screen->logins.empty());
    EXPECT_EQ(screen->logins.back(), std::make_pair(email, password));
    EXPECT_FALSE(sheet->isShown());
  }
}

// With the delegate cleared, Login still closes the sheet and nothing is recorded.
TEST_F(DWVineLoginViewControllerTest, CancelAndALoginWithoutDelegateCloseTheSheetSilently) {
  auto sheet = shownSheet();
  fill(sheet, "ann@example.com", "secret");
  testing_support::tapMiddle(sheet->cancelButton());
  EXPECT_FALSE(sheet->isShown());
  EXPECT_TRUE(screen->logins.empty());

  sheet->setDelegate({});
  sheet->show();
  fill(sheet, "ann@example.com", "secret");
  testing_support::tapMiddle(sheet->loginButton());
  EXPECT_FALSE(sheet->isShown());
  EXPECT_TRUE(screen->logins.empty());
}

TEST_F(DWVineLoginViewControllerTest, ASecondShowingStartsWithEmptyFields) {
  auto sheet = shownSheet();
  fill(sheet, "ann@example.com", "secret");
  testing_support::tapMiddle(sheet->cancelButton());
  sheet->show();
  EXPECT_TRUE(sheet->isShown());
  EXPECT_EQ(sheet->loginTextField()->text(), "");
  EXPECT_EQ(sheet->passwordTextField()->text(), "");
}

TEST_F(DWVineLoginViewControllerTest, ReturnAndATouchBesideTheFieldsPutTheKeyboardAway) {
  auto sheet = shownSheet();
  sheet->loginTextField()->returnKey();
  EXPECT_FALSE(sheet->loginTextField()->isFirstResponder());
  sheet->passwordTextField()->becomeFirstResponder();
  ui::testing::tap(sheet->backView(), gfx::Point(5, 5));
  EXPECT_FALSE(sheet->passwordTextField()->isFirstResponder());
}

// Where the sheet sits while shown, and after the keyboard has come up and gone.
TEST_F(DWVineLoginViewControllerTest, SmallerPhonesLiftTheSheetBySixtyPoints) {
  struct Case {
    const char* name;
    fnd::DeviceProfile device;
    double shownY, withKeyboardY;
  } cases[] = {
      {"480-point phone", phone(480, 960, 2), -60, -60},
      {"568-point phone", phone(568, 1136, 2), 0, 0},
      {"667-point phone", phone(667, 1334, 2), 0, 0},
      {"736-point phone", phone(736, 2208, 3), 0, 0},
      {"zoomed 667 phone", phone(667, 2001, 3), 0, 0},
      {"tablet", fnd::DeviceProfile::pad(), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fnd::Device::setCurrent(c.device);
    auto sheet = shownSheet();
    EXPECT_EQ(sheet->view()->frame().minY(), c.shownY);
    fnd::NotificationCenter::defaultCenter().post(ui::kKeyboardWillShowNotification);
    EXPECT_EQ(sheet->view()->frame().minY(), c.withKeyboardY);
    fnd::NotificationCenter::defaultCenter().post(ui::kKeyboardWillHideNotification);
    EXPECT_EQ(sheet->view()->frame().minY(), 0);
    testing_support::tapMiddle(sheet->cancelButton());
  }
}

// The box is half the screen wide and centred horizontally.
TEST_F(DWVineLoginViewControllerTest, OnATabletTheBoxIsHalfTheScreenWide) {
  fnd::Device::setCurrent(fnd::DeviceProfile::pad());
  auto sheet = shownSheet();
  const double width = fnd::Device::current().screenBounds.width;
  EXPECT_EQ(sheet->loginBox()->frame().width(), width * 0.5);
  EXPECT_EQ(sheet->loginBox()->frame().midX(), width * 0.5);
}

// Once cancelled, the sheet ignores the hide notification, so it stays at −60 instead of returning
// to 0.
TEST_F(DWVineLoginViewControllerTest, AClosedSheetNoLongerFollowsTheKeyboard) {
  fnd::Device::setCurrent(phone(480, 960, 2));
  auto sheet = shownSheet();
  testing_support::tapMiddle(sheet->cancelButton());
  fnd::NotificationCenter::defaultCenter().post(ui::kKeyboardWillHideNotification);
  EXPECT_EQ(sheet->view()->frame().minY(), -60);
}

}  // namespace
