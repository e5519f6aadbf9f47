#pragma once
// What tests read of DWSettingsCell beyond what callers use.
// Application code never includes this header.
#include "sdk/Views/accounts/DWSettingsCell.h"

class DWSettingsCellTestPeer {
public:
  static const std::string& actionType(const DWSettingsCell& cell) { return cell.actionType_; }
};
