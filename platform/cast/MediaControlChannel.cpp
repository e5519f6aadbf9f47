/*
 * Sends each command one of two ways: to the attached receiver while it lives, or onto the
 * channel's own stored status when no receiver is attached. Every command is journaled first, and
 * the receiver's callbacks are passed on to the delegate unchanged.
 */
#include "cast/MediaControlChannel.h"

#include "cast/Receiver.h"

namespace cast {

bool MediaControlChannel::isConnected() const {
  if (auto r = receiver()) return connected_ && r->senderInApplication();
  // A channel whose receiver has gone away reads as disconnected. A channel never attached is
  // connected while connected_ is set, which it is by default.
  return connected_ && !wasAttached_;
}

std::optional<MediaStatus> MediaControlChannel::mediaStatus() const {
  if (auto r = receiver()) return r->mediaStatus();
  return status_;
}

double MediaControlChannel::approximateStreamPosition() const {
  if (auto r = receiver()) return r->streamPosition();
  return status_ ? status_->streamPosition : 0;
}

long MediaControlChannel::loadMedia(const MediaInformation& info, bool autoplay, double playPosition) {
  journal_.push_back("loadMedia " + info.contentID);
  // On a receiver the request id comes from it; a disconnected channel sends nothing and returns
  // 0. A standalone load also returns 0 and replaces the stored status.
  if (auto r = receiver()) return isConnected() ? r->load(info, autoplay, playPosition) : 0;
  MediaStatus s;
  s.mediaInformation = info;
  s.playerState = autoplay ? PlayerState::Playing : PlayerState::Paused;
  s.streamPosition = playPosition;
  status_ = s;
  return 0;
}

void MediaControlChannel::play() {
  journal_.push_back("play");
  if (auto r = receiver()) {
    if (isConnected()) r->play();
  } else if (status_) {
    status_->playerState = PlayerState::Playing;
  }
}

void MediaControlChannel::pause() {
  journal_.push_back("pause");
  if (auto r = receiver()) {
    if (isConnected()) r->pause();
  } else if (status_) {
    status_->playerState = PlayerState::Paused;
  }
}

void MediaControlChannel::stop() {
  journal_.push_back("stop");
  if (auto r = receiver()) {
    if (isConnected()) r->stop();
  } else if (status_) {
    status_->playerState = PlayerState::Idle;
  }
}

void MediaControlChannel::seekToTimeInterval(double position, ResumeState resume) {
  journal_.push_back("seek");
  if (auto r = receiver()) {
    if (isConnected()) r->seek(position, resume);
    // An attached receiver gets the seek only while connected, and the stored status is never
    // touched in that case.
    return;
  }
  if (!status_) return;
  status_->streamPosition = position;
  // Unchanged keeps the stored state: a Paused status at 10 seeked to 30 is Paused at 30.
  if (resume == ResumeState::Play) status_->playerState = PlayerState::Playing;
  if (resume == ResumeState::Pause) status_->playerState = PlayerState::Paused;
}

void MediaControlChannel::requestStatus() {
  journal_.push_back("requestStatus");
  if (auto r = receiver(); r && isConnected()) r->requestStatus();
}

void MediaControlChannel::receiverDidCompleteLoad(long requestID) {
  if (auto d = delegate()) d->mediaControlChannelDidCompleteLoad(*this, requestID);
}

void MediaControlChannel::receiverDidFailToLoad(const fnd::Error& error) {
  if (auto d = delegate()) d->mediaControlChannelDidFailToLoad(*this, error);
}

void MediaControlChannel::receiverDidUpdateStatus() {
  if (auto d = delegate()) d->mediaControlChannelDidUpdateStatus(*this);
}

}  // namespace cast
