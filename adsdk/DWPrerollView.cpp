/*
 * Plays a video ad inline in a host view, as a pre-roll or an in-list ad, and can take it full
 * screen. initWithAdResponse records the host and the inline rect and lays the view out again on
 * each device orientation change; show adds it to the host and listens for the host's dismiss
 * notification. The base DWVideoAdView's callbacks drive tracking through start_, complete_ and
 * completeTrackedThisPlay_. endOfVideo ends a pre-roll for good, but for an in-list ad only
 * records one complete per play. Full screen moves the view onto the key window or into a new
 * alert-level window, exitFullScreen puts it back at playerRect_, and three flags reached through
 * flags() are shared by all views.
 */
#include "adsdk/DWPrerollView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "adsdk/DWEndCardView.h"
#include "adsdk/DWIOLogging.h"
#include "adsdk/DWIOSDK.h"
#include "fnd/Device.h"
#include "fnd/ProcessState.h"
#include "media/MoviePlayerController.h"
#include "ui/Application.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/ViewController.h"

namespace {

// Kept outside the views and reached only through flags(), so no view holds its own copy of these
// values.
struct FullScreenFlags {
  // True only inside a FullScreenFrames scope; setFrame then leaves playerRect_ alone.
  bool mySetFrame = false;
  // Set while full screen was entered from the fullscreen button, and read by fullscreenAction to
  // decide which way to toggle.
  bool isFullscreenFromBtn = false;
  // While set, a portrait device does not make correctPlayerOrientation leave full screen.
  bool lockLandscape = false;
};

FullScreenFlags& flags() { return *fnd::shared<FullScreenFlags>(); }

// Sets `flag` for the frames set in the scope.
struct FullScreenFrames {
  // The destructor clears the flag at scope exit, early returns included, so frames set afterwards
  // count as the host's again.
  FullScreenFrames() { flags().mySetFrame = true; }
  ~FullScreenFrames() { flags().mySetFrame = false; }
};

// Chooses the key-window path for entering full screen.
bool systemIs8OrLater() { return fnd::Device::systemVersionNumber() >= 8.0; }

gfx::Rect screenBounds() {
  const auto s = fnd::Device::current().screenBounds;
  return gfx::Rect(0, 0, s.width, s.height);
}

void postPreroll(const char* name, fnd::Dictionary userInfo = {}) {
  fnd::NotificationCenter::defaultCenter().post(name, std::move(userInfo));
}

}  // namespace

bool DWPrerollView::mySetFrame() { return flags().mySetFrame; }
bool DWPrerollView::isFullscreenFromBtn() { return flags().isFullscreenFromBtn; }
bool DWPrerollView::_lockLandscape() { return flags().lockLandscape; }
void DWPrerollView::setLockLandscape(bool v) { flags().lockLandscape = v; }

// ---- creation and show

std::shared_ptr<DWPrerollView> DWPrerollView::initWithAdResponse(std::shared_ptr<DWAdResponse> ad,
                                                                 const std::shared_ptr<ui::View>& hostView,
                                                                 const gfx::Rect& rect) {
  auto view = ui::make<DWPrerollView>();
  // Calls the base setFrame directly, skipping this class's override; playerRect_ is set
  // explicitly below.
  view->ui::View::setFrame(rect);
  view->initWithAd(std::move(ad));
  view->isPreroll_ = true;
  // Each orientation change then runs layoutSubviews, which can enter or leave full screen through
  // correctPlayerOrientation.
  fnd::Device::beginGeneratingDeviceOrientationNotifications();
  std::weak_ptr<ui::View> weak = view;
  fnd::NotificationCenter::defaultCenter().addObserver(
      view.get(), fnd::kDeviceOrientationDidChangeNotification, [weak](const fnd::Notification&) {
        if (auto self = std::static_pointer_cast<DWPrerollView>(weak.lock())) self->layoutSubviews();
      });
  view->hostView_ = hostView;
  view->playerRect_ = rect;
  view->setAlpha(1);
  view->setBackgroundColor(gfx::Color::blackColor());
  return view;
}

DWPrerollView::~DWPrerollView() = default;

void DWPrerollView::setIsInFeedAd(bool v) {
  isInFeedAd_ = v;
  // The in-list ad plays muted from its first frame.
  if (v) {
    if (auto* q = queuePlayer()) q->setMuted(true);
  }
}

void DWPrerollView::show() {
  fnd::checkMainThread("DWPrerollView::show must be called on main queue");
  auto host = hostView();
  // Without a host view the view is not added, but the rest of show still runs.
  if (host) host->addSubview(shared_from_this());
  // The host that stops waiting for its pre-roll takes it away.
  std::weak_ptr<ui::View> weak = weak_from_this();
  fnd::NotificationCenter::defaultCenter().addObserver(
      this, kDWDismissPrerollNotification, [weak](const fnd::Notification&) {
        auto self = std::static_pointer_cast<DWPrerollView>(weak.lock());
        // An ended ad (complete_) ignores the host's dismiss request.
        if (self && !self->complete_) self->dismiss();
      });
  // A video that never yields data must not hold the player's place.
  scheduleNoDataRescue();
  // Only the player layer fades in, over 0.4 s; the view's own alpha is not animated here.
  auto layer = player();
  layer->setOpacity(0);
  ui::View::animate(0.4, [layer] { layer->setOpacity(1); });
  setNeedsDisplay();
  setNeedsLayout();
}

// ---- parts

std::shared_ptr<ui::Button> DWPrerollView::playButton() {
  // Made once and cached; its tap calls resumePlayback.
  if (!playButton_) playButton_ = makePlayButton([this] { resumePlayback(); });
  return playButton_;
}

std::shared_ptr<ui::ImageView> DWPrerollView::adView() {
  if (!adView_) {
    // Built on first use: a 40%-alpha background image holding a white 15-point "Ad" label that
    // resizes with it. The badge is added as a subview here, so calling adView() is what puts it
    // on screen.
    adView_ = ui::make<ui::ImageView>(DWIOGetImageFromBundle("cellbg.png"));
    adView_->setBackgroundColor(gfx::Color::clearColor());
    adView_->setAlpha(0.4);
    auto label = ui::make<ui::Label>(gfx::Rect(0, 0, 20, 20));
    label->setFont(ui::Font::systemFontOfSize(15));
    label->setTextColor(gfx::Color::whiteColor());
    label->setText("Ad");
    label->sizeToFit();
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    adView_->addSubview(label);
    addSubview(adView_);
  }
  return adView_;
}

std::shared_ptr<ui::Button> DWPrerollView::fullscreenButton() {
  if (!fullscreenButton_) {
    // Built and added on first use; TouchUpInside runs fullscreenAction.
    fullscreenButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    fullscreenButton_->setImage(DWIOGetImageFromBundle("fullscreenBtn.png"), ui::ControlState::Normal);
    fullscreenButton_->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
    fullscreenButton_->setShowsTouchWhenHighlighted(true);
    fullscreenButton_->addTarget(this, [this](ui::Control&) { fullscreenAction(); },
                                 ui::ControlEvents::TouchUpInside);
    addSubview(fullscreenButton_);
  }
  return fullscreenButton_;
}

// ---- what the lists call

bool DWPrerollView::isInPlace() const {
  // True only while the view sits directly in its host. In full screen, or once removed, it is
  // false and resume and pause do nothing.
  auto host = hostView();
  return host && superview() == host;
}

void DWPrerollView::setMuted(bool muted) {
  // Only in-list ads obey; the mute button shows selected while sound is on.
  if (!isInFeedAd_) return;
  if (auto* q = queuePlayer()) q->setMuted(muted);
  muteButton()->setSelected(!muted);
}

void DWPrerollView::resume() {
  if (!isInPlace()) return;
  // A rewound or refreshed ad plays to a new end: hear that one.
  observeCurrentItemEnd();
  if (auto* q = queuePlayer()) q->play();
  // Runs the start callback directly, so icons, once-only tracking and the timer take the same
  // path as a real start.
  movieStartedPlaying();
  const auto& subs = subviews();
  // The fullscreen button may be the top subview or the one below it, since layoutSubviews puts
  // the play button above it; otherwise it is raised.
  if (fullscreenButton_) {
    const bool onTop = !subs.empty() && subs.back() == fullscreenButton_;
    const bool second = subs.size() >= 2 && subs[subs.size() - 2] == fullscreenButton_;
    if (!onTop && !second) bringSubviewToFront(fullscreenButton_);
  }
  // Hides the play button if it is still tappable or visible.
  if (playButton_ && (playButton_->isUserInteractionEnabled() || playButton_->alpha() > 0)) {
    playButton_->setUserInteractionEnabled(false);
    playButton_->setAlpha(0);
  }
}

void DWPrerollView::pause() {
  if (!isInPlace()) return;
  auto* q = queuePlayer();
  // Pauses only a player that is moving and reports no error.
  if (q && q->rate() != 0 && !q->error()) q->pause();
}

void DWPrerollView::setFrame(const gfx::Rect& frame) {
  ui::View::setFrame(frame);
  // For an in-list ad, a frame the host sets outside a FullScreenFrames scope becomes the inline
  // rect that exitFullScreen restores.
  if (isInFeedAd_ && !mySetFrame()) playerRect_ = frame;
}

// ---- the base's hooks

void DWPrerollView::movieStartedPlaying() {
  // The mute button shows only on in-list ads.
  muteButton()->setHidden(!isInFeedAd_);
  if (iconArray().empty()) showInteractiveIcons();
  // A play from the start (a rewind or a new ad) gets its own complete
  // tracking.
  if (auto* q = queuePlayer(); q && std::lround(q->currentTime()) < 1) completeTrackedThisPlay_ = false;
  if (!start_) {
    start_ = true;
    // In-list ads send no impression or start tracking here, but still post the started
    // notification and call the delegate once.
    if (!isInFeedAd_ && adResponse()) {
      makeTrackingCalls(adResponse()->impression());
      makeTrackingCalls(adResponse()->start());
    }
    auto self = std::static_pointer_cast<DWPrerollView>(shared_from_this());
    postPreroll(DWAdPrerollStartedNotification);
    if (auto d = delegate()) d->prerollViewDidStartPlayingVideo(*self);
  }
  auto self = shared_from_this();
  // Fades the view to full alpha over 0.75 s on every start.
  ui::View::animate(0.75, [self] { self->setAlpha(1); });
  startTimer();
}

void DWPrerollView::movieFinished() { endOfVideo(true); }

void DWPrerollView::endOfVideo(bool reachedEnd) {
  auto self = std::static_pointer_cast<DWPrerollView>(shared_from_this());
  DWIOSafeLog("movieFinished DWAdPrerollCompletedNotification");
  // The completed notification, with this view under "inFeedAd", goes out on every call, even
  // after the ad has completed.
  postPreroll(DWAdPrerollCompletedNotification, {{"inFeedAd", std::static_pointer_cast<ui::View>(self)}});
  if (complete_) return;
  if (isInFeedAd_) {
    // Every play of an in-list ad that reaches its end is tracked, once.
    if (reachedEnd && !completeTrackedThisPlay_ && adResponse()) {
      completeTrackedThisPlay_ = true;
      makeTrackingCalls(adResponse()->complete());
    }
    return;
  }
  // Complete tracking needs reachedEnd, so a pre-roll cut short by dismiss is not counted; it
  // still becomes complete_, stops observing and fades out.
  if (reachedEnd && adResponse()) makeTrackingCalls(adResponse()->complete());
  complete_ = true;
  if (auto d = delegate()) d->prerollViewDidEndPlayingVideo(*self);
  removeLoadedRangesObserver();
  auto& center = fnd::NotificationCenter::defaultCenter();
  center.removeObserver(this, media::kPlayerItemDidPlayToEndTimeNotification);
  center.removeObserver(this, ui::kApplicationDidBecomeActiveNotification);
  // After a 0.75 s fade the view leaves its superview and any own window is released.
  ui::View::animate(0.75, [self] { self->setAlpha(0); }, [self](bool) {
    self->removeFromSuperview();
    // Ended full screen in its own window: the application's window is key
    // again.
    if (self->myKeyWindow() && self->oldKeyWindow_) self->oldKeyWindow_->makeKeyAndVisible();
    self->releaseOwnWindow();
  });
  stopTimer();
}

void DWPrerollView::movieStopped() { stopTimer(); }

void DWPrerollView::registerForNotifications() {
  DWVideoAdView::registerForNotifications();
  auto& center = fnd::NotificationCenter::defaultCenter();
  // Re-registration must not add a second background observer.
  if (center.hasObserver(this, ui::kApplicationDidEnterBackgroundNotification)) return;
  std::weak_ptr<ui::View> weak = weak_from_this();
  center.addObserver(this, ui::kApplicationDidEnterBackgroundNotification, [weak](const fnd::Notification& n) {
    if (auto self = std::static_pointer_cast<DWPrerollView>(weak.lock())) self->applicationBecameInactive(n);
  });
}

void DWPrerollView::drawRect(ui::GraphicsContext& ctx, const gfx::Rect& rect) {
  DWVideoAdView::drawRect(ctx, rect);
  // Makes sure the play button exists once the view has drawn.
  playButton();
}

// ---- dismissal

void DWPrerollView::dismiss() {
  auto self = std::static_pointer_cast<DWPrerollView>(shared_from_this());
  // Runs before the delegate is asked, so the completed notification, and for a pre-roll the
  // end-of-video fade, happen whatever the delegate answers.
  endOfVideo(false);
  if (isInFeedAd_) DWIOSDK::cancelRefreshAd();
  if (auto d = delegate(); d && !d->prerollViewShouldDismiss(*self)) return;
  if (auto* q = queuePlayer()) q->pause();
  // Not in its own window: without a key window that has a root controller it returns before the
  // timer is stopped or the view removed.
  if (!myKeyWindow()) {
    auto key = ui::Application::shared()->keyWindow();
    if (!key || !key->rootViewController()) return;
    stopTimer();
    removeFromSuperview();
    postPreroll(DWAdPrerollCompletedNotification);
    if (auto d = delegate()) d->prerollViewDidDismiss(*self);
    return;
  }
  auto window = myKeyWindow();
  // Own window: the view fades over 0.2 s and the window over 0.4 s with ease-in, then
  // finishWindowDismissal tidies up.
  ui::View::animate(0.2, [self] { self->setAlpha(0); });
  ui::View::animate(0.4, 0, ui::AnimationOptions::CurveEaseIn, [window] { window->setAlpha(0); },
                    [self](bool) { self->finishWindowDismissal(); });
}

// Also works with no own window: the container and both window references are cleared in every
// case.
void DWPrerollView::releaseOwnWindow() {
  if (auto container = windowView()) container->removeFromWindow();
  windowView_.reset();
  if (auto window = myKeyWindow()) {
    window->setHidden(true);
    DWIOReleaseWindow(window);
  }
  myKeyWindow_.reset();
  oldKeyWindow_.reset();
}

void DWPrerollView::finishWindowDismissal() {
  auto self = std::static_pointer_cast<DWPrerollView>(shared_from_this());
  removeFromSuperview();
  if (oldKeyWindow_) oldKeyWindow_->makeKeyAndVisible();
  releaseOwnWindow();
  // Full screen ends with the window: the button's lock and state go with it.
  if (enteredFullScreen_ && isInFeedAd_) {
    flags().lockLandscape = false;
    flags().isFullscreenFromBtn = false;
  }
  // Reset after the flags are checked, so the check still sees how the view entered full screen.
  enteredFullScreen_ = false;
  setAlpha(1);
  postPreroll(DWAdPrerollCompletedNotification);
  if (auto d = delegate()) d->prerollViewDidDismiss(*self);
}

// ---- background

void DWPrerollView::applicationBecameInactive(const fnd::Notification&) {
  // An ended ad does not pause or show the play button when the app goes to the background.
  if (complete_) return;
  if (auto* q = queuePlayer()) q->pause();
  showPlayButtonOverPausedAd();
}

void DWPrerollView::pausedForClickThrough() {
  // A view full screen in its own window is not paused by the tap: it plays
  // on and needs no button.
  auto* q = queuePlayer();
  if (complete_ || !q || q->rate() != 0) return;
  showPlayButtonOverPausedAd();
}

void DWPrerollView::showPlayButtonOverPausedAd() {
  auto* q = queuePlayer();
  auto button = playButton();
  button->setUserInteractionEnabled(true);
  const gfx::Rect f = frame();
  // A view with zero width or height gets a zero-size button instead of a visible one.
  if (f.size.width > 0 && f.size.height > 0) button->setAlpha(1);
  else button->setFrame(gfx::Rect::zero());
  auto item = q ? q->currentItem() : nullptr;
  const double duration = item ? item->duration() : 0;
  // duration > 0 avoids dividing by zero. The ring shows the fraction left: 10 s into 30 s gives 1
  // − 10/30 ≈ 0.667.
  if (duration > 0) countDownLabel()->setProgress(static_cast<float>(1.0 - q->currentTime() / duration));
}

// Unlike the interstitial, nothing checks complete_ here; it plays and hides the button.
void DWPrerollView::resumePlayback() {
  if (auto* q = queuePlayer()) q->play();
  auto button = playButton();
  button->setUserInteractionEnabled(false);
  button->setAlpha(0);
}

// ---- layout

void DWPrerollView::layoutSubviews() {
  ui::View::layoutSubviews();
  const double W = bounds().size.width, H = bounds().size.height;
  const double b = logoBGView() ? logoBGView()->frame().size.height : 0;
  // roomy (over 20 on each side) places the badge and ring; roomier (over 25) places the
  // fullscreen and mute buttons.
  const bool roomy = W > 20 && H > 20;
  const bool roomier = W > 25 && H > 25;

  auto ring = countDownLabel();
  ring->setFrame(gfx::Rect(4, 4, 50, 20));
  if (isInFeedAd_) {
    auto badge = adView();
    badge->setFrame(roomy ? gfx::Rect(4, 4, 25, 20) : gfx::Rect(0, 0, W, H));
    for (const auto& sub : badge->subviews())
      sub->setFrame(gfx::Rect(0, 0, badge->frame().size.width, badge->frame().size.height));
    auto full = fullscreenButton();
    if (roomier) {
      // Insets of 12.5 top and bottom and 8 at the sides leave a 21×22 image area in the 37×47
      // button. In a 320×180 view the button sits at (283, 133).
      full->setContentEdgeInsets(gfx::EdgeInsets{12.5, 8, 12.5, 8});
      full->setFrame(gfx::Rect(W - 37, H - 47, 37, 47));
    } else {
      full->setContentEdgeInsets(gfx::EdgeInsets{0, 0, 0, 0});
      full->setFrame(gfx::Rect::zero());
    }
  }
  // In-list, the ring goes bottom-left: H 180 puts it at (12, 148). A pre-roll's ring sits at (7,
  // 7).
  if (roomy) ring->setFrame(isInFeedAd_ ? gfx::Rect(12, H - 32, 20, 20) : gfx::Rect(7, 7, 20, 20));
  else ring->setFrame(gfx::Rect(0, 0, W, H));
  const double f = fullscreenButton_ ? fullscreenButton_->frame().size.width : 0;
  // f keeps the mute button left of the fullscreen button: W 320, H 180 and f 37 give (246, 143);
  // with no fullscreen button it is at x 283.
  muteButton()->setFrame(roomier ? gfx::Rect(W - 37 - f, H - 37, 25, 25) : gfx::Rect(0, 0, W, H));
  closeButton()->setFrame(gfx::Rect(W - 32, 0, 32, 32));
  endCardView()->setFrame(gfx::Rect(0, 0, W, H));
  if (fullscreenButton_) bringSubviewToFront(fullscreenButton_);
  double x = W - 34;
  for (const auto& icon : iconArray()) {
    icon->setFrame(gfx::Rect(x, H - b / 2 - 12, 24, 24));
    x -= 34;
  }
  // A bar is made here if none exists and kept 34 high at alpha 0, so b is 34 on later passes and
  // the icons stay centred on it.
  if (!logoBGView()) {
    auto bar = ui::make<ui::View>();
    addSubview(bar);
    setLogoBGView(bar);
  }
  logoBGView()->setFrame(gfx::Rect(0, H - 34, W, 34));
  logoBGView()->setAlpha(0);
  // Called only for its side effect before the container is fetched.
  player();
  auto container = playerContainer();
  sendSubviewToBack(container);
  container->setFrame(bounds());
  player()->setFrame(gfx::Rect(0, 0, container->frame().size.width, container->frame().size.height));
  // Can enter or leave full screen on any layout pass.
  correctPlayerOrientation();

  auto button = playButton();
  // Alternates between the two sizes on successive passes, as it always
  // has; the picture stays centred either way.
  const gfx::Rect pf = button->frame();
  const auto image = button->imageForState(ui::ControlState::Normal);
  const gfx::Size imageSize = image ? image->size() : gfx::Size(0, 0);
  // A 60×60 button in a 320×180 view grows to 320×180; on the next pass it is no longer smaller,
  // so it returns to its image size.
  if (pf.size.width < W && pf.size.height < H) button->setFrame(gfx::Rect(pf.origin.x, pf.origin.y, W, H));
  else button->setFrame(gfx::Rect(0, 0, imageSize.width, imageSize.height));
  button->setCenter(gfx::Point(container->frame().size.width / 2, container->frame().size.height / 2));
  bringSubviewToFront(button);
}

// ---- full screen and orientation

void DWPrerollView::correctPlayerOrientation() {
  const auto o = fnd::Device::current().orientation;
  // A landscape device clears the button's lock for an in-list ad, which then stays inline; a
  // pre-roll goes full screen. Face up, face down and unknown change nothing.
  if (isInFeedAd_ && fnd::isLandscape(o)) flags().lockLandscape = false;
  if (fnd::isPortrait(o)) {
    if (!flags().lockLandscape) exitFullScreen();
  } else if (fnd::isLandscape(o) && !isInFeedAd_) {
    enterFullScreen();
  }
}

void DWPrerollView::enterFullScreen() {
  auto self = shared_from_this();
  // On system 8 or later a pre-roll moves onto the current key window. Older systems and every
  // in-list ad get a new alert-level window of their own.
  const bool keyWindowCase = systemIs8OrLater() && !isInFeedAd_;
  bool fadeIn = false;
  if (!enteredFullScreen_) {
    if (keyWindowCase) {
      // Fades in only when the view was not already in a superview.
      fadeIn = !superview();
      if (auto key = ui::Application::shared()->keyWindow()) key->addSubview(self);
      FullScreenFrames framing;
      ui::View::setFrame(screenBounds());
    } else {
      // Saved before the new window becomes key, so exitFullScreen or a dismissal can give key
      // status back.
      oldKeyWindow_ = ui::Application::shared()->keyWindow();
      auto window = ui::make<ui::Window>(screenBounds());
      myKeyWindow_ = window;
      DWIOKeepWindow(window);
      window->setOpaque(false);
      window->setWindowLevel(ui::WindowLevel::Alert);
      window->setBackgroundColor(gfx::Color::blackColor());
      window->setHidden(false);
      window->setRootViewController(ui::make<ui::ViewController>());
      window->makeKeyAndVisible();
      auto container = ui::WindowContainer::containerInWindow(window);
      windowView_ = container;
      // An in-list ad's container allows only landscape.
      if (isInFeedAd_) container->setSupportedInterfaceOrientations(ui::InterfaceOrientationMask::Landscape);
      FullScreenFrames framing;
      container->addViewToContainer(self);
      setAutoresizingMask(ui::Autoresizing::None);
    }
    enteredFullScreen_ = true;
    if (fadeIn) {
      setAlpha(0);
      ui::View::animate(0.4, [self] { self->setAlpha(1); });
    }
  }
  // Runs on every call, even when already full screen; for an in-list ad it returns at once.
  orientationChanged();
  if (keyWindowCase) {
    if (auto parent = superview()) parent->bringSubviewToFront(self);
  } else if (auto container = windowView()) {
    container->bringSubviewToFront(self);
  }
}

void DWPrerollView::exitFullScreen() {
  // Does nothing unless enterFullScreen ran.
  if (!enteredFullScreen_) return;
  auto self = shared_from_this();
  if (auto host = hostView()) host->addSubview(self);
  // The transform goes back to identity before playerRect_ is restored, so the frame is applied
  // unrotated.
  setTransform(gfx::AffineTransform::identity());
  ui::View::setFrame(playerRect_);
  if (oldKeyWindow_) oldKeyWindow_->makeKeyAndVisible();
  releaseOwnWindow();
  enteredFullScreen_ = false;
  if (!isInFeedAd_) {
    orientationChanged();
    return;
  }
  // Back in its row, the in-list view lets go of the button's landscape lock.
  flags().lockLandscape = false;
  const double c = transform().c;
  // closeFullscreen runs fullscreenAction, which calls exitFullScreen again. That call returns at
  // once because enteredFullScreen_ is already false, and isFullscreenFromBtn is then cleared.
  if (c == -1 || c == 1 || isFullscreenFromBtn()) closeFullscreen();
}

void DWPrerollView::orientationChanged() {
  if (isInFeedAd_) return;
  // Unless isVistaSDK() is true, a landscape status bar leaves the transform as it is.
  if (!isVistaSDK() && ui::isLandscape(ui::Application::shared()->statusBarOrientation())) return;
  const auto o = fnd::Device::current().orientation;
  const auto t = transform();
  // A c of −1 or 1 marks the quarter turn this method applied for LandscapeLeft or LandscapeRight,
  // so a matching orientation is not turned again.
  if (t.c == -1 && o == fnd::DeviceOrientation::LandscapeLeft) return;
  if (t.c == 1 && o == fnd::DeviceOrientation::LandscapeRight) return;
  if (o == fnd::DeviceOrientation::Unknown || o == fnd::DeviceOrientation::FaceUp ||
      o == fnd::DeviceOrientation::FaceDown)
    return;
  const gfx::Point origin = frame().origin;
  const double angle = o == fnd::DeviceOrientation::LandscapeLeft    ? 90
                       : o == fnd::DeviceOrientation::LandscapeRight ? -90
                                                                     : 0;
  const auto s = fnd::Device::current().screenBounds;
  FullScreenFrames framing;
  if (angle == 0) {
    setTransform(gfx::AffineTransform::identity());
    setVisibleFrame(gfx::Rect(origin.x, origin.y, playerRect_.size.width, playerRect_.size.height));
    return;
  }
  // Degrees become radians, so 90 gives π/2, and the rotation is then shifted by (80, 100).
  setTransform(gfx::AffineTransform::rotation(angle / 180 * std::numbers::pi).translated(80, 100));
  // The rotated frame is the screen in portrait proportions: a 568×320 screen gives 320 wide and
  // 568 high.
  setVisibleFrame(gfx::Rect(origin.x, origin.y, std::min(s.width, s.height), std::max(s.width, s.height)));
}

// Centring at (0, 0) and reading the frame gives the offset of the frame's origin from the centre,
// and the second centre moves that origin onto r's origin. Unrotated, a 100×50 bounds gives frame
// origin (−50, −25), so the centre becomes (x + 50, y + 25).
void DWPrerollView::setVisibleFrame(const gfx::Rect& r) {
  const auto t = transform();
  // A quarter turn lays the view's own width along the frame's height.
  const bool across = std::abs(t.c) == 1;
  setBounds(gfx::Rect(0, 0, across ? r.size.height : r.size.width, across ? r.size.width : r.size.height));
  setCenter(gfx::Point(0, 0));
  const gfx::Rect seen = frame();
  setCenter(gfx::Point(r.origin.x - seen.origin.x, r.origin.y - seen.origin.y));
}

void DWPrerollView::fullscreenAction() {
  auto self = shared_from_this();
  if (isFullscreenFromBtn()) {
    exitFullScreen();
    flags().isFullscreenFromBtn = false;
  } else {
    enterFullScreen();
    // The lock is set after entering, so a portrait device does not take the view straight back
    // out of full screen.
    flags().lockLandscape = true;
    flags().isFullscreenFromBtn = true;
  }
}

void DWPrerollView::closeFullscreen() {
  // Acts only when full screen came from the button.
  if (isFullscreenFromBtn()) fullscreenAction();
}

std::string DWPrerollView::readableState() const {
  auto* q = queuePlayer();
  const auto item = q ? q->currentItem() : nullptr;
  std::string state = isInFeedAd_ ? "in-list ad" : "pre-roll ad";
  // A missing player reads as paused at 0.
  state += q && q->rate() > 0 ? ": playing " : ": paused ";
  state += media::clockText(q ? q->currentTime() : 0) + " / " + media::clockText(item ? item->duration() : 0);
  if (enteredFullScreen_) state += " (full screen)";
  return state;
}

// ---- the hosting controller

void DWPrerollViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  if (prerollView_) view()->addSubview(prerollView_);
}

void DWPrerollViewController::fitPrerollView() {
  // Sizes the preroll view to the controller's view whenever it is shown or rotated.
  if (prerollView_) prerollView_->setFrame(view()->bounds());
}

void DWPrerollViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  fitPrerollView();
}

void DWPrerollViewController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation, double) {
  fitPrerollView();
  // Marks layout as needed instead of forcing it; the view lays out on the next pass.
  if (prerollView_) prerollView_->setNeedsLayout();
}

void DWPrerollViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) {
  fitPrerollView();
  if (prerollView_) prerollView_->setNeedsLayout();
}

// Does nothing with the presses and does not call the base.
void DWPrerollViewController::pressesBegan(const std::vector<int>&) {}
