// The YouTube back end: the YouTube player view, loaded by the video's
// remote id with the process-wide player variables, and its two callbacks
// mapped onto the playback flow's common reactions.
#include "cast/CastState.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"

namespace {

bool castChannelConnected() {
  auto channel = DriftWellBuilderSDK::mediaControlChannel();
  return channel && channel->isConnected();
}

}  // namespace

std::shared_ptr<media::YouTubePlayerView> DWVideoViewController::ytPlayer() {
  if (!ytPlayer_) {
    ytPlayer_ = ui::make<media::YouTubePlayerView>();
    ytPlayer_->setBackgroundColor(gfx::Color::clearColor());
    ytPlayer_->setDelegate(std::static_pointer_cast<media::YouTubePlayerViewDelegate>(self()));
  }
  if (isViewLoaded() && !ytPlayer_->superview()) view()->addSubview(ytPlayer_);
  return ytPlayer_;
}

void DWVideoViewController::playerViewDidBecomeReady(media::YouTubePlayerView& view) {
  if (&view != ytPlayer_.get()) return;
  layoutEverything();
  if (activityIndicatorView_) activityIndicatorView_->setAlpha(0);
  const bool autoplay = DWUserManager::sharedManager()->settingAutoplayIsOn();
  if (autoplay && !isPreloadDisplayed_ && !isConnected() && !castChannelConnected()) {
    playerPlay();
  } else if (!autoplay) {
    if (auto button = videoPlayButton()) button->setHidden(false);
  }
}

void DWVideoViewController::playerViewDidChangeToState(media::YouTubePlayerView& view,
                                                       media::YouTubePlayerState state) {
  if (&view != ytPlayer_.get()) return;
  if (thumb_) thumb_->setHidden(true);
  if (videoPlayButton_) videoPlayButton_->setHidden(true);
  switch (state) {
    case media::YouTubePlayerState::Unstarted:
      ytPlayer_->setAlpha(1);
      stopTimeLabelUpdateTimer();
      movieStopped();
      controlPlay()->setImage(DWGetImageFromBundle("DWVideoPlay.png"), ui::ControlState::Normal);
      break;
    case media::YouTubePlayerState::Ended:
      movieFinished();
      // Unlike the movie player's end, this needs no visible information area.
      if (DWUserManager::sharedManager()->settingContinuousPlayIsOn() && !didNavigateToNextOrPrevVideo_ && !isDone_ &&
          channel_)
        scheduleContinuousPlay();
      else
        showPlayerLoading(false);
      break;
    case media::YouTubePlayerState::Playing:
      didNavigateToNextOrPrevVideo_ = false;
      fadeInPlayingView(ytPlayer_);
      extracted_ = false;
      startTimeLabelUpdateTimer();
      movieStartedPlaying();
      controlPlay()->setImage(DWGetImageFromBundle("DWVideoPause.png"), ui::ControlState::Normal);
      playButtonWasTapped_ = false;
      break;
    case media::YouTubePlayerState::Paused:
      if (!playButtonWasTapped_) {
        showPlayerLoading(true);
        activityIndicatorView()->setCenter(ytPlayer_->center());
      }
      stopTimeLabelUpdateTimer();
      if (!isConnected() && !castChannelConnected())
        controlPlay()->setImage(DWGetImageFromBundle("DWVideoPlay.png"), ui::ControlState::Normal);
      playButtonWasTapped_ = false;
      break;
    case media::YouTubePlayerState::Buffering:
    case media::YouTubePlayerState::Cued:
    case media::YouTubePlayerState::Unknown:
      break;
  }
}
