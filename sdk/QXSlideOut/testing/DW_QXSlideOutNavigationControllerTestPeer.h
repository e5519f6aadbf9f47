#pragma once
// What tests read of DW_QXSlideOutNavigationController beyond what callers use.
// Application code never includes this header.
#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"

class DW_QXSlideOutNavigationControllerTestPeer {
public:
  static const std::shared_ptr<ui::View>& bottomView(const DW_QXSlideOutNavigationController& controller) {
    return controller.bottomView_;
  }
  static const std::shared_ptr<ui::View>& bottom1(const DW_QXSlideOutNavigationController& controller) {
    return controller.bottom1_;
  }
  static const std::shared_ptr<ui::View>& bottom2(const DW_QXSlideOutNavigationController& controller) {
    return controller.bottom2_;
  }
  static const std::shared_ptr<ui::View>& bottom3(const DW_QXSlideOutNavigationController& controller) {
    return controller.bottom3_;
  }
  static const std::shared_ptr<ui::Button>& menuHeader(const DW_QXSlideOutNavigationController& controller) {
    return controller.menuHeader_;
  }
  static const DW_QXSlideOutNavigationController::ControllerFactory& navigationControllerClass(const DW_QXSlideOutNavigationController& controller) {
    return controller.navigationControllerClass_;
  }
  static const DW_QXSlideOutNavigationController::NavigationBarClass& navigationBarClass(const DW_QXSlideOutNavigationController& controller) {
    return controller.navigationBarClass_;
  }
  static const DW_QXSlideOutNavigationController::ToolbarClass& navigationToolbarClass(const DW_QXSlideOutNavigationController& controller) {
    return controller.navigationToolbarClass_;
  }
  static const std::shared_ptr<ui::View>& overlayView(const DW_QXSlideOutNavigationController& controller) {
    return controller.overlayView_;
  }
  static const std::shared_ptr<ui::View>& darkView(const DW_QXSlideOutNavigationController& controller) {
    return controller.darkView_;
  }
  static const std::shared_ptr<ui::View>& snapshotView(const DW_QXSlideOutNavigationController& controller) {
    return controller.snapshotView_;
  }
  static const std::shared_ptr<ui::BarButtonItem>& barButton(const DW_QXSlideOutNavigationController& controller) {
    return controller.barButton_;
  }
  static const std::shared_ptr<ui::PanGestureRecognizer>& panGesture(const DW_QXSlideOutNavigationController& controller) {
    return controller.panGesture_;
  }
  // The plan of the channel-groups reply the menu was last built from.
  static const std::optional<DW_QXMenuBuildPlan>& storedResponse(const DW_QXSlideOutNavigationController& controller) {
    return controller.storedResponse_;
  }
  static bool didAssignStartViewController(const DW_QXSlideOutNavigationController& controller) {
    return controller.didAssignStartViewController_;
  }
  static const std::shared_ptr<ui::ViewController>& defaultViewController(const DW_QXSlideOutNavigationController& controller) {
    return controller.defaultViewController_;
  }
  static bool isPanningDisabled(const DW_QXSlideOutNavigationController& controller) {
    return controller.isPanningDisabled_;
  }
  static const std::optional<DW_QXIndexPath>& selectedIndexPath(const DW_QXSlideOutNavigationController& controller) {
    return controller.selectedIndexPath_;
  }
  static bool interstitialComplete(const DW_QXSlideOutNavigationController& controller) {
    return controller.interstitialComplete_;
  }
  // The container's own interstitial is awaited (its view takes no touches).
  static bool isWaitingForInterstitial(const DW_QXSlideOutNavigationController& controller) {
    return controller.waitingForInterstitial_;
  }
};
