// Casting: the player as a cast sender. It scans for receivers, shows the
// cast control's look for the connection, offers the device sheet and the
// connected-device sheet, launches the receiver application on a connected
// device, sends the shown video there (or only seeks when the receiver has
// it), follows the receiver's position once a second while it plays, and
// goes back to the local back end at the receiver's position on a disconnect.
// The cast state itself is process-wide, kept by the SDK facade.
#include <cmath>

#include "cast/CastState.h"
#include "fnd/Bundle.h"
#include "sdk/Common/DWImageFunctions.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Common/DWCastFunctions.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"

namespace {

std::string localized(const std::string& key) { return fnd::Bundle::main()->localizedString(key, "Localizable"); }

// A position the receiver can start from: zero for none or not a number.
double usablePosition(double seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0; }

}  // namespace

// ===== State ======================================================================================

bool DWVideoViewController::castReceiverPlays() {
  auto channel = cast::CastState::current().mediaControlChannel;
  return channel && channel->isConnected();
}

bool DWVideoViewController::isConnected() const {
  auto manager = cast::CastState::current().deviceManager;
  return manager && manager->connectionState() == cast::ConnectionState::Connected;
}

void DWVideoViewController::setUpCasting() {
  const auto id = DWConfigManager::sharedManager()->chromecastID().value_or("");
  kReceiverAppID_ = id.empty() ? cast::kDefaultMediaReceiverApplicationID : id;
  if (auto manager = cast::CastState::current().deviceManager)
    manager->setDelegate(std::static_pointer_cast<cast::DeviceManagerDelegate>(self()));
  // Nothing is found until the host has started casting (the facade's scanner).
  if (auto scanner = cast::CastState::current().deviceScanner) {
    scanner->addListener(std::static_pointer_cast<cast::DeviceScannerListener>(self()));
    scanner->startScan();
  }
}

void DWVideoViewController::updateButtonStates() {
  auto button = chromecastButton();
  auto scanner = cast::CastState::current().deviceScanner;
  if (!scanner || !scanner->hasDiscoveredDevices()) {
    button->setHidden(true);
    return;
  }
  if (isConnected()) {
    button->setTintColor(gfx::Color::blueColor());
    button->setImage(DWGetImageFromBundle("casting-icon.png"), ui::ControlState::Normal);
  } else {
    button->setTintColor(gfx::Color::grayColor());
    button->setImage(DWImageWithOverlayColor(DWGetImageFromBundle("not-casting-icon.png"), gfx::Color::grayColor()),
                     ui::ControlState::Normal);
  }
}

void DWVideoViewController::deviceDisconnected() {
  if (auto channel = cast::CastState::current().mediaControlChannel) channel->stop();
  castPositionPoll_.stop();
  cast::CastState::current().mediaControlChannel = nullptr;
  cast::CastState::current().deviceManager = nullptr;
  cast::CastState::current().selectedDevice = nullptr;
  if (chromePlaceholedImageView_) chromePlaceholedImageView_->setHidden(true);
}

// ===== The sheets =================================================================================

void DWVideoViewController::chooseDevice(ui::Control*) {
  if (auto device = cast::CastState::current().selectedDevice) {
    showCastConnectedSheet(device);
    return;
  }
  auto scanner = cast::CastState::current().deviceScanner;
  sheetDevices_ = scanner ? scanner->devices() : std::vector<std::shared_ptr<cast::Device>>{};
  auto sheet = std::make_shared<ui::ActionSheet>();
  sheet->setTitle(localized("Connect to Device"));
  sheet->setTag(kDeviceSheetTag);
  sheet->setDelegate(std::static_pointer_cast<ui::ActionSheetDelegate>(self()));
  for (const auto& device : sheetDevices_) sheet->addButtonWithTitle(device->friendlyName);
  sheet->setCancelButtonIndex(sheet->addButtonWithTitle(localized("Cancel")));
  sheet->showInView(chromecastButton());
}

std::string DWVideoViewController::castSheetMediaTitle() {
  const auto information = cast::CastState::current().mediaInformation;
  std::string mediaTitle = information ? information->metadata.title : std::string();
  if (mediaTitle.empty()) mediaTitle = video_->title().value_or("");
  return mediaTitle;
}

void DWVideoViewController::showCastConnectedSheet(const std::shared_ptr<cast::Device>& device) {
  updateStatsFromDevice();
  auto sheet = std::make_shared<ui::ActionSheet>();
  sheet->setTitle(castingTitleForDevice(*device));
  sheet->setTag(kConnectedDeviceSheetTag);
  sheet->setDelegate(std::static_pointer_cast<ui::ActionSheetDelegate>(self()));
  sheet->addButtonWithTitle(castSheetMediaTitle());
  sheet->setDestructiveButtonIndex(sheet->addButtonWithTitle("Disconnect"));
  sheet->setCancelButtonIndex(sheet->addButtonWithTitle("Cancel"));
  castSheet_ = sheet;
  sheet->showInView(chromecastButton());
}

// Continuous play (or any switch) moves the receiver on while the sheet may
// be up: the sheet is shown again for the media now there, and the facade's
// record of that media is brought up to date.
void DWVideoViewController::followCastMedia() {
  if (!isConnected()) return;
  updateStatsFromDevice();
  auto sheet = castSheet_.lock();
  if (!sheet || !sheet->isVisible() || sheet->buttonTitleAtIndex(0) == castSheetMediaTitle()) return;
  sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
  if (auto device = cast::CastState::current().selectedDevice) showCastConnectedSheet(device);
}

void DWVideoViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, long buttonIndex) {
  if (sheet.tag() == kDeviceSheetTag) {
    // A device shown in the sheet (the cancel button lies past them).
    if (buttonIndex < 0 || static_cast<std::size_t>(buttonIndex) >= sheetDevices_.size()) return;
    cast::CastState::current().selectedDevice = sheetDevices_[static_cast<std::size_t>(buttonIndex)];
    DWConnectToSelectedCastDevice(std::static_pointer_cast<cast::DeviceManagerDelegate>(self()));
    return;
  }
  if (sheet.tag() == kConnectedDeviceSheetTag) {
    if (buttonIndex == 1) disconnectFromSheet();
    return;
  }
  DWViewController::actionSheetClickedButtonAtIndex(sheet, buttonIndex);
}

// "Disconnect": the local back end goes on where the receiver was.
void DWVideoViewController::disconnectFromSheet() {
  auto channel = cast::CastState::current().mediaControlChannel;
  const double position = channel ? usablePosition(channel->approximateStreamPosition()) : 0;
  // Stopped while the channel is still connected: once we have left, the
  // stop in deviceDisconnected reaches nobody and the TV would play on.
  if (channel) channel->stop();
  if (auto manager = cast::CastState::current().deviceManager) {
    manager->leaveApplication();
    manager->disconnect();
  }
  deviceDisconnected();
  updateButtonStates();
  controlPlay()->setImage(DWGetImageFromBundle("DWVideoPlay.png"), ui::ControlState::Normal);
  if (usesYouTubeBackEnd())
    ytPlayer()->seekToSeconds(position, true);
  else
    player()->setCurrentPlaybackTime(position);
}

// ===== Sending the video ==========================================================================

cast::MediaInformation DWVideoViewController::castMediaInformation() {
  cast::MediaInformation info;
  if (usesYouTubeBackEnd())
    info.contentID = youtubeURL_.value_or("");
  else
    info.contentID = player_ ? player_->contentURL().value_or("") : std::string();
  info.streamType = cast::StreamType::None;
  info.contentType = "video/mp4";
  info.metadata.title = video_->title().value_or("");
  info.streamDuration = 0;
  return info;
}

double DWVideoViewController::localPlaybackPosition() {
  if (usesYouTubeBackEnd()) return ytPlayer_ ? usablePosition(ytPlayer_->currentTime()) : 0;
  return player_ ? usablePosition(player_->currentPlaybackTime()) : 0;
}

void DWVideoViewController::castVideo() {
  // 1. Only to a connected receiver.
  if (!isConnected()) {
    ui::AlertView::make(localized("Not Connected"), localized("Please connect to Cast device"), localized("OK"))
        ->show();
    return;
  }
  auto channel = cast::CastState::current().mediaControlChannel;
  // 2. Nothing to send yet.
  const auto info = castMediaInformation();
  if (info.contentID.empty()) {
    if (channel) channel->stop();
    return;
  }
  // 3. Where the local back end is.
  const double position = localPlaybackPosition();
  // 4.
  if (chromePlaceholedImageView_) chromePlaceholedImageView_->setHidden(false);
  // The application's channel comes with its launch, which casts again.
  if (!channel) return;
  // The screen that sends the media hears how its load went.
  channel->setDelegate(std::static_pointer_cast<cast::MediaControlChannelDelegate>(self()));
  // 5. The receiver has this video: it moves to the local position and
  // plays or stays paused as the local back end does.
  const auto status = channel->mediaStatus();
  if (status && status->mediaInformation && cast::sameMedia(*status->mediaInformation, info)) {
    const auto state = backEndPlayState();
    if (state == BackEndPlayState::Playing) channel->seekToTimeInterval(position, cast::ResumeState::Play);
    if (state == BackEndPlayState::Paused) channel->seekToTimeInterval(position, cast::ResumeState::Pause);
    return;
  }
  // 6. Another video: the receiver stops what it plays and loads this one a
  // moment later at the local position.
  playerPause();
  channel->stop();
  chromePlaceholLabel_->setText(video_->title().value_or(""));
  const auto generation = castLoadGeneration_.next();
  std::weak_ptr<DWVideoViewController> weak = self();
  fnd::dispatchAfter(kCastLoadDelay, [weak, generation, info, position] {
    auto s = weak.lock();
    if (!s || !s->castLoadGeneration_.isCurrent(generation)) return;  // a later cast replaced it
    auto current = cast::CastState::current().mediaControlChannel;
    if (current && current->isConnected()) current->loadMedia(info, true, position);
  });
}

void DWVideoViewController::startChromecastPositionPoll() {
  std::weak_ptr<DWVideoViewController> weak = self();
  castPositionPoll_.startPollingNow(kCastPositionInterval, [weak](fnd::Timer& t) {
    if (auto s = weak.lock()) s->setChromecastPosition(&t);
  });
}

// ===== The position poll ==========================================================================

void DWVideoViewController::setChromecastPosition(fnd::Timer*) {
  auto channel = cast::CastState::current().mediaControlChannel;
  if (!channel || !channel->isConnected() || isScrubberBusy_) return;
  const auto status = channel->mediaStatus();
  const double duration = status && status->mediaInformation ? status->mediaInformation->streamDuration : 0;
  const double position = channel->approximateStreamPosition();
  // A stream whose length is unknown (0, not a number) or too short, or a
  // position that is not a number, tells nothing: the poll leaves everything.
  if (!std::isfinite(duration) || duration <= kCastEndMargin || !std::isfinite(position)) return;
  if (!session_.isWaitingForPreroll()) {
    setBackLikeShareEnabled(true);
    if (chromecastButton()->isHidden()) chromecastButton()->setHidden(false);
  }
  const double left = duration - position;
  if (left > kCastEndMargin) {
    playerPause();
    showPlayerLoading(false);
    controlScrubber()->setValue(scrubberFraction(position, duration));
    controlLabelCurrentTime()->setText(getTimeStringFromSeconds(position));
    controlLabelRemainingTime()->setText("-" + getTimeStringFromSeconds(left));
    controlLabelCurrentTime()->sizeToFit();
    controlLabelRemainingTime()->sizeToFit();
    return;
  }
  // The end of the video on the receiver.
  backEndPlay();
  castPositionPoll_.stop();
  backEndEnded(false);
}

// ===== Cast SDK callbacks =========================================================================

void DWVideoViewController::deviceDidComeOnline(const std::shared_ptr<cast::Device>&) { updateButtonStates(); }

void DWVideoViewController::deviceDidGoOffline(const std::shared_ptr<cast::Device>&) { updateButtonStates(); }

void DWVideoViewController::deviceManagerDidConnect(cast::DeviceManager& manager) {
  updateButtonStates();
  manager.launchApplication(kReceiverAppID_);
}

void DWVideoViewController::deviceManagerDidConnectToCastApplication(cast::DeviceManager& manager,
                                                                     const std::string&) {
  auto channel = std::make_shared<cast::MediaControlChannel>();
  channel->setDelegate(std::static_pointer_cast<cast::MediaControlChannelDelegate>(self()));
  cast::CastState::current().mediaControlChannel = channel;
  manager.addChannel(channel);
  channel->requestStatus();
  castVideo();
}

void DWVideoViewController::deviceManagerDidFailToConnectWithError(cast::DeviceManager&, const fnd::Error& error) {
  showError(error);
  deviceDisconnected();
  updateButtonStates();
}

void DWVideoViewController::deviceManagerDidFailToConnectToApplicationWithError(cast::DeviceManager& manager,
                                                                                const fnd::Error& error) {
  // Connected to the device but not to our application: leave the device too.
  manager.disconnect();
  showError(error);
  deviceDisconnected();
  updateButtonStates();
}

void DWVideoViewController::deviceManagerDidDisconnectWithError(cast::DeviceManager&, const fnd::Error& error) {
  if (error.code != 0 || !error.localizedDescription.empty()) showError(error);
  deviceDisconnected();
  updateButtonStates();
}

// The receiver application went away: the base screen's clean-up, then the
// player's own (the placeholder, the control's look).
void DWVideoViewController::deviceManagerDidDisconnectFromApplicationWithError(cast::DeviceManager& manager,
                                                                               const fnd::Error& error) {
  DWViewController::deviceManagerDidDisconnectFromApplicationWithError(manager, error);
  deviceDisconnected();
  updateButtonStates();
}

void DWVideoViewController::deviceManagerDidReceiveStatusForApplication(cast::DeviceManager&,
                                                                        const cast::ApplicationMetadata& metadata) {
  applicationMetadata_ = metadata;
}

void DWVideoViewController::mediaControlChannelDidCompleteLoad(cast::MediaControlChannel&, long) {
  chromePlaceholLabel_->setText(video_->title().value_or(""));
  controlPlay()->setImage(DWGetImageFromBundle("DWVideoPause.png"), ui::ControlState::Normal);
  movieStartedPlaying();
  startChromecastPositionPoll();
  followCastMedia();
}

void DWVideoViewController::mediaControlChannelDidUpdateStatus(cast::MediaControlChannel&) { followCastMedia(); }

void DWVideoViewController::mediaControlChannelDidFailToLoad(cast::MediaControlChannel&, const fnd::Error&) {
  chromePlaceholLabel_->setText(video_->title().value_or(""));
}
