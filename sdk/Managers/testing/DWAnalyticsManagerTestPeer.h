#pragma once
// What tests read of DWAnalyticsManager beyond what callers use.
// Application code never includes this header.
#include "sdk/Managers/DWAnalyticsManager.h"

class DWAnalyticsManagerTestPeer {
public:
  static const std::optional<std::string>& sessionID(const DWAnalyticsManager& manager) { return manager.sessionID_; }
  static const std::optional<fnd::Date>& sessionStartTime(const DWAnalyticsManager& manager) {
    return manager.sessionStart_;
  }
  static const std::string& videoPlayIdentity(const DWAnalyticsManager& manager) { return manager.videoPlayIdentity_; }
  static bool applicationStarting(const DWAnalyticsManager& manager) { return manager.applicationStarting_; }
  static const std::shared_ptr<fnd::LocationManager>& locationManager(const DWAnalyticsManager& manager) {
    return manager.locationManager_;
  }
  static const std::optional<DWLocation>& userLocation(const DWAnalyticsManager& manager) {
    return manager.userLocation_;
  }
};
