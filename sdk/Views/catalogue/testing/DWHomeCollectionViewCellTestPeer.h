#pragma once
// What tests read of DWHomeCollectionViewCell beyond what callers use.
// Application code never includes this header.
#include "sdk/Views/catalogue/DWHomeCollectionViewCell.h"

class DWHomeCollectionViewCellTestPeer {
public:
  static const std::shared_ptr<ui::GradientLayer>& gradientLayer(const DWHomeCollectionViewCell& cell) {
    return cell.gradientLayer_;
  }
};
