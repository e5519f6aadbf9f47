#pragma once
// What tests read of Timer beyond what callers use.
// Application code never includes this header.
#include "fnd/RunLoop.h"

namespace fnd {

class TimerTestPeer {
public:
  static double interval(const Timer& timer) { return timer.interval_; }
};

}  // namespace fnd
