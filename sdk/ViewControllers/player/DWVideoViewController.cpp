#include "sdk/ViewControllers/player/DWVideoViewController.h"

#include "fnd/NotificationCenter.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/ViewControllers/DWContentContainer.h"
#include "ui/Orientation.h"

std::shared_ptr<DWVideoViewController> DWVideoViewController::initWithVideo(std::shared_ptr<DWVideo> video) {
  auto vc = std::make_shared<DWVideoViewController>();
  vc->video_ = std::move(video);
  if (vc->video_ && vc->video_->title()) vc->setTitle(*vc->video_->title());
  return vc;
}

void DWVideoViewController::stopAll() {
  if (player_) player_->stop();
}

void DWVideoViewController::playerPause() {
  if (player_) player_->pause();
}

std::shared_ptr<DWMoviePlayer> DWVideoViewController::player() {
  if (!player_) player_ = std::make_shared<DWMoviePlayer>();
  return player_;
}

void DWVideoViewController::resetWithVideo(std::shared_ptr<DWVideo> video) {
  video_ = std::move(video);
  setTitle(video_ && video_->title() ? *video_->title() : std::string());
  player()->setContentURL(video_ ? video_->url() : std::nullopt);
}

unsigned DWVideoViewController::supportedInterfaceOrientations() {
  if (needToForceRotate_) return ui::InterfaceOrientationMask::Landscape;
  return ui::InterfaceOrientationMask::Portrait | ui::InterfaceOrientationMask::Landscape;
}

void DWVideoViewController::viewDidAppear(bool /*animated*/) {
  needToForceRotate_ = false;
}

void DWVideoViewController::updateContentViewWithTabIndex(long index) {
  laidOutTabIndex_ = index;
  ++layoutCount_;
}

std::shared_ptr<ui::Button> DWVideoViewController::controlWatchLater() {
  if (!controlWatchLater_) controlWatchLater_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  return controlWatchLater_;
}

void DWVideoViewController::setWatchLaterActivated(bool activated, const std::shared_ptr<ui::Button>&) {
  controlWatchLater()->setSelected(activated);
}

void DWVideoViewController::disableMenu() {
  fnd::NotificationCenter::defaultCenter().post(kDWNotificationDisableMenu);
}

void DWVideoViewController::enableMenu() {
  fnd::NotificationCenter::defaultCenter().post(kDWNotificationEnableMenu);
}

void DWVideoViewController::backButtonTapped() {
  fnd::NotificationCenter::defaultCenter().post(kDWHomeViewNeedsToBeRotated);
  if (!DWIsPad()) {
    if (auto container = DWRootContentContainer()) container->rotateToPortrate();
  }
}
