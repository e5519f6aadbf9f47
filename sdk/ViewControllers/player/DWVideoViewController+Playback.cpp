// The playback flow's adapter: the screen's events go to DWPlaybackSession
// with what the screen knows at that moment, and the commands that come back
// are carried out here: the stream address (backend first, extraction once
// as the fallback, the stored address for other sources), the rating count,
// the pre-roll and its waits, the back end's operations and reports, the
// analytics reports and continuous play.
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
#include "sdk/Common/DWSDKNotifications.h"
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

using Event = DWPlaybackSession::Event;
using Command = DWPlaybackSession::Command;

using dw::config;
// The setting is read on every call, so a change applies from the next event on.
bool autoplayIsOn() { return DWUserManager::sharedManager()->settingAutoplayIsOn(); }
using dw::post;

bool statusBarUpright() {
  const auto o = ui::Application::shared()->statusBarOrientation();
  // Both portrait orientations count as upright; both landscapes do not.
  return o == ui::InterfaceOrientation::Portrait || o == ui::InterfaceOrientation::PortraitUpsideDown;
}

// Sources the backend resolves; any other type plays its stored address. A
// video with no type at all plays its stored address as well.
bool resolvedByBackend(const std::optional<std::string>& sourceType) {
  if (!sourceType) return false;
  // The source type is compared in lower case, so "YouTube" and "youtube" both go to the backend.
  const auto type = fnd::asciiLowercase(*sourceType);
  return type == "youtube" || type == "dailymotion" || type == "vimeo";
}

bool castChannelConnected() { return DWVideoViewController::castReceiverPlays(); }

}  // namespace

// ===== Back ends ==================================================================================

std::shared_ptr<media::MoviePlayerController> DWVideoViewController::player() {
  // The movie player is created once, on first use. It is set to aspect fit with no autoplay and
  // no built-in controls, so playback starts only through the commands in this file.
  if (!player_) {
    player_ = std::make_shared<media::MoviePlayerController>();
    player_->setScalingMode(media::MovieScalingMode::AspectFit);
    player_->setShouldAutoplay(false);
    player_->setControlStyle(media::MovieControlStyle::None);
    player_->backgroundView()->setBackgroundColor(gfx::Color::clearColor());
  }
  // The player's view is added on each call once the view is loaded and the player's view has no
  // superview. A player created before the view loaded is attached on a later call.
  if (isViewLoaded() && !player_->view()->superview()) view()->addSubview(player_->view());
  return player_;
}

// ===== The flow ====================================================================================

DWPlaybackSession::Context DWVideoViewController::flowContext() {
  DWPlaybackSession::Context c;
  auto cfg = config();
  c.autoplay = autoplayIsOn();
  // Resolution locks the controls only for a video the backend resolves, and only while pre-rolls
  // are enabled.
  c.locksWhileResolving = video_ && resolvedByBackend(video_->sourceType()) && cfg->prerollAdsEnabled();
  // A pre-roll is due only when pre-rolls are enabled and the stored view count has been reached.
  // logVideoStart raises that count and askForPreroll resets it.
  c.prerollDue = cfg->prerollAdsEnabled() && cfg->dwioPrerollViewCountReached();
  c.continuousPlay = DWUserManager::sharedManager()->settingContinuousPlayIsOn();
  c.hasChannel = channel_ != nullptr;
  // informationVisible counts as true before the container exists. Later it follows the
  // container's alpha, which hideStuff sets to 0 during a rotation.
  c.informationVisible = !infoContainerView_ || infoContainerView_->alpha() > 0;
  // The screen leaves at the end only when shouldBackToHome_ is set and no channel is shown.
  c.leavesAtEnd = shouldBackToHome_ && !channel_;
  return c;
}

// The context is a snapshot taken when the event is sent. Callers that need one field changed
// build it themselves and use the two-argument form.
void DWVideoViewController::send(Event event) { send(event, flowContext()); }

void DWVideoViewController::send(Event event, DWPlaybackSession::Context context) {
  // The commands may report back at once (a stored address resolves at once,
  // a back end reports what it was told): the screen lives through them.
  auto keep = self();
  // Commands run in the order the session returns them, and one may send further events before the
  // loop ends.
  for (Command command : session_.handle(event, context)) perform(command);
}

void DWVideoViewController::perform(Command command) {
  switch (command) {
    case Command::Resolve: fetchVideoURL(); break;
    case Command::Extract: extractVideoURL(); break;
    case Command::CountPlay: countPlayForRating(); break;
    case Command::AskPreroll: askForPreroll(); break;
    case Command::ExtendPrerollWait:
      // The wait is extended, with kPrerollPlayTimeLimit, only when a limit is still running. A
      // wait that already ended or timed out is not restarted.
      if (prerollWaitLimit_) startPrerollWaitLimit(kPrerollPlayTimeLimit);
      break;
    case Command::EndPrerollWait: cancelPrerollWaitLimit(); break;
    case Command::AbandonPreroll: post(kDWIODismissPreroll); break;
    case Command::LockControls: lockControls(); break;
    case Command::UnlockControls: unlockControls(); break;
    case Command::ShowSpinner:
      showPlayerLoading(true);
      // The spinner is centred on the band only when the view is loaded, since activePlayerView is
      // used for the centre.
      if (isViewLoaded()) activityIndicatorView()->setCenter(activePlayerView()->center());
      break;
    case Command::HideSpinner: showPlayerLoading(false); break;
    case Command::Play: startOrCast(); break;
    case Command::Resume: backEndPlay(); break;
    case Command::Pause: backEndPause(); break;
    case Command::Stop: backEndStop(); break;
    case Command::FadeOut: {
      auto playerView = activePlayerView();
      // The animation captures the player view's pointer, so the view stays alive until the fade
      // ends.
      ui::View::animate(0.5, [playerView] { playerView->setAlpha(0); });
      break;
    }
    case Command::ReportStart: logVideoStart(); break;
    case Command::ReportEnd: logVideoFinish(); break;
    case Command::ShowFailure: showPlaybackFailed(); break;
    case Command::HideFailure: hidePlaybackFailed(); break;
    case Command::PlayNext: scheduleContinuousPlay(); break;
    case Command::DismissScreen: dismissSelf(); break;
  }
}

void DWVideoViewController::prepareToPlay() {
  controlWatchLater();
  send(Event::Prepare);
}

// ===== Resolution =================================================================================

void DWVideoViewController::fetchVideoURL() {
  // Next and previous stay off while the address resolves. unlockControls, movieStartedPlaying and
  // showPlaybackFailed turn them back on.
  setNextPreviousEnabled(false);
  // Without autoplay, the centred play button and the thumbnail stand in for the video while it
  // resolves.
  if (!autoplayIsOn() && isViewLoaded()) {
    if (auto button = videoPlayButton()) button->setCenter(activePlayerView()->center());
    loadThumbnail();
  }
  if (!resolvedByBackend(video_->sourceType())) {
    // A video of any other source plays its stored address; one without an
    // address has nothing to play and no other source to ask.
    if (IsEmpty(video_->url())) {
      // The player's address is cleared, so it holds no address while the session handles
      // AddressMissing.
      player()->setContentURL(std::nullopt);
      send(Event::AddressMissing);
      return;
    }
    player()->setContentURL(video_->url());
    tryToPlay();
    return;
  }
  // Each callback drops its result when the screen is gone, or when video_ has meanwhile become
  // another video than the one asked about.
  std::weak_ptr<DWVideoViewController> weak = self();
  const std::shared_ptr<DWVideo> asked = video_;
  DWVideoURLFetchOperation::startURLFetchOperationWithDWVideo(
      video_,
      [weak, asked](const std::string& address, const fnd::Data& htmlData) {
        auto s = weak.lock();
        if (!s || s->video_ != asked) return;
        // The backend's HTML is kept because extractVideoURL passes videoHTMLData_ to the
        // extraction.
        s->videoHTMLData_ = htmlData;
        // The YouTube back end loads the address into its own view and remembers it in
        // youtubeURL_; the movie player gets it as its content address. Either way, tryToPlay then
        // sends AddressResolved.
        if (s->usesYouTubeBackEnd()) {
          s->loadYouTubeVideo(address);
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
        // HTML that came with a failure, or its absence, also replaces videoHTMLData_ before
        // AddressFailed lets the session choose the fallback.
        s->videoHTMLData_ = htmlData;
        s->send(Event::AddressFailed);
      });
}

void DWVideoViewController::loadThumbnail() {
  auto image = thumb();
  // Nothing loads without a thumbnail view or a thumbnail address. A failed load is ignored and
  // leaves the view as it was.
  if (!image || IsEmpty(video_->thumbnail())) return;
  std::weak_ptr<DWVideoViewController> weak = self();
  net::setImageWithURLRequest(
      image, net::imageRequestWithURL(*video_->thumbnail()), nullptr,
      [weak](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&, std::shared_ptr<gfx::Image> picture) {
        auto s = weak.lock();
        // The image is set only if the thumbnail view still exists when the load ends. The view is
        // then shown and the spinner removed.
        if (!s || !s->thumb_) return;
        s->thumb_->setImage(std::move(picture));
        s->thumb_->setHidden(false);
        s->showPlayerLoading(false);
      },
      [](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&, const fnd::Error&) {});
}

void DWVideoViewController::extractVideoURL() {
  std::weak_ptr<DWVideoViewController> weak = self();
  const std::shared_ptr<DWVideo> asked = video_;
  DWVideoURLExtractionOperation::startExtractionOperationWithDWVideo(
      video_, 1, videoHTMLData_,
      [weak, asked](const fnd::Dictionary& result) {
        auto s = weak.lock();
        if (!s || s->video_ != asked) return;
        // A missing or empty address in the result counts as a failed extraction, the same as the
        // error callback.
        auto address = result.value<std::string>(DWVideoURLExtractionOperationVideoURL);
        if (IsEmpty(address)) {
          s->send(Event::ExtractionFailed);
          return;
        }
        // A found address goes to whichever back end is in use before Extracted is sent, so the
        // session's next command finds it loaded.
        if (s->usesYouTubeBackEnd())
          s->loadYouTubeVideo(*address);
        else
          s->player()->setContentURL(*address);
        s->send(Event::Extracted);
      },
      [weak, asked](const fnd::Error& error) {
        auto s = weak.lock();
        if (!s || s->video_ != asked) return;
        DWLog("stream address not extracted: %s", error.localizedDescription.c_str());
        s->send(Event::ExtractionFailed);
      });
}

// ===== Rating count and pre-roll ===================================================================

void DWVideoViewController::countPlayForRating() {
  auto cfg = config();
  // The count rises only while rate-me is enabled and the user has not chosen never to rate. It
  // also stops below INT32_MAX, so the increment cannot overflow.
  if (cfg->rateMeEnabled() && !fnd::UserDefaults::standard()->boolForKey(kDWNeverRateThisAppKey) &&
      cfg->rateMeCount() < INT32_MAX)
    cfg->saveRateMeCount(cfg->rateMeCount() + 1);
}

void DWVideoViewController::askForPreroll() {
  auto cfg = config();
  // The cast button is hidden during the pre-roll. The view count is reset, so the next pre-roll
  // waits for the count to be reached again.
  chromecastButton()->setHidden(true);
  cfg->dwioPrerollResetViewCount();
  const gfx::Rect rect = prerollRect();
  // Either the platform pre-roll plays here, or a notification asks for one. Both use the same
  // rectangle.
  if (cfg->iAdPrerollEnable())
    playPlatformPreroll(rect);
  else
    postPrerollRequest(rect);
}

gfx::Rect DWVideoViewController::prerollRect() {
  auto playerView = activePlayerView();
  auto app = ui::Application::shared();
  auto window = app->keyWindow();
  // The band's bounds are converted into the coordinates of the key window's first subview when
  // the band is in a window; otherwise the band's own bounds are used. A null target view is
  // passed when the window has no subviews.
  const ui::View* space = window && !window->subviews().empty() ? window->subviews().front().get() : nullptr;
  const gfx::Rect own(0, 0, playerView->bounds().width(), playerView->bounds().height());
  gfx::Rect rect = playerView->window() ? playerView->convertRectToView(own, space) : own;
  const double version = fnd::Device::systemVersionNumber();
  const auto orientation = app->statusBarOrientation();
  if (version < 7 && orientation == ui::InterfaceOrientation::Portrait) rect.origin.y += 20;
  // In landscape, the band's converted rectangle is replaced. A pad in full screen uses the view
  // bounds with width and height swapped, plus 5. A pad, or a system before version 8, uses the
  // screen width. Otherwise the screen height is used; for example, 568 with r=16/9 gives 568 by
  // 319.5 at backgroundHeight_.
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
  // A new pre-roll controller replaces any earlier one. Since it is set before the layout below,
  // layoutEverything adds the extra 20 points to the portrait band.
  iAdPrerollController_ = std::make_shared<media::MoviePlayerViewController>();
  auto prerollPlayer = iAdPrerollController_->moviePlayer();
  prerollPlayer->view()->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  prerollPlayer->setControlStyle(media::MovieControlStyle::None);
  const bool relayout = fnd::Device::systemVersionNumber() >= 8 && !DWIsPad();
  // On a phone with system version 8 or later, the band is laid out again before the ad only when
  // upright. After the ad it is laid out again in any orientation, dropping the 20 points once the
  // controller is reset.
  if (relayout && statusBarUpright()) layoutEverything();
  iAdPrerollController_->view()->setFrame(activePlayerView()->frame());
  view()->addSubview(iAdPrerollController_->view());
  // The start time is taken from the monotonic clock. The completion uses it to tell an ad that
  // played from one that never came.
  const double began = fnd::clock()->monotonic();
  DWLog("playPrerollAdWithCompletionHandler");
  std::weak_ptr<DWVideoViewController> weak = self();
  prerollPlayer->playPrerollAdWithCompletionHandler([weak, rect, began, relayout](const std::optional<fnd::Error>&) {
    auto s = weak.lock();
    if (!s) return;
    if (s->iAdPrerollController_) s->iAdPrerollController_->view()->removeFromSuperview();
    s->iAdPrerollController_.reset();
    if (relayout) s->layoutEverything();
    // The screen stopped waiting meanwhile (it left, or shows another video).
    if (!s->session_.isWaitingForPreroll()) return;
    // An ad that ended sooner than kPlatformPrerollMinimum counts as no ad, and the notification
    // request follows with the same rectangle. A longer one ends the pre-roll.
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
  // The observers and the wait limit are in place before the request is posted, so an answer that
  // comes during the post is still caught.
  observePrerollEnd();
  startPrerollWaitLimit(kPrerollStartTimeLimit);
  fnd::Dictionary info;
  info.set("rect", gfx::stringFromRect(rect));
  fnd::NotificationCenter::defaultCenter().post(kDWShowPrerollAdNotification, std::move(info));
}

void DWVideoViewController::observePrerollEnd() {
  auto& nc = fnd::NotificationCenter::defaultCenter();
  std::weak_ptr<DWVideoViewController> weak = self();
  // The listen helper captures the centre and this by reference and is called only inside this
  // method. Each name is observed at most once, so repeated requests never double an event.
  auto listen = [&](const char* name, Event event) {
    if (nc.hasObserver(this, name)) return;
    nc.addObserver(this, name, [weak, event](const fnd::Notification&) {
      if (auto s = weak.lock()) s->send(event);
    });
  };
  // A completed pre-roll and a pre-roll error both end in prerollComplete, so the video goes on in
  // either case.
  if (!nc.hasObserver(this, kDWIOPrerollCompleteNotification))
    nc.addObserver(this, kDWIOPrerollCompleteNotification, [weak](const fnd::Notification& n) {
      if (auto s = weak.lock()) s->prerollCompleted(n);
    });
  if (!nc.hasObserver(this, kDWPrerollShowVideoError))
    nc.addObserver(this, kDWPrerollShowVideoError, [weak](const fnd::Notification& n) {
      if (auto s = weak.lock()) s->prerollCompletedFailed(n);
    });
  listen(kDWIOPrerollStartedNotification, Event::PrerollStarted);
}

void DWVideoViewController::tryToPlay() { send(Event::AddressResolved); }

void DWVideoViewController::prerollComplete() { send(Event::PrerollEnded); }

void DWVideoViewController::prerollCompleted(const fnd::Notification&) { prerollComplete(); }

void DWVideoViewController::prerollCompletedFailed(const fnd::Notification&) { prerollComplete(); }

void DWVideoViewController::stopObservingPrerollEnd() {
  auto& nc = fnd::NotificationCenter::defaultCenter();
  for (const char* name : {kDWIOPrerollCompleteNotification, kDWPrerollShowVideoError, kDWIOPrerollStartedNotification})
    nc.removeObserver(this, name);
}

void DWVideoViewController::startPrerollWaitLimit(double seconds) {
  // Only one limit runs at a time: any earlier one is cancelled before the new one starts.
  cancelPrerollWaitLimit();
  std::weak_ptr<DWVideoViewController> weak = self();
  prerollWaitLimit_ = fnd::dispatchAfter(seconds, [weak, seconds] {
    auto s = weak.lock();
    if (!s) return;
    // The handle is cleared before PrerollTimedOut is sent. Any extend or end command that comes
    // back then finds no limit running.
    s->prerollWaitLimit_ = 0;
    DWLog("no end of the pre-roll after %.0f s: the video goes on", seconds);
    s->send(Event::PrerollTimedOut);
  });
}

void DWVideoViewController::cancelPrerollWaitLimit() {
  // A handle of 0 means no limit, so cancelling twice or with none running does nothing.
  if (prerollWaitLimit_) fnd::RunLoop::main().cancel(prerollWaitLimit_);
  prerollWaitLimit_ = 0;
}

// ===== The controls while the flow waits ===========================================================

void DWVideoViewController::lockControls() {
  post(kDWNotificationDisableMenu);
  setBackLikeShareEnabled(false);
}

void DWVideoViewController::unlockControls() {
  updateButtonStates();
  setBackLikeShareEnabled(true);
  setNextPreviousEnabled(true);
  // The menu comes back only with an upright status bar. A phone in landscape keeps it disabled,
  // as willRotateToInterfaceOrientation left it.
  if (statusBarUpright()) post(kDWNotificationEnableMenu);
}

// ===== Back-end operations ======================================================================

// The start of a resolved video: on the cast receiver while one is
// connected, else here.
void DWVideoViewController::startOrCast() {
  // When casting, the pause image, movieStartedPlaying and the position poll stand in for the
  // local back end's playing report.
  if (isConnected()) {
    castVideo();
    controlPlay()->setImage(DWGetImageFromBundle("DWVideoPause.png"), ui::ControlState::Normal);
    movieStartedPlaying();
    startChromecastPositionPoll();
    return;
  }
  backEndPlay();
}

void DWVideoViewController::backEndPlay() {
  // No local play while casting.
  if (isConnected() && castChannelConnected()) return;
  // Play goes through the ytPlayer and player accessors. Pause and stop below use the members
  // directly and do nothing when no back end exists.
  if (usesYouTubeBackEnd())
    ytPlayer()->playVideo();
  else
    player()->play();
}

void DWVideoViewController::backEndPause() {
  if (usesYouTubeBackEnd()) {
    if (ytPlayer_) ytPlayer_->pauseVideo();
  } else if (player_) {
    player_->pause();
  }
}

void DWVideoViewController::backEndStop() {
  if (usesYouTubeBackEnd()) {
    if (ytPlayer_) ytPlayer_->stopVideo();
  } else if (player_) {
    player_->stop();
  }
  // A connected cast also stops the position poll and the receiver's media.
  if (isConnected() && castChannelConnected()) {
    castPositionPoll_.stop();
    cast::CastState::current().mediaControlChannel->stop();
  }
}

auto DWVideoViewController::playStateOf(const media::YouTubePlayerView* view) -> BackEndPlayState {
  // A missing back end counts as Other. Otherwise the back end's own Playing and Paused values go
  // to playStateFrom for the mapping.
  if (!view) return BackEndPlayState::Other;
  return playStateFrom(view->playerState(), media::YouTubePlayerState::Playing, media::YouTubePlayerState::Paused);
}

auto DWVideoViewController::playStateOf(const media::MoviePlayerController* player) -> BackEndPlayState {
  if (!player) return BackEndPlayState::Other;
  return playStateFrom(player->playbackState(), media::MoviePlaybackState::Playing, media::MoviePlaybackState::Paused);
}

DWVideoViewController::BackEndPlayState DWVideoViewController::backEndPlayState() const {
  return usesYouTubeBackEnd() ? playStateOf(ytPlayer_.get()) : playStateOf(player_.get());
}

void DWVideoViewController::playerPlay() { send(Event::UserPlay); }

void DWVideoViewController::playerPause() { send(Event::UserPause); }

// Stop bypasses the session and goes straight to the back ends and the cast receiver.
void DWVideoViewController::playerStop() { backEndStop(); }

void DWVideoViewController::stopAll() { playerStop(); }

void DWVideoViewController::tappedPlayButton(ui::Control*) {
  // Taps do nothing while the session waits for a pre-roll.
  if (session_.isWaitingForPreroll()) return;
  if (isConnected() && castChannelConnected()) {
    auto channel = cast::CastState::current().mediaControlChannel;
    // A receiver with no media status counts as Unknown. That falls to the last branch, which
    // resumes it and shows the pause image.
    const auto state = channel->mediaStatus() ? channel->mediaStatus()->playerState : cast::PlayerState::Unknown;
    if (state == cast::PlayerState::Idle) {
      // An idle receiver gets the video again, unless the session reports it covered.
      if (!session_.isCovered()) castVideo();
    } else if (state == cast::PlayerState::Playing) {
      channel->pause();
      controlPlay()->setImage(DWGetImageFromBundle("DWVideoPlay.png"), ui::ControlState::Normal);
    } else {
      channel->play();
      controlPlay()->setImage(DWGetImageFromBundle("DWVideoPause.png"), ui::ControlState::Normal);
    }
    return;
  }
  // A cast channel that plays without a connection ignores the tap, as backEndPlay would.
  if (castChannelConnected()) return;
  playButtonWasTapped_ = true;
  // The tap pauses a playing back end and plays one in any other state, always through the
  // session.
  send(backEndPlays() ? Event::UserPause : Event::UserPlay);
}

void DWVideoViewController::showPlayerLoading(bool show) {
  if (!show) {
    if (activityIndicatorView_) {
      activityIndicatorView_->stopAnimating();
      activityIndicatorView_->removeFromSuperview();
    }
    // The pointer is reset, so the next show asks activityIndicatorView for the spinner again.
    activityIndicatorView_.reset();
    return;
  }
  if (!isViewLoaded()) return;
  auto spinner = activityIndicatorView();
  if (spinner->superview() != view()) view()->addSubview(spinner);
  // While the screen waits for a platform pre-roll, that pre-roll's view is raised above the other
  // views.
  if (session_.isWaitingForPreroll() && iAdPrerollController_) view()->bringSubviewToFront(iAdPrerollController_->view());
  spinner->startAnimating();
}

// ===== Failure after the fallback =================================================================

void DWVideoViewController::showPlaybackFailed() {
  showPlayerLoading(false);
  if (!isViewLoaded()) return;
  // The label is built once and reused. Later failures only place it again.
  if (!playbackFailedLabel_) {
    playbackFailedLabel_ = ui::make<ui::Label>();
    playbackFailedLabel_->setText(kPlaybackFailedText);
    playbackFailedLabel_->setTextColor(gfx::Color::whiteColor());
    playbackFailedLabel_->setTextAlignment(ui::TextAlignment::Center);
    playbackFailedLabel_->setNumberOfLines(0);
    playbackFailedLabel_->setBackgroundColor(gfx::Color::clearColor());
  }
  auto band = activePlayerView()->frame();
  // The label covers the band with 20 points cut off at the left and right.
  playbackFailedLabel_->setFrame(gfx::insetRect(band, gfx::EdgeInsets{0, 20, 0, 20}));
  if (playbackFailedLabel_->superview() != view()) view()->addSubview(playbackFailedLabel_);
  view()->bringSubviewToFront(playbackFailedLabel_);
  controlPlay()->setImage(DWGetImageFromBundle("DWVideoPlay.png"), ui::ControlState::Normal);
  // Next and previous come back on so the user can move away from a video that cannot play.
  setNextPreviousEnabled(true);
}

void DWVideoViewController::hidePlaybackFailed() {
  if (playbackFailedLabel_) playbackFailedLabel_->removeFromSuperview();
}

// ===== Movie player reports =====================================================================

void DWVideoViewController::registerForNotifications() {
  // The YouTube back end does not use the movie player's reports, so nothing is registered for it.
  if (usesYouTubeBackEnd()) return;
  // Earlier registrations are removed first, so calling this again never doubles a report.
  removeVideoNotifications();
  // The player's reports are limited to this player object. The two application notifications are
  // observed from any sender.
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

// Playable (1), playable and through (3), or stalled with more (above 4).
void DWVideoViewController::playerLoadStateDidChange(const fnd::Notification&) {
  if (!player_) return;
  const unsigned state = player_->loadState();
  if (state != 1 && state != 3 && state <= 4) return;
  // A player already playing sends no BackEndReady for later load changes.
  if (playStateOf(player_.get()) == BackEndPlayState::Playing) return;
  send(Event::BackEndReady);
}

void DWVideoViewController::fadeInPlayingView(const std::shared_ptr<ui::View>& playerView) {
  auto picture = thumb_;
  auto button = videoPlayButton_;
  const bool thumbShows = picture && picture->alpha() != 0;
  // Nothing animates when the player view is already opaque and no thumbnail shows. Otherwise the
  // video fades in and the thumbnail and play button fade out, and both are hidden once the fade
  // ends.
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
    case media::MoviePlaybackState::Paused: backEndPaused(); break;
    // Other playback states, such as interrupted or seeking, are ignored.
    default: break;
  }
}

void DWVideoViewController::playbackDidFinish(const fnd::Notification& notification) {
  // A missing reason becomes -1 and falls to the default case, which ignores it.
  const long reason = notification.userInfo.value<long>(media::kMoviePlayerPlaybackDidFinishReasonUserInfoKey).value_or(-1);
  switch (reason) {
    case static_cast<long>(media::MovieFinishReason::PlaybackEnded):
      backEndEnded(true);
      break;
    case static_cast<long>(media::MovieFinishReason::UserExited): {
      // The user left the video: its end, without the next one.
      auto c = flowContext();
      c.continuousPlay = false;
      send(Event::PlayerEnded, c);
      break;
    }
    case static_cast<long>(media::MovieFinishReason::PlaybackError):
      // An error missing from the notification is passed on as none.
      movieFailedWithError(notification.userInfo.value<fnd::Error>(media::kMoviePlayerErrorUserInfoKey));
      break;
    default:
      break;
  }
}

// ---- What both back ends report

void DWVideoViewController::backEndStopped() {
  stopTimeLabelUpdateTimer();
  controlPlay()->setImage(DWGetImageFromBundle("DWVideoPlay.png"), ui::ControlState::Normal);
}

void DWVideoViewController::backEndPlaying(const std::shared_ptr<ui::View>& playerView) {
  fadeInPlayingView(playerView);
  startTimeLabelUpdateTimer();
  controlPlay()->setImage(DWGetImageFromBundle("DWVideoPause.png"), ui::ControlState::Normal);
  movieStartedPlaying();
}

void DWVideoViewController::backEndPaused() {
  stopTimeLabelUpdateTimer();
  // While casting, the play button shows the receiver's state, so a local pause does not change
  // its image.
  if (!isConnected() && !castChannelConnected())
    controlPlay()->setImage(DWGetImageFromBundle("DWVideoPlay.png"), ui::ControlState::Normal);
  playButtonWasTapped_ = false;
  send(Event::PlayerPaused);
}

// The end: the next video follows after a moment when continuous play
// applies (the movie player's end only while the information area shows).
void DWVideoViewController::backEndEnded(bool needsVisibleInformation) {
  auto c = flowContext();
  // With needsVisibleInformation false, the information area counts as visible whatever its alpha,
  // so a hidden area cannot stop continuous play.
  if (!needsVisibleInformation) c.informationVisible = true;
  send(Event::PlayerEnded, c);
}

void DWVideoViewController::movieFailedWithError(const std::optional<fnd::Error>& error) {
  // A missing error is logged as "(no error)", and PlayerError goes to the session either way.
  DWLog("playback failed: %s", error ? error->localizedDescription.c_str() : "(no error)");
  send(Event::PlayerError);
}

void DWVideoViewController::scheduleContinuousPlay() {
  // The task holds the screen until it runs.
  auto strong = self();
  // After kContinuousPlayDelay, goToNextVideo runs with no sender.
  fnd::dispatchAfter(kContinuousPlayDelay, [strong] { strong->goToNextVideo(nullptr); });
}

void DWVideoViewController::applicationWillEnterForeground(const fnd::Notification&) {
  send(Event::WillEnterForeground);
}

void DWVideoViewController::applicationBecameActive(const fnd::Notification&) { send(Event::BecameActive); }

void DWVideoViewController::movieStartedPlaying() {
  setNextPreviousEnabled(true);
  // A start clears the tap flag, the same as backEndPaused does.
  playButtonWasTapped_ = false;
  send(Event::PlayerPlaying);
}

void DWVideoViewController::dismissSelf() {
  // A presented screen is dismissed; a pushed one goes back to the screen
  // under it.
  if (presentingViewController()) {
    dismissViewControllerAnimated(true);
    return;
  }
  auto nav = navigationController();
  // A pushed screen goes back only when it is on top and not the stack's root. Otherwise nothing
  // happens.
  if (nav && nav->topViewController().get() == this && nav->viewControllers().size() > 1)
    nav->popViewControllerAnimated(true);
}

// ===== Analytics ==================================================================================

void DWVideoViewController::logVideoStart() {
  std::weak_ptr<DWVideoViewController> weak = self();
  const std::shared_ptr<DWVideo> played = video_;
  DWAnalyticsManager::sharedManager()->videoPlayWithVideoID(
      video_->videoID().value_or(""),
      [weak, played](const std::string& playID) {
        // One pre-roll view counted per reported play.
        DWConfigManager::sharedManager()->dwioPrerollIncrementViewCount();
        auto s = weak.lock();
        // The play ID is kept only when the screen still shows the same video.
        if (s && s->video_ == played) s->videoPlayID_ = playID;
      },
      [](const fnd::Error&) {});
}

// Only a play whose start was acknowledged has an end to report.
void DWVideoViewController::logVideoFinish() {
  if (IsEmpty(videoPlayID_)) return;
  // The end is reported for the video that video_ holds now, with empty callbacks.
  DWAnalyticsManager::sharedManager()->videoStopWithVideoID(video_->videoID().value_or(""), [] {},
                                                            [](const fnd::Error&) {});
}
