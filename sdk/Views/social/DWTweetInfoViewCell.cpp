/*
 * Builds and lays out the account row at the top of the Twitter feed. build creates the subviews
 * once, sends follow-button taps straight to the delegate, routes the tweet button to reply and
 * subscribes to the account-changed notification. configureTweetInfoCellWithData fills the row
 * from a DWFeedAccount and starts the avatar and cover downloads. layoutSubviews places everything
 * below a cover that is a third of the width tall. Download callbacks, the notification block and
 * follow-test answers hold the row weakly, so a row freed before they arrive ignores them.
 */
#include "sdk/Views/social/DWTweetInfoViewCell.h"

#include "fnd/Device.h"
#include "fnd/Json.h"
#include "fnd/NotificationCenter.h"
#include "net/ImageLoading.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Managers/DWTwitterCore.h"
#include "sdk/Views/social/DWFeedRow.h"
#include "sdk/Views/social/DWTweetText.h"
#include "ui/Font.h"

namespace {

// The 80-point avatar starts 20 points above the cover's bottom edge, so it overlaps the cover.
constexpr double kAvatarSize = 80;
// Height of the counts strip; each number sits just above its middle.
constexpr double kStripHeight = 40;
// Length of the fade-in that shows the cover once it has loaded.
constexpr double kCoverFadeSeconds = 0.3;
// Used only by the height estimate when the account has no description.
constexpr const char* kNoDescription = "'(No description for this profile)";

ui::Font nameFont() { return ui::Font::systemFontOfSize(fnd::Device::isPad() ? 16 : 12); }
ui::Font descriptionFont() { return ui::Font::systemFontOfSize(fnd::Device::isPad() ? 17 : 13); }

using dw::text;

// On a phone the cover's last path component becomes "mobile_retina".
std::string coverAddress(const std::string& url) {
  // On a pad the address is used unchanged. An address without any slash gets "/mobile_retina"
  // appended, so "cover" becomes "cover/mobile_retina".
  if (fnd::Device::isPad()) return url;
  const std::size_t slash = url.rfind('/');
  return (slash == std::string::npos ? url : url.substr(0, slash)) + "/mobile_retina";
}

}  // namespace

std::shared_ptr<DWTweetInfoViewCell> DWTweetInfoViewCell::initWithStyle(ui::TableViewCellStyle style,
                                                                        const std::string& reuseIdentifier) {
  auto cell = std::make_shared<DWTweetInfoViewCell>(style, reuseIdentifier);
  cell->build();
  return cell;
}

DWTweetInfoViewCell::DWTweetInfoViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {}

// Ends the subscription made in build; the block itself holds the row only weakly.
DWTweetInfoViewCell::~DWTweetInfoViewCell() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

void DWTweetInfoViewCell::build() {
  auto content = contentView();
  content->setBackgroundColor(gfx::Color::whiteColor());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);

  coverPhoto_ = ui::make<ui::ImageView>();
  coverPhoto_->setContentMode(ui::ContentMode::ScaleAspectFill);
  coverPhoto_->setClipsToBounds(true);

  avatarView_ = ui::make<ui::ImageView>();
  avatarView_->layer().setBorderColor(gfx::Color::whiteColor());
  avatarView_->layer().setBorderWidth(2);
  avatarView_->layer().setCornerRadius(8);
  avatarView_->setClipsToBounds(true);

  usernameLabel_ = ui::make<ui::Label>();
  usernameLabel_->setTextColor(gfx::Color::blackColor());
  usernameLabel_->setFont(nameFont());
  usernameLabel_->setAdjustsFontSizeToFitWidth(true);

  desLabel_ = ui::make<ui::Label>();
  desLabel_->setTextColor(gfx::Color::blackColor());
  desLabel_->setFont(descriptionFont());
  desLabel_->setNumberOfLines(0);
  desLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);

  followBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  followBtn_->setTag(kFollowButtonTag);
  followBtn_->setImage(DWGetImageFromBundle("DWTwitterFollow.png"), ui::ControlState::Normal);
  // The selected state shows the following image; fitFollowButton sets selected from the account
  // data.
  followBtn_->setImage(DWGetImageFromBundle("DWTwitterFollowing.png"), ui::ControlState::Selected);
  followBtn_->sizeToFit();
  // The tap goes to the delegate's actionFollow with the button as sender; the row keeps no follow
  // state of its own.
  DWRowDelegateAction(*this, *followBtn_, &DWFeedInfoViewCellDelegate::actionFollow);

  statView_ = ui::make<ui::View>();
  statView_->setBackgroundColor(gfx::Color::whiteColor());
  auto caption = [](const char* title) { return DWTweetCountCaption(title, ui::Font::systemFontOfSize(12)); };
  auto value = [] {
    auto label = ui::make<ui::Label>();
    label->setFont(ui::Font::boldSystemFontOfSize(13));
    label->setBackgroundColor(gfx::Color::clearColor());
    return label;
  };
  followingValueLbl_ = value();
  followingLabel_ = caption("FOLLOWING");
  followersValueLbl_ = value();
  followersLabel_ = caption("FOLLOWERS");
  // The four labels are children of the strip, so the frames set in layoutSubviews are relative to
  // it.
  for (const auto& label : {followingValueLbl_, followingLabel_, followersValueLbl_, followersLabel_})
    statView_->addSubview(label);

  tweetButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  tweetButton_->setImage(DWGetImageFromBundle("DWTwitterReply.png"), ui::ControlState::Normal);
  tweetButton_->sizeToFit();
  DWRowAction(*this, *tweetButton_, &DWTweetInfoViewCell::reply);

  separator_ = ui::make<ui::View>();
  separator_->setBackgroundColor(gfx::Color::rgba8(206, 215, 224));

  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
           coverPhoto_, avatarView_, usernameLabel_, desLabel_, followBtn_, statView_, tweetButton_, separator_})
    content->addSubview(view);
  // The cover goes to the back so the overlapping avatar draws over it.
  content->sendSubviewToBack(coverPhoto_);

  // Logging in or out reruns the follow test for the shown account.
  std::weak_ptr<DWTweetInfoViewCell> weak = std::static_pointer_cast<DWTweetInfoViewCell>(shared_from_this());
  fnd::NotificationCenter::defaultCenter().addObserver(this, kDWTwitterAccountChangedAuthentication,
                                                       [weak](const fnd::Notification&) {
                                                         if (auto self = weak.lock()) self->renewFollowState();
                                                       });
}

std::string DWTweetInfoViewCell::name() const { return data_.name().value_or(""); }

void DWTweetInfoViewCell::configureTweetInfoCellWithData(const DWFeedAccount& account) {
  data_ = account;
  // Invalidated first, so a follow answer still pending for the previous account is not applied to
  // this one.
  generation_.invalidate();
  std::weak_ptr<DWTweetInfoViewCell> weak = std::static_pointer_cast<DWTweetInfoViewCell>(shared_from_this());

  const std::string big = data_.thumbnailBig().value_or("");
  // The big avatar uses a completion that also hands the image to the delegate; the small one goes
  // through the plain loader and the delegate gets nothing.
  if (!IsEmpty(big)) {
    net::setImageWithURLRequest(
        avatarView_, net::imageRequestWithURL(big), nullptr,
        [weak](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&, std::shared_ptr<gfx::Image> image) {
          auto self = weak.lock();
          if (!self) return;
          self->avatarView_->setImage(image);
          if (auto delegate = self->delegate()) delegate->setProfileImage(image);
        },
        nullptr);
  } else {
    net::setImageWithURL(avatarView_, data_.thumbnailSmall().value_or(""));
  }

  usernameLabel_->setText("@" + name());
  followingValueLbl_->setText(data_.friends().groupedText());
  followersValueLbl_->setText(data_.followers().groupedText());

  const std::string cover = data_.coverImage().value_or("");
  if (!IsEmpty(cover)) {
    // The cover is hidden before its request, so the completion can fade it in over
    // kCoverFadeSeconds.
    coverPhoto_->setAlpha(0);
    net::setImageWithURLRequest(
        coverPhoto_, net::imageRequestWithURL(coverAddress(cover)), nullptr,
        [weak](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&, std::shared_ptr<gfx::Image> image) {
          auto self = weak.lock();
          if (!self) return;
          self->coverPhoto_->setImage(image);
          ui::View::animate(kCoverFadeSeconds, [self] { self->coverPhoto_->setAlpha(1); });
        },
        nullptr);
  }

  desLabel_->setText(data_.accountDescription().value_or(""));
  fitFollowButton();
  setNeedsLayout();
}

void DWTweetInfoViewCell::fitFollowButton() {
  // Resized after the state changes, since the selected and normal images may differ in size.
  followBtn_->setSelected(data_.following());
  followBtn_->sizeToFit();
}

void DWTweetInfoViewCell::renewFollowState() {
  // The answer is applied only while generation_ still counts this token as current and the row
  // still exists.
  const auto asked = generation_.next();
  std::weak_ptr<DWTweetInfoViewCell> weak = std::static_pointer_cast<DWTweetInfoViewCell>(shared_from_this());
  DWTwitterCore::sharedManager()->isFollowerUserWithId(name(), [weak, asked](bool following) {
    auto self = weak.lock();
    if (!self || !self->generation_.isCurrent(asked)) return;
    self->followBtn_->setSelected(following);
    self->followBtn_->sizeToFit();
  });
}

void DWTweetInfoViewCell::reply() {
  if (auto delegate = this->delegate()) delegate->didSelectReply(*this);
}

// Both methods swap only the normal image; the selected state is left as it is.
void DWTweetInfoViewCell::followed() {
  followBtn_->setImage(DWGetImageFromBundle("DWTwitterFollowing.png"), ui::ControlState::Normal);
}

void DWTweetInfoViewCell::unfollowed() {
  followBtn_->setImage(DWGetImageFromBundle("DWTwitterFollow.png"), ui::ControlState::Normal);
}

void DWTweetInfoViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  auto content = contentView();
  const double W = content->bounds().width();
  const double C = bounds().width();

  // With W = 320 the cover is 320/3 + 10, about 116.7 points tall, and the avatar starts at about
  // 96.7.
  coverPhoto_->setFrame({0, 0, W, W / 3 + 10});
  const double coverBottom = coverPhoto_->frame().maxY();
  avatarView_->setFrame({10, coverBottom - 20, kAvatarSize, kAvatarSize});

  const gfx::Size nameSize = usernameLabel_->sizeThatFits({W - 100, 0});
  // The name's width is capped at W - 100.
  usernameLabel_->setFrame({10, avatarView_->frame().maxY() + 10, std::min(nameSize.width, W - 100), nameSize.height});
  const double descriptionX = usernameLabel_->frame().minX();
  const gfx::Rect description = ui::TextMetrics::boundingRectWithSize(desLabel_->text(), desLabel_->font(),
                                                                      {W - descriptionX - 10, 0});
  // Description at x = 10, width W - 20, 5 points below the name.
  desLabel_->setFrame({descriptionX, usernameLabel_->frame().maxY() + 5, description.width(), description.height()});

  fitFollowButton();
  const gfx::Rect follow = followBtn_->frame();
  // Right-aligned 10 points inside the cell and 10 points below the cover, beside the overlapping
  // avatar.
  followBtn_->setFrame({C - 10 - follow.width(), coverBottom + 10, follow.width(), follow.height()});

  // The strip starts 10 points below whichever ends lower, the follow button or the description.
  statView_->setFrame(
      {0, std::max(followBtn_->frame().maxY(), desLabel_->frame().maxY()) + 10, W, kStripHeight});
  auto place = [](const std::shared_ptr<ui::Label>& value, const std::shared_ptr<ui::Label>& caption, double x) {
    value->sizeToFit();
    const gfx::Rect v = value->frame();
    // The value's bottom lands on the strip's middle, at y = 20 - height, and its caption shares
    // that top.
    value->setFrame({x, kStripHeight / 2 - v.height(), v.width(), v.height()});
    caption->sizeToFit();
    const gfx::Rect c = caption->frame();
    caption->setFrame({value->frame().maxX() + 5, value->frame().minY(), c.width(), c.height()});
  };
  place(followingValueLbl_, followingLabel_, descriptionX);
  // The followers pair starts 5 points past the middle of the cell.
  place(followersValueLbl_, followersLabel_, C / 2 + 5);

  // The title is set on each layout, before the frame is read, from the current account's name.
  tweetButton_->setTitle("Tweet@" + name(), ui::ControlState::Normal);
  const gfx::Rect tweet = tweetButton_->frame();
  tweetButton_->setFrame({followBtn_->frame().minX() - 10 - tweet.width(), followBtn_->frame().minY(), tweet.width(),
                          tweet.height()});

  separator_->setFrame({0, content->bounds().height() - 2, W, 2});
}

// Screen width / 3 accounts for the cover; 131 covers the fixed gaps, avatar and strip. On a
// 320-point screen that part is about 106.7 + 131. The description is measured at cellWidth - 110.
double DWTweetInfoViewCell::heightForTweetInfoCellWithData(const DWFeedAccount& account, double cellWidth) {
  std::string description = account.accountDescription().value_or("");
  if (description.empty()) description = kNoDescription;
  const double nameHeight = ui::TextMetrics::sizeWithFont(account.name().value_or(""), nameFont()).height;
  const double textHeight =
      ui::TextMetrics::boundingRectWithSize(description, descriptionFont(), {cellWidth - 110, 0}).height();
  return nameHeight + textHeight + fnd::Device::current().screenBounds.width / 3 + 131;
}
