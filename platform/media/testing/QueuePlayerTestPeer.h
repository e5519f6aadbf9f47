#pragma once
// What tests read of PlayerLayer beyond what callers use.
// Application code never includes this header.
#include "media/QueuePlayer.h"

namespace media {

class PlayerLayerTestPeer {
public:
  static const std::string& videoGravity(const PlayerLayer& layer) { return layer.videoGravity_; }
};

}  // namespace media
