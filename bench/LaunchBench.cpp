// The application's start-up, as a process (each launch takes about three
// seconds of real time, the curtain's wait and fade; run by hand with
// --benchmark_filter=Launch --benchmark_repetitions=5):
// - `--help`: process start alone (loading and leaving): wall and CPU time,
//   peak resident memory and the shared libraries the loader maps;
// - channel-app launched against the demo backend served from this process
//   (--info/--data, a fresh data folder), and `--demo`: each run until the
//   curtain has lifted (the launched screen), when the libraries mapped are
//   counted, then told to quit. CPU time ("own" is less that of `--help`)
//   of the whole run and peak resident memory until the curtain lifted.
// A separate run under strace counts the writes of defaults.json, the
// fsyncs and the threads started. CHANNEL_APP names another build of the
// application to measure (an older one, say: the figures compare as they are).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProcessMaps.h"
#include "devserver/DemoBackend.h"

namespace {

struct Run {
  int exitCode = -1;
  double cpuSeconds = 0;   // user + system
  double wallSeconds = 0;
  double peakRSSMB = 0;    // when `waitFor` was seen
  int libraries = -1;      // mapped when `waitFor` was seen; -1 when not counted
};

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Runs the command. Without `waitFor` its output is thrown away; with it, the
// standard output is read until it holds `waitFor`, the mapped libraries are
// counted, its peak resident memory read and "quit" is written to its
// standard input. CPU time comes from wait4: posix_spawn shares this
// process's memory until the exec, so none of this process's size is charged
// to the child (but the kernel counts it in the child's ru_maxrss).
Run run(std::vector<std::string> args, const std::string& waitFor = "") {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2] = {-1, -1}, in[2] = {-1, -1};
  if (!waitFor.empty() && (pipe2(out, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0)) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  if (waitFor.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  }
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (pid < 0) {
    for (int fd : {out[0], out[1], in[0], in[1]})
      if (fd >= 0) close(fd);
    return {};
  }
  Run r;
  if (!waitFor.empty()) {
    close(out[1]);
    close(in[0]);
    std::string text;
    char buffer[4096];
    const auto deadline = start + std::chrono::seconds(60);
    while (text.find(waitFor) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{out[0], POLLIN, 0};
      if (poll(&p, 1, 1000) <= 0) continue;
      const ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    if (text.find(waitFor) != std::string::npos) {
      r.libraries = bench_support::mappedLibraries(std::to_string(pid));
      r.peakRSSMB = bench_support::peakResidentMB(std::to_string(pid));
    } else {
      kill(pid, SIGKILL);
    }
    (void)!write(in[1], "quit\n", 5);
    close(in[1]);
    while (read(out[0], buffer, sizeof buffer) > 0) {
    }
    close(out[0]);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return r;
  r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

// The peak resident memory of a `--help` run: ru_maxrss of a forked child,
// which starts from the copy of this small process (no backend runs here).
double helpPeakRSSMB() {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    const std::string path = app();
    execl(path.c_str(), path.c_str(), "--help", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return -1;
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

// The libraries the dynamic loader maps at start, as it lists them itself.
int librariesAtStart() {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    setenv("LD_TRACE_LOADED_OBJECTS", "1", 1);
    const std::string path = app();
    execl(path.c_str(), path.c_str(), "--help", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  waitpid(pid, nullptr, 0);
  std::istringstream lines(text);
  int count = 0;
  for (std::string line; std::getline(lines, line);)
    if (line.find(".so") != std::string::npos && line.find("vdso") == std::string::npos) ++count;
  return count;
}

void BM_Help(benchmark::State& state) {
  double cpu = 0, wall = 0;
  int runs = 0;
  for (auto _ : state) {
    const Run r = run({app(), "--help"});
    if (r.exitCode != 0) return state.SkipWithError("--help failed");
    cpu += r.cpuSeconds;
    wall += r.wallSeconds;
    ++runs;
  }
  const double rss = helpPeakRSSMB();
  state.counters["wall_ms"] = wall / runs * 1e3;
  state.counters["process_cpu_ms"] = cpu / runs * 1e3;
  state.counters["peak_rss_MB"] = rss;
  state.counters["libraries"] = librariesAtStart();
}
BENCHMARK(BM_Help)->Unit(benchmark::kMillisecond);

// Launches until the curtain has lifted; reports the averages.
void measureLaunches(benchmark::State& state, const std::function<std::vector<std::string>()>& command) {
  double cpu = 0, rss = 0;
  int runs = 0, libraries = 0;
  for (auto _ : state) {
    const Run r = run(command(), "---- screen: launched ----");
    if (r.exitCode != 0 || r.libraries < 0) return state.SkipWithError("the launch failed");
    cpu += r.cpuSeconds;
    rss = std::max(rss, r.peakRSSMB);
    libraries = std::max(libraries, r.libraries);
    ++runs;
  }
  const double help = helpCpu();
  state.counters["process_cpu_ms"] = cpu / runs * 1e3;
  state.counters["help_cpu_ms"] = help * 1e3;
  state.counters["own_cpu_ms"] = (cpu / runs - help) * 1e3;
  state.counters["peak_rss_MB"] = rss;
  state.counters["libraries_at_curtain"] = libraries;
}

void BM_LaunchAgainstStubServer(benchmark::State& state) {
  Backend backend;
  measureLaunches(state, [&] { return std::vector<std::string>{app(), "--info", backend.info, "--data", backend.freshData()}; });
}
BENCHMARK(BM_LaunchAgainstStubServer)->Unit(benchmark::kMillisecond);

void BM_LaunchDemo(benchmark::State& state) {
  measureLaunches(state, [] { return std::vector<std::string>{app(), "--demo"}; });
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
