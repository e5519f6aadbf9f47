#pragma once
// What tests read of DWTweetDetailViewCell beyond what callers use.
// Application code never includes this header.
#include "sdk/Views/social/DWTweetDetailViewCell.h"

class DWTweetDetailViewCellTestPeer {
public:
  static const std::shared_ptr<ui::Label>& displayNameLabel(const DWTweetDetailViewCell& cell) {
    return cell.displayNameLabel_;
  }
  static const std::shared_ptr<ui::Label>& dateLabel(const DWTweetDetailViewCell& cell) { return cell.dateLabel_; }
  static const std::shared_ptr<ui::Label>& retweetLabel(const DWTweetDetailViewCell& cell) {
    return cell.retweetLabel_;
  }
  static const std::shared_ptr<ui::Label>& favLabel(const DWTweetDetailViewCell& cell) { return cell.favLabel_; }
  // Null while a Vine video plays.
  static const std::shared_ptr<ui::Button>& videoThumbBtn(const DWTweetDetailViewCell& cell) {
    return cell.videoThumbBtn_;
  }
};
