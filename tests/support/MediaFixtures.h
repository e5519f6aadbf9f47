#pragma once
// Real media for the tests that probe it, made here with libavcodec and
// libavformat (never a file brought from elsewhere), once per test process.
#include <filesystem>
#include <string>

#include "fnd/Data.h"
#include "media/MediaClip.h"

namespace testing_support {

// 2 s of 160 × 90 MPEG-4 video at 10 frames a second, in MP4.
inline constexpr double kTinyClipSeconds = 2;
const fnd::Data& tinyClip();
// The same as text, as a stub server's reply body wants it.
std::string tinyClipBody();
// The clip written into the folder; its path.
std::filesystem::path writeTinyClip(const std::filesystem::path& folder, const std::string& name = "tiny.mp4");

}  // namespace testing_support
