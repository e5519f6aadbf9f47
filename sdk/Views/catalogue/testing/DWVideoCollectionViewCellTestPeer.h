#pragma once
// What tests read of DWVideoCollectionViewCell beyond what callers use.
// Application code never includes this header.
#include "sdk/Views/catalogue/DWVideoCollectionViewCell.h"

class DWVideoCollectionViewCellTestPeer {
public:
  // The video whose like request is running (null when none).
  static const std::shared_ptr<DWVideo>& likeInFlight(const DWVideoCollectionViewCell& cell) {
    return cell.likeInFlight_;
  }
};
