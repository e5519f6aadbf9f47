#pragma once
// A horizontal slider: a value between a minimum and a maximum (0 and 1 by
// default), track colours on both sides of the thumb, and target-action from
// Control. A touch that goes down on it sends TouchDown, moves the thumb to
// the touch as it moves (ValueChanged each time the value changes), and
// ends with TouchUpInside, TouchUpOutside or TouchCancel.
#include <optional>

#include "ui/Control.h"

namespace ui {

class Slider : public Control {
public:
  Slider();
  explicit Slider(const gfx::Rect& frame);

  double value() const { return value_; }
  // From code: clamped to the range, no ValueChanged; a value that is not a
  // number leaves the slider as it is.
  void setValue(double value, bool animated = false);
  double minimumValue() const { return minimum_; }
  void setMinimumValue(double v);
  double maximumValue() const { return maximum_; }
  void setMaximumValue(double v);
  bool isContinuous() const { return continuous_; }
  void setContinuous(bool c) { continuous_ = c; }

  std::optional<gfx::Color> minimumTrackTintColor() const { return minimumTrack_; }
  void setMinimumTrackTintColor(std::optional<gfx::Color> c) { minimumTrack_ = c; }
  std::optional<gfx::Color> maximumTrackTintColor() const { return maximumTrack_; }
  void setMaximumTrackTintColor(std::optional<gfx::Color> c) { maximumTrack_ = c; }

  gfx::Size sizeThatFits(gfx::Size size) const override { return {size.width > 0 ? size.width : 118, 31}; }
  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  std::string dumpDescription() const override;

private:
  void track(const Touch& touch);
  double value_ = 0;
  double minimum_ = 0;
  double maximum_ = 1;
  bool continuous_ = true;
  bool changedWhileTracking_ = false;
  std::optional<gfx::Color> minimumTrack_, maximumTrack_;
};

}  // namespace ui
