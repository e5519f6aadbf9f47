// Switching videos on the player screen: a choice in the MORE VIDEOS list
// (through the interstitial gate), the next and previous controls (also
// continuous play) and the menu's hand-over all end in resetWithVideo, which
// stops the video shown and prepares the new one as on a first appearance.
#include "fnd/Log.h"
#include "fnd/Text.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Common/DWTextFunctions.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"

namespace {

using dw::config;
void post(const char* name) { fnd::NotificationCenter::defaultCenter().post(name); }

// The first video of the list with that id (exact comparison); an absent id
// matches nothing.
std::optional<std::size_t> positionOf(const std::vector<std::shared_ptr<DWVideo>>& videos,
                                      const std::optional<std::string>& videoID) {
  if (!videoID) return std::nullopt;
  for (std::size_t i = 0; i < videos.size(); ++i)
    if (videos[i] && videos[i]->videoID() == videoID) return i;
  return std::nullopt;
}

}  // namespace

// Registered at creation, removed when the screen goes.
void DWVideoViewController::observeSwitching() {
  observe(kDWMoreVideosSelectedNotification, &DWVideoViewController::selectedVideoWithInfo);
  for (const char* name : {kDWIOInterstitialComplete, kDWIOInterstitialClosed, kDWInterstitialShowVideoError})
    observe(name, &DWVideoViewController::reEnableView);
  // An interstitial on screen ends with its own notifications: the time
  // limit only covers the wait for it to start.
  std::weak_ptr<DWVideoViewController> weak = self();
  fnd::NotificationCenter::defaultCenter().addObserver(this, kDWIOInterstitialStarted, [weak](const fnd::Notification&) {
    if (auto s = weak.lock()) s->cancelInterstitialWaitLimit();
  });
}

// ===== A choice in the MORE VIDEOS list ===========================================================

void DWVideoViewController::selectedVideoWithInfo(const fnd::Notification& notification) {
  auto list = moreVideosViewController();
  if (!list) return;
  const auto position = positionOf(list->videos(), notification.userInfo.value<std::string>("videoId"));
  if (!position) return;
  playerPause();
  didNavigateToNextOrPrevVideo_ = true;
  selectedVideo_ = list->videos()[*position];
  auto cfg = config();
  cfg->dwioInterstitialIncrementViewCount();
  if (cfg->interstitialAdsEnabled() && cfg->dwioInterstitialViewCountReached())
    askToShowInterstitialAds();
  else
    switchToSelectedVideo();
}

void DWVideoViewController::askToShowInterstitialAds() {
  auto cfg = config();
  if (!cfg->interstitialAdsEnabled() || !cfg->dwioInterstitialViewCountReached()) return;
  if (isViewLoaded()) view()->setUserInteractionEnabled(false);
  startInterstitialWaitLimit();
  post(kDWShowInterstitialAdNotification);
}

// Any of the three endings does it, also one of another screen's
// interstitial while a choice is held.
void DWVideoViewController::reEnableView(const fnd::Notification& notification) {
  if (!selectedVideo_) return;
  DWLog("reEnableView %s", notification.name.c_str());
  cancelInterstitialWaitLimit();
  if (isViewLoaded()) view()->setUserInteractionEnabled(true);
  post(kDWIODismissInterstitial);
  switchToSelectedVideo();
}

// The choice is shown once and then let go, so that a later ending of
// some interstitial never shows it again.
void DWVideoViewController::switchToSelectedVideo() {
  auto choice = std::move(selectedVideo_);
  selectedVideo_.reset();
  resetWithVideo(std::move(choice));
}

// A request the ad layer cannot serve gets no answer at all.
void DWVideoViewController::startInterstitialWaitLimit() {
  cancelInterstitialWaitLimit();
  std::weak_ptr<DWVideoViewController> weak = self();
  interstitialWaitLimit_ = fnd::dispatchAfter(kInterstitialWaitLimit, [weak] {
    auto s = weak.lock();
    if (!s) return;
    s->interstitialWaitLimit_ = 0;
    if (!s->selectedVideo_) return;
    DWLog("no interstitial after %.0f s: the screen takes touches again", kInterstitialWaitLimit);
    fnd::Notification ended;
    ended.name = "interstitial wait limit";
    s->reEnableView(ended);
  });
}

void DWVideoViewController::cancelInterstitialWaitLimit() {
  if (interstitialWaitLimit_) fnd::RunLoop::main().cancel(interstitialWaitLimit_);
  interstitialWaitLimit_ = 0;
}

// ===== Next and previous ==========================================================================

void DWVideoViewController::goToNextVideo(ui::Control*) { goToVideoAtStep(true); }

void DWVideoViewController::goToPrevVideo(ui::Control*) { goToVideoAtStep(false); }

// No interstitial is counted or shown for these steps. An empty list offers
// no target: nothing changes and the controls keep their touches.
void DWVideoViewController::goToVideoAtStep(bool next) {
  auto list = moreVideosViewController();
  if (!list || list->videos().empty()) {
    if (isViewLoaded()) setNextPreviousEnabled(true);
    return;
  }
  const auto& videos = list->videos();
  const std::size_t n = videos.size();
  if (isViewLoaded()) {
    setNextPreviousEnabled(false);
    contentView()->setAlpha(0);
  }
  didNavigateToNextOrPrevVideo_ = true;
  std::size_t target = n - 1;
  if (const auto i = positionOf(videos, video_ ? video_->videoID() : std::nullopt))
    target = next ? (*i + 1 == n ? 0 : *i + 1) : (*i == 0 ? n - 1 : *i - 1);
  resetWithVideo(videos[target]);
}

// ===== Reset to a new video =======================================================================

void DWVideoViewController::resetWithVideo(std::shared_ptr<DWVideo> video) {
  if (!video) return;
  const bool newYouTube = video->isFromYoutubeLink() ||
                          (config()->nativeYoutubeEnabled() && video->sourceType() &&
                           fnd::asciiLowercase(*video->sourceType()) == "youtube");
  const bool outgoingYouTube = usesYouTubeBackEnd();
  const bool loaded = isViewLoaded();
  // 1. The back end for the new video.
  if (newYouTube && !outgoingYouTube && player_) {
    removeVideoNotifications();
    player_->view()->removeFromSuperview();
    player_.reset();
  } else if (!newYouTube && outgoingYouTube && ytPlayer_) {
    ytPlayer_->removeFromSuperview();
    ytPlayer_->setDelegate({});
    ytPlayer_.reset();
  }
  // 2.
  playerStop();
  nativeYoutubeEnabled_ = newYouTube && !video->isFromYoutubeLink();
  video_ = std::move(video);
  setTitle(video_->title().value_or(""));
  // 4. The video's progress starts over (its one fallback too).
  fetched_ = started_ = complete_ = extracted_ = false;
  lastSelectedTabIndex_ = 99;
  videoPlayID_.clear();
  youtubeURL_.reset();
  videoHTMLData_.reset();
  hidePlaybackFailed();
  if (!loaded) return;
  if (player_) player_->view()->setAlpha(0);
  if (ytPlayer_) ytPlayer_->setAlpha(0);
  if (!outgoingYouTube && !player_) player();
  if (newYouTube) {
    ytPlayer();
  } else {
    player();
    if (outgoingYouTube || !fnd::NotificationCenter::defaultCenter().hasObserver(
                               this, media::kMoviePlayerPlaybackStateDidChangeNotification))
      registerForNotifications();
  }
  // 3.
  if (outgoingYouTube || nativeYoutubeEnabled_) activityIndicatorView()->setAlpha(1);
  // 5. The thumbnail and the big play button are made again.
  if (thumb_) thumb_->removeFromSuperview();
  thumb_.reset();
  if (videoPlayButton_) videoPlayButton_->removeFromSuperview();
  videoPlayButton_.reset();
  if (auto picture = thumb()) {
    picture->setUserInteractionEnabled(true);
    addTapRecognizer(picture, false);
  }
  // 6, 7.
  bringSunviewsControls();
  setControlsVisible(true);
  // 9, 10.
  fillVideoLabels();
  likesLabel()->setText(IsEmpty(video_->likes()) ? " " : DWAddCommasToNumber(*video_->likes()) + " likes");
  controlLabelCurrentTime()->setText("0:00");
  controlLabelRemainingTime()->setText("0:00");
  setUpTabTitles();
  // 11.
  remakeDescriptionView();
  needToLayoutEverything_ = true;
  view()->setNeedsLayout();
  // 8.
  prepareToPlay();
  // 12, 13.
  resetToDescription();
  reloadComments();
}
