#pragma once
// What tests read of DWChannelViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/catalogue/DWChannelViewController.h"
#include "sdk/ViewControllers/testing/DWInterstitialGateTestPeer.h"

class DWChannelViewControllerTestPeer {
public:
  static std::optional<long long> totalCount(const DWChannelViewController& controller) {
    return controller.list_.total();
  }
  // The tapped list position waiting for the interstitial gate.
  static const std::optional<ui::IndexPath>& selectedVideoPath(const DWChannelViewController& controller) {
    return controller.selectedVideoPath_;
  }
  static bool isWaitingForInterstitial(const DWChannelViewController& controller) {
    return controller.gate_ && DWInterstitialGateTestPeer::isWaiting(*controller.gate_);
  }
};
