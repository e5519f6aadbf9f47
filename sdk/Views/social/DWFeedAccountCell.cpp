/*
 * Builds and lays out the account row that the networks share. setup creates the views,
 * configureCellWithData fills them from a DWFeedAccount through the Variant's member pointers, and
 * layoutSubviews places them from the row's bounds. Each view accessor creates its view once and
 * re-adds it whenever it has no superview, so configure and layout can call the accessors in any
 * order.
 */
#include "sdk/Views/social/DWFeedAccountCell.h"

#include "net/ImageLoading.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Views/social/DWFeedRow.h"
#include "ui/Font.h"

namespace {

constexpr double kMargin = 10;
// The avatar and the name take the upper three quarters of the row.
constexpr double kUpperShare = 0.75;

// Replaces only the first "%@" of the format; a format without one comes back unchanged. For
// example, "%@ followers" with "12" gives "12 followers".
std::string filled(const std::string& format, const std::string& value) {
  std::string out = format;
  if (auto at = out.find("%@"); at != std::string::npos) out.replace(at, 2, value);
  return out;
}

}  // namespace

DWFeedAccountCell::DWFeedAccountCell(Variant variant, ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier), variant_(std::move(variant)) {}

double DWFeedAccountCell::heightForCellWithData(const DWFeedAccount&) { return kHeight; }

// Stops at the nearest enclosing row. It returns that row only when the view is the row's follow
// button; any other view inside a row gives null.
std::shared_ptr<DWFeedAccountCell> DWFeedAccountCell::cellOf(const ui::View& button) {
  for (auto view = button.superview(); view; view = view->superview()) {
    if (auto cell = std::dynamic_pointer_cast<DWFeedAccountCell>(view)) {
      return cell->followButton_.get() == &button ? cell : nullptr;
    }
  }
  return nullptr;
}

void DWFeedAccountCell::setup() {
  contentView()->setBackgroundColor(gfx::Color::whiteColor());
  // The band is added first, so the count label added after it draws above it.
  likesBackgroundView();
  profilePhoto();
  likesLabel();
  usernameLabel();
  followButton();
}

// Adds to the row itself, not to its content view, and only while the view has no superview, so
// repeated calls never add it twice.
void DWFeedAccountCell::place(const std::shared_ptr<ui::View>& view) {
  if (!view->superview()) addSubview(view);
}

std::shared_ptr<ui::ImageView> DWFeedAccountCell::profilePhoto() {
  if (!profilePhoto_) profilePhoto_ = ui::make<ui::ImageView>();
  place(profilePhoto_);
  return profilePhoto_;
}

std::shared_ptr<ui::Label> DWFeedAccountCell::usernameLabel() {
  if (!usernameLabel_) {
    usernameLabel_ = ui::make<ui::Label>();
    usernameLabel_->setFont(ui::Font::boldSystemFontOfSize(16));
    usernameLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    usernameLabel_->setNumberOfLines(0);
    usernameLabel_->setText("");
    usernameLabel_->setTextColor(colorWithHexString(kNameColor));
    usernameLabel_->setBackgroundColor(gfx::Color::clearColor());
  }
  place(usernameLabel_);
  return usernameLabel_;
}

std::shared_ptr<ui::Label> DWFeedAccountCell::likesLabel() {
  if (!likesLabel_) {
    likesLabel_ = ui::make<ui::Label>();
    likesLabel_->setFont(ui::Font::boldSystemFontOfSize(13));
    likesLabel_->setText("");
    likesLabel_->setBackgroundColor(gfx::Color::clearColor());
    likesLabel_->setTextColor(DWTextColorFromBackgroundColor(DWBackgroundColor()));
  }
  place(likesLabel_);
  return likesLabel_;
}

std::shared_ptr<ui::View> DWFeedAccountCell::likesBackgroundView() {
  if (!likesBackgroundView_) {
    likesBackgroundView_ = ui::make<ui::View>();
    likesBackgroundView_->setBackgroundColor(colorWithHexString(kNameColor));
  }
  place(likesBackgroundView_);
  return likesBackgroundView_;
}

std::shared_ptr<ui::Button> DWFeedAccountCell::followButton() {
  if (!followButton_) {
    followButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    followButton_->setImage(DWGetImageFromBundle("DWInstagramFollow.png"), ui::ControlState::Normal);
    followButton_->setImage(DWGetImageFromBundle(variant_.selectedFollowImage), ui::ControlState::Selected);
    // Without followButtonShown, the button is made but is neither wired nor placed in the row.
    if (variant_.followButtonShown)
      DWRowDelegateAction(*this, *followButton_, &DWFeedAccountCellDelegate::actionFollow);
  }
  if (variant_.followButtonShown) place(followButton_);
  return followButton_;
}

void DWFeedAccountCell::configureCellWithData(const DWFeedAccount& account) {
  myFeedInfoDict_ = account;
  // The Variant's getter picks the count, followers by default; an empty grouped text shows as
  // "0".
  std::string count = (account.*variant_.count)().groupedText();
  if (count.empty()) count = "0";
  likesLabel()->setText(filled(variant_.countFormat, count));
  likesLabel()->sizeToFit();

  usernameLabel()->setText(account.name().value_or(""));
  usernameLabel()->sizeToFit();

  // Tries the Variant's avatar getters in order and keeps the first non-empty address. With none,
  // the empty address is still loaded unless keepsAvatarWithoutAddress keeps the previous picture.
  std::string avatar;
  for (const auto address : variant_.avatars) {
    avatar = (account.*address)().value_or("");
    if (!avatar.empty()) break;
  }
  if (!avatar.empty() || !variant_.keepsAvatarWithoutAddress) net::setImageWithURL(profilePhoto(), avatar);

  if (variant_.followStateFromData) {
    followButton()->setSelected(account.following());
  }
  setNeedsLayout();
}

void DWFeedAccountCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // At the fixed height of 150, the avatar side is 0.75·150 − 20 = 92.5. The name starts at x
  // 112.5 and ends at y 56.25, where the follow button starts. The band spans y 112.5 to 150.
  const double h = bounds().height(), w = bounds().width();
  const double side = kUpperShare * h - 2 * kMargin;
  auto avatar = profilePhoto();
  avatar->setFrame({kMargin, kMargin, side, side});

  auto name = usernameLabel();
  const double nameX = avatar->frame().maxX() + kMargin;
  // The width w − 122.5 ends the name one margin before the right edge.
  name->setFrame({nameX, avatar->frame().minY(), w - (avatar->frame().maxX() + 2 * kMargin), side * 0.5});

  auto button = followButton();
  // Sized to the image of the button's current state, normal or selected, or zero with no image.
  const auto image = button->currentImage();
  const gfx::Size imageSize = image ? image->size() : gfx::Size();
  button->setFrame({nameX, name->frame().maxY(), imageSize.width, imageSize.height});

  auto band = likesBackgroundView();
  band->setFrame({0, kUpperShare * h, w, kBandHeight});

  auto count = likesLabel();
  count->sizeToFit();
  count->setCenter({band->frame().midX(), band->frame().midY()});
}
