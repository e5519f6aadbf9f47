/*
 * Drives one touch from its first contact to its end or cancellation. The constructor hit-tests
 * the root once and collects the enabled gesture recognisers of the hit view and its ancestors.
 * Each phase then goes through deliver, first to the recognisers and then to the hit view. Calls
 * are expected in the order: construction, any number of moveTo, then end or cancel. With no hit
 * view every call does nothing.
 */
#include "ui/Touch.h"

#include <algorithm>

#include "ui/GestureRecognizer.h"
#include "ui/View.h"

namespace ui {

gfx::Point Touch::locationInView(const View* v) const {
  // A null view means window coordinates.
  return v ? v->convertPointFromView(windowLocation, nullptr) : windowLocation;
}

gfx::Point Touch::previousLocationInView(const View* v) const {
  return v ? v->convertPointFromView(previousWindowLocation, nullptr) : previousWindowLocation;
}

TouchSequence::TouchSequence(const std::shared_ptr<View>& root, gfx::Point point, double timestamp) : root_(root) {
  touch_.phase = TouchPhase::Began;
  touch_.windowLocation = touch_.previousWindowLocation = point;
  touch_.timestamp = timestamp;
  hit_ = root ? root->hitTest(point) : nullptr;
  if (!hit_) return;
  touch_.view = hit_;
  // A control keeps its touch from the recognisers of the views around it,
  // except a scroll view's drag: a finger that starts on a button in a list
  // and moves on scrolls the list, which then cancels the button's touch.
  bool controlBelow = false;
  for (View* v = hit_.get(); v; v = v->superview().get()) {
    for (auto& g : v->gestureRecognizers()) {
      if (!g->isEnabled()) continue;
      // Once past a view that keeps its touches, an ancestor's recogniser joins only if it takes
      // drags started in controls.
      if (controlBelow && !g->takesDragsStartedInControls()) continue;
      if (auto d = g->delegate(); d && !d->gestureRecognizerShouldReceiveTouch(*g, touch_)) continue;
      recognizers_.push_back(g);
    }
    // Only the hit view can set this, and only after its own recognisers were added, so those
    // still receive the touch.
    if (v == hit_.get() && hit_->keepsTouchesFromAncestorGestures()) controlBelow = true;
  }
  // Edge gestures are the system's: they are offered the touch first.
  std::stable_partition(recognizers_.begin(), recognizers_.end(), [](const std::shared_ptr<GestureRecognizer>& g) {
    // The partition is stable, so within each group the recognisers keep their order from the hit
    // view outward.
    return dynamic_cast<ScreenEdgePanGestureRecognizer*>(g.get()) != nullptr;
  });
  deliver();
}

void TouchSequence::moveTo(gfx::Point point, double timestamp) {
  if (!hit_) return;
  touch_.phase = TouchPhase::Moved;
  touch_.previousWindowLocation = touch_.windowLocation;
  touch_.windowLocation = point;
  touch_.timestamp = timestamp;
  deliver();
}

void TouchSequence::end(double timestamp) {
  if (!hit_) return;
  touch_.phase = TouchPhase::Ended;
  touch_.timestamp = timestamp;
  deliver();
}

void TouchSequence::cancel(double timestamp) {
  if (!hit_) return;
  touch_.phase = TouchPhase::Cancelled;
  touch_.timestamp = timestamp;
  deliver();
}

void TouchSequence::deliver() {
  // A recogniser that has recognised excludes the others unless a delegate
  // lets them recognise together.
  auto winner = [&]() -> std::shared_ptr<GestureRecognizer> {
    // The first recognised one, in list order, is the winner.
    for (auto& g : recognizers_)
      if (g->hasRecognized()) return g;
    return nullptr;
  };
  for (auto& g : recognizers_) {
    if (!g->isEnabled()) continue;
    // The winner is looked up again for each recogniser, because delivering to an earlier one may
    // make it recognise partway through the loop.
    if (auto w = winner(); w && w != g && !g->hasRecognized()) {
      auto dw = w->delegate();
      auto dg = g->delegate();
      bool together = (dw && dw->gestureRecognizerShouldRecognizeSimultaneously(*w, *g)) ||
                      (dg && dg->gestureRecognizerShouldRecognizeSimultaneously(*g, *w));
      // A recogniser skipped here misses this phase entirely.
      if (!together) continue;
    }
    switch (touch_.phase) {
      case TouchPhase::Began: g->touchBegan(touch_); break;
      case TouchPhase::Moved: g->touchMoved(touch_); break;
      case TouchPhase::Ended: g->touchEnded(touch_); break;
      case TouchPhase::Cancelled: g->touchCancelled(touch_); break;
    }
  }
  bool blocked = false;
  for (auto& g : recognizers_)
    if (g->hasRecognized() && g->cancelsTouchesInView()) blocked = true;
  if (!viewCancelled_) {
    // Blocking never applies to Began, so the view always gets touchesBegan; later it gets exactly
    // one touchesCancelled and nothing after, since viewCancelled_ stays set.
    if (blocked && touch_.phase != TouchPhase::Began) {
      viewCancelled_ = true;
      hit_->touchesCancelled(touch_);
    } else {
      switch (touch_.phase) {
        case TouchPhase::Began: hit_->touchesBegan(touch_); break;
        case TouchPhase::Moved: hit_->touchesMoved(touch_); break;
        case TouchPhase::Ended: hit_->touchesEnded(touch_); break;
        case TouchPhase::Cancelled: hit_->touchesCancelled(touch_); break;
      }
    }
  }
  // The reset comes after delivery, so recognisers and view have both seen the final phase.
  if (touch_.phase == TouchPhase::Ended || touch_.phase == TouchPhase::Cancelled)
    for (auto& g : recognizers_) g->reset();
}

}  // namespace ui
