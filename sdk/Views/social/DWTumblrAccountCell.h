#pragma once
// The account row of the Tumblr feed: "%@ posts", the big avatar else the small one. The
// blog row offers no follow: its button is made but never shown.
#include <memory>
#include <string>

#include "sdk/Views/social/DWFeedAccountCell.h"

// The Tumblr feed screen (the row sends it nothing).
class DWTumblrAccountCellDelegate : public DWFeedAccountCellDelegate {};

class DWTumblrAccountCell : public DWFeedAccountCell {
public:
  static constexpr const char* kReuseIdentifier = "DWTumblrAccountCell";

  static std::shared_ptr<DWTumblrAccountCell> initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
  DWTumblrAccountCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  static Variant variant();
  // This row's name for its follow button.
  std::shared_ptr<ui::Button> likeButton() { return followButton(); }
};
