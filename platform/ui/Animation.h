#pragma once
// Layer animations (the kit keeps them; nothing is drawn between frames).
// An animation added to a layer under a key stays there while it runs; a
// finite one (duration × repeat count) is removed on the main loop's clock
// when it ends (unless removedOnCompletion is off) and its stop callback runs
// with finished = true; a removed one gets finished = false.
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fnd/RunLoop.h"
#include "gfx/Geometry.h"

namespace ui {

// A drawing path: an ellipse in a rectangle, or a polyline.
struct Path {
  enum class Kind { Empty, Ellipse, Rect, Polyline };
  Kind kind = Kind::Empty;
  gfx::Rect rect;
  std::vector<gfx::Point> points;
  bool closed = false;

  static Path ellipseInRect(const gfx::Rect& r) { return {Kind::Ellipse, r, {}, true}; }
  static Path rectangle(const gfx::Rect& r) { return {Kind::Rect, r, {}, true}; }
  static Path polyline(std::vector<gfx::Point> pts, bool closed = false) {
    return {Kind::Polyline, {}, std::move(pts), closed};
  }
  // The point a fraction (0...1) along the path at constant speed.
  gfx::Point pointAt(double fraction) const;
  double length() const;
  gfx::Rect boundingBox() const;
};

enum class AnimationCalculationMode { Linear, Discrete, Paced, Cubic, CubicPaced };
enum class AnimationFillMode { Removed, Forwards, Backwards, Both };

class Animation {
public:
  static constexpr double kInfinity = std::numeric_limits<double>::infinity();
  virtual ~Animation() = default;

  std::string keyPath;
  double duration = 0.25;
  double beginTime = 0;      // seconds after being added
  double repeatCount = 0;    // 0 means once; kInfinity forever
  double repeatDuration = 0;
  bool autoreverses = false;
  bool removedOnCompletion = true;
  AnimationFillMode fillMode = AnimationFillMode::Removed;
  std::function<void(bool finished)> onStop;

  // Total running time (infinite for endless repeats).
  double activeDuration() const;
};

class BasicAnimation : public Animation {
public:
  double fromValue = 0;
  double toValue = 0;
};

class KeyframeAnimation : public Animation {
public:
  std::vector<double> values;
  std::vector<double> keyTimes;
  Path path;  // for point key paths ("position", "emitterPosition")
  AnimationCalculationMode calculationMode = AnimationCalculationMode::Linear;
};

// Keeps animations by key and ends finite ones on the main loop's clock.
class AnimationHost {
public:
  AnimationHost() = default;
  AnimationHost(const AnimationHost&) = delete;
  AnimationHost& operator=(const AnimationHost&) = delete;
  ~AnimationHost();

  // Replaces an animation under the same key (the old one stops unfinished).
  void addAnimation(std::shared_ptr<Animation> animation, const std::string& key);
  std::shared_ptr<Animation> animationForKey(const std::string& key) const;
  std::vector<std::string> animationKeys() const;
  void removeAnimationForKey(const std::string& key);
  void removeAllAnimations();

private:
  struct Entry {
    std::shared_ptr<Animation> animation;
    fnd::TaskId task = 0;
    bool ended = false;
  };
  void stop(Entry& e, bool finished);
  std::map<std::string, Entry> animations_;
  std::vector<std::string> order_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ui
