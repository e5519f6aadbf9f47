#pragma once
// What tests read of DWVideoThumbnailView beyond what callers use.
// Application code never includes this header.
#include "sdk/Views/catalogue/DWVideoThumbnailView.h"

class DWVideoThumbnailViewTestPeer {
public:
  static const std::shared_ptr<DW_RSSItem>& rssItem(const DWVideoThumbnailView& view) { return view.rssItem_; }
  static const std::shared_ptr<DWChannel>& webPage(const DWVideoThumbnailView& view) { return view.webPage_; }
  static bool isForHomePage(const DWVideoThumbnailView& view) { return view.isForHomePage_; }
  static bool isForBanner(const DWVideoThumbnailView& view) { return view.isForBanner_; }
};
