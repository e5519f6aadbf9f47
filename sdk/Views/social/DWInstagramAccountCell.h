#pragma once
// The account row of the Instagram feed: "%@ followers", the big avatar else the small one,
// the follow button (selected state set by the screen) sending actionFollow.
#include <memory>
#include <string>

#include "sdk/Views/social/DWFeedAccountCell.h"

// The Instagram feed screen: actionFollow from the follow button.
class DWInstagramAccountCellDelegate : public DWFeedAccountCellDelegate {};

class DWInstagramAccountCell : public DWFeedAccountCell {
public:
  static constexpr const char* kReuseIdentifier = "DWInstagramAccountCell";

  static std::shared_ptr<DWInstagramAccountCell> initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
  DWInstagramAccountCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  static Variant variant();
  // This row's name for its follow button.
  std::shared_ptr<ui::Button> likeButton() { return followButton(); }
};
