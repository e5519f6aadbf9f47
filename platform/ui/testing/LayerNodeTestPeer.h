#pragma once
// What tests read of SublayerHost, LayerNode, GradientLayer and EmitterLayer beyond what callers use.
// Application code never includes this header.
#include "ui/LayerNode.h"

namespace ui {

class SublayerHostTestPeer {
public:
  static const std::vector<std::shared_ptr<LayerNode>>& sublayers(const SublayerHost& host) {
    return host.sublayers_;
  }
};

class LayerNodeTestPeer {
public:
  static LayerNode::SublayerHost* superlayer(const LayerNode& node) { return node.superlayer_; }
};

class GradientLayerTestPeer {
public:
  static const std::vector<gfx::Color>& colors(const GradientLayer& layer) { return layer.colors_; }
};

class EmitterLayerTestPeer {
public:
  static gfx::Size emitterSize(const EmitterLayer& layer) { return layer.emitterSize_; }
  static EmitterMode emitterMode(const EmitterLayer& layer) { return layer.mode_; }
  static EmitterShape emitterShape(const EmitterLayer& layer) { return layer.shape_; }
  static EmitterRenderMode renderMode(const EmitterLayer& layer) { return layer.renderMode_; }
  static const std::vector<std::shared_ptr<EmitterCell>>& emitterCells(const EmitterLayer& layer) {
    return layer.cells_;
  }
};

}  // namespace ui
