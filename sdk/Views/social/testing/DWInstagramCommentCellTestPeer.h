#pragma once
// What tests read of DWInstagramCommentCell beyond what callers use.
// Application code never includes this header.
#include "sdk/Views/social/DWInstagramCommentCell.h"

class DWInstagramCommentCellTestPeer {
public:
  static const std::string& commentId(const DWInstagramCommentCell& cell) { return cell.commentId_; }
};
