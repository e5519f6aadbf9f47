/*
 * Turns a ReachabilityMonitor's readings into the shell's statuses and posts a notification, with
 * the monitor as its object, only when the status differs from the last one posted. startNotifier
 * subscribes with a weak reference, so a reading that arrives after the monitor is destroyed does
 * nothing. Both stopNotifier and the destructor stop the underlying monitor.
 */
#include "net/NetworkStatusMonitor.h"

#include "fnd/Dictionary.h"
#include "fnd/NotificationCenter.h"

namespace net {

NetworkStatus networkStatusFrom(ReachabilityStatus status) {
  switch (status) {
    case ReachabilityStatus::ReachableViaWiFi: return NetworkStatus::ReachableViaWiFi;
    case ReachabilityStatus::ReachableViaWWAN: return NetworkStatus::ReachableViaWWAN;
    // This covers the unknown status and NotReachable alike.
    default: return NetworkStatus::NotReachable;
  }
}

std::shared_ptr<NetworkStatusMonitor> NetworkStatusMonitor::reachabilityWithHostName(const std::string& host) {
  return std::make_shared<NetworkStatusMonitor>(makeReachabilityMonitor(ReachabilityTarget::Host, host),
                                                ReachabilityTarget::Host, host);
}

std::shared_ptr<NetworkStatusMonitor> NetworkStatusMonitor::reachabilityForInternetConnection() {
  return std::make_shared<NetworkStatusMonitor>(makeReachabilityMonitor(ReachabilityTarget::Internet, {}),
                                                ReachabilityTarget::Internet, std::string());
}

std::shared_ptr<NetworkStatusMonitor> NetworkStatusMonitor::reachabilityForLocalWiFi() {
  return std::make_shared<NetworkStatusMonitor>(makeReachabilityMonitor(ReachabilityTarget::LocalWiFi, {}),
                                                ReachabilityTarget::LocalWiFi, std::string());
}

NetworkStatusMonitor::NetworkStatusMonitor(std::shared_ptr<ReachabilityMonitor> monitor, ReachabilityTarget target,
                                           std::string host)
    : monitor_(std::move(monitor)), target_(target), host_(std::move(host)) {}

NetworkStatusMonitor::~NetworkStatusMonitor() {
  if (started_ && monitor_) monitor_->stop();
}

bool NetworkStatusMonitor::startNotifier() {
  if (!monitor_) return false;
  if (started_) return true;
  started_ = true;
  // weak_from_this needs the monitor to be owned by a shared_ptr, as the factories make it.
  std::weak_ptr<NetworkStatusMonitor> weak = weak_from_this();
  monitor_->start([weak](ReachabilityStatus status) {
    if (auto self = weak.lock()) self->receive(status);
  });
  return true;
}

void NetworkStatusMonitor::stopNotifier() {
  if (!started_) return;
  started_ = false;
  if (monitor_) monitor_->stop();
}

void NetworkStatusMonitor::receive(ReachabilityStatus status) {
  // Readings that arrive after stopNotifier are ignored.
  if (!started_) return;
  const NetworkStatus next = networkStatusFrom(status);
  // The first reading is always posted, even NotReachable, which equals the initial status_; after
  // that a reading is posted only on change. The readings WiFi, WiFi, WWAN post two notifications.
  if (reported_ && next == status_) return;
  reported_ = true;
  status_ = next;
  fnd::Dictionary info;
  info.set("status", static_cast<int>(next));
  fnd::NotificationCenter::defaultCenter().post(kNetworkStatusChangedNotification, shared_from_this(), info);
}

}  // namespace net
