#pragma once
// What tests read of DWTumblrLoginViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/social/DWTumblrLoginViewController.h"

class DWTumblrLoginViewControllerTestPeer {
public:
  static bool isRequestRunning(const DWTumblrLoginViewController& controller) {
    return controller.dataFetcher_ != nullptr;
  }
};
