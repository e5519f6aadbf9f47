#pragma once
// What tests read of DWTabView beyond what callers use.
// Application code never includes this header.
#include "sdk/Views/DWTabView.h"

class DWTabViewTestPeer {
public:
  static const std::vector<std::shared_ptr<ui::Button>>& tabItems(const DWTabView& view) { return view.tabItems_; }
};
