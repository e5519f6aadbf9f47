#pragma once
// A particle emitter layer and its keyframe animations, kept as the values a
// view sets on them (there is no compositor to run the particles). Views hold
// their emitter layers as sublayers of their own layer; tests read the
// settings and the animations.
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Geometry.h"

namespace gfx {
class Image;
}

namespace ui {

struct ParticleCell {
  std::string name;
  std::optional<gfx::Color> color;
  std::shared_ptr<gfx::Image> contents;
  double birthRate = 0;
  double lifetime = 0;
  double lifetimeRange = 0;
};

// A keyframe animation along a path; the only path kind needed is the
// ellipse inscribed in a rectangle.
struct ParticlePathAnimation {
  std::string keyPath;
  gfx::Rect ellipseInRect;
  double duration = 0;
  double repeatDuration = 0;
  double repeatCount = 0;  // infinity repeats without end
  std::string calculationMode = "linear";

  static constexpr double kRepeatForever = std::numeric_limits<double>::infinity();
};

struct ParticleLayer {
  double opacity = 1;
  gfx::Rect frame;
  std::string emitterMode = "volume";    // "outline", "surface", "volume", "points"
  std::string emitterShape = "point";    // "line", "rectangle", "circle", ...
  std::string renderMode = "unordered";  // "additive", ...
  gfx::Size emitterSize;
  gfx::Point emitterPosition;
  std::vector<std::shared_ptr<ParticleCell>> emitterCells;
  std::map<std::string, ParticlePathAnimation> animations;

  void addAnimation(const ParticlePathAnimation& animation, const std::string& key) { animations[key] = animation; }
  void removeAllAnimations() { animations.clear(); }
  const ParticlePathAnimation* animationForKey(const std::string& key) const {
    auto it = animations.find(key);
    return it == animations.end() ? nullptr : &it->second;
  }
};

}  // namespace ui
