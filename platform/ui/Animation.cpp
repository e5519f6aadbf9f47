/*
 * Measures and samples drawing paths, and keeps keyed animations whose finite runs end on the main
 * run loop. A rectangle is sampled as a closed four-corner polyline, and length and pointAt walk
 * the same segments. AnimationHost stores each animation in an Entry with the id of its scheduled
 * end task. stop cancels that task and reports onStop at most once per entry. A shared flag,
 * cleared by the destructor, lets queued tasks notice the host is gone.
 */
#include "ui/Animation.h"

#include <algorithm>

namespace ui {

namespace {
double dist(gfx::Point a, gfx::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

double Path::length() const {
  switch (kind) {
    case Kind::Empty: return 0;
    case Kind::Ellipse: {
      // Ramanujan's approximation.
      double a = rect.width() / 2, b = rect.height() / 2;
      return M_PI * (3 * (a + b) - std::sqrt((3 * a + b) * (a + 3 * b)));
    }
    case Kind::Rect: return 2 * (rect.width() + rect.height());
    case Kind::Polyline: {
      double l = 0;
      for (std::size_t i = 1; i < points.size(); ++i) l += dist(points[i - 1], points[i]);
      // The closing edge counts only with at least two points, so a closed single point has length
      // 0.
      if (closed && points.size() > 1) l += dist(points.back(), points.front());
      return l;
    }
  }
  return 0;
}

gfx::Point Path::pointAt(double fraction) const {
  fraction = std::clamp(fraction, 0.0, 1.0);
  switch (kind) {
    case Kind::Empty: return {};
    case Kind::Ellipse: {
      // From the rightmost point, clockwise on screen (y down).
      const double t = fraction * 2 * M_PI;
      return {rect.midX() + rect.width() / 2 * std::cos(t), rect.midY() + rect.height() / 2 * std::sin(t)};
    }
    case Kind::Rect: {
      std::vector<gfx::Point> pts{{rect.minX(), rect.minY()}, {rect.maxX(), rect.minY()}, {rect.maxX(), rect.maxY()},
                                  {rect.minX(), rect.maxY()}};
      // Corners run top-left, top-right, bottom-right, bottom-left. On a 10×4 rectangle (perimeter
      // 28), fraction 0.5 walks 14, which is 10 along the top plus 4 down, landing on the
      // bottom-right corner.
      return Path::polyline(pts, true).pointAt(fraction);
    }
    case Kind::Polyline: {
      if (points.empty()) return {};
      std::vector<gfx::Point> pts = points;
      // Appending the first point turns the closing edge into an ordinary segment, so the walk
      // matches how length() counts it.
      if (closed && pts.size() > 1) pts.push_back(pts.front());
      double target = fraction * length();
      for (std::size_t i = 1; i < pts.size(); ++i) {
        double seg = dist(pts[i - 1], pts[i]);
        // The seg > 0 test skips zero-length segments, so the division never sees 0 and duplicate
        // points add nothing.
        if (target <= seg && seg > 0) {
          double f = target / seg;
          return {pts[i - 1].x + (pts[i].x - pts[i - 1].x) * f, pts[i - 1].y + (pts[i].y - pts[i - 1].y) * f};
        }
        target -= seg;
      }
      // Reached when every segment is zero-length or rounding leaves target past the last segment.
      return pts.back();
    }
  }
  return {};
}

gfx::Rect Path::boundingBox() const {
  if (kind == Kind::Ellipse || kind == Kind::Rect) return rect;
  if (points.empty()) return {};
  double x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
  for (auto& p : points) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  return {x0, y0, x1 - x0, y1 - y0};
}

double Animation::activeDuration() const {
  if (std::isinf(repeatCount)) return kInfinity;
  double d = duration * (autoreverses ? 2 : 1);
  // A positive repeatDuration overrides the repeat count, and a count of 0 runs once. For example,
  // duration 0.25 with autoreverses and repeatCount 3 gives 0.5 × 3 = 1.5.
  if (repeatDuration > 0) return repeatDuration;
  return d * std::max(1.0, repeatCount);
}

// Clearing the flag first makes any end task already queued find the host gone through its weak
// copy and return.
AnimationHost::~AnimationHost() {
  *alive_ = false;
  for (auto& [k, e] : animations_)
    if (e.task) fnd::RunLoop::main().cancel(e.task);
}

void AnimationHost::stop(Entry& e, bool finished) {
  if (e.task) fnd::RunLoop::main().cancel(e.task);
  e.task = 0;
  if (e.ended) return;  // already reported
  e.ended = true;
  if (e.animation && e.animation->onStop) e.animation->onStop(finished);
}

void AnimationHost::addAnimation(std::shared_ptr<Animation> animation, const std::string& key) {
  if (!animation) return;
  removeAnimationForKey(key);
  Entry e{animation, 0, false};
  const double total = animation->beginTime + animation->activeDuration();
  if (std::isfinite(total)) {
    std::weak_ptr<bool> alive = alive_;
    std::weak_ptr<Animation> weakAnim = animation;
    e.task = fnd::RunLoop::main().postAfter(total, [this, alive, weakAnim, key] {
      if (!alive.lock()) return;
      auto it = animations_.find(key);
      // The task checks that the key still holds the very animation it was posted for, so an older
      // timer cannot end a replacement under the same key.
      if (it == animations_.end() || it->second.animation != weakAnim.lock()) return;
      auto anim = it->second.animation;
      it->second.task = 0;
      it->second.ended = true;
      // With removedOnCompletion off, the entry stays listed but marked ended, so a later removal
      // reports no second onStop.
      if (anim->removedOnCompletion) {
        animations_.erase(it);
        order_.erase(std::remove(order_.begin(), order_.end(), key), order_.end());
      }
      if (anim->onStop) anim->onStop(true);
    });
  }
  animations_[key] = std::move(e);
  order_.push_back(key);
}

std::shared_ptr<Animation> AnimationHost::animationForKey(const std::string& key) const {
  auto it = animations_.find(key);
  return it == animations_.end() ? nullptr : it->second.animation;
}

std::vector<std::string> AnimationHost::animationKeys() const { return order_; }

void AnimationHost::removeAnimationForKey(const std::string& key) {
  auto it = animations_.find(key);
  if (it == animations_.end()) return;
  Entry e = std::move(it->second);
  animations_.erase(it);
  order_.erase(std::remove(order_.begin(), order_.end(), key), order_.end());
  stop(e, false);
}

void AnimationHost::removeAllAnimations() {
  auto keys = order_;
  for (auto& k : keys) removeAnimationForKey(k);
}

}  // namespace ui
