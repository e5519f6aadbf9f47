#pragma once
// What tests read of DWActivityLabel beyond what callers use.
// Application code never includes this header.
#include "sdk/Views/catalogue/DWActivityLabel.h"

class DWActivityLabelTestPeer {
public:
  static const std::shared_ptr<DWActivityIndicatorView>& activityIndicator(const DWActivityLabel& label) {
    return label.activityIndicator_;
  }
};
