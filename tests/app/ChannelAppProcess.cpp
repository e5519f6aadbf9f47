/*
 * Runs the channel-app executable as a child process for tests and collects what it prints. The
 * private run forks, wires the child's standard streams to pipes or files, optionally drops root's
 * permission capabilities or mounts a filled tmpfs in new namespaces, then execs. The parent
 * meanwhile feeds any input, polls both output pipes until they close or the deadline passes, and
 * reaps the child. The public runners are thin wrappers that choose run's options, while the
 * terminal runner drives the program through a pseudo-terminal and calls back as output arrives.
 */
#include "ChannelAppProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <linux/capability.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace app_process {

namespace {
// The executable under test: CTest names it in CHANNEL_APP_PATH; run by hand,
// the test looks beside its own build folder.
std::string channelAppPath() {
  if (const char* path = std::getenv("CHANNEL_APP_PATH"); path && *path) return path;
  std::error_code ec;
  // Two parent_path steps climb from the test binary's folder: for /b/tests/t the result is
  // /b/channel-app.
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("channel-app") : (self.parent_path().parent_path() / "channel-app").string();
}

// An empty fullDiskAt means no mount, and a closedStream of -1 means every standard stream stays
// open.
ProcessResult run(const std::vector<std::string>& args, double deadlineSeconds, const InterruptWhen& interruptWhen,
                  const std::optional<std::string>& input, const std::vector<std::string>& environment,
                  const std::string& inputFile, bool keepInputOpen, bool boundByPermissions,
                  const std::string& fullDiskAt = {}, int closedStream = -1, int interruptSignal = SIGTERM) {
  ProcessResult result;
  int outPipe[2], errPipe[2], inPipe[2] = {-1, -1};
  // O_CLOEXEC closes the original pipe ends at exec, while the dup2 copies on 0, 1 and 2 survive
  // it. End of file on a pipe then depends only on the program itself. On failure the result keeps
  // exitCode -1 and empty outputs.
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return result;
  if (input && pipe2(inPipe, O_CLOEXEC) != 0) return result;
  std::vector<std::string> all = {channelAppPath()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The environment is put together before fork: the child only execs.
  std::vector<std::string> env(environment.begin(), environment.end());  // first: they win
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // A small file system of the child's own, filled up: what it needs is put
  // together before fork too.
  const std::string dataOnTheFullDisk = fullDiskAt + "/data", filler = fullDiskAt + "/filler";
  // A map of one id onto itself, built here so the child after fork only writes it: for euid 1000
  // it reads "1000 1000 1".
  const std::string uidMap = std::to_string(::geteuid()) + " " + std::to_string(::geteuid()) + " 1";
  const std::string gidMap = std::to_string(::getegid()) + " " + std::to_string(::getegid()) + " 1";
  // A 64 KiB chunk fills the 256k tmpfs in a handful of writes.
  const std::string fill(64 * 1024, 'x');
  const pid_t pid = fork();
  if (pid == 0) {
    // Standard input comes from the input pipe first, then from inputFile, else from /dev/null.
    const int in = input ? inPipe[0] : open(inputFile.empty() ? "/dev/null" : inputFile.c_str(), O_RDONLY);
    dup2(in, STDIN_FILENO);
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    // This is done after the dup2 calls so the chosen stream stays closed in the executed program.
    if (closedStream >= 0) close(closedStream);
    // What went wrong is said in the child's output: it only execs.
    auto say = [](const char* text) { [[maybe_unused]] auto n = write(STDERR_FILENO, text, strlen(text)); };
    // Root keeps its user (it still reaches the checkout wherever that is)
    // but gives up what lets it pass over file permissions, for itself and
    // for what it starts.
    if (boundByPermissions && ::geteuid() == 0) {
      // The bounding set limits what root regains at execve, so the executed program lacks these
      // powers even though it keeps uid 0.
      for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        if (::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0) {
          say("the test cannot drop root's power over file permissions\n");
          _exit(126);
        }
    }
    if (!fullDiskAt.empty()) {
      auto writeFile = [](const char* file, const std::string& text) {
        const int fd = open(file, O_WRONLY | O_CLOEXEC);
        const bool ok = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        if (fd >= 0) close(fd);
        return ok;
      };
      // Root mounts in a mount namespace of its own; another user in a user
      // namespace of its own too, where it keeps its user and group.
      const bool root = ::geteuid() == 0;
      // An unprivileged process must write "deny" to setgroups before gid_map, or the kernel
      // refuses the map, so the && chain keeps that order.
      const bool inNamespace =
          root ? unshare(CLONE_NEWNS) == 0
               : unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && writeFile("/proc/self/setgroups", "deny") &&
                     writeFile("/proc/self/uid_map", uidMap) && writeFile("/proc/self/gid_map", gidMap);
      // Making every mount private first keeps the tmpfs from propagating back into the parent's
      // mount namespace.
      if (!inNamespace || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          mount("tmpfs", fullDiskAt.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0700") != 0) {
        say("the test cannot mount a small file system: ");
        say(strerror(errno));
        say("\n");
        _exit(125);
      }
      // The data folder an earlier run made, then every block taken.
      const int fd = mkdir(dataOnTheFullDisk.c_str(), 0700) == 0
                         ? open(filler.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)
                         : -1;
      // A partial write still returns a positive count; the loop ends only on the first failing
      // write, which should leave errno at ENOSPC.
      while (fd >= 0 && write(fd, fill.data(), fill.size()) > 0) {
      }
      if (fd < 0 || errno != ENOSPC) {
        say("the test cannot fill its small file system\n");
        _exit(125);
      }
      close(fd);
    }
    // On exec failure the child exits 127, as shells report a command that cannot run.
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // Without closing the parent's write ends, the output pipes would never reach end of file.
  close(outPipe[1]);
  close(errPipe[1]);
  if (input) {
    close(inPipe[0]);
    // The whole input is written before any output is read; write may take only part, so the loop
    // resumes at the offset and stops on an error.
    for (std::size_t at = 0; at < input->size();) {
      const ssize_t n = write(inPipe[1], input->data() + at, input->size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    // With keepInputOpen the write end lives until after waitpid, so the child never sees the end
    // of its input.
    if (!keepInputOpen) close(inPipe[1]);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(deadlineSeconds);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  bool killed = false, interrupted = false;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    // The wait is capped at 1000 ms so the deadline check runs at least once a second. With 149.5
    // s left, poll waits 1000 ms. A poll error, EINTR included, ends collection.
    if (poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), 1000))) < 0) break;
    for (int i = 0; i < 2; ++i) {
      // Closed pipes carry fd -1, which poll ignores and this check skips.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
        // The condition is checked after each chunk and fires only once. The memory map is read
        // before the signal, so it shows what was mapped when the condition held.
        if (!interrupted && interruptWhen && interruptWhen(result.out, result.err)) {
          interrupted = true;
          std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
          std::ostringstream text;
          text << maps.rdbuf();
          result.mapsWhenInterrupted = text.str();
          kill(pid, interruptSignal);
        }
      } else {
        // A read of zero (end of file) or an error retires that pipe; the loop ends once both are
        // retired.
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  waitpid(pid, &status, 0);
  if (input && keepInputOpen) close(inPipe[1]);
  // exitCode stays -1 when the deadline killed the child or a signal ended it.
  if (!killed && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

}  // namespace

ProcessResult runChannelApp(const std::vector<std::string>& args, double deadlineSeconds,
                            const InterruptWhen& interruptWhen, const std::optional<std::string>& input,
                            const std::vector<std::string>& environment, const std::string& inputFile,
                            bool keepInputOpen) {
  return run(args, deadlineSeconds, interruptWhen, input, environment, inputFile, keepInputOpen, false);
}

ProcessResult runChannelAppBoundByPermissions(const std::vector<std::string>& args, double deadlineSeconds) {
  return run(args, deadlineSeconds, nullptr, std::nullopt, {}, {}, false, true);
}

ProcessResult runChannelAppOnAFullDisk(const std::vector<std::string>& args, double deadlineSeconds,
                                       const std::string& mountPoint) {
  return run(args, deadlineSeconds, nullptr, std::nullopt, {}, {}, false, false, mountPoint);
}

ProcessResult runChannelAppWithAStreamClosed(int stream, const std::vector<std::string>& args,
                                             double deadlineSeconds, const InterruptWhen& interruptWhen,
                                             int signal) {
  return run(args, deadlineSeconds, interruptWhen, std::nullopt, {}, {}, false, false, {}, stream, signal);
}

TerminalRun runChannelAppAtATerminal(const std::vector<std::string>& args, double deadlineSeconds,
                                     const AtTheTerminal& act) {
  TerminalRun result;
  std::vector<std::string> all = {channelAppPath()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int terminal = -1;
  // forkpty starts the child in a new session whose controlling terminal and standard streams are
  // the pseudo-terminal; the parent keeps the master side in terminal.
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid < 0) return result;
  if (pid == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::duration<double>(deadlineSeconds);
  // Bytes written to the master side reach the child as typed keys, and the terminal may echo them
  // into shown.
  const Type type = [terminal](const std::string& keys) {
    for (std::size_t at = 0; at < keys.size();) {
      const ssize_t n = write(terminal, keys.data() + at, keys.size() - at);
      if (n <= 0) return;
      at += static_cast<std::size_t>(n);
    }
  };
  bool killed = false;
  for (;;) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    pollfd fd{terminal, POLLIN, 0};
    // The 250 ms wait lets act run at least four times a second even while the program is silent,
    // and EINTR does not end the run.
    if (poll(&fd, 1, 250) < 0 && errno != EINTR) break;
    if (fd.revents & (POLLIN | POLLHUP | POLLERR)) {
      char buffer[4096];
      const ssize_t n = read(terminal, buffer, sizeof buffer);
      // The terminal's other end closes (EIO) once the process has ended.
      if (n <= 0) break;
      result.shown.append(buffer, static_cast<std::size_t>(n));
    }
    // act runs on every pass, with or without new output, and sees all that has been shown so far.
    if (act) act(result.shown, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), type);
  }
  close(terminal);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!killed && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  // getline drops each '\n' but keeps any '\r'. Both "a\nb" and "a\nb\n" give two lines, and empty
  // text gives none.
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// A loopback port with nothing listening on it.
int deadPort() {
  // Binding to port 0 lets the kernel pick a free loopback port. Because the socket never listens
  // and is closed, nothing answers there. Port 9 is returned when binding fails.
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t size = sizeof address;
  int port = 9;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  close(s);
  return port;
}

}  // namespace app_process
