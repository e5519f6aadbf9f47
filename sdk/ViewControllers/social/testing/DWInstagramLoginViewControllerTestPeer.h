#pragma once
// What tests read of DWInstagramLoginViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/social/DWInstagramLoginViewController.h"

class DWInstagramLoginViewControllerTestPeer {
public:
  static const std::shared_ptr<ui::ActivityIndicatorView>& activityIndicator(const DWInstagramLoginViewController& controller) {
    return controller.activityIndicator_;
  }
};
