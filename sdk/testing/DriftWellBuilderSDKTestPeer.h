#pragma once
// What tests read of DriftWellBuilderSDK beyond what callers use.
// Application code never includes this header.
#include "sdk/DriftWellBuilderSDK.h"

class DriftWellBuilderSDKTestPeer {
public:
  // A configuration fetch failed: a retry waits for the alert's "OK", the
  // network or the next activation.
  static bool configurationRetryPending(const DriftWellBuilderSDK& object) { return object.configurationRetryPending_; }
};
