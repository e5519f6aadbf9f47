#pragma once
// What tests read of TextView beyond what callers use.
// Application code never includes this header.
#include "ui/TextView.h"

namespace ui {

class TextViewTestPeer {
public:
  static const std::optional<AttributedString>& attributedText(const TextView& view) { return view.attributed_; }
  static TextAlignment textAlignment(const TextView& view) { return view.alignment_; }
  static unsigned dataDetectorTypes(const TextView& view) { return view.dataDetectors_; }
  static bool isEditing(const TextView& view) { return view.editing_; }
};

}  // namespace ui
