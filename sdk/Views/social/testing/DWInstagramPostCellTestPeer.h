#pragma once
// What tests read of DWInstagramPostCell beyond what callers use.
// Application code never includes this header.
#include "sdk/Views/social/DWInstagramPostCell.h"

class DWInstagramPostCellTestPeer {
public:
  // The views as they are, without making or placing any.
  static const std::shared_ptr<ui::TextView>& currentDescriptionView(const DWInstagramPostCell& cell) {
    return cell.descriptionView_;
  }
  static const std::shared_ptr<ui::Button>& currentVideoPlayButton(const DWInstagramPostCell& cell) {
    return cell.videoPlayButton_;
  }
};
