#pragma once
// The local network's cast receivers, scripted. A Receiver stands for one
// device: it accepts a sender's connection (or refuses it), runs one receiver
// application at a time, and plays the media a sender loads: it opens the
// content through the platform's media engine (media/MediaEngine.h: probed
// for real in the application, scripted in tests), takes its length from
// there when the sender gives none, and moves its position on the platform
// clock while it plays, stopping at the media's end. The LocalNetwork is where receivers come online and go; scanning
// DeviceScanners hear of it, and DeviceManagers find a device's receiver
// there. Hosts (the demo) and tests script receivers through the "scripting"
// members; the sender side (DeviceManager, MediaControlChannel) uses the rest.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cast/CastDevice.h"

namespace cast {

class DeviceManager;
class DeviceScanner;
class MediaControlChannel;

class Receiver : public std::enable_shared_from_this<Receiver> {
public:
  explicit Receiver(Device device, std::string applicationName = "Default Media Receiver");
  const std::shared_ptr<Device>& device() const { return device_; }

  // ---- scripting

  // The receiver applications it runs (none named: any).
  void setApplications(std::set<std::string> applicationIDs) { applications_ = std::move(applicationIDs); }
  bool offersApplication(const std::string& applicationID) const;
  // Connections fail with this error while it is set.
  void setConnectionError(std::optional<fnd::Error> error) { connectionError_ = std::move(error); }
  // The receiver drops the sender's connection: the sender's device manager
  // reports the disconnection with the error on the next turn.
  void deviceDisconnected(const fnd::Error& error);
  // The receiver application stops on the receiver (another sender, the
  // remote): the sender's device manager hears of it on the next turn.
  void stopApplicationOnReceiver(const fnd::Error& error);

  // ---- what it does

  bool hasSender() const { return !sender_.expired(); }
  const std::optional<ApplicationMetadata>& runningApplication() const { return application_; }
  // The sender is in the running application (launched it, not left it).
  bool senderInApplication() const { return senderInApplication_ && hasSender(); }
  // The media status now (none before a load; after a stop, idle without
  // media); the position read from the clock.
  std::optional<MediaStatus> mediaStatus() const;
  double streamPosition() const;
  // What it was asked to do, in order: "connect", "launch CC1AD845",
  // "load <content id> at 12.0 autoplay", "seek 12.0 pause", "play", "pause",
  // "stop", "leave", "stopApplication", "disconnect".
  const std::vector<std::string>& journal() const { return journal_; }

  // ---- the sender side (DeviceManager, MediaControlChannel)

  std::optional<fnd::Error> acceptSender(const std::shared_ptr<DeviceManager>& manager);
  void senderDisconnected(const DeviceManager& manager);
  std::optional<fnd::Error> launch(const std::string& applicationID);
  void senderLeftApplication();
  void stopApplication();
  void addChannel(const std::shared_ptr<MediaControlChannel>& channel);
  // The load completes when the content has opened (or fails when it
  // cannot be); the id names it. A later load or a stop drops it.
  long load(const MediaInformation& info, bool autoplay, double position);
  void play();
  void pause();
  void stop();
  void seek(double position, ResumeState resume);
  void requestStatus();

private:
  struct Opening;
  void opened(const Opening& opening, double duration);
  void failedToOpen(const Opening& opening, const fnd::Error& error);
  void dropOpening();
  struct Media {
    MediaInformation info;
    PlayerState state = PlayerState::Paused;
    double position = 0;  // at `anchor`
    double anchor = 0;    // clock seconds
  };
  static double now();
  double positionOf(const Media& media) const;
  bool ended(const Media& media) const;
  void settle();  // freezes the position at now (before a state change)
  void notifyStatus();
  std::vector<std::shared_ptr<MediaControlChannel>> liveChannels();

  std::shared_ptr<Device> device_;
  std::string applicationName_;
  std::set<std::string> applications_;
  std::optional<fnd::Error> connectionError_;
  std::shared_ptr<Opening> opening_;
  std::weak_ptr<DeviceManager> sender_;
  std::optional<ApplicationMetadata> application_;
  bool senderInApplication_ = false;
  bool stoppedMedia_ = false;
  std::optional<Media> media_;
  long nextRequest_ = 1;
  long sessions_ = 0;
  std::vector<std::weak_ptr<MediaControlChannel>> channels_;
  std::vector<std::string> journal_;
};

// The receivers reachable on the local network (one per process; cleared by
// fnd::resetProcessState).
class LocalNetwork {
public:
  static LocalNetwork& current();

  // A receiver comes online: scanning scanners whose application it offers
  // report it.
  void bringOnline(const std::shared_ptr<Receiver>& receiver);
  // It goes away: scanners report it gone; a connected sender is dropped.
  void takeOffline(const std::string& deviceID);
  std::shared_ptr<Receiver> receiverFor(const std::string& deviceID) const;
  // The device was on the network and has gone: a sender that still knows it
  // (a list shown before it left) cannot reach it.
  bool hasLeft(const std::string& deviceID) const { return left_.contains(deviceID); }
  const std::vector<std::shared_ptr<Receiver>>& receivers() const { return receivers_; }

  // Scanners register while they scan.
  void addScanner(const std::shared_ptr<DeviceScanner>& scanner);
  void removeScanner(const DeviceScanner* scanner);

private:
  std::vector<std::shared_ptr<DeviceScanner>> liveScanners();
  std::vector<std::shared_ptr<Receiver>> receivers_;
  std::set<std::string> left_;
  std::vector<std::weak_ptr<DeviceScanner>> scanners_;
};

}  // namespace cast
