#pragma once
// What tests read of DWComment beyond what callers use.
// Application code never includes this header.
#include "sdk/DataObjects/DWComment.h"

class DWCommentTestPeer {
public:
  static const std::optional<double>& score(const DWComment& comment) { return comment.score_; }
  static const std::optional<std::string>& userLastName(const DWComment& comment) { return comment.userLastName_; }
  static const std::optional<double>& voteUp(const DWComment& comment) { return comment.voteUp_; }
  static const std::optional<double>& voteDown(const DWComment& comment) { return comment.voteDown_; }
};
