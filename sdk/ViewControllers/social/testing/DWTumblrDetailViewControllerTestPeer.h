#pragma once
// What tests read of DWTumblrDetailViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/social/DWTumblrDetailViewController.h"

class DWTumblrDetailViewControllerTestPeer {
public:
  static const std::shared_ptr<DWSocialItem>& si(const DWTumblrDetailViewController& controller) {
    return controller.si_;
  }
  static const std::shared_ptr<gfx::Image>& avatar(const DWTumblrDetailViewController& controller) {
    return controller.avatar_;
  }
  // The notes loaded, in reply order.
  static const DWPagedList<DWFeedComment>& commentsArray(const DWTumblrDetailViewController& controller) {
    return controller.notes_;
  }
  // A load has ended, with a page or a failure.
  static bool loadedComments(const DWTumblrDetailViewController& controller) { return controller.loadedComments_; }
};
