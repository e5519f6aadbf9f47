/*
 * Plays the part of a cast receiver and of the local network that holds receivers. A receiver
 * takes one sender, runs at most one application, and opens loaded content through a media engine;
 * load results and status changes go to its attached channels. Position is a saved value plus an
 * anchor time on the platform clock, so playing time advances without a timer. The local network
 * lists online receivers, remembers those taken off, and tells live scanners of both.
 */
#include "cast/Receiver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cast/DeviceManager.h"
#include "cast/DeviceScanner.h"
#include "cast/MediaControlChannel.h"
#include "fnd/Clock.h"
#include "fnd/ProcessState.h"
#include "fnd/RunLoop.h"
#include "media/MediaEngine.h"

namespace cast {

namespace {

std::string seconds(double s) {
  char text[32];
  // One decimal, so a load at 12.345 reads "at 12.3" in the journal.
  std::snprintf(text, sizeof text, "%.1f", s);
  return text;
}

// A position the receiver can play from: a number, inside the media.
double clampPosition(double position, double duration) {
  // NaN, infinities and negatives become 0. With a known duration, a later position is cut to it:
  // 500 in a 300 s stream gives 300.
  if (!std::isfinite(position) || position < 0) return 0;
  return duration > 0 ? std::min(position, duration) : position;
}

}  // namespace

bool sameMedia(const MediaInformation& a, const MediaInformation& b) {
  return a.contentID == b.contentID && a.streamType == b.streamType && a.contentType == b.contentType &&
         a.metadata.title == b.metadata.title && a.metadata.subtitle == b.metadata.subtitle &&
         a.metadata.imageURL == b.metadata.imageURL;
}

Receiver::Receiver(Device device, std::string applicationName)
    : device_(std::make_shared<Device>(std::move(device))), applicationName_(std::move(applicationName)) {}

double Receiver::now() { return fnd::clock()->monotonic(); }

bool Receiver::offersApplication(const std::string& applicationID) const {
  // A receiver that lists no applications offers every one.
  return applications_.empty() || applications_.count(applicationID) > 0;
}

// ---- scripting

void Receiver::deviceDisconnected(const fnd::Error& error) {
  // The sender is dropped at once; the manager hears of it only on the next turn, and only if it
  // still lives.
  auto manager = sender_.lock();
  sender_.reset();
  senderInApplication_ = false;
  if (!manager) return;
  std::weak_ptr<DeviceManager> weak = manager;
  fnd::RunLoop::main().post([weak, error] {
    if (auto m = weak.lock()) m->receiverDisconnected(error);
  });
}

void Receiver::stopApplicationOnReceiver(const fnd::Error& error) {
  journal_.push_back("stopApplication");
  // The application and media are cleared now. The sender is kept and is told on the next turn
  // that its application was left.
  stopApplication();
  auto manager = sender_.lock();
  if (!manager) return;
  std::weak_ptr<DeviceManager> weak = manager;
  fnd::RunLoop::main().post([weak, error] {
    if (auto m = weak.lock()) m->receiverLeftApplication(error);
  });
}

// ---- status

double Receiver::positionOf(const Media& media) const {
  double t = media.position;
  // While playing, time since the anchor is added: position 10 anchored at 100 and read at 105
  // gives 15, cut to a known duration.
  if (media.state == PlayerState::Playing) t += now() - media.anchor;
  const double duration = media.info.streamDuration;
  return duration > 0 ? std::min(t, duration) : t;
}

bool Receiver::ended(const Media& media) const {
  const double duration = media.info.streamDuration;
  // Only playing media can end, and only when the duration is known.
  return media.state == PlayerState::Playing && duration > 0 && positionOf(media) >= duration;
}

std::optional<MediaStatus> Receiver::mediaStatus() const {
  if (!media_) {
    // After a stop the status is Idle with no media. Before any load, or after the application
    // changed, there is no status at all.
    if (!stoppedMedia_) return std::nullopt;
    MediaStatus idle;
    idle.playerState = PlayerState::Idle;
    return idle;
  }
  MediaStatus status;
  status.mediaInformation = media_->info;
  status.streamPosition = positionOf(*media_);
  // Media that has played to its end reports Idle while its stored state is still Playing, until
  // settle writes it.
  status.playerState = ended(*media_) ? PlayerState::Idle : media_->state;
  return status;
}

double Receiver::streamPosition() const { return media_ ? positionOf(*media_) : 0; }

void Receiver::settle() {
  if (!media_) return;
  const bool finished = ended(*media_);
  // Folds elapsed play time into position and restarts the anchor. Each state change runs this
  // first; without it, time played before a pause would be lost.
  media_->position = positionOf(*media_);
  media_->anchor = now();
  if (finished) media_->state = PlayerState::Idle;
}

std::vector<std::shared_ptr<MediaControlChannel>> Receiver::liveChannels() {
  std::erase_if(channels_, [](const std::weak_ptr<MediaControlChannel>& c) { return c.expired(); });
  std::vector<std::shared_ptr<MediaControlChannel>> live;
  for (const auto& c : channels_)
    if (auto strong = c.lock()) live.push_back(strong);
  return live;
}

// Status reports reach the channels on the next turn.
void Receiver::notifyStatus() {
  // A weak pointer drops the report if the receiver is gone by then. Each command in a turn posts
  // its own report.
  std::weak_ptr<Receiver> weak = weak_from_this();
  fnd::RunLoop::main().post([weak] {
    auto self = weak.lock();
    if (!self) return;
    for (const auto& c : self->liveChannels()) c->receiverDidUpdateStatus();
  });
}

// ---- the sender side

std::optional<fnd::Error> Receiver::acceptSender(const std::shared_ptr<DeviceManager>& manager) {
  journal_.push_back("connect");
  // A scripted connection error refuses the sender. Otherwise the new sender replaces any earlier
  // one and starts outside the application.
  if (connectionError_) return connectionError_;
  sender_ = manager;
  senderInApplication_ = false;
  return std::nullopt;
}

void Receiver::senderDisconnected(const DeviceManager& manager) {
  auto current = sender_.lock();
  // A disconnect from a manager that is no longer the sender is ignored, so it cannot cut off a
  // newer sender.
  if (current.get() != &manager) return;
  journal_.push_back("disconnect");
  sender_.reset();
  senderInApplication_ = false;
}

std::optional<fnd::Error> Receiver::launch(const std::string& applicationID) {
  journal_.push_back("launch " + applicationID);
  if (!offersApplication(applicationID))
    return fnd::Error("cast", 2, "The receiver application " + applicationID + " is not available.");
  // Relaunching the running application keeps its session and media. A different application
  // resets them and takes the next session number.
  if (!application_ || application_->applicationID != applicationID) {
    // Another application replaces what ran, and its media.
    dropOpening();
    media_.reset();
    stoppedMedia_ = false;
    application_ = ApplicationMetadata{applicationID, applicationName_, "session-" + std::to_string(++sessions_)};
  }
  senderInApplication_ = true;
  return std::nullopt;
}

void Receiver::senderLeftApplication() {
  journal_.push_back("leave");
  senderInApplication_ = false;
}

void Receiver::stopApplication() {
  dropOpening();
  application_.reset();
  media_.reset();
  stoppedMedia_ = false;
  senderInApplication_ = false;
}

void Receiver::addChannel(const std::shared_ptr<MediaControlChannel>& channel) {
  // The channel and the receiver hold each other only weakly.
  channel->attach(shared_from_this());
  channels_.push_back(channel);
}

// The content a load opens, and what the load asked for.
struct Receiver::Opening : media::MediaEngineClient {
  std::weak_ptr<Receiver> receiver;
  std::shared_ptr<media::MediaEngine> engine;
  MediaInformation info;
  bool autoplay = false;
  double position = 0;
  long request = 0;

  void mediaEngineDidBecomeReady(const media::MediaInfo& media) override {
    if (auto r = receiver.lock()) r->opened(*this, media.duration);
  }
  void mediaEngineDidFail(const fnd::Error& error) override {
    if (auto r = receiver.lock()) r->failedToOpen(*this, error);
  }
  void mediaEngineDidStall() override {}
  void mediaEngineDidProgress() override {}
  void mediaEngineDidReachEnd() override {}
};

long Receiver::load(const MediaInformation& info, bool autoplay, double position) {
  // Each load takes the next id, even if a later load replaces it before it opens.
  const long request = nextRequest_++;
  journal_.push_back("load " + info.contentID + " at " + seconds(position) + (autoplay ? " autoplay" : ""));
  // A newer load cancels one still opening: its engine is closed, and its late callbacks fail the
  // identity check in opened and failedToOpen.
  dropOpening();
  auto opening = std::make_shared<Opening>();
  opening->receiver = weak_from_this();
  opening->engine = media::MediaEngine::make();
  opening->info = info;
  opening->autoplay = autoplay;
  opening->position = position;
  opening->request = request;
  // opening_ is set before open(), so a callback that comes at once is still matched.
  opening_ = opening;
  opening->engine->open(info.contentID, opening);
  return request;
}

void Receiver::dropOpening() {
  if (opening_ && opening_->engine) opening_->engine->close();
  opening_.reset();
}

void Receiver::opened(const Opening& opening, double duration) {
  // Callbacks from a replaced opening, or ones coming after the application stopped, are dropped.
  if (opening_.get() != &opening || !application_) return;
  // Keeps the opening alive past dropOpening, which resets opening_, so its fields can still be
  // read.
  auto keep = opening_;
  dropOpening();
  Media media;
  media.info = keep->info;
  // The sender's length when it gave one, else the content's own.
  if (!(media.info.streamDuration > 0)) media.info.streamDuration = std::isfinite(duration) ? duration : 0;
  media.state = keep->autoplay ? PlayerState::Playing : PlayerState::Paused;
  media.position = clampPosition(keep->position, media.info.streamDuration);
  media.anchor = now();
  media_ = media;
  stoppedMedia_ = false;
  // Load completion goes out before the status update.
  for (const auto& c : liveChannels()) c->receiverDidCompleteLoad(keep->request);
  for (const auto& c : liveChannels()) c->receiverDidUpdateStatus();
}

void Receiver::failedToOpen(const Opening& opening, const fnd::Error& error) {
  if (opening_.get() != &opening) return;
  dropOpening();
  // A failed load leaves any media already loaded as it was.
  for (const auto& c : liveChannels()) c->receiverDidFailToLoad(error);
}

void Receiver::play() {
  journal_.push_back("play");
  if (!media_) return;
  settle();
  media_->state = PlayerState::Playing;
  notifyStatus();
}

void Receiver::pause() {
  journal_.push_back("pause");
  if (!media_) return;
  // Playing from 10 for 5 s and then pausing stores 15.
  settle();
  media_->state = PlayerState::Paused;
  notifyStatus();
}

void Receiver::stop() {
  journal_.push_back("stop");
  dropOpening();
  // Any opening is dropped even with no media. Only stopping loaded media sets the stopped Idle
  // status and reports it.
  if (!media_) return;
  media_.reset();
  stoppedMedia_ = true;
  notifyStatus();
}

void Receiver::seek(double position, ResumeState resume) {
  journal_.push_back("seek " + seconds(position) +
                     (resume == ResumeState::Play ? " play" : resume == ResumeState::Pause ? " pause" : ""));
  if (!media_) return;
  settle();
  // The seek target is clamped like a load position; Unchanged keeps whatever state settle left.
  media_->position = clampPosition(position, media_->info.streamDuration);
  if (resume == ResumeState::Play) media_->state = PlayerState::Playing;
  if (resume == ResumeState::Pause) media_->state = PlayerState::Paused;
  notifyStatus();
}

void Receiver::requestStatus() {
  journal_.push_back("requestStatus");
  // Reports even with no media, so a channel then reads no status or an Idle one.
  notifyStatus();
}

// ===== The local network ==========================================================================

LocalNetwork& LocalNetwork::current() { return *fnd::shared<LocalNetwork>(); }

std::vector<std::shared_ptr<DeviceScanner>> LocalNetwork::liveScanners() {
  std::erase_if(scanners_, [](const std::weak_ptr<DeviceScanner>& s) { return s.expired(); });
  std::vector<std::shared_ptr<DeviceScanner>> live;
  for (const auto& s : scanners_)
    if (auto strong = s.lock()) live.push_back(strong);
  return live;
}

void LocalNetwork::bringOnline(const std::shared_ptr<Receiver>& receiver) {
  if (!receiver) return;
  // Coming back online takes the device out of the left set, so a connect to it no longer fails
  // with code 3.
  left_.erase(receiver->device()->deviceID);
  // A receiver already listed by deviceID is not added again, but scanners are still told and skip
  // devices they know.
  if (!receiverFor(receiver->device()->deviceID)) receivers_.push_back(receiver);
  for (const auto& scanner : liveScanners())
    if (scanner->accepts(*receiver)) scanner->addDevice(receiver->device());
}

void LocalNetwork::takeOffline(const std::string& deviceID) {
  auto receiver = receiverFor(deviceID);
  if (!receiver) return;
  std::erase(receivers_, receiver);
  // The device is remembered as left, so a pending or later connect to it fails as unreachable.
  left_.insert(deviceID);
  for (const auto& scanner : liveScanners()) scanner->removeDevice(deviceID);
  // Scanners learn of it first; the receiver's sender is told on a later turn.
  receiver->deviceDisconnected(fnd::Error("cast", 3, "The cast device went offline."));
}

std::shared_ptr<Receiver> LocalNetwork::receiverFor(const std::string& deviceID) const {
  for (const auto& r : receivers_)
    if (r->device()->deviceID == deviceID) return r;
  return nullptr;
}

void LocalNetwork::addScanner(const std::shared_ptr<DeviceScanner>& scanner) {
  scanners_.push_back(scanner);
  // A new scanner hears at once of every accepted receiver already online.
  for (const auto& receiver : receivers_)
    if (scanner->accepts(*receiver)) scanner->addDevice(receiver->device());
}

void LocalNetwork::removeScanner(const DeviceScanner* scanner) {
  std::erase_if(scanners_, [scanner](const std::weak_ptr<DeviceScanner>& s) {
    auto strong = s.lock();
    return !strong || strong.get() == scanner;
  });
}

}  // namespace cast
