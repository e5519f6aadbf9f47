#pragma once
// What tests read of DWLoginViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/accounts/DWLoginViewController.h"

class DWLoginViewControllerTestPeer {
public:
  // True from the Facebook button until the sign-in answers or its time limit.
  static bool isWaitingForFacebook(const DWLoginViewController& controller) { return controller.waitingForFacebook_; }
};
