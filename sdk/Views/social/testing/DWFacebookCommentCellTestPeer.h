#pragma once
// What tests read of DWFacebookCommentCell beyond what callers use.
// Application code never includes this header.
#include "sdk/Views/social/DWFacebookCommentCell.h"

class DWFacebookCommentCellTestPeer {
public:
  static const std::string& commentId(const DWFacebookCommentCell& cell) { return cell.commentId_; }
  static const DWFeedComment& dataDictionary(const DWFacebookCommentCell& cell) { return cell.dataDictionary_; }
};
