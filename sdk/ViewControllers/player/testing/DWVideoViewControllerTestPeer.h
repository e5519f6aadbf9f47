#pragma once
// What tests read of DWVideoViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "sdk/ViewControllers/testing/DWInterstitialGateTestPeer.h"

class DWVideoViewControllerTestPeer {
public:
  static const std::shared_ptr<DWActivityIndicatorView>& existingActivityIndicatorView(const DWVideoViewController& controller) {
    return controller.activityIndicatorView_;
  }
  static const std::shared_ptr<ui::Label>& playbackFailedLabel(const DWVideoViewController& controller) {
    return controller.playbackFailedLabel_;
  }
  static bool isWaitingForInterstitial(const DWVideoViewController& controller) {
    return controller.gate_ && DWInterstitialGateTestPeer::isWaiting(*controller.gate_);
  }
};
