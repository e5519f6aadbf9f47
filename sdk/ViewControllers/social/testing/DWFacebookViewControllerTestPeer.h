#pragma once
// What tests read of DWFacebookViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/social/DWFacebookViewController.h"

class DWFacebookViewControllerTestPeer {
public:
  static const DWPagedList<DWSocialItem>& socialItems(const DWFacebookViewController& controller) {
    return controller.list_;
  }
  // The cursor of the next page ("" before the first page).
  static const std::string& minId(const DWFacebookViewController& controller) { return controller.list_.cursor(); }
  // The page information; none until it has arrived.
  static const std::optional<DWFeedAccount>& feedInfo(const DWFacebookViewController& controller) {
    return controller.feedInfo_;
  }
  static bool firstTime(const DWFacebookViewController& controller) { return controller.firstTime_; }
  static const std::shared_ptr<DWFacebookPostCell>& cellForCommenting(const DWFacebookViewController& controller) {
    return controller.cellForCommenting_;
  }
};
