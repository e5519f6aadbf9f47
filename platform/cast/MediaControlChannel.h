#pragma once
// Control of the media playing in the receiver application.
#include <optional>
#include <string>
#include <vector>

#include "cast/CastDevice.h"

namespace cast {

class MediaControlChannel {
public:
  bool isConnected() const { return connected_; }
  void setConnected(bool c) { connected_ = c; }
  const std::optional<MediaStatus>& mediaStatus() const { return status_; }
  // The receiver's report (tests, hosts).
  void setMediaStatus(std::optional<MediaStatus> s) { status_ = std::move(s); }

  void loadMedia(const MediaInformation& info, bool autoplay, double playPosition);
  void play();
  void pause();
  void stop();
  void seekToTimeInterval(double position);
  void requestStatus() { journal_.push_back("requestStatus"); }
  double approximateStreamPosition() const { return status_ ? status_->streamPosition : 0; }
  const std::vector<std::string>& journal() const { return journal_; }

private:
  bool connected_ = true;
  std::optional<MediaStatus> status_;
  std::vector<std::string> journal_;
};

}  // namespace cast
