#pragma once
// Control of the media playing in the receiver application. A channel added
// to a device manager (DeviceManager::addChannel) talks to that device's
// receiver: commands go to it, its status and position are read from it, and
// load results and status changes reach the channel's delegate on later
// turns of the main loop. A channel on its own keeps the status it is given
// (setMediaStatus) and acts on that.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cast/CastDevice.h"

namespace cast {

class MediaControlChannel;
class Receiver;

class MediaControlChannelDelegate {
public:
  virtual ~MediaControlChannelDelegate() = default;
  virtual void mediaControlChannelDidCompleteLoad(MediaControlChannel&, long /*requestID*/) {}
  virtual void mediaControlChannelDidFailToLoad(MediaControlChannel&, const fnd::Error&) {}
  virtual void mediaControlChannelDidUpdateStatus(MediaControlChannel&) {}
};

class MediaControlChannel : public std::enable_shared_from_this<MediaControlChannel> {
public:
  // Made with std::make_shared only.
  MediaControlChannel() = default;

  std::shared_ptr<MediaControlChannelDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<MediaControlChannelDelegate> d) { delegate_ = std::move(d); }

  // On a receiver: while the sender is in the receiver application.
  bool isConnected() const;
  void setConnected(bool c) { connected_ = c; }
  std::optional<MediaStatus> mediaStatus() const;
  // The receiver's report (a channel on its own: tests, hosts).
  void setMediaStatus(std::optional<MediaStatus> s) { status_ = std::move(s); }

  // Returns the request's id (0 when nothing was sent).
  long loadMedia(const MediaInformation& info, bool autoplay, double playPosition);
  void play();
  void pause();
  void stop();
  void seekToTimeInterval(double position, ResumeState resume = ResumeState::Unchanged);
  void requestStatus();
  double approximateStreamPosition() const;
  const std::vector<std::string>& journal() const { return journal_; }

  // The receiver's side (cast/Receiver.h).
  void attach(const std::shared_ptr<Receiver>& receiver) {
    receiver_ = receiver;
    wasAttached_ = true;
  }
  void receiverDidCompleteLoad(long requestID);
  void receiverDidFailToLoad(const fnd::Error& error);
  void receiverDidUpdateStatus();

private:
  std::shared_ptr<Receiver> receiver() const { return receiver_.lock(); }
  bool connected_ = true;
  bool wasAttached_ = false;
  std::optional<MediaStatus> status_;
  std::weak_ptr<Receiver> receiver_;
  std::weak_ptr<MediaControlChannelDelegate> delegate_;
  std::vector<std::string> journal_;
};

}  // namespace cast
