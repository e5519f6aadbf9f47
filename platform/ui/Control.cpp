/*
 * Implements target-action dispatch and touch tracking for controls. Each registration holds an
 * event bit mask, and sending a set of events runs every registration whose mask shares a bit with
 * it. The touch handlers drive the highlighted state and turn a touch sequence into control
 * events. This happens only after touchesBegan has started tracking on an enabled control; moves,
 * ends and cancels without it are ignored.
 */
#include "ui/Control.h"

#include <algorithm>

#include "ui/Touch.h"

namespace ui {

// An empty action or a zero mask is not stored.
void Control::addTarget(const void* target, Action action, unsigned events) {
  if (action && events) actions_.push_back({target, std::move(action), events});
}

void Control::removeTarget(const void* target, unsigned events) {
  // Only the requested bits are cleared, and a registration is dropped once it has none left.
  // Removing TouchDown from a TouchDown|TouchUpInside registration keeps it for TouchUpInside.
  for (auto& r : actions_)
    if (!target || r.target == target) r.events &= ~events;
  actions_.erase(std::remove_if(actions_.begin(), actions_.end(), [](auto& r) { return r.events == 0; }),
                 actions_.end());
}

std::size_t Control::actionCount(unsigned events) const {
  return static_cast<std::size_t>(
      std::count_if(actions_.begin(), actions_.end(), [&](auto& r) { return (r.events & events) != 0; }));
}

void Control::sendActionsForControlEvents(unsigned events) {
  // Holds a reference to the control and iterates over a copy, so actions may release the control
  // or add and remove targets during dispatch. A registration removed mid-dispatch still runs in
  // this round.
  auto keep = shared_from_this();
  auto copy = actions_;
  for (auto& r : copy)
    if (r.events & events) r.action(*this);
}

void Control::setEnabled(bool e) {
  enabled_ = e;
  setNeedsDisplay();
}

void Control::setSelected(bool s) {
  selected_ = s;
  setNeedsDisplay();
}

void Control::setHighlighted(bool h) {
  highlighted_ = h;
  setNeedsDisplay();
}

unsigned Control::state() const {
  // Bits combine: a disabled, selected control reports Disabled|Selected, which is 6.
  unsigned s = ControlState::Normal;
  if (highlighted_) s |= ControlState::Highlighted;
  if (!enabled_) s |= ControlState::Disabled;
  if (selected_) s |= ControlState::Selected;
  return s;
}

void Control::touchesBegan(const Touch&) {
  if (!enabled_) return;
  tracking_ = true;
  inside_ = true;
  setHighlighted(true);
  sendActionsForControlEvents(ControlEvents::TouchDown);
}

void Control::touchesMoved(const Touch& touch) {
  if (!tracking_) return;
  bool inside = pointInside(touch.locationInView(this));
  // Enter or exit is sent only when the touch crosses the bounds, and it goes before the drag
  // event of the new side.
  if (inside != inside_) sendActionsForControlEvents(inside ? ControlEvents::TouchDragEnter : ControlEvents::TouchDragExit);
  inside_ = inside;
  setHighlighted(inside);
  sendActionsForControlEvents(inside ? ControlEvents::TouchDragInside : ControlEvents::TouchDragOutside);
}

void Control::touchesEnded(const Touch& touch) {
  if (!tracking_) return;
  tracking_ = false;
  // The highlight is cleared before the up event, so actions see the settled state. Inside is
  // tested at the end location, not at the last move.
  setHighlighted(false);
  bool inside = pointInside(touch.locationInView(this));
  sendActionsForControlEvents(inside ? ControlEvents::TouchUpInside : ControlEvents::TouchUpOutside);
}

void Control::touchesCancelled(const Touch&) {
  if (!tracking_) return;
  tracking_ = false;
  setHighlighted(false);
  sendActionsForControlEvents(ControlEvents::TouchCancel);
}

}  // namespace ui
