#pragma once
// The account row of the Vine feed: "%@ loops", the big avatar only (without one the row
// keeps the avatar it showed), the follow button selected from "following"
// and sending actionFollow.
#include <memory>
#include <string>

#include "sdk/Views/social/DWFeedAccountCell.h"

// The Vine feed screen: actionFollow from the follow button.
class DWVineAccountCellDelegate : public DWFeedAccountCellDelegate {};

class DWVineAccountCell : public DWFeedAccountCell {
public:
  static constexpr const char* kReuseIdentifier = "DWVineAccountCell";

  static std::shared_ptr<DWVineAccountCell> initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
  DWVineAccountCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  static Variant variant();
};
