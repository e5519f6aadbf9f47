// The playback flow: from the screen's appearance to a resolved stream
// address (backend first, extraction once as the fallback, the stored
// address for other sources), the rating count and the pre-roll gate, the
// start under the autoplay rule, the movie player's reports, the analytics
// reports and continuous play.
#include <climits>
#include <cmath>

#include "cast/CastState.h"
#include "fnd/Clock.h"
#include "fnd/Device.h"
#include "fnd/Log.h"
#include "fnd/Text.h"
#include "fnd/UserDefaults.h"
#include "net/ImageLoading.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/Extractors/DWVideoURLExtractionOperation.h"
#include "sdk/Extractors/DWVideoURLFetchOperation.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

using dw::config;
bool autoplayIsOn() { return DWUserManager::sharedManager()->settingAutoplayIsOn(); }
using dw::post;

bool statusBarUpright() {
  const auto o = ui::Application::shared()->statusBarOrientation();
  return o == ui::InterfaceOrientation::Portrait || o == ui::InterfaceOrientation::PortraitUpsideDown;
}

// Sources the backend resolves; any other type plays its stored address. A
// video with no type at all plays its stored address as well.
bool resolvedByBackend(const std::optional<std::string>& sourceType) {
  if (!sourceType) return false;
  const auto type = fnd::asciiLowercase(*sourceType);
  return type == "youtube" || type == "dailymotion" || type == "vimeo";
}

bool castChannelConnected() { return DWVideoViewController::castReceiverPlays(); }

}  // namespace

// ===== Back ends ==================================================================================

std::shared_ptr<media::MoviePlayerController> DWVideoViewController::player() {
  if (!player_) {
    player_ = std::make_shared<media::MoviePlayerController>();
    player_->setScalingMode(media::MovieScalingMode::AspectFit);
    player_->setShouldAutoplay(false);
    player_->setControlStyle(media::MovieControlStyle::None);
    player_->backgroundView()->setBackgroundColor(gfx::Color::clearColor());
  }
  if (isViewLoaded() && !player_->view()->superview()) view()->addSubview(player_->view());
  return player_;
}

// ===== Resolution =================================================================================

void DWVideoViewController::prepareToPlay() {
  controlWatchLater();
  if (!fetched_) {
    fetched_ = true;
    fetchVideoURL();
    showPlayerLoading(true);
    if (!autoplayIsOn()) {
      if (auto button = videoPlayButton()) button->setCenter(activePlayerView()->center());
      loadThumbnail();
    }
    return;
  }
  if (started_ && !complete_ && !autoplayIsOn()) playerPlay();
  if (started_ && !complete_ && needToPlay_) playerPlay();
  if (fetched_ && !started_ && needToPlay_) playerPlay();
}

void DWVideoViewController::loadThumbnail() {
  auto image = thumb();
  if (!image || IsEmpty(video_->thumbnail())) return;
  std::weak_ptr<DWVideoViewController> weak = self();
  net::setImageWithURLRequest(
      image, net::imageRequestWithURL(*video_->thumbnail()), nullptr,
      [weak](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&, std::shared_ptr<gfx::Image> picture) {
        auto s = weak.lock();
        if (!s || !s->thumb_) return;
        s->thumb_->setImage(std::move(picture));
        s->thumb_->setHidden(false);
        s->showPlayerLoading(false);
      },
      [](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&, const fnd::Error&) {});
}

void DWVideoViewController::fetchVideoURL() {
  if (isDone_) return;
  setNextPreviousEnabled(false);
  if (!resolvedByBackend(video_->sourceType())) {
    player()->setContentURL(IsEmpty(video_->url()) ? std::nullopt : video_->url());
    tryToPlay();
    return;
  }
  if (config()->prerollAdsEnabled()) {
    post(kDWNotificationDisableMenu);
    setBackLikeShareEnabled(false);
    backButtonIsLocked_ = true;
  }
  std::weak_ptr<DWVideoViewController> weak = self();
  const std::shared_ptr<DWVideo> asked = video_;
  DWVideoURLFetchOperation::startURLFetchOperationWithDWVideo(
      video_,
      [weak, asked](const std::string& address, const fnd::Data& htmlData) {
        auto s = weak.lock();
        if (!s || s->video_ != asked || s->isDone_) return;
        s->videoHTMLData_ = htmlData;
        if (s->usesYouTubeBackEnd()) {
          s->ytPlayer()->setVideoLength(s->video_->duration().value_or(0));
          s->ytPlayer()->loadWithVideoId(s->video_->remoteId().value_or(""), youTubePlayerVars());
          s->youtubeURL_ = address;
        } else {
          s->player()->setContentURL(address);
        }
        s->tryToPlay();
      },
      [weak, asked](const fnd::Error& error, const std::optional<fnd::Data>& htmlData) {
        auto s = weak.lock();
        if (!s || s->video_ != asked) return;
        DWLog("stream address not resolved by the backend: %s", error.localizedDescription.c_str());
        s->setNextPreviousEnabled(true);
        s->backButtonIsLocked_ = false;
        post(kDWNotificationEnableMenu);
        s->videoHTMLData_ = htmlData;
        if (s->isDone_) return;
        if (!s->extracted_) {
          s->extracted_ = true;
          s->extractVideoURL();
        } else {
          // The fallback has been used for this video already.
          s->showPlaybackFailed();
        }
      });
}

void DWVideoViewController::extractVideoURL() {
  std::weak_ptr<DWVideoViewController> weak = self();
  const std::shared_ptr<DWVideo> asked = video_;
  DWVideoURLExtractionOperation::startExtractionOperationWithDWVideo(
      video_, 1, videoHTMLData_,
      [weak, asked](const fnd::Dictionary& result) {
        auto s = weak.lock();
        if (!s || s->video_ != asked) return;
        auto address = result.value<std::string>(DWVideoURLExtractionOperationVideoURL);
        if (IsEmpty(address)) {
          s->showPlaybackFailed();
          return;
        }
        if (s->usesYouTubeBackEnd()) {
          s->ytPlayer()->setVideoLength(s->video_->duration().value_or(0));
          s->ytPlayer()->loadWithVideoId(s->video_->remoteId().value_or(""), youTubePlayerVars());
        } else {
          s->player()->setContentURL(*address);
        }
        if (!s->needToStop_) s->playerPlay();
        s->showPlayerLoading(false);
      },
      [weak, asked](const fnd::Error& error) {
        auto s = weak.lock();
        if (!s || s->video_ != asked) return;
        DWLog("stream address not extracted: %s", error.localizedDescription.c_str());
        s->showPlaybackFailed();
      });
}

// ===== Rating count and pre-roll gate ===========================================================

void DWVideoViewController::tryToPlay() {
  auto cfg = config();
  if (cfg->rateMeEnabled() && !fnd::UserDefaults::standard()->boolForKey(kDWNeverRateThisAppKey) &&
      cfg->rateMeCount() < INT32_MAX)
    cfg->saveRateMeCount(cfg->rateMeCount() + 1);
  if (cfg->prerollAdsEnabled() && cfg->dwioPrerollViewCountReached()) {
    isPreloadDisplayed_ = true;
    chromecastButton()->setHidden(true);
    cfg->dwioPrerollResetViewCount();
    isWaitingForPrerollToComplete_ = true;
    const gfx::Rect rect = prerollRect();
    setBackLikeShareEnabled(false);
    if (cfg->iAdPrerollEnable())
      playPlatformPreroll(rect);
    else
      postPrerollRequest(rect);
    return;
  }
  backButtonIsLocked_ = false;
  playVideo();
}

gfx::Rect DWVideoViewController::prerollRect() {
  auto playerView = activePlayerView();
  auto app = ui::Application::shared();
  auto window = app->keyWindow();
  const ui::View* space = window && !window->subviews().empty() ? window->subviews().front().get() : nullptr;
  const gfx::Rect own(0, 0, playerView->bounds().width(), playerView->bounds().height());
  gfx::Rect rect = playerView->window() ? playerView->convertRectToView(own, space) : own;
  const double version = fnd::Device::systemVersionNumber();
  const auto orientation = app->statusBarOrientation();
  if (version < 7 && orientation == ui::InterfaceOrientation::Portrait) rect.origin.y += 20;
  if (ui::isLandscape(orientation)) {
    const double r = aspectRatio();
    const auto screen = fnd::Device::current().screenBounds;
    if (DWIsPad() && isIPadFullscreen_) {
      const gfx::Rect b = view()->bounds();
      rect = gfx::Rect(b.origin.x, b.origin.y, b.height(), b.width() + 5);
    } else if (DWIsPad() || version < 8) {
      rect = gfx::Rect(0, backgroundHeight_, screen.width, screen.width / r);
    } else {
      rect = gfx::Rect(0, backgroundHeight_, screen.height, screen.height / r);
    }
  }
  if (version < 7 && !(DWIsPad() && isIPadFullscreen_)) rect.origin.y += 20;
  return rect;
}

void DWVideoViewController::playPlatformPreroll(const gfx::Rect& rect) {
  iAdPrerollController_ = std::make_shared<media::MoviePlayerViewController>();
  auto prerollPlayer = iAdPrerollController_->moviePlayer();
  prerollPlayer->view()->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  prerollPlayer->setControlStyle(media::MovieControlStyle::None);
  const bool relayout = fnd::Device::systemVersionNumber() >= 8 && !DWIsPad();
  if (relayout && statusBarUpright()) layoutEverything();
  iAdPrerollController_->view()->setFrame(activePlayerView()->frame());
  view()->addSubview(iAdPrerollController_->view());
  const double began = fnd::clock()->monotonic();
  DWLog("playPrerollAdWithCompletionHandler");
  std::weak_ptr<DWVideoViewController> weak = self();
  prerollPlayer->playPrerollAdWithCompletionHandler([weak, rect, began, relayout](const std::optional<fnd::Error>&) {
    auto s = weak.lock();
    if (!s) return;
    if (s->iAdPrerollController_) s->iAdPrerollController_->view()->removeFromSuperview();
    s->iAdPrerollController_.reset();
    if (relayout) s->layoutEverything();
    if (fnd::clock()->monotonic() - began < kPlatformPrerollMinimum) {
      DWLog("No preroll from iAd");
      s->postPrerollRequest(rect);
    } else {
      DWLog("start regular content now");
      s->prerollComplete();
    }
  });
}

void DWVideoViewController::postPrerollRequest(const gfx::Rect& rect) {
  observePrerollEnd();
  startPrerollWaitLimit(kPrerollStartTimeLimit);
  fnd::Dictionary info;
  info.set("rect", gfx::stringFromRect(rect));
  fnd::NotificationCenter::defaultCenter().post(kDWShowPrerollAdNotification, std::move(info));
}

void DWVideoViewController::observePrerollEnd() {
  auto& nc = fnd::NotificationCenter::defaultCenter();
  std::weak_ptr<DWVideoViewController> weak = self();
  auto listen = [&](const char* name, std::function<void(DWVideoViewController&)> handler) {
    if (nc.hasObserver(this, name)) return;
    nc.addObserver(this, name, [weak, handler](const fnd::Notification&) {
      if (auto s = weak.lock()) handler(*s);
    });
  };
  listen(kDWIOPrerollCompleteNotification, [](DWVideoViewController& s) { s.prerollCompleted(); });
  listen(kDWPrerollShowVideoError, [](DWVideoViewController& s) { s.prerollCompletedFailed(); });
  // An ad that has started may run its length.
  listen(kDWIOPrerollStartedNotification, [](DWVideoViewController& s) {
    if (s.isWaitingForPrerollToComplete_ && s.prerollWaitLimit_) s.startPrerollWaitLimit(kPrerollPlayTimeLimit);
  });
}

void DWVideoViewController::stopObservingPrerollEnd() {
  auto& nc = fnd::NotificationCenter::defaultCenter();
  for (const char* name : {kDWIOPrerollCompleteNotification, kDWPrerollShowVideoError, kDWIOPrerollStartedNotification})
    nc.removeObserver(this, name);
}

void DWVideoViewController::startPrerollWaitLimit(double seconds) {
  cancelPrerollWaitLimit();
  std::weak_ptr<DWVideoViewController> weak = self();
  prerollWaitLimit_ = fnd::dispatchAfter(seconds, [weak, seconds] {
    auto s = weak.lock();
    if (!s) return;
    s->prerollWaitLimit_ = 0;
    if (!s->isPreloadDisplayed_) return;
    DWLog("no end of the pre-roll after %.0f s: the video goes on", seconds);
    s->prerollComplete();
  });
}

void DWVideoViewController::cancelPrerollWaitLimit() {
  if (prerollWaitLimit_) fnd::RunLoop::main().cancel(prerollWaitLimit_);
  prerollWaitLimit_ = 0;
}

void DWVideoViewController::prerollCompleted() { prerollComplete(); }

void DWVideoViewController::prerollCompletedFailed() { prerollComplete(); }

void DWVideoViewController::prerollComplete() {
  if (!isPreloadDisplayed_) return;
  cancelPrerollWaitLimit();
  isPreloadDisplayed_ = false;
  backButtonIsLocked_ = false;
  updateButtonStates();
  setBackLikeShareEnabled(true);
  setNextPreviousEnabled(true);
  if (statusBarUpright()) post(kDWNotificationEnableMenu);
  isWaitingForPrerollToComplete_ = false;
  if (needToStop_ || isApplicationWillEnterForeground_) return;
  playerPlay();
  if (isConnected() && DriftWellBuilderSDK::mediaControlChannel()) {
    DriftWellBuilderSDK::mediaControlChannel()->stop();
    castVideo();
  }
}

void DWVideoViewController::playVideo() {
  if (statusBarUpright()) post(kDWNotificationEnableMenu);
  setBackLikeShareEnabled(true);
  setNextPreviousEnabled(true);
  if (!((autoplayIsOn() || needToPlay_) && !needToStop_)) return;  // waits for the user
  if (isConnected()) {
    castVideo();
    controlPlay()->setImage(DWGetImageFromBundle("DWVideoPause.png"), ui::ControlState::Normal);
    movieStartedPlaying();
    startChromecastPositionPoll();
    return;
  }
  playerPlay();
}

// ===== Back-end operations ======================================================================

void DWVideoViewController::playerPlay() {
  if (isConnected() && castChannelConnected()) return;
  if (usesYouTubeBackEnd())
    ytPlayer()->playVideo();
  else
    player()->play();
}

void DWVideoViewController::playerPause() {
  if (usesYouTubeBackEnd()) {
    if (ytPlayer_) ytPlayer_->pauseVideo();
  } else if (player_) {
    player_->pause();
  }
}

void DWVideoViewController::playerStop() {
  if (usesYouTubeBackEnd()) {
    if (ytPlayer_) ytPlayer_->stopVideo();
  } else if (player_) {
    player_->stop();
  }
  if (isConnected() && castChannelConnected()) {
    if (auto timer = chromecastTimer_.lock()) timer->invalidate();
    chromecastTimer_.reset();
    DriftWellBuilderSDK::mediaControlChannel()->stop();
  }
}

void DWVideoViewController::stopAll() { playerStop(); }

void DWVideoViewController::tappedPlayButton(ui::Control*) {
  if (isWaitingForPrerollToComplete_) return;
  playButtonWasTapped_ = true;
  if (isConnected() && castChannelConnected()) {
    auto channel = DriftWellBuilderSDK::mediaControlChannel();
    const auto state = channel->mediaStatus() ? channel->mediaStatus()->playerState : cast::PlayerState::Unknown;
    if (state == cast::PlayerState::Idle) {
      if (!needToStop_) {
        playerPlay();
        castVideo();
      }
    } else if (state == cast::PlayerState::Playing) {
      channel->pause();
      controlPlay()->setImage(DWGetImageFromBundle("DWVideoPlay.png"), ui::ControlState::Normal);
    } else {
      channel->play();
      controlPlay()->setImage(DWGetImageFromBundle("DWVideoPause.png"), ui::ControlState::Normal);
    }
    return;
  }
  if (castChannelConnected()) return;
  const bool playing = usesYouTubeBackEnd()
                           ? (ytPlayer_ && ytPlayer_->playerState() == media::YouTubePlayerState::Playing)
                           : (player_ && player_->playbackState() == media::MoviePlaybackState::Playing);
  if (playing) {
    playerPause();
  } else if (!needToStop_) {
    hidePlaybackFailed();
    playerPlay();
  }
}

void DWVideoViewController::showPlayerLoading(bool show) {
  if (!show) {
    if (activityIndicatorView_) {
      activityIndicatorView_->stopAnimating();
      activityIndicatorView_->removeFromSuperview();
    }
    activityIndicatorView_.reset();
    return;
  }
  auto spinner = activityIndicatorView();
  if (spinner->superview() != view()) view()->addSubview(spinner);
  if (isPreloadDisplayed_ && iAdPrerollController_) view()->bringSubviewToFront(iAdPrerollController_->view());
  spinner->startAnimating();
}

// ===== Failure after the fallback =================================================================

void DWVideoViewController::showPlaybackFailed() {
  playbackFailed_ = true;
  showPlayerLoading(false);
  if (!isViewLoaded()) return;
  if (!playbackFailedLabel_) {
    playbackFailedLabel_ = ui::make<ui::Label>();
    playbackFailedLabel_->setText(kPlaybackFailedText);
    playbackFailedLabel_->setTextColor(gfx::Color::whiteColor());
    playbackFailedLabel_->setTextAlignment(ui::TextAlignment::Center);
    playbackFailedLabel_->setNumberOfLines(0);
    playbackFailedLabel_->setBackgroundColor(gfx::Color::clearColor());
  }
  auto band = activePlayerView()->frame();
  playbackFailedLabel_->setFrame(gfx::insetRect(band, gfx::EdgeInsets{0, 20, 0, 20}));
  if (playbackFailedLabel_->superview() != view()) view()->addSubview(playbackFailedLabel_);
  view()->bringSubviewToFront(playbackFailedLabel_);
  controlPlay()->setImage(DWGetImageFromBundle("DWVideoPlay.png"), ui::ControlState::Normal);
  setNextPreviousEnabled(true);
}

void DWVideoViewController::hidePlaybackFailed() {
  playbackFailed_ = false;
  if (playbackFailedLabel_) playbackFailedLabel_->removeFromSuperview();
}

// ===== Movie player reports =====================================================================

void DWVideoViewController::registerForNotifications() {
  if (usesYouTubeBackEnd()) return;
  removeVideoNotifications();
  const void* object = player().get();
  observe(media::kMoviePlayerPlaybackStateDidChangeNotification, &DWVideoViewController::playbackStateChange, object);
  observe(media::kMoviePlayerPlaybackDidFinishNotification, &DWVideoViewController::playbackDidFinish, object);
  observe(media::kMoviePlayerLoadStateDidChangeNotification, &DWVideoViewController::playerLoadStateDidChange, object);
  observe(ui::kApplicationDidBecomeActiveNotification, &DWVideoViewController::applicationBecameActive);
  observe(ui::kApplicationWillEnterForegroundNotification, &DWVideoViewController::applicationWillEnterForeground);
}

void DWVideoViewController::removeVideoNotifications() {
  auto& nc = fnd::NotificationCenter::defaultCenter();
  for (const char* name : {media::kMoviePlayerPlaybackStateDidChangeNotification,
                           media::kMoviePlayerPlaybackDidFinishNotification,
                           media::kMoviePlayerLoadStateDidChangeNotification, ui::kApplicationDidBecomeActiveNotification,
                           ui::kApplicationWillEnterForegroundNotification})
    nc.removeObserver(this, name);
}

void DWVideoViewController::playerLoadStateDidChange(const fnd::Notification&) {
  if (!player_) return;
  const unsigned state = player_->loadState();
  if (state != 1 && state != 3 && state <= 4) return;
  if (player_->playbackState() == media::MoviePlaybackState::Playing || needToStop_ || isPreloadDisplayed_) return;
  playerPlay();
}

void DWVideoViewController::fadeInPlayingView(const std::shared_ptr<ui::View>& playerView) {
  auto picture = thumb_;
  auto button = videoPlayButton_;
  const bool thumbShows = picture && picture->alpha() != 0;
  if (playerView->alpha() == 1 && !thumbShows) return;
  ui::View::animate(
      0.5,
      [playerView, picture, button] {
        playerView->setAlpha(1);
        if (picture) picture->setAlpha(0);
        if (button) button->setAlpha(0);
      },
      [picture, button](bool) {
        if (picture) picture->setHidden(true);
        if (button) button->setHidden(true);
      });
}

void DWVideoViewController::playbackStateChange(const fnd::Notification&) {
  if (!player_) return;
  switch (player_->playbackState()) {
    case media::MoviePlaybackState::Stopped: backEndStopped(); break;
    case media::MoviePlaybackState::Playing: backEndPlaying(player_->view()); break;
    case media::MoviePlaybackState::Paused: backEndPaused(player_->view()); break;
    default: break;
  }
}

// ---- What both back ends report

void DWVideoViewController::backEndStopped() {
  stopTimeLabelUpdateTimer();
  movieStopped();
  controlPlay()->setImage(DWGetImageFromBundle("DWVideoPlay.png"), ui::ControlState::Normal);
}

void DWVideoViewController::backEndPlaying(const std::shared_ptr<ui::View>& playerView) {
  didNavigateToNextOrPrevVideo_ = false;
  fadeInPlayingView(playerView);
  extracted_ = false;
  startTimeLabelUpdateTimer();
  movieStartedPlaying();
  controlPlay()->setImage(DWGetImageFromBundle("DWVideoPause.png"), ui::ControlState::Normal);
  playButtonWasTapped_ = false;
}

// A pause the user did not ask for is taken for stalling.
void DWVideoViewController::backEndPaused(const std::shared_ptr<ui::View>& playerView) {
  if (!playButtonWasTapped_) {
    showPlayerLoading(true);
    activityIndicatorView()->setCenter(playerView->center());
  }
  stopTimeLabelUpdateTimer();
  if (!isConnected() && !castChannelConnected())
    controlPlay()->setImage(DWGetImageFromBundle("DWVideoPlay.png"), ui::ControlState::Normal);
  playButtonWasTapped_ = false;
}

// The end: the next video follows after a moment when continuous play
// applies, else the spinner goes.
void DWVideoViewController::backEndEnded(bool needsVisibleInformation) {
  movieFinished();
  if (DWUserManager::sharedManager()->settingContinuousPlayIsOn() && !didNavigateToNextOrPrevVideo_ && !isDone_ &&
      channel_ && (!needsVisibleInformation || infoContainerView()->alpha() > 0))
    scheduleContinuousPlay();
  else
    showPlayerLoading(false);
}

void DWVideoViewController::playbackDidFinish(const fnd::Notification& notification) {
  const long reason = notification.userInfo.value<long>(media::kMoviePlayerPlaybackDidFinishReasonUserInfoKey).value_or(-1);
  switch (reason) {
    case static_cast<long>(media::MovieFinishReason::PlaybackEnded):
      backEndEnded(true);
      break;
    case static_cast<long>(media::MovieFinishReason::UserExited):
      movieFinished();
      break;
    case static_cast<long>(media::MovieFinishReason::PlaybackError):
      movieFailedWithError(notification.userInfo.value<fnd::Error>(media::kMoviePlayerErrorUserInfoKey));
      break;
    default:
      break;
  }
}

void DWVideoViewController::scheduleContinuousPlay() {
  // The task holds the screen until it runs.
  auto strong = self();
  fnd::dispatchAfter(kContinuousPlayDelay, [strong] { strong->goToNextVideo(nullptr); });
}

void DWVideoViewController::applicationWillEnterForeground(const fnd::Notification&) {
  isApplicationWillEnterForeground_ = true;
}

void DWVideoViewController::applicationBecameActive(const fnd::Notification&) {
  isApplicationWillEnterForeground_ = false;
  if (complete_ || needToStop_ || isPreloadDisplayed_) return;
  playerPlay();
}

// ===== Common reactions of both back ends =========================================================

void DWVideoViewController::movieStartedPlaying() {
  if (activityIndicatorView_ && activityIndicatorView_->isAnimating()) showPlayerLoading(false);
  hidePlaybackFailed();
  setNextPreviousEnabled(true);
  logVideoStart();
}

void DWVideoViewController::movieStopped() { logVideoFinish(); }

void DWVideoViewController::movieFinished() {
  auto playerView = activePlayerView();
  ui::View::animate(0.5, [playerView] { playerView->setAlpha(0); });
  logVideoFinish();
}

void DWVideoViewController::movieFailedWithError(const std::optional<fnd::Error>& error) {
  DWLog("playback failed: %s", error ? error->localizedDescription.c_str() : "(no error)");
  if (shouldBackToHome_ && !channel_) {
    dismissSelf();
    return;
  }
  showPlayerLoading(true);
  if (!extracted_) {
    extracted_ = true;
    extractVideoURL();
    return;
  }
  // A second failure: the fallback has been used for this video.
  showPlaybackFailed();
}

void DWVideoViewController::dismissSelf() {
  // A presented screen is dismissed; a pushed one goes back to the screen
  // under it.
  if (presentingViewController()) {
    dismissViewControllerAnimated(true);
    return;
  }
  auto nav = navigationController();
  if (nav && nav->topViewController().get() == this && nav->viewControllers().size() > 1)
    nav->popViewControllerAnimated(true);
}

// ===== Analytics ==================================================================================

void DWVideoViewController::logVideoStart() {
  if (started_) return;
  started_ = true;
  std::weak_ptr<DWVideoViewController> weak = self();
  const std::shared_ptr<DWVideo> played = video_;
  DWAnalyticsManager::sharedManager()->videoPlayWithVideoID(
      video_->videoID().value_or(""),
      [weak, played](const std::string& playID) {
        // One pre-roll view counted per reported play.
        DWConfigManager::sharedManager()->dwioPrerollIncrementViewCount();
        auto s = weak.lock();
        if (s && s->video_ == played) s->videoPlayID_ = playID;
      },
      [](const fnd::Error&) {});
}

void DWVideoViewController::logVideoFinish() {
  if (complete_) return;
  complete_ = true;
  std::weak_ptr<DWVideoViewController> weak = self();
  auto backHome = [weak] {
    auto s = weak.lock();
    if (s && s->shouldBackToHome_ && !s->channel_ && !s->needToStop_) s->dismissSelf();
  };
  if (IsEmpty(videoPlayID_)) {
    backHome();
    return;
  }
  DWAnalyticsManager::sharedManager()->videoStopWithVideoID(
      video_->videoID().value_or(""), backHome, [backHome](const fnd::Error&) { backHome(); });
}
