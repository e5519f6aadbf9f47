#pragma once
// What tests read of NavigationItem beyond what callers use.
// Application code never includes this header.
#include "ui/NavigationItem.h"

namespace ui {

class NavigationItemTestPeer {
public:
  static std::shared_ptr<BarButtonItem> leftBarButtonItem(const NavigationItem& item) {
    return item.left_.empty() ? nullptr : item.left_.front();
  }
};

}  // namespace ui
