#pragma once
// The full-screen video ad: it opens a window of its own above everything
// (alert level), plays the ad with the base DWVideoAdView's machinery, shows
// the end card when an interactive ad ends, and closes its window again when
// it is dismissed, giving the key status back to the window that had it. It
// reports by the interstitial notifications; the host closes it with
// "com.rodidiv.dwiossdk.dismissinterstitial".
//
// An ad whose video never yields data still gets its close button, after
// kDWAdNoDataCloseDelay seconds; so does one whose video stalls after it
// started, that long after it last moved on (before its close delay, or
// without one), so that neither the user nor the screen that asked for it
// waits for good.
//
// A tap on the video pauses the ad and opens its click-through address; the
// ad goes on when the application becomes active again or, since nothing
// on this host says when the person comes back, at a tap on the play button
// that the pause shows over the video.
#include <memory>

#include "adsdk/DWVideoAdView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

// What the host posts to close a shown interstitial (any sender).
inline constexpr const char* kDWDismissInterstitialNotification = "com.rodidiv.dwiossdk.dismissinterstitial";

class DWInterstitialView;

// Every method is optional.
class DWInterstitialViewDelegate {
public:
  virtual ~DWInterstitialViewDelegate() = default;
  // False stops the dismissal: the ad goes on.
  virtual bool interstitialViewShouldDismiss(DWInterstitialView&) { return true; }
  virtual void interstitialViewDidDismiss(DWInterstitialView&) {}
  virtual void interstitialViewDidStartPlayingVideo(DWInterstitialView&) {}
  virtual void interstitialViewDidEndPlayingVideo(DWInterstitialView&) {}
};

class DWInterstitialView : public DWVideoAdView {
public:
  // The view for the reply, not yet shown, listening for the host's dismiss
  // notification.
  static std::shared_ptr<DWInterstitialView> initWithAdResponse(std::shared_ptr<DWAdResponse> ad);

  // Into a window of its own, fading in over 0.4 s.
  void show();
  void dismiss() override;

  std::shared_ptr<DWInterstitialViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<DWInterstitialViewDelegate>& d) { delegate_ = d; }
  // The key window at the moment show ran; key again once dismissed, then
  // cleared.
  const std::shared_ptr<ui::Window>& oldKeyWindow() const { return oldKeyWindow_; }
  std::shared_ptr<ui::Window> myKeyWindow() const { return myKeyWindow_.lock(); }

  void movieStartedPlaying() override;
  void movieFinished() override;
  void movieStopped() override;
  void applicationBecameActive(const fnd::Notification&) override;
  void pausedForClickThrough() override;
  // The play button over an ad paused for its click-through (made on first
  // use, hidden until then); its tap is resumePlayback.
  std::shared_ptr<ui::Button> playButton();
  void resumePlayback();
  void drawRect(ui::GraphicsContext& ctx, const gfx::Rect& rect) override;
  void layoutSubviews() override;

  void showLogo();
  void showEndCard();

  std::string readableState() const override;

protected:
  bool needsNoDataRescue() const override { return !start_ && !dismissed_; }
  bool needsStallRescue() const override { return start_ && !complete_ && !dismissed_; }

private:
  void hidePlayButton();

  std::weak_ptr<DWInterstitialViewDelegate> delegate_;
  std::shared_ptr<ui::Button> playButton_;
  std::shared_ptr<ui::Window> oldKeyWindow_;
  // Kept by the SDK while shown (DWIOKeepWindow).
  std::weak_ptr<ui::Window> myKeyWindow_;
  // A dismissal has gone through: the ad does not play again.
  bool dismissed_ = false;
  // A dismissal has ended with the closed notification.
  bool closed_ = false;
};

// The root controller of the interstitial's window.
class DWInterstitialAlertViewController : public ui::ViewController {
public:
  explicit DWInterstitialAlertViewController(std::shared_ptr<DWInterstitialView> view)
      : interstitialView_(std::move(view)) {}
  static std::shared_ptr<DWInterstitialAlertViewController> initWithInterstitialView(
      std::shared_ptr<DWInterstitialView> view) {
    return std::make_shared<DWInterstitialAlertViewController>(std::move(view));
  }
  const std::shared_ptr<DWInterstitialView>& interstitialView() const { return interstitialView_; }
  void setInterstitialView(std::shared_ptr<DWInterstitialView> v) { interstitialView_ = std::move(v); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o, double duration) override;
  void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;

private:
  void relayout();
  std::shared_ptr<DWInterstitialView> interstitialView_;
};
