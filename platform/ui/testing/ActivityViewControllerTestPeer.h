#pragma once
// What tests read of ActivityViewController beyond what callers use.
// Application code never includes this header.
#include "ui/ActivityViewController.h"

namespace ui {

class ActivityViewControllerTestPeer {
public:
  static const std::vector<ActivityItem>& activityItems(const ActivityViewController& controller) {
    return controller.items_;
  }
  static const std::vector<std::shared_ptr<Activity>>& applicationActivities(const ActivityViewController& controller) {
    return controller.applicationActivities_;
  }
  static const std::vector<std::string>& excludedActivityTypes(const ActivityViewController& controller) {
    return controller.excluded_;
  }
};

}  // namespace ui
