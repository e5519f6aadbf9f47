/*
 * Keeps the sublayer tree, where hosts own their sublayers through shared pointers and each layer
 * points back to its host with a raw pointer. Also converts a layer's frame to and from position
 * and bounds about the anchor point.
 */
#include "ui/LayerNode.h"

#include <algorithm>

namespace ui {

SublayerHost::~SublayerHost() {
  // Clears the back pointers so surviving sublayers do not point at this host.
  for (auto& l : sublayers_) l->superlayer_ = nullptr;
}

void SublayerHost::insertSublayerAtIndex(const std::shared_ptr<LayerNode>& layer, std::size_t index) {
  if (!layer || static_cast<SublayerHost*>(layer.get()) == this) return;
  // Holds the layer while removeFromSuperlayer may drop its last owner.
  auto keep = layer;
  layer->removeFromSuperlayer();
  index = std::min(index, sublayers_.size());
  sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), layer);
  layer->superlayer_ = this;
}

void SublayerHost::addSublayer(const std::shared_ptr<LayerNode>& layer) { insertSublayerAtIndex(layer, sublayers_.size()); }

void LayerNode::removeFromSuperlayer() {
  auto host = superlayer_;
  if (!host) return;
  auto keep = shared_from_this();
  superlayer_ = nullptr;
  auto& subs = host->sublayers_;
  subs.erase(std::remove(subs.begin(), subs.end(), keep), subs.end());
}

gfx::Rect LayerNode::frame() const {
  // Example: position (100,100), anchor (0.5,0.5) and size 40x20 give origin (80,90).
  return {position_.x - anchor_.x * bounds_.size.width, position_.y - anchor_.y * bounds_.size.height,
          bounds_.size.width, bounds_.size.height};
}

void LayerNode::setFrame(const gfx::Rect& f) {
  const gfx::Rect r = f.standardized();
  bounds_.size = r.size;
  position_ = {r.origin.x + anchor_.x * r.size.width, r.origin.y + anchor_.y * r.size.height};
}

}  // namespace ui
