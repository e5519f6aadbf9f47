#include "cast/DeviceScanner.h"

#include <algorithm>

namespace cast {

void DeviceScanner::removeDevice(const std::string& deviceID) {
  devices_.erase(std::remove_if(devices_.begin(), devices_.end(),
                                [&](const std::shared_ptr<Device>& d) { return d && d->deviceID == deviceID; }),
                 devices_.end());
}

}  // namespace cast
