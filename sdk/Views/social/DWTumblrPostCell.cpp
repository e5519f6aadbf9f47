/*
 * Shows one Tumblr post as a table section of n + 4 rows for n media: header, title, one content
 * row per media entry, description and footer. cellForPostRow picks the part with partForRow,
 * dequeues by that part's identifier and fills the cell through configureCellAtIndexPath. A
 * downloaded picture is filled in only while the cell still shows that post and row, and GIFs are
 * fetched by the cell itself under a generation guard. Row heights are read from heights stored on
 * the post record, which the cell updates as it measures pictures. Footer buttons call the
 * delegate, while detail and video playback post notifications.
 */
#include "sdk/Views/social/DWTumblrPostCell.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "fnd/Device.h"
#include "fnd/NotificationCenter.h"
#include "net/ImageLoading.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Extractors/DWVideoSites.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Routing/DWContentContainer.h"
#include "sdk/Views/social/DWFeedRow.h"
#include "sdk/Views/social/DWPostRowParts.h"
#include "ui/Font.h"

namespace {

// Ten points of margin on each side: media and web parts are the width minus 20 wide and are
// placed at x 10.
constexpr double kTumblrRowInset = 20;
// The system's label font size: the name label shrinks down to 14 points.
constexpr double kTumblrLabelFontSize = 17;


// The application window's width, used for placeholder sizes and web part widths; fitted pictures
// use DWPostRowScreenWidth instead.
double windowWidth() { return DWApplicationWindowWidth(); }

long mediaCount(const DWSocialItem& post) { return static_cast<long>(post.mediaInfoArray().size()); }

// Returns null for any index outside the media list, so callers may pass row − 2 from any row,
// such as −2 for the header.
DWPostMedia* mediaAt(DWSocialItem& post, std::int32_t index) {
  auto& media = post.mediaInfoArray();
  if (index < 0 || static_cast<std::size_t>(index) >= media.size()) return nullptr;
  return &media[static_cast<std::size_t>(index)];
}

// The picture's height once fitted to the screen width − 20.
double fittedHeight(const gfx::Size& size) {
  // A size without width yields 0 instead of dividing by zero.
  if (size.width <= 0) return 0;
  // On a 320-point screen, a 600 × 400 picture fits to 300 wide, giving 400 × 0.5 = 200 high.
  return size.height * ((DWPostRowScreenWidth() - kTumblrRowInset) / size.width);
}

// The media entry a content row shows (rows 2 on are the post's media).
DWPostMedia* mediaEntryOf(const std::shared_ptr<DWSocialItem>& post, const std::optional<ui::IndexPath>& row) {
  if (!post || !row) return nullptr;
  // Row 2 shows media 0, row 3 media 1, and so on; other rows give null through mediaAt.
  return mediaAt(*post, static_cast<std::int32_t>(row->row - 2));
}

}  // namespace

// ---- making

std::shared_ptr<DWTumblrPostCell> DWTumblrPostCell::initWithStyle(ui::TableViewCellStyle style,
                                                                  const std::string& reuseIdentifier) {
  // setup needs shared_from_this, so it can only run after make has built the shared object.
  auto cell = ui::make<DWTumblrPostCell>(style, reuseIdentifier);
  cell->setup();
  return cell;
}

std::shared_ptr<DWTumblrPostCell> DWTumblrPostCell::initWithFrame(const gfx::Rect& frame) {
  auto cell = initWithStyle(ui::TableViewCellStyle::Default, "");
  cell->setFrame(frame);
  return cell;
}

DWTumblrPostCell::DWTumblrPostCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier), dateFormatter_(DW_GMTDateFormatter()) {}

DWTumblrPostCell::~DWTumblrPostCell() {
  // Each web view still held is stopped and loses this cell as its delegate before the cell goes
  // away.
  for (auto* view : {&titleView_, &descriptionView_}) {
    if (*view) {
      (*view)->stopLoading();
      (*view)->setDelegate({});
    }
  }
}

std::weak_ptr<DWTumblrPostCell> DWTumblrPostCell::weakSelf() {
  return std::static_pointer_cast<DWTumblrPostCell>(shared_from_this());
}

std::shared_ptr<DWTumblrPostCell> DWTumblrPostCell::cellOf(ui::View& sender) {
  return DWRowForSender<DWTumblrPostCell>(sender);
}

// ---- a post's section

long DWTumblrPostCell::numberOfRowsForPost(const DWSocialItem& post) { return mediaCount(post) + 4; }

DWTumblrPostCell::Part DWTumblrPostCell::partForRow(const DWSocialItem& post, long row) {
  // Trace with 2 media (6 rows): row 0 header, row 1 title, rows 2 and 3 content for media 0 and
  // 1, row 4 description, row 5 footer. With no media, row 2 is already the description.
  const long rows = numberOfRowsForPost(post);
  Part part;
  part.mediaIndex = static_cast<std::int32_t>(row - 2);
  // Row 0 returns the default Part, with only the media index set.
  if (row == 0) return part;
  if (row == 1) return {kTypeTitle, kHeightTitle, kTitleIdentifier, part.mediaIndex};
  if (row == rows - 1) return {kTypeFooter, kHeightFooter, kFooterIdentifier, part.mediaIndex};
  if (row == rows - 2) return {kTypeDescription, kHeightDescription, kDescriptionIdentifier, part.mediaIndex};
  // Content rows take the video height code for a VIDEO post and the picture code for any other
  // subtype.
  const int code = post.subtype() == "VIDEO" ? kHeightVideo : kHeightPicture;
  return {kTypeContent, code, kContentIdentifier, part.mediaIndex};
}

double DWTumblrPostCell::heightForRow(const std::shared_ptr<DWSocialItem>& post, long row) {
  if (!post) return 0;
  const Part part = partForRow(*post, row);
  // An empty description, and content rows of posts that have no media or are neither PICTURE nor
  // VIDEO, collapse to zero height.
  if (part.type == kTypeDescription && !post->hasDescription()) return 0;
  if (part.type == kTypeContent) {
    const std::string& subtype = post->subtype();
    if (mediaCount(*post) == 0 || (subtype != "PICTURE" && subtype != "VIDEO")) return 0;
  }
  return heightForCellAtIndexPath(part.mediaIndex, post, part.heightCode);
}

std::vector<std::string> DWTumblrPostCell::imageAddressesOfPost(const DWSocialItem& post) {
  std::vector<std::string> addresses;
  // Entries with an empty picture address are skipped, so positions in the result need not match
  // positions in mediaInfoArray.
  for (const auto& media : post.mediaInfoArray())
    if (std::string address = media.pictureAddress(); !address.empty()) addresses.push_back(std::move(address));
  return addresses;
}

bool DWTumblrPostCell::isAnimatedGIFAddress(const std::string& address) {
  const std::size_t dot = address.rfind('.');
  // Compares the exact text after the last dot: "a.gif" matches, while "a.GIF" and "a.gif?s=1" do
  // not.
  return dot != std::string::npos && address.compare(dot + 1, std::string::npos, "gif") == 0;
}

std::shared_ptr<DWTumblrPostCell> DWTumblrPostCell::cellForPostRow(ui::TableView& table, ui::IndexPath indexPath,
                                                                   const std::shared_ptr<DWSocialItem>& post,
                                                                   std::weak_ptr<DWTumblrPostCellDelegate> delegate) {
  // Without a post, the default Part decides the identifier and type, and the cell returns after
  // delegate and type are set, with nothing filled.
  const Part part = post ? partForRow(*post, indexPath.row) : Part{};
  auto cell = std::dynamic_pointer_cast<DWTumblrPostCell>(table.dequeueReusableCellWithIdentifier(part.reuseIdentifier));
  if (!cell) cell = initWithStyle(ui::TableViewCellStyle::Default, part.reuseIdentifier);
  cell->setDelegate(std::move(delegate));
  cell->setType(part.type);
  // Every cell handed out here starts with its detail arrow hidden and untappable.
  cell->setDetailButtonEnabled(false);
  if (!post) return cell;

  if (part.type != kTypeContent) {
    cell->configureCellAtIndexPath(indexPath, post, part.type);
    if (part.type == kTypeHeader) {
      const std::string avatar = post->profileThumbnail();
      auto photo = cell->profilePhoto();
      if (!avatar.empty()) {
        // The reply holds the image view weakly, so a pending load keeps neither the view nor the
        // cell alive.
        std::weak_ptr<ui::ImageView> weakPhoto = photo;
        net::setImageWithURLRequest(
            photo, net::imageRequestWithURL(avatar), nullptr,
            [weakPhoto](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&,
                        std::shared_ptr<gfx::Image> image) {
              if (auto view = weakPhoto.lock()) view->setImage(std::move(image));
            },
            nullptr);
      } else {
        // With no avatar address, any request left from the cell's earlier use is cancelled and
        // the picture cleared, so a reused header shows no previous author's photo.
        net::cancelImageRequestOperation(photo);
        photo->setImage(nullptr);
      }
    }
    return cell;
  }

  const DWPostMedia* media = mediaAt(*post, part.mediaIndex);
  const std::string address = media ? media->pictureAddress() : std::string();
  // A content row whose media has no picture address is returned without configureCellAtIndexPath.
  if (address.empty()) return cell;
  if (isAnimatedGIFAddress(address)) {
    // A GIF address goes in as the string alternative of DWTumblrPostImage, so the cell fetches
    // and animates it itself.
    cell->configureCellAtIndexPath(indexPath, post, part.type, address);
    return cell;
  }
  // The picture is configured in when it arrives, and only while the cell
  // still shows this row of this post (a reused cell shows another).
  cell->configureCellAtIndexPath(indexPath, post, part.type);
  std::weak_ptr<DWTumblrPostCell> weakCell = cell;
  std::weak_ptr<DWSocialItem> weakPost = post;
  net::setImageWithURLRequest(
      cell->pictureView(), net::imageRequestWithURL(address), nullptr,
      [weakCell, weakPost, indexPath, type = part.type](const net::URLRequest&,
                                                        const std::optional<net::HTTPURLResponse>&,
                                                        std::shared_ptr<gfx::Image> image) {
        auto shown = weakCell.lock();
        auto same = weakPost.lock();
        // A failed load (null image) also stops here, leaving the placeholder in place.
        if (!shown || !same || !image || shown->mySocialItem() != same || shown->myIndexPath() != indexPath) return;
        // Reconfiguring with the decoded image reruns setup and hands the picture to
        // configureContent, which scales it to the row width.
        shown->configureCellAtIndexPath(indexPath, same, type, image);
      },
      nullptr);
  return cell;
}

// ---- heights and geometry

gfx::Size DWTumblrPostCell::initialMediaSize() {
  // A square placeholder: a 320-point window gives 300 × 300.
  const double side = windowWidth() - kTumblrRowInset;
  return {side, side};
}

gfx::Size DWTumblrPostCell::initialVideoSize() {
  const double width = windowWidth() - kTumblrRowInset;
  // A 320-point window gives 300 × about 230.8.
  return {width, width / 1.3};
}

double DWTumblrPostCell::heightForCellAtIndexPath(std::int32_t mediaIndex, const std::shared_ptr<DWSocialItem>& post,
                                                  int contentType) {
  const std::string subtype = post ? post->subtype() : std::string();
  switch (contentType) {
    case kHeightHeader: return kHeaderHeight;
    // The stored web view height plus 10 for the top inset that layoutSubviews gives these parts.
    case kHeightTitle: return (post ? post->titleWebViewHeight() : 0) + 10;
    case kHeightDescription: return (post ? post->descriptionWebViewHeight() : 0) + 10;
    case kHeightPicture: {
      // A picture code on a post that is not PICTURE gets only the 10-point margin.
      if (subtype != "PICTURE") return 10;
      const DWPostMedia* media = mediaAt(*post, mediaIndex);
      // Tries the entry's own size first, then the post-wide stored height, then half the
      // placeholder: 150 + 10 = 160 on a 320-point window.
      if (media && media->fullImageSize) return media->fullImageSize->height + 10;
      // fullImageHeight is one value per post, written by configureContent, so an entry without
      // its own size takes the height of whichever picture was stored last.
      if (post->fullImageHeight()) return *post->fullImageHeight() + 10;
      return initialMediaSize().height / 2 + 10;
    }
    case kHeightVideo:
      if (subtype != "VIDEO") return 10;
      if (post->fullImageHeight()) return *post->fullImageHeight() + 10;
      // With nothing stored, a 320-point window gives about 230.8 + 10.
      return initialVideoSize().height + 10;
    case kHeightFooter: return kFooterHeight;
    default: return 10;
  }
}

double DWTumblrPostCell::heightForCellWithSocialItem(const std::shared_ptr<DWSocialItem>& post) {
  // Trace: a PICTURE post with a 40-point title, no description and two media (one known 200 high,
  // one unknown) sums 70 + 50 + 200 + 100 + 10 = 430, plus kActionBarHeight.
  double height = 70;
  if (post) {
    // The heights the record measured; its measuring views are gone by the
    // time a screen asks.
    if (post->hasTitle()) height += post->titleWebViewHeight() + 10;
    if (post->hasDescription()) height += post->descriptionWebViewHeight() + 10;
    const std::string& subtype = post->subtype();
    const long count = mediaCount(*post);
    if (subtype == "PICTURE") {
      for (std::int32_t i = 0; i < count; ++i) {
        const DWPostMedia* media = mediaAt(*post, i);
        // A picture whose size is not yet known counts as 100 points.
        height += media && media->fullImageSize ? media->fullImageSize->height : 100;
      }
      height += 10;
    } else if (subtype == "VIDEO") {
      const DWPostMedia* media = mediaAt(*post, 0);
      // Only the first media entry counts for a video. It uses the entry's known size fitted to
      // the row width, else the post's stored height, else 0.
      height += (media && media->fullImageSize ? fittedHeight(*media->fullImageSize) : post->fullImageHeight().value_or(0)) + 10;
    }
  }
  return height + kActionBarHeight;
}

std::shared_ptr<ui::WebView> DWTumblrPostCell::configureTitleView(std::shared_ptr<ui::WebView> view) {
  // The width is forced to the window width − 20 at x 10; the height is kept, so a page already
  // measured keeps its height.
  if (view) view->setFrame({10, 0, windowWidth() - kTumblrRowInset, view->frame().height()});
  return view;
}

std::shared_ptr<ui::WebView> DWTumblrPostCell::configureDescriptionView(std::shared_ptr<ui::WebView> view) {
  // The description uses exactly the title's geometry.
  return configureTitleView(std::move(view));
}

std::shared_ptr<ui::ImageView> DWTumblrPostCell::correctedPictureView(std::shared_ptr<ui::ImageView> view) {
  // A view without an image, or with an image of no width, is returned untouched.
  if (!view || !view->image() || view->image()->size().width <= 0) return view;
  const auto image = view->image();
  // Trace: a 600 × 400 image on a 320-point screen gives factor 0.5, a 300 × 200 redraw, and
  // sizeToFit then makes the view that size.
  const double factor = (DWPostRowScreenWidth() - kTumblrRowInset) / image->size().width;
  const int width = static_cast<int>(std::lround(image->size().width * factor));
  const int height = static_cast<int>(std::lround(image->size().height * factor));
  auto redrawn = gfx::Image::make(width, height);
  // Drawing happens only into a new image that was made and is not empty.
  if (redrawn && !redrawn->isEmpty()) {
    gfx::DrawOptions options;
    options.interpolation = gfx::Interpolation::High;
    redrawn->drawImage(*image, gfx::Rect(0, 0, width, height), options);
    redrawn->setHasAlpha(image->hasAlpha());
  }
  view->setImage(redrawn);
  view->sizeToFit();
  return view;
}

std::string DWTumblrPostCell::postedLine(const DWSocialItem& post) {
  // Builds a fresh GMT formatter on each call, rather than using the cell's stored one.
  return DWPostedLine(post.subtype(), DWPostAge(DW_GMTDateFormatter(), post.createDate()));
}

std::string DWTumblrPostCell::notesLine(const DWSocialItem& post) {
  const std::string count = post.statsDict().likes.groupedText();
  // An empty count text reads "0 notes".
  return (count.empty() ? "0" : count) + " notes";
}

// ---- views

std::shared_ptr<ui::AnimatedImageView> DWTumblrPostCell::pictureView() {
  // Made on first use. prepareForReuse releases it, so a reused cell builds a fresh one with the
  // band colour and aspect-fit mode.
  if (!pictureView_) {
    pictureView_ = ui::make<ui::AnimatedImageView>();
    pictureView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    pictureView_->setBackgroundColor(colorWithHexString(kDWPostRowBandColor));
    pictureView_->setClipsToBounds(true);
  }
  return pictureView_;
}

std::shared_ptr<ui::Button> DWTumblrPostCell::footerButton(const char* image, const char* selected,
                                                           void (DWTumblrPostCellDelegate::*action)(ui::Button&)) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setImage(DWGetImageFromBundle(image), ui::ControlState::Normal);
  // Only a button given a selected image changes look when selected; here that is just the like
  // button.
  if (selected) button->setImage(DWGetImageFromBundle(selected), ui::ControlState::Selected);
  DWRowDelegateAction(*this, *button, action);
  return button;
}

void DWTumblrPostCell::setup() {
  DWResetFeedRow(*this);
  // The footer bar, the buttons, the avatar and the labels are all built together on the first
  // setup; the bar's presence stands for all of them.
  if (!actionBackgroundView_) {
    actionBackgroundView_ = ui::make<ui::View>();
    actionBackgroundView_->setBackgroundColor(gfx::Color::lightGrayColor());
    actionBackgroundView_->setAlpha(0.5);
    commentButton_ = footerButton("DWTumblrReblog.png", nullptr, &DWTumblrPostCellDelegate::actionComment);
    shareButton_ = footerButton("DWTumblrShare.png", nullptr, &DWTumblrPostCellDelegate::actionShare);
    likeButton_ = footerButton("DWTumblrLike.png", "DWTumblrLiked.png", &DWTumblrPostCellDelegate::actionLikePost);
    profilePhoto_ = ui::make<ui::ImageView>(gfx::Rect(0, 0, 50, 50));
    commentsLabel_ = ui::make<ui::Label>();
    commentsLabel_->setFont(ui::Font::boldSystemFontOfSize(14));
    commentsLabel_->setTextColor(gfx::Color::darkGrayColor());
    commentsLabel_->setBackgroundColor(gfx::Color::clearColor());
    commentsLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    commentsLabel_->setNumberOfLines(0);
    postedLabel_ = DWPostRowLabel(ui::Font::systemFontOfSize(12));
    postedLabel_->setBackgroundColor(gfx::Color::clearColor());
    usernameLabel_ = DWPostRowLabel(ui::Font::boldSystemFontOfSize(16));
    usernameLabel_->setAdjustsFontSizeToFitWidth(true);
    // 14 / 17 ≈ 0.82, so at the system label size the name shrinks no smaller than 14 points.
    usernameLabel_->setMinimumScaleFactor(14 / kTumblrLabelFontSize);
    usernameLabel_->setBackgroundColor(gfx::Color::clearColor());
  }
  auto content = contentView();
  // Every setup adds the same eight views to the content view again, whichever part the row shows.
  for (const std::shared_ptr<ui::View>& view :
       std::initializer_list<std::shared_ptr<ui::View>>{actionBackgroundView_, commentButton_, shareButton_, likeButton_,
                                                        profilePhoto_, commentsLabel_, postedLabel_, usernameLabel_}) {
    content->addSubview(view);
  }
}

// ---- filling

bool DWTumblrPostCell::hasTitle() const { return mySocialItem_ && mySocialItem_->hasTitle(); }
bool DWTumblrPostCell::hasDescription() const { return mySocialItem_ && mySocialItem_->hasDescription(); }
bool DWTumblrPostCell::hasPicture() const { return mySocialItem_ && mySocialItem_->subtype() == "PICTURE"; }
bool DWTumblrPostCell::hasVideo() const { return mySocialItem_ && mySocialItem_->subtype() == "VIDEO"; }


std::string DWTumblrPostCell::htmlStringFromString(const std::string& html) const {
  return DWSocialItem::htmlStringFromString(html);
}

void DWTumblrPostCell::configureCellAtIndexPath(ui::IndexPath indexPath, const std::shared_ptr<DWSocialItem>& post,
                                                int type, const DWTumblrPostImage& image) {
  // Bumping the generation first means a GIF reply requested for the cell's earlier content no
  // longer matches and is dropped.
  generation_.invalidate();
  mySocialItem_ = post;
  myIndexPath_ = indexPath;
  setup();
  // The picture is cleared before the part switch, so a content row still waiting for its image
  // shows the band colour and not the previous picture.
  if (pictureView_) pictureView_->setImage(nullptr);
  // The like state is refreshed for every part, and turns off when there is no post.
  likeButton_->setSelected(post && post->isLiked());
  if (!post) return;

  switch (type) {
    case kTypeHeader: {
      usernameLabel_->setText(post->userScreenName());
      usernameLabel_->sizeToFit();
      postedLabel_->setText(postedLine(*post));
      break;
    }
    case kTypeTitle:
      if (hasTitle()) configureWebPart(titleView_, post->title(), true);
      break;
    case kTypeContent: configureContent(image); break;
    case kTypeDescription:
      if (hasDescription()) configureWebPart(descriptionView_, post->socDescription(), false);
      break;
    case kTypeFooter:
      commentsLabel_->setText(notesLine(*post));
      commentsLabel_->sizeToFit();
      break;
    default: break;
  }
  setNeedsLayout();
}

void DWTumblrPostCell::configureWebPart(std::shared_ptr<ui::WebView>& view, const std::string& html, bool title) {
  if (!view) {
    view = ui::make<ui::WebView>();
    view->setDelegate(std::static_pointer_cast<ui::WebViewDelegate>(
        std::static_pointer_cast<DWTumblrPostCell>(shared_from_this())));
  }
  // Sizing before the load gives the page its width. Only a web view whose height is still 0 gets
  // the page loaded, so one that already has a height keeps its page.
  title ? configureTitleView(view) : configureDescriptionView(view);
  contentView()->addSubview(view);
  if (view->frame().height() == 0) {
    // Relative links in a post point into Tumblr.
    view->loadUntrustedHTMLPage(DWSocialItem::htmlPageFromString(html), DWConfigManager::tumblrWebHost() + "/");
    title ? configureTitleView(view) : configureDescriptionView(view);
  }
}

void DWTumblrPostCell::configureContent(const DWTumblrPostImage& image) {
  if (hasPicture()) {
    // A decoded picture is scaled to the row width and placed at x 10. Its height is stored on the
    // post, where heightForCellAtIndexPath falls back to it.
    if (const auto* decoded = std::get_if<std::shared_ptr<gfx::Image>>(&image); decoded && *decoded) {
      auto picture = pictureView();
      picture->setImage(*decoded);
      correctedPictureView(picture);
      picture->setFrame({10, 0, picture->frame().width(), picture->frame().height()});
      contentView()->addSubview(picture);
      mySocialItem_->setFullImageHeight(picture->frame().height());
    } else if (const auto* address = std::get_if<std::string>(&image); address && !address->empty()) {
      auto picture = pictureView();
      contentView()->addSubview(picture);
      mySocialItem_->setFullImageHeight(picture->frame().height());
      startGIFDownload(*address);
    }
  } else if (hasVideo()) {
    const auto* decoded = std::get_if<std::shared_ptr<gfx::Image>>(&image);
    // A video row shows nothing until a decoded thumbnail is passed in.
    if (!decoded || !*decoded) return;
    if (!videoThumbnailView_) {
      videoThumbnailView_ = ui::make<ui::ImageView>();
      videoThumbnailView_->setBackgroundColor(colorWithHexString(kDWPostRowBandColor));
    }
    videoThumbnailView_->setImage(*decoded);
    correctedPictureView(videoThumbnailView_);
    mySocialItem_->setFullImageHeight(videoThumbnailView_->frame().height());
    videoThumbnailView_->setFrame({10, 0, videoThumbnailView_->frame().width(), videoThumbnailView_->frame().height()});
    contentView()->addSubview(videoThumbnailView_);
    // The play button is made once per cell and added again on each fill.
    if (!videoPlayButton_) videoPlayButton_ = DWRowPlayButton(*this, &DWTumblrPostCell::playVideo);
    contentView()->addSubview(videoPlayButton_);
  }
}

void DWTumblrPostCell::startGIFDownload(const std::string& address) {
  // Fetched and decoded off the main loop; the result comes back to the main
  // loop and is shown only while the cell still shows what it was asked for.
  auto weak = weakSelf();
  // The generation is captured at request time. Any configureCellAtIndexPath or prepareForReuse in
  // between bumps it, so the reply is dropped.
  const auto asked = generation_.current();
  net::loadImageWithURLRequest(net::imageRequestWithURL(address),
                               [weak, asked](std::shared_ptr<gfx::Image> gif, const std::optional<fnd::Error>&) {
                                 auto self = weak.lock();
                                 if (!self || !gif || !self->generation_.isCurrent(asked)) return;
                                 self->showGIF(gif);
                               });
}

void DWTumblrPostCell::showGIF(const std::shared_ptr<gfx::Image>& gif) {
  const gfx::Size size = gif->size();
  // A GIF with no width or no height is ignored.
  if (size.width <= 0 || size.height <= 0) return;
  auto picture = pictureView();
  picture->setAnimatedImage(gif);
  const double width = DWPostRowScreenWidth() - kTumblrRowInset;
  // On a 320-point screen, a 400 × 300 GIF is shown 300 × 225 at x 10.
  picture->setFrame({10, 0, width, size.height * width / size.width});
  // A GIF whose size the feed did not know: its entry learns it, and the
  // table measures the row again, so the row fits the picture.
  DWPostMedia* entry = mediaEntryOf(mySocialItem_, myIndexPath_);
  // Only an entry still without a size is written, so each entry triggers this table update at
  // most once.
  if (entry && !entry->fullImageSize) {
    entry->fullImageSize = gfx::Size(width, picture->frame().height());
    if (auto table = DWRowForSender<ui::TableView>(*this)) {
      table->beginUpdates();
      table->endUpdates();
    }
  }
  setNeedsLayout();
}

void DWTumblrPostCell::setDetailButtonEnabled(bool enabled) {
  // A cell without an arrow button ignores this; alpha 0 hides the arrow and taps are turned off
  // with it.
  if (!arrowButton_) return;
  arrowButton_->setAlpha(enabled ? 1 : 0);
  arrowButton_->setUserInteractionEnabled(enabled);
}

void DWTumblrPostCell::setWebViewToNil() {
  for (auto* view : {&titleView_, &descriptionView_}) {
    if (!*view) continue;
    (*view)->stopLoading();
    (*view)->setDelegate({});
    // Dropping the reference makes configureWebPart build a new web view and load the page again
    // next time.
    view->reset();
  }
}

void DWTumblrPostCell::showDetail(ui::Button*) {
  fnd::Dictionary info;
  // Without a post, the notification carries an empty dictionary.
  if (mySocialItem_) info.set("id", mySocialItem_->tumblrDetailId());
  fnd::NotificationCenter::defaultCenter().post(kDWTumblrShowDetail, std::move(info));
}

void DWTumblrPostCell::playVideo() {
  const DWPostMedia* first = mySocialItem_ ? mySocialItem_->firstMedia() : nullptr;
  const std::string url = first ? first->url : std::string();
  const std::string source = first ? first->sourceURL : std::string();
  std::string youtube;
  if (DWIsYouTubeAddress(url)) youtube = url;
  // When both addresses are YouTube addresses, the source address wins.
  if (DWIsYouTubeAddress(source)) youtube = source;
  if (!youtube.empty()) {
    if (auto d = delegate()) d->setGoToDetails(true);
    // first is not null here, since the YouTube address came from it.
    if (auto menu = DWRootContentContainer()) menu->showYoutubeVideoFromUrl(youtube, first->title, first->description);
    return;
  }
  fnd::Dictionary info;
  if (!url.empty()) info.set("url", url);
  if (!source.empty()) info.set("sourceURL", source);
  // A cell whose arrow is fully shown posts kDWTumblrPlayVideo; any other cell posts
  // kDWTumblrPlayVideoDetail.
  const bool onFeed = arrowButton_ && arrowButton_->alpha() >= 1;
  fnd::NotificationCenter::defaultCenter().post(onFeed ? kDWTumblrPlayVideo : kDWTumblrPlayVideoDetail,
                                                std::move(info));
}

void DWTumblrPostCell::setPostLiked(bool liked) {
  // Called before any setup, this builds the parts first, so the state is not lost.
  if (!likeButton_) setup();
  likeButton_->setSelected(liked);
}

bool DWTumblrPostCell::isPostLiked() const { return likeButton_ && likeButton_->isSelected(); }

// ---- web views

bool DWTumblrPostCell::webViewShouldStartLoadWithRequestNavigationType(ui::WebView&, const ui::WebRequest& request,
                                                                       ui::WebViewNavigationType type) {
  // Only link taps are intercepted; loads that the page starts itself go ahead.
  if (type != ui::WebViewNavigationType::LinkClicked) return true;
  if (DWIsYouTubeAddress(request.url)) {
    if (auto d = delegate()) d->setGoToDetails(true);
    if (auto menu = DWRootContentContainer()) menu->showYoutubeVideoFromUrl(request.url, "", "");
    return false;
  }
  // Any other link goes to DWOpenWebAddress, and the web view itself never navigates away from the
  // post.
  DWOpenWebAddress(request.url);
  return false;
}

void DWTumblrPostCell::webViewDidFinishLoad(ui::WebView& view) {
  // The page's own script reports its size; strtod turns a reply that is not a number into 0.
  const double height = std::strtod(view.stringByEvaluatingJavaScriptFromString("document.height").c_str(), nullptr);
  const double width = std::strtod(view.stringByEvaluatingJavaScriptFromString("document.width").c_str(), nullptr);
  view.setLayoutSize(width, height);
}

// ---- reuse and layout

void DWTumblrPostCell::prepareForReuse() {
  generation_.invalidate();
  if (pictureView_) pictureView_->removeFromSuperview();
  pictureView_.reset();
  if (videoThumbnailView_) videoThumbnailView_->removeFromSuperview();
  videoThumbnailView_.reset();
  // Web views are taken out of the content view and then released, so the next configure builds
  // fresh ones and reloads them.
  for (auto* view : {&titleView_, &descriptionView_}) {
    if (*view) (*view)->removeFromSuperview();
  }
  setWebViewToNil();
  TableViewCell::prepareForReuse();
}

void DWTumblrPostCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  auto content = contentView();
  const double right = content->frame().maxX();
  // type_, set by cellForPostRow, decides which parts are placed; the others keep their frames.
  switch (type_) {
    case kTypeHeader: {
      if (!profilePhoto_) return;
      profilePhoto_->setFrame({10, 10, 50, 50});
      const double x = profilePhoto_->frame().maxX() + 10;
      // The name is 25 high beside the avatar from x 70, and the posted line sits directly under
      // it at the same width.
      usernameLabel_->setFrame({x, profilePhoto_->frame().minY(), std::max(0.0, right - x), 25});
      if (arrowButton_) {
        const gfx::Size size = arrowButton_->currentImage() ? arrowButton_->currentImage()->size() : gfx::Size();
        // The arrow sits at its image's size, 10 points in from the top right.
        arrowButton_->setFrame({right - size.width - 10, 10, size.width, size.height});
      }
      postedLabel_->setFrame({x, usernameLabel_->frame().maxY(), std::max(0.0, right - x), 25});
      break;
    }
    case kTypeTitle:
    case kTypeDescription: {
      const auto& view = type_ == kTypeTitle ? titleView_ : descriptionView_;
      if (view) view->setFrame({10, 10, view->frame().width(), view->frame().height()});
      break;
    }
    case kTypeContent:
      if (hasPicture() && pictureView_ && pictureView_->superview()) {
        // While no picture has arrived, the placeholder takes the entry's known size, or else the
        // window-wide square.
        if (!pictureView_->image() && !pictureView_->animatedImage()) {
          const DWPostMedia* media = mediaEntryOf(mySocialItem_, myIndexPath_);
          const gfx::Size size = (media ? media->fullImageSize : std::nullopt).value_or(initialMediaSize());
          pictureView_->setFrame({10, 10, size.width, size.height});
        } else {
          pictureView_->setFrame({10, 10, pictureView_->frame().width(), pictureView_->frame().height()});
          // Keeps the fitted size and centres the picture horizontally in the content view.
          pictureView_->setCenter({content->bounds().midX(), pictureView_->center().y});
        }
      } else if (hasVideo() && videoThumbnailView_ && videoThumbnailView_->superview()) {
        // correctedPictureView has already scaled the thumbnail to the row width, so its image
        // size is the frame size.
        const gfx::Size size =
            videoThumbnailView_->image() ? videoThumbnailView_->image()->size() : initialVideoSize();
        videoThumbnailView_->setFrame({10, 10, size.width, size.height});
        videoThumbnailView_->setCenter({content->bounds().midX(), videoThumbnailView_->center().y});
        if (videoPlayButton_) {
          videoPlayButton_->setCenter(videoThumbnailView_->center());
          content->bringSubviewToFront(videoPlayButton_);
        }
      }
      break;
    case kTypeFooter: {
      if (!actionBackgroundView_) return;
      auto bar = actionBackgroundView_;
      // The bar spans the cell's full width, starting 10 points down.
      bar->setFrame({0, 10, bounds().width(), kActionBarHeight});
      content->sendSubviewToBack(bar);
      double edge = bar->frame().maxX();
      // Buttons are placed right to left, 10 points apart: like at the bar's right edge, comment
      // to its left, share to the left of that.
      for (const auto& button : {likeButton_, commentButton_, shareButton_}) {
        const auto image = button->currentImage();
        const gfx::Size size = image ? image->size() : gfx::Size();
        button->setFrame({edge - 10 - size.width, bar->frame().minY(), size.width, size.height});
        button->setCenter({button->center().x, bar->center().y});
        edge = button->frame().minX();
      }
      // The notes label takes the left 160 points and is centred vertically on the bar.
      commentsLabel_->setFrame({10, bar->frame().minY(), 160, kActionBarHeight});
      commentsLabel_->setCenter({commentsLabel_->center().x, bar->center().y});
      break;
    }
    default: break;
  }
}
