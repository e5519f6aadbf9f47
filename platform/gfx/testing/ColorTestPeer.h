#pragma once
// What tests read of Color beyond what callers use.
// Application code never includes this header.
#include "gfx/Color.h"

namespace gfx {

class ColorTestPeer {
public:
  static ColorSpace space(const Color& color) { return color.space_; }
};

}  // namespace gfx
