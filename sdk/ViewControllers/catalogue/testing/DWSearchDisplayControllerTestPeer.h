#pragma once
// What tests read of DWSearchDisplayController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/catalogue/DWSearchDisplayController.h"

class DWSearchDisplayControllerTestPeer {
public:
  static bool pausesBeforeSearching(const DWSearchDisplayController& controller) {
    return controller.pausesBeforeSearching_;
  }
  static double pausesTimerInterval(const DWSearchDisplayController& controller) {
    return controller.pausesTimerInterval_;
  }
  static const std::shared_ptr<fnd::Timer>& pauseTimer(const DWSearchDisplayController& controller) {
    return controller.pauseTimer_;
  }
  static net::OperationPtr searchOperation(const DWSearchDisplayController& controller) {
    return controller.search_.operation();
  }
};
