#pragma once
// What a media address holds, read with FFmpeg's libavformat: the container
// is opened and its streams' parameters are read; nothing is decoded.
//
// Addresses: http and https (any letter case), read through the network layer
// in byte ranges, and local files ("file://" addresses and absolute paths).
// Anything else is refused before a byte is read. Streams nested in a
// playlist are opened the same way, over http and https only.
//
// Only the containers a video player plays are opened: MP4/QuickTime,
// Matroska/WebM, MPEG-TS, HLS playlists, FLV, MP3, AAC, Ogg and WAV. Media in
// any other container fails as unsupported, bytes that are no media at all
// fail as such.
//
// probeMedia blocks while it reads: run it on a worker thread. The first
// probe of the process loads the media library (media/MediaLibrary.h).
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "fnd/Error.h"
#include "gfx/Geometry.h"

namespace media {

inline constexpr const char* kMediaErrorDomain = "MediaErrorDomain";
enum MediaErrorCode : long {
  kMediaErrorUnsupportedAddress = 1,  // not http, https or a local file
  kMediaErrorCannotOpen = 2,          // unreachable host, an HTTP error status, no such file
  kMediaErrorNotMedia = 3,            // the bytes are not media
  kMediaErrorUnsupportedFormat = 4,   // media in a container the player does not play, or no stream
  kMediaErrorCancelled = 5,
  kMediaErrorTooLarge = 6,            // the container asked for more bytes than a probe may read
  kMediaErrorLibraryMissing = 7,      // FFmpeg's libraries are not installed (media/MediaLibrary.h)
};

fnd::Error makeMediaError(long code, std::string description, const std::string& address);

struct MediaInfo {
  // Seconds; 0 when the container names none (a live stream).
  double duration = 0;
  // The first video stream's display size (its pixel aspect applied); zero
  // when there is no video.
  gfx::Size naturalSize;
  bool hasVideo = false;
  bool hasAudio = false;
  // libavformat's name of the container ("mov,mp4,m4a,3gp,3g2,mj2").
  std::string formatName;
};

struct ProbeResult {
  std::optional<MediaInfo> info;
  std::optional<fnd::Error> error;
};

enum class MediaAddressKind { Unsupported, Network, LocalFile };
MediaAddressKind mediaAddressKind(const std::string& address);

// Bytes one probe may read over the network, and the size of one range request.
inline constexpr std::int64_t kMaxProbeNetworkBytes = 64ll * 1024 * 1024;
inline constexpr std::int64_t kProbeRangeBytes = 512 * 1024;

// Opens and reads the address; `cancelled` stops it at the next read.
ProbeResult probeMedia(const std::string& address, const std::atomic<bool>& cancelled);

}  // namespace media
