/*
 * Gives tests read access to the cell's private parts. Each static method takes the cell and
 * returns a const reference to the member itself, so a test sees the live views and comment rather
 * than copies, and what it reads is whatever the cell holds at that moment. A returned reference
 * is valid only while the cell lives. Nothing here changes a cell.
 */
#pragma once
// What tests read of DWCommentViewCell beyond what callers use.
// Application code never includes this header.
#include "sdk/Views/player/DWCommentViewCell.h"

class DWCommentViewCellTestPeer {
public:
  static const std::shared_ptr<DWComment>& comment(const DWCommentViewCell& cell) { return cell.comment_; }
  static const std::shared_ptr<ui::ImageView>& avatarImgView(const DWCommentViewCell& cell) {
    return cell.avatarImgView_;
  }
  static const std::shared_ptr<ui::Label>& usernameLbl(const DWCommentViewCell& cell) { return cell.usernameLbl_; }
  static const std::shared_ptr<ui::Label>& msgLbl(const DWCommentViewCell& cell) { return cell.msgLbl_; }
  static const std::shared_ptr<ui::View>& separatorLine(const DWCommentViewCell& cell) { return cell.separatorLine_; }
  static const std::shared_ptr<ui::Button>& replyBtn(const DWCommentViewCell& cell) { return cell.replyBtn_; }
  static const std::shared_ptr<ui::Button>& deleteBtn(const DWCommentViewCell& cell) { return cell.deleteBtn_; }
  static const std::shared_ptr<ui::Button>& moreBtn(const DWCommentViewCell& cell) { return cell.moreBtn_; }
  static const std::shared_ptr<ui::ScrollView>& replyBox(const DWCommentViewCell& cell) { return cell.replyBox_; }
  static const std::shared_ptr<ui::TextField>& replyTextBox(const DWCommentViewCell& cell) {
    return cell.replyTextField_;
  }
  // Returns the vector itself, so its size and order show exactly which reply views the cell holds
  // right now.
  static const std::vector<std::shared_ptr<ui::View>>& replyViews(const DWCommentViewCell& cell) {
    return cell.replyViews_;
  }
};
