/*
 * Implements a slider control whose value stays clamped to [minimum, maximum]. NaN inputs are
 * ignored. While a touch is tracked, its x position across the bounds maps linearly to the value.
 * Continuous sliders send ValueChanged on each change during the drag; others send it once on
 * release, and only if the value moved.
 */
#include "ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/Touch.h"

namespace ui {

Slider::Slider() { setFrame({0, 0, 118, 31}); }

Slider::Slider(const gfx::Rect& frame) : Control(frame) {}

void Slider::setValue(double value, bool /*animated*/) {
  // NaN would break std::clamp and the range, so it is dropped.
  if (std::isnan(value)) return;
  value_ = std::clamp(value, minimum_, maximum_);
  setNeedsDisplay();
}

void Slider::setMinimumValue(double v) {
  if (std::isnan(v)) return;
  minimum_ = v;
  // Raising the minimum above the maximum pulls the maximum up with it. The value is clamped but
  // not redrawn, and no action is sent.
  maximum_ = std::max(maximum_, v);
  value_ = std::clamp(value_, minimum_, maximum_);
}

void Slider::setMaximumValue(double v) {
  if (std::isnan(v)) return;
  maximum_ = v;
  minimum_ = std::min(minimum_, v);
  value_ = std::clamp(value_, minimum_, maximum_);
}

// Example: width 100, touch x 25, range 0 to 10 gives 2.5. Touches beyond the edges pin the value
// to min or max. Zero width leaves the value alone.
void Slider::track(const Touch& touch) {
  const double width = bounds().width();
  if (width <= 0) return;
  const double fraction = std::clamp(touch.locationInView(this).x / width, 0.0, 1.0);
  const double v = minimum_ + fraction * (maximum_ - minimum_);
  if (v == value_) return;
  value_ = v;
  setNeedsDisplay();
  changedWhileTracking_ = true;
  if (continuous_) sendActionsForControlEvents(ControlEvents::ValueChanged);
}

void Slider::touchesBegan(const Touch& touch) {
  Control::touchesBegan(touch);
  // Only a touch the base control started tracking moves the value; the flag is reset for this
  // drag.
  if (!isTracking()) return;
  changedWhileTracking_ = false;
  track(touch);
}

void Slider::touchesMoved(const Touch& touch) {
  if (!isTracking()) return;
  Control::touchesMoved(touch);
  track(touch);
}

void Slider::touchesEnded(const Touch& touch) {
  if (!isTracking()) return;
  // Non-continuous sliders report one change at release, before the base ends tracking.
  if (!continuous_ && changedWhileTracking_) sendActionsForControlEvents(ControlEvents::ValueChanged);
  Control::touchesEnded(touch);
}

std::string Slider::dumpDescription() const {
  // The value is written with two decimals, e.g. 0.5 becomes "0.50".
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value_);
  return text;
}

}  // namespace ui
