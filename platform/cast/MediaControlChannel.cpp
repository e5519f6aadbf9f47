#include "cast/MediaControlChannel.h"

namespace cast {

void MediaControlChannel::loadMedia(const MediaInformation& info, bool autoplay, double playPosition) {
  journal_.push_back("loadMedia " + info.contentID);
  MediaStatus s;
  s.mediaInformation = info;
  s.playerState = autoplay ? PlayerState::Playing : PlayerState::Paused;
  s.streamPosition = playPosition;
  status_ = s;
}

void MediaControlChannel::play() {
  journal_.push_back("play");
  if (status_) status_->playerState = PlayerState::Playing;
}

void MediaControlChannel::pause() {
  journal_.push_back("pause");
  if (status_) status_->playerState = PlayerState::Paused;
}

void MediaControlChannel::stop() {
  journal_.push_back("stop");
  if (status_) status_->playerState = PlayerState::Idle;
}

void MediaControlChannel::seekToTimeInterval(double position) {
  journal_.push_back("seek");
  if (status_) status_->streamPosition = position;
}

}  // namespace cast
