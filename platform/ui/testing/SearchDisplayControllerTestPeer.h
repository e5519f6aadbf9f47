#pragma once
// What tests read of SearchDisplayController beyond what callers use.
// Application code never includes this header.
#include "ui/SearchDisplayController.h"

namespace ui {

class SearchDisplayControllerTestPeer {
public:
  static bool isActive(const SearchDisplayController& controller) { return controller.active_; }
};

}  // namespace ui
