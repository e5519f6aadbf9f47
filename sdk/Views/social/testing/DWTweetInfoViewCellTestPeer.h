/*
 * Gives tests const references to private views of DWTweetInfoViewCell. Each static accessor hands
 * back the cell's own member directly, so reading one neither makes nor lays out any view.
 */
#pragma once
// What tests read of DWTweetInfoViewCell beyond what callers use.
// Application code never includes this header.
#include "sdk/Views/social/DWTweetInfoViewCell.h"

class DWTweetInfoViewCellTestPeer {
public:
  // Each reference points into the cell passed in and is valid only while that cell lives, so a
  // caller must not keep it longer.
  static const std::shared_ptr<ui::ImageView>& avatarView(const DWTweetInfoViewCell& cell) { return cell.avatarView_; }
  static const std::shared_ptr<ui::Label>& desLabel(const DWTweetInfoViewCell& cell) { return cell.desLabel_; }
  static const std::shared_ptr<ui::Button>& followBtn(const DWTweetInfoViewCell& cell) { return cell.followBtn_; }
  static const std::shared_ptr<ui::View>& statView(const DWTweetInfoViewCell& cell) { return cell.statView_; }
  static const std::shared_ptr<ui::Label>& followingValueLbl(const DWTweetInfoViewCell& cell) {
    return cell.followingValueLbl_;
  }
  static const std::shared_ptr<ui::Label>& followingLabel(const DWTweetInfoViewCell& cell) {
    return cell.followingLabel_;
  }
  static const std::shared_ptr<ui::Label>& followersValueLbl(const DWTweetInfoViewCell& cell) {
    return cell.followersValueLbl_;
  }
  static const std::shared_ptr<ui::Label>& followersLabel(const DWTweetInfoViewCell& cell) {
    return cell.followersLabel_;
  }
};
