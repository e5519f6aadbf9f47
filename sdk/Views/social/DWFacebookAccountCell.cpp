/*
 * Builds and lays out the page-header row of the Facebook feed from a DWFeedAccount.
 * configureCellWithData first calls setup, which empties the content view and adds each view back
 * through its lazy getter. It then fills the labels and starts the profile and cover downloads.
 * Each download is tagged with the current generation_ value, so a reply that arrives after the
 * row was filled again is dropped. layoutSubviews places everything in the fixed-height row, and
 * once a cover image is present it fades the cover in and moves the picture onto the cover's lower
 * edge.
 */
#include "sdk/Views/social/DWFacebookAccountCell.h"

#include <algorithm>
#include <cmath>

#include "fnd/Device.h"
#include "net/ImageLoading.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Views/social/DWFeedRow.h"
#include "ui/Font.h"

namespace {

// Hex colours for colorWithHexString: the title text colour shared by the name, likes and
// talking-about labels, and the colour of the strip behind the counts.
constexpr const char* kAccountTitleColor = "38536E";
constexpr const char* kStripColor = "DCE1E6";

// Every label starts with unlimited lines and empty text. `wraps` only adds word wrapping, so
// labels made with false keep the default line break mode; likesLabel then limits itself to one
// line.
std::shared_ptr<ui::Label> makeLabel(const ui::Font& font, const gfx::Color& color, bool wraps) {
  auto label = ui::make<ui::Label>();
  label->setFont(font);
  label->setTextColor(color);
  label->setNumberOfLines(0);
  if (wraps) label->setLineBreakMode(ui::LineBreakMode::WordWrap);
  label->setText("");
  return label;
}

// "%@ likes" and the like: the count with the locale's grouping, or nothing
// when the page gave no number.
std::string countText(const DWCount& count, const char* format) {
  // When no number was sent the whole line is empty, not a bare " likes". Otherwise the first "%@"
  // is replaced by the grouped text, so "%@ likes" with "1,234" becomes "1,234 likes".
  const auto grouped = count.numberText();
  if (!grouped) return "";
  std::string out = format;
  out.replace(out.find("%@"), 2, *grouped);
  return out;
}

}  // namespace

// Example: 300x200 gives side 200 and offset 50, and because width >= height the result is
// Rect(50, 0, 200, 200). 200x300 gives Rect(0, 50, 200, 200), and a square gives offset 0.
gfx::Rect DWCenteredSquareOf(gfx::Size size) {
  const double side = std::min(size.width, size.height);
  const double offset = (std::max(size.width, size.height) - side) / 2;
  return size.width >= size.height ? gfx::Rect(offset, 0, side, side) : gfx::Rect(0, offset, side, side);
}

std::shared_ptr<DWFacebookAccountCell> DWFacebookAccountCell::initWithStyle(ui::TableViewCellStyle style,
                                                                            const std::string& reuseIdentifier) {
  return std::make_shared<DWFacebookAccountCell>(style, reuseIdentifier);
}

DWFacebookAccountCell::DWFacebookAccountCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {}

// The page is not read, so the table can ask before any data is filled. layoutSubviews fits the
// strip to the bottom of whichever height is returned.
double DWFacebookAccountCell::heightForCellWithData(const DWFeedAccount&) {
  return fnd::Device::isPad() ? kPadHeight : kPhoneHeight;
}

// Every getter calls this each time, so this check is what keeps a view from being added twice.
// After setup has emptied the content view, the next getter call adds the view back.
void DWFacebookAccountCell::addSubviewIfNeeded(const std::shared_ptr<ui::View>& view) {
  if (view && !view->superview()) contentView()->addSubview(view);
}

std::shared_ptr<ui::ImageView> DWFacebookAccountCell::profilePhoto() {
  if (!profilePhoto_) {
    profilePhoto_ = ui::make<ui::ImageView>();
    profilePhoto_->setContentMode(ui::ContentMode::ScaleAspectFit);
  }
  addSubviewIfNeeded(profilePhoto_);
  return profilePhoto_;
}

std::shared_ptr<ui::Label> DWFacebookAccountCell::talkingAboutLabel() {
  if (!talkingAboutLabel_) {
    talkingAboutLabel_ = makeLabel(ui::Font::boldSystemFontOfSize(12), colorWithHexString(kAccountTitleColor), false);
    talkingAboutLabel_->setBackgroundColor(gfx::Color::clearColor());
  }
  addSubviewIfNeeded(talkingAboutLabel_);
  return talkingAboutLabel_;
}

std::shared_ptr<ui::Label> DWFacebookAccountCell::categoryLabel() {
  if (!categoryLabel_) categoryLabel_ = makeLabel(ui::Font::systemFontOfSize(13), gfx::Color::darkGrayColor(), true);
  addSubviewIfNeeded(categoryLabel_);
  return categoryLabel_;
}

std::shared_ptr<ui::Label> DWFacebookAccountCell::usernameLabel() {
  if (!usernameLabel_)
    usernameLabel_ = makeLabel(ui::Font::boldSystemFontOfSize(16), colorWithHexString(kAccountTitleColor), true);
  addSubviewIfNeeded(usernameLabel_);
  return usernameLabel_;
}

std::shared_ptr<ui::Label> DWFacebookAccountCell::descriptionLabel() {
  if (!descriptionLabel_)
    descriptionLabel_ = makeLabel(ui::Font::systemFontOfSize(11), gfx::Color::darkGrayColor(), true);
  addSubviewIfNeeded(descriptionLabel_);
  return descriptionLabel_;
}

std::shared_ptr<ui::Label> DWFacebookAccountCell::likesLabel() {
  if (!likesLabel_) {
    likesLabel_ = makeLabel(ui::Font::boldSystemFontOfSize(13), colorWithHexString(kAccountTitleColor), false);
    likesLabel_->setNumberOfLines(1);
    likesLabel_->setBackgroundColor(gfx::Color::clearColor());
  }
  addSubviewIfNeeded(likesLabel_);
  return likesLabel_;
}

std::shared_ptr<ui::View> DWFacebookAccountCell::likesBackgroundView() {
  if (!likesBackgroundView_) {
    likesBackgroundView_ = ui::make<ui::View>();
    likesBackgroundView_->setBackgroundColor(colorWithHexString(kStripColor));
    likesBackgroundView_->setAlpha(1);
  }
  addSubviewIfNeeded(likesBackgroundView_);
  return likesBackgroundView_;
}

// The delegate action is wired once, when the button is made; the hidden flag is set again on
// every call.
std::shared_ptr<ui::Button> DWFacebookAccountCell::likeButton() {
  if (!likeButton_) {
    likeButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    likeButton_->setImage(DWGetImageFromBundle("DWFacebookLikeBig.png"), ui::ControlState::Normal);
    DWRowDelegateAction(*this, *likeButton_, &DWFacebookAccountCellDelegate::actionLikeRootItem);
  }
  addSubviewIfNeeded(likeButton_);
  likeButton_->setHidden(true);
  return likeButton_;
}

std::shared_ptr<ui::ImageView> DWFacebookAccountCell::coverPhoto() {
  if (!coverPhoto_) coverPhoto_ = ui::make<ui::ImageView>();
  addSubviewIfNeeded(coverPhoto_);
  return coverPhoto_;
}

// `subviews` is a copy, so removing views does not change the list being walked. Any view not
// re-added below, such as a like button, stays out.
void DWFacebookAccountCell::setup() {
  auto content = contentView();
  const auto subviews = content->subviews();
  for (const auto& view : subviews) view->removeFromSuperview();
  content->setBackgroundColor(gfx::Color::whiteColor());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // The order of these calls is the back-to-front stacking until layoutSubviews brings some views
  // forward.
  likesBackgroundView();
  profilePhoto();
  coverPhoto();
  likesLabel();
  usernameLabel();
  descriptionLabel();
  talkingAboutLabel();
  categoryLabel();
}

void DWFacebookAccountCell::configureCellWithData(const DWFeedAccount& page) {
  setup();
  // Raising the generation before the loads start makes replies for the row's previous page fail
  // isCurrent; the loads below capture the new value.
  generation_.invalidate();
  // value_or("") blanks a field the page lacks instead of leaving the text from the row's previous
  // use.
  usernameLabel()->setText(page.name().value_or(""));
  usernameLabel()->sizeToFit();
  descriptionLabel()->setText(page.accountDescription().value_or(""));
  descriptionLabel()->sizeToFit();
  talkingAboutLabel()->setText(countText(page.talkingAboutCount(), "%@ people talking about this"));
  talkingAboutLabel()->sizeToFit();
  categoryLabel()->setText(page.category().value_or(""));
  categoryLabel()->sizeToFit();
  likesLabel()->setText(countText(page.likes(), "%@ likes"));
  likesLabel()->sizeToFit();

  // Without a big thumbnail no picture load starts.
  if (const auto& thumb = page.thumbnailBig()) loadProfilePicture(*thumb);
  // An empty cover address counts as no cover. With a cover, the name, category, description and
  // cover view go transparent; layoutSubviews fades the cover in once its image is set.
  const std::string cover = page.coverImage().value_or("");
  if (!cover.empty()) {
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{usernameLabel(), categoryLabel(),
                                                                              descriptionLabel(), coverPhoto()})
      view->setAlpha(0);
    loadCover(cover);
  }
  setNeedsLayout();
}

// The picture goes transparent at once and fades back in only when an image for this filling
// arrives.
void DWFacebookAccountCell::loadProfilePicture(const std::string& url) {
  auto picture = profilePhoto();
  picture->setAlpha(0);
  // The reply holds only a weak reference, so a row released before the download ends ignores the
  // reply.
  std::weak_ptr<DWFacebookAccountCell> weak = std::static_pointer_cast<DWFacebookAccountCell>(shared_from_this());
  const auto asked = generation_.current();
  net::setImageWithURLRequest(
      picture, net::imageRequestWithURL(url), nullptr,
      [weak, asked](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&,
                    std::shared_ptr<gfx::Image> image) {
        auto self = weak.lock();
        if (!self || !image || !self->generation_.isCurrent(asked)) return;
        // The centred square, in the picture's own pixels.
        const gfx::Size pixels(image->pixelWidth(), image->pixelHeight());
        // A square image is used as is; otherwise the centred square is cut out, e.g. 400x300
        // pixels gives Rect(50, 0, 300, 300). If cropping yields nothing, the uncropped image is
        // shown.
        auto square = pixels.width == pixels.height ? image : DWCroppedImage(image, DWCenteredSquareOf(pixels));
        self->profilePhoto_->setImage(square ? square : image);
        ui::View::animate(kFadeSeconds, [self] { self->profilePhoto_->setAlpha(1); });
      },
      nullptr);
}

// Only the image is set here; framing, scaling and the fade-in happen in layoutSubviews, which
// setNeedsLayout schedules.
void DWFacebookAccountCell::loadCover(const std::string& url) {
  std::weak_ptr<DWFacebookAccountCell> weak = std::static_pointer_cast<DWFacebookAccountCell>(shared_from_this());
  const auto asked = generation_.current();
  net::setImageWithURLRequest(
      coverPhoto(), net::imageRequestWithURL(url), nullptr,
      [weak, asked](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&,
                    std::shared_ptr<gfx::Image> image) {
        auto self = weak.lock();
        if (!self || !image || !self->generation_.isCurrent(asked)) return;
        self->coverPhoto_->setImage(image);
        self->setNeedsLayout();
      },
      nullptr);
}

void DWFacebookAccountCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  auto content = contentView();
  const double W = content->bounds().width(), H = content->bounds().height();
  auto picture = profilePhoto();
  // The text column starts at x 110: the 90-point picture at x 10 plus 10 points. Its width W -
  // 120 leaves 10 points on the right.
  picture->setFrame({10, 10, 90, 90});
  auto name = usernameLabel();
  name->setFrame({110, 10, W - 120, 30});
  auto category = categoryLabel();
  category->setFrame({110, name->frame().maxY(), W - 120, 30});
  auto strip = likesBackgroundView();
  strip->setFrame({0, H - kStripHeight, W, kStripHeight});
  auto description = descriptionLabel();
  const double descriptionTop = category->frame().maxY();
  // The description takes what is left between the category and the strip, clamped at zero. On a
  // phone (H 173.4) the strip starts at 118.4 and the category ends at 70, leaving 48.4.
  description->setFrame({110, descriptionTop, W - 120, std::max(0.0, strip->frame().minY() - descriptionTop)});

  auto likes = likesLabel();
  auto talking = talkingAboutLabel();
  const gfx::Size likesSize = likes->sizeThatFits({W, kStripHeight});
  // On iPad both counts share one line, vertically centred on the strip, with the talking-about
  // text 10 points after the likes. On phones the likes sit 10 points into the strip with the
  // talking-about text beneath them in the text column.
  if (fnd::Device::isPad()) {
    const gfx::Size talkingSize = talking->sizeThatFits({W, kStripHeight});
    likes->setFrame({110, strip->frame().midY() - likesSize.height / 2, likesSize.width, likesSize.height});
    talking->setFrame({likes->frame().maxX() + 10, strip->frame().midY() - talkingSize.height / 2,
                       W - likesSize.width - 10, talkingSize.height});
  } else {
    likes->setFrame({110, strip->frame().minY() + 10, likesSize.width, likesSize.height});
    const gfx::Size talkingSize = talking->sizeThatFits({W - 120, kStripHeight});
    talking->setFrame({110, likes->frame().maxY(), W - 120, talkingSize.height});
  }

  auto cover = coverPhoto();
  // With no cover image (none given, or not yet loaded) the layout ends here, leaving the picture
  // at the top left beside the texts.
  if (!cover->image()) return;
  // The cover fills everything above the strip, e.g. 320 x 118.4 on a 320-wide phone row.
  const gfx::Size coverSize(W, std::max(0.0, H - kStripHeight));
  cover->setFrame({0, 0, coverSize.width, coverSize.height});
  const auto image = cover->image();
  // Within one point counts as fitting. After the scaled image below is set, its size equals
  // coverSize, so later layouts do not scale it again.
  const bool fits = std::abs(image->size().width - coverSize.width) < 1 &&
                    std::abs(image->size().height - coverSize.height) < 1;
  if (!fits && coverSize.width > 0 && coverSize.height > 0) {
    if (auto scaled = DWImageByScalingAndCroppingForSize(image, coverSize)) cover->setImage(scaled);
  }
  // The fade runs only while the cover is still partly transparent, i.e. on the first layout after
  // configureCellWithData.
  if (cover->alpha() < 1) ui::View::animate(kFadeSeconds, [cover] { cover->setAlpha(1); });
  // Each call puts its view on top, so the picture ends above the strip and the cover, and the
  // counts stay above the strip.
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{cover, strip, talking, likes, picture})
    content->bringSubviewToFront(view);
  // The picture's left edge at x 10 and its middle on the cover's lower edge.
  picture->setAnchorPoint({0, 0.5});
  // With anchor (0, 0.5) the centre fixes the left edge and the vertical middle. On a 118.4-high
  // cover the 90-point picture spans y 73.4 to 163.4 and x 10 to 100, reaching into the strip.
  picture->setCenter({10, cover->frame().maxY()});
  // The white one-point border sets the picture off against the cover behind it.
  picture->layer().setBorderColor(gfx::Color::whiteColor());
  picture->layer().setBorderWidth(1);
}
