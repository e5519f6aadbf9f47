/*
 * Implements the movie player: content is opened by a media engine made on first need, and the
 * engine's reports (ready, stall, progress, end, failure) together with play(), pause() and stop()
 * drive the flags loading_, ready_, stalled_, ended_ and wantsPlay_. wantsPlay_ records a wish to
 * play, so that readiness or renewed data can start playback later. The timeline is position_ plus
 * the clock time since anchor_ while playing, and a main-loop task set for the remaining length
 * ends playback. The state setters post their notification only on a change. Full screen moves the
 * player's view onto a FullscreenMovieScreen and later back to its saved parent, frame, mask and
 * index.
 */
#include "media/MoviePlayerController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "fnd/Clock.h"
#include "fnd/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace media {

namespace {

// Monotonic clock reading; anchor_ holds one, and the difference from it gives the elapsed play
// time.
double now() { return fnd::clock()->monotonic(); }

// A length or a time as the player keeps it: finite and not below 0.
double sane(double seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0; }

// The screen a full-screen player is shown on: the player's view fills it.
// It holds the player, so that its Done control works for as long as it is
// up.
class FullscreenMovieScreen : public ui::ViewController {
public:
  // Titled "Video" so that a screen reading (and the console's prompt) names
  // it; it has no bar to show the title in.
  explicit FullscreenMovieScreen(std::shared_ptr<MoviePlayerController> player) : player_(std::move(player)) {
    setTitle("Video");
  }

  void loadView() override {
    ui::ViewController::loadView();
    view()->setBackgroundColor(gfx::Color::blackColor());
  }

  // Dismissed by someone else (a screen dismissing everything above it):
  // the player leaves full screen with it.
  void viewWillDisappear(bool animated) override {
    ui::ViewController::viewWillDisappear(animated);
    // When setFullscreen(false) dismissed this screen itself, fullscreen_ is already false here,
    // so the call does not recurse.
    if (isBeingDismissed() && player_->isFullscreen()) player_->setFullscreen(false, animated);
  }

  // Called by setFullscreen after the view has left its embedded parent; the view fills this
  // screen and resizes with it.
  void show(const std::shared_ptr<ui::View>& playerView) {
    auto v = view();
    playerView->setFrame(v->bounds());
    playerView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    v->addSubview(playerView);
  }

private:
  // The player holds this screen only weakly, so this strong reference makes no cycle; the
  // presenter keeps the screen and the screen keeps the player.
  std::shared_ptr<MoviePlayerController> player_;
};

// Height of the Done control's frame along the top of the player view.
constexpr double kControlBarHeight = 44;

}  // namespace

// Truncates to whole seconds: 3725.9 gives 3725, so "1:02:05"; 65 gives "1:05"; NaN or a negative
// value gives "0:00".
std::string clockText(double seconds) {
  // Longer than any media: kept in range for the conversion.
  const auto s = static_cast<long long>(std::min(sane(seconds), 1e12));
  // The largest value, 1e12 s, is 277777777 hours: nine digits plus ":mm:ss" fit in 32 bytes.
  char text[32];
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
  return text;
}

// Once the player is gone, the dump is an empty string.
std::string MoviePlayerView::dumpDescription() const {
  auto player = player_.lock();
  return player ? player->statusText() : std::string();
}

// Closing the engine stops its reports; the end task only holds a weak pointer to the player.
MoviePlayerController::~MoviePlayerController() {
  cancelEnd();
  if (engine_) engine_->close();
}

std::shared_ptr<MediaEngine> MoviePlayerController::engine() {
  if (!engine_) engine_ = MediaEngine::make();
  return engine_;
}

// The old engine is closed before the flags are reset, and the setters then post only the states
// that changed. For autoplay, wantsPlay_ is set before prepareToPlay so that the ready report
// starts playback.
void MoviePlayerController::setContentURL(std::optional<std::string> url) {
  cancelEnd();
  if (engine_) engine_->close();
  contentURL_ = std::move(url);
  loading_ = ready_ = stalled_ = ended_ = wantsPlay_ = false;
  duration_ = 0;
  naturalSize_ = gfx::Size();
  position_ = 0;
  error_.reset();
  setPlaybackState(MoviePlaybackState::Stopped);
  setLoadState(MovieLoadState::Unknown);
  setReadyForDisplay(false);
  if (shouldAutoplay_ && contentURL_) {
    wantsPlay_ = true;
    prepareToPlay();
  }
}

// Does nothing while loading or ready. A failure clears both flags, so a later call opens the
// content again.
void MoviePlayerController::prepareToPlay() {
  if (!contentURL_ || loading_ || ready_) return;
  loading_ = true;
  error_.reset();
  engine()->open(*contentURL_, weak_from_this());
}

// Before the media is ready this only records the wish and loads; the ready report then starts
// playback. While stalled, the wish waits for mediaEngineDidProgress.
void MoviePlayerController::play() {
  if (!contentURL_) return;
  wantsPlay_ = true;
  if (!ready_) {
    prepareToPlay();
    return;
  }
  if (stalled_ || playbackState_ == MoviePlaybackState::Playing) return;
  startPlaying();
}

// The wish is cleared even when nothing plays, so a pause during loading or a stall prevents the
// later automatic start.
void MoviePlayerController::pause() {
  wantsPlay_ = false;
  if (playbackState_ != MoviePlaybackState::Playing) return;
  // freeze must run while the state is still Playing, or the elapsed time would not be folded into
  // position_.
  freeze();
  setPlaybackState(MoviePlaybackState::Paused);
}

// Keeps the engine open and ready_ set, so play() restarts from 0 without loading again.
void MoviePlayerController::stop() {
  wantsPlay_ = false;
  cancelEnd();
  position_ = 0;
  ended_ = false;
  setPlaybackState(MoviePlaybackState::Stopped);
}

// position_ is the time at anchor_. For example, position 2, anchor 100 and now 101.5 give 3.5,
// capped at the length.
double MoviePlayerController::currentPlaybackTime() const {
  double t = position_;
  if (playbackState_ == MoviePlaybackState::Playing) t += now() - anchor_;
  if (duration_ > 0) t = std::min(t, duration_);
  return sane(t);
}

void MoviePlayerController::setCurrentPlaybackTime(double seconds) {
  if (std::isnan(seconds)) return;
  double t = std::max(0.0, seconds);
  if (duration_ > 0) t = std::min(t, duration_);
  position_ = t;
  // Re-anchoring makes elapsed time count from the seek; while playing, the end task is
  // rescheduled for the new remaining length.
  anchor_ = now();
  ended_ = false;
  if (playbackState_ == MoviePlaybackState::Playing) scheduleEnd();
}

// Made once. The background view goes in at index 0, then the Done control is added above it.
std::shared_ptr<ui::View> MoviePlayerController::view() {
  if (!view_) {
    view_ = ui::make<MoviePlayerView>(weak_from_this());
    view_->setBackgroundColor(gfx::Color::blackColor());
    // view_ is already set at this point, so backgroundView's own call to view() does not recurse.
    backgroundView();
    updateControls();
  }
  return view_;
}

void MoviePlayerController::setControlStyle(MovieControlStyle style) {
  controlStyle_ = style;
  updateControls();
}

// The None style never offers Done and the Fullscreen style always does; other styles offer it
// only while full screen.
bool MoviePlayerController::offersDone() const {
  return controlStyle_ != MovieControlStyle::None && (fullscreen_ || controlStyle_ == MovieControlStyle::Fullscreen);
}

// The control bar: Done at its left, over the picture, while offered.
void MoviePlayerController::updateControls() {
  // view() calls this on creation, so a style set earlier still takes effect.
  if (!view_) return;
  if (!offersDone()) {
    if (doneButton_) doneButton_->removeFromSuperview();
    return;
  }
  // Made once and kept. The target captures a weak pointer, so the button does not keep the player
  // alive.
  if (!doneButton_) {
    doneButton_ = ui::Button::buttonWithType(ui::ButtonType::System);
    doneButton_->setTitle(std::string("Done"));
    doneButton_->setTitleColor(gfx::Color::whiteColor());
    doneButton_->setFrame({8, 0, 60, kControlBarHeight});
    doneButton_->setAutoresizingMask(ui::Autoresizing::FlexibleRightMargin | ui::Autoresizing::FlexibleBottomMargin);
    std::weak_ptr<MoviePlayerController> weak = weak_from_this();
    doneButton_->addTarget(
        this,
        [weak](ui::Control&) {
          if (auto self = weak.lock()) self->done();
        },
        ui::ControlEvents::TouchUpInside);
  }
  view_->addSubview(doneButton_);
}

void MoviePlayerController::setFullscreen(bool fullscreen, bool animated) {
  if (fullscreen == fullscreen_) return;
  // Keeps the player alive through the call, since presenting, dismissing or an observer may drop
  // the last outside reference.
  auto self = shared_from_this();
  auto v = view();
  if (fullscreen) {
    auto window = v->window();
    // A view not yet in a window is presented from the key window instead.
    if (!window) window = ui::Application::shared()->keyWindow();
    auto presenter = window ? window->topViewController() : nullptr;
    if (!presenter) return;
    // The parent, frame, mask and sibling index are saved for putViewBack.
    embeddedIn_ = v->superview();
    embeddedFrame_ = v->frame();
    embeddedMask_ = v->autoresizingMask();
    embeddedIndex_ = 0;
    if (auto parent = v->superview()) {
      const auto& siblings = parent->subviews();
      embeddedIndex_ = std::find(siblings.begin(), siblings.end(), v) - siblings.begin();
    }
    auto screen = ui::make<FullscreenMovieScreen>(self);
    // fullscreen_ is set before updateControls, so the Done control appears on the full-screen
    // view.
    fullscreen_ = true;
    fullscreenScreen_ = screen;
    updateControls();
    v->removeFromSuperview();
    screen->show(v);
    presenter->presentViewController(screen, animated);
    // A presenter that refused leaves presentingViewController unchanged. The state is rolled
    // back, the view is put back, and no notification is posted.
    if (screen->presentingViewController() != presenter) {  // refused
      fullscreen_ = false;
      fullscreenScreen_.reset();
      putViewBack();
      return;
    }
    fnd::NotificationCenter::defaultCenter().post(kMoviePlayerDidEnterFullscreenNotification, self);
    return;
  }
  // putViewBack calls updateControls with fullscreen_ already false, which hides Done unless the
  // style is Fullscreen.
  fullscreen_ = false;
  auto screen = fullscreenScreen_.lock();
  fullscreenScreen_.reset();
  // The view goes back at once, so that its owner may take it away right
  // after.
  putViewBack();
  // A screen already being dismissed (the viewWillDisappear path) is not dismissed a second time.
  if (screen && !screen->isBeingDismissed()) screen->dismissViewControllerAnimated(animated);
  fnd::NotificationCenter::defaultCenter().post(kMoviePlayerDidExitFullscreenNotification, self);
}

// If the old parent is gone, the view stays detached, keeping only its saved mask.
void MoviePlayerController::putViewBack() {
  updateControls();
  auto v = view();
  v->removeFromSuperview();
  v->setAutoresizingMask(embeddedMask_);
  if (auto parent = embeddedIn_.lock()) {
    v->setFrame(embeddedFrame_);
    const auto count = static_cast<long>(parent->subviews().size());
    // The index is clamped in case siblings were removed meanwhile: index 3 with 2 subviews left
    // inserts at 2, the end.
    parent->insertSubviewAtIndex(v, static_cast<std::size_t>(std::clamp(embeddedIndex_, 0L, count)));
  }
  embeddedIn_.reset();
}

// stop runs first, so Stopped is posted before the exit and the finish. self keeps the player
// alive once the screen drops its reference.
void MoviePlayerController::done() {
  auto self = shared_from_this();
  stop();
  setFullscreen(false);
  postFinish(MovieFinishReason::UserExited, std::nullopt);
}

// Made on first use and inserted at index 0, behind the Done control.
std::shared_ptr<ui::View> MoviePlayerController::backgroundView() {
  if (!backgroundView_) {
    backgroundView_ = ui::make<ui::View>();
    backgroundView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    auto v = view();
    backgroundView_->setFrame(v->bounds());
    v->insertSubviewAtIndex(backgroundView_, 0);
  }
  return backgroundView_;
}

// Creates the engine if needed; the engine runs the ad.
void MoviePlayerController::playPrerollAdWithCompletionHandler(MediaEngine::PrerollCompletion completion) {
  engine()->playPrerollAd(std::move(completion));
}

// An error outranks every other state, and before readiness no time is shown; when ready the text
// reads, for example, "playing 0:03 / 0:06".
std::string MoviePlayerController::statusText() const {
  std::string state;
  if (!contentURL_) return "no content";
  if (error_) state = "failed";
  else if (!ready_) state = loading_ ? "loading" : "ready";
  else if (stalled_) state = "stalled";
  else if (ended_) state = "ended";
  else if (playbackState_ == MoviePlaybackState::Playing) state = "playing";
  else if (playbackState_ == MoviePlaybackState::Paused) state = "paused";
  else state = "ready";
  if (!ready_) return state;
  return state + " " + clockText(currentPlaybackTime()) + " / " + clockText(duration_);
}

// ---- engine reports

void MoviePlayerController::mediaEngineDidBecomeReady(const MediaInfo& info) {
  // Ignores ready reports when no load is pending, as after a failure or a change of content.
  if (!loading_) return;
  loading_ = false;
  ready_ = true;
  duration_ = sane(info.duration);
  naturalSize_ = info.naturalSize;
  setLoadState(MovieLoadState::Playable | MovieLoadState::PlaythroughOK);
  setReadyForDisplay(ready_);
  // An observer of the load state may have played, stopped or changed the
  // content meanwhile.
  if (ready_ && wantsPlay_ && !stalled_ && playbackState_ != MoviePlaybackState::Playing) startPlaying();
}

void MoviePlayerController::mediaEngineDidStall() {
  // A stall counts only for ready media that has not ended; a repeated stall is ignored.
  if (!ready_ || stalled_ || ended_) return;
  stalled_ = true;
  if (playbackState_ == MoviePlaybackState::Playing) {
    freeze();
    // The wish to play is kept, so the return of data resumes playback.
    wantsPlay_ = true;
    setPlaybackState(MoviePlaybackState::Paused);
  }
  setLoadState(MovieLoadState::Playable | MovieLoadState::Stalled);
}

void MoviePlayerController::mediaEngineDidProgress() {
  // Progress matters only after a stall.
  if (!ready_ || !stalled_) return;
  stalled_ = false;
  setLoadState(MovieLoadState::Playable | MovieLoadState::PlaythroughOK);
  if (!stalled_ && wantsPlay_ && playbackState_ != MoviePlaybackState::Playing) startPlaying();
}

// The end time is taken from the clock. Media of unknown length gets the played time as its
// length: 12.4 s played gives a duration of 12.4.
void MoviePlayerController::mediaEngineDidReachEnd() {
  if (!ready_) return;
  position_ = currentPlaybackTime();
  if (duration_ <= 0) duration_ = position_;
  reachEnd();
}

// loading_ and ready_ are cleared so that play() reopens the content; error_ stays until a new
// load or a content change.
void MoviePlayerController::mediaEngineDidFail(const fnd::Error& error) {
  cancelEnd();
  if (engine_) engine_->close();
  loading_ = ready_ = stalled_ = wantsPlay_ = false;
  error_ = error;
  setPlaybackState(MoviePlaybackState::Stopped);
  setLoadState(MovieLoadState::Unknown);
  setReadyForDisplay(false);
  postFinish(MovieFinishReason::PlaybackError, error);
}

// ---- the timeline

void MoviePlayerController::startPlaying() {
  // Playing at or past the end rewinds: ended at 6.0 of 6.0 starts again at 0.
  if (ended_ || (duration_ > 0 && position_ >= duration_)) position_ = 0;
  ended_ = false;
  anchor_ = now();
  // The end task is scheduled before the state is posted, so an observer that pauses cancels it.
  scheduleEnd();
  setPlaybackState(MoviePlaybackState::Playing);
}

void MoviePlayerController::freeze() {
  position_ = currentPlaybackTime();
  anchor_ = now();
  cancelEnd();
}

// From position_, taken now.
void MoviePlayerController::scheduleEnd() {
  // Without a known length no task is set, and playback runs until stopped or until the engine
  // reports the end.
  cancelEnd();
  if (duration_ <= 0) return;
  // Length 6 and position 2.5 set the task for 3.5 s.
  const double left = std::max(0.0, duration_ - position_);
  std::weak_ptr<MoviePlayerController> weak = weak_from_this();
  endTask_ = fnd::dispatchAfter(left, [weak] {
    if (auto self = weak.lock()) {
      // endTask_ is zeroed first so that reachEnd's cancelEnd does not cancel the task that is
      // running.
      self->endTask_ = 0;
      self->position_ = self->duration_;
      self->reachEnd();
    }
  });
}

void MoviePlayerController::cancelEnd() {
  // 0 means no pending task.
  if (endTask_) fnd::RunLoop::main().cancel(endTask_);
  endTask_ = 0;
}

// Clearing the wish keeps a later stall or progress report from restarting playback; ended_ makes
// the next start rewind.
void MoviePlayerController::reachEnd() {
  cancelEnd();
  wantsPlay_ = false;
  ended_ = true;
  setPlaybackState(MoviePlaybackState::Stopped);
  postFinish(MovieFinishReason::PlaybackEnded, std::nullopt);
}

// ---- reports

void MoviePlayerController::setPlaybackState(MoviePlaybackState state) {
  if (state == playbackState_) return;
  playbackState_ = state;
  // Keeps the player alive while observers run.
  auto self = shared_from_this();
  fnd::NotificationCenter::defaultCenter().post(kMoviePlayerPlaybackStateDidChangeNotification, self);
}

// The load state is compared as a whole set of flags.
void MoviePlayerController::setLoadState(unsigned state) {
  if (state == loadState_) return;
  loadState_ = state;
  auto self = shared_from_this();
  fnd::NotificationCenter::defaultCenter().post(kMoviePlayerLoadStateDidChangeNotification, self);
}

void MoviePlayerController::setReadyForDisplay(bool ready) {
  if (ready == readyForDisplay_) return;
  readyForDisplay_ = ready;
  auto self = shared_from_this();
  fnd::NotificationCenter::defaultCenter().post(kMoviePlayerReadyForDisplayDidChangeNotification, self);
}

// The reason is stored as a long; the error is added only for failures.
void MoviePlayerController::postFinish(MovieFinishReason reason, const std::optional<fnd::Error>& error) {
  fnd::Dictionary info;
  info.set(kMoviePlayerPlaybackDidFinishReasonUserInfoKey, static_cast<long>(reason));
  if (error) info.set(kMoviePlayerErrorUserInfoKey, *error);
  auto self = shared_from_this();
  fnd::NotificationCenter::defaultCenter().post(kMoviePlayerPlaybackDidFinishNotification, self, std::move(info));
}

// ---- the screen around a player

MoviePlayerViewController::MoviePlayerViewController() : moviePlayer_(std::make_shared<MoviePlayerController>()) {}

// Autoplay is on by default, so a non-empty address starts loading and, once ready, playing.
MoviePlayerViewController::MoviePlayerViewController(std::optional<std::string> contentURL)
    : MoviePlayerViewController() {
  moviePlayer_->setContentURL(std::move(contentURL));
}

// The player's view fills this screen and resizes with it.
void MoviePlayerViewController::loadView() {
  ui::ViewController::loadView();
  auto v = view();
  v->setBackgroundColor(gfx::Color::blackColor());
  auto playerView = moviePlayer_->view();
  playerView->setFrame(v->bounds());
  playerView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  v->addSubview(playerView);
}

}  // namespace media
