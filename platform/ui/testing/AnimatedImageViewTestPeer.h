#pragma once
// What tests read of AnimatedImageView beyond what callers use.
// Application code never includes this header.
#include "ui/AnimatedImageView.h"

namespace ui {

class AnimatedImageViewTestPeer {
public:
  static std::size_t currentFrameIndex(const AnimatedImageView& view) { return view.frame_; }
  static bool isPlaying(const AnimatedImageView& view) { return view.pending_ != 0; }
};

}  // namespace ui
