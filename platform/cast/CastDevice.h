#pragma once
// The stand-in of the cast sender SDK: receivers ("devices"), the scanner that
// finds them, the device manager that connects to one, the media control
// channel, and the process-wide cast state the screens share. Discovery is
// the local network stand-in (cast/Receiver.h): a host or a test brings
// scripted receivers online and takes them away; a scanning DeviceScanner
// reports them. Connections, launches and loads complete on a later turn of
// the main loop, and a receiver's media position follows the platform clock.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fnd/Error.h"

namespace cast {

// The cast SDK's default media receiver application.
inline constexpr const char* kDefaultMediaReceiverApplicationID = "CC1AD845";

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

enum class StreamType { None = 0, Buffered = 1, Live = 2 };

struct MediaInformation {
  std::string contentID;
  StreamType streamType = StreamType::Buffered;
  std::string contentType;
  MediaMetadata metadata;
  double streamDuration = 0;
};

// The same media: content, kinds and metadata agree. The stream duration is
// left out: a receiver fills in the length it finds for what the sender
// described with 0.
bool sameMedia(const MediaInformation& a, const MediaInformation& b);

enum class PlayerState { Unknown = 0, Idle = 1, Playing = 2, Paused = 3, Buffering = 4 };

// What a seek does to playing: keep the state, or play or pause after it.
enum class ResumeState { Unchanged = 0, Play = 1, Pause = 2 };

struct MediaStatus {
  PlayerState playerState = PlayerState::Unknown;
  std::optional<MediaInformation> mediaInformation;
  double streamPosition = 0;
};

// A running receiver application, as the receiver reports it.
struct ApplicationMetadata {
  std::string applicationID;
  std::string applicationName;
  std::string sessionID;
};

}  // namespace cast
