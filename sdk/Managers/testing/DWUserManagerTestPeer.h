#pragma once
// What tests read of DWUserManager beyond what callers use.
// Application code never includes this header.
#include "sdk/Managers/DWUserManager.h"

class DWUserManagerTestPeer {
public:
  static bool isFacebookBusy(const DWUserManager& manager) { return manager.isFacebookBusy_; }
  static bool workaroundOneTimeRunFlag(const DWUserManager& manager) { return manager.workaroundOneTimeRunFlag_; }
  static bool isFallbackForBuiltin(const DWUserManager& manager) { return manager.isFallbackForBuiltin_; }
};
