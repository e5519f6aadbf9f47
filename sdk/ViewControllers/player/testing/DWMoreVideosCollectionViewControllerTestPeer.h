#pragma once
// What tests read of DWMoreVideosCollectionViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/player/DWMoreVideosCollectionViewController.h"

class DWMoreVideosCollectionViewControllerTestPeer {
public:
  static std::int32_t videoFrom(const DWMoreVideosCollectionViewController& controller) {
    return controller.videoFrom_;
  }
  // The total the backend named with the last page (0 without one).
  static long long totalCount(const DWMoreVideosCollectionViewController& controller) {
    return controller.list_.total().value_or(0);
  }
};
