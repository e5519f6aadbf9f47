// Media probing: opening a local 10 MB MP4 file (MPEG-4 video of noise, made
// at start with libavcodec) and reading its container and streams with
// libavformat, as the movie player does on its worker thread. The first
// probe of a process also loads the media library: measured in fresh
// processes (channel_first_probe, built beside this benchmark).
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>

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

// Each iteration a fresh process probes the clip twice: the first probe's
// cost beyond the second's is the loading of the media library.
void BM_FirstProbeInAFreshProcess(benchmark::State& state) {
  const auto& path = tenMegabyteClip();
  std::error_code ec;
  const auto helper = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "channel_first_probe";
  if (ec || !std::filesystem::exists(helper)) return state.SkipWithError("channel_first_probe is not built");
  double first = 0, firstCpu = 0, next = 0, nextCpu = 0;
  int loaded = 0, runs = 0;
  for (auto _ : state) {
    const std::string command = helper.string() + " '" + path.string() + "'";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return state.SkipWithError("cannot run channel_first_probe");
    int ok = 0, before = 0, after = 0;
    double f = 0, fc = 0, n = 0, nc = 0;
    const int fields = std::fscanf(out, "%d %lf %lf %lf %lf %d %d", &ok, &f, &fc, &n, &nc, &before, &after);
    pclose(out);
    if (fields != 7 || !ok) return state.SkipWithError("the probes failed");
    first += f;
    firstCpu += fc;
    next += n;
    nextCpu += nc;
    loaded = after - before;
    ++runs;
  }
  state.counters["first_probe_ms"] = first / runs;
  state.counters["first_probe_cpu_ms"] = firstCpu / runs;
  state.counters["next_probe_ms"] = next / runs;
  state.counters["next_probe_cpu_ms"] = nextCpu / runs;
  state.counters["libraries_loaded"] = loaded;
}
BENCHMARK(BM_FirstProbeInAFreshProcess)->Unit(benchmark::kMillisecond);

}  // namespace
