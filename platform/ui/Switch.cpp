#include "ui/Switch.h"

#include "ui/Touch.h"

namespace ui {

Switch::Switch() { setFrame({0, 0, 51, 31}); }

// The size is fixed; only the origin of the frame is taken.
Switch::Switch(const gfx::Rect& frame) { setFrame({frame.origin, {51, 31}}); }

void Switch::touchesEnded(const Touch& touch) {
  const bool wasTracking = isTracking();
  Control::touchesEnded(touch);
  if (!wasTracking || !isEnabled() || !pointInside(touch.locationInView(this))) return;
  on_ = !on_;
  setNeedsDisplay();
  sendActionsForControlEvents(ControlEvents::ValueChanged);
}

}  // namespace ui
