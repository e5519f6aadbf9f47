/*
 * Keeps the scanner's list of found devices and its weakly held listeners, and joins or leaves the
 * local network's scanner list as scanning starts or stops. The network calls addDevice and
 * removeDevice, and each change is announced to the listeners still alive, in the order they were
 * added.
 */
#include "cast/DeviceScanner.h"

#include <algorithm>

#include "cast/Receiver.h"

namespace cast {

bool DeviceScanner::accepts(const Receiver& receiver) const {
  return applicationID_.empty() || receiver.offersApplication(applicationID_);
}

void DeviceScanner::startScan() {
  if (scanning_) return;
  scanning_ = true;
  // The network reports every accepted receiver already online to this scanner at once, through
  // addDevice.
  LocalNetwork::current().addScanner(shared_from_this());
}

void DeviceScanner::stopScan() {
  if (!scanning_) return;
  scanning_ = false;
  LocalNetwork::current().removeScanner(this);
}

void DeviceScanner::addListener(const std::weak_ptr<DeviceScannerListener>& listener) {
  auto strong = listener.lock();
  if (!strong) return;
  // A listener already present is not added twice, and an expired one passed in is ignored.
  for (const auto& l : listeners_)
    if (l.lock() == strong) return;
  listeners_.push_back(listener);
}

void DeviceScanner::removeListener(const DeviceScannerListener* listener) {
  std::erase_if(listeners_, [listener](const std::weak_ptr<DeviceScannerListener>& l) {
    auto strong = l.lock();
    // Listeners that have expired are pruned in the same pass.
    return !strong || strong.get() == listener;
  });
}

// The strong copies keep each listener alive while it is called, and callbacks that add or remove
// listeners do not change the list being walked.
std::vector<std::shared_ptr<DeviceScannerListener>> DeviceScanner::liveListeners() {
  std::vector<std::shared_ptr<DeviceScannerListener>> live;
  for (const auto& l : listeners_)
    if (auto strong = l.lock()) live.push_back(strong);
  return live;
}

void DeviceScanner::addDevice(std::shared_ptr<Device> device) {
  if (!device) return;
  const bool known = std::any_of(devices_.begin(), devices_.end(), [&](const std::shared_ptr<Device>& d) {
    // A device counts as known by pointer or by deviceID, so a receiver brought online twice is
    // announced once.
    return d == device || (d && d->deviceID == device->deviceID);
  });
  if (known) return;
  devices_.push_back(device);
  for (const auto& l : liveListeners()) l->deviceDidComeOnline(device);
}

void DeviceScanner::removeDevice(const std::string& deviceID) {
  auto it = std::find_if(devices_.begin(), devices_.end(),
                         [&](const std::shared_ptr<Device>& d) { return d && d->deviceID == deviceID; });
  if (it == devices_.end()) return;
  auto device = *it;
  devices_.erase(it);
  for (const auto& l : liveListeners()) l->deviceDidGoOffline(device);
}

}  // namespace cast
