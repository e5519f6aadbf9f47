// The YouTube back end: the YouTube player view, loaded by the video's
// remote id with the process-wide player variables, and its two callbacks
// mapped onto the playback flow's common reactions.
#include "cast/CastState.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"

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
  if (autoplay && !isPreloadDisplayed_ && !isConnected() && !castReceiverPlays()) {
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
      backEndStopped();
      break;
    case media::YouTubePlayerState::Ended:
      // Unlike the movie player's end, this needs no visible information area.
      backEndEnded(false);
      break;
    case media::YouTubePlayerState::Playing: backEndPlaying(ytPlayer_); break;
    case media::YouTubePlayerState::Paused: backEndPaused(ytPlayer_); break;
    case media::YouTubePlayerState::Buffering:
    case media::YouTubePlayerState::Cued:
    case media::YouTubePlayerState::Unknown:
      break;
  }
}
