/*
 * Lays out and drives one Instagram post row. Each view comes from an accessor that creates it on
 * first use and adds it through place. setup empties the content view and restores the fixed
 * header, likes and button views. configureCellWithSocialItem stores the post in mySocialItem_ and
 * fills the text. layoutSubviews adds or removes the picture, play button and caption from the
 * post's subtype and caption, stacking each section below the previous one.
 * heightForCellWithSocialItem applies the same subtype and caption tests without any views.
 * incrementLikes changes the shared post object in place, so every holder of that post sees the
 * new like state and count.
 */
#include "sdk/Views/social/DWInstagramPostCell.h"

#include "fnd/NotificationCenter.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Extractors/DWVideoSites.h"
#include "sdk/Routing/DWContentContainer.h"
#include "sdk/Views/social/DWFeedRow.h"
#include "sdk/Views/social/DWPostRowParts.h"
#include "ui/OpenOutside.h"

namespace {

// Height reserved for the avatar, name and posted line above the picture.
constexpr double kAvatarBand = 70;
// The likes line, its gap, the button bar and the bottom margin.
constexpr double kFooter = kDWPostRowLikesHeight + 10 + kDWPostRowActionBarHeight + 10;


// Used only for the height; layout tests the same two subtypes through hasPicture and hasVideo, so
// height and layout agree.
bool isPictureOrVideo(const DWSocialItem& post) {
  const std::string& subtype = post.subtype();
  return subtype == "PICTURE" || subtype == "VIDEO";
}

// The post's title serves as its caption; height, hasDescription and configure all read it here.
const std::string& captionOf(const DWSocialItem& post) { return post.title(); }

// Without a selected image the button keeps its normal image when selected; the like button passes
// one, so setSelected swaps its picture.
std::shared_ptr<ui::Button> imageButton(const char* image, const char* selected = nullptr) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setImage(DWGetImageFromBundle(image), ui::ControlState::Normal);
  if (selected) button->setImage(DWGetImageFromBundle(selected), ui::ControlState::Selected);
  return button;
}

// The post's first media entry.
const DWPostMedia* firstMedia(const std::shared_ptr<DWSocialItem>& post) { return post ? post->firstMedia() : nullptr; }

}  // namespace

std::shared_ptr<DWInstagramPostCell> DWInstagramPostCell::initWithStyle(ui::TableViewCellStyle style,
                                                                        const std::string& reuseIdentifier) {
  // setup runs right after construction, so even an unconfigured row has its header, likes and
  // button views.
  auto cell = ui::make<DWInstagramPostCell>(style, reuseIdentifier);
  cell->setup();
  return cell;
}

std::shared_ptr<DWInstagramPostCell> DWInstagramPostCell::initWithFrame(const gfx::Rect& frame) {
  // Made outside table reuse with an empty reuse identifier; the frame is set after setup.
  auto cell = initWithStyle(ui::TableViewCellStyle::Default, "");
  cell->setFrame(frame);
  return cell;
}

DWInstagramPostCell::DWInstagramPostCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {}

std::shared_ptr<DWInstagramPostCell> DWInstagramPostCell::cellOf(const ui::View& sender) {
  // Starts at the sender's parent, so the sender itself is never returned, and yields the nearest
  // enclosing post row.
  for (auto view = sender.superview(); view; view = view->superview()) {
    if (auto cell = std::dynamic_pointer_cast<DWInstagramPostCell>(view)) return cell;
  }
  return nullptr;
}

// ---- views

std::shared_ptr<ui::View> DWInstagramPostCell::place(const std::shared_ptr<ui::View>& view) {
  // A view already in any superview is left where it is, so calling an accessor again does not
  // re-add or reorder it.
  if (!view->superview()) contentView()->addSubview(view);
  return view;
}

std::shared_ptr<ui::ImageView> DWInstagramPostCell::profilePhoto() {
  if (!profilePhoto_) profilePhoto_ = ui::make<ui::ImageView>();
  place(profilePhoto_);
  return profilePhoto_;
}

std::shared_ptr<ui::Label> DWInstagramPostCell::usernameLabel() {
  if (!usernameLabel_) usernameLabel_ = DWPostRowNameLabel();
  place(usernameLabel_);
  return usernameLabel_;
}

std::shared_ptr<ui::Label> DWInstagramPostCell::postedLabel() {
  if (!postedLabel_) postedLabel_ = DWPostRowLabel(ui::Font::systemFontOfSize(12));
  place(postedLabel_);
  return postedLabel_;
}

std::shared_ptr<ui::Label> DWInstagramPostCell::likesLabel() {
  if (!likesLabel_) likesLabel_ = DWPostRowLabel(ui::Font::systemFontOfSize(12));
  place(likesLabel_);
  return likesLabel_;
}

std::shared_ptr<ui::ImageView> DWInstagramPostCell::clockImage() {
  if (!clockImage_) clockImage_ = ui::make<ui::ImageView>(DWGetImageFromBundle("DWInstagramPosted.png"));
  place(clockImage_);
  return clockImage_;
}

std::shared_ptr<ui::ImageView> DWInstagramPostCell::likesImage() {
  if (!likesImage_) likesImage_ = ui::make<ui::ImageView>(DWGetImageFromBundle("DWInstagramLikes.png"));
  place(likesImage_);
  return likesImage_;
}

std::shared_ptr<ui::ImageView> DWInstagramPostCell::pictureView() {
  if (!pictureView_) {
    pictureView_ = ui::make<ui::ImageView>();
    // The band colour fills the square wherever the image does not cover it.
    pictureView_->setBackgroundColor(colorWithHexString(kDWPostRowBandColor));
  }
  place(pictureView_);
  return pictureView_;
}

std::shared_ptr<ui::Button> DWInstagramPostCell::videoPlayButton() {
  if (!videoPlayButton_) {
    // The play button calls playVideo on this row.
    videoPlayButton_ = DWRowPlayButton(*this, &DWInstagramPostCell::playVideo);
  }
  place(videoPlayButton_);
  return videoPlayButton_;
}

std::shared_ptr<ui::TextView> DWInstagramPostCell::descriptionView() {
  if (!descriptionView_) {
    descriptionView_ = ui::make<ui::TextView>();
    descriptionView_->setDataDetectorTypes(ui::DataDetectorTypes::Link);
    descriptionView_->setEditable(false);
    descriptionView_->setScrollEnabled(false);
    // The row becomes the caption's delegate so caption links reach textViewShouldInteractWithURL;
    // shared_from_this needs the row to be owned by a shared_ptr, as ui::make provides.
    descriptionView_->setDelegate(std::static_pointer_cast<DWInstagramPostCell>(shared_from_this()));
  }
  place(descriptionView_);
  return descriptionView_;
}

std::shared_ptr<ui::View> DWInstagramPostCell::actionBackgroundView() {
  if (!actionBackgroundView_) {
    actionBackgroundView_ = ui::make<ui::View>();
    actionBackgroundView_->setBackgroundColor(colorWithHexString(kDWPostRowBandColor));
    // The bar band is fully transparent; it is still laid out and sized each pass.
    actionBackgroundView_->setAlpha(0);
  }
  place(actionBackgroundView_);
  return actionBackgroundView_;
}

std::shared_ptr<ui::Button> DWInstagramPostCell::likeButton() {
  if (!likeButton_) {
    likeButton_ = imageButton("DWInstagramLike.png", "DWInstagramLiked.png");
    // The like button forwards to the delegate's actionLike with itself as sender, which is how a
    // screen finds the row through cellOf.
    DWRowDelegateAction(*this, *likeButton_, &DWInstagramPostCellDelegate::actionLike);
  }
  place(likeButton_);
  return likeButton_;
}

std::shared_ptr<ui::Button> DWInstagramPostCell::commentButton() {
  if (!commentButton_) {
    commentButton_ = imageButton("DWInstagramComment.png");
    DWRowDelegateAction(*this, *commentButton_, &DWInstagramPostCellDelegate::actionComment);
  }
  place(commentButton_);
  return commentButton_;
}

std::shared_ptr<ui::Button> DWInstagramPostCell::arrowButton() {
  if (!arrowButton_) {
    arrowButton_ = imageButton("DWInstagramMore.png");
    // Sized to its image once, so layout's sizeThatFits gives the arrow's width.
    arrowButton_->sizeToFit();
    DWRowAction(*this, *arrowButton_, &DWInstagramPostCell::showDetail);
  }
  place(arrowButton_);
  return arrowButton_;
}

std::shared_ptr<ui::View> DWInstagramPostCell::separator() {
  if (!separator_) {
    separator_ = ui::make<ui::View>();
    separator_->setBackgroundColor(gfx::Color::lightGrayColor());
  }
  place(separator_);
  return separator_;
}

// ---- filling

void DWInstagramPostCell::setup() {
  auto content = contentView();
  const auto subviews = content->subviews();
  // Every content subview goes, so views from the previous post, such as the picture, play button
  // and caption, disappear until layout or configure adds them again.
  for (const auto& view : subviews) view->removeFromSuperview();
  dateFormatter_ = DW_GMTDateFormatter();
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  content->setBackgroundColor(gfx::Color::whiteColor());
  // The bar is added first so it sits below the like and comment buttons that follow it.
  actionBackgroundView();
  commentButton();
  likeButton();
  profilePhoto();
  arrowButton();
  likesLabel();
  postedLabel();
  clockImage();
  likesImage();
  usernameLabel();
}

void DWInstagramPostCell::prepareForReuse() {
  // The bar, play button and caption are dropped, not only removed, so the next post gets fresh
  // ones; the picture view and the other views are kept.
  if (actionBackgroundView_) actionBackgroundView_->removeFromSuperview();
  actionBackgroundView_.reset();
  if (videoPlayButton_) videoPlayButton_->removeFromSuperview();
  videoPlayButton_.reset();
  if (descriptionView_) descriptionView_->removeFromSuperview();
  descriptionView_.reset();
  TableViewCell::prepareForReuse();
}

std::shared_ptr<ui::TextView> DWInstagramPostCell::configureDescriptionView(const std::shared_ptr<ui::TextView>& view) {
  // A null view is passed back unchanged.
  if (view) DWConfigurePostCaptionView(*view);
  return view;
}

double DWInstagramPostCell::heightForCellWithSocialItem(const std::shared_ptr<DWSocialItem>& post) {
  double h = kAvatarBand;
  // Example on a 320-point screen: a picture post adds (320 − 20) + 10 = 310 to the 70, giving 380
  // before the caption and footer.
  if (post && isPictureOrVideo(*post)) h += (DWPostRowScreenWidth() - 20) + 10;
  if (post && !captionOf(*post).empty()) h += DWPostCaptionHeight(captionOf(*post)) + 10;
  return h + kFooter;
}

bool DWInstagramPostCell::hasDescription() const { return mySocialItem_ && !captionOf(*mySocialItem_).empty(); }
bool DWInstagramPostCell::hasVideo() const { return mySocialItem_ && mySocialItem_->subtype() == "VIDEO"; }
bool DWInstagramPostCell::hasPicture() const { return mySocialItem_ && mySocialItem_->subtype() == "PICTURE"; }

void DWInstagramPostCell::setLikesText() {
  std::string count = mySocialItem_ ? mySocialItem_->statsDict().likes.groupedText() : "";
  // A missing post or an empty count text reads "0 likes".
  likesLabel()->setText((count.empty() ? "0" : count) + " likes");
}

void DWInstagramPostCell::configureCellWithSocialItem(const std::shared_ptr<DWSocialItem>& post) {
  setup();
  // Stored before hasDescription and layout run, since both read mySocialItem_.
  mySocialItem_ = post;
  const std::string createdAt = post ? post->createDate() : std::string();

  usernameLabel()->setText(post ? post->userName() : std::string());
  // Sized to its text; layout keeps this width and sets only the position and height.
  usernameLabel()->sizeToFit();

  postedLabel()->setText(DWPostedLine(post ? post->subtype() : "", DWPostAge(dateFormatter_, createdAt)));

  setLikesText();
  likesLabel()->sizeToFit();

  if (hasDescription()) {
    auto caption = descriptionView();
    caption->setText(captionOf(*post));
    configureDescriptionView(caption);
    // Fitted after configureDescriptionView sets the width; layout then keeps this size.
    caption->sizeToFit();
  }
  likeButton()->setSelected(post && post->isLiked());
  // Laid out at once rather than deferred, so frames are ready when this returns.
  layoutSubviews();
}

void DWInstagramPostCell::setImageToPictureView(const std::shared_ptr<gfx::Image>& image,
                                                const std::shared_ptr<DWSocialItem>& post) {
  // Reads the post passed in, not mySocialItem_.
  const DWPostMedia* first = firstMedia(post);
  if (!first) return;
  const std::string& type = first->mediaType;
  if ((type == "PICTURE" || type == "LINK" || type == "VIDEO") && image) {
    // DWPictureAtRowWidth yields null for an image with no width, which leaves the picture
    // unchanged.
    if (auto scaled = DWPictureAtRowWidth(image)) pictureView()->setImage(scaled);
  }
  // Relayout happens even when the image was not applied.
  layoutSubviews();
}

void DWInstagramPostCell::setDetailButtonEnabled(bool enabled) {
  arrowButton()->setUserInteractionEnabled(enabled);
  // Alpha 0 also marks the post page: playVideo tests the arrow's alpha to choose its
  // notification.
  arrowButton()->setAlpha(enabled ? 1 : 0);
}

void DWInstagramPostCell::incrementLikes() {
  if (!mySocialItem_) return;
  // The post is changed in place through the shared pointer, so the screen's own copy of this post
  // sees it too.
  applyLike(*mySocialItem_);
  likeButton()->setSelected(mySocialItem_->isLiked());
  setLikesText();
}

void DWInstagramPostCell::applyLike(DWSocialItem& post) {
  post.setIsLiked(!post.isLiked());
  DWCount& count = post.statsDict().likes;
  long long likes = 0;
  // The count is read as a number when it has one, otherwise parsed from its text, otherwise taken
  // as 0.
  if (auto number = count.number()) {
    likes = static_cast<long long>(*number);
  } else if (auto sent = count.plainText()) {
    likes = static_cast<long long>(DWDecimalNumberFromString(*sent).value_or(0));
  }
  // A like adds one, an unlike takes it back; the count never goes below none.
  count = DWCount::of(post.isLiked() ? likes + 1 : std::max(likes - 1, 0LL));
}

// ---- layout

void DWInstagramPostCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  auto content = contentView();
  const gfx::Rect c = content->frame();
  const double w = DWPostRowScreenWidth();

  DWLayOutPostRowHeader(*profilePhoto(), *usernameLabel(), *clockImage(), *postedLabel(), c);
  // last holds the frame of the lowest view placed so far; each later section starts 10 below it.
  gfx::Rect last = profilePhoto()->frame();

  if (hasPicture() || hasVideo()) {
    auto picture = pictureView();
    // A square of screen width − 20 at x 10, then centred horizontally on the content view.
    picture->setFrame({10, last.maxY() + 10, w - 20, w - 20});
    picture->setCenter({content->bounds().midX(), picture->center().y});
    // A square with no height, which happens when the screen is 20 points wide or less, leaves
    // last on the photo.
    if (picture->frame().height() > 0) last = picture->frame();
  } else if (pictureView_) {
    pictureView_->removeFromSuperview();
  }
  if (hasVideo()) {
    auto play = videoPlayButton();
    play->setCenter(pictureView()->center());
    // Centred on the picture and brought above it so the picture never covers the button.
    content->bringSubviewToFront(play);
  } else if (videoPlayButton_) {
    videoPlayButton_->removeFromSuperview();
  }
  if (hasDescription()) {
    auto caption = descriptionView();
    const gfx::Size size = caption->frame().size;
    // Keeps the size fitted in configure and aligns its left edge with the view above it.
    caption->setFrame({last.minX(), last.maxY() + 10, size.width, size.height});
    last = caption->frame();
  } else if (descriptionView_) {
    descriptionView_->removeFromSuperview();
  }

  auto likesIcon = likesImage();
  // The icon is as wide as its image, or 0 without one; the count text follows straight after it.
  const double iconWidth = likesIcon->image() ? likesIcon->image()->size().width : 0;
  likesIcon->setFrame({10, last.maxY() + 10, iconWidth, kDWPostRowLikesHeight});
  auto likes = likesLabel();
  likes->setFrame({likesIcon->frame().maxX(), last.maxY() + 10, likes->frame().width(), kDWPostRowLikesHeight});
  last = likes->frame();

  auto bar = actionBackgroundView();
  // The bar spans the row's full width, just below the likes line.
  bar->setFrame({0, last.maxY() + 10, bounds().width(), kDWPostRowActionBarHeight});
  auto like = likeButton();
  const auto likeImage = like->currentImage();
  const gfx::Size likeSize = likeImage ? likeImage->size() : gfx::Size();
  // The like button takes the size of the image it currently shows; the comment button copies that
  // size.
  like->setFrame({10, bar->frame().minY(), likeSize.width, likeSize.height});
  commentButton()->setFrame({like->frame().maxX() + 10, bar->frame().minY(), likeSize.width, likeSize.height});
  auto arrow = arrowButton();
  const double arrowWidth = arrow->sizeThatFits(gfx::Size()).width;
  // A square as wide as the arrow's fitted size, 10 in from the content view's right edge.
  arrow->setFrame({c.maxX() - arrowWidth - 10, bar->frame().minY(), arrowWidth, arrowWidth});

  // Laid out on every pass so the line follows the content view's current bottom.
  DWLayOutPostRowSeparator(*separator(), *content);
}

// ---- actions

void DWInstagramPostCell::playVideo() {
  const DWPostMedia* media = firstMedia(mySocialItem_);
  const std::string url = media ? media->url : "";
  const std::string sourceURL = media ? media->sourceURL : "";
  std::string youtube;
  if (DWIsYouTubeAddress(url)) youtube = url;
  // Checked after url, so a YouTube sourceURL wins when both addresses are YouTube.
  if (DWIsYouTubeAddress(sourceURL)) youtube = sourceURL;

  auto delegate = this->delegate();
  if (!youtube.empty()) {
    if (delegate) delegate->youTubeVideoWillOpen(false);
    if (auto menu = DWRootContentContainer()) {
      menu->showYoutubeVideoFromUrl(youtube, media ? media->title : "", media ? media->description : "");
    }
    // YouTube goes only to the root container; no notification is sent.
    return;
  }
  fnd::Dictionary payload;
  payload.set("url", url);
  payload.set("sourceURL", sourceURL);
  payload.set("senderDelegate", delegate);
  // The arrow hidden by setDetailButtonEnabled(false) marks the post page, which gets the detail
  // notification.
  const bool onPostPage = arrowButton_ && arrowButton_->alpha() < 1;
  fnd::NotificationCenter::defaultCenter().post(onPostPage ? kPlayVideoDetailNotification : kPlayVideoNotification,
                                                std::move(payload));
}

void DWInstagramPostCell::showDetail() {
  fnd::Notification notification;
  notification.name = kShowDetailNotification;
  if (indexPath_) {
    // One heap copy of the index path serves as both object and sender, so the raw sender stays
    // valid while the notification holds the object. Without an index path, both are left empty.
    auto object = std::make_shared<ui::IndexPath>(*indexPath_);
    notification.object = object;
    notification.sender = object.get();
  }
  // The id as the Instagram screens read it: a text, or a number in its
  // decimal form.
  notification.userInfo.set("id", mySocialItem_ ? mySocialItem_->instagramPostId() : std::string());
  fnd::NotificationCenter::defaultCenter().post(notification);
}

bool DWInstagramPostCell::textViewShouldInteractWithURL(ui::TextView&, const std::string& url) {
  if (DWIsYouTubeAddress(url)) {
    if (auto d = delegate()) d->youTubeVideoWillOpen(true);
    if (auto menu = DWRootContentContainer()) menu->showYoutubeVideoFromUrl(url, "", "");
    // Returning NO stops the text view from opening the YouTube link itself.
    return false;
  }
  // Any other web or mail address the text view opens with the system.
  return ui::mayOpenOutsideAddress(url, {"mailto"});
}
