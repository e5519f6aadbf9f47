// Sharing and liking: the share sheet (the device's activities, the
// application's own Twitter entry where the device has no Twitter account),
// the pause while it is up and the resume after it, the analytics share
// names; the like control and the likes list; a signed-out like asks to log
// in first.
#include <nlohmann/json.hpp>

#include "cast/CastState.h"
#include "net/URL.h"
#include "sdk/Common/DWAlertFunctions.h"
#include "sdk/Common/DWSDKNotifications.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "sdk/Managers/DWTwitterCore.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/Managers/DWVideoStateStore.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "sdk/ViewControllers/social/DWTwiterShareActivity.h"
#include "sdk/Views/catalogue/DWVideoCollectionViewCell.h"
#include "social/ComposeViewController.h"
#include "fnd/Device.h"

namespace {

bool castStatusIs(cast::PlayerState state) {
  auto channel = cast::CastState::current().mediaControlChannel;
  return channel && channel->isConnected() && channel->mediaStatus() && channel->mediaStatus()->playerState == state;
}

}  // namespace

std::optional<std::string> DWVideoViewController::shareNameForActivityType(const std::string& activityType) {
  if (activityType == ui::kActivityTypeMail) return "EMAIL";
  if (activityType == DWTwiterShareActivity::kActivityType) return "TWITTER";
  if (activityType == ui::kActivityTypePostToFacebook) return "FACEBOOK";
  return std::nullopt;
}

// ===== Sharing ====================================================================================

bool DWVideoViewController::playsForShare() {
  if (backEndPlays()) return true;
  return isConnected() && castStatusIs(cast::PlayerState::Playing);
}

void DWVideoViewController::tappedShareButton(ui::Control*) {
  // The share control stays in reach beside the pad's popover: a second tap
  // while the sheet is up would lose the pause the first one made.
  if (activityView_ && activityView_->presentingViewController() && !activityView_->isFinished()) return;
  if (playsForShare()) {
    playerPause();
    if (isConnected() && castStatusIs(cast::PlayerState::Playing)) cast::CastState::current().mediaControlChannel->pause();
    pauseFromShare_ = true;
  } else if (!activityView_ || activityView_->isFinished()) {
    // Nothing plays and no earlier share still owes a resume (the
    // application's Twitter entry runs on after its sheet has gone).
    pauseFromShare_ = false;
  }

  const bool systemTwitter = social::ComposeViewController::isAvailableForServiceType(social::ComposeService::Twitter);
  const std::string text = video_ ? video_->shareURL().value_or("") : "";
  ui::ActivityItem item = text;
  if (systemTwitter)
    if (auto url = net::URL::parse(text)) item = *url;

  std::vector<std::shared_ptr<ui::Activity>> own;
  if (!systemTwitter) own.push_back(DWTwiterShareActivity::initWithParent(self()));
  activityView_ = ui::make<ui::ActivityViewController>(std::vector<ui::ActivityItem>{item}, own);
  if (!systemTwitter) activityView_->setExcludedActivityTypes({ui::kActivityTypePostToTwitter});
  std::weak_ptr<DWVideoViewController> weak = self();
  activityView_->setCompletionHandler([weak](const std::string& activityType, bool completed) {
    if (auto s = weak.lock()) s->shareEnded(activityType, completed);
  });

  if (fnd::Device::isPad()) {
    popup_ = std::make_shared<ui::PopoverController>(activityView_);
    popup_->setPopoverContentSize(activityView_->preferredContentSize());
    auto share = controlShare();
    const gfx::Rect anchor = share->superview() ? share->superview()->convertRectToView(share->frame(), view().get())
                                                : share->frame();
    popup_->presentPopoverFromRect(anchor, view(), ui::PopoverArrowDirection::Any, true);
  } else {
    presentViewController(activityView_, true);
  }

  // Once, however often the sheet opens.
  auto& center = fnd::NotificationCenter::defaultCenter();
  if (!center.hasObserver(this, kDWTwitterEngineControllerDidCancel))
    observe(kDWTwitterEngineControllerDidCancel, &DWVideoViewController::receiveTwitterDidCancelNotification);
}

void DWVideoViewController::shareEnded(const std::string& activityType, bool completed) {
  if (fnd::Device::isPad() && popup_) popup_->dismissPopoverAnimated(true);
  if (completed) {
    if (auto name = shareNameForActivityType(activityType))
      DWAnalyticsManager::sharedManager()->logShare(*name, video_ ? video_->videoID().value_or("") : "");
  }
  if (pauseFromShare_) {
    playerPlay();
    if (isConnected() && castStatusIs(cast::PlayerState::Paused)) cast::CastState::current().mediaControlChannel->play();
  }
  pauseFromShare_ = false;
}

void DWVideoViewController::receiveTwitterDidCancelNotification(const fnd::Notification& notification) {
  if (notification.name != kDWTwitterEngineControllerDidCancel) return;
  // The sheet goes, with whatever it shows (the Twitter login), before the
  // video plays on.
  if (auto presenter = activityView_ ? activityView_->presentingViewController() : nullptr;
      presenter && !activityView_->isBeingDismissed())
    presenter->dismissViewControllerAnimated(false);
  if (pauseFromShare_) {
    playerPlay();
    auto channel = cast::CastState::current().mediaControlChannel;
    if (isConnected() && channel && channel->isConnected()) channel->play();
  }
  pauseFromShare_ = false;
}

// ===== Liking =====================================================================================

void DWVideoViewController::tappedWatchLaterButton(ui::Control*) {
  if (!DWUserManager::sharedManager()->isUserLoggedIn()) {
    promptLoginForAction(1);
    return;
  }
  if (!video_ || isLikeInFlight()) return;
  if (DWVideoStateStore::sharedStore()->isWatchLater(*video_))
    removeWatchLater(nullptr);
  else
    addWatchLater(nullptr);
}

void DWVideoViewController::observeVideoState() {
  std::weak_ptr<DWVideoViewController> weak = self();
  DWVideoStateStore::observe(this, [weak](const std::string& videoID, bool isWatchLater) {
    auto s = weak.lock();
    if (!s || !s->video_ || s->video_->videoID() != videoID) return;
    s->video_->setIsWatchLater(isWatchLater);
    s->setWatchLaterActivated(isWatchLater, nullptr);
  });
}

void DWVideoViewController::addWatchLater(ui::Control*) { sendWatchLater(true); }

void DWVideoViewController::removeWatchLater(ui::Control*) { sendWatchLater(false); }

void DWVideoViewController::sendWatchLater(bool add) {
  auto video = video_;
  auto client = DWBuilderClient::sharedClient();
  if (!video || !client) return;
  likeInFlight_ = video;
  std::weak_ptr<DWVideoViewController> weak = self();
  // The screen, when it still shows this video.
  auto finished = [weak, video]() -> std::shared_ptr<DWVideoViewController> {
    auto s = weak.lock();
    if (!s) return nullptr;
    if (s->likeInFlight_ == video) s->likeInFlight_.reset();
    return s->video_ == video ? s : nullptr;
  };
  auto success = [finished, video, add](const nlohmann::json&) {
    finished();
    // This screen, while it shows the video, follows the store like every
    // list showing it.
    DWVideoStateStore::sharedStore()->setWatchLater(*video, add);
    DWShowWatchLaterConfirmation(add);
  };
  // A failure changes nothing here (a connection failure still shows its alert).
  auto failure = [finished](const fnd::Error&) { finished(); };
  const std::string id = video->videoID().value_or("");
  auto alerting = DWAlertingConnectionFailures(failure);
  auto operation = add ? client->addWatchLaterContentWithID(id, "VIDEO", "VIDEO", success, alerting)
                       : client->removeWatchLaterContentWithID(id, "VIDEO", "VIDEO", success, alerting);
  if (!operation && likeInFlight_ == video) likeInFlight_.reset();
}
