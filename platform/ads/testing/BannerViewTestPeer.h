#pragma once
// What tests read of BannerView beyond what callers use.
// Application code never includes this header.
#include "ads/BannerView.h"

namespace ads {

class BannerViewTestPeer {
public:
  static const std::string& adUnitID(const BannerView& view) { return view.adUnitID_; }
  static bool isOrientationLockedToPortrait(const BannerView& view) { return view.portraitLocked_; }
  static int loadRequestCount(const BannerView& view) { return view.loadRequests_; }
};

}  // namespace ads
