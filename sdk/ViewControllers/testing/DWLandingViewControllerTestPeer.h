#pragma once
// What tests read of DWLandingViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/DWLandingViewController.h"

class DWLandingViewControllerTestPeer {
public:
  static const std::shared_ptr<ui::ImageView>& bannerImageView(const DWLandingViewController& controller) {
    return controller.bannerImageView_;
  }
};
