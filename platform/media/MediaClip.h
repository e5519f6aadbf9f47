#pragma once
// Short synthetic video clips made with libavcodec and libavformat: MPEG-4
// video of a moving bar (or of noise, which barely compresses and so gives a
// file of a chosen size) in an MP4 container, or in another container the
// muxers know. The demo backend serves one; tests and benchmarks write the
// files they probe.
#include <filesystem>
#include <optional>
#include <string>

#include "fnd/Data.h"

namespace media {

struct ClipSpec {
  double seconds = 2;
  int width = 160;   // even
  int height = 90;   // even
  int framesPerSecond = 10;
  // Noise frames at the finest quantiser: roughly 1.5 × width × height bytes
  // a frame.
  bool noise = false;
  // A libavformat muxer name ("mp4", "avi", "matroska").
  std::string container = "mp4";
};

// The clip's bytes, or nullopt when the media library cannot be loaded or the
// encoder or the muxer fails.
std::optional<fnd::Data> makeClip(const ClipSpec& spec);
// Writes the clip to the path (replacing a file there); false on failure.
bool writeClip(const std::filesystem::path& path, const ClipSpec& spec);

}  // namespace media
