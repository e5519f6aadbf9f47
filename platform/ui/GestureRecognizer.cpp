/*
 * Implements the gesture recognizer state machine and its tap, pan and screen-edge pan forms. The
 * touch handlers record the latest touch and let each subclass decide when to change state.
 * setState is the single gate where a gesture's start is approved by canBegin and the delegate,
 * and where targets are notified. Pan keeps its start point and velocity in window coordinates and
 * converts them into a view on request. The tap counts taps across touch sequences.
 */
#include "ui/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "ui/View.h"

namespace ui {

namespace {
double distance(gfx::Point a, gfx::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

void GestureRecognizer::addTarget(const void* owner, Action action) {
  if (action) targets_.push_back({owner, std::move(action)});
}

void GestureRecognizer::removeTarget(const void* owner) {
  targets_.erase(std::remove_if(targets_.begin(), targets_.end(), [&](auto& t) { return t.owner == owner; }),
                 targets_.end());
}

void GestureRecognizer::setEnabled(bool e) {
  enabled_ = e;
  // Disabling cancels a gesture already under way; a Possible one is left as it is, and enabling
  // does nothing more.
  if (!e && (state_ == GestureState::Began || state_ == GestureState::Changed)) setState(GestureState::Cancelled);
}

gfx::Point GestureRecognizer::locationInView(const View* view) const { return lastTouch_.locationInView(view); }

void GestureRecognizer::touchBegan(const Touch& touch) {
  lastTouch_ = touch;
  touching_ = true;
}
void GestureRecognizer::touchMoved(const Touch& touch) { lastTouch_ = touch; }
void GestureRecognizer::touchEnded(const Touch& touch) {
  lastTouch_ = touch;
  touching_ = false;
}
void GestureRecognizer::touchCancelled(const Touch& touch) {
  lastTouch_ = touch;
  touching_ = false;
  // Only a gesture already under way is cancelled and reported; a Possible one stays Possible
  // until reset.
  if (state_ == GestureState::Began || state_ == GestureState::Changed) setState(GestureState::Cancelled);
}

void GestureRecognizer::reset() {
  state_ = GestureState::Possible;
  recognizedInSequence_ = false;
}

void GestureRecognizer::setState(GestureState s) {
  // The start is checked when entering Began, or when going to Ended straight from Possible as a
  // discrete gesture such as a tap does. A refusal by canBegin or the delegate sets Failed without
  // notifying anyone.
  if ((s == GestureState::Began || (s == GestureState::Ended && state_ == GestureState::Possible))) {
    if (!canBegin()) {
      state_ = GestureState::Failed;
      return;
    }
    if (auto d = delegate(); d && !d->gestureRecognizerShouldBegin(*this)) {
      state_ = GestureState::Failed;
      return;
    }
    recognizedInSequence_ = true;
  }
  state_ = s;
  // Possible and Failed are never announced. Began, Changed, Ended and Cancelled run every target,
  // over a copy and with the recognizer kept alive.
  if (s == GestureState::Possible || s == GestureState::Failed) return;
  auto keep = shared_from_this();
  auto copy = targets_;
  for (auto& t : copy) t.action(*this);
}

// ---------------------------------------------------------------- tap

void TapGestureRecognizer::touchBegan(const Touch& touch) {
  GestureRecognizer::touchBegan(touch);
  start_ = touch.windowLocation;
  moved_ = false;
  // A tap counts toward a multi-tap only if it starts within 0.35 s of the previous tap's end;
  // lastTapTime_ of -1 means there is no previous tap. After a tap ending at 1.0 s, a touch at 1.2
  // s continues the count and one at 1.5 s starts over.
  if (lastTapTime_ >= 0 && touch.timestamp - lastTapTime_ > 0.35) taps_ = 0;
}

void TapGestureRecognizer::touchMoved(const Touch& touch) {
  GestureRecognizer::touchMoved(touch);
  if (distance(start_, touch.windowLocation) > 10) moved_ = true;
}

void TapGestureRecognizer::touchEnded(const Touch& touch) {
  GestureRecognizer::touchEnded(touch);
  // Drift of more than 10 points from the start, during the touch or at its end, spoils the tap
  // and resets the count.
  if (moved_ || distance(start_, touch.windowLocation) > 10) {
    taps_ = 0;
    if (state() == GestureState::Possible) setState(GestureState::Failed);
    return;
  }
  ++taps_;
  lastTapTime_ = touch.timestamp;
  // For two required taps, the first end sets the count to 1 and reports nothing. The second
  // reaches 2, clears the counters and reports Ended.
  if (taps_ >= tapsRequired_) {
    taps_ = 0;
    lastTapTime_ = -1;
    setState(GestureState::Ended);
  }
}

void TapGestureRecognizer::reset() {
  GestureRecognizer::reset();
  // The tap counter survives reset, so the taps of a multi-tap may span several touch sequences.
  moved_ = false;
}

// ---------------------------------------------------------------- pan

gfx::Point PanGestureRecognizer::translationInView(const View* view) const {
  gfx::Point cur = lastTouch_.windowLocation;
  if (!view) return cur - start_;
  // Both points are converted into the view before subtracting, so the translation is measured in
  // that view's coordinates.
  gfx::Point a = view->convertPointFromView(start_, nullptr);
  gfx::Point b = view->convertPointFromView(cur, nullptr);
  return b - a;
}

void PanGestureRecognizer::setTranslation(gfx::Point translation, const View* view) {
  // Moves the start so that translationInView(view) gives `translation` now.
  gfx::Point cur = lastTouch_.windowLocation;
  if (!view) {
    // With the current location at (100, 50) and a translation of (30, 0), start becomes (70, 50),
    // and translationInView(nullptr) then returns (30, 0).
    start_ = cur - translation;
    return;
  }
  gfx::Point curLocal = view->convertPointFromView(cur, nullptr);
  start_ = view->convertPointToView(curLocal - translation, nullptr);
}

gfx::Point PanGestureRecognizer::velocityInView(const View* view) const {
  if (!view) return velocity_;
  // Subtracting the converted origin leaves the difference of two converted points, so any offset
  // between the coordinate spaces cancels out.
  gfx::Point o = view->convertPointFromView({0, 0}, nullptr);
  gfx::Point v = view->convertPointFromView(velocity_, nullptr);
  return v - o;
}

void PanGestureRecognizer::touchBegan(const Touch& touch) {
  GestureRecognizer::touchBegan(touch);
  start_ = previous_ = touch.windowLocation;
  previousTime_ = touch.timestamp;
  velocity_ = {};
}

void PanGestureRecognizer::touchMoved(const Touch& touch) {
  GestureRecognizer::touchMoved(touch);
  const double dt = touch.timestamp - previousTime_;
  // Velocity uses only the last two samples; a zero or negative time step keeps the previous
  // value.
  if (dt > 0)
    velocity_ = {(touch.windowLocation.x - previous_.x) / dt, (touch.windowLocation.y - previous_.y) / dt};
  previous_ = touch.windowLocation;
  previousTime_ = touch.timestamp;
  if (state() == GestureState::Possible) {
    const std::size_t touches = numberOfTouches();
    const bool allowed = touches >= minimumTouches_ && touches <= maximumTouches_;
    // The pan starts once an allowed number of touches has moved at least kHysteresis from the
    // start. Every later move reports Changed.
    if (allowed && distance(start_, touch.windowLocation) >= kHysteresis) setState(GestureState::Began);
  } else if (state() == GestureState::Began || state() == GestureState::Changed) {
    setState(GestureState::Changed);
  }
}

void PanGestureRecognizer::touchEnded(const Touch& touch) {
  GestureRecognizer::touchEnded(touch);
  // An active pan ends; one that never passed the hysteresis fails.
  if (state() == GestureState::Began || state() == GestureState::Changed)
    setState(GestureState::Ended);
  else if (state() == GestureState::Possible)
    setState(GestureState::Failed);
}

void PanGestureRecognizer::touchCancelled(const Touch& touch) { GestureRecognizer::touchCancelled(touch); }

void PanGestureRecognizer::reset() {
  GestureRecognizer::reset();
  // The start point is kept; the next touchBegan replaces it.
  velocity_ = {};
}

void ScreenEdgePanGestureRecognizer::touchBegan(const Touch& touch) {
  PanGestureRecognizer::touchBegan(touch);
  // Only touches that begin within kEdgeWidth of the window's left edge qualify.
  fromEdge_ = touch.windowLocation.x <= kEdgeWidth;
}

bool ScreenEdgePanGestureRecognizer::canBegin() {
  const gfx::Point moved = travel();
  // The travel must be rightward and more horizontal than vertical: (20, -15) may begin, (20, 25)
  // may not. A refusal makes setState fail the gesture.
  return fromEdge_ && moved.x > 0 && moved.x > std::fabs(moved.y);
}

}  // namespace ui
