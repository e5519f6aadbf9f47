// channel_first_probe FILE: probes a media file twice in a process of its
// own, as the player's worker does, and prints one line: whether both probes
// read the media, the first probe's wall and CPU milliseconds (it loads the
// media library), the second's, and the shared libraries mapped before and
// after the first. MediaBench runs it (BM_FirstProbeInAFreshProcess).
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>

#include "../ProcessMaps.h"
#include "media/MediaProbe.h"

namespace {

struct Timed {
  bool ok = false;
  double wallMs = 0;
  double cpuMs = 0;
};

double threadCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
}

Timed probe(const char* path) {
  std::atomic<bool> cancelled{false};
  const double cpu = threadCpuMs();
  const auto start = std::chrono::steady_clock::now();
  const auto result = media::probeMedia(path, cancelled);
  Timed t;
  t.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  t.cpuMs = threadCpuMs() - cpu;
  t.ok = result.info.has_value();
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: channel_first_probe FILE\n");
    return 2;
  }
  const int before = bench_support::mappedLibraries();
  const Timed first = probe(argv[1]);
  const int after = bench_support::mappedLibraries();
  const Timed second = probe(argv[1]);
  std::printf("%d %.3f %.3f %.3f %.3f %d %d\n", first.ok && second.ok ? 1 : 0, first.wallMs, first.cpuMs,
              second.wallMs, second.cpuMs, before, after);
  return first.ok && second.ok ? 0 : 1;
}
