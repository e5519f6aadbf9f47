#pragma once
// What tests read of DWBuilderClient beyond what callers use.
// Application code never includes this header.
#include "sdk/APIClients/DWBuilderClient.h"

class DWBuilderClientTestPeer {
public:
  static const std::optional<std::string>& vineUserKey(const DWBuilderClient& client) { return client.vineUserKey_; }
  static const std::shared_ptr<fnd::Timer>& fbCheckTimer(const DWBuilderClient& client) { return client.fbCheckTimer_; }
};
