#pragma once
// The base of the SDK's ad views: it plays the reply's first media file in a
// queue player, runs a one-second play clock with a countdown ring, tracks
// the quartiles, the in-list impression and the clicks, shows the close
// button after the reply's close delay, and carries the mute button, the
// logo and the small action icons with their taps.
//
// It is never shown on its own: a subclass calls initWithAd() from its
// initialiser, sets isPreroll, makes `player` exist and lays out the parts
// before the first drawing, calls the base drawRect from its own, and
// decides what the start, the end and the dismissal of the ad mean.
//
// Each part is made on first use by its accessor. While the play clock runs
// it holds the view; stopping the clock lets go.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "adsdk/DWAdResponse.h"
#include "adsdk/DWIOTracking.h"
#include "fnd/NotificationCenter.h"
#include "fnd/RunLoop.h"
#include "gfx/Image.h"
#include "media/QueuePlayer.h"
#include "ui/Button.h"
#include "ui/CircularProgressView.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/View.h"

// The SDK's image bundle, and the one its images are taken from when an
// image is missing there.
inline constexpr const char* kDWIOSDKBundlePath = "DWIOSDK.bundle";
inline constexpr const char* kDWVistaSDKBundlePath = "DWVistaSDK.bundle";
// The Info setting that holds the address of the maker's web site (opened
// by a tap on the logo).
inline constexpr const char* kDriftwellIOWebURL = "DWIOWebURL";
// Seconds after it is shown before an ad whose video has yielded no data
// gets its close button all the same (the pre-roll and the interstitial);
// an interstitial whose video stops moving on after it started gets it this
// long after its last progress.
inline constexpr double kDWAdNoDataCloseDelay = 8;

// An image of the SDK's bundle, else of the fallback bundle; null when
// neither has it.
std::shared_ptr<gfx::Image> DWIOGetImageFromBundle(const std::string& name);

class DWEndCardView;
namespace ui {
class Window;
}

// The windows of ad views shown full screen. An ad view and its own window
// hold each other only weakly from the view's side: the SDK keeps the window
// (and through it the view) from show to the end of the dismissal.
void DWIOKeepWindow(const std::shared_ptr<ui::Window>& window);
void DWIOReleaseWindow(const std::shared_ptr<ui::Window>& window);

class DWVideoAdView : public ui::View, public ui::GestureRecognizerDelegate {
public:
  ~DWVideoAdView() override;

  // Set-up that a subclass initialiser runs after the view's own.
  void initWithAd(std::shared_ptr<DWAdResponse> ad);

  // ---- parts, each made on first use
  std::shared_ptr<ui::CircularProgressView> countDownLabel();
  std::vector<std::shared_ptr<ui::ImageView>>& iconArray() { return iconArray_; }
  std::shared_ptr<ui::Button> closeButton();
  std::shared_ptr<ui::Button> muteButton();
  virtual std::shared_ptr<ui::ImageView> driftWellImageView();
  // The player layer; its player is the queue player.
  std::shared_ptr<media::PlayerLayer> player();
  std::shared_ptr<ui::View> playerContainer() const { return playerContainer_; }
  void setPlayerContainer(std::shared_ptr<ui::View> v) { playerContainer_ = std::move(v); }
  std::shared_ptr<ui::View> logoBGView() const { return logoBGView_; }
  void setLogoBGView(std::shared_ptr<ui::View> v) { logoBGView_ = std::move(v); }
  std::shared_ptr<ui::TapGestureRecognizer> videoTapGestureRecognizer() const { return videoTapGestureRecognizer_; }
  const std::shared_ptr<DWAdResponse>& adResponse() const { return adResponse_; }
  void setAdResponse(std::shared_ptr<DWAdResponse> ad) { adResponse_ = std::move(ad); }
  // The end card for the reply: transparent, the topmost subview.
  std::shared_ptr<DWEndCardView> endCardView();
  void setEndCardView(std::shared_ptr<DWEndCardView> v) { endCardView_ = std::move(v); }
  // True when the SDK's bundle lacks "close.png", so that the images come
  // from the fallback bundle.
  bool isVistaSDK() const { return isVistaSDK_; }
  void setIsVistaSDK(bool v) { isVistaSDK_ = v; }

  // ---- what a subclass decides (the base does nothing)
  virtual void dismiss() {}
  virtual void movieFinished() {}
  virtual void movieStopped() {}
  virtual void movieStartedPlaying() {}
  virtual void applicationBecameActive(const fnd::Notification&) {}
  // The video tap has paused the ad and opened its click-through address.
  // Nothing on this host says when the person comes back from that
  // address, so a subclass offers its own way to go on.
  virtual void pausedForClickThrough() {}
  // A play button of the bundle's "play.png", laid on this view hidden and
  // not taking touches until shown; its tap plays the ad on (`resume`).
  std::shared_ptr<ui::Button> makePlayButton(std::function<void()> resume);

  // ---- playback and clock
  void startTimer();
  void stopTimer();
  void timerCallback();
  virtual void pause();
  void stop();
  void moviePaused();
  void playbackStateChange(const fnd::Notification&) {}
  virtual void registerForNotifications();
  // Hears the end of the queue player's current item (of every item while
  // there is none yet), in place of any item heard before.
  void observeCurrentItemEnd();
  // The handler of the current item's loaded ranges.
  void observeValueForKeyPath(const std::optional<std::vector<media::TimeRange>>& ranges);
  void playbackDidFinish(const fnd::Notification& notification);
  void muteAction();
  void showCloseButton();

  // ---- tracking and taps
  // One tracking request per address of the list (an array of texts).
  void makeTrackingCalls(const DWAdResponse::List& addresses);
  void showInteractiveIcons();
  void addTapGestureRecognizer();
  void addTapGestureRecognizerForIcon(const std::shared_ptr<ui::ImageView>& icon);
  void addTapGestureRecognizerForLogo();
  void viewWasTapped(ui::GestureRecognizer& recognizer);
  void performLogoAction(ui::GestureRecognizer& recognizer);
  void performIconAction(ui::GestureRecognizer& recognizer);
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;
  bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&) override {
    return true;
  }
  bool shouldAutorotateToInterfaceOrientation() const { return true; }

  // The element an icon was made for (null for other views).
  const nlohmann::json* interactiveElementOfIcon(const ui::View* icon) const;

  void drawRect(ui::GraphicsContext& ctx, const gfx::Rect& rect) override;
  // The kit has no display pass of its own: an ad view draws itself once, on
  // the turn of the main loop after it first came into a window (hidden or
  // not, as a layer is drawn before it is shown).
  void didMoveToWindow() override;
  void displayOnNextTurn();
  void displayIfNeeded();

  // Whether the play clock runs.
  bool isTimerRunning() const;
  // The video has yielded data: the ad has shown something.
  bool hasShownVideo() const { return hasShownVideo_; }

  // A new ad for this view (an in-list refresh): its reply, its tracking
  // flags cleared, its icons and end card made again for it.
  void replaceAdResponse(std::shared_ptr<DWAdResponse> ad);

protected:
  // An in-list ad (the pre-roll view in in-list mode): started by its list,
  // counted at 3 s, never given the close button by the clock.
  virtual bool isInListMode() const { return false; }

  bool isPreroll_ = false;
  bool start_ = false;
  bool firstQuartile_ = false;
  bool midPoint_ = false;
  bool thirdQuartile_ = false;
  bool complete_ = false;

  media::QueuePlayer* queuePlayer() const;
  // The rescue of an ad whose video never yields data: its close button
  // kDWAdNoDataCloseDelay seconds after show(), while it still needs one.
  void scheduleNoDataRescue();
  virtual bool needsNoDataRescue() const { return !start_ && superview() != nullptr; }
  // The rescue of an ad whose video stops moving on while it is meant to
  // play (stalled, not paused): its close button once the play clock has
  // seen no progress for kDWAdNoDataCloseDelay seconds, while it still
  // needs one. None by default.
  virtual bool needsStallRescue() const { return false; }
  // Stops hearing the current item's loaded ranges (nothing when not heard).
  void removeLoadedRangesObserver();

private:

  std::shared_ptr<ui::CircularProgressView> countDownLabel_;
  std::vector<std::shared_ptr<ui::ImageView>> iconArray_;
  std::shared_ptr<ui::Button> closeButton_;
  std::shared_ptr<ui::Button> muteButton_;
  std::shared_ptr<ui::ImageView> driftWellImageView_;
  std::shared_ptr<media::PlayerLayer> player_;
  std::shared_ptr<media::URLAsset> asset_;
  std::shared_ptr<ui::View> playerContainer_;
  std::shared_ptr<ui::View> logoBGView_;
  std::shared_ptr<ui::TapGestureRecognizer> videoTapGestureRecognizer_;
  std::shared_ptr<ui::TapGestureRecognizer> logoTapGestureRecognizer_;
  std::shared_ptr<DWAdResponse> adResponse_;
  std::shared_ptr<DWEndCardView> endCardView_;
  bool isVistaSDK_ = false;
  bool drawn_ = false;
  bool hasShownVideo_ = false;

  // The run loop keeps a running clock (and through it the view) alive.
  std::weak_ptr<fnd::Timer> timer_;
  // What the clock last saw of the video: its time, and when that last
  // moved on (or the video was not meant to play).
  double lastSeenTime_ = -1;
  double lastProgressAt_ = 0;
  std::optional<media::QueuePlayer::ObserverId> rangesObserver_;
  DWIOElementViews iconElements_;
};
