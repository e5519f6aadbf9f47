/*
 * The shared base of the video ad views. It builds each part on first use (countdown ring, close
 * and mute buttons, logo, player, end card) and loads the ad's first media file into a queue
 * player. A one-second clock updates the ring, sends impression and start for list ads, reveals
 * the close button after the ad's delay or a stall, and sends each quartile once. Loaded-range
 * reports mark the video as shown and, outside list mode, start it. The end-of-item notification
 * hands over to movieFinished. Drawing runs once, on the run-loop turn after the view first gets a
 * window, and sets up the parts, observers and video tap.
 */
#include "adsdk/DWVideoAdView.h"

#include <algorithm>
#include <cmath>

#include "adsdk/DWEndCardView.h"
#include "adsdk/DWIOLogging.h"
#include "adsdk/DWIOSDK.h"
#include "adsdk/DWIOTracking.h"
#include "fnd/Bundle.h"
#include "fnd/Clock.h"
#include "fnd/ProcessState.h"
#include "net/ImageLoading.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Application.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Window.h"

namespace {

// The texts of a JSON list, in order; other elements are left out.
std::vector<std::string> textsOf(const nlohmann::json& list) {
  std::vector<std::string> out;
  // Anything but an array (null, object, text) yields an empty list, so callers that read the
  // first text check for emptiness first.
  if (!list.is_array()) return out;
  for (const auto& item : list)
    if (item.is_string()) out.push_back(item.get<std::string>());
  return out;
}

// Whole seconds, halves away from zero.
long roundedSeconds(double t) { return std::lround(t); }

}  // namespace

// Looks in the IO SDK bundle first and falls back to the Vista bundle; the second lookup's result
// is returned as it is.
std::shared_ptr<gfx::Image> DWIOGetImageFromBundle(const std::string& name) {
  if (auto image = gfx::Image::named(std::string(kDWIOSDKBundlePath) + "/" + name)) return image;
  return gfx::Image::named(std::string(kDWVistaSDKBundlePath) + "/" + name);
}

namespace {
// The one list that DWIOKeepWindow and DWIOReleaseWindow both reach through fnd::shared; a listed
// window is held by a strong reference.
struct KeptWindows {
  std::vector<std::shared_ptr<ui::Window>> windows;
};
}  // namespace

void DWIOKeepWindow(const std::shared_ptr<ui::Window>& window) {
  // A null window is not kept; the same window kept twice is listed twice.
  if (window) fnd::shared<KeptWindows>()->windows.push_back(window);
}

void DWIOReleaseWindow(const std::shared_ptr<ui::Window>& window) {
  // std::erase drops every equal entry, so one release undoes any number of keeps.
  std::erase(fnd::shared<KeptWindows>()->windows, window);
}

DWVideoAdView::~DWVideoAdView() {
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
  stopTimer();
  // The ranges observer is removed only while the player still has its queue; otherwise there is
  // nothing to remove it from.
  if (player_ && rangesObserver_ && player_->player()) player_->player()->removeLoadedTimeRangesObserver(*rangesObserver_);
}

void DWVideoAdView::initWithAd(std::shared_ptr<DWAdResponse> ad) {
  adResponse_ = std::move(ad);
  // All five tracking flags start cleared, so each event of the new ad can be sent once.
  start_ = firstQuartile_ = midPoint_ = thirdQuartile_ = complete_ = false;
  iconArray_.clear();
  iconArray_.reserve(4);
  // True when close.png is missing from the IO SDK bundle path, the case where
  // DWIOGetImageFromBundle falls back to the Vista bundle.
  isVistaSDK_ = !gfx::Image::named(std::string(kDWIOSDKBundlePath) + "/close.png");
}

// ---- parts

std::shared_ptr<ui::CircularProgressView> DWVideoAdView::countDownLabel() {
  if (!countDownLabel_) {
    countDownLabel_ = ui::make<ui::CircularProgressView>();
    countDownLabel_->setTrackTintColor(gfx::Color::clearColor());
    countDownLabel_->setProgressTintColor(gfx::Color::whiteColor());
    countDownLabel_->setThicknessRatio(0.35);
    countDownLabel_->setClockwiseProgress(false);
    countDownLabel_->setRoundedCorners(false);
    countDownLabel_->progressLabel()->setFont(ui::Font::systemFontOfSize(27));
    // Starts full; timerCallback lowers it as the video plays.
    countDownLabel_->setProgress(1.0f);
    addSubview(countDownLabel_);
  }
  return countDownLabel_;
}

std::shared_ptr<ui::Button> DWVideoAdView::closeButton() {
  if (!closeButton_) {
    closeButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    closeButton_->setBackgroundImage(DWIOGetImageFromBundle("close.png"));
    closeButton_->setShowsTouchWhenHighlighted(true);
    closeButton_->setHidden(true);
    // dismiss is virtual, so the close button runs the subclass's dismissal.
    closeButton_->addTarget(this, [this](ui::Control&) { dismiss(); }, ui::ControlEvents::TouchUpInside);
    addSubview(closeButton_);
  }
  return closeButton_;
}

std::shared_ptr<ui::Button> DWVideoAdView::muteButton() {
  if (!muteButton_) {
    muteButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    muteButton_->setImage(DWIOGetImageFromBundle("muted_btn.png"), ui::ControlState::Normal);
    // Normal shows muted and Selected shows unmuted; muteAction keeps the selection equal to "not
    // muted".
    muteButton_->setImage(DWIOGetImageFromBundle("unmuted_btn.png"), ui::ControlState::Selected);
    muteButton_->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
    muteButton_->setShowsTouchWhenHighlighted(true);
    muteButton_->setHidden(true);
    muteButton_->addTarget(this, [this](ui::Control&) { muteAction(); }, ui::ControlEvents::TouchUpInside);
    addSubview(muteButton_);
  }
  return muteButton_;
}

std::shared_ptr<ui::ImageView> DWVideoAdView::driftWellImageView() {
  if (!driftWellImageView_) {
    driftWellImageView_ = ui::make<ui::ImageView>(DWIOGetImageFromBundle("logo.png"));
    driftWellImageView_->setBackgroundColor(gfx::Color::clearColor());
    // Starts transparent; showInteractiveIcons fades it in.
    driftWellImageView_->setAlpha(0);
    addSubview(driftWellImageView_);
  }
  return driftWellImageView_;
}

std::shared_ptr<media::PlayerLayer> DWVideoAdView::player() {
  if (player_) return player_;
  std::string address;
  // Only the first text of mediaFiles is played; with none, the queue gets no item, so no loaded
  // ranges arrive and playback never starts by itself.
  if (adResponse_ && adResponse_->mediaFiles()) {
    auto files = textsOf(*adResponse_->mediaFiles());
    if (!files.empty()) address = files.front();
  }
  auto queue = std::make_shared<media::QueuePlayer>();
  if (!address.empty()) {
    // The view keeps the asset while it loads.
    auto asset = media::URLAsset::assetWithURL(address);
    asset_ = asset;
    std::weak_ptr<media::URLAsset> weakAsset = asset;
    std::weak_ptr<media::QueuePlayer> weakQueue = queue;
    std::weak_ptr<ui::View> weakSelf = weak_from_this();
    // The item is installed only if the view, the queue and the asset all still exist when loading
    // ends; the weak captures keep the loading from holding the view.
    asset->loadValuesAsynchronously([weakAsset, weakQueue, weakSelf] {
      auto self = weakSelf.lock();
      auto q = weakQueue.lock();
      auto asset = weakAsset.lock();
      if (!self || !q || !asset) return;
      q->replaceCurrentItemWithPlayerItem(media::PlayerItem::playerItemWithAsset(asset));
    });
  } else {
    DWIOSafeLog("The ad has no media file");
  }
  player_ = media::PlayerLayer::playerLayerWithPlayer(queue);
  // List ads start muted; the mute button can unmute them later.
  if (isInListMode()) queue->setMuted(true);
  player_->setBackgroundColor(gfx::Color::blackColor());

  // Sized to the view's bounds now, then kept in step by the flexible width and height mask.
  playerContainer_ = ui::make<ui::View>(bounds());
  playerContainer_->layer().addSublayer(player_);
  playerContainer_->setContentMode(ui::ContentMode::ScaleAspectFit);
  player_->setVideoGravity(media::kLayerVideoGravityResizeAspect);

  auto spinner = ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::White);
  spinner->setBounds(gfx::Rect(0, 0, 40, 40));
  spinner->setCenter(playerContainer_->center());
  playerContainer_->addSubview(spinner);

  playerContainer_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  addSubview(playerContainer_);
  // Behind every part made before it, so the ring, buttons and logo stay visible over the video.
  sendSubviewToBack(playerContainer_);
  return player_;
}

std::shared_ptr<DWEndCardView> DWVideoAdView::endCardView() {
  if (!endCardView_) {
    // Built from the current reply; replaceAdResponse drops it so the next call builds one for the
    // new reply.
    endCardView_ = DWEndCardView::initWithAdResponse(adResponse_);
    endCardView_->setAlpha(0);
    addSubview(endCardView_);
  }
  return endCardView_;
}

// Does not make the player; it is null until player() has run, and callers check for that.
media::QueuePlayer* DWVideoAdView::queuePlayer() const { return player_ ? player_->player().get() : nullptr; }

// ---- playback and clock

void DWVideoAdView::startTimer() {
  // Read before stopping: the clock fires at once only when none was running, so restarting a
  // running clock does not tick twice in a row.
  const bool running = isTimerRunning();
  stopTimer();
  // The clock holds the view while it runs.
  auto self = std::static_pointer_cast<DWVideoAdView>(shared_from_this());
  // The block holds the view strongly while the clock runs; timer_ holds the clock only weakly.
  auto timer = fnd::Timer::scheduled(1.0, true, [self](fnd::Timer&) { self->timerCallback(); });
  timer_ = timer;
  if (!running) timer->fire();
}

void DWVideoAdView::stopTimer() {
  if (auto timer = timer_.lock()) timer->invalidate();
  timer_.reset();
}

bool DWVideoAdView::isTimerRunning() const {
  auto timer = timer_.lock();
  return timer && timer->isValid();
}

void DWVideoAdView::timerCallback() {
  auto* queue = queuePlayer();
  auto item = queue ? queue->currentItem() : nullptr;
  const double itemDuration = item ? item->duration() : 0;
  double d = itemDuration;
  // The reply's length stands in for an unknown item length, but only for the ring; the quartiles
  // below use the item's length alone.
  if (!(d > 0) && adResponse_) d = static_cast<double>(adResponse_->duration());
  const double t = queue ? queue->currentTime() : 0;

  // The ring empties one second ahead of the video.
  if (d > 0) {
    auto ring = countDownLabel();
    // For d = 30 and t = 14, p = 1 − 15/30 = 0.5.
    const float p = static_cast<float>(1.0 - (t + 1.0) / d);
    // A falling or equal value animates over 0.95 s; a rise, as after a restart, jumps at once.
    if (!(p > ring->progress())) ring->setProgressAnimated(p, true, 0, 0.95);
    else ring->setProgress(p);
  }

  // Rounded time: t = 2.6 gives 3 and t = 3.4 gives 3, so the window is from 2.5 up to 3.5 s. The
  // flag lives in DWIOSDK, not in the view, and is cleared again when a list ad's time rounds
  // below 1, which lets a new play send impression and start.
  if (roundedSeconds(t) == 3 && isInListMode() && !DWIOSDK::impressionIsCalledAlready()) {
    DWIOSDK::setImpressionIsCalledAlready(true);
    DWIOSDK::cancelRefreshAd();
    if (adResponse_) {
      makeTrackingCalls(adResponse_->impression());
      makeTrackingCalls(adResponse_->start());
    }
  } else if (roundedSeconds(t) < 1 && isInListMode()) {
    DWIOSDK::setImpressionIsCalledAlready(false);
  }

  // Pre-roll only; a close delay of 0 never reveals the button by time.
  if (adResponse_ && closeButton()->isHidden() && adResponse_->closeDelay() != 0 &&
      static_cast<double>(adResponse_->closeDelay()) <= t && !isInListMode())
    showCloseButton();

  // A video meant to play whose time stands still has stalled; a paused one
  // (a click-through) has not.
  const double now = fnd::clock()->monotonic();
  // Having no queue, a zero rate (paused, as on a click-through) or a moved time all restart the
  // stall count. Only a playing queue whose time stays frozen for kDWAdNoDataCloseDelay seconds,
  // where needsStallRescue agrees, shows the close button.
  if (!queue || queue->rate() == 0 || t != lastSeenTime_) {
    lastSeenTime_ = t;
    lastProgressAt_ = now;
  } else if (now - lastProgressAt_ >= kDWAdNoDataCloseDelay && needsStallRescue() && closeButton()->isHidden()) {
    showCloseButton();
  }

  // No fallback length here: an unknown length passes no quartile.
  if (!adResponse_ || !(itemDuration > 0)) return;
  // Strict comparisons against the item's length: for 20 s the marks fall after 5, 10 and 15 s.
  // Several can go out in one tick if time jumps, and each is sent once until the flags are reset.
  if (t > itemDuration / 4 && !firstQuartile_) {
    firstQuartile_ = true;
    makeTrackingCalls(adResponse_->firstQuartile());
  }
  if (t > itemDuration / 2 && !midPoint_) {
    midPoint_ = true;
    makeTrackingCalls(adResponse_->midPoint());
  }
  if (t > 3 * itemDuration / 4 && !thirdQuartile_) {
    thirdQuartile_ = true;
    makeTrackingCalls(adResponse_->thirdQuartile());
  }
}

void DWVideoAdView::scheduleNoDataRescue() {
  std::weak_ptr<ui::View> weak = weak_from_this();
  // The view is held weakly, so a view gone by then is skipped, and the subclass's
  // needsNoDataRescue is asked again at that moment.
  fnd::dispatchAfter(kDWAdNoDataCloseDelay, [weak] {
    auto view = std::static_pointer_cast<DWVideoAdView>(weak.lock());
    if (view && view->needsNoDataRescue()) view->showCloseButton();
  });
}

void DWVideoAdView::pause() {
  // Neither pause nor stop touches the clock; moviePaused is what stops it.
  if (auto* q = queuePlayer()) q->pause();
}

void DWVideoAdView::stop() {
  if (auto* q = queuePlayer()) q->pause();
}

void DWVideoAdView::moviePaused() { stopTimer(); }

// Each observer is added once, however often this runs. The ranges observer needs the queue, so a
// call made before player() adds it on a later call.
void DWVideoAdView::registerForNotifications() {
  auto& center = fnd::NotificationCenter::defaultCenter();
  std::weak_ptr<ui::View> weak = weak_from_this();
  auto* queue = queuePlayer();
  if (queue && !rangesObserver_) {
    rangesObserver_ = queue->addLoadedTimeRangesObserver(
        [weak](const std::optional<std::vector<media::TimeRange>>& ranges) {
          if (auto self = std::static_pointer_cast<DWVideoAdView>(weak.lock())) self->observeValueForKeyPath(ranges);
        },
        true);
  }
  if (!center.hasObserver(this, ui::kApplicationDidBecomeActiveNotification))
    center.addObserver(this, ui::kApplicationDidBecomeActiveNotification, [weak](const fnd::Notification& n) {
      if (auto self = std::static_pointer_cast<DWVideoAdView>(weak.lock())) self->applicationBecameActive(n);
    });
  if (!center.hasObserver(this, media::kPlayerItemDidPlayToEndTimeNotification)) observeCurrentItemEnd();
}

void DWVideoAdView::observeCurrentItemEnd() {
  auto& center = fnd::NotificationCenter::defaultCenter();
  // Any earlier end observer goes first, so only the one tied to the current item remains.
  center.removeObserver(this, media::kPlayerItemDidPlayToEndTimeNotification);
  auto* queue = queuePlayer();
  auto item = queue ? queue->currentItem() : nullptr;
  std::weak_ptr<ui::View> weak = weak_from_this();
  center.addObserver(
      this, media::kPlayerItemDidPlayToEndTimeNotification,
      [weak](const fnd::Notification& n) {
        if (auto self = std::static_pointer_cast<DWVideoAdView>(weak.lock())) self->playbackDidFinish(n);
      },
      item.get());
}

void DWVideoAdView::observeValueForKeyPath(const std::optional<std::vector<media::TimeRange>>& ranges) {
  // Absent or empty reports are ignored. The first one with data marks the video as shown, which
  // enables its click-through.
  if (!ranges || ranges->empty()) return;
  hasShownVideo_ = true;
  if (isInListMode()) return;  // the list starts in-list ads
  // Runs on every report with data, not only the first, so movieStartedPlaying must accept
  // repeated calls.
  if (auto* q = queuePlayer()) q->play();
  movieStartedPlaying();
}

void DWVideoAdView::playbackDidFinish(const fnd::Notification& notification) {
  auto* queue = queuePlayer();
  auto item = queue ? queue->currentItem() : nullptr;
  // Ends sent by any item other than the current one are ignored.
  if (!item || notification.sender != item.get()) return;
  auto& center = fnd::NotificationCenter::defaultCenter();
  center.removeObserver(this, media::kPlayerItemDidPlayToEndTimeNotification);
  center.removeObserver(this, ui::kApplicationDidBecomeActiveNotification);
  // Keep the view alive through what the subclass does at the end.
  auto self = shared_from_this();
  movieFinished();
  stopTimer();
}

void DWVideoAdView::muteAction() {
  auto* q = queuePlayer();
  if (!q) return;
  // Toggles the queue's mute and keeps the button's selected state equal to "unmuted".
  if (q->isMuted()) {
    q->setMuted(false);
    muteButton()->setSelected(true);
  } else {
    q->setMuted(true);
    muteButton()->setSelected(false);
  }
}

void DWVideoAdView::showCloseButton() {
  auto button = closeButton();
  bringSubviewToFront(button);
  // Brought to the front on every call, but it fades in only when hidden, so repeated calls do not
  // restart the fade.
  if (button->isHidden()) {
    button->setAlpha(0);
    button->setHidden(false);
    ui::View::animate(1.0, [button] { button->setAlpha(1); });
  }
}

// ---- tracking and taps

void DWVideoAdView::makeTrackingCalls(const DWAdResponse::List& addresses) { DWIOMakeTrackingCalls(addresses); }

void DWVideoAdView::showInteractiveIcons() {
  addTapGestureRecognizerForLogo();
  // Icons run right to left, 24 points wide with 10-point gaps: with a width of 320 they sit at x
  // = 286, 252, 218.
  float x = static_cast<float>(bounds().size.width - 10 - 24);
  const double barHeight = logoBGView_ ? logoBGView_->frame().size.height : 0;
  if (adResponse_ && adResponse_->isInteractive() && adResponse_->interactiveElements() &&
      adResponse_->interactiveElements()->is_array()) {
    for (const auto& element : *adResponse_->interactiveElements()) {
      // Centres the 24-point icon on the middle of the logo bar; without a bar it ends at the
      // bottom edge.
      auto icon = ui::make<ui::ImageView>(gfx::Rect(x, bounds().size.height - barHeight / 2 - 12, 24, 24));
      icon->setAlpha(0);
      x -= 34;
      // Links the icon to its element; performIconAction finds the element through this map.
      iconElements_.add(icon.get(), element);
      addTapGestureRecognizerForIcon(icon);
      icon->setUserInteractionEnabled(true);
      iconArray_.push_back(icon);
      const std::string iconURL = DWIOElementText(element, "IconUrl");
      if (!iconURL.empty()) net::setImageWithURL(icon, iconURL);
    }
  }
  for (const auto& icon : iconArray_) addSubview(icon);
  auto logo = driftWellImageView();
  // Pre-roll icons fade in to half opacity, other icons fully.
  const double iconAlpha = isPreroll_ ? 0.5 : 1.0;
  auto icons = iconArray_;
  ui::View::animate(0.75, [logo, icons, iconAlpha] {
    if (logo) logo->setAlpha(1);
    for (const auto& icon : icons) icon->setAlpha(iconAlpha);
  });
}

const nlohmann::json* DWVideoAdView::interactiveElementOfIcon(const ui::View* icon) const {
  return iconElements_.elementOf(icon);
}

void DWVideoAdView::addTapGestureRecognizer() {
  if (videoTapGestureRecognizer_) return;  // one per view, whatever the drawings
  std::weak_ptr<ui::View> weak = weak_from_this();
  videoTapGestureRecognizer_ = DWIOOneTap([weak](ui::GestureRecognizer& g) {
    if (auto self = std::static_pointer_cast<DWVideoAdView>(weak.lock())) self->viewWasTapped(g);
  });
  // As delegate, the view filters touches through gestureRecognizerShouldReceiveTouch.
  videoTapGestureRecognizer_->setDelegate(std::static_pointer_cast<DWVideoAdView>(shared_from_this()));
  addGestureRecognizer(videoTapGestureRecognizer_);
}

void DWVideoAdView::addTapGestureRecognizerForIcon(const std::shared_ptr<ui::ImageView>& icon) {
  std::weak_ptr<ui::View> weak = weak_from_this();
  icon->addGestureRecognizer(DWIOOneTap([weak](ui::GestureRecognizer& g) {
    if (auto self = std::static_pointer_cast<DWVideoAdView>(weak.lock())) self->performIconAction(g);
  }));
  icon->setUserInteractionEnabled(true);
}

void DWVideoAdView::addTapGestureRecognizerForLogo() {
  auto logo = driftWellImageView();
  // A subclass with no logo gets no logo recognizer, and a second call adds none.
  if (!logo || logoTapGestureRecognizer_) return;
  std::weak_ptr<ui::View> weak = weak_from_this();
  logoTapGestureRecognizer_ = DWIOOneTap([weak](ui::GestureRecognizer& g) {
    if (auto self = std::static_pointer_cast<DWVideoAdView>(weak.lock())) self->performLogoAction(g);
  });
  logo->addGestureRecognizer(logoTapGestureRecognizer_);
  logo->setUserInteractionEnabled(true);
}

void DWVideoAdView::viewWasTapped(ui::GestureRecognizer&) {
  // An ad that has shown nothing (a black box) opens nothing.
  if (!hasShownVideo_) return;
  // Needs a click-through list whose first text DWIOMayOpenAddress accepts; otherwise the tap is
  // ignored.
  if (!adResponse_ || !adResponse_->clickThrough()) return;
  auto addresses = textsOf(*adResponse_->clickThrough());
  if (addresses.empty() || !DWIOMayOpenAddress(addresses.front())) return;
  pause();  // the clock goes on
  makeTrackingCalls(adResponse_->clickTracking());
  DWIOOpenAddress(addresses.front());
  // The subclass hook runs after the address is opened, with the video paused.
  pausedForClickThrough();
}

void DWVideoAdView::performLogoAction(ui::GestureRecognizer&) {
  // Keeps the view alive through dismiss. The dismissal happens even when the main bundle has no
  // site to open.
  auto self = shared_from_this();
  dismiss();
  const auto site = fnd::Bundle::main()->infoString(kDriftwellIOWebURL);
  if (site && !site->empty()) DWIOOpenAddress(*site);
}

void DWVideoAdView::performIconAction(ui::GestureRecognizer& recognizer) {
  auto view = recognizer.view();
  const nlohmann::json* found = interactiveElementOfIcon(view.get());
  if (!found) return;
  const nlohmann::json element = *found;  // dismissing may drop the icons
  const std::string address = DWIOInteractiveElementAddress(element);
  auto self = shared_from_this();
  // The tap counts whatever the address: only the opening waits on its check.
  dismiss();
  makeTrackingCalls(DWIOElementTracking(element));
  DWIOOpenAddress(address);
}

bool DWVideoAdView::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) {
  auto hit = touch.view.lock();
  // A touch with no view goes to the video recognizer.
  if (!hit) return true;
  auto isOn = [&](const std::shared_ptr<ui::View>& part) {
    return part && (hit == part || hit->isDescendantOfView(part.get()));
  };
  // Touches on the close button, the logo or any icon, or their subviews, are left to those parts
  // instead of opening the click-through.
  if (isOn(closeButton_) || isOn(driftWellImageView_)) return false;
  for (const auto& icon : iconArray_)
    if (isOn(icon)) return false;
  return true;
}

void DWVideoAdView::didMoveToWindow() {
  // Draws once in the view's life, on the run-loop turn after it first gets a window.
  if (window() && !drawn_) displayOnNextTurn();
}

void DWVideoAdView::displayOnNextTurn() {
  std::weak_ptr<ui::View> weak = weak_from_this();
  fnd::RunLoop::main().post([weak] {
    if (auto self = std::static_pointer_cast<DWVideoAdView>(weak.lock())) self->displayIfNeeded();
  });
}

void DWVideoAdView::displayIfNeeded() {
  auto inWindow = window();
  // Checked again because the view may have left its window before this turn.
  if (drawn_ || !inWindow) return;
  // Layout comes before drawing, as on screen.
  inWindow->layoutIfNeeded();
  // Set before drawRect, so a nested call cannot draw a second time.
  drawn_ = true;
  ui::RecordingGraphicsContext ctx;
  drawRect(ctx, bounds());
}

void DWVideoAdView::removeLoadedRangesObserver() {
  if (rangesObserver_ && player_ && player_->player()) player_->player()->removeLoadedTimeRangesObserver(*rangesObserver_);
  // Reset afterwards, so a second call does nothing.
  rangesObserver_.reset();
}

void DWVideoAdView::replaceAdResponse(std::shared_ptr<DWAdResponse> ad) {
  adResponse_ = std::move(ad);
  // The video counts as unseen again, so taps open nothing until the new reply's ranges report
  // data; the player and its item are left as they are.
  hasShownVideo_ = false;
  start_ = firstQuartile_ = midPoint_ = thirdQuartile_ = complete_ = false;
  for (const auto& icon : iconArray_) icon->removeFromSuperview();
  iconArray_.clear();
  // Icons and their element map go together, so stale elements cannot answer taps.
  iconElements_ = {};
  if (endCardView_) {
    endCardView_->removeFromSuperview();
    endCardView_.reset();
  }
}

void DWVideoAdView::drawRect(ui::GraphicsContext& ctx, const gfx::Rect& rect) {
  setBackgroundColor(gfx::Color::blackColor());
  ui::View::drawRect(ctx, rect);
  countDownLabel();
  // Hidden again at every drawing; showCloseButton reveals it later.
  closeButton()->setHidden(true);
  driftWellImageView();
  // One-time setup, because displayIfNeeded draws only once.
  registerForNotifications();
  addTapGestureRecognizer();
}

std::shared_ptr<ui::Button> DWVideoAdView::makePlayButton(std::function<void()> resume) {
  auto image = DWIOGetImageFromBundle("play.png");
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setImage(image, ui::ControlState::Normal);
  // Sized to play.png; without the image the button is zero-sized.
  const gfx::Size size = image ? image->size() : gfx::Size(0, 0);
  button->setFrame(gfx::Rect(0, 0, size.width, size.height));
  button->addTarget(this, [resume = std::move(resume)](ui::Control&) { resume(); }, ui::ControlEvents::TouchUpInside);
  button->setAlpha(0);
  // Starts transparent and takes no touches until the subclass shows it; a tap runs `resume`.
  button->setUserInteractionEnabled(false);
  addSubview(button);
  return button;
}
