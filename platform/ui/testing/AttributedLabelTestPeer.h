#pragma once
// What tests read of AttributedLabel beyond what callers use.
// Application code never includes this header.
#include "ui/AttributedLabel.h"

namespace ui {

class AttributedLabelTestPeer {
public:
  static unsigned dataDetectorTypes(const AttributedLabel& label) { return label.detectorTypes_; }
  // The links found in the current text, left to right.
  static const std::vector<AttributedLabel::Link>& links(const AttributedLabel& label) { return label.links_; }
};

}  // namespace ui
