#pragma once
// What tests read of CircularProgressView beyond what callers use.
// Application code never includes this header.
#include "ui/CircularProgressView.h"

namespace ui {

class CircularProgressViewTestPeer {
public:
  static double thicknessRatio(const CircularProgressView& view) { return view.thicknessRatio_; }
  static bool clockwiseProgress(const CircularProgressView& view) { return view.clockwise_; }
  // The duration of the last animated change (0 after a change at once).
  static double lastAnimationDuration(const CircularProgressView& view) { return view.lastAnimationDuration_; }
};

}  // namespace ui
