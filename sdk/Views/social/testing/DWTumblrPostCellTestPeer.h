#pragma once
// What tests read of DWTumblrPostCell beyond what callers use.
// Application code never includes this header.
#include "sdk/Views/social/DWTumblrPostCell.h"

class DWTumblrPostCellTestPeer {
public:
  static const std::shared_ptr<ui::ImageView>& videoThumbnailView(const DWTumblrPostCell& cell) {
    return cell.videoThumbnailView_;
  }
};
