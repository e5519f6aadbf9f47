#pragma once
// What tests read of DWTweetDetailViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/social/DWTweetDetailViewController.h"

class DWTweetDetailViewControllerTestPeer {
public:
  static const std::vector<DWTweetReply>& repliesArray(const DWTweetDetailViewController& controller) {
    return controller.repliesArray_;
  }
};
