#pragma once
// The connection to one cast receiver and to the receiver application on it.
#include <memory>
#include <string>
#include <vector>

#include "cast/CastDevice.h"

namespace cast {

class DeviceManager;

enum class ConnectionState { Disconnected = 0, Connecting = 1, Connected = 2, Disconnecting = 3 };

class DeviceManagerDelegate {
public:
  virtual ~DeviceManagerDelegate() = default;
  virtual void deviceManagerDidConnect(DeviceManager&) {}
  virtual void deviceManagerDidFailToConnectWithError(DeviceManager&, const fnd::Error&) {}
  virtual void deviceManagerDidConnectToCastApplication(DeviceManager&, const std::string& /*sessionID*/) {}
  // The receiver application was left (stopped on the receiver, or by another sender).
  virtual void deviceManagerDidDisconnectFromApplicationWithError(DeviceManager&, const fnd::Error&) {}
  virtual void deviceManagerDidDisconnectWithError(DeviceManager&, const fnd::Error&) {}
};

class DeviceManager : public std::enable_shared_from_this<DeviceManager> {
public:
  DeviceManager(std::shared_ptr<Device> device, std::string clientPackageName);

  const std::shared_ptr<Device>& device() const { return device_; }
  const std::string& clientPackageName() const { return clientPackageName_; }
  ConnectionState connectionState() const { return state_; }
  std::shared_ptr<DeviceManagerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DeviceManagerDelegate> d) { delegate_ = std::move(d); }

  // Connecting completes on the next turn of the main loop (didConnect).
  void connect();
  void disconnect();
  void launchApplication(const std::string& applicationID);
  // Leaves the receiver application without stopping it; stopApplication stops it.
  void leaveApplication();
  void stopApplication();
  bool isApplicationConnected() const { return applicationConnected_; }

  // What the manager was asked to do, in order ("connect", "leaveApplication", ...).
  const std::vector<std::string>& journal() const { return journal_; }
  // The receiver reports that its application was left (tests, hosts).
  void receiverLeftApplication(const fnd::Error& error);

private:
  std::shared_ptr<Device> device_;
  std::string clientPackageName_;
  ConnectionState state_ = ConnectionState::Disconnected;
  bool applicationConnected_ = false;
  std::weak_ptr<DeviceManagerDelegate> delegate_;
  std::vector<std::string> journal_;
};

}  // namespace cast
