// Media probing: opening a local 10 MB MP4 file (MPEG-4 video of noise, made
// at start with libavcodec) and reading its container and streams with
// libavformat, as the movie player does on its worker thread.
#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <unistd.h>

#include "media/MediaClip.h"
#include "media/MediaProbe.h"

namespace {

// Kept for the whole run (never destroyed: the exit handler still reads it).
const std::filesystem::path& tenMegabyteClip() {
  static const std::filesystem::path* path = [] {
    auto* p = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                        ("channel-bench-" + std::to_string(getpid()) + ".mp4"));
    media::ClipSpec spec;
    spec.width = 320;
    spec.height = 240;
    spec.framesPerSecond = 25;
    spec.seconds = 2.96;  // 74 frames of about 136 KB
    spec.noise = true;
    media::writeClip(*p, spec);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove(tenMegabyteClip(), ec);
    });
    return p;
  }();
  return *path;
}

void BM_ProbeLocal10MBClip(benchmark::State& state) {
  const auto& path = tenMegabyteClip();
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size < 9'000'000) {
    state.SkipWithError("the clip could not be written");
    return;
  }
  std::atomic<bool> cancelled{false};
  for (auto _ : state) {
    auto result = media::probeMedia(path.string(), cancelled);
    if (!result.info) state.SkipWithError("the probe failed");
    benchmark::DoNotOptimize(result);
  }
  state.counters["file_MB"] = static_cast<double>(size) / 1e6;
}
BENCHMARK(BM_ProbeLocal10MBClip)->Unit(benchmark::kMillisecond);

}  // namespace
