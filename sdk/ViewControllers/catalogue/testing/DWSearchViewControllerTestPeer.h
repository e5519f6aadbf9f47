#pragma once
// What tests read of DWSearchViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/catalogue/DWSearchViewController.h"

class DWSearchViewControllerTestPeer {
public:
  static bool firstTime(const DWSearchViewController& controller) { return controller.firstTime_; }
};
