#pragma once
// What tests read of Layer and View beyond what callers use.
// Application code never includes this header.
#include "ui/View.h"

namespace ui {

class LayerTestPeer {
public:
  static gfx::Size shadowOffset(const Layer& layer) { return layer.shadowOffset_; }
};

class ViewTestPeer {
public:
  static ContentMode contentMode(const View& view) { return view.contentMode_; }
  static bool needsLayout(const View& view) { return view.needsLayout_; }
};

}  // namespace ui
