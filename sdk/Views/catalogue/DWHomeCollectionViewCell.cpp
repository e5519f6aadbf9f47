/*
 * Builds a carousel tile from parts made on first use: an image view with a black view inside it,
 * a marquee title, an overlay view and a gradient layer. Every layout places all of them again.
 * setVideo cancels any image load still running for the image view, then fills the image from the
 * video's thumbnail URL and the title from the video's title. layoutSubviews lays the overlay and
 * the gradient over the lower part of the tile and takes the title's inset from the tile's width.
 */
#include "sdk/Views/catalogue/DWHomeCollectionViewCell.h"

#include "net/ImageLoading.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Managers/DWConfigManager.h"

namespace {
constexpr std::size_t kGradientLayerIndex = 100;
constexpr double kTitleTop = 60;
constexpr double kTitleHeight = 24;
}  // namespace

DWHomeCollectionViewCell::DWHomeCollectionViewCell(const gfx::Rect& frame) : CollectionViewCell(frame) {}

std::shared_ptr<ui::AnimatedImageView> DWHomeCollectionViewCell::imageView() {
  if (!imageView_) {
    imageView_ = ui::make<ui::AnimatedImageView>();
    imageView_->setBackgroundColor(gfx::Color::clearColor());
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    imageView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    blurEffectView_ = ui::make<ui::View>(gfx::Rect({0, 0}, imageView_->frame().size));
    blurEffectView_->setBackgroundColor(gfx::Color::blackColor());
    // Starts fully transparent; layoutSubviews sets its frame to the tile's bounds every time.
    blurEffectView_->setAlpha(0);
    imageView_->addSubview(blurEffectView_);
  }
  if (!imageView_->superview()) addSubview(imageView_);
  return imageView_;
}

std::shared_ptr<ui::MarqueeLabel> DWHomeCollectionViewCell::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = ui::make<ui::MarqueeLabel>();
    titleLabel_->setOpaque(true);
    titleLabel_->setShadowColor(gfx::Color::blackColor());
    titleLabel_->setShadowOffset({1, 1});
    titleLabel_->layer().setMasksToBounds(false);
    titleLabel_->setTrailingBuffer(kTitleTrailingBuffer);
    titleLabel_->setLeadingBuffer(0);
    titleLabel_->setScrollDuration(kTitleScrollDuration);
    titleLabel_->setAnimationCurve(ui::AnimationOptions::CurveLinear);
    titleLabel_->setFadeLength(kTitleFadeLength);
    titleLabel_->setFont(ui::Font::fontWithName("SFUIText-Bold", kTitleFontSize));
    titleLabel_->setTextColor(gfx::Color::whiteColor());
    titleLabel_->setBackgroundColor(gfx::Color::clearColor());
    titleLabel_->setNumberOfLines(1);
    titleLabel_->setAdjustsFontSizeToFitWidth(false);
    titleLabel_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    titleLabel_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  }
  if (!titleLabel_->superview()) addSubview(titleLabel_);
  return titleLabel_;
}

std::shared_ptr<ui::View> DWHomeCollectionViewCell::transparentOverlay() {
  if (!transparentOverlay_) {
    transparentOverlay_ = ui::make<ui::View>();
    transparentOverlay_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    transparentOverlay_->setBackgroundColor(gfx::Color::clearColor());
    gradientLayer_ = std::make_shared<ui::GradientLayer>();
    gradientLayer_->setFrame(transparentOverlay_->bounds());
    gradientLayer_->setColors({gfx::Color::clearColor(), gfx::Color::blackColor().withAlphaComponent(0.9)});
    layer().insertSublayerAtIndex(gradientLayer_, kGradientLayerIndex);
  }
  if (!transparentOverlay_->superview()) addSubview(transparentOverlay_);
  return transparentOverlay_;
}

void DWHomeCollectionViewCell::setVideo(std::shared_ptr<DWVideo> video) {
  // Compares pointers: the same object is skipped even if its fields changed, while an equal but
  // distinct object reloads.
  if (video == video_) return;
  video_ = std::move(video);
  auto picture = imageView();
  picture->setFrame(frame());
  // The tile's background colour comes from the config manager's "background" video colour, while
  // the picture itself stays clear.
  setBackgroundColor(DWConfigManager::sharedManager()->videoColorForSpecifier("background"));
  picture->setBackgroundColor(gfx::Color::clearColor());
  // Whatever was loading for the earlier video no longer belongs here.
  net::cancelImageRequestOperation(picture);
  // A missing video, or a missing or empty thumbnail, skips the load.
  const std::string thumbnail = video_ ? video_->thumbnail().value_or("") : std::string();
  if (!thumbnail.empty()) {
    std::weak_ptr<DWHomeCollectionViewCell> weak = std::static_pointer_cast<DWHomeCollectionViewCell>(shared_from_this());
    net::setImageWithURLRequest(
        picture, net::imageRequestWithURL(thumbnail), nullptr,
        [weak](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&, std::shared_ptr<gfx::Image> image) {
          auto self = weak.lock();
          if (!self || !image) return;
          self->imageView()->setImage(DWGetImageByTrimmingBlackBars(image));
          self->setNeedsLayout();
        },
        [](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&, const fnd::Error&) {});
  }
  const std::string title = video_ ? video_->title().value_or("") : std::string();
  titleLabel()->setText(title);
}

double DWHomeCollectionViewCell::titleInsetForWidth(double width) {
  // Example: a 150-point phone tile gets 8, a 200-point phone tile gets 6, and any tablet tile
  // gets 12.
  if (DWIsPad()) return 12;
  return width <= 160 ? 8 : 6;
}

void DWHomeCollectionViewCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  auto title = titleLabel();
  title->setTextColor(gfx::Color::whiteColor());
  auto picture = imageView();
  picture->setFrame(bounds());

  const double W = frame().width(), H = frame().height();
  const double m = titleInsetForWidth(W);
  // The overlay and the gradient cover the lower 30 percent: a 200-point-high tile gets a 60-point
  // band starting at y 140.
  const double h = kOverlayShare * bounds().height();
  auto overlay = transparentOverlay();
  overlay->setFrame({0, H - h, W, h});
  picture->setFrame(bounds());
  picture->setClipsToBounds(true);
  blurEffectView_->setFrame(bounds());
  blurEffectView_->setClipsToBounds(true);
  gradientLayer_->setFrame({0, H - h, W, h});
  const double x0 = overlay->frame().minX();
  // The title sits 60 points above the bottom and is 24 high, starting at the inset plus the
  // overlay's x, which is 0 here. Example: a 200x200 phone tile gives x 6, y 140 and width 197.
  title->setFrame({m + x0, H - kTitleTop, W - (m + x0) * 0.5, kTitleHeight});
  CollectionViewCell::layoutSubviews();
}
