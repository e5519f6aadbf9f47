/*
 * Each accessor returns a const reference to the controller's own member. The reference is valid
 * only while that controller lives, and it shows any later change to the pointer, not a snapshot.
 * Tests can check the login screen's backdrop, login box, both text fields and both buttons
 * without the controller exposing them.
 */
#pragma once
// What tests read of DWVineLoginViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/social/DWVineLoginViewController.h"

// All six accessors are static and keep no state, so one peer serves any number of controllers.
class DWVineLoginViewControllerTestPeer {
public:
  static const std::shared_ptr<ui::View>& backView(const DWVineLoginViewController& controller) {
    return controller.backView_;
  }
  static const std::shared_ptr<ui::View>& loginBox(const DWVineLoginViewController& controller) {
    return controller.loginBox_;
  }
  static const std::shared_ptr<ui::TextField>& loginTextField(const DWVineLoginViewController& controller) {
    return controller.loginTextField_;
  }
  static const std::shared_ptr<ui::TextField>& passwordTextField(const DWVineLoginViewController& controller) {
    return controller.passwordTextField_;
  }
  static const std::shared_ptr<ui::Button>& loginButton(const DWVineLoginViewController& controller) {
    return controller.loginButton_;
  }
  static const std::shared_ptr<ui::Button>& cancelButton(const DWVineLoginViewController& controller) {
    return controller.cancelButton_;
  }
};
