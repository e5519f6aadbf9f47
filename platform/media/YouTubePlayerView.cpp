/*
 * Imitates an embedded YouTube player with a clock instead of a page. loadWithVideoId checks the
 * id, resets all state and becomes ready on the next main turn. playVideo reports Buffering, then
 * Playing a turn later. While Playing, the time is position_ plus the clock time since anchor_.
 * freeze folds the elapsed time into position_ and cancels the play and end tasks. scheduleEnd
 * sets a timer for what remains of the length, and learnLength can set the length, or fail the
 * video, from a URLAsset. Delegate calls are posted through tellDelegate, so they arrive later and
 * in order.
 */
#include "media/YouTubePlayerView.h"

#include <algorithm>
#include <cmath>

#include "fnd/Clock.h"
#include "media/MoviePlayerController.h"

namespace media {

namespace {

double now() { return fnd::clock()->monotonic(); }

bool isVideoId(const std::string& id) {
  // "ab-_9" passes; an id with a space or 65 characters is refused. The unsigned char keeps
  // non-ASCII bytes outside every range.
  if (id.empty() || id.size() > 64) return false;
  return std::all_of(id.begin(), id.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

}  // namespace

int youTubeStateCode(YouTubePlayerState state) {
  switch (state) {
    case YouTubePlayerState::Unstarted: return -1;
    case YouTubePlayerState::Ended: return 0;
    case YouTubePlayerState::Playing: return 1;
    case YouTubePlayerState::Paused: return 2;
    case YouTubePlayerState::Buffering: return 3;
    case YouTubePlayerState::Cued: return 5;
    case YouTubePlayerState::Unknown: break;
  }
  // Unknown, and any value not listed, gives -2.
  return -2;
}

const char* youTubeStateName(YouTubePlayerState state) {
  switch (state) {
    case YouTubePlayerState::Unstarted: return "unstarted";
    case YouTubePlayerState::Ended: return "ended";
    case YouTubePlayerState::Playing: return "playing";
    case YouTubePlayerState::Paused: return "paused";
    case YouTubePlayerState::Buffering: return "buffering";
    case YouTubePlayerState::Cued: return "cued";
    case YouTubePlayerState::Unknown: break;
  }
  return "unknown";
}

YouTubePlayerView::~YouTubePlayerView() { cancelTasks(); }

template <class F>
void YouTubePlayerView::tellDelegate(F call) {
  // The weak pointer is of the base view type, hence the cast back below. A view or delegate that
  // is gone by then is skipped.
  std::weak_ptr<ui::View> weak = weak_from_this();
  fnd::dispatchMain([weak, call] {
    auto self = std::static_pointer_cast<YouTubePlayerView>(weak.lock());
    if (!self) return;
    if (auto d = self->delegate()) call(*d, *self);
  });
}

bool YouTubePlayerView::loadWithVideoId(const std::string& videoId, const YouTubePlayerVars& playerVars) {
  // Cancelling first keeps a ready, play or end task of the previous load from firing into this
  // one.
  cancelTasks();
  ready_ = false;
  failed_ = false;
  state_ = YouTubePlayerState::Unknown;
  position_ = 0;
  videoId_ = videoId;
  playerVars_ = playerVars;
  if (!isVideoId(videoId)) {
    tellDelegate([](YouTubePlayerViewDelegate& d, YouTubePlayerView& v) {
      d.playerViewReceivedError(v, YouTubePlayerError::InvalidParam);
    });
    return false;
  }
  // The stream is opened only when no usable length was given and a non-empty address is set.
  if (length_ <= 0 && streamAddress_ && !streamAddress_->empty()) learnLength();
  std::weak_ptr<ui::View> weak = weak_from_this();
  readyTask_ = fnd::dispatchMain([weak] {
    auto self = std::static_pointer_cast<YouTubePlayerView>(weak.lock());
    if (!self) return;
    // Clearing the id lets cancelTasks skip a task that has already run.
    self->readyTask_ = 0;
    self->ready_ = true;
    if (auto d = self->delegate()) d->playerViewDidBecomeReady(*self);
  });
  return true;
}

void YouTubePlayerView::playVideo() {
  if (!ready_ || failed_ || state_ == YouTubePlayerState::Playing || state_ == YouTubePlayerState::Buffering) return;
  // Playing again after the end starts over: with length 6 and position 6, position goes back to
  // 0.
  if (state_ == YouTubePlayerState::Ended || (length_ > 0 && position_ >= length_)) position_ = 0;
  changeState(YouTubePlayerState::Buffering);
  std::weak_ptr<ui::View> weak = weak_from_this();
  playTask_ = fnd::dispatchMain([weak] {
    auto self = std::static_pointer_cast<YouTubePlayerView>(weak.lock());
    // A pause or stop during the Buffering turn leaves the state changed, so this task does
    // nothing.
    if (!self || self->state_ != YouTubePlayerState::Buffering) return;
    self->playTask_ = 0;
    // The anchor is set only now, so the Buffering turn adds no time.
    self->anchor_ = now();
    self->scheduleEnd();
    self->changeState(YouTubePlayerState::Playing);
  });
}

void YouTubePlayerView::pauseVideo() {
  if (state_ != YouTubePlayerState::Playing && state_ != YouTubePlayerState::Buffering) return;
  // freeze must come before the state change, because currentTime counts elapsed time only while
  // Playing.
  freeze();
  changeState(YouTubePlayerState::Paused);
}

void YouTubePlayerView::stopVideo() {
  // A stop before the player is ready is ignored.
  if (!ready_) return;
  freeze();
  position_ = 0;
  changeState(YouTubePlayerState::Unstarted);
}

void YouTubePlayerView::seekToSeconds(double seconds, bool /*allowSeekAhead*/) {
  if (!ready_ || std::isnan(seconds)) return;
  double t = std::max(0.0, seconds);
  // Seeking to 10 with a length of 6 lands at 6; -3 lands at 0; NaN is ignored.
  if (length_ > 0) t = std::min(t, length_);
  position_ = t;
  anchor_ = now();
  // The end timer is rescheduled from the new position, but only while Playing.
  if (state_ == YouTubePlayerState::Playing) scheduleEnd();
}

double YouTubePlayerView::currentTime() const {
  double t = position_;
  if (state_ == YouTubePlayerState::Playing) t += now() - anchor_;
  if (length_ > 0) t = std::min(t, length_);
  // With position 2, 1.5 s of play and length 3, the result is 3. Non-finite or negative values
  // read as 0.
  return std::isfinite(t) && t > 0 ? t : 0;
}

void YouTubePlayerView::setVideoLength(double seconds) {
  // NaN, infinity, zero and negative values all store 0, meaning unknown.
  length_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

std::string YouTubePlayerView::dumpDescription() const {
  if (videoId_.empty()) return "youtube (none)";
  std::string text = "youtube " + videoId_ + " " + (ready_ ? youTubeStateName(state_) : "loading");
  if (ready_) text += " " + clockText(currentTime()) + " / " + clockText(length_);
  return text;
}

void YouTubePlayerView::changeState(YouTubePlayerState state) {
  // The delegate is not told of a change to the state the player is already in.
  if (state == state_) return;
  state_ = state;
  tellDelegate([state](YouTubePlayerViewDelegate& d, YouTubePlayerView& v) { d.playerViewDidChangeToState(v, state); });
}

void YouTubePlayerView::freeze() {
  position_ = currentTime();
  anchor_ = now();
  if (playTask_) fnd::RunLoop::main().cancel(playTask_);
  if (endTask_) fnd::RunLoop::main().cancel(endTask_);
  playTask_ = endTask_ = 0;
}

void YouTubePlayerView::scheduleEnd() {
  if (endTask_) fnd::RunLoop::main().cancel(endTask_);
  endTask_ = 0;
  if (length_ <= 0) return;
  std::weak_ptr<ui::View> weak = weak_from_this();
  // The timer fires after length minus position: 6 − 2.5 gives 3.5 s, and 0 once the position is
  // at or past the length.
  endTask_ = fnd::dispatchAfter(std::max(0.0, length_ - position_), [weak] {
    auto self = std::static_pointer_cast<YouTubePlayerView>(weak.lock());
    if (!self) return;
    self->endTask_ = 0;
    self->position_ = self->length_;
    self->changeState(YouTubePlayerState::Ended);
  });
}

void YouTubePlayerView::learnLength() {
  auto asset = URLAsset::assetWithURL(*streamAddress_);
  lengthAsset_ = asset;
  std::weak_ptr<ui::View> weak = weak_from_this();
  std::weak_ptr<URLAsset> weakAsset = asset;
  asset->loadValuesAsynchronously([weak, weakAsset] {
    auto self = std::static_pointer_cast<YouTubePlayerView>(weak.lock());
    auto asset = weakAsset.lock();
    // Only the asset this view still holds counts. A reload or cancelTasks drops lengthAsset_, so
    // a late result is ignored.
    if (!self || !asset || self->lengthAsset_ != asset) return;
    self->lengthAsset_.reset();
    if (asset->isPlayable()) {
      if (asset->duration() <= 0) return;  // a live stream: no end
      const bool playing = self->state_ == YouTubePlayerState::Playing;
      // Freezing under the old length keeps the time played so far, and scheduleEnd then times the
      // end with the new length.
      if (playing) self->freeze();
      self->length_ = asset->duration();
      if (playing) self->scheduleEnd();
      return;
    }
    // The file behind the video cannot be played.
    self->failed_ = true;
    self->freeze();
    self->position_ = 0;
    self->changeState(YouTubePlayerState::Unstarted);
    self->tellDelegate(
        [](YouTubePlayerViewDelegate& d, YouTubePlayerView& v) { d.playerViewReceivedError(v, YouTubePlayerError::HTML5Error); });
  });
}

void YouTubePlayerView::cancelTasks() {
  lengthAsset_.reset();
  // Each of the three task ids is cancelled if set, then zeroed.
  for (auto* id : {&readyTask_, &playTask_, &endTask_}) {
    if (*id) fnd::RunLoop::main().cancel(*id);
    *id = 0;
  }
}

}  // namespace media
