#pragma once
// What tests read of DWTwitterViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/social/DWTwitterViewController.h"

class DWTwitterViewControllerTestPeer {
public:
  static const std::optional<DWFeedAccount>& feedInfo(const DWTwitterViewController& controller) {
    return controller.feedInfo_;
  }
  // The paging cursor: "" for the newest page, then the last reply's "minId".
  static const std::string& minId(const DWTwitterViewController& controller) { return controller.content_.cursor(); }
  static const std::vector<long>& expandCells(const DWTwitterViewController& controller) {
    return controller.expandCells_;
  }
  static const std::map<std::string, double>& cellsHeight(const DWTwitterViewController& controller) {
    return controller.cellsHeight_;
  }
  static bool firstTime(const DWTwitterViewController& controller) { return controller.firstTime_; }
};
