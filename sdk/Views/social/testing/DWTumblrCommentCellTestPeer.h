#pragma once
// What tests read of DWTumblrCommentCell beyond what callers use.
// Application code never includes this header.
#include "sdk/Views/social/DWTumblrCommentCell.h"

class DWTumblrCommentCellTestPeer {
public:
  static const std::string& commentId(const DWTumblrCommentCell& cell) { return cell.commentId_; }
};
