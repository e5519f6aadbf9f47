#pragma once
// What tests read of DWInstagramDetailViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/social/DWInstagramDetailViewController.h"

class DWInstagramDetailViewControllerTestPeer {
public:
  static const std::shared_ptr<DWSocialItem>& si(const DWInstagramDetailViewController& controller) {
    return controller.si_;
  }
  static const std::shared_ptr<gfx::Image>& avatar(const DWInstagramDetailViewController& controller) {
    return controller.avatar_;
  }
  static const std::vector<DWFeedComment>& commentsArray(const DWInstagramDetailViewController& controller) {
    return controller.commentsArray_;
  }
  static bool loadedComments(const DWInstagramDetailViewController& controller) { return controller.loadedComments_; }
};
