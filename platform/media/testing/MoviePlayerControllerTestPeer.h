#pragma once
// What tests read of MoviePlayerController beyond what callers use.
// Application code never includes this header.
#include "media/MoviePlayerController.h"

namespace media {

class MoviePlayerControllerTestPeer {
public:
  static MovieControlStyle controlStyle(const MoviePlayerController& controller) { return controller.controlStyle_; }
};

}  // namespace media
