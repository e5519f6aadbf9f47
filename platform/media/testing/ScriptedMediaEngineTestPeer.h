#pragma once
// What tests read of ScriptedMedia beyond what callers use.
// Application code never includes this header.
#include "media/ScriptedMediaEngine.h"

namespace media {

class ScriptedMediaTestPeer {
public:
  // Every open, oldest first, and the pre-roll requests.
  static const std::vector<std::string>& openedAddresses(const ScriptedMedia& media) { return media.opened_; }
  static int prerollRequests(const ScriptedMedia& media) { return media.prerollRequests_; }
};

}  // namespace media
