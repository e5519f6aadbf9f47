#pragma once
// What tests read of DW_QXSlideOutNavigationController beyond what callers use.
// Application code never includes this header.
#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"

class DW_QXSlideOutNavigationControllerTestPeer {
public:
  // The container's own interstitial is awaited (its view takes no touches).
  static bool isWaitingForInterstitial(const DW_QXSlideOutNavigationController& controller) {
    return controller.waitingForInterstitial_;
  }
};
