#pragma once
// What tests read of DWVideoCommentsViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/player/DWVideoCommentsViewController.h"

class DWVideoCommentsViewControllerTestPeer {
public:
  static const std::shared_ptr<DW_RSSItem>& rssItem(const DWVideoCommentsViewController& controller) {
    return controller.rssItem_;
  }
  static std::int64_t indexOfCellWithActiveKeyboard(const DWVideoCommentsViewController& controller) {
    return controller.indexOfCellWithActiveKeyboard_;
  }
};
