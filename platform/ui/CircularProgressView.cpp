/*
 * Draws a progress ring: a filled disc for the track, then the progress arc as short line segments
 * along the middle of the ring, from the top. Progress is clamped on every set and each set asks
 * for a redraw. The centre label is made on first request and kept at the view's bounds by
 * layoutSubviews.
 */
#include "ui/CircularProgressView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "ui/GraphicsContext.h"

namespace ui {

CircularProgressView::CircularProgressView() { setBackgroundColor(gfx::Color::clearColor()); }

void CircularProgressView::setProgressAnimated(float progress, bool animated, double initialDelay, double duration) {
  (void)initialDelay;
  // NaN becomes 0 and the rest are clamped: 1.7 gives 1, -0.2 gives 0.
  progress_ = std::clamp(std::isnan(progress) ? 0.0f : progress, 0.0f, 1.0f);
  lastAnimationDuration_ = animated ? duration : 0;
  setNeedsDisplay();
}

const std::shared_ptr<Label>& CircularProgressView::progressLabel() {
  if (!label_) {
    label_ = make<Label>(bounds());
    label_->setTextAlignment(TextAlignment::Center);
    label_->setBackgroundColor(gfx::Color::clearColor());
    addSubview(label_);
  }
  return label_;
}

void CircularProgressView::layoutSubviews() {
  if (label_) label_->setFrame(bounds());
}

void CircularProgressView::drawRect(GraphicsContext& ctx, const gfx::Rect& rect) {
  View::drawRect(ctx, rect);
  const auto b = bounds();
  // Example: bounds 100×60 give radius 30; with ratio 0.3 the arc is 9 wide, stroked at r = 25.5
  // so it stays inside the disc.
  const double radius = std::min(b.size.width, b.size.height) / 2;
  if (radius <= 0) return;
  const double width = radius * thicknessRatio_;
  const gfx::Point centre{b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
  ctx.fillEllipse(gfx::Rect{centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}, trackTint_);
  // The arc from the top, as short segments along the middle of the ring.
  const double r = radius - width / 2;
  // Up to 64 segments for a full ring: progress 0.25 gives 16 segments over a quarter turn, and 0
  // draws no arc.
  const int steps = static_cast<int>(std::ceil(64 * progress_));
  const double sweep = 2 * std::numbers::pi * progress_ * (clockwise_ ? 1 : -1);
  auto at = [&](double angle) {
    // Angle 0 is the top; with y pointing down, a growing angle turns clockwise, and a negative
    // sweep turns the other way.
    return gfx::Point{centre.x + r * std::sin(angle), centre.y - r * std::cos(angle)};
  };
  for (int i = 0; i < steps; ++i)
    ctx.strokeLine(at(sweep * i / steps), at(sweep * (i + 1) / steps), progressTint_, width);
}

std::string CircularProgressView::dumpDescription() const {
  char text[32];
  std::snprintf(text, sizeof text, "progress %.3f", static_cast<double>(progress_));
  return text;
}

}  // namespace ui
