#pragma once
// What tests read of RefreshControl beyond what callers use.
// Application code never includes this header.
#include "ui/RefreshControl.h"

namespace ui {

class RefreshControlTestPeer {
public:
  static const std::optional<AttributedString>& attributedTitle(const RefreshControl& control) {
    return control.title_;
  }
};

}  // namespace ui
