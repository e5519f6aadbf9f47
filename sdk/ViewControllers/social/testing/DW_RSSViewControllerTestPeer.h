#pragma once
// What tests read of DW_RSSViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/social/DW_RSSViewController.h"

class DW_RSSViewControllerTestPeer {
public:
  static bool firstTime(const DW_RSSViewController& controller) { return controller.firstTime_; }
  // The feed settings (none until some arrived); kept across pages and reloads.
  static const std::optional<DW_RSSFeedSettings>& feedInfo(const DW_RSSViewController& controller) { return controller.feedInfo_; }
};
