#pragma once
// What tests read of DW_RSSDetailsViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/social/DW_RSSDetailsViewController.h"

class DW_RSSDetailsViewControllerTestPeer {
public:
  static const std::shared_ptr<DW_RSSItem>& rssItem(const DW_RSSDetailsViewController& controller) {
    return controller.rssItem_;
  }
  static const DW_RSSFeedSettings& feedInfo(const DW_RSSDetailsViewController& controller) { return controller.feedInfo_; }
};
