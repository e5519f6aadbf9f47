#pragma once
// Finds cast receivers offering one receiver application (any, when the
// filter is empty). While it scans, receivers coming online on the local
// network (cast/Receiver.h) and going away are reported to its listeners.
#include <memory>
#include <string>
#include <vector>

#include "cast/CastDevice.h"

namespace cast {

class Receiver;

class DeviceScannerListener {
public:
  virtual ~DeviceScannerListener() = default;
  virtual void deviceDidComeOnline(const std::shared_ptr<Device>&) {}
  virtual void deviceDidGoOffline(const std::shared_ptr<Device>&) {}
};

class DeviceScanner : public std::enable_shared_from_this<DeviceScanner> {
  friend class DeviceScannerTestPeer;
public:
  // Made with std::make_shared only.
  explicit DeviceScanner(std::string applicationID = {}) : applicationID_(std::move(applicationID)) {}

  const std::string& applicationID() const { return applicationID_; }
  // The receiver offers the application the scanner looks for.
  bool accepts(const Receiver& receiver) const;
  // Reports every receiver online now, then those coming and going.
  void startScan();
  void stopScan();

  // Listeners are held weakly and called in the order they were added.
  void addListener(const std::weak_ptr<DeviceScannerListener>& listener);
  void removeListener(const DeviceScannerListener* listener);

  const std::vector<std::shared_ptr<Device>>& devices() const { return devices_; }
  bool hasDiscoveredDevices() const { return !devices_.empty(); }
  // A receiver was found / went away (the network, a host or a test); the
  // listeners hear of it. A device already known is not added twice.
  void addDevice(std::shared_ptr<Device> device);
  void removeDevice(const std::string& deviceID);

private:
  std::vector<std::shared_ptr<DeviceScannerListener>> liveListeners();
  std::string applicationID_;
  bool scanning_ = false;
  std::vector<std::shared_ptr<Device>> devices_;
  std::vector<std::weak_ptr<DeviceScannerListener>> listeners_;
};

}  // namespace cast
