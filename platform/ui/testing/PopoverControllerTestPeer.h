#pragma once
// What tests read of PopoverController beyond what callers use.
// Application code never includes this header.
#include "ui/PopoverController.h"

namespace ui {

class PopoverControllerTestPeer {
public:
  static const gfx::Rect& anchorRect(const PopoverController& controller) { return controller.anchor_; }
};

}  // namespace ui
