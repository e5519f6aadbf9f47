#pragma once
// Layers that are not views: sublayers added to a view's layer (or to one
// another), with their own geometry, contents and animations; the gradient
// layer; and the particle emitter layer with its cells.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "ui/Animation.h"

namespace ui {

class LayerNode;

// Anything that holds sublayers (a view's layer or a layer node).
class SublayerHost {
  friend class SublayerHostTestPeer;
public:
  SublayerHost() = default;
  SublayerHost(const SublayerHost&) = delete;
  SublayerHost& operator=(const SublayerHost&) = delete;
  virtual ~SublayerHost();

  void addSublayer(const std::shared_ptr<LayerNode>& layer);
  void insertSublayerAtIndex(const std::shared_ptr<LayerNode>& layer, std::size_t index);

private:
  friend class LayerNode;
  std::vector<std::shared_ptr<LayerNode>> sublayers_;
};

class LayerNode : public SublayerHost, public AnimationHost, public std::enable_shared_from_this<LayerNode> {
  friend class LayerNodeTestPeer;
public:
  LayerNode() = default;
  ~LayerNode() override = default;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  // Frame: position and bounds size about the anchor point (no transform).
  gfx::Rect frame() const;
  void setFrame(const gfx::Rect& f);
  gfx::Rect bounds() const { return bounds_; }
  void setBounds(const gfx::Rect& b) { bounds_ = b; }
  gfx::Point position() const { return position_; }
  void setPosition(gfx::Point p) { position_ = p; }
  gfx::Point anchorPoint() const { return anchor_; }
  void setAnchorPoint(gfx::Point p) { anchor_ = p; }
  double opacity() const { return opacity_; }
  void setOpacity(double o) { opacity_ = o; }
  bool isHidden() const { return hidden_; }
  void setHidden(bool h) { hidden_ = h; }
  std::optional<gfx::Color> backgroundColor() const { return background_; }
  void setBackgroundColor(std::optional<gfx::Color> c) { background_ = c; }
  std::shared_ptr<gfx::Image> contents() const { return contents_; }
  void setContents(std::shared_ptr<gfx::Image> i) { contents_ = std::move(i); }
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double r) { cornerRadius_ = r; }

  void removeFromSuperlayer();

private:
  friend class SublayerHost;
  std::string name_;
  gfx::Rect bounds_;
  gfx::Point position_;
  gfx::Point anchor_{0.5, 0.5};
  double opacity_ = 1;
  bool hidden_ = false;
  std::optional<gfx::Color> background_;
  std::shared_ptr<gfx::Image> contents_;
  double cornerRadius_ = 0;
  SublayerHost* superlayer_ = nullptr;
};

// A linear gradient filling the layer's bounds: the colours spread evenly
// from the start point to the end point (unit coordinates of the bounds, top
// to bottom by default) unless locations (0 to 1, one per colour) place them.
class GradientLayer : public LayerNode {
  friend class GradientLayerTestPeer;
public:
  void setColors(std::vector<gfx::Color> colors) { colors_ = std::move(colors); }
  const std::vector<double>& locations() const { return locations_; }
  void setLocations(std::vector<double> locations) { locations_ = std::move(locations); }
  gfx::Point startPoint() const { return start_; }
  void setStartPoint(gfx::Point p) { start_ = p; }
  gfx::Point endPoint() const { return end_; }
  void setEndPoint(gfx::Point p) { end_ = p; }

private:
  std::vector<gfx::Color> colors_;
  std::vector<double> locations_;
  gfx::Point start_{0.5, 0};
  gfx::Point end_{0.5, 1};
};

// One kind of particle.
struct EmitterCell {
  std::string name;
  std::optional<gfx::Color> color;
  std::shared_ptr<gfx::Image> contents;
  double birthRate = 0;      // particles per second
  double lifetime = 0;       // seconds
  double lifetimeRange = 0;
  double velocity = 0;
  double velocityRange = 0;
  double emissionRange = 0;
  double scale = 1;
  double scaleSpeed = 0;
  double alphaSpeed = 0;
  double spin = 0;
};

enum class EmitterMode { Points, Outline, Surface, Volume };
enum class EmitterShape { Point, Line, Rectangle, Cuboid, Circle, Sphere };
enum class EmitterRenderMode { Unordered, OldestFirst, OldestLast, BackToFront, Additive };

class EmitterLayer : public LayerNode {
  friend class EmitterLayerTestPeer;
public:
  gfx::Point emitterPosition() const { return emitterPosition_; }
  void setEmitterPosition(gfx::Point p) { emitterPosition_ = p; }
  void setEmitterSize(gfx::Size s) { emitterSize_ = s; }
  void setEmitterMode(EmitterMode m) { mode_ = m; }
  void setEmitterShape(EmitterShape s) { shape_ = s; }
  void setRenderMode(EmitterRenderMode m) { renderMode_ = m; }
  double birthRate() const { return birthRate_; }  // multiplier of the cells' rates
  void setBirthRate(double r) { birthRate_ = r; }
  void setEmitterCells(std::vector<std::shared_ptr<EmitterCell>> cells) { cells_ = std::move(cells); }

private:
  gfx::Point emitterPosition_;
  gfx::Size emitterSize_;
  EmitterMode mode_ = EmitterMode::Volume;
  EmitterShape shape_ = EmitterShape::Point;
  EmitterRenderMode renderMode_ = EmitterRenderMode::Unordered;
  double birthRate_ = 1;
  std::vector<std::shared_ptr<EmitterCell>> cells_;
};

}  // namespace ui
