/*
 * Builds and lays out the tweet detail row: build creates every subview once and wires the reply,
 * retweet, favourite and play buttons to member actions. configureTweetCellWithData copies a tweet
 * into data_ and fills the labels, and layoutSubviews stacks avatar, names, text, picture, date,
 * rule, counts and buttons from top to bottom. The screen loads the media picture on its own and
 * passes it to setImageToPictureView, which either shows it at the picture width or asks the
 * delegate to resize the row. heightForTweetCellWithData computes a row height from a tweet alone,
 * without a cell. A play tap goes through openVideo, which chooses Vine, YouTube or a notification
 * in that order.
 */
#include "sdk/Views/social/DWTweetDetailViewCell.h"

#include <algorithm>
#include <cmath>

#include "fnd/Device.h"
#include "fnd/Json.h"
#include "fnd/NotificationCenter.h"
#include "net/ImageLoading.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Extractors/DWVideoSites.h"
#include "sdk/Routing/DWContentContainer.h"
#include "sdk/Views/social/DWFeedRow.h"
#include "sdk/Views/social/DWTweetText.h"
#include "ui/Application.h"
#include "ui/Font.h"

namespace {

// Square avatar placed at (10, 10); its bottom edge at 60 plus a 10-point gap puts the tweet text
// at y = 70.
constexpr double kAvatarSize = 50;
// Side of the square play button, which is centred on the picture.
constexpr double kPlayButtonSize = 70;
// The share of a difference in proportions that still counts as the same picture.
constexpr double kProportionTolerance = 0.01;

bool pad() { return fnd::Device::isPad(); }
ui::Font textFont() { return ui::Font::systemFontOfSize(pad() ? 17 : 13); }
ui::Font dateFont() { return ui::Font::systemFontOfSize(pad() ? 15 : 12); }
ui::Font countFont() { return ui::Font::systemFontOfSize(pad() ? 15 : 12); }
double screenWidth() { return fnd::Device::current().screenBounds.width; }
// The picture spans the screen less 10 points on each side, so a 320-point screen gives 300.
double pictureWidth() { return screenWidth() - 20; }

// Turns an absent value into an empty string, so labels and string comparisons always get a
// string.
std::string text(const std::optional<std::string>& value) { return value.value_or(""); }

// The trailing space separates the number from its caption, which layoutSubviews places directly
// after it; a missing count reads "0 ".
std::string countText(const DWCount& count) { return count.plainText().value_or("0") + " "; }

// Media types that get a picture in the thumbnail view; only VIDEO also shows the play button over
// it.
bool showsPicture(const std::string& mediaType) {
  return mediaType == "PICTURE" || mediaType == "LINK" || mediaType == "VIDEO";
}

void place(const std::shared_ptr<ui::View>& view, double x, double y, gfx::Size size) {
  view->setFrame({x, y, size.width, size.height});
}

}  // namespace

// Construction and build are split because build calls shared_from_this, which needs the cell to
// be owned by a shared_ptr already; inside the constructor it is not yet.
std::shared_ptr<DWTweetDetailViewCell> DWTweetDetailViewCell::initWithStyle(ui::TableViewCellStyle style,
                                                                            const std::string& reuseIdentifier) {
  auto cell = std::make_shared<DWTweetDetailViewCell>(style, reuseIdentifier);
  cell->build();
  return cell;
}

DWTweetDetailViewCell::DWTweetDetailViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {}

void DWTweetDetailViewCell::build() {
  auto content = contentView();
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // The cell clips at its own edge while the content view does not, so a subview that runs past
  // the content view still shows up to the cell's edge.
  setClipsToBounds(true);
  content->setClipsToBounds(false);

  avatarView_ = ui::make<ui::ImageView>(gfx::Rect(0, 0, kAvatarSize, kAvatarSize));
  avatarView_->layer().setCornerRadius(6);
  avatarView_->setClipsToBounds(true);

  // Lets the name labels shrink to 10-point text: with a 17-point default label font the factor is
  // 10/17, about 0.59.
  const double minimumScale = 10.0 / ui::Label().font().size;
  auto nameLabel = [&](const gfx::Color& colour, double padSize, double phoneSize) {
    auto label = ui::make<ui::Label>();
    label->setTextColor(colour);
    label->setFont(ui::Font::boldSystemFontOfSize(pad() ? padSize : phoneSize));
    label->setBackgroundColor(gfx::Color::clearColor());
    label->setMinimumScaleFactor(minimumScale);
    return label;
  };
  displayNameLabel_ = nameLabel(gfx::Color::blackColor(), 17, 13);
  usernameLabel_ = nameLabel(gfx::Color::lightGrayColor(), 15, 12);

  dateLabel_ = ui::make<ui::Label>();
  dateLabel_->setTextColor(gfx::Color::lightGrayColor());
  dateLabel_->setFont(dateFont());
  dateLabel_->setBackgroundColor(gfx::Color::clearColor());

  // Passes the cell itself, which implements the two attributed-label link methods below.
  textLabel_ = DWTweetTextLabel(textFont(), ui::LineBreakMode::WordWrap,
                                std::static_pointer_cast<DWTweetDetailViewCell>(shared_from_this()));

  // One colour is shared by the 2-point rule under the date and the separator at the bottom.
  const gfx::Color rule = gfx::Color::rgba8(206, 215, 224);
  statView_ = ui::make<ui::View>();
  statView_->setBackgroundColor(rule);
  separator_ = ui::make<ui::View>();
  separator_->setBackgroundColor(rule);

  auto caption = [](const char* title) { return DWTweetCountCaption(title, countFont()); };
  auto value = [] {
    auto label = ui::make<ui::Label>();
    label->setFont(countFont());
    return label;
  };
  retweetValueLbl_ = value();
  retweetLabel_ = caption("Retweets");
  favValueLbl_ = value();
  favLabel_ = caption("Favorites");

  thumbnailView_ = ui::make<ui::ImageView>();
  thumbnailView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);

  // Each button gets a fixed x from the screen width at build time: on a 320-point screen 185, 230
  // and 275. layoutSubviews changes only their y.
  auto button = [&](double x, const char* image, void (DWTweetDetailViewCell::*action)()) {
    auto b = DWTweetActionButton(x);
    b->setBackgroundImage(DWGetImageFromBundle(image), ui::ControlState::Normal);
    DWRowAction(*this, *b, action);
    return b;
  };
  const double width = screenWidth();
  replyBtn_ = button(width - 135, "DWTwitterReplyButton", &DWTweetDetailViewCell::reply);
  retweetBtn_ = button(width - 90, "retweetUnactive.png", &DWTweetDetailViewCell::retweetBtnAction);
  favoriteBtn_ = button(width - 45, "tweetFavUnactive.png", &DWTweetDetailViewCell::favoriteBtnAction);

  // Adding the separator last puts it above the other subviews.
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
           avatarView_, displayNameLabel_, usernameLabel_, dateLabel_, textLabel_, thumbnailView_, statView_,
           retweetValueLbl_, retweetLabel_, favValueLbl_, favLabel_, replyBtn_, retweetBtn_, favoriteBtn_, separator_})
    content->addSubview(view);
  // The play button starts hidden; layoutSubviews shows it only when the media type is VIDEO.
  makePlayButton();
}

// Also called from stopPlay to restore the button after playVineVideo removed it.
void DWTweetDetailViewCell::makePlayButton() {
  videoThumbBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  videoThumbBtn_->setImage(DWGetImageFromBundle("DWPlay.png"), ui::ControlState::Normal);
  videoThumbBtn_->setHidden(true);
  DWRowAction(*this, *videoThumbBtn_, &DWTweetDetailViewCell::openVideo);
  contentView()->addSubview(videoThumbBtn_);
}

// data_ is kept because layoutSubviews and openVideo read its media later. The picture is not set
// here; it arrives through setImageToPictureView.
void DWTweetDetailViewCell::configureTweetCellWithData(const DWTweet& data) {
  data_ = data;

  net::setImageWithURL(avatarView_, text(data_.userThumbnail()));
  displayNameLabel_->setText(text(data_.userName()));
  usernameLabel_->setText("@" + text(data_.userScreenName()));
  dateLabel_->setText(DWTwitterFullTimeFromDate(DWDateFromUTCDateString(text(data_.createdAt()))));

  // Sets how the retweet and favourite buttons look from the tweet's state.
  DWShowTweetActionStates(*retweetBtn_, *favoriteBtn_, data_);

  textLabel_->setAttributedText(DWTweetTextWithMentions(text(data_.tweetDescription()), *textLabel_));

  retweetValueLbl_->setText(countText(data_.reTweets()));
  favValueLbl_->setText(countText(data_.favourites()));
  // Layout is deferred, so several calls before the next pass cost one layout.
  setNeedsLayout();
}

// Scales the picture to the picture width while keeping its proportions. A 600x400 image on a
// 320-point screen gives a scale of 300/600 = 0.5 and a 300x200 redraw; the view keeps its origin
// and takes that size. A second call leaves the size as it is, since the scale is then 1.
std::shared_ptr<ui::ImageView> DWTweetDetailViewCell::correctedPictureView(const std::shared_ptr<ui::ImageView>& view) {
  auto image = view ? view->image() : nullptr;
  // A null view, a missing image or a zero width returns the view untouched, which also keeps the
  // scale from dividing by zero.
  if (!image || image->size().width <= 0) return view;
  const float scale = static_cast<float>(pictureWidth() / image->size().width);
  const int w = static_cast<int>(std::lround(image->size().width * scale));
  const int h = static_cast<int>(std::lround(image->size().height * scale));
  // At least 1x1, so a very thin image still gives a drawable bitmap.
  auto redrawn = gfx::Image::make(std::max(w, 1), std::max(h, 1));
  redrawn->drawImage(*image, gfx::Rect(0, 0, redrawn->pixelWidth(), redrawn->pixelHeight()));
  view->setImage(redrawn);
  const gfx::Rect frame = view->frame();
  view->setFrame({frame.minX(), frame.minY(), redrawn->size().width, redrawn->size().height});
  return view;
}

// Reads its media from the data argument, not from data_. When the picture's type is not shown or
// the image is empty, only the layout runs.
void DWTweetDetailViewCell::setImageToPictureView(const std::shared_ptr<gfx::Image>& image, const DWTweet& data) {
  const auto& media = data.firstMedia();
  if (!media) return;
  if (image && image->size().width > 0 && image->size().height > 0 && showsPicture(text(media->mediaType))) {
    const gfx::Size picture = image->size();
    const auto& expected = media->fullImageSize;
    bool fits = true;
    if (expected) {
      const double r1 = expected->width / expected->height;
      const double r2 = picture.width / picture.height;
      // Compares width-to-height ratios the same way in both directions. Expected 1200x800 and
      // loaded 600x400 are both 1.5: 1.5/1.5 - 1 = 0 fits. A loaded 600x600 gives 1.5/1 - 1 = 0.5,
      // which does not fit, and the image is not stored.
      fits = std::max(r1, r2) / std::min(r1, r2) - 1 <= kProportionTolerance;
    }
    if (fits) {
      thumbnailView_->setImage(image);
      correctedPictureView(thumbnailView_);
    } else if (auto delegate = this->delegate()) {
      // The size the loaded picture takes at the picture width: 600x600 on a 320-point screen
      // gives {300, 600*300/600 = 300}.
      delegate->reloadCellWithNewImageSizeValue({pictureWidth(), picture.height * pictureWidth() / picture.width});
    }
  }
  // Lays out now rather than on the next pass, so the thumbnail frame matches the new image at
  // once.
  setNeedsLayout();
  layoutIfNeeded();
}

// Vine takes precedence. Otherwise sourceURL wins over url when both are YouTube addresses;
// anything else is posted for the screen to play.
void DWTweetDetailViewCell::openVideo() {
  const auto& media = data_.firstMedia();
  if (!media) return;
  if (text(media->sourceType) == "VINE") {
    playVineVideo();
    return;
  }
  std::string link;
  if (const std::string url = text(media->url); DWIsYouTubeAddress(url)) link = url;
  if (const std::string source = text(media->sourceURL); DWIsYouTubeAddress(source)) link = source;
  if (!link.empty()) {
    // The delegate's go-to-details flag is set before the player is shown.
    if (auto delegate = this->delegate()) delegate->setGoToDetails(true);
    if (auto container = DWRootContentContainer())
      container->showYoutubeVideoFromUrl(link, text(media->title), text(media->description));
    return;
  }
  fnd::Dictionary info;
  // A key is left out when its address is absent, so the dictionary may be empty.
  if (media->sourceURL) info.set("sourceURL", *media->sourceURL);
  if (media->url) info.set("url", *media->url);
  fnd::NotificationCenter::defaultCenter().post(kDWTwitterPlayVideoDetail, std::move(info));
}

void DWTweetDetailViewCell::playVineVideo() {
  const auto& media = data_.firstMedia();
  if (!media) return;
  // The play button is removed so it does not stay over the inline player; stopPlay recreates it.
  if (videoThumbBtn_) {
    videoThumbBtn_->removeFromSuperview();
    videoThumbBtn_.reset();
  }
  // A Vine row without a delegate only drives the player: its view keeps the
  // player's own tag.
  auto driver = DWVinePostCell::initWithStyle(ui::TableViewCellStyle::Default, "DWVinePostCell");
  driver->prepareVideoPlayerForVine(delegate(), std::static_pointer_cast<ui::TableViewCell>(shared_from_this()),
                                    thumbnailView_, text(media->description));
}

// Undoes playVineVideo: takes the delegate's player view off screen, stops it, rebuilds the play
// button if it is gone and lays out at once so the button returns over a VIDEO picture.
void DWTweetDetailViewCell::stopPlay() {
  if (auto delegate = this->delegate()) {
    if (auto player = delegate->moviePlayer()) {
      player->view()->removeFromSuperview();
      player->stop();
    }
  }
  if (!videoThumbBtn_) makePlayButton();
  setNeedsLayout();
  layoutIfNeeded();
}

// Both link methods pass the address straight to the shared tweet-link helpers.
bool DWTweetDetailViewCell::attributedLabelShouldSelectLinkWithURL(ui::AttributedLabel&, const std::string& url) {
  return DWTweetLinkOpens(url);
}

void DWTweetDetailViewCell::attributedLabelDidSelectLinkWithURL(ui::AttributedLabel&, const std::string& url) {
  DWOpenTweetLink(url);
}

// Each button action does nothing once the weakly held delegate has gone.
void DWTweetDetailViewCell::retweetBtnAction() {
  if (auto delegate = this->delegate()) delegate->retweet(*this);
}

void DWTweetDetailViewCell::favoriteBtnAction() {
  if (auto delegate = this->delegate()) delegate->addToFavorites(*this);
}

void DWTweetDetailViewCell::reply() {
  if (auto delegate = this->delegate()) delegate->didSelectReply(*this);
}

// W is the content view's width and C is the cell's width. Names use C, while text, picture, rule
// and separator use W.
void DWTweetDetailViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  auto content = contentView();
  const double W = content->bounds().width();
  const double C = bounds().width();

  avatarView_->setFrame({10, 10, kAvatarSize, kAvatarSize});
  const double nameX = avatarView_->frame().maxX() + 10;
  // With C = 320 the names get 320 - 60 - 20 = 240 points, starting at x = 70.
  const double nameWidth = C - avatarView_->frame().maxX() - 20;
  // Caps a label's width at nameWidth, so a long name ends at the margin instead of running past
  // it.
  auto oneLine = [&](const std::shared_ptr<ui::Label>& label) {
    const gfx::Size s = label->sizeThatFits({nameWidth, 0});
    return gfx::Size{std::min(s.width, nameWidth), s.height};
  };
  place(displayNameLabel_, nameX, 10, oneLine(displayNameLabel_));
  place(usernameLabel_, nameX, displayNameLabel_->frame().maxY(), oneLine(usernameLabel_));

  // Width W - 20 with unbounded height, the same measure heightForTweetCellWithData uses with
  // cellWidth - 20.
  const gfx::Rect textSize = ui::TextMetrics::boundingRectWithSize(textLabel_->text(), textLabel_->font(), {W - 20, 0});
  place(textLabel_, 10, avatarView_->frame().maxY() + 10, textSize.size);

  bool pictureShown = false;
  bool video = false;
  const auto& media = data_.firstMedia();
  // The picture is laid out only when there is media with a non-empty sourceType and an image has
  // already been loaded.
  if (media && !text(media->sourceType).empty() && thumbnailView_->image()) {
    const std::string kind = text(media->mediaType);
    if (showsPicture(kind)) {
      correctedPictureView(thumbnailView_);
      const gfx::Size size = thumbnailView_->image()->size();
      place(thumbnailView_, 10, textLabel_->frame().maxY() + 10, size);
      pictureShown = true;
      video = kind == "VIDEO";
    }
  }
  // A zero frame removes the picture's space, so the date follows the text directly.
  if (!pictureShown) thumbnailView_->setFrame({});
  // The play button is absent while a Vine video plays.
  if (videoThumbBtn_) {
    videoThumbBtn_->setHidden(!video);
    if (video) {
      const gfx::Rect p = thumbnailView_->frame();
      videoThumbBtn_->setFrame({p.midX() - kPlayButtonSize / 2, p.midY() - kPlayButtonSize / 2, kPlayButtonSize,
                                kPlayButtonSize});
      content->bringSubviewToFront(videoThumbBtn_);
    }
  }

  // The date sits 20 points below the picture if one is shown, otherwise below the text.
  const double dateTop = (pictureShown ? thumbnailView_->frame().maxY() : textLabel_->frame().maxY()) + 20;
  place(dateLabel_, 10, dateTop, dateLabel_->sizeThatFits({0, 0}));
  statView_->setFrame({0, dateLabel_->frame().maxY() + 10, W, 2});

  const double countsTop = statView_->frame().maxY() + 15;
  auto fit = [](const std::shared_ptr<ui::Label>& label) { return label->sizeThatFits({0, 0}); };
  place(retweetValueLbl_, 10, countsTop, fit(retweetValueLbl_));
  // Each caption starts exactly where its number ends; the space from countText provides the gap.
  place(retweetLabel_, retweetValueLbl_->frame().maxX(), countsTop, fit(retweetLabel_));
  place(favValueLbl_, retweetLabel_->frame().maxX() + 10, countsTop, fit(favValueLbl_));
  place(favLabel_, favValueLbl_->frame().maxX(), countsTop, fit(favLabel_));

  auto centreOn = [](const std::shared_ptr<ui::Button>& button, double centreY) {
    const gfx::Rect b = button->frame();
    button->setFrame({b.minX(), centreY - b.height() / 2, b.width(), b.height()});
  };
  // The buttons are centred vertically on the counts row, so their y follows the height of
  // everything above.
  centreOn(replyBtn_, retweetLabel_->frame().midY());
  centreOn(retweetBtn_, retweetLabel_->frame().midY());
  centreOn(favoriteBtn_, favValueLbl_->frame().midY());

  // Pinned to the bottom of the content view, so it moves with the row height the table gives.
  separator_->setFrame({0, content->bounds().height() - 2, W, 2});
}

// Rebuilds the layout's heights without a cell: text at cellWidth - 20, the 70-point block above
// the text, twice the height of the date string and fixed gaps. A picture adds its expected height
// scaled to the picture width plus 20; 1200x800 on a 320-point screen adds 800*300/1200 + 20 =
// 220.
double DWTweetDetailViewCell::heightForTweetCellWithData(const DWTweet& data, double cellWidth) {
  const double textHeight =
      ui::TextMetrics::boundingRectWithSize(text(data.tweetDescription()), textFont(), {cellWidth - 20, 0}).height();
  const double dateHeight =
      ui::TextMetrics::boundingRectWithSize(text(data.createdAt()), dateFont(), {cellWidth, 0}).height();
  double height = textHeight + 70 + 2 * dateHeight + 10 + 20 + 30 + 2;
  if (const auto& media = data.firstMedia(); media && media->fullImageSize)
    height += media->fullImageSize->height * pictureWidth() / media->fullImageSize->width + 20;
  return height;
}
