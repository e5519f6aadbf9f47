/*
 * Static accessors hand tests references to the controller's cancel, login, Facebook, forgot and
 * guest button fields, valid only while that controller lives.
 */
#pragma once
// What tests read of DWEmailLoginViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/accounts/DWEmailLoginViewController.h"

class DWEmailLoginViewControllerTestPeer {
public:
  static const std::shared_ptr<ui::Button>& buttonCancel(const DWEmailLoginViewController& controller) {
    return controller.buttonCancel_;
  }
  static const std::shared_ptr<ui::Button>& buttonLogin(const DWEmailLoginViewController& controller) {
    return controller.buttonLogin_;
  }
  static const std::shared_ptr<ui::Button>& buttonFB(const DWEmailLoginViewController& controller) {
    return controller.buttonFB_;
  }
  static const std::shared_ptr<ui::Button>& buttonForgot(const DWEmailLoginViewController& controller) {
    return controller.buttonForgot_;
  }
  static const std::shared_ptr<ui::Button>& buttonTryAsGuest(const DWEmailLoginViewController& controller) {
    return controller.buttonTryAsGuest_;
  }
  // Returned by value: a snapshot of the shift at the call, not later keyboard moves.
  static double shiftValue(const DWEmailLoginViewController& controller) { return controller.shiftValue_; }
};
