#pragma once
// Network reachability: whether a host (or any internet route, or the local
// Wi-Fi) can be reached now, and through what.
//
// Statuses: -1 unknown (until the first report), 0 not reachable, 1 through
// the cellular network, 2 through Wi-Fi. A wired or wireless link counts as
// Wi-Fi; a host on the loopback network is reachable through Wi-Fi.
//
// The Info setting "DWNetworkStatus" ("wifi", "cellular" or "none") pins every
// monitor to that status (demonstrations and checks). Tests install their own
// monitors with ManualReachability.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include <cstdint>

namespace net {

enum class ReachabilityStatus : int { Unknown = -1, NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };

// Posted by a Reachability object (as the notification's object) on the main
// loop whenever its status changes; userInfo "status" holds the int value.
inline constexpr const char* kReachabilityChangedNotification = "net.reachability.changed";
inline constexpr const char* kReachabilityStatusKey = "status";

enum class ReachabilityTarget { Host, Internet, LocalWiFi };

// A source of status reports for one target. Reports arrive on the main loop.
class ReachabilityMonitor {
public:
  virtual ~ReachabilityMonitor() = default;
  virtual void start(std::function<void(ReachabilityStatus)> report) = 0;
  virtual void stop() = 0;
  // The status read at once, without waiting for a report; nullopt when the
  // monitor cannot tell that way.
  virtual std::optional<ReachabilityStatus> statusNow() const { return std::nullopt; }
};

using ReachabilityMonitorFactory =
    std::function<std::shared_ptr<ReachabilityMonitor>(ReachabilityTarget target, const std::string& host)>;

// Replaces the monitors made from now on (tests); an empty factory restores the
// Linux monitor. resetProcessState() restores it too.
void setReachabilityMonitorFactory(ReachabilityMonitorFactory factory);
// The monitor for a target: the pinned one when "DWNetworkStatus" is set, else
// the installed factory's, else the Linux monitor.
std::shared_ptr<ReachabilityMonitor> makeReachabilityMonitor(ReachabilityTarget target, const std::string& host);
// The status pinned by the Info setting "DWNetworkStatus", if any.
std::optional<ReachabilityStatus> pinnedReachabilityStatus();

// Linux link and route state, read from /proc and /sys (polled every few
// seconds on the main loop while started).
class LinuxReachabilityMonitor : public ReachabilityMonitor, public std::enable_shared_from_this<LinuxReachabilityMonitor> {
public:
  LinuxReachabilityMonitor(ReachabilityTarget target, std::string host, std::string procRoot = "/proc",
                           std::string sysRoot = "/sys");
  void start(std::function<void(ReachabilityStatus)> report) override;
  void stop() override;
  // Reads the current state once.
  ReachabilityStatus currentStatus() const;
  std::optional<ReachabilityStatus> statusNow() const override { return currentStatus(); }

private:
  void poll();
  ReachabilityTarget target_;
  std::string host_;
  std::string procRoot_, sysRoot_;
  std::function<void(ReachabilityStatus)> report_;
  ReachabilityStatus last_ = ReachabilityStatus::Unknown;
  bool running_ = false;
  std::uint64_t pending_ = 0;  // the next poll on the main loop
};

// Test monitors: every monitor made while installed follows setStatus().
class ManualReachability {
public:
  // Installs the factory; monitors report `initial` when started (unless Unknown).
  static void install(ReachabilityStatus initial = ReachabilityStatus::Unknown);
  // Reports `status` to every started manual monitor, synchronously on the main thread.
  static void setStatus(ReachabilityStatus status);
  static ReachabilityStatus status();
};

// A host (or internet, or local Wi-Fi) reachability object with a current
// status, a status handler and the change notification.
class Reachability : public std::enable_shared_from_this<Reachability> {
public:
  static std::shared_ptr<Reachability> forHost(const std::string& host);
  static std::shared_ptr<Reachability> forInternetConnection();
  static std::shared_ptr<Reachability> forLocalWiFi();

  explicit Reachability(std::shared_ptr<ReachabilityMonitor> monitor) : monitor_(std::move(monitor)) {}
  ~Reachability();

  void startNotifier();
  void stopNotifier();
  ReachabilityStatus currentStatus() const { return status_; }
  // The status reported last; before any report (or without the notifier),
  // the monitor's status read now, Unknown when it cannot be read that way.
  ReachabilityStatus currentReachabilityStatus() const;
  bool isReachable() const {
    return status_ == ReachabilityStatus::ReachableViaWiFi || status_ == ReachabilityStatus::ReachableViaWWAN;
  }
  // Runs on the main loop for every new status, before the notification.
  void setStatusHandler(std::function<void(ReachabilityStatus)> handler) { handler_ = std::move(handler); }

private:
  void receive(ReachabilityStatus status);
  std::shared_ptr<ReachabilityMonitor> monitor_;
  std::function<void(ReachabilityStatus)> handler_;
  ReachabilityStatus status_ = ReachabilityStatus::Unknown;
  bool started_ = false;
};

}  // namespace net
