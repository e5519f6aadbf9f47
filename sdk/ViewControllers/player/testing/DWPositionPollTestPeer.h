#pragma once
// What tests read of DWPositionPoll beyond what callers use.
// Application code never includes this header.
#include <memory>

#include "sdk/ViewControllers/player/DWPositionPoll.h"

class DWPositionPollTestPeer {
public:
  // The running poll's timer; null when none runs.
  static std::shared_ptr<fnd::Timer> timer(const DWPositionPoll& poll) {
    return poll.isRunning() ? poll.timer_ : nullptr;
  }
};
