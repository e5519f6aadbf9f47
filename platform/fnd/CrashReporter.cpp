/*
 * Puts in handlers for five fatal signals. Each writes a report using only async-signal-safe
 * calls, then hands the signal back to the handler that was there before. The folder path is
 * copied into a fixed buffer outside the handler, at start and before each manual report, so the
 * handler needs no allocation. Installation is process-wide (gInstalled), while each reporter
 * keeps its own started_ flag.
 */
#include "fnd/CrashReporter.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

#include "fnd/Log.h"
#include "fnd/Paths.h"
#include "fnd/ProcessState.h"

namespace fnd {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);

// Index-aligned with kSignals: gPrevious[i] is the action kSignals[i] had before start() replaced
// it.
struct sigaction gPrevious[kSignalCount];
bool gInstalled = false;
// The reports folder, ready for the handler ("<dir>/").
char gDirectory[4096] = {0};

const char* signalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
  }
}

// Decimal digits of `value` into `out` (async-signal-safe); returns the length.
std::size_t formatNumber(unsigned long long value, char* out) {
  char tmp[24];
  std::size_t n = 0;
  // Digits come out lowest first and are then reversed; the do-while makes 0 give "0". Example:
  // 305 fills tmp with "503", and out gets "305".
  do {
    tmp[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value && n < sizeof(tmp));
  for (std::size_t i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
  out[n] = 0;
  return n;
}

void writeText(int fd, const char* text) {
  std::size_t len = std::strlen(text);
  // write() may take only part of the text, so the loop goes on after it and stops silently on an
  // error.
  while (len > 0) {
    ssize_t w = ::write(fd, text, len);
    if (w <= 0) return;
    text += w;
    len -= static_cast<std::size_t>(w);
  }
}

// Writes one report into gDirectory; returns the open-and-written path in
// `pathOut` (at least 4200 bytes) or false. Async-signal-safe.
bool writeReportFile(int sig, const char* reason, char* pathOut) {
  if (!gDirectory[0]) return false;
  char number[24];
  // The name becomes "<dir>/crash-<seconds>-<pid>.txt". gDirectory holds fewer than 4032
  // characters, which leaves room for the suffix in 4200. A second report in the same second from
  // the same process replaces the first (O_TRUNC).
  std::strcpy(pathOut, gDirectory);
  std::strcat(pathOut, "crash-");
  formatNumber(static_cast<unsigned long long>(::time(nullptr)), number);
  std::strcat(pathOut, number);
  std::strcat(pathOut, "-");
  formatNumber(static_cast<unsigned long long>(::getpid()), number);
  std::strcat(pathOut, number);
  std::strcat(pathOut, ".txt");
  int fd = ::open(pathOut, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  writeText(fd, "Crash report\nsignal: ");
  formatNumber(static_cast<unsigned long long>(sig), number);
  writeText(fd, number);
  writeText(fd, " (");
  writeText(fd, signalName(sig));
  writeText(fd, ")\ntime: ");
  formatNumber(static_cast<unsigned long long>(::time(nullptr)), number);
  writeText(fd, number);
  writeText(fd, "\n");
  if (reason && *reason) {
    writeText(fd, "reason: ");
    writeText(fd, reason);
    writeText(fd, "\n");
  }
  writeText(fd, "backtrace:\n");
  void* frames[64];
  // At most 64 frames go into the report.
  int count = ::backtrace(frames, 64);
  ::backtrace_symbols_fd(frames, count, fd);
  ::close(fd);
  return true;
}

void handleSignal(int sig) {
  char path[4200];
  writeReportFile(sig, nullptr, path);
  // Die as we would have: the previous handler, then the signal again.
  for (int i = 0; i < kSignalCount; ++i) {
    if (kSignals[i] == sig) ::sigaction(sig, &gPrevious[i], nullptr);
  }
  ::raise(sig);
}

void prepareDirectory() {
  auto dir = CrashReporter::reportsDirectory();
  // The reports are the owner's alone: the folder is made 0700, each report 0600.
  makeOwnerOnlyFolder(dir);
  std::string text = dir.string() + "/";
  // A path too long for the buffer leaves gDirectory empty, and writeReportFile then writes
  // nothing.
  if (text.size() < sizeof(gDirectory) - 64) {
    std::memcpy(gDirectory, text.c_str(), text.size() + 1);
  } else {
    gDirectory[0] = 0;
  }
}

}  // namespace

std::shared_ptr<CrashReporter> CrashReporter::shared() { return fnd::shared<CrashReporter>(); }

CrashReporter::~CrashReporter() { uninstall(); }

std::filesystem::path CrashReporter::reportsDirectory() { return Paths::dataDirectory() / "CrashReports"; }

void CrashReporter::start() {
  prepareDirectory();
  if (debug_) {
    for (const auto& p : pendingReports()) DWLog("crash report from an earlier run: %s", p.string().c_str());
  }
  // Later calls still refresh the folder above. gInstalled keeps a second reporter from saving
  // this file's own handler as the previous action.
  if (started_) return;
  started_ = true;
  if (gInstalled) return;
  // backtrace() loads its unwinder on first use; do that now, not in the handler.
  void* warm[1];
  ::backtrace(warm, 1);
  struct sigaction action;
  std::memset(&action, 0, sizeof(action));
  action.sa_handler = handleSignal;
  sigemptyset(&action.sa_mask);
  // SA_ONSTACK runs the handler on the thread's alternate signal stack when one has been set up.
  action.sa_flags = SA_ONSTACK;
  for (int i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &action, &gPrevious[i]);
  gInstalled = true;
}

void CrashReporter::uninstall() {
  // Only a reporter that started puts back the actions saved in gPrevious.
  if (!started_) return;
  started_ = false;
  if (!gInstalled) return;
  for (int i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &gPrevious[i], nullptr);
  gInstalled = false;
}

std::optional<std::filesystem::path> CrashReporter::writeReport(int signalNumber, const std::string& reason) {
  prepareDirectory();
  char path[4200];
  if (!writeReportFile(signalNumber, reason.c_str(), path)) return std::nullopt;
  if (debug_) DWLog("crash report written: %s", path);
  return std::filesystem::path(path);
}

std::vector<std::filesystem::path> CrashReporter::pendingReports() const {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  // A missing or unreadable folder sets ec and gives an empty list; only regular files whose names
  // begin "crash-" count.
  for (const auto& entry : std::filesystem::directory_iterator(reportsDirectory(), ec)) {
    auto name = entry.path().filename().string();
    if (entry.is_regular_file() && name.rfind("crash-", 0) == 0) out.push_back(entry.path());
  }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    std::error_code e1, e2;
    auto ta = std::filesystem::last_write_time(a, e1), tb = std::filesystem::last_write_time(b, e2);
    // Oldest write time first; equal times are ordered by path, so the order is fixed.
    return ta == tb ? a < b : ta < tb;
  });
  return out;
}

void CrashReporter::purgePendingReports() {
  std::error_code ec;
  for (const auto& p : pendingReports()) std::filesystem::remove(p, ec);
}

}  // namespace fnd
