#pragma once
// The ad view that plays inside another view of the host instead of over the
// whole application. Two modes, fixed by isInFeedAd right after creation:
//
// - pre-roll: shown at once over its host view (the application window) at
//   the player's rectangle; it starts when its video has data, goes full
//   screen while the device is held in landscape, removes itself at the end
//   of the video and reports by the pre-roll notifications. A video that
//   yields no data gets the close button after kDWAdNoDataCloseDelay
//   seconds; the host that stops waiting for it
//   ("com.rodidiv.dwiossdk.dismisspreroll") takes it away;
// - in-list: handed to a list that places it over an ad row and drives it
//   (resume, pause, setMuted, closeFullscreen, dismiss); it plays muted, shows
//   an "Ad" badge, a mute and a fullscreen button, never removes itself, and
//   goes full screen (landscape, in a window of its own) only by its button.
//
// Paused by going to the background or by a tap on the video (which opens
// the click-through address), the ad shows its play button, and goes on at
// a tap on it (or, in-list, when its list resumes it).
//
// The "complete" tracking goes out only for a video that played to its end
// (in-list: once for each play that did); a close or a dismissal before the
// end sends none.
//
// What both modes share with the interstitial is the base DWVideoAdView.
#include <memory>

#include "adsdk/DWVideoAdView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/WindowContainer.h"

class DWPrerollView;

// Every method is optional.
class DWPrerollViewDelegate {
public:
  virtual ~DWPrerollViewDelegate() = default;
  virtual void prerollViewDidStartPlayingVideo(DWPrerollView&) {}
  // Pre-roll mode only, at the first end of the video.
  virtual void prerollViewDidEndPlayingVideo(DWPrerollView&) {}
  // False keeps the view (after the end-of-video handling dismiss runs first).
  virtual bool prerollViewShouldDismiss(DWPrerollView&) { return true; }
  virtual void prerollViewDidDismiss(DWPrerollView&) {}
};

class DWPrerollView : public DWVideoAdView {
public:
  // A view for the reply in `hostView` at `rect` (host coordinates), not yet
  // on screen.
  static std::shared_ptr<DWPrerollView> initWithAdResponse(std::shared_ptr<DWAdResponse> ad,
                                                           const std::shared_ptr<ui::View>& hostView,
                                                           const gfx::Rect& rect);
  ~DWPrerollView() override;

  // Pre-roll mode: into the host view, the video fading in over 0.4 s.
  void show();

  bool isInFeedAd() const { return isInFeedAd_; }
  void setIsInFeedAd(bool v);
  std::shared_ptr<ui::View> hostView() const { return hostView_.lock(); }
  void setHostView(const std::shared_ptr<ui::View>& v) { hostView_ = v; }
  // Where the view goes back to after full screen.
  const gfx::Rect& playerRect() const { return playerRect_; }
  void setPlayerRect(const gfx::Rect& r) { playerRect_ = r; }
  std::shared_ptr<DWPrerollViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<DWPrerollViewDelegate>& d) { delegate_ = d; }

  // ---- parts, each made on first use
  std::shared_ptr<ui::Button> playButton();
  std::shared_ptr<ui::ImageView> adView();
  std::shared_ptr<ui::Button> fullscreenButton();
  // No maker's logo in this view.
  std::shared_ptr<ui::ImageView> driftWellImageView() override { return nullptr; }

  // ---- what the lists call on an in-list view
  void setMuted(bool muted);
  void resume();
  void pause() override;
  void closeFullscreen();
  void dismiss() override;
  void setFrame(const gfx::Rect& frame) override;

  // ---- the base's hooks
  void movieStartedPlaying() override;
  void movieFinished() override;
  void movieStopped() override;
  void applicationBecameActive(const fnd::Notification&) override {}
  // Paused for its click-through: the play button waits for a tap, as after
  // going to the background.
  void pausedForClickThrough() override;
  void registerForNotifications() override;
  void drawRect(ui::GraphicsContext& ctx, const gfx::Rect& rect) override;
  void layoutSubviews() override;

  void resumePlayback();
  void applicationBecameInactive(const fnd::Notification&);

  // ---- full screen and orientation
  void correctPlayerOrientation();
  void enterFullScreen();
  void exitFullScreen();
  void orientationChanged();
  void fullscreenAction();
  // The application's key window while full screen uses the own window.
  const std::shared_ptr<ui::Window>& oldKeyWindow() const { return oldKeyWindow_; }
  std::shared_ptr<ui::Window> myKeyWindow() const { return myKeyWindow_.lock(); }
  std::shared_ptr<ui::WindowContainer> windowView() const { return windowView_.lock(); }
  // Full screen is on (by rotation or by the button).
  bool enteredFullScreen() const { return enteredFullScreen_; }

  // Process-wide: frames set by full screen (not recorded as playerRect);
  // full screen entered with the button; the button's landscape lock.
  static bool mySetFrame();
  static bool isFullscreenFromBtn();
  static bool _lockLandscape();
  static void setLockLandscape(bool v);

  std::string readableState() const override;

protected:
  bool isInListMode() const override { return isInFeedAd_; }
  bool needsNoDataRescue() const override { return !isInFeedAd_ && !start_ && !complete_ && superview() != nullptr; }

private:
  // The end-of-video handling: at the video's end (reached) and at the start
  // of every dismissal; only a reached end is tracked as complete.
  void endOfVideo(bool reachedEnd);
  // In its host view (not full screen, not removed).
  bool isInPlace() const;
  // Places the view so that what is seen of it (its transformed frame) is `r`.
  void setVisibleFrame(const gfx::Rect& r);
  // The end of the own-window dismissal: the window goes, the key window
  // comes back.
  void finishWindowDismissal();
  // The own window and its container go; the key window stays as it is.
  void releaseOwnWindow();
  // The paused ad's play button takes touches and shows (where the view has
  // a size), and the ring shows the part still to play.
  void showPlayButtonOverPausedAd();

  bool isInFeedAd_ = false;
  std::weak_ptr<ui::View> hostView_;
  gfx::Rect playerRect_;
  std::weak_ptr<DWPrerollViewDelegate> delegate_;
  std::shared_ptr<ui::Button> playButton_;
  std::shared_ptr<ui::ImageView> adView_;
  std::shared_ptr<ui::Button> fullscreenButton_;
  std::shared_ptr<ui::Window> oldKeyWindow_;
  // The own window is kept by the SDK while it exists (DWIOKeepWindow), the
  // container by the window.
  std::weak_ptr<ui::Window> myKeyWindow_;
  std::weak_ptr<ui::WindowContainer> windowView_;
  bool enteredFullScreen_ = false;
  bool playButtonFullSize_ = false;
  // The complete tracking of the current play has been sent (in-list mode,
  // where every play is tracked to its end once).
  bool completeTrackedThisPlay_ = false;
};

// The controller that can host a pre-roll view full size (nothing in the
// application makes one).
class DWPrerollViewController : public ui::ViewController {
public:
  explicit DWPrerollViewController(std::shared_ptr<ui::View> prerollView) : prerollView_(std::move(prerollView)) {}
  static std::shared_ptr<DWPrerollViewController> initWithPrerollView(std::shared_ptr<ui::View> prerollView) {
    return std::make_shared<DWPrerollViewController>(std::move(prerollView));
  }
  const std::shared_ptr<ui::View>& prerollView() const { return prerollView_; }
  void setPrerollView(std::shared_ptr<ui::View> v) { prerollView_ = std::move(v); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o, double duration) override;
  void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;
  // Remote presses (5 is the Menu press) are all taken here; none is passed on.
  void pressesBegan(const std::vector<int>& pressTypes);

private:
  void fitPrerollView();
  std::shared_ptr<ui::View> prerollView_;
};
