#pragma once
// Network-status monitors as the application shell numbers them: 0 not
// reachable, 1 through Wi-Fi, 2 through the cellular network. Each monitor
// watches a host, any internet route or the local Wi-Fi, and once its notifier
// is started posts kNetworkStatusChangedNotification (object: the monitor,
// userInfo "status": the int value) on the main loop at every change.
//
// The readings come from the same monitors as the HTTP client's reachability
// (net/Reachability.h): Linux link and route state, a loopback host counting
// as Wi-Fi, every monitor pinned by the Info setting "DWNetworkStatus", and the
// monitors tests install with setReachabilityMonitorFactory() or
// ManualReachability.
#include <memory>
#include <string>

#include "net/Reachability.h"

namespace net {

inline constexpr const char* kNetworkStatusChangedNotification = "kNetworkReachabilityChangedNotification";

enum class NetworkStatus : int { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

// The shell's numbering of a reachability status (unknown counts as not reachable).
NetworkStatus networkStatusFrom(ReachabilityStatus status);

class NetworkStatusMonitor : public std::enable_shared_from_this<NetworkStatusMonitor> {
public:
  static std::shared_ptr<NetworkStatusMonitor> reachabilityWithHostName(const std::string& host);
  static std::shared_ptr<NetworkStatusMonitor> reachabilityForInternetConnection();
  static std::shared_ptr<NetworkStatusMonitor> reachabilityForLocalWiFi();

  NetworkStatusMonitor(std::shared_ptr<ReachabilityMonitor> monitor, ReachabilityTarget target, std::string host);
  ~NetworkStatusMonitor();

  // True when the notifier was started (or runs already).
  bool startNotifier();
  void stopNotifier();
  // The last status reported (0 before the first report).
  NetworkStatus currentReachabilityStatus() const { return status_; }
  ReachabilityTarget target() const { return target_; }
  const std::string& host() const { return host_; }

private:
  void receive(ReachabilityStatus status);
  std::shared_ptr<ReachabilityMonitor> monitor_;
  ReachabilityTarget target_;
  std::string host_;
  NetworkStatus status_ = NetworkStatus::NotReachable;
  bool reported_ = false;
  bool started_ = false;
};

}  // namespace net
