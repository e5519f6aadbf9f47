/*
 * Makes a new cast device manager for the selected device, identified by the main bundle's
 * identifier ("" when that is missing), stores it in cast::CastState as the current one and starts
 * connecting. Without a selected device it does nothing.
 */
#include "sdk/Common/DWCastFunctions.h"

#include "cast/CastState.h"
#include "fnd/Bundle.h"

void DWConnectToSelectedCastDevice(const std::weak_ptr<cast::DeviceManagerDelegate>& delegate) {
  auto& state = cast::CastState::current();
  if (!state.selectedDevice) return;
  auto package = fnd::Bundle::main()->infoString("CFBundleIdentifier").value_or("");
  state.deviceManager = std::make_shared<cast::DeviceManager>(state.selectedDevice, package);
  state.deviceManager->setDelegate(delegate);
  state.deviceManager->connect();
}
