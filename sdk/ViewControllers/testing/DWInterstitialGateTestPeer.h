#pragma once
// What tests read of DWInterstitialGate beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/DWInterstitialGate.h"

class DWInterstitialGateTestPeer {
public:
  // True while the gate waits for an interstitial's end.
  static bool isWaiting(const DWInterstitialGate& gate) { return gate.waiting_; }
};
