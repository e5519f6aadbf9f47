#pragma once
// The stand-in of the cast sender SDK: receivers ("devices"), the scanner that
// finds them, the device manager that connects to one, the media control
// channel, and the process-wide cast state the screens share. There is no
// discovery on the network: a host (or a test) reports the receivers it knows
// with DeviceScanner::addDevice, and connections succeed on the next turn of
// the main loop.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fnd/Error.h"

namespace cast {

struct Device {
  std::string deviceID;
  std::string friendlyName;
  std::string ipAddress;
};

struct MediaMetadata {
  std::string title;
  std::string subtitle;
  std::string imageURL;
};

struct MediaInformation {
  std::string contentID;
  std::string streamType = "BUFFERED";
  std::string contentType;
  MediaMetadata metadata;
  double streamDuration = 0;
};

enum class PlayerState { Unknown = 0, Idle = 1, Playing = 2, Paused = 3, Buffering = 4 };

struct MediaStatus {
  PlayerState playerState = PlayerState::Unknown;
  std::optional<MediaInformation> mediaInformation;
  double streamPosition = 0;
};

}  // namespace cast
