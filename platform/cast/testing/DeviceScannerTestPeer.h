#pragma once
// What tests read of DeviceScanner beyond what callers use.
// Application code never includes this header.
#include "cast/DeviceScanner.h"

namespace cast {

class DeviceScannerTestPeer {
public:
  static bool isScanning(const DeviceScanner& scanner) { return scanner.scanning_; }
};

}  // namespace cast
