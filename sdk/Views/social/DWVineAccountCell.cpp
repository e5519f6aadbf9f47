/*
 * Vine account row: a DWFeedAccountCell configured by the Variant below, with setup run once the
 * cell exists.
 */
#include "sdk/Views/social/DWVineAccountCell.h"

std::shared_ptr<DWVineAccountCell> DWVineAccountCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = ui::make<DWVineAccountCell>(style, reuseIdentifier);
  cell->setup();
  return cell;
}

DWVineAccountCell::DWVineAccountCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : DWFeedAccountCell(variant(), style, reuseIdentifier) {}

DWFeedAccountCell::Variant DWVineAccountCell::variant() {
  Variant v;
  v.countFormat = "%@ loops";
  v.count = &DWFeedAccount::loopCount;
  v.avatars = {&DWFeedAccount::thumbnailBig};
  v.keepsAvatarWithoutAddress = true;
  v.selectedFollowImage = "DWFollowing.png";
  v.followStateFromData = true;
  v.followButtonShown = true;
  return v;
}
