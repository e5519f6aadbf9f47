#pragma once
// What tests read of TextField beyond what callers use.
// Application code never includes this header.
#include "ui/TextField.h"

namespace ui {

class TextFieldTestPeer {
public:
  static TextAlignment textAlignment(const TextField& field) { return field.alignment_; }
  static bool isEditing(const TextField& field) { return field.editing_; }
};

}  // namespace ui
