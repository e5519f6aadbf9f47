/*
 * Builds the Instagram account row by giving the shared account cell a Variant: a followers line,
 * the big thumbnail before the small one, no avatar kept without an address, a shown follow button
 * with its own selected image, and follow state not read from the data.
 */
#include "sdk/Views/social/DWInstagramAccountCell.h"

std::shared_ptr<DWInstagramAccountCell> DWInstagramAccountCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = ui::make<DWInstagramAccountCell>(style, reuseIdentifier);
  cell->setup();
  return cell;
}

DWInstagramAccountCell::DWInstagramAccountCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : DWFeedAccountCell(variant(), style, reuseIdentifier) {}

DWFeedAccountCell::Variant DWInstagramAccountCell::variant() {
  Variant v;
  v.countFormat = "%@ followers";
  v.count = &DWFeedAccount::followers;
  v.avatars = {&DWFeedAccount::thumbnailBig, &DWFeedAccount::thumbnailSmall};
  v.keepsAvatarWithoutAddress = false;
  v.selectedFollowImage = "DWInstagramFollowing.png";
  v.followStateFromData = false;
  v.followButtonShown = true;
  return v;
}
