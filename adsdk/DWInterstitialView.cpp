/*
 * Shows a video ad full screen in a window it creates at alert level, and closes that window
 * again. initWithAdResponse builds the view and subscribes it to the host's dismiss notification.
 * show remembers the current key window, puts the view under a DWInterstitialAlertViewController
 * in the new window and fades the window in. The base DWVideoAdView's playback callbacks send
 * impression, start and complete tracking once each, guarded by start_ and complete_. dismiss
 * fades the window out and hands key status back, with dismissed_ and closed_ keeping an ended ad
 * quiet and a repeated dismissal from closing it twice.
 */
#include "adsdk/DWInterstitialView.h"

#include "adsdk/DWEndCardView.h"
#include "adsdk/DWIOSDK.h"
#include "fnd/Device.h"
#include "media/MoviePlayerController.h"
#include "ui/Application.h"
#include "ui/GraphicsContext.h"

namespace {

// Posts on the default center with no user info; every interstitial notification in this file goes
// through it.
void post(const char* name) { fnd::NotificationCenter::defaultCenter().post(name); }

}  // namespace

std::shared_ptr<DWInterstitialView> DWInterstitialView::initWithAdResponse(std::shared_ptr<DWAdResponse> ad) {
  auto view = ui::make<DWInterstitialView>();
  view->initWithAd(std::move(ad));
  view->isPreroll_ = false;
  // The observer captures only a weak reference, so the registration does not keep the view alive;
  // once the view is gone the lock fails and the notification is ignored.
  std::weak_ptr<ui::View> weak = view;
  fnd::NotificationCenter::defaultCenter().addObserver(view.get(), kDWDismissInterstitialNotification,
                                                       [weak](const fnd::Notification&) {
                                                         if (auto self = weak.lock())
                                                           std::static_pointer_cast<DWInterstitialView>(self)->dismiss();
                                                       });
  // Called only for its side effect; the returned button is not used here.
  view->closeButton();
  return view;
}

void DWInterstitialView::show() {
  fnd::checkMainThread("DWInterstitialView::show must be called on main queue");
  auto self = std::static_pointer_cast<DWInterstitialView>(shared_from_this());
  // Saved before the new window becomes key, so dismiss can hand key status back to it.
  oldKeyWindow_ = ui::Application::shared()->keyWindow();
  auto controller = DWInterstitialAlertViewController::initWithInterstitialView(self);
  controller->view()->setBackgroundColor(gfx::Color::blackColor());
  const auto screen = fnd::Device::current().screenBounds;
  auto window = ui::make<ui::Window>(gfx::Rect(0, 0, screen.width, screen.height));
  // Held weakly. DWIOKeepWindow is what holds the window while it is shown, and dismiss uses a
  // live lock() to tell that the ad is still in its own window.
  myKeyWindow_ = window;
  DWIOKeepWindow(window);
  // The window starts transparent and non-opaque so the animation below can take it from alpha 0
  // to 1 over 0.4 s.
  window->setAlpha(0);
  window->setOpaque(false);
  window->setWindowLevel(ui::WindowLevel::Alert);
  window->setBackgroundColor(gfx::Color::blackColor());
  window->setHidden(false);
  window->makeKeyAndVisible();
  window->setRootViewController(controller);
  // Matches the controller view's bounds so the ad fills the window before its first layout.
  setFrame(controller->view()->bounds());
  ui::View::animate(0.4, [window] {
    window->setAlpha(1);
    window->setOpaque(true);
  });
  setNeedsDisplay();
  setNeedsLayout();
  // A video that never yields data must not hold the screen.
  scheduleNoDataRescue();
}

// ---- playback

void DWInterstitialView::showLogo() {
  // Adds a 34-point black bar along the bottom edge, behind every other subview, then fades the
  // bar to 0.25 and the logo and icons to 1 over 0.75 s. In a 320×568 view the bar is at (0, 534,
  // 320, 34).
  const double W = bounds().size.width, H = bounds().size.height;
  auto bar = ui::make<ui::View>(gfx::Rect(0, H - 34, W, 34));
  bar->setBackgroundColor(gfx::Color::blackColor());
  bar->setAlpha(0);
  addSubview(bar);
  sendSubviewToBack(bar);
  setLogoBGView(bar);
  auto logo = driftWellImageView();
  auto icons = iconArray();
  ui::View::animate(0.75, [bar, logo, icons] {
    bar->setAlpha(0.25);
    if (logo) logo->setAlpha(1);
    for (const auto& icon : icons) icon->setAlpha(1);
  });
}

void DWInterstitialView::movieStartedPlaying() {
  // A dismissed ad ignores late start callbacks, so no tracking, notification or timer follows a
  // dismissal.
  if (dismissed_) return;
  // The checks make the logo bar and icons only on the first start, so a resume does not stack
  // duplicates.
  if (!logoBGView()) showLogo();
  if (iconArray().empty()) showInteractiveIcons();
  // start_ limits the impression and start tracking, the started notification and the delegate
  // call to one per view, however often playback restarts.
  if (!start_) {
    start_ = true;
    if (adResponse()) {
      makeTrackingCalls(adResponse()->impression());
      makeTrackingCalls(adResponse()->start());
    }
    post(DWAdInterstitialStartedNotification);
    if (auto d = delegate()) d->interstitialViewDidStartPlayingVideo(*this);
  }
  // The timer restarts on every start, resumes included.
  startTimer();
}

void DWInterstitialView::movieFinished() {
  // Holds a strong reference for the whole call, so a delegate that lets go of the view in its
  // callback does not destroy it mid-method.
  auto self = shared_from_this();
  if (!complete_) {
    complete_ = true;
    if (adResponse()) makeTrackingCalls(adResponse()->complete());
    post(DWAdInterstitialCompletedNotification);
    if (auto d = delegate()) d->interstitialViewDidEndPlayingVideo(*this);
  }
  showCloseButton();
  stopTimer();
  // Only interactive ads get the end card; the others end with just the close button.
  if (adResponse() && adResponse()->isInteractive()) showEndCard();
}

// A stop short of the end shows the close button and halts the timer but sends no completion
// tracking.
void DWInterstitialView::movieStopped() {
  showCloseButton();
  stopTimer();
}

void DWInterstitialView::showEndCard() {
  auto card = endCardView();
  // With the recognizer gone, taps over the card no longer reach the video's tap handling.
  if (auto tap = videoTapGestureRecognizer()) removeGestureRecognizer(tap);
  ui::View::animate(0.5, [card] { card->setAlpha(1); });
  // The card draws itself (and makes its close button) once it is seen.
  ui::RecordingGraphicsContext ctx;
  card->drawRect(ctx, card->bounds());
  // The close button and the small icons stay above the card.
  bringSubviewToFront(closeButton());
  for (const auto& icon : iconArray()) bringSubviewToFront(icon);
}

void DWInterstitialView::applicationBecameActive(const fnd::Notification&) {
  // A dismissed ad stays quiet; one that has ended has nothing to play.
  if (complete_ || dismissed_) return;
  // Resumes the player and hides any play button that a click-through pause left showing.
  if (auto* q = queuePlayer()) q->play();
  hidePlayButton();
}

// ---- the play button of a click-through

std::shared_ptr<ui::Button> DWInterstitialView::playButton() {
  // Made once and cached in playButton_; its tap calls resumePlayback on this view.
  if (!playButton_) playButton_ = makePlayButton([this] { resumePlayback(); });
  return playButton_;
}

void DWInterstitialView::pausedForClickThrough() {
  auto* q = queuePlayer();
  // The button appears only when a player exists and has actually stopped (rate 0); an ended,
  // dismissed or still-playing ad gets none.
  if (complete_ || dismissed_ || !q || q->rate() != 0) return;
  auto button = playButton();
  if (auto container = playerContainer()) button->setCenter(container->center());
  bringSubviewToFront(button);
  button->setUserInteractionEnabled(true);
  button->setAlpha(1);
}

void DWInterstitialView::resumePlayback() {
  if (complete_ || dismissed_) return;
  if (auto* q = queuePlayer()) q->play();
  hidePlayButton();
}

void DWInterstitialView::hidePlayButton() {
  // Checks the field rather than calling playButton(), which would create a button just to hide
  // it.
  if (!playButton_) return;
  playButton_->setUserInteractionEnabled(false);
  playButton_->setAlpha(0);
}

// ---- drawing and layout

void DWInterstitialView::drawRect(ui::GraphicsContext& ctx, const gfx::Rect& rect) {
  DWVideoAdView::drawRect(ctx, rect);
  // The opened notification goes out on every drawRect pass, so a redraw posts it again.
  post(DWAdInterstitialOpenedNotification);
}

void DWInterstitialView::layoutSubviews() {
  ui::View::layoutSubviews();
  const double W = bounds().size.width, H = bounds().size.height;
  // b is the logo bar's height (34 once showLogo has run, else 0) and centres the logo and icons
  // in the bar. With H 568 and b 34 the logo's y is 568 − 17 − 9.5 = 541.5 and each icon's y is
  // 539.
  const double b = logoBGView() ? logoBGView()->frame().size.height : 0;
  const auto o = ui::Application::shared()->statusBarOrientation();
  const bool portrait = o == ui::InterfaceOrientation::Portrait || o == ui::InterfaceOrientation::PortraitUpsideDown;
  // The 20×20 countdown sits at (4, 4) only when the view is wider and taller than 20; a smaller
  // view gives it the whole bounds.
  countDownLabel()->setFrame(W > 20 && H > 20 ? gfx::Rect(4, 4, 20, 20) : gfx::Rect(0, 0, W, H));
  // A 32×32 close button in the top-right corner: W 320 puts it at x 288.
  closeButton()->setFrame(gfx::Rect(W - 32, 0, 32, 32));
  if (auto logo = driftWellImageView()) logo->setFrame(gfx::Rect(10, H - b / 2 - 9.5, 120, 19));
  endCardView()->setFrame(gfx::Rect(0, 0, W, H));
  // Icons run right to left from W − 34, 34 apart: W 320 gives x 286, 252, 218, and so on.
  double x = W - 34;
  for (const auto& icon : iconArray()) {
    icon->setFrame(gfx::Rect(x, H - b / 2 - 12, 24, 24));
    x -= 34;
  }
  if (logoBGView()) logoBGView()->setFrame(gfx::Rect(0, H - 34, W, 34));
  // Called only for its side effect before the container is fetched; the result is not used.
  player();
  auto container = playerContainer();
  // In portrait the container leaves 40 points at the top and bottom, so 320×568 gives (0, 40,
  // 320, 488); in landscape it fills the view.
  container->setFrame(portrait ? gfx::Rect(0, 40, W, H - 80) : bounds());
  player()->setFrame(gfx::Rect(0, 0, container->frame().size.width, container->frame().size.height));
  // Sent to the back so every control is drawn over the video.
  sendSubviewToBack(container);
  if (playButton_) playButton_->setCenter(container->center());
}

// ---- dismissal

void DWInterstitialView::dismiss() {
  // This strong reference is captured by the animation closures, keeping the view alive until the
  // fade completes.
  auto self = std::static_pointer_cast<DWInterstitialView>(shared_from_this());
  // Closed already: the hosts answer the closed notification with another
  // dismissal, which must not close it again (and again).
  if (closed_ && !myKeyWindow_.lock()) return;
  // A delegate that answers false stops everything: the player is not paused and no flag changes.
  if (auto d = delegate(); d && !d->interstitialViewShouldDismiss(*self)) return;
  if (auto* q = queuePlayer()) q->pause();
  // Once dismissed the ad is over: its clock lets go of it.
  dismissed_ = true;
  stopTimer();
  // Still in its own window: the view fades over 0.2 s and the window over 0.4 s with ease-in. The
  // completion then restores the earlier key window, hides and releases this one, clears both
  // window references and resets the view's alpha.
  if (auto window = myKeyWindow_.lock()) {
    ui::View::animate(0.2, [self] { self->setAlpha(0); });
    ui::View::animate(0.4, 0, ui::AnimationOptions::CurveEaseIn, [window] { window->setAlpha(0); },
                      [self, window](bool) {
                        self->removeFromSuperview();
                        if (self->oldKeyWindow_) self->oldKeyWindow_->makeKeyAndVisible();
                        window->setHidden(true);
                        window->setRootViewController(nullptr);
                        DWIOReleaseWindow(window);
                        self->myKeyWindow_.reset();
                        self->oldKeyWindow_.reset();
                        self->setAlpha(1);
                        // closed_ is set, and myKeyWindow_ is already reset, before the closed
                        // notification goes out, so the host's answering dismissal stops at the
                        // early return.
                        self->closed_ = true;
                        post(DWAdInterstitialClosedNotification);
                        if (auto d = self->delegate()) d->interstitialViewDidDismiss(*self);
                      });
    return;
  }
  // No own window: the key window's root controller is asked to dismiss what it presents. Without
  // a key window or root controller nothing closes, and closed_ stays false.
  auto key = ui::Application::shared()->keyWindow();
  auto root = key ? key->rootViewController() : nullptr;
  if (!root) return;
  root->dismissViewControllerAnimated(true, [self] {
    self->closed_ = true;
    post(DWAdInterstitialClosedNotification);
    if (auto d = self->delegate()) d->interstitialViewDidDismiss(*self);
  });
}

// Reads "ended", "playing" or "paused", then the current time and duration as clock text; a
// missing player or item counts as 0.
std::string DWInterstitialView::readableState() const {
  auto* q = queuePlayer();
  const auto item = q ? q->currentItem() : nullptr;
  std::string state = "interstitial ad: ";
  if (complete_) state += "ended ";
  else state += q && q->rate() > 0 ? "playing " : "paused ";
  state += media::clockText(q ? q->currentTime() : 0) + " / " + media::clockText(item ? item->duration() : 0);
  return state;
}

// ---- the window's root controller

void DWInterstitialAlertViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  // Adds the view only when one was given.
  if (interstitialView_) view()->addSubview(interstitialView_);
}

void DWInterstitialAlertViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (interstitialView_) interstitialView_->setFrame(view()->bounds());
}

// Sets the frame and forces layout of the view and its end card at once, inside the rotation
// callback, instead of waiting for the next layout pass.
void DWInterstitialAlertViewController::relayout() {
  if (!interstitialView_) return;
  interstitialView_->setFrame(view()->bounds());
  interstitialView_->setNeedsLayout();
  interstitialView_->layoutIfNeeded();
  if (auto card = interstitialView_->endCardView()) {
    card->setNeedsLayout();
    card->layoutIfNeeded();
  }
}

// Runs the same re-fit as the end of the rotation, so the layout follows the animation.
void DWInterstitialAlertViewController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation,
                                                                                  double) {
  relayout();
}

void DWInterstitialAlertViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) { relayout(); }
