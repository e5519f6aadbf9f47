#pragma once
// What tests read of DWFacebookDetailViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/social/DWFacebookDetailViewController.h"

class DWFacebookDetailViewControllerTestPeer {
public:
  static const std::shared_ptr<DWSocialItem>& si(const DWFacebookDetailViewController& controller) {
    return controller.si_;
  }
  static const std::shared_ptr<gfx::Image>& avatar(const DWFacebookDetailViewController& controller) {
    return controller.avatar_;
  }
  static const std::string& feedId(const DWFacebookDetailViewController& controller) { return controller.feedId_; }
  // The comments read so far, in reply order.
  static const DWPagedList<DWFeedComment>& commentsArray(const DWFacebookDetailViewController& controller) {
    return controller.comments_;
  }
  static bool loadedComments(const DWFacebookDetailViewController& controller) { return controller.loadedComments_; }
};
