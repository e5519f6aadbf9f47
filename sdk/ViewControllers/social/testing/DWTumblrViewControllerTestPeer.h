#pragma once
// What tests read of DWTumblrViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/social/DWTumblrViewController.h"

class DWTumblrViewControllerTestPeer {
public:
  static bool needReload(const DWTumblrViewController& controller) { return controller.needReload_; }
  static const DWFeedAccount& feedInfo(const DWTumblrViewController& controller) { return controller.feedInfo_; }
  static const DWPagedList<DWSocialItem>& socialItems(const DWTumblrViewController& controller) {
    return controller.list_;
  }
  static bool firstTime(const DWTumblrViewController& controller) { return controller.firstTime_; }
  // A page has arrived and waits for its posts to measure.
  static bool isMeasuringPage(const DWTumblrViewController& controller) { return controller.pending_.has_value(); }
  static gfx::Point tableViewScrollRect(const DWTumblrViewController& controller) {
    return controller.tableViewScrollRect_;
  }
  static bool isLikeNeeded(const DWTumblrViewController& controller) { return controller.isLikeNeeded_; }
  static const std::string& reblogkey(const DWTumblrViewController& controller) { return controller.reblogkey_; }
  static const std::shared_ptr<DWTumblrPostCell>& cellForCommenting(const DWTumblrViewController& controller) {
    return controller.cellForCommenting_;
  }
  // The post the open comment box reblogs.
  static const std::shared_ptr<DWSocialItem>& postForCommenting(const DWTumblrViewController& controller) {
    return controller.postForCommenting_;
  }
  static const std::shared_ptr<ui::AlertView>& tokenExpiredAlertView(const DWTumblrViewController& controller) {
    return controller.tokenExpiredAlertView_;
  }
  static const std::shared_ptr<ui::ActivityViewController>& activityView(const DWTumblrViewController& controller) {
    return controller.activityView_;
  }
  static const std::shared_ptr<ui::PopoverController>& popup(const DWTumblrViewController& controller) {
    return controller.popup_;
  }
};
