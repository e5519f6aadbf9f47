#pragma once
// What tests read of ViewController beyond what callers use.
// Application code never includes this header.
#include "ui/ViewController.h"

namespace ui {

class ViewControllerTestPeer {
public:
  static bool isBeingPresented(const ViewController& controller) { return controller.beingPresented_; }
};

}  // namespace ui
