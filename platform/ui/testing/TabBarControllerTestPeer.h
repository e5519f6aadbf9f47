#pragma once
// What tests read of TabBarController beyond what callers use.
// Application code never includes this header.
#include "ui/TabBarController.h"

namespace ui {

class TabBarControllerTestPeer {
public:
  static std::size_t selectedIndex(const TabBarController& controller) { return controller.selected_; }
};

}  // namespace ui
