// The YouTube back end: the YouTube player view, loaded by the video's
// remote id with the process-wide player variables, and its callbacks (ready,
// state changes, errors) turned into the playback flow's events.
#include "cast/CastState.h"
#include "fnd/Log.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"

using Event = DWPlaybackSession::Event;

std::shared_ptr<media::YouTubePlayerView> DWVideoViewController::ytPlayer() {
  if (!ytPlayer_) {
    ytPlayer_ = ui::make<media::YouTubePlayerView>();
    ytPlayer_->setBackgroundColor(gfx::Color::clearColor());
    ytPlayer_->setDelegate(std::static_pointer_cast<media::YouTubePlayerViewDelegate>(self()));
  }
  if (isViewLoaded() && !ytPlayer_->superview()) view()->addSubview(ytPlayer_);
  return ytPlayer_;
}

// The view plays the remote id. The record's length is the video's; a record
// without one leaves the view to learn it from the stream the address names.
void DWVideoViewController::loadYouTubeVideo(const std::string& streamAddress) {
  auto view = ytPlayer();
  view->setVideoLength(video_->duration().value_or(0));
  view->setStreamAddress(streamAddress);
  view->loadWithVideoId(video_->remoteId().value_or(""), youTubePlayerVars());
}

void DWVideoViewController::playerViewDidBecomeReady(media::YouTubePlayerView& view) {
  if (&view != ytPlayer_.get()) return;
  layoutEverything();
  if (activityIndicatorView_) activityIndicatorView_->setAlpha(0);
  if (!DWUserManager::sharedManager()->settingAutoplayIsOn()) {
    if (auto button = videoPlayButton()) button->setHidden(false);
  }
  send(Event::BackEndReady);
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
    case media::YouTubePlayerState::Paused: backEndPaused(); break;
    case media::YouTubePlayerState::Buffering:
    case media::YouTubePlayerState::Cued:
    case media::YouTubePlayerState::Unknown:
      break;
  }
}

void DWVideoViewController::playerViewReceivedError(media::YouTubePlayerView& view, media::YouTubePlayerError error) {
  if (&view != ytPlayer_.get()) return;
  DWLog("the YouTube player failed (%d)", static_cast<int>(error));
  movieFailedWithError(fnd::Error("YouTubePlayerError", static_cast<long>(error), "The YouTube player failed"));
}
