#include "ui/testing/Synthetic.h"

#include "fnd/RunLoop.h"
#include "ui/View.h"

namespace ui::testing {

namespace {
std::shared_ptr<View> rootOf(const std::shared_ptr<View>& v) {
  auto r = v;
  while (auto s = r->superview()) r = s;
  return r;
}
double now() { return fnd::RunLoop::main().clock().monotonic(); }
}  // namespace

TouchSequence touchDown(const std::shared_ptr<View>& view, gfx::Point point) {
  return TouchSequence(rootOf(view), view->convertPointToView(point, nullptr), now());
}

std::shared_ptr<View> tap(const std::shared_ptr<View>& view, gfx::Point point) {
  auto seq = touchDown(view, point);
  seq.end(now());
  return seq.hitView();
}

std::shared_ptr<View> pan(const std::shared_ptr<View>& view, gfx::Point from, gfx::Point to, int steps,
                          double duration) {
  if (steps < 1) steps = 1;
  const double t0 = now();
  auto seq = touchDown(view, from);
  for (int i = 1; i <= steps; ++i) {
    double f = static_cast<double>(i) / steps;
    gfx::Point p{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f};
    seq.moveTo(view->convertPointToView(p, nullptr), t0 + duration * f);
  }
  seq.end(t0 + duration);
  return seq.hitView();
}

}  // namespace ui::testing
