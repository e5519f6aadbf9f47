#pragma once
// What tests read of DriftWellBuilderSDK beyond what callers use.
// Application code never includes this header.
#include "sdk/DriftWellBuilderSDK.h"

class DriftWellBuilderSDKTestPeer {
public:
  // A configuration fetch failed: a retry waits for the network or the next
  // activation.
  static bool configurationRetryPending(const DriftWellBuilderSDK& object) { return object.configurationRetryPending_; }
  static const std::shared_ptr<net::NetworkStatusMonitor>& serverReach(const DriftWellBuilderSDK& object) {
    return object.serverReach_;
  }
  static const std::shared_ptr<net::NetworkStatusMonitor>& internetReach(const DriftWellBuilderSDK& object) {
    return object.internetReach_;
  }
  static const std::shared_ptr<net::NetworkStatusMonitor>& wifiReach(const DriftWellBuilderSDK& object) {
    return object.wifiReach_;
  }
  static const nlohmann::json& storedSetupMenuResponse(const DriftWellBuilderSDK& object) {
    return object.storedSetupMenuResponse_;
  }
  static const std::shared_ptr<net::URLCache>& cache(const DriftWellBuilderSDK& object) { return object.cache_; }
  static bool isLaunched(const DriftWellBuilderSDK& object) { return object.isLaunched_; }
  static bool needsToReloadSDK(const DriftWellBuilderSDK& object) { return object.needsToReloadSDK_; }
  static bool isConnectionNotReachable(const DriftWellBuilderSDK& object) { return object.isConnectionNotReachable_; }
};
