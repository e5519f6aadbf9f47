/*
 * Builds a loading strip: an image view cycling the numbered loader frames sits beside a one-line
 * label, and layoutSubviews centres the image, a 12-point gap and the text as one block across the
 * width, on the view's vertical middle. initWithText makes and attaches both subviews. The text
 * and animation accessors fall back to empty or false only when a setter has replaced a subview
 * with null. Every layout pass starts the animation again, so setIsAnimating(false) holds only
 * until the next layout.
 */
#include "sdk/Views/catalogue/DWLoadingActivityLabel.h"

#include <cstdio>

#include "gfx/Image.h"
#include "ui/Font.h"

namespace {

// The image is always laid out at 21 by 20 points, 12 points left of the text; together with the
// text width these set the width of the centred block.
constexpr double kImageWidth = 21;
constexpr double kImageHeight = 20;
constexpr double kGap = 12;

// An image of the application's bundle by name ("DriftWellBuilderSDK.bundle/DWloader01").
std::shared_ptr<gfx::Image> bundleImageNamed(const std::string& name) { return gfx::Image::named(name); }

}  // namespace

std::shared_ptr<DWLoadingActivityLabel> DWLoadingActivityLabel::initWithText(const std::string& text) {
  auto view = ui::make<DWLoadingActivityLabel>();
  view->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
  view->activityIndicator_ = ui::make<ui::ImageView>(bundleImageNamed("DriftWellBuilderSDK.bundle/DWloader01.png"));
  std::vector<std::shared_ptr<gfx::Image>> frames;
  // Frames 01 to 11 are asked for in order. A name with no image in the bundle is skipped, so the
  // animation can have fewer than eleven frames.
  for (int i = 1; i <= 11; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "DriftWellBuilderSDK.bundle/DWloader%02d", i);
    if (auto image = bundleImageNamed(name)) frames.push_back(image);
  }
  view->activityIndicator_->setAnimationImages(std::move(frames));
  view->activityIndicator_->setAnimationDuration(kLoaderAnimationDuration);
  view->activityIndicator_->setAnimationRepeatCount(0);
  view->label_ = ui::make<ui::Label>();
  view->label_->setFont(ui::Font::fontWithName("Helvetica", 14));
  view->label_->setTextColor(gfx::Color::blackColor());
  view->label_->setBackgroundColor(gfx::Color::clearColor());
  view->label_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  view->label_->setText(text);
  view->addSubview(view->activityIndicator_);
  view->addSubview(view->label_);
  return view;
}

std::string DWLoadingActivityLabel::text() const { return label_ ? label_->text() : std::string(); }

void DWLoadingActivityLabel::setText(const std::string& text) {
  if (label_) label_->setText(text);
  setNeedsLayout();
}

bool DWLoadingActivityLabel::isAnimating() const { return activityIndicator_ && activityIndicator_->isAnimating(); }

void DWLoadingActivityLabel::setIsAnimating(bool animating) {
  if (!activityIndicator_) return;
  if (animating) activityIndicator_->startAnimating();
  else activityIndicator_->stopAnimating();
}

void DWLoadingActivityLabel::layoutSubviews() {
  ui::View::layoutSubviews();
  const double w = bounds().width();
  const double h = bounds().height();
  const gfx::Size textSize = label_ ? ui::TextMetrics::sizeWithFont(label_->text(), label_->font()) : gfx::Size();
  // Left edge of the centred block. Example: a 320-point view and text 100 wide give (320 - 21 -
  // 12 - 100) / 2 = 93.5, so the image centre is at x 104 and the label centre at 93.5 + 33 + 50 =
  // 176.5.
  const double left = (w - kImageWidth - kGap - textSize.width) / 2;
  if (activityIndicator_) {
    activityIndicator_->sizeToFit();
    // Overrides sizeToFit at once, so the image view always ends at 21 by 20 whatever its image's
    // size.
    activityIndicator_->setBounds(gfx::Rect(0, 0, kImageWidth, kImageHeight));
    activityIndicator_->setCenter(gfx::Point(left + kImageWidth / 2, h / 2));
    activityIndicator_->startAnimating();
  }
  if (label_) {
    label_->setBounds(gfx::Rect(0, 0, textSize.width, textSize.height));
    const double y = activityIndicator_ ? activityIndicator_->center().y : h / 2;
    label_->setCenter(gfx::Point(left + kImageWidth + kGap + textSize.width / 2, y));
  }
}
