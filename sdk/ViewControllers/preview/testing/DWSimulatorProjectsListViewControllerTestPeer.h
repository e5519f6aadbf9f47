#pragma once
// What tests read of DWSimulatorProjectsListViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/preview/DWSimulatorProjectsListViewController.h"

class DWSimulatorProjectsListViewControllerTestPeer {
public:
  static const DWSimulatorProjectsListViewController::Projects& searchProjects(const DWSimulatorProjectsListViewController& controller) {
    return controller.searchProjects_;
  }
  // Pages of `projects` loaded so far, and the total the last page named.
  static long pageNumber(const DWSimulatorProjectsListViewController& controller) {
    return controller.projects_.pagesLoaded();
  }
  static long long totalCount(const DWSimulatorProjectsListViewController& controller) {
    return controller.projects_.total().value_or(0);
  }
  // The next search page to ask for, and the total the last search named.
  static long searchPages(const DWSimulatorProjectsListViewController& controller) {
    return controller.searchProjects_.pagesLoaded() + 1;
  }
  static long long totalSearchCount(const DWSimulatorProjectsListViewController& controller) {
    return controller.searchProjects_.total().value_or(0);
  }
  static const std::optional<ui::IndexPath>& selectedIndexPath(const DWSimulatorProjectsListViewController& controller) {
    return controller.selectedIndexPath_;
  }
  static const std::shared_ptr<gfx::Image>& placeHolderImage(const DWSimulatorProjectsListViewController& controller) {
    return controller.placeHolderImage_;
  }
  static const std::shared_ptr<ui::Button>& barButton(const DWSimulatorProjectsListViewController& controller) {
    return controller.barButton_;
  }
};
