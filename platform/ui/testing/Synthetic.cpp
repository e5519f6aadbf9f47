/*
 * Builds synthetic touches for a view. Each call turns the given point into window coordinates
 * with convertPointToView(..., nullptr), starts a TouchSequence at the root of the view's
 * superview chain, timestamps it with the main run loop's clock, and ends it; hitView reports what
 * was hit. pan adds evenly spaced moves between the two ends, and tapSeen finds text through
 * readScreen before tapping it.
 */
#include "ui/testing/Synthetic.h"

#include "fnd/RunLoop.h"
#include "ui/ReadableScreen.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui::testing {

namespace {
// Follows superview links until none is left; a view with no superview is its own root.
std::shared_ptr<View> rootOf(const std::shared_ptr<View>& v) {
  auto r = v;
  while (auto s = r->superview()) r = s;
  return r;
}
double touchNow() { return fnd::RunLoop::main().clock()->monotonic(); }
}  // namespace

TouchSequence touchDown(const std::shared_ptr<View>& view, gfx::Point point) {
  return TouchSequence(rootOf(view), view->convertPointToView(point, nullptr), touchNow());
}

std::shared_ptr<View> tap(const std::shared_ptr<View>& view, gfx::Point point) {
  auto seq = touchDown(view, point);
  seq.end(touchNow());
  return seq.hitView();
}

std::shared_ptr<View> pan(const std::shared_ptr<View>& view, gfx::Point from, gfx::Point to, int steps,
                          double duration) {
  // Zero or negative steps become a single move straight to `to`.
  if (steps < 1) steps = 1;
  const double t0 = touchNow();
  // Both ends are fixed in window coordinates when the touch starts (the view
  // itself may move or scroll under the finger).
  const gfx::Point a = view->convertPointToView(from, nullptr);
  const gfx::Point b = view->convertPointToView(to, nullptr);
  auto seq = TouchSequence(rootOf(view), a, t0);
  for (int i = 1; i <= steps; ++i) {
    // With 5 steps over 0.25 s, i = 2 gives f = 0.4: the touch is 40% of the way along at t0 +
    // 0.1. The last move lands exactly on b at t0 + duration, the same time the touch ends.
    double f = static_cast<double>(i) / steps;
    seq.moveTo({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f}, t0 + duration * f);
  }
  seq.end(t0 + duration);
  return seq.hitView();
}

bool tapSeen(const std::shared_ptr<Window>& window, const std::string& text) {
  for (const auto& item : readScreen(window).items)
    if (item.text == text) {
      // The centre of the item's frame is passed as a point in the window's own coordinates.
      tap(window, {item.frame.midX(), item.frame.midY()});
      return true;
    }
  return false;
}

}  // namespace ui::testing
