/*
 * Builds the Tumblr account row from the shared feed account cell: the constructor hands the base
 * this variant, and the maker calls setup once the shared object exists.
 */
#include "sdk/Views/social/DWTumblrAccountCell.h"

std::shared_ptr<DWTumblrAccountCell> DWTumblrAccountCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = ui::make<DWTumblrAccountCell>(style, reuseIdentifier);
  cell->setup();
  return cell;
}

DWTumblrAccountCell::DWTumblrAccountCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : DWFeedAccountCell(variant(), style, reuseIdentifier) {}

// Counts come from posts, the big thumbnail is listed before the small one, and the follow state
// is read from the data.
DWFeedAccountCell::Variant DWTumblrAccountCell::variant() {
  Variant v;
  v.countFormat = "%@ posts";
  v.count = &DWFeedAccount::posts;
  v.avatars = {&DWFeedAccount::thumbnailBig, &DWFeedAccount::thumbnailSmall};
  v.keepsAvatarWithoutAddress = false;
  v.selectedFollowImage = "DWFollowing.png";
  v.followStateFromData = true;
  v.followButtonShown = false;
  return v;
}
