#pragma once
// What tests read of DWHomeCarouselWrap beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/catalogue/DWHomeCarouselArrangement.h"

class DWHomeCarouselWrapTestPeer {
public:
  static std::optional<double> lastOffset(const DWHomeCarouselWrap& wrap) { return wrap.last_; }
};
