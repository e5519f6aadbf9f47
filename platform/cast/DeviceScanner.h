#pragma once
// Finds cast receivers offering one receiver application.
#include <memory>
#include <string>
#include <vector>

#include "cast/CastDevice.h"

namespace cast {

class DeviceScanner {
public:
  explicit DeviceScanner(std::string applicationID = {}) : applicationID_(std::move(applicationID)) {}

  const std::string& applicationID() const { return applicationID_; }
  void startScan() { scanning_ = true; }
  void stopScan() { scanning_ = false; }
  bool isScanning() const { return scanning_; }

  const std::vector<std::shared_ptr<Device>>& devices() const { return devices_; }
  bool hasDiscoveredDevices() const { return !devices_.empty(); }
  // A receiver was found / went away (reported by the host or a test).
  void addDevice(std::shared_ptr<Device> device) { devices_.push_back(std::move(device)); }
  void removeDevice(const std::string& deviceID);

private:
  std::string applicationID_;
  bool scanning_ = false;
  std::vector<std::shared_ptr<Device>> devices_;
};

}  // namespace cast
