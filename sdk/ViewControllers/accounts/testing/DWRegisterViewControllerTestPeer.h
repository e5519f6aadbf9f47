#pragma once
// What tests read of DWRegisterViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/accounts/DWRegisterViewController.h"

class DWRegisterViewControllerTestPeer {
public:
  // True from "Sign Me Up" until the backend has answered.
  static bool isRegistering(const DWRegisterViewController& controller) { return controller.registering_; }
};
