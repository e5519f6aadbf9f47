#pragma once
// What tests read of Label beyond what callers use.
// Application code never includes this header.
#include "ui/Label.h"

namespace ui {

class LabelTestPeer {
public:
  static const std::optional<AttributedString>& attributedText(const Label& label) { return label.attributed_; }
  static TextAlignment textAlignment(const Label& label) { return label.alignment_; }
  static double minimumScaleFactor(const Label& label) { return label.minimumScaleFactor_; }
  static gfx::Size shadowOffset(const Label& label) { return label.shadowOffset_; }
};

}  // namespace ui
