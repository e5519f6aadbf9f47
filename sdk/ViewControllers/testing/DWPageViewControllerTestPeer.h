#pragma once
// What tests read of DWPageViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/DWPageViewController.h"

class DWPageViewControllerTestPeer {
public:
  static const std::shared_ptr<ui::Button>& backButton(const DWPageViewController& controller) {
    return controller.backButton_;
  }
  static const std::shared_ptr<ui::Button>& forwardButton(const DWPageViewController& controller) {
    return controller.forwardButton_;
  }
  static const std::shared_ptr<ui::Button>& refreshButton(const DWPageViewController& controller) {
    return controller.refreshButton_;
  }
};
