#pragma once
// What tests read of DWViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/DWViewController.h"

class DWViewControllerTestPeer {
public:
  static const std::shared_ptr<ui::View>& loadingView(const DWViewController& controller) {
    return controller.loadingView_;
  }
  static const std::shared_ptr<ui::View>& tableOverlayView(const DWViewController& controller) {
    return controller.tableOverlayView_;
  }
  static bool showingMore(const DWViewController& controller) { return controller.showingMore_; }
  static const std::shared_ptr<ui::BarButtonItem>& chromecastBtn(const DWViewController& controller) {
    return controller.chromecastBtn_;
  }
};
