#pragma once
// What tests read of MarqueeLabel beyond what callers use.
// Application code never includes this header.
#include "ui/MarqueeLabel.h"

namespace ui {

class MarqueeLabelTestPeer {
public:
  static double scrollDuration(const MarqueeLabel& label) { return label.scrollDuration_; }
  static double trailingBuffer(const MarqueeLabel& label) { return label.trailingBuffer_; }
  static double leadingBuffer(const MarqueeLabel& label) { return label.leadingBuffer_; }
  static double fadeLength(const MarqueeLabel& label) { return label.fadeLength_; }
};

}  // namespace ui
