#pragma once
// The process-wide cast values the screens share: the scanner, the device
// picked by the user, the connection to it and the media control channel.
// The SDK facade's class-level cast accessors read and write these.
#include <memory>
#include <optional>

#include "cast/DeviceManager.h"
#include "cast/DeviceScanner.h"
#include "cast/MediaControlChannel.h"

namespace cast {

struct CastState {
  std::shared_ptr<DeviceScanner> deviceScanner;
  std::shared_ptr<DeviceManager> deviceManager;
  std::shared_ptr<Device> selectedDevice;
  std::shared_ptr<MediaControlChannel> mediaControlChannel;
  // What plays on the receiver, as last read from the media channel.
  std::optional<MediaInformation> mediaInformation;

  // The one instance (cleared by fnd::resetProcessState).
  static CastState& current();
};

}  // namespace cast
