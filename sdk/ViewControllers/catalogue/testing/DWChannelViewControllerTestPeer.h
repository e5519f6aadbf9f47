#pragma once
// What tests read of DWChannelViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/catalogue/DWChannelViewController.h"
#include "sdk/ViewControllers/testing/DWInterstitialGateTestPeer.h"

class DWChannelViewControllerTestPeer {
public:
  static bool isWaitingForInterstitial(const DWChannelViewController& controller) {
    return controller.gate_ && DWInterstitialGateTestPeer::isWaiting(*controller.gate_);
  }
};
