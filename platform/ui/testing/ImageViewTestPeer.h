#pragma once
// What tests read of ImageView beyond what callers use.
// Application code never includes this header.
#include "ui/ImageView.h"

namespace ui {

class ImageViewTestPeer {
public:
  static const std::vector<std::shared_ptr<gfx::Image>>& animationImages(const ImageView& view) {
    return view.animationImages_;
  }
  static double animationDuration(const ImageView& view) { return view.animationDuration_; }
  static int animationRepeatCount(const ImageView& view) { return view.repeatCount_; }
  static std::size_t currentAnimationFrame(const ImageView& view) { return view.frame_; }
};

}  // namespace ui
