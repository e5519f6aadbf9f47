#pragma once
// What tests read of DWVideoCollectionViewCell beyond what callers use.
// Application code never includes this header.
#include "sdk/Views/catalogue/DWVideoCollectionViewCell.h"

class DWVideoCollectionViewCellTestPeer {
public:
  static const std::shared_ptr<DW_RSSItem>& rssItem(const DWVideoCollectionViewCell& cell) { return cell.rssItem_; }
  static const std::shared_ptr<DWChannel>& webPage(const DWVideoCollectionViewCell& cell) { return cell.webPage_; }
  static bool isForHomePage(const DWVideoCollectionViewCell& cell) { return cell.isForHomePage_; }
  static bool isForBanner(const DWVideoCollectionViewCell& cell) { return cell.isForBanner_; }
  // The video whose like request is running (null when none).
  static const std::shared_ptr<DWVideo>& likeInFlight(const DWVideoCollectionViewCell& cell) {
    return cell.likeInFlight_;
  }
};
