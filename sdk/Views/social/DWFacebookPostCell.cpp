/*
 * Builds and lays out one post row of the Facebook feed from a DWSocialItem: the author's picture,
 * name and posted line, optional text, a picture or video or a link box with title and
 * description, the like and comment counts, and a grey action bar. configureCellWithSocialItem
 * makes the views through lazy getters, each adding its view on first use, keeps the post in
 * mySocialItem_ and fills the texts. The picture comes later through setImageToPictureView, which
 * accepts an image only for the post the row still shows. heightForCellWithSocialItem repeats the
 * layout's arithmetic without views, and prepareForReuse drops the per-post views so the next
 * filling starts without them.
 */
#include "sdk/Views/social/DWFacebookPostCell.h"

#include <algorithm>

#include "fnd/Device.h"
#include "fnd/NotificationCenter.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Extractors/DWVideoSites.h"
#include "sdk/Routing/DWContentContainer.h"
#include "sdk/Views/social/DWFeedRow.h"
#include "sdk/Views/social/DWPostRowParts.h"
#include "ui/Application.h"
#include "ui/Font.h"
#include "ui/GestureRecognizer.h"
#include "ui/OpenOutside.h"

namespace {

constexpr const char* kTitleColor = "38536E";

// The height arithmetic and the link box use the device's screen width, while the description and
// initialMediaSize use the application window width.
double screenWidth() { return fnd::Device::current().screenBounds.width; }


// Heights of the link title and description for `width`.
double measured(const std::string& value, const ui::Font& font, double width) {
  // Empty text measures 0, so a missing title or description adds nothing; with unlimited lines
  // and a 1e9 bound only the width limits the height.
  if (value.empty()) return 0;
  auto label = ui::make<ui::Label>();
  label->setFont(font);
  label->setNumberOfLines(0);
  label->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  label->setText(value);
  return label->sizeThatFits({width, 1e9}).height;
}

// A count sent as a number, grouped; "0" for anything else.
std::string withCount(const DWCount& value, const char* format) {
  // A missing number reads as "0", so the line is never empty, e.g. "0 likes".
  std::string count = value.numberText().value_or("0");
  std::string out = format;
  out.replace(out.find("%@"), 2, count);
  return out;
}

}  // namespace

std::shared_ptr<DWFacebookPostCell> DWFacebookPostCell::initWithStyle(ui::TableViewCellStyle style,
                                                                      const std::string& reuseIdentifier) {
  return std::make_shared<DWFacebookPostCell>(style, reuseIdentifier);
}

DWFacebookPostCell::DWFacebookPostCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier), dateFormat_(DW_GMTDateFormatter()) {}

std::shared_ptr<DWFacebookPostCell> DWFacebookPostCell::cellOf(const ui::View& view) {
  for (auto v = view.superview(); v; v = v->superview())
    if (auto cell = std::dynamic_pointer_cast<DWFacebookPostCell>(v)) return cell;
  return nullptr;
}

gfx::Size DWFacebookPostCell::initialMediaSize() {
  // A 320-wide window gives 300x300.
  const double side = DWApplicationWindowWidth() - 20;
  return {side, side};
}

std::shared_ptr<ui::TextView> DWFacebookPostCell::configureDescriptionView(std::shared_ptr<ui::TextView> view) {
  if (!view) return view;
  view->setFont(ui::Font::boldSystemFontOfSize(13));
  // The width initialMediaSize().width - 20 equals the window width less 40, the same width
  // layoutSubviews gives the description.
  view->setFrame({0, 0, initialMediaSize().width - 20, 9999});
  view->sizeToFit();
  view->setTextColor(gfx::Color::darkGrayColor());
  return view;
}

double DWFacebookPostCell::heightForCellWithSocialItem(const std::shared_ptr<DWSocialItem>& post) {
  if (!post) return 0;
  const double W = screenWidth();
  // 70 covers the 50-point avatar with 10 above and 10 below. Text starts at 70, so with text the
  // height becomes its measured height plus 70 and another 10 below.
  double h = 70;
  const std::string& body = post->socDescription();
  if (!body.empty()) {
    auto view = ui::make<ui::TextView>();
    view->setText(body);
    configureDescriptionView(view)->sizeToFit();
    h = view->frame().height() + 70 + 10;
  }
  const std::string& kind = post->subtype();
  // Any other kind ends with the text and the bottom band alone.
  if (kind != "PICTURE" && kind != "VIDEO" && kind != "LINK") return h + kBottomBand;
  const DWPostMedia* first = post->firstMedia();
  const gfx::Size size = first && first->fullImageSize ? *first->fullImageSize : gfx::Size();
  const double w = size.width, s = size.height;
  const bool pad = fnd::Device::isPad();
  // In the link box the text starts 10 points in, so the width is W - 40 - 10. The 30 is 10 above
  // the title, 10 between and 10 below, and the extra 10 is the space under the box.
  if (kind == "LINK" && first && (w <= 0 || s <= 0)) {
    // A link without a picture: its box holds the title and description
    // across the row (from 10 points in), 30 points around them.
    const double titleHeight = measured(first->title, ui::Font::systemFontOfSize(pad ? 16 : 14), W - 50);
    const double textHeight = measured(first->description, ui::Font::systemFontOfSize(pad ? 14 : 12), W - 50);
    return h + titleHeight + textHeight + 30 + 10 + kBottomBand;
  }
  // With no size known for the image, only the 10-point gap is reserved.
  if (w <= 0 || s <= 0) return h + 10 + kBottomBand;
  // The image height scaled to a width of W - 20, e.g. 640x480 on a 320 screen gives 480 * 300 /
  // 640 = 225.
  const double shown = s * ((W - 20) / w);
  // Only a video or link with a description gets the text column beside its thumbnail.
  const bool withText = (kind == "VIDEO" || kind == "LINK") && !first->description.empty();
  if (kind == "PICTURE" || kind == "VIDEO") h += shown;
  // A link with no description reserves a fixed 100 for its thumbnail box.
  if (kind == "LINK" && !withText) h += 100;
  if (withText) {
    const double titleHeight = measured(first->title, ui::Font::systemFontOfSize(pad ? 16 : 14), W - 130);
    const double textHeight = measured(first->description, ui::Font::systemFontOfSize(pad ? 14 : 12), W - 130);
    // The box is at least 100 high: the 80-point thumbnail with 10 above and 10 below.
    h += std::max(titleHeight + textHeight + 30, 100.0);
  }
  return h + 10 + kBottomBand;
}

std::string DWFacebookPostCell::postedLine(const DWSocialItem& post) {
  // A new GMT formatter is made here, so this works without any row.
  return DWPostedLine(post.subtype(), DWPostAge(DW_GMTDateFormatter(), post.createDate()));
}

void DWFacebookPostCell::addIfNeeded(const std::shared_ptr<ui::View>& view) {
  if (view && !view->superview()) contentView()->addSubview(view);
}

std::shared_ptr<ui::ImageView> DWFacebookPostCell::profilePhoto() {
  if (!profilePhoto_) profilePhoto_ = ui::make<ui::ImageView>();
  addIfNeeded(profilePhoto_);
  return profilePhoto_;
}

std::shared_ptr<ui::ImageView> DWFacebookPostCell::pictureView() {
  if (!pictureView_) {
    pictureView_ = ui::make<ui::ImageView>();
    pictureView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    // Aspect fit on a grey background shows grey around a picture whose shape differs from its
    // frame.
    pictureView_->setBackgroundColor(colorWithHexString("DCE1E6"));
  }
  addIfNeeded(pictureView_);
  return pictureView_;
}

std::shared_ptr<ui::Label> DWFacebookPostCell::usernameLabel() {
  if (!usernameLabel_) {
    usernameLabel_ = ui::make<ui::Label>();
    usernameLabel_->setFont(ui::Font::boldSystemFontOfSize(16));
    usernameLabel_->setAdjustsFontSizeToFitWidth(true);
    usernameLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    usernameLabel_->setNumberOfLines(0);
    usernameLabel_->setTextColor(colorWithHexString(kTitleColor));
  }
  addIfNeeded(usernameLabel_);
  return usernameLabel_;
}

std::shared_ptr<ui::Label> DWFacebookPostCell::postedLabel() {
  if (!postedLabel_) {
    postedLabel_ = ui::make<ui::Label>();
    postedLabel_->setFont(ui::Font::systemFontOfSize(12));
    postedLabel_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    postedLabel_->setAdjustsFontSizeToFitWidth(true);
    postedLabel_->setNumberOfLines(0);
    postedLabel_->setTextColor(colorWithHexString(kTitleColor));
  }
  addIfNeeded(postedLabel_);
  return postedLabel_;
}

std::shared_ptr<ui::TextView> DWFacebookPostCell::descriptionView() {
  if (!descriptionView_) {
    descriptionView_ = ui::make<ui::TextView>();
    descriptionView_->setDataDetectorTypes(ui::DataDetectorTypes::Link);
    descriptionView_->setEditable(false);
    descriptionView_->setScrollEnabled(false);
    descriptionView_->setBackgroundColor(gfx::Color::clearColor());
    // Making the row the delegate routes link taps through textViewShouldInteractWithURL.
    descriptionView_->setDelegate(std::static_pointer_cast<DWFacebookPostCell>(shared_from_this()));
  }
  addIfNeeded(descriptionView_);
  return descriptionView_;
}

std::shared_ptr<ui::Label> DWFacebookPostCell::likesLabel() {
  if (!likesLabel_) {
    likesLabel_ = ui::make<ui::Label>();
    likesLabel_->setFont(ui::Font::systemFontOfSize(12));
    likesLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    likesLabel_->setNumberOfLines(0);
    likesLabel_->setTextColor(colorWithHexString(kTitleColor));
  }
  addIfNeeded(likesLabel_);
  return likesLabel_;
}

std::shared_ptr<ui::Label> DWFacebookPostCell::commentsLabel() {
  if (!commentsLabel_) {
    commentsLabel_ = ui::make<ui::Label>();
    commentsLabel_->setFont(ui::Font::systemFontOfSize(12));
    commentsLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    commentsLabel_->setNumberOfLines(0);
    commentsLabel_->setTextColor(colorWithHexString(kTitleColor));
    commentsLabel_->setTextAlignment(ui::TextAlignment::Right);
  }
  addIfNeeded(commentsLabel_);
  return commentsLabel_;
}

std::shared_ptr<ui::View> DWFacebookPostCell::actionBackgroundView() {
  if (!actionBackgroundView_) {
    actionBackgroundView_ = ui::make<ui::View>();
    actionBackgroundView_->setBackgroundColor(colorWithHexString("DCE1E6"));
  }
  addIfNeeded(actionBackgroundView_);
  return actionBackgroundView_;
}

std::shared_ptr<ui::Button> DWFacebookPostCell::arrowButton() {
  if (!arrowButton_) {
    arrowButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    arrowButton_->setImage(DWGetImageFromBundle("DWFacebookArrow.png"), ui::ControlState::Normal);
    arrowButton_->sizeToFit();
  }
  addIfNeeded(arrowButton_);
  // The arrow is a marker, not a control, so interaction is switched off on every call. playVideo
  // reads the arrow's alpha to tell the detail screen from the feed.
  arrowButton_->setUserInteractionEnabled(false);
  return arrowButton_;
}

std::shared_ptr<ui::Button> DWFacebookPostCell::videoPlayButton() {
  if (!videoPlayButton_) {
    videoPlayButton_ = DWRowPlayButton(*this, &DWFacebookPostCell::playVideo);
  }
  addIfNeeded(videoPlayButton_);
  return videoPlayButton_;
}

// Each slot gets its button made and wired to the delegate once. The button sits in the action
// bar, not the content view, and is hidden on every call.
std::shared_ptr<ui::Button> DWFacebookPostCell::actionButton(std::shared_ptr<ui::Button>& button, const char* title,
                                                             void (DWFacebookPostCellDelegate::*action)(ui::Button&)) {
  if (!button) {
    button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setTitle(std::string(title), ui::ControlState::Normal);
    DWRowDelegateAction(*this, *button, action);
  }
  actionBackgroundView()->addSubview(button);
  button->setHidden(true);
  return button;
}

std::shared_ptr<ui::Button> DWFacebookPostCell::likeButton() {
  auto button = actionButton(likeButton_, "Like", &DWFacebookPostCellDelegate::actionLike);
  // The selected title is set again on every call; incrementLikes and configureCellWithSocialItem
  // switch between the two titles through the selected state.
  button->setTitle(std::string("Unlike"), ui::ControlState::Selected);
  return button;
}

std::shared_ptr<ui::Button> DWFacebookPostCell::commentButton() {
  return actionButton(commentButton_, "Comment", &DWFacebookPostCellDelegate::actionComment);
}

std::shared_ptr<ui::Button> DWFacebookPostCell::shareButton() {
  return actionButton(shareButton_, "Share", &DWFacebookPostCellDelegate::actionShare);
}

std::shared_ptr<ui::View> DWFacebookPostCell::mediaBackgroundView() {
  if (!mediaBackgroundView_) {
    mediaBackgroundView_ = ui::make<ui::View>();
    mediaBackgroundView_->layer().setShadowColor(gfx::Color::blackColor());
    mediaBackgroundView_->layer().setShadowOffset({0, 0});
    mediaBackgroundView_->layer().setShadowOpacity(0.5);
  }
  addIfNeeded(mediaBackgroundView_);
  // The box takes the content view's colour on every call, so the shadowed box matches the row's
  // white background.
  mediaBackgroundView_->setBackgroundColor(contentView()->backgroundColor());
  return mediaBackgroundView_;
}

std::shared_ptr<ui::Label> DWFacebookPostCell::mediaTitleLabel() {
  if (!mediaTitleLabel_) {
    mediaTitleLabel_ = ui::make<ui::Label>();
    mediaTitleLabel_->setFont(ui::Font::systemFontOfSize(fnd::Device::isPad() ? 16 : 14));
    mediaTitleLabel_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    mediaTitleLabel_->setNumberOfLines(0);
    mediaTitleLabel_->setTextColor(colorWithHexString("3E5A96"));
  }
  // The title and description labels live in the link box, not the content view.
  if (!mediaTitleLabel_->superview()) mediaBackgroundView()->addSubview(mediaTitleLabel_);
  return mediaTitleLabel_;
}

std::shared_ptr<ui::Label> DWFacebookPostCell::mediaDescriptionLabel() {
  if (!mediaDescriptionLabel_) {
    mediaDescriptionLabel_ = ui::make<ui::Label>();
    mediaDescriptionLabel_->setFont(ui::Font::systemFontOfSize(fnd::Device::isPad() ? 14 : 12));
    mediaDescriptionLabel_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    mediaDescriptionLabel_->setNumberOfLines(0);
    mediaDescriptionLabel_->setTextColor(gfx::Color::blackColor());
  }
  if (!mediaDescriptionLabel_->superview()) mediaBackgroundView()->addSubview(mediaDescriptionLabel_);
  return mediaDescriptionLabel_;
}

bool DWFacebookPostCell::hasLinkWithPicture() const {
  // True for any link post with a first media item, whether or not a picture comes for it.
  return mySocialItem_ && mySocialItem_->subtype() == "LINK" && mySocialItem_->firstMedia();
}

bool DWFacebookPostCell::hasMediaTitle() const {
  const DWPostMedia* first = mySocialItem_ ? mySocialItem_->firstMedia() : nullptr;
  return first && !first->title.empty();
}

bool DWFacebookPostCell::hasMediaDescription() const {
  const DWPostMedia* first = mySocialItem_ ? mySocialItem_->firstMedia() : nullptr;
  return first && !first->description.empty();
}

// Opens the first media item's address outside the app; an empty address does nothing.
void DWFacebookPostCell::linkSingleTap() {
  const DWPostMedia* first = mySocialItem_ ? mySocialItem_->firstMedia() : nullptr;
  const std::string url = first ? first->url : std::string();
  if (!url.empty()) ui::openOutsideAddress(url);
}

bool DWFacebookPostCell::hasDescription() const { return mySocialItem_ && mySocialItem_->hasDescription(); }
bool DWFacebookPostCell::hasPicture() const { return mySocialItem_ && mySocialItem_->subtype() == "PICTURE"; }
bool DWFacebookPostCell::hasVideo() const { return mySocialItem_ && mySocialItem_->subtype() == "VIDEO"; }

void DWFacebookPostCell::configureCellWithSocialItem(const std::shared_ptr<DWSocialItem>& post) {
  contentView()->setBackgroundColor(gfx::Color::whiteColor());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  profilePhoto();
  usernameLabel();
  postedLabel();
  arrowButton();
  actionBackgroundView();
  likesLabel();
  commentsLabel();
  likeButton();
  commentButton();
  shareButton();
  mySocialItem_ = post;
  // A null post stops after the views are made and mySocialItem_ is cleared, so every has… check
  // answers false in layout.
  if (!post) return;
  liked_ = post->isLiked();
  // likeButton_ is not null here because likeButton() ran above.
  likeButton_->setSelected(liked_);
  usernameLabel()->setText(post->userName());
  postedLabel()->setText(postedLine(*post));
  updateCounts();
  if (hasDescription()) {
    auto view = descriptionView();
    view->setText(post->socDescription());
    configureDescriptionView(view);
  }
  // A link's box shows its title and description whether or not a picture
  // comes for it.
  if (hasLinkWithPicture()) fillLinkBox(*post->firstMedia());
  setNeedsLayout();
}

void DWFacebookPostCell::fillLinkBox(const DWPostMedia& first) {
  mediaBackgroundView();
  if (hasMediaTitle()) mediaTitleLabel()->setText(first.title);
  if (hasMediaDescription()) mediaDescriptionLabel()->setText(first.description);
}

void DWFacebookPostCell::updateCounts() {
  const DWPostStats stats = mySocialItem_ ? mySocialItem_->statsDict() : DWPostStats();
  likesLabel()->setText(withCount(stats.likes, "%@ likes"));
  commentsLabel()->setText(withCount(stats.comments, "%@ comments"));
}

void DWFacebookPostCell::setImageToPictureView(const std::shared_ptr<gfx::Image>& image,
                                               const std::shared_ptr<DWSocialItem>& post) {
  // Pointer comparison drops an image whose row has since been filled with another post.
  if (!post || post != mySocialItem_) return;
  const DWPostMedia* first = post->firstMedia();
  if (!first) return;
  const std::string& kind = first->mediaType;
  if (kind != "PICTURE" && kind != "LINK" && kind != "VIDEO") return;
  // Without a picture (a post that has none) the link box is filled all the same.
  const double target = screenWidth() - 20;
  const double width = image ? image->size().width : 0;
  // Raising the scale by width / target makes the point width equal target: 600 points at scale 2
  // with target 300 gives scale 4, and 1200 pixels / 4 = 300.
  if (width > 0 && target > 0)
    pictureView()->setImage(gfx::Image::imageWithImage(*image, image->scale() / (target / width), image->orientation()));
  if (kind == "LINK" || kind == "VIDEO") fillLinkBox(*first);
  setNeedsLayout();
  // layoutIfNeeded applies the new frames at once instead of waiting for the next layout pass.
  layoutIfNeeded();
}

void DWFacebookPostCell::incrementLikes() {
  liked_ = !liked_;
  likeButton()->setSelected(liked_);
  if (!mySocialItem_) return;
  mySocialItem_->setIsLiked(liked_);
  DWCount& likes = mySocialItem_->statsDict().likes;
  // A missing count counts as 0, and the result never goes below 0, e.g. 5 becomes 6 on liking,
  // and unliking at 0 stays 0.
  const double changed = likes.number().value_or(0) + (liked_ ? 1 : -1);
  likes = DWCount::of(static_cast<long long>(std::max(0.0, changed)));
  updateCounts();
}

void DWFacebookPostCell::playVideo() {
  if (!mySocialItem_) return;
  const DWPostMedia* first = mySocialItem_->firstMedia();
  if (!first) return;
  const std::string url = first->url, source = first->sourceURL;
  std::string youtube = DWIsYouTubeAddress(url) ? url : std::string();
  // When both addresses are YouTube addresses, the source address wins.
  if (DWIsYouTubeAddress(source)) youtube = source;
  if (!youtube.empty()) {
    if (auto d = delegate()) d->setGoToDetails(true);
    if (auto menu = DWRootContentContainer())
      menu->showYoutubeVideoFromUrl(youtube, first->title, first->description);
    return;
  }
  fnd::Dictionary info;
  info.set("url", url);
  info.set("sourceURL", source);
  // An arrow below full alpha means setDetailButtonEnabled(false) ran, so the detail screen's
  // notification is posted instead of the feed's.
  const bool onDetail = arrowButton()->alpha() < 1;
  fnd::NotificationCenter::defaultCenter().post(onDetail ? kDWFacebookPlayVideoDetail : kDWFacebookPlayVideo, info);
}

void DWFacebookPostCell::setDetailButtonEnabled(bool enabled) {
  auto arrow = arrowButton();
  arrow->setAlpha(enabled ? 1 : 0);
}

bool DWFacebookPostCell::textViewShouldInteractWithURL(ui::TextView&, const std::string& url) {
  // YouTube links go to the root container's player; returning false keeps the text view from
  // opening them.
  if (DWIsYouTubeAddress(url)) {
    if (auto d = delegate()) d->setGoToDetails(true);
    if (auto menu = DWRootContentContainer()) menu->showYoutubeVideoFromUrl(url, "", "");
    return false;
  }
  return ui::mayOpenOutsideAddress(url, {"mailto"});
}

// Removes and releases the views that depend on the post. The like, comment and share buttons are
// only released, since they left with the action bar. The avatar, labels and arrow stay for the
// next filling.
void DWFacebookPostCell::prepareForReuse() {
  if (pictureView_) pictureView_->removeFromSuperview();
  pictureView_.reset();
  if (videoPlayButton_) videoPlayButton_->removeFromSuperview();
  videoPlayButton_.reset();
  if (descriptionView_) descriptionView_->removeFromSuperview();
  descriptionView_.reset();
  for (auto* view : {&mediaBackgroundView_, &actionBackgroundView_}) {
    if (*view) (*view)->removeFromSuperview();
    view->reset();
  }
  for (auto* label : {&mediaTitleLabel_, &mediaDescriptionLabel_}) {
    if (*label) (*label)->removeFromSuperview();
    label->reset();
  }
  likeButton_.reset();
  commentButton_.reset();
  shareButton_.reset();
  TableViewCell::prepareForReuse();
}

// The box sits 10 points below the avatar when there is no description, or directly under the
// description otherwise.
void DWFacebookPostCell::layoutLinkBox(const gfx::Rect& last, bool lastIsAvatar) {
  const double W = screenWidth();
  auto box = mediaBackgroundView();
  const bool withPicture = pictureView_ && pictureView_->image();
  double x = 10;
  if (withPicture) {
    if (pictureView_->superview() != box) box->addSubview(pictureView_);
    // A picture moves into the box as an 80-point thumbnail, and the texts then start at x 100.
    pictureView_->setFrame({10, 10, 80, 80});
    pictureView_->setUserInteractionEnabled(true);
    x = pictureView_->frame().maxX() + 10;
  }
  const double width = std::max(0.0, W - 40 - x);
  auto title = mediaTitleLabel();
  auto body = mediaDescriptionLabel();
  const gfx::Size titleSize = hasMediaTitle() ? title->sizeThatFits({width, 1e9}) : gfx::Size();
  const gfx::Size bodySize = hasMediaDescription() ? body->sizeThatFits({width, 1e9}) : gfx::Size();
  const double pictureHeight = withPicture ? pictureView_->frame().height() : 0;
  box->setFrame({10, lastIsAvatar ? last.maxY() + 10 : last.maxY(), W - 20,
                 std::max(pictureHeight + 20, titleSize.height + bodySize.height + 30)});
  title->setFrame({x, 10, titleSize.width, titleSize.height});
  body->setFrame({x, title->frame().maxY() + 10, bodySize.width, bodySize.height});
  // An empty recognizer list marks the box's first layout, so taps are wired once; the picture
  // gets its own recognizer because it takes touches above the box.
  if (box->gestureRecognizers().empty()) {
    std::weak_ptr<DWFacebookPostCell> weak = std::static_pointer_cast<DWFacebookPostCell>(shared_from_this());
    auto tap = [weak](ui::GestureRecognizer&) {
      if (auto self = weak.lock()) self->linkSingleTap();
    };
    box->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(tap));
    if (withPicture) pictureView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(tap));
  }
  if (withPicture) box->bringSubviewToFront(pictureView_);
}

void DWFacebookPostCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  auto content = contentView();
  auto avatar = profilePhoto();
  avatar->setFrame({10, 10, 50, 50});
  auto arrow = arrowButton();
  const double a = arrow->sizeThatFits({0, 0}).width;
  // The arrow sits at the row's right edge, square at its fitted width, and the name runs from x
  // 70 up to it.
  arrow->setFrame({bounds().width() - a, 10, a, a});
  auto name = usernameLabel();
  name->setFrame({70, 10, std::max(0.0, arrow->frame().minX() - 70), 25});
  postedLabel()->setFrame({70, name->frame().maxY(), name->frame().width(), 25});
  gfx::Rect last = avatar->frame();
  if (hasDescription()) {
    auto body = descriptionView();
    const gfx::Size size = body->sizeThatFits({DWApplicationWindowWidth() - 40, 9999});
    body->setFrame({10, avatar->frame().maxY() + 10, DWApplicationWindowWidth() - 40, size.height});
    last = body->frame();
  }
  const bool lastIsAvatar = !hasDescription();
  const bool withPicture = pictureView_ && pictureView_->image();
  if ((hasPicture() || hasVideo()) && withPicture) {
    const gfx::Size size = pictureView_->image()->size();
    // The picture keeps its point size, already scaled to the screen width less 20 by
    // setImageToPictureView, and is then centred horizontally.
    pictureView_->setFrame({10, last.maxY() + 10, size.width, size.height});
    pictureView_->setCenter({content->bounds().midX(), pictureView_->center().y});
    if (pictureView_->frame().height() > 0) last = pictureView_->frame();
  }
  if (hasLinkWithPicture()) layoutLinkBox(last, lastIsAvatar);
  auto play = videoPlayButton_;
  // The play button shows only for a video that has its image; otherwise an existing button is
  // hidden.
  if (hasVideo() && withPicture) {
    play = videoPlayButton();
    play->setHidden(false);
    play->setCenter(pictureView_->center());
    content->bringSubviewToFront(play);
  } else if (play) {
    play->setHidden(true);
  }
  auto bar = actionBackgroundView();
  bar->setFrame({0, bounds().height() - kActionBarHeight, bounds().width(), kActionBarHeight});
  // Each count takes half of the width less 30. A 320-wide row gives B 145, likes at x 10 to 155
  // and comments at x 165 to 310, both 10 points above the bar.
  const double B = (content->bounds().width() - 30) / 2;
  likesLabel()->setFrame({10, bar->frame().minY() - 10 - 18, B, 18});
  commentsLabel()->setFrame({content->bounds().maxX() - B - 10, bar->frame().minY() - 10 - 18, B, 18});
  content->bringSubviewToFront(bar);
}
