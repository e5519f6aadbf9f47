#pragma once
// A small crash reporter: once started, a fatal signal (segmentation fault,
// bus error, illegal instruction, arithmetic fault, abort) writes a report to
// "<data>/CrashReports/crash-<seconds>-<pid>.txt" before the process goes on
// to die the way it would have without the reporter (the previous handler is
// put back and the signal raised again).
//
// The report holds the signal, the time and a backtrace. The handler uses only
// calls that are safe inside a signal handler; the report's path is prepared
// when the reporter starts. resetProcessState() puts the previous handlers
// back.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fnd {

class CrashReporter {
  friend class CrashReporterTestPeer;
public:
  static std::shared_ptr<CrashReporter> shared();

  // Installs the signal handlers (once; later calls only refresh the folder).
  void start();
  // Debug output: logs the reports found at start and each report written.
  void setDebugEnabled(bool enabled) { debug_ = enabled; }
  bool isDebugEnabled() const { return debug_; }

  static std::filesystem::path reportsDirectory();
  // Writes a report as the signal handler does (for checks and for callers
  // that want to record a fatal condition themselves); the path, or nothing
  // when the folder cannot be written.
  std::optional<std::filesystem::path> writeReport(int signalNumber, const std::string& reason = {});
  // Reports written by this or an earlier run, oldest first.
  std::vector<std::filesystem::path> pendingReports() const;
  void purgePendingReports();

  ~CrashReporter();

private:
  void uninstall();
  bool started_ = false;
  bool debug_ = false;
};

}  // namespace fnd
