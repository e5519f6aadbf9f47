#pragma once
// What tests read of DWInterstitialView beyond what callers use.
// Application code never includes this header.
#include "adsdk/DWInterstitialView.h"

class DWInterstitialViewTestPeer {
public:
  static const std::shared_ptr<ui::Window>& oldKeyWindow(const DWInterstitialView& view) { return view.oldKeyWindow_; }
};
