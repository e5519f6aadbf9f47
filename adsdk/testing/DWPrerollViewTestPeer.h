#pragma once
// What tests read of DWPrerollView beyond what callers use.
// Application code never includes this header.
#include "adsdk/DWPrerollView.h"

class DWPrerollViewTestPeer {
public:
  static bool isInFeedAd(const DWPrerollView& view) { return view.isInFeedAd_; }
  static const gfx::Rect& playerRect(const DWPrerollView& view) { return view.playerRect_; }
  static bool enteredFullScreen(const DWPrerollView& view) { return view.enteredFullScreen_; }
  static const std::shared_ptr<ui::Window>& oldKeyWindow(const DWPrerollView& view) { return view.oldKeyWindow_; }
};
