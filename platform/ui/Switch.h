/*
 * Keeps the on state and two optional tint colours; a user tap flips the state only when the touch
 * was tracking, the switch is enabled and the touch ends inside it.
 */
#pragma once
// An on/off switch: a tap flips it and sends ValueChanged.
#include <optional>

#include "ui/Control.h"

namespace ui {

class Switch : public Control {
public:
  Switch();
  explicit Switch(const gfx::Rect& frame);

  bool isOn() const { return on_; }
  // From code: no ValueChanged.
  void setOn(bool on, bool animated = false) { on_ = on; (void)animated; setNeedsDisplay(); }
  std::optional<gfx::Color> onTintColor() const { return onTint_; }
  void setOnTintColor(std::optional<gfx::Color> c) { onTint_ = c; }
  std::optional<gfx::Color> thumbTintColor() const { return thumbTint_; }
  void setThumbTintColor(std::optional<gfx::Color> c) { thumbTint_ = c; }

  // The offered size is ignored: always 51 by 31, the size both constructors force on the frame.
  gfx::Size sizeThatFits(gfx::Size) const override { return {51, 31}; }
  void touchesEnded(const Touch& touch) override;
  std::string dumpDescription() const override { return on_ ? "on" : "off"; }

private:
  bool on_ = false;
  std::optional<gfx::Color> onTint_, thumbTint_;
};

}  // namespace ui
