// The control overlay: the top bar (back, like, share, search, route and
// cast buttons), the bottom bar (play/pause, time labels, scrubber, full
// screen), the previous and next arrows and the big play button; showing and
// hiding them, the 1 s clock of the time labels, scrubbing, the back button
// and the full-screen switch; and the control layout of the portrait band.
#include <cmath>
#include <cstdio>
#include <typeinfo>

#include "cast/CastState.h"
#include "fnd/Device.h"
#include "sdk/Common/DWImageFunctions.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/Common/DWSDKNotifications.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/Managers/DWVideoStateStore.h"
#include "sdk/Routing/DWContentContainer.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"

namespace {

// The platform's standard label font size: time labels shrink to 10 points.
constexpr double kStandardLabelFontSize = 17;
// Duration in seconds of each show and hide fade that ui::View::animate runs in this file.
constexpr double kAnimation = 0.5;

using dw::config;
// The configured header text colour; it tints the top-bar icons and the back button's title.
gfx::Color headerText() { return config()->headerColorForSpecifier("text"); }
// Loads a bundle image and overlays the header text colour on it, so the top-bar icons follow the
// configured header.
std::shared_ptr<gfx::Image> tinted(const std::string& name) {
  return DWImageWithOverlayColor(DWGetImageFromBundle(name), headerText());
}
using dw::post;

// Any status-bar orientation that the platform does not call landscape counts as portrait here.
bool statusBarIsPortrait() { return !ui::isLandscape(ui::Application::shared()->statusBarOrientation()); }

}  // namespace

// ===== Making the controls ======================================================================

void DWVideoViewController::addControls() {
  // Each getter is called for its side effect of creating the control and attaching it to the
  // view. The two backgrounds go first, so every control added after them lies above them in the
  // view's subview order.
  controlBackgroundBottom();
  controlBackgroundTop();
  controlPlay();
  controlFullscreen();
  controlSearchButton();
  controlPreviousButton();
  controlNextButton();
  controlLabelCurrentTime();
  controlLabelRemainingTime();
  controlWatchLater();
  controlShare();
  controlScrubber();
  controlAirPlay();
  chromecastButton();
  // The big play button is made only while autoplay is off; videoPlayButton also removes it if
  // autoplay is on.
  if (!DWUserManager::sharedManager()->settingAutoplayIsOn()) videoPlayButton();
}

namespace {
// A custom button acting on touch-up-inside through the screen, held weakly.
template <class Action>
std::shared_ptr<ui::Button> makeButton(const std::shared_ptr<DWVideoViewController>& screen, Action action) {
  // Member function pointer Action gets the tapped control. The handler holds the screen weakly,
  // so a button never keeps the screen alive, and a tap after the screen is gone does nothing.
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  std::weak_ptr<DWVideoViewController> weak = screen;
  button->addTarget(screen.get(), [weak, action](ui::Control& sender) {
    if (auto s = weak.lock()) ((*s).*action)(&sender);
  }, ui::ControlEvents::TouchUpInside);
  return button;
}
}  // namespace

// Created once, but attached again on any call that finds it detached from a superview.
std::shared_ptr<ui::Button> DWVideoViewController::customBackButton() {
  if (!customBackButton_) {
    customBackButton_ = makeButton(self(), &DWVideoViewController::customBackButtonTapped);
    customBackButton_->setImage(tinted("DWBackButton.png"), ui::ControlState::Normal);
    customBackButton_->setTitle("Back", ui::ControlState::Normal);
    customBackButton_->setTitleColor(headerText(), ui::ControlState::Normal);
    customBackButton_->sizeToFit();
    // The back button stays slightly see-through even when the top bar is fully shown.
    customBackButton_->setAlpha(0.85);
  }
  if (!customBackButton_->superview()) view()->addSubview(customBackButton_);
  return customBackButton_;
}

// Every call works out the selected and hidden states again, so calling the getter also refreshes
// the button for the current video.
std::shared_ptr<ui::Button> DWVideoViewController::controlWatchLater() {
  if (!controlWatchLater_) {
    controlWatchLater_ = makeButton(self(), &DWVideoViewController::tappedWatchLaterButton);
    controlWatchLater_->setImage(DWGetImageFromBundle("DWWatchlaterthumbnail.png"), ui::ControlState::Normal);
    controlWatchLater_->setImage(DWGetImageFromBundle("DWWatchlaterthumbnail_selected.png"), ui::ControlState::Selected);
  }
  // Attached only once the view is loaded; an earlier call just creates and updates the button.
  if (isViewLoaded() && !controlWatchLater_->superview()) view()->addSubview(controlWatchLater_);
  // Selected only when a user is logged in, a video is set, and the state store marks that video
  // as watch-later.
  controlWatchLater_->setSelected(DWUserManager::sharedManager()->isUserLoggedIn() && video_ &&
                                  DWVideoStateStore::sharedStore()->isWatchLater(*video_));
  // Hidden for videos that come from a YouTube link; with no video set, it stays shown.
  controlWatchLater_->setHidden(video_ && video_->isFromYoutubeLink());
  return controlWatchLater_;
}

// The button parameter is ignored. The getter first derives the store's selected state again, then
// this call overrides it with activated.
void DWVideoViewController::setWatchLaterActivated(bool activated, const std::shared_ptr<ui::Button>&) {
  controlWatchLater()->setSelected(activated);
}

std::shared_ptr<ui::Button> DWVideoViewController::controlShare() {
  if (!controlShare_) {
    controlShare_ = makeButton(self(), &DWVideoViewController::tappedShareButton);
    controlShare_->setImage(tinted("DWShare.png"), ui::ControlState::Normal);
  }
  if (!controlShare_->superview()) view()->addSubview(controlShare_);
  return controlShare_;
}

// Unlike the share button, the search button is attached only when it is created and is never
// attached again.
std::shared_ptr<ui::Button> DWVideoViewController::controlSearchButton() {
  if (!controlSearchButton_) {
    controlSearchButton_ = makeButton(self(), &DWVideoViewController::tappedSearchButton);
    controlSearchButton_->setImage(tinted("DWSearch.png"), ui::ControlState::Normal);
    view()->addSubview(controlSearchButton_);
  }
  return controlSearchButton_;
}

// A volume view that shows only the route picker, with no volume slider.
std::shared_ptr<media::VolumeView> DWVideoViewController::controlAirPlay() {
  if (!airPlayBtn_) {
    airPlayBtn_ = ui::make<media::VolumeView>();
    airPlayBtn_->setShowsVolumeSlider(false);
    airPlayBtn_->setShowsRouteButton(true);
    airPlayBtn_->sizeToFit();
    airPlayBtn_->setAutoresizingMask(ui::Autoresizing::FlexibleRightMargin);
    // The first ui::Button among the volume view's subviews is taken as the route button. Its
    // current image is tinted and set as the route image; with no such subview, the default look
    // stays.
    for (const auto& subview : airPlayBtn_->subviews()) {
      if (auto button = std::dynamic_pointer_cast<ui::Button>(subview)) {
        airPlayBtn_->setRouteButtonImage(DWImageWithOverlayColor(button->currentImage(), headerText()),
                                         ui::ControlState::Normal);
        break;
      }
    }
  }
  if (!airPlayBtn_->superview()) view()->addSubview(airPlayBtn_);
  return airPlayBtn_;
}

// Starts hidden; updateButtonStates and positionControls decide later whether it shows.
std::shared_ptr<ui::Button> DWVideoViewController::chromecastButton() {
  if (!chromecastButton_) {
    chromecastButton_ = makeButton(self(), &DWVideoViewController::chooseDevice);
    chromecastButton_->setImage(tinted("not-casting-icon.png"), ui::ControlState::Normal);
    chromecastButton_->setHidden(true);
    view()->addSubview(chromecastButton_);
  }
  return chromecastButton_;
}

// Opaque and in the header background colour. Creating it starts the hide countdown, so the
// overlay hides on its own even before any tap.
std::shared_ptr<ui::View> DWVideoViewController::controlBackgroundTop() {
  if (!controlBackgroundTop_) {
    controlBackgroundTop_ = ui::make<ui::View>();
    controlBackgroundTop_->setBackgroundColor(config()->headerColorForSpecifier("background"));
    controlBackgroundTop_->setAlpha(1);
    view()->addSubview(controlBackgroundTop_);
    view()->bringSubviewToFront(controlBackgroundTop_);
    resetControlHideTimer();
  }
  return controlBackgroundTop_;
}

// This 0.65 alpha matches the value setControlsVisible fades the bottom bar back to.
std::shared_ptr<ui::View> DWVideoViewController::controlBackgroundBottom() {
  if (!controlBackgroundBottom_) {
    controlBackgroundBottom_ = ui::make<ui::View>();
    controlBackgroundBottom_->setBackgroundColor(gfx::Color::blackColor());
    controlBackgroundBottom_->setAlpha(0.65);
    view()->addSubview(controlBackgroundBottom_);
    view()->bringSubviewToFront(controlBackgroundBottom_);
    resetControlHideTimer();
  }
  return controlBackgroundBottom_;
}

std::shared_ptr<ui::Button> DWVideoViewController::controlPlay() {
  if (!controlPlay_) {
    controlPlay_ = makeButton(self(), &DWVideoViewController::tappedPlayButton);
    // Starts with the play image; the cast code switches it to pause when a load completes and
    // back to play on disconnect.
    controlPlay_->setImage(DWGetImageFromBundle("DWVideoPlay.png"), ui::ControlState::Normal);
    view()->addSubview(controlPlay_);
  }
  return controlPlay_;
}

namespace {
// Shared factory for both time labels: 17 points on a pad, 12 otherwise. The minimum scale factor
// is 10/17, so a pad label can shrink to 10 points and a phone label to about 7.1 points (12 ×
// 10/17).
std::shared_ptr<ui::Label> timeLabel() {
  auto label = ui::make<ui::Label>();
  // The placeholder text plus sizeToFit give the label a starting width, which positionControls
  // reads from its frame.
  label->setText("00:00");
  label->setTextColor(gfx::Color::whiteColor());
  label->setBackgroundColor(gfx::Color::clearColor());
  label->setFont(ui::Font::systemFontOfSize(DWIsPad() ? 17 : 12));
  label->setAdjustsFontSizeToFitWidth(true);
  label->setMinimumScaleFactor(10.0 / kStandardLabelFontSize);
  label->sizeToFit();
  return label;
}
}  // namespace

std::shared_ptr<ui::Label> DWVideoViewController::controlLabelCurrentTime() {
  if (!controlLabelCurrentTime_) controlLabelCurrentTime_ = timeLabel();
  if (!controlLabelCurrentTime_->superview()) view()->addSubview(controlLabelCurrentTime_);
  return controlLabelCurrentTime_;
}

std::shared_ptr<ui::Label> DWVideoViewController::controlLabelRemainingTime() {
  if (!controlLabelRemainingTime_) controlLabelRemainingTime_ = timeLabel();
  if (!controlLabelRemainingTime_->superview()) view()->addSubview(controlLabelRemainingTime_);
  return controlLabelRemainingTime_;
}

// The slider holds a fraction of the duration from 0 to 1, not seconds; scrubberDoneScrubbing
// multiplies it back into seconds.
std::shared_ptr<ui::Slider> DWVideoViewController::controlScrubber() {
  if (!controlScrubber_) {
    controlScrubber_ = ui::make<ui::Slider>();
    controlScrubber_->setMinimumValue(0);
    controlScrubber_->setMaximumValue(1);
    controlScrubber_->setMinimumTrackTintColor(config()->headerColorForSpecifier("background"));
    controlScrubber_->setMaximumTrackTintColor(config()->videoColorForSpecifier("background"));
    std::weak_ptr<DWVideoViewController> weak = self();
    // Binds one member function to a set of control events. The screen is held weakly, as in
    // makeButton.
    auto on = [&](unsigned events, void (DWVideoViewController::*action)(ui::Control*)) {
      controlScrubber_->addTarget(this, [weak, action](ui::Control& sender) {
        if (auto s = weak.lock()) ((*s).*action)(&sender);
      }, events);
    };
    // A drag only restarts the hide countdown. Touch-down starts scrubbing, and every kind of
    // touch end, cancel included, finishes it, so isScrubberBusy_ is cleared however the touch
    // ends.
    on(ui::ControlEvents::ValueChanged, &DWVideoViewController::scrubberValueChanged);
    on(ui::ControlEvents::TouchDown, &DWVideoViewController::scrubberBeganScrubbing);
    on(ui::ControlEvents::TouchUpInside | ui::ControlEvents::TouchUpOutside | ui::ControlEvents::TouchCancel,
       &DWVideoViewController::scrubberDoneScrubbing);
  }
  if (!controlScrubber_->superview()) view()->addSubview(controlScrubber_);
  return controlScrubber_;
}

std::shared_ptr<ui::Button> DWVideoViewController::controlFullscreen() {
  if (!controlFullscreen_) {
    controlFullscreen_ = makeButton(self(), &DWVideoViewController::tappedFullscreenButton);
    controlFullscreen_->setImage(DWGetImageFromBundle("DWVideoEnterFullscreen.png"), ui::ControlState::Normal);
    view()->addSubview(controlFullscreen_);
  }
  return controlFullscreen_;
}

std::shared_ptr<ui::Button> DWVideoViewController::controlPreviousButton() {
  if (!controlPreviousButton_) {
    controlPreviousButton_ = makeButton(self(), &DWVideoViewController::goToPrevVideo);
    controlPreviousButton_->setImage(DWGetImageFromBundle("DWVideoPrev.png"), ui::ControlState::Normal);
    // The arrows start invisible; setControlsVisible shows them only when channel_ is set.
    controlPreviousButton_->setAlpha(0);
    view()->addSubview(controlPreviousButton_);
  }
  return controlPreviousButton_;
}

std::shared_ptr<ui::Button> DWVideoViewController::controlNextButton() {
  if (!controlNextButton_) {
    controlNextButton_ = makeButton(self(), &DWVideoViewController::goToNextVideo);
    controlNextButton_->setImage(DWGetImageFromBundle("DWVideoNext.png"), ui::ControlState::Normal);
    controlNextButton_->setAlpha(0);
    view()->addSubview(controlNextButton_);
  }
  return controlNextButton_;
}

// Returns null while autoplay is on and also drops any button made before, so callers must allow
// for null.
std::shared_ptr<ui::Button> DWVideoViewController::videoPlayButton() {
  if (DWUserManager::sharedManager()->settingAutoplayIsOn()) {
    if (videoPlayButton_) videoPlayButton_->removeFromSuperview();
    videoPlayButton_.reset();
    return nullptr;
  }
  if (!videoPlayButton_) {
    videoPlayButton_ = makeButton(self(), &DWVideoViewController::tappedPlayButton);
    videoPlayButton_->setImage(DWGetImageFromBundle("DWPlay.png"), ui::ControlState::Normal);
    videoPlayButton_->sizeToFit();
    // The button is centred on the active back end's view, and only when it is created. On the
    // YouTube back end it starts hidden.
    if (usesYouTubeBackEnd()) {
      videoPlayButton_->setCenter(ytPlayer()->center());
      videoPlayButton_->setHidden(true);
    } else {
      videoPlayButton_->setCenter(player()->view()->center());
    }
  }
  if (!videoPlayButton_->superview()) {
    view()->addSubview(videoPlayButton_);
    view()->bringSubviewToFront(videoPlayButton_);
  }
  return videoPlayButton_;
}

// The like button stays off while likes are switched off.
void DWVideoViewController::setBackLikeShareEnabled(bool enabled) {
  customBackButton()->setEnabled(enabled);
  // Every call goes through the getters, so it also re-attaches these buttons and refreshes the
  // watch-later selection.
  controlWatchLater()->setEnabled(enabled && config()->watchLaterEnabled());
  controlShare()->setEnabled(enabled);
}

// Only touch handling is switched here; the arrows keep their look.
void DWVideoViewController::setNextPreviousEnabled(bool enabled) {
  controlNextButton()->setUserInteractionEnabled(enabled);
  controlPreviousButton()->setUserInteractionEnabled(enabled);
}

// The like and share buttons' actions are in +Sharing.

// ===== Showing and hiding =======================================================================

void DWVideoViewController::resetControlHideTimer() {
  // Any pending countdown is cancelled first, so this method keeps at most one hide countdown
  // running.
  if (controlHideTimer_) controlHideTimer_->invalidate();
  std::weak_ptr<DWVideoViewController> weak = self();
  controlHideTimer_ = fnd::Timer::scheduled(kControlHideDelay, false, [weak](fnd::Timer& t) {
    if (auto s = weak.lock()) s->hideControls(&t);
  });
}

// A countdown that fires while shouldHideControls_ is false does nothing. A tap that shows the
// controls clears the flag until its fade-in completes.
void DWVideoViewController::hideControls(fnd::Timer*) {
  if (shouldHideControls_) setControlsVisible(false);
}

// The seven views of the top bar. When showing, the buttons are enabled only after the fade
// completes, and back, like and share stay off while the session locks the controls. When hiding,
// they are disabled before the fade starts, so a tap cannot land mid-fade.
void DWVideoViewController::setTopControlsVisible(bool visible) {
  std::vector<std::shared_ptr<ui::View>> top = {controlBackgroundTop(), controlWatchLater(), controlShare(),
                                                controlSearchButton(), customBackButton(), controlAirPlay(),
                                                chromecastButton()};
  std::weak_ptr<DWVideoViewController> weak = self();
  if (visible) {
    ui::View::animate(kAnimation, [top] {
      for (const auto& v : top) v->setAlpha(1);
    }, [weak](bool) {
      auto s = weak.lock();
      if (!s) return;
      s->controlSearchButton()->setEnabled(true);
      if (!s->session_.controlsLocked()) s->setBackLikeShareEnabled(true);
    });
  } else {
    controlShare()->setEnabled(false);
    controlSearchButton()->setEnabled(false);
    customBackButton()->setEnabled(false);
    controlWatchLater()->setEnabled(false);
    ui::View::animate(kAnimation, [top] {
      for (const auto& v : top) v->setAlpha(0);
    });
  }
  // This runs after either branch: while watch-later is switched off in config, its button is kept
  // transparent and disabled.
  if (!config()->watchLaterEnabled()) {
    controlWatchLater()->setAlpha(0);
    controlWatchLater()->setEnabled(false);
  }
}

// Showing fades the bottom bar to 0.65, the solid controls to 1, and the arrows to 0.65 only when
// channel_ is set. Touch comes back, the hide countdown restarts and shouldHideControls_ is set
// only once the fade completes.
void DWVideoViewController::setControlsVisible(bool visible) {
  auto background = controlBackgroundBottom();
  std::vector<std::shared_ptr<ui::View>> solid = {controlFullscreen(), controlPlay(), controlScrubber(),
                                                  controlLabelCurrentTime(), controlLabelRemainingTime()};
  std::vector<std::shared_ptr<ui::View>> arrows = {controlPreviousButton(), controlNextButton()};
  std::vector<std::shared_ptr<ui::View>> touch = {controlFullscreen(), controlPlay(), controlScrubber(),
                                                  controlNextButton(), controlPreviousButton()};
  if (visible) {
    setTopControlsVisible(true);
    const double arrowAlpha = channel_ ? 0.65 : 0;
    ui::View::animate(kAnimation, [background, solid, arrows, arrowAlpha] {
      background->setAlpha(0.65);
      for (const auto& v : solid) v->setAlpha(1);
      for (const auto& v : arrows) v->setAlpha(arrowAlpha);
    }, [weak = std::weak_ptr<DWVideoViewController>(self()), touch](bool) {
      auto s = weak.lock();
      if (!s) return;
      for (const auto& v : touch) v->setUserInteractionEnabled(true);
      s->resetControlHideTimer();
      s->shouldHideControls_ = true;
    });
    return;
  }
  // The top bar hides only in pad full screen or in phone landscape; otherwise it stays up while
  // the bottom controls go.
  if (isIPadFullscreen_ || (!DWIsPad() && !statusBarIsPortrait())) setTopControlsVisible(false);
  // Touch is cut at once, before the fade, so a half-faded control cannot be tapped.
  for (const auto& v : touch) v->setUserInteractionEnabled(false);
  ui::View::animate(kAnimation, [background, solid, arrows] {
    background->setAlpha(0);
    for (const auto& v : solid) v->setAlpha(0);
    for (const auto& v : arrows) v->setAlpha(0);
  });
}

// The same end state as hiding, but with no animation. Here the top bar is hidden only in pad full
// screen, not in phone landscape.
void DWVideoViewController::setControlsInvisible() {
  if (isIPadFullscreen_) setTopControlsVisible(false);
  for (const auto& v : std::vector<std::shared_ptr<ui::View>>{controlFullscreen(), controlPlay(), controlScrubber(),
                                                              controlNextButton(), controlPreviousButton()})
    v->setUserInteractionEnabled(false);
  for (const auto& v : std::vector<std::shared_ptr<ui::View>>{
           controlBackgroundBottom(), controlFullscreen(), controlPlay(), controlScrubber(), controlLabelCurrentTime(),
           controlLabelRemainingTime(), controlPreviousButton(), controlNextButton()})
    v->setAlpha(0);
}

// ===== The clock of the time labels =============================================================

void DWVideoViewController::startTimeLabelUpdateTimer() {
  std::weak_ptr<DWVideoViewController> weak = self();
  // Restarting replaces any running clock, so repeated starts do not stack timers.
  timeLabelPoll_.restart(kTimeLabelInterval, [weak](fnd::Timer& t) {
    if (auto s = weak.lock()) s->updateControlLabelTime(&t);
  });
}

void DWVideoViewController::stopTimeLabelUpdateTimer() {
  // After stopping, the labels are refreshed once so they show the final position.
  timeLabelPoll_.stop();
  updateControlLabelTime(nullptr);
}

double DWVideoViewController::playbackDuration() {
  // The YouTube duration is floored to whole seconds (212.7 becomes 212); the local player's is
  // used as is. With no back end, the duration is 0.
  if (usesYouTubeBackEnd()) return ytPlayer_ ? std::floor(ytPlayer_->duration()) : 0;
  return player_ ? player_->duration() : 0;
}

double DWVideoViewController::playbackCurrentTime() {
  if (usesYouTubeBackEnd()) return ytPlayer_ ? ytPlayer_->currentTime() : 0;
  return player_ ? player_->currentPlaybackTime() : 0;
}

// Worked cases: 30 of 120 gives 0.25; 130 of 120 is clamped to 1; a zero, negative or non-finite
// duration, or a non-finite position, gives 0.
double DWVideoViewController::scrubberFraction(double current, double duration) {
  if (!std::isfinite(current) || !std::isfinite(duration) || duration <= 0) return 0;
  return std::clamp(current / duration, 0.0, 1.0);
}

void DWVideoViewController::updateControlLabelTime(fnd::Timer*) {
  // Nothing to update before the view exists; this also covers a clock tick that arrives early.
  if (!isViewLoaded()) return;
  const double duration = playbackDuration();
  const double current = playbackCurrentTime();
  // While the user drags, the slider is left where the finger puts it, and only the labels follow
  // playback.
  if (!isScrubberBusy_) controlScrubber()->setValue(scrubberFraction(current, duration));
  controlLabelCurrentTime()->setText(getTimeStringFromSeconds(current));
  // A length that is not a number above 0 is unknown: nothing remains to show.
  const bool known = std::isfinite(duration) && duration > 0;
  // The absolute value keeps a position past the end readable: at 125 of 120, the label shows
  // "-0:05".
  const double remaining = known && std::isfinite(current) ? std::fabs(duration - current) : 0;
  controlLabelRemainingTime()->setText("-" + getTimeStringFromSeconds(remaining));
  controlLabelCurrentTime()->sizeToFit();
  controlLabelRemainingTime()->sizeToFit();
  // The new text changed the labels' widths through sizeToFit, so the bottom bar is laid out again
  // on every tick.
  positionControls();
}

// Whole seconds, hours and minutes unpadded at the front (59 s "0:59",
// 3725 s "1:02:05"): the platform's clock text.
std::string DWVideoViewController::getTimeStringFromSeconds(double seconds) { return media::clockText(seconds); }

// ===== Scrubbing ==================================================================================

void DWVideoViewController::scrubberBeganScrubbing(ui::Control*) {
  // Scrubbing pauses playback and posts a notification to turn the menu off; the end of scrubbing
  // turns it back on only in portrait.
  isScrubberBusy_ = true;
  playerPause();
  post(kDWNotificationDisableMenu);
}

void DWVideoViewController::scrubberValueChanged(ui::Control* sender) {
  // An exact type match: only a plain ui::Slider sender restarts the hide countdown, and a
  // subclass of it would not.
  if (sender && typeid(*sender) == typeid(ui::Slider)) resetControlHideTimer();
}

void DWVideoViewController::scrubberDoneScrubbing(ui::Control*) {
  if (statusBarIsPortrait()) post(kDWNotificationEnableMenu);
  // The busy flag is cleared before the seek, so the next clock tick moves the slider again.
  isScrubberBusy_ = false;
  // The slider fraction becomes seconds: with a 240 s video and the slider at 0.5, the seek goes
  // to 120 s.
  const double t = playbackDuration() * controlScrubber()->value();
  if (usesYouTubeBackEnd()) {
    ytPlayer()->seekToSeconds(t, true);
  } else {
    player()->setCurrentPlaybackTime(t);
  }
  updateControlLabelTime(nullptr);
  // While the session is covered, the player stays paused at the new place and no receiver is told
  // of the seek.
  if (session_.isCovered()) return;
  playerPlay();
  auto channel = cast::CastState::current().mediaControlChannel;
  // When a receiver is connected, it seeks to the same second and plays, and its position poll
  // starts again.
  if (isConnected() && channel && channel->isConnected()) {
    channel->seekToTimeInterval(t);
    channel->play();
    startChromecastPositionPoll();
  }
}

// ===== Back and full screen =======================================================================

void DWVideoViewController::customBackButtonTapped(ui::Control*) {
  // A strong reference, so the screen lives through the pop and dismiss below until this method
  // returns.
  auto keep = self();
  if (!DWIsPad()) {
    // On a phone, the root container is turned back to portrait before leaving.
    if (auto container = DWRootContentContainer()) container->rotateToPortrate();
  }
  // The label clock and the hide countdown are stopped first, so neither fires on a screen that is
  // going away.
  timeLabelPoll_.stop();
  if (controlHideTimer_) controlHideTimer_->invalidate();
  controlHideTimer_.reset();
  // Done: stopped, its end reported; resolution and continuous play stop.
  send(DWPlaybackSession::Event::Left);
  // Both leaving paths are tried: a pop when the screen is on a navigation stack, and a dismiss
  // when it is presented.
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
  dismissViewControllerAnimated(true);
  const auto device = fnd::Device::current().orientation;
  const bool landscape =
      device == fnd::DeviceOrientation::LandscapeLeft || device == fnd::DeviceOrientation::LandscapeRight;
  // The home screen is asked to rotate when the device is in landscape, except on a pad when
  // shouldBackToHome_ is false.
  if (landscape && !(DWIsPad() && !shouldBackToHome_)) post(kDWHomeViewNeedsToBeRotated);
  // Every notification observation registered for this screen ends here.
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void DWVideoViewController::tappedFullscreenButton(ui::Control*) {
  // Full screen toggles on a pad, or on a phone in portrait; in phone landscape, only the
  // instructions alert appears.
  if (DWIsPad() || statusBarIsPortrait()) {
    if (isIPadFullscreen_) {
      exitFullscreenIPad();
      controlFullscreen()->setImage(DWGetImageFromBundle("DWVideoEnterFullscreen.png"), ui::ControlState::Normal);
    } else {
      enterFullscreenIPad();
      controlFullscreen()->setImage(DWGetImageFromBundle("DWVideoExitFullscreen.png"), ui::ControlState::Normal);
    }
  } else {
    ui::AlertView::make("How to exit Fullscreen",
                        "Rotate your device to portrait mode, then tap the button again to exit fullscreen mode.",
                        std::string("OK"))
        ->show();
  }
  // On the YouTube back end, layout happens at once, even after the alert. For the local player,
  // the layout comes from setNeedsLayout in the enter and exit methods.
  if (usesYouTubeBackEnd()) layoutEverything();
}

void DWVideoViewController::enterFullscreenIPad() {
  isIPadFullscreen_ = true;
  // The flag together with setNeedsLayout asks the next layout pass to lay everything out again
  // for the new mode.
  needToLayoutEverything_ = true;
  // Entering restarts the hide countdown; exiting does not.
  resetControlHideTimer();
  view()->setNeedsLayout();
  letAdBannerViewHide(true);
}

void DWVideoViewController::exitFullscreenIPad() {
  isIPadFullscreen_ = false;
  needToLayoutEverything_ = true;
  view()->setNeedsLayout();
  letAdBannerViewHide(false);
}

// ===== A tap on the video =========================================================================

void DWVideoViewController::tapOnVideoPlayer(ui::GestureRecognizer& recognizer) {
  // Any comment being written is ended before the tap is handled.
  endNewComment();
  const gfx::Point at = recognizer.locationInView(view().get());
  // Taps at the sides, from the previous arrow's right edge outward and from the next arrow's left
  // edge outward, are left for the arrows.
  if (at.x < controlPreviousButton()->frame().maxX() || at.x > controlNextButton()->frame().minX()) return;
  view()->endEditing(true);
  // The play button's alpha stands for the whole overlay, so a control still mid-fade (alpha below
  // 1) counts as hidden and the tap shows the overlay.
  if (controlPlay()->alpha() < 1) {
    shouldHideControls_ = false;
    setControlsVisible(true);
  } else {
    shouldHideControls_ = true;
    setControlsVisible(false);
  }
}

// ===== Control layout =============================================================================

void DWVideoViewController::positionControls() {
  auto v = view();
  auto playerView = activePlayerView();
  const gfx::Rect p = playerView->frame();
  const bool pad = DWIsPad();
  // W is the bar width: the whole view on a pad, the video's width on a phone.
  const double W = pad ? v->bounds().width() : p.width();
  // S is a slot size, and m is the gap between top-bar icons.
  const double S = pad ? 60 : 24;
  const double m = pad ? 25 : 18;
  // 20 points are kept for the status bar on system version 7 and later.
  const double sb = fnd::Device::systemVersionNumber() >= 7.0 ? 20 : 0;
  const double navH = backgroundHeight_ - sb;
  const double k = pad ? 0.8 : 0.6;
  // Worked example for a phone with backgroundHeight_ 64: navH = 44, so the icon size s = 0.6 × 44
  // = 26.4.
  const double s = k * navH;
  const double scrubberHeight = pad ? 40 : 20;
  auto centreY = [](const std::shared_ptr<ui::View>& view, double y) {
    view->setCenter(gfx::Point(view->center().x, y));
  };
  // Bottom bar.
  auto bottom = controlBackgroundBottom();
  // The bottom bar sits inside the bottom of the video frame p, backgroundHeight_ tall.
  bottom->setFrame(gfx::Rect(0, p.maxY() - backgroundHeight_, W, backgroundHeight_));
  const double barMid = bottom->frame().midY();
  auto play = controlPlay();
  // Play sits 12 points in from the left and full screen S + 6 from the right. The labels sit 6
  // points beside them, and each control is then centred on the bar's middle.
  play->setFrame(gfx::Rect(bottom->frame().minX() + 12, bottom->frame().minY() + 2, S, S));
  centreY(play, barMid);
  auto full = controlFullscreen();
  full->setFrame(gfx::Rect(bottom->frame().maxX() - S - 6, bottom->frame().minY() + 2, S, S));
  centreY(full, barMid);
  auto remaining = controlLabelRemainingTime();
  const gfx::Size rs = remaining->frame().size;
  // The remaining-time label keeps its sizeToFit size, so its text must be set before this layout
  // runs.
  remaining->setFrame(gfx::Rect(full->frame().minX() - rs.width - 6, play->frame().midY() - rs.height / 2, rs.width,
                                rs.height));
  centreY(remaining, barMid);
  auto elapsed = controlLabelCurrentTime();
  const gfx::Size es = elapsed->frame().size;
  elapsed->setFrame(gfx::Rect(play->frame().maxX() + 6, play->frame().midY() - es.height / 2, es.width, es.height));
  centreY(elapsed, barMid);
  auto scrubber = controlScrubber();
  const double sx = elapsed->frame().maxX() + 6;
  scrubber->setFrame(gfx::Rect(sx, elapsed->frame().midY() - scrubberHeight / 2,
                               std::max(0.0, (remaining->frame().minX() - 6) - sx), scrubberHeight));
  centreY(scrubber, barMid);
  // Top bar.
  auto top = controlBackgroundTop();
  top->setFrame(gfx::Rect(0, 0, W, backgroundHeight_));
  // The icons are centred vertically in the nav area below the status bar: with the numbers above,
  // y0 = 20 + 0.4 × 44 / 2 = 28.8.
  const double y0 = top->frame().minY() + sb + (1 - k) * navH / 2;
  auto like = controlWatchLater();
  // With login disabled, the like button shrinks to zero at the bar's right edge, so share moves
  // into like's slot.
  if (config()->disableLogin())
    like->setFrame(gfx::Rect(top->frame().maxX(), y0, 0, 0));
  else
    like->setFrame(gfx::Rect(top->frame().maxX() - S - m, y0, s, s));
  auto share = controlShare();
  // Each top icon sits S + m to the left of the one before it: 42 points on a phone, 85 on a pad.
  share->setFrame(gfx::Rect(like->frame().minX() - S - m, y0, s, s));
  auto airPlay = controlAirPlay();
  airPlay->setFrame(gfx::Rect(share->frame().minX() - S - m, y0 + (pad ? 8 : 3), s, s));
  // The y set just above is replaced: the route button ends up centred on the share button's
  // middle.
  centreY(airPlay, share->frame().midY());
  bool routeHidden = false;
  for (const auto& subview : airPlay->subviews())
    if (std::dynamic_pointer_cast<ui::Button>(subview) && subview->alpha() < 0.01) routeHidden = true;
  auto cast = chromecastButton();
  // The cast button is hidden during a preroll. Otherwise it shows only when the scanner lists
  // devices and the local player is in a known play state, and updateButtonStates then sets its
  // look.
  if (session_.isWaitingForPreroll()) {
    cast->setHidden(true);
  } else {
    auto scanner = cast::CastState::current().deviceScanner;
    const bool devices = scanner && !scanner->devices().empty();
    const bool local = playStateOf(player_.get()) != BackEndPlayState::Other;
    cast->setHidden(!(devices && local));
    if (!cast->isHidden()) updateButtonStates();
  }
  const double castX = (routeHidden ? share->frame().minX() : airPlay->frame().minX()) - S - m;
  // The cast icon keeps a 55:73 height-to-width ratio: with s = 26.4 it is about 19.9 points tall
  // and is centred in the slot, 3 points lower.
  const double castHeight = s * 55 / 73;
  cast->setFrame(gfx::Rect(castX, y0 + 3 + (s - castHeight) / 2, s, castHeight));
  // The search button takes the next place along, beyond the cast button's.
  controlSearchButton()->setFrame(gfx::Rect(castX - S - m, y0, s, s));
  if (chromePlaceholedImageView_) {
    // The cast placeholder covers the video; its label is inset 15 points on each side.
    chromePlaceholedImageView_->setFrame(p);
    chromePlaceholLabel_->setFrame(gfx::Rect(15, 0, p.width() - 30, p.height()));
  }
  // The arrows at the sides of the video.
  auto previous = controlPreviousButton();
  const auto prevImage = previous->currentImage();
  // Each arrow takes its image's size, or zero with no image, and sits on the video's edge,
  // vertically centred.
  const gfx::Size ps = prevImage ? prevImage->size() : gfx::Size();
  previous->setFrame(gfx::Rect(p.minX(), p.midY(), ps.width, ps.height));
  centreY(previous, p.midY());
  auto next = controlNextButton();
  const auto nextImage = next->currentImage();
  const gfx::Size ns = nextImage ? nextImage->size() : gfx::Size();
  next->setFrame(gfx::Rect(p.maxX() - ns.width, p.midY(), ns.width, ns.height));
  centreY(next, p.midY());
  // The back button is fixed at 68 points wide, 5 in from the left, and spans the top bar below
  // the status bar.
  customBackButton()->setFrame(gfx::Rect(5, top->frame().minY() + sb, 68, top->frame().height() - sb));
  // Every layout applies the session's control lock to back, like and share again.
  setBackLikeShareEnabled(!session_.controlsLocked());
}
