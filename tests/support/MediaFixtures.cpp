#include "support/MediaFixtures.h"

#include <fstream>

namespace testing_support {

const fnd::Data& tinyClip() {
  static const fnd::Data clip = [] {
    media::ClipSpec spec;
    spec.seconds = kTinyClipSeconds;
    return media::makeClip(spec).value_or(fnd::Data());
  }();
  return clip;
}

std::string tinyClipBody() {
  const auto& clip = tinyClip();
  return std::string(clip.begin(), clip.end());
}

std::filesystem::path writeTinyClip(const std::filesystem::path& folder, const std::string& name) {
  const auto path = folder / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const auto& clip = tinyClip();
  out.write(reinterpret_cast<const char*>(clip.data()), static_cast<std::streamsize>(clip.size()));
  return path;
}

}  // namespace testing_support
