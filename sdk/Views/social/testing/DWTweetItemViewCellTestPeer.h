#pragma once
// What tests read of DWTweetItemViewCell beyond what callers use.
// Application code never includes this header.
#include "sdk/Views/social/DWTweetItemViewCell.h"

class DWTweetItemViewCellTestPeer {
public:
  static const std::shared_ptr<ui::Label>& displayNameLabel(const DWTweetItemViewCell& cell) {
    return cell.displayNameLabel_;
  }
  static const std::shared_ptr<ui::Label>& screenNameLabel(const DWTweetItemViewCell& cell) {
    return cell.screenNameLabel_;
  }
  static const std::shared_ptr<ui::Label>& dateLabel(const DWTweetItemViewCell& cell) { return cell.dateLabel_; }
  static const std::shared_ptr<ui::Button>& expandBtn(const DWTweetItemViewCell& cell) { return cell.expandBtn_; }
};
