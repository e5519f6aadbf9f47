/*
 * Shows a volume slider beside a route button, and sizes and lays itself out from which of the two
 * is visible. Each show setter hides or shows its subview and asks for layout. sizeThatFits adds
 * up the widths of the visible parts, and layoutSubviews gives the button a fixed slot on the
 * right and the slider the rest. The button's symbol is painted in code, and a tap on it only
 * counts a request.
 */
#include "media/VolumeView.h"

namespace media {

namespace {

constexpr double kRouteButtonSide = 28;
constexpr double kSliderWidth = 118;
constexpr double kHeight = 31;

// The route symbol: a screen with a triangle under it, white on clear.
std::shared_ptr<gfx::Image> routeSymbol() {
  auto image = gfx::Image::make(20, 20);
  const auto white = gfx::Color::whiteColor();
  image->fillRect(gfx::Rect(1, 2, 18, 2), white);
  image->fillRect(gfx::Rect(1, 2, 2, 11), white);
  image->fillRect(gfx::Rect(17, 2, 2, 11), white);
  // Six rows, each 2 wider and centred on x = 10, make the triangle: row 0 is x 9–10 at y 12, and
  // row 5 is x 4–15 at y 17.
  for (int row = 0; row < 6; ++row) image->fillRect(gfx::Rect(10 - row - 1, 12 + row, 2 * row + 2, 1), white);
  return image;
}

}  // namespace

VolumeView::VolumeView() {
  volumeSlider_ = ui::make<ui::Slider>();
  volumeSlider_->setValue(1);
  addSubview(volumeSlider_);
  routeButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  routeButton_->setImage(routeSymbol());
  // The symbol is drawn, so it has no name: the button says what it is.
  routeButton_->setAccessibilityLabel("AirPlay");
  routeButton_->addTarget(this, [this](ui::Control&) { ++routePickerRequests_; }, ui::ControlEvents::TouchUpInside);
  addSubview(routeButton_);
  // Both parts show here, so the first frame is 118 + 28 = 146 wide and 31 high.
  setFrame(gfx::Rect(gfx::Point(0, 0), sizeThatFits(gfx::Size())));
}

void VolumeView::setShowsVolumeSlider(bool shows) {
  volumeSlider_->setHidden(!shows);
  setNeedsLayout();
}

void VolumeView::setShowsRouteButton(bool shows) {
  routeButton_->setHidden(!shows);
  setNeedsLayout();
}

void VolumeView::setRouteButtonImage(std::shared_ptr<gfx::Image> image, unsigned state) {
  routeButton_->setImage(std::move(image), state);
}

std::shared_ptr<gfx::Image> VolumeView::routeButtonImageForState(unsigned state) const {
  return routeButton_->imageForState(state);
}

gfx::Size VolumeView::sizeThatFits(gfx::Size) const {
  double width = 0;
  if (showsVolumeSlider()) width += kSliderWidth;
  if (showsRouteButton()) width += kRouteButtonSide;
  // With both parts hidden the view wants no space at all.
  if (width == 0) return gfx::Size();
  // The slider needs 31 in height; the button alone is a 28 × 28 square.
  return gfx::Size(width, showsVolumeSlider() ? kHeight : kRouteButtonSide);
}

void VolumeView::layoutSubviews() {
  const gfx::Rect b = bounds();
  // A view narrower than 28 gives the button its whole width. The max below keeps the slider's
  // width from going negative.
  const double buttonWidth = showsRouteButton() ? std::min(kRouteButtonSide, b.width()) : 0;
  volumeSlider_->setFrame(gfx::Rect(0, 0, std::max(0.0, b.width() - buttonWidth), b.height()));
  // A hidden button gets a zero-width frame at the right edge, leaving the slider the full width.
  routeButton_->setFrame(gfx::Rect(b.width() - buttonWidth, 0, buttonWidth, b.height()));
}

}  // namespace media
