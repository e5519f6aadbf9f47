#pragma once
// What tests read of DWInstagramViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/social/DWInstagramViewController.h"

class DWInstagramViewControllerTestPeer {
public:
  static const DWFeedAccount& feedInfo(const DWInstagramViewController& controller) { return controller.feedInfo_; }
  static const DWPagedList<DWSocialItem>& socialItems(const DWInstagramViewController& controller) {
    return controller.list_;
  }
  // "maxId" of the last page: where the next page starts.
  static const std::string& minId(const DWInstagramViewController& controller) { return controller.list_.cursor(); }
  static bool firstTime(const DWInstagramViewController& controller) { return controller.firstTime_; }
};
