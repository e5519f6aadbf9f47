// The launch's own cost, as a process (each launch takes about three seconds
// of real time, the curtain's wait and fade; run by hand with
// --benchmark_filter=Launch --benchmark_repetitions=5): channel-app launched against the demo
// backend served from this process (--info/--data, until the curtain lifts),
// its CPU time less that of a `--help` run (loading and leaving), and the
// same for `--demo`, which also draws the demo's pictures. A separate run
// under strace counts the writes of defaults.json, the fsyncs and the threads
// started. CHANNEL_APP names another build of the application to measure.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "devserver/DemoBackend.h"

namespace {

struct Run {
  int exitCode = -1;
  double cpuSeconds = 0;  // user + system
};

// Runs the command with its output thrown away; CPU time from wait4.
Run run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  Run r;
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  r.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  return r;
}

// The demo backend on a free port and an Info dictionary pointing at it.
struct Backend {
  devserver::DemoBackend demo;
  std::filesystem::path folder;
  std::string info;
  Backend() {
    demo.start();
    char pattern[] = "/tmp/channel-launch-bench-XXXXXX";
    folder = mkdtemp(pattern);
    info = (folder / "Info.json").string();
    std::ofstream(info) << demo.infoDictionary().dump();
  }
  ~Backend() {
    demo.stop();
    std::filesystem::remove_all(folder);
  }
  // A fresh data folder per launch, as on a first start.
  std::string freshData() {
    const auto data = folder / "data";
    std::filesystem::remove_all(data);
    return data.string();
  }
};

// The application built beside this benchmark (the build folder holds both),
// unless CHANNEL_APP names another. Found at run time: a path compiled in
// would put the build folder in the cache key of every benchmark file.
std::string app() {
  if (const char* other = std::getenv("CHANNEL_APP"); other && *other) return other;
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("channel-app") : (self.parent_path().parent_path() / "channel-app").string();
}

double helpCpu() {
  static const double cpu = [] {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) best = std::min(best, run({app(), "--help"}).cpuSeconds);
    return best;
  }();
  return cpu;
}

void reportCpu(benchmark::State& state, double total, int runs) {
  const double help = helpCpu();
  state.counters["process_cpu_ms"] = total / runs * 1e3;
  state.counters["help_cpu_ms"] = help * 1e3;
  state.counters["own_cpu_ms"] = (total / runs - help) * 1e3;
}

void BM_LaunchAgainstStubServer(benchmark::State& state) {
  Backend backend;
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    const Run r = run({app(), "--info", backend.info, "--data", backend.freshData(), "--until-launched"});
    if (r.exitCode != 0) return state.SkipWithError("the launch failed");
    total += r.cpuSeconds;
    ++runs;
  }
  reportCpu(state, total, runs);
}
BENCHMARK(BM_LaunchAgainstStubServer)->Unit(benchmark::kMillisecond);

void BM_LaunchDemo(benchmark::State& state) {
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    const Run r = run({app(), "--demo", "--until-launched"});
    if (r.exitCode != 0) return state.SkipWithError("the demo launch failed");
    total += r.cpuSeconds;
    ++runs;
  }
  reportCpu(state, total, runs);
}
BENCHMARK(BM_LaunchDemo)->Unit(benchmark::kMillisecond);

// One launch under strace: renames onto defaults.json (one per atomic
// write), fsync calls and threads started, for the whole process.
void BM_LaunchFileWrites(benchmark::State& state) {
  if (std::system("command -v strace >/dev/null 2>&1") != 0) {
    for (auto _ : state) {
    }
    state.SetLabel("not counted: strace is not installed");
    return;
  }
  Backend backend;
  const std::string trace = (backend.folder / "trace.txt").string();
  for (auto _ : state) {
    const Run r = run({"strace", "-f", "-qq", "-o", trace, "-e", "trace=rename,renameat,renameat2,fsync,fdatasync,clone,clone3",
                       app(), "--info", backend.info, "--data", backend.freshData(), "--until-launched"});
    if (r.exitCode != 0) return state.SkipWithError("the launch failed");
  }
  std::ifstream in(trace);
  int writes = 0, fsyncs = 0, threads = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find("rename") != std::string::npos && line.find("defaults.json\"") != std::string::npos &&
        line.find("= 0") != std::string::npos)
      ++writes;
    if (line.find("fsync(") != std::string::npos || line.find("fdatasync(") != std::string::npos) ++fsyncs;
    if (line.find("clone") != std::string::npos && line.find("CLONE_THREAD") != std::string::npos) ++threads;
  }
  state.counters["threads_started"] = threads;
  state.counters["defaults_writes"] = writes;
  state.counters["fsyncs"] = fsyncs;
}
BENCHMARK(BM_LaunchFileWrites)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
