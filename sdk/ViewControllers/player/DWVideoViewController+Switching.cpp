// Switching videos on the player screen: a choice in the MORE VIDEOS list
// (through the interstitial gate), the next and previous controls (also
// continuous play) and the menu's hand-over all end in resetWithVideo, which
// stops the video shown and prepares the new one as on a first appearance.
#include "fnd/Log.h"
#include "fnd/Text.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Common/DWTextFunctions.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/Common/DWSDKNotifications.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"

namespace {

using dw::config;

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
  std::weak_ptr<DWVideoViewController> weak = self();
  gate_ = std::make_unique<DWInterstitialGate>([weak](const std::string& ending) {
    auto s = weak.lock();
    if (!s) return;
    fnd::Notification ended;
    ended.name = ending;
    s->reEnableView(ended);
  });
}

// ===== A choice in the MORE VIDEOS list ===========================================================

void DWVideoViewController::selectedVideoWithInfo(const fnd::Notification& notification) {
  auto list = moreVideosViewController();
  if (!list) return;
  const auto position = positionOf(list->videos(), notification.userInfo.value<std::string>("videoId"));
  if (!position) return;
  send(DWPlaybackSession::Event::SwitchAsked);
  selectedVideo_ = list->videos()[*position];
  if (DWInterstitialGate::countViewAndCheck())
    askToShowInterstitialAds();
  else
    switchToSelectedVideo();
}

// The screen takes no touches while it waits (no loading indicator here).
void DWVideoViewController::askToShowInterstitialAds() {
  if (!DWInterstitialGate::isDue()) return;
  if (isViewLoaded()) view()->setUserInteractionEnabled(false);
  gate_->ask();
}

// Any ending does it, also one of another screen's interstitial while a
// choice is held.
void DWVideoViewController::reEnableView(const fnd::Notification& notification) {
  if (!selectedVideo_) return;
  DWLog("reEnableView %s", notification.name.c_str());
  if (isViewLoaded()) view()->setUserInteractionEnabled(true);
  DWInterstitialGate::dismissInterstitial();
  switchToSelectedVideo();
}

// The choice is shown once and then let go, so that a later ending of
// some interstitial never shows it again.
void DWVideoViewController::switchToSelectedVideo() {
  auto choice = std::move(selectedVideo_);
  selectedVideo_.reset();
  resetWithVideo(std::move(choice));
}

// ===== Next and previous ==========================================================================

void DWVideoViewController::goToNextVideo(ui::Control*) { goToVideoAtStep(true); }

void DWVideoViewController::goToPrevVideo(ui::Control*) { goToVideoAtStep(false); }

// No interstitial is counted or shown for these steps. An empty list offers
// no target: nothing changes and the controls keep their touches.
void DWVideoViewController::goToVideoAtStep(bool next) {
  // A screen that has gone (continuous play due after its back button) stays as it is.
  if (session_.hasLeft()) return;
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
  send(DWPlaybackSession::Event::SwitchAsked);
  std::size_t target = n - 1;
  if (const auto i = positionOf(videos, video_ ? video_->videoID() : std::nullopt))
    target = next ? (*i + 1 == n ? 0 : *i + 1) : (*i == 0 ? n - 1 : *i - 1);
  resetWithVideo(videos[target]);
}

// ===== Reset to a new video =======================================================================

void DWVideoViewController::resetWithVideo(std::shared_ptr<DWVideo> video) {
  if (!video) return;
  // 2. The outgoing video stops, its end reported while it is still the
  // one shown; a pre-roll still awaited is let go.
  send(DWPlaybackSession::Event::VideoReplaced);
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
  nativeYoutubeEnabled_ = newYouTube && !video->isFromYoutubeLink();
  video_ = std::move(video);
  setTitle(video_->title().value_or(""));
  // 4. The video's progress starts over (its one fallback too: the flow's).
  lastSelectedTabIndex_ = 99;
  videoPlayID_.clear();
  youtubeURL_.reset();
  videoHTMLData_.reset();
  hidePlaybackFailed();
  // While casting, what stands over the video and the cast sheet name the
  // new video (the receiver's media was stopped with the outgoing one).
  if (chromePlaceholLabel_ && isConnected()) chromePlaceholLabel_->setText(video_->title().value_or(""));
  followCastMedia();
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
