#pragma once
// What tests read of YouTubePlayerView beyond what callers use.
// Application code never includes this header.
#include "media/YouTubePlayerView.h"

namespace media {

class YouTubePlayerViewTestPeer {
public:
  static bool isReady(const YouTubePlayerView& view) { return view.ready_; }
  static const std::string& videoId(const YouTubePlayerView& view) { return view.videoId_; }
  static const YouTubePlayerVars& playerVars(const YouTubePlayerView& view) { return view.playerVars_; }
};

}  // namespace media
