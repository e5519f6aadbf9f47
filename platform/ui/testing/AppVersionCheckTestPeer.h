#pragma once
// What tests read of AppVersionCheck beyond what callers use.
// Application code never includes this header.
#include "ui/AppVersionCheck.h"

namespace ui {

class AppVersionCheckTestPeer {
public:
  static const std::string& appName(const AppVersionCheck& check) { return check.appName_; }
  static AppVersionAlertType alertType(const AppVersionCheck& check) { return check.alertType_; }
  static int lookupCount(const AppVersionCheck& check) { return check.lookups_; }
};

}  // namespace ui
