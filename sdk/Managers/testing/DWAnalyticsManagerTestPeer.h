#pragma once
// What tests read of DWAnalyticsManager beyond what callers use.
// Application code never includes this header.
#include "sdk/Managers/DWAnalyticsManager.h"

class DWAnalyticsManagerTestPeer {
public:
  static const std::optional<fnd::Date>& sessionStartTime(const DWAnalyticsManager& manager) {
    return manager.sessionStart_;
  }
};
