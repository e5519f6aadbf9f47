#pragma once
// What tests read of AudioSession beyond what callers use.
// Application code never includes this header.
#include "media/AudioSession.h"

namespace media {

class AudioSessionTestPeer {
public:
  // Solo ambient until set.
  static const std::string& category(const AudioSession& session) { return session.category_; }
};

}  // namespace media
