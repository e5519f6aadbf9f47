#pragma once
// What tests read of DWTumblrViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/social/DWTumblrViewController.h"

class DWTumblrViewControllerTestPeer {
public:
  // A page has arrived and waits for its posts to measure.
  static bool isMeasuringPage(const DWTumblrViewController& controller) { return controller.pending_.has_value(); }
  // The post the open comment box reblogs.
  static const std::shared_ptr<DWSocialItem>& postForCommenting(const DWTumblrViewController& controller) {
    return controller.postForCommenting_;
  }
};
