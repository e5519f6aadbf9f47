#pragma once
// What tests read of DWLoadingActivityLabel beyond what callers use.
// Application code never includes this header.
#include "sdk/Views/catalogue/DWLoadingActivityLabel.h"

class DWLoadingActivityLabelTestPeer {
public:
  static const std::shared_ptr<ui::ImageView>& activityIndicator(const DWLoadingActivityLabel& label) {
    return label.activityIndicator_;
  }
};
