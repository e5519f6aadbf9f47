#pragma once
// Connecting to the cast device the user picked (cast::CastState holds the
// process-wide cast values the screens share).
#include <memory>

#include "cast/DeviceManager.h"

// Connects to the selected device, when there is one, with a new device
// manager that reports to `delegate` and becomes the current one.
void DWConnectToSelectedCastDevice(const std::weak_ptr<cast::DeviceManagerDelegate>& delegate);
