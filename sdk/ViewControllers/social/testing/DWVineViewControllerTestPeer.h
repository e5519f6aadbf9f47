#pragma once
// What tests read of DWVineViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/social/DWVineViewController.h"

class DWVineViewControllerTestPeer {
public:
  static const DWFeedAccount& feedInfo(const DWVineViewController& controller) { return controller.feedInfo_; }
  // The posts shown, in the order received.
  static const DWPagedList<DWVinePost>& socialItems(const DWVineViewController& controller) {
    return controller.socialItems_;
  }
  static bool firstTime(const DWVineViewController& controller) { return controller.firstTime_; }
  static long currentCellNum(const DWVineViewController& controller) { return controller.currentCellNum_; }
  static float yForPreparingCell(const DWVineViewController& controller) { return controller.yForPreparingCell_; }
  static long preparingCellNum(const DWVineViewController& controller) { return controller.preparingCellNum_; }
  static const std::shared_ptr<DWVinePostCell>& cellForCommenting(const DWVineViewController& controller) {
    return controller.cellForCommenting_;
  }
  static bool needsToLike(const DWVineViewController& controller) { return controller.needsToLike_; }
};
