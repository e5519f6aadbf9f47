#pragma once
// The account screens as the application shows them: the menu container is
// the root of the application delegate's key window, the login landing
// screen is presented on it by showLoginScreen, and the local stub server
// plays the builder backend.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "devserver/StubServer.h"
#include "fnd/Device.h"
#include "fnd/NotificationCenter.h"
#include "sdk/APIClients/BackendTestSupport.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"
#include "sdk/ViewControllers/accounts/DWEmailLoginViewController.h"
#include "sdk/ViewControllers/accounts/DWLoginViewController.h"
#include "support/FormInput.h"
#include "sdk/ViewControllers/accounts/DWPasswordResetViewController.h"
#include "sdk/ViewControllers/accounts/DWRegisterViewController.h"
#include "support/ScreenHarness.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Synthetic.h"

namespace accounts_test {

inline std::string builderPath(const std::string& endpoint) { return "/dwbbuilder/client/" + endpoint; }

class AccountScreensTest : public testing_support::BackendTest {
protected:
  void SetUp() override {
    BackendTest::SetUp();
    useScreen(320, 568);
    DWAnalyticsManager::sharedManager()->setUniqueIdentifier(std::string("uuid-7"));
    auto config = DWConfigManager::sharedManager();
    config->setAreHomeEnabled(false);
    config->setAreWatchLaterEnabled(false);
    config->setDisableLogin(false);
    container = DW_QXSlideOutNavigationController::slideOutNavigation();
    container->setupMenu();
    window = ui::make<ui::Window>();
    appDelegate->appWindow = window;
    ui::Application::shared()->setDelegate(appDelegate);
    window->setRootViewController(container);
    window->makeKeyAndVisible();
    runUntilIdle();
  }
  void TearDown() override {
    if (window) window->setRootViewController(nullptr);
    container.reset();
    window.reset();
    BackendTest::TearDown();
  }

  // A phone of this screen size; the window takes it too.
  void useScreen(double width, double height) {
    auto profile = fnd::DeviceProfile::phone();
    profile.screenBounds = {width, height};
    fnd::Device::setCurrent(profile);
    if (window) window->setFrame(gfx::Rect(0, 0, width, height));
  }

  // The landing screen as the menu presents it (not animated).
  std::shared_ptr<DWLoginViewController> showLanding() {
    container->showLoginScreen();
    runUntilIdle();
    auto landing = std::dynamic_pointer_cast<DWLoginViewController>(container->presentedViewController());
    EXPECT_TRUE(landing);
    return landing;
  }
  // The landing screen's "Log In", after the presentation's animation.
  std::shared_ptr<DWEmailLoginViewController> showEmailLogin() {
    auto landing = showLanding();
    if (!landing) return nullptr;
    tap(landing->buttonLogin());
    advance(ui::ViewController::kTransitionDuration);
    auto email = std::dynamic_pointer_cast<DWEmailLoginViewController>(landing->presentedViewController());
    EXPECT_TRUE(email);
    return email;
  }

  // The landing screen's sign-up, after the presentation's animation.
  std::shared_ptr<DWRegisterViewController> showSignUp() {
    auto landing = showLanding();
    if (!landing) return nullptr;
    tap(landing->buttonSignup());
    advance(ui::ViewController::kTransitionDuration);
    auto screen = std::dynamic_pointer_cast<DWRegisterViewController>(landing->presentedViewController());
    EXPECT_TRUE(screen);
    return screen;
  }
  // The e-mail login's "Forgot password?", after the presentation's animation.
  std::shared_ptr<DWPasswordResetViewController> showPasswordReset() {
    auto email = showEmailLogin();
    if (!email) return nullptr;
    tap(email->buttonForgot());
    advance(ui::ViewController::kTransitionDuration);
    auto screen = std::dynamic_pointer_cast<DWPasswordResetViewController>(email->presentedViewController());
    EXPECT_TRUE(screen);
    return screen;
  }

  static void tap(const std::shared_ptr<ui::View>& view) { testing_support::tapMiddle(view); }
  static void type(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
    testing_support::typeInto(field, text);
  }
  static std::shared_ptr<ui::AlertView> topAlert() { return testing_support::topAlert(); }
  static std::string topAlertText() { return testing_support::topAlertText(); }

  std::shared_ptr<testing_support::HarnessAppDelegate> appDelegate =
      std::make_shared<testing_support::HarnessAppDelegate>();
  std::shared_ptr<DW_QXSlideOutNavigationController> container;
  std::shared_ptr<ui::Window> window;
};

}  // namespace accounts_test
