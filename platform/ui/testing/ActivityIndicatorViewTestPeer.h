#pragma once
// What tests read of ActivityIndicatorView beyond what callers use.
// Application code never includes this header.
#include "ui/ActivityIndicatorView.h"

namespace ui {

class ActivityIndicatorViewTestPeer {
public:
  static bool hidesWhenStopped(const ActivityIndicatorView& view) { return view.hidesWhenStopped_; }
};

}  // namespace ui
