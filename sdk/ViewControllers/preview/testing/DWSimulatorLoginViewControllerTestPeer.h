#pragma once
// What tests read of DWSimulatorLoginViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/preview/DWSimulatorLoginViewController.h"

class DWSimulatorLoginViewControllerTestPeer {
public:
  static const std::shared_ptr<ui::ImageView>& loginBox(const DWSimulatorLoginViewController& controller) {
    return controller.loginBox_;
  }
  static const std::shared_ptr<ui::Button>& buttonLogin(const DWSimulatorLoginViewController& controller) {
    return controller.buttonLogin_;
  }
  static double shiftValue(const DWSimulatorLoginViewController& controller) { return controller.shiftValue_; }
};
