#pragma once
// The connection to one cast receiver and to the receiver application on it.
// The receiver is the device's on the local network (cast/Receiver.h); a
// device made by hand, with no receiver behind it, connects and launches
// applications but plays nothing.
#include <memory>
#include <string>
#include <vector>

#include "cast/CastDevice.h"

namespace cast {

class DeviceManager;
class MediaControlChannel;
class Receiver;

enum class ConnectionState { Disconnected = 0, Connecting = 1, Connected = 2, Disconnecting = 3 };

class DeviceManagerDelegate {
public:
  virtual ~DeviceManagerDelegate() = default;
  virtual void deviceManagerDidConnect(DeviceManager&) {}
  virtual void deviceManagerDidFailToConnectWithError(DeviceManager&, const fnd::Error&) {}
  virtual void deviceManagerDidConnectToCastApplication(DeviceManager&, const std::string& /*sessionID*/) {}
  virtual void deviceManagerDidFailToConnectToApplicationWithError(DeviceManager&, const fnd::Error&) {}
  // The running application's status (after a launch).
  virtual void deviceManagerDidReceiveStatusForApplication(DeviceManager&, const ApplicationMetadata&) {}
  // The receiver application was left (stopped on the receiver, or by another sender).
  virtual void deviceManagerDidDisconnectFromApplicationWithError(DeviceManager&, const fnd::Error&) {}
  // The receiver dropped the connection (it went away, the network failed).
  virtual void deviceManagerDidDisconnectWithError(DeviceManager&, const fnd::Error&) {}
};

class DeviceManager : public std::enable_shared_from_this<DeviceManager> {
public:
  // Made with std::make_shared only.
  DeviceManager(std::shared_ptr<Device> device, std::string clientPackageName);

  const std::shared_ptr<Device>& device() const { return device_; }
  const std::string& clientPackageName() const { return clientPackageName_; }
  ConnectionState connectionState() const { return state_; }
  std::shared_ptr<DeviceManagerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DeviceManagerDelegate> d) { delegate_ = std::move(d); }

  // Connecting completes on the next turn of the main loop (didConnect, or
  // didFailToConnect when the receiver refuses or is not there).
  void connect();
  // Ends the connection at once; the delegate is not told.
  void disconnect();
  // Launching completes on the next turn (didConnectToCastApplication and the
  // application's status, or didFailToConnectToApplication).
  void launchApplication(const std::string& applicationID);
  // Leaves the receiver application without stopping it; stopApplication stops it.
  void leaveApplication();
  void stopApplication();
  bool isApplicationConnected() const { return applicationConnected_; }
  // A media control channel talks to the receiver's media from now on.
  void addChannel(const std::shared_ptr<MediaControlChannel>& channel);

  // What the manager was asked to do, in order ("connect", "leaveApplication", ...).
  const std::vector<std::string>& journal() const { return journal_; }
  // The receiver reports that its application was left (receivers, tests, hosts).
  void receiverLeftApplication(const fnd::Error& error);
  // The receiver dropped the connection (receivers, tests, hosts).
  void receiverDisconnected(const fnd::Error& error);

private:
  std::shared_ptr<Receiver> receiver() const;
  std::shared_ptr<Device> device_;
  std::string clientPackageName_;
  ConnectionState state_ = ConnectionState::Disconnected;
  bool applicationConnected_ = false;
  std::weak_ptr<DeviceManagerDelegate> delegate_;
  std::weak_ptr<Receiver> receiver_;
  std::vector<std::string> journal_;
};

}  // namespace cast
