#pragma once
// What tests read of DWTwitterCore beyond what callers use.
// Application code never includes this header.
#include "sdk/Managers/DWTwitterCore.h"

class DWTwitterCoreTestPeer {
public:
  static int selectedAccount(const DWTwitterCore& core) { return core.selectedAccount_; }
  // The sheet shown for the last choice among two or more accounts.
  static std::shared_ptr<ui::ActionSheet> accountSheet(const DWTwitterCore& core) { return core.accountSheet_; }
};
