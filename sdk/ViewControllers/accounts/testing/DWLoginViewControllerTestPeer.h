#pragma once
// What tests read of DWLoginViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/accounts/DWLoginViewController.h"

class DWLoginViewControllerTestPeer {
public:
  static const std::shared_ptr<ui::Button>& buttonFB(const DWLoginViewController& controller) {
    return controller.buttonFB_;
  }
  static const std::shared_ptr<ui::Label>& signInLabel(const DWLoginViewController& controller) {
    return controller.signInLabel_;
  }
  static const std::shared_ptr<ui::Button>& buttonSignup(const DWLoginViewController& controller) {
    return controller.buttonSignup_;
  }
  static const std::shared_ptr<ui::Button>& buttonLogin(const DWLoginViewController& controller) {
    return controller.buttonLogin_;
  }
  static const std::shared_ptr<ui::View>& separatorView(const DWLoginViewController& controller) {
    return controller.separatorView_;
  }
  static double shiftValue(const DWLoginViewController& controller) { return controller.shiftValue_; }
  // True from the Facebook button until the sign-in answers or its time limit.
  static bool isWaitingForFacebook(const DWLoginViewController& controller) { return controller.waitingForFacebook_; }
};
