#pragma once
// What tests read of DWPlaybackSession beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/player/DWPlaybackSession.h"

class DWPlaybackSessionTestPeer {
public:
  static DWPlaybackSession::Phase phase(const DWPlaybackSession& session) { return session.phase_; }
  static bool isSwitching(const DWPlaybackSession& session) { return session.switching_; }
};
