#pragma once
// What tests read of ScrollView beyond what callers use.
// Application code never includes this header.
#include "ui/ScrollView.h"

namespace ui {

class ScrollViewTestPeer {
public:
  static bool isDragging(const ScrollView& view) { return view.dragging_; }
  static bool isDecelerating(const ScrollView& view) { return view.decelerating_; }
};

}  // namespace ui
