/*
 * Plays a queue of items on the main-loop clock. A URLAsset opens its address with its own media
 * engine, runs its waiting completions once the engine reports ready or failure, and keeps a
 * playable engine open to pass stalls to its observers. The QueuePlayer treats the front of items_
 * as current; each change of the current item resets the timeline, moves stall observation to the
 * new asset and tells the range observers. The time is position_ plus the clock time since anchor_
 * while playing and not stalled, and a task set for the remaining length posts the end
 * notification and stops playing.
 */
#include "media/QueuePlayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "fnd/Clock.h"
#include "fnd/NotificationCenter.h"

namespace media {
namespace {
// Monotonic clock reading used for anchor_.
double queueNow() { return fnd::clock()->monotonic(); }

// Calls every observer in `observers` with `value`. An observer may remove
// itself or others meanwhile: the ones removed are not called.
template <class Observers, class Value>
void tellQueueObservers(const Observers& observers, const Value& value) {
  // The ids are copied first, so observers may add or remove entries during the loop; ones added
  // now are not called this round.
  std::vector<typename Observers::key_type> ids;
  for (const auto& [id, _] : observers) ids.push_back(id);
  for (auto id : ids) {
    auto it = observers.find(id);
    if (it == observers.end()) continue;
    // Copied so that an observer that removes itself is not destroyed while it runs.
    auto observer = it->second;
    if (observer) observer(value);
  }
}
}  // namespace

// ---- asset

URLAsset::~URLAsset() {
  if (engine_) engine_->close();
}

// A completion is queued before the check, so a loaded asset runs it on the next loop turn, and
// only if the asset still lives.
void URLAsset::loadValuesAsynchronously(std::function<void()> completion) {
  if (completion) completions_.push_back(std::move(completion));
  if (loaded_) {
    std::weak_ptr<URLAsset> weak = weak_from_this();
    postToMainUnlessReset([weak] {
      if (auto self = weak.lock()) self->finish();
    });
    return;
  }
  // engine_ exists while loading and after a playable load, so a second call only queues its
  // completion.
  if (engine_) return;  // already loading
  engine_ = MediaEngine::make();
  engine_->open(url_, weak_from_this());
}

void URLAsset::mediaEngineDidBecomeReady(const MediaInfo& info) {
  // The first ready or failure report wins; later ones are ignored.
  if (loaded_) return;
  loaded_ = playable_ = true;
  duration_ = std::isfinite(info.duration) && info.duration > 0 ? info.duration : 0;
  finish();
}

void URLAsset::mediaEngineDidStall() {
  // Stalls before loading or of unplayable media are ignored.
  if (loaded_ && playable_) setStalled(true);
}

void URLAsset::mediaEngineDidProgress() {
  if (loaded_ && playable_) setStalled(false);
}

void URLAsset::setStalled(bool stalled) {
  if (stalled == stalled_) return;
  stalled_ = stalled;
  // Keeps the asset alive while observers run, since one might drop its last reference.
  auto keep = shared_from_this();
  tellQueueObservers(stallObservers_, stalled);
}

URLAsset::StallObserverId URLAsset::addStallObserver(std::function<void(bool stalled)> observer) {
  // Ids start at 1 and only grow, so 0 is never an id; QueuePlayer uses 0 for "none".
  const StallObserverId id = nextStallObserver_++;
  stallObservers_[id] = std::move(observer);
  return id;
}

void URLAsset::removeStallObserver(StallObserverId id) { stallObservers_.erase(id); }

void URLAsset::mediaEngineDidFail(const fnd::Error& error) {
  if (loaded_) return;
  loaded_ = true;
  playable_ = false;
  error_ = error;
  finish();
}

void URLAsset::finish() {
  // Playable media stays heard (its stalls); failed media is done with.
  if (engine_ && !playable_) {
    engine_->close();
    engine_.reset();
  }
  // Moved out before running, so a completion that calls loadValuesAsynchronously queues onto a
  // fresh list.
  auto completions = std::move(completions_);
  completions_.clear();
  for (auto& c : completions) c();
}

// ---- item

std::vector<TimeRange> PlayerItem::loadedTimeRanges() const {
  // The whole length counts as one loaded range; a stream without a length gives {0, 0}.
  if (!asset_ || !asset_->isPlayable()) return {};
  return {TimeRange{0, asset_->duration()}};
}

// ---- queue player

QueuePlayer::~QueuePlayer() {
  cancelEnd();
  stopHearingStalls();
}

void QueuePlayer::replaceCurrentItemWithPlayerItem(std::shared_ptr<PlayerItem> item) {
  items_.clear();
  if (item) items_.push_back(std::move(item));
  currentItemChanged();
}

void QueuePlayer::insertItemAfterItem(std::shared_ptr<PlayerItem> item, const std::shared_ptr<PlayerItem>& after) {
  if (!item) return;
  // Only an insert into an empty queue changes the current item.
  const bool wasEmpty = items_.empty();
  auto at = std::find(items_.begin(), items_.end(), after);
  // With `after` null or not queued, the item is appended.
  if (after && at != items_.end()) items_.insert(at + 1, std::move(item));
  else items_.push_back(std::move(item));
  if (wasEmpty) currentItemChanged();
}

void QueuePlayer::advanceToNextItem() {
  if (items_.empty()) return;
  items_.erase(items_.begin());
  currentItemChanged();
}

void QueuePlayer::play() {
  if (playing_ || !currentItem()) return;
  const double d = currentItem()->duration();
  // At the end play() refuses: length 10 and position 10 stay paused until a seek.
  if (d > 0 && position_ >= d) return;  // at the end: seek first
  playing_ = true;
  anchor_ = queueNow();
  // While stalled, playing_ is set but no task is scheduled; the return of data schedules it.
  if (!stalled_) scheduleEnd();
}

std::optional<fnd::Error> QueuePlayer::error() const {
  auto item = currentItem();
  if (!item || !item->asset()) return std::nullopt;
  return item->asset()->error();
}

void QueuePlayer::pause() {
  if (!playing_) return;
  // Folds the elapsed time in before playing_ is cleared.
  position_ = currentTime();
  playing_ = false;
  cancelEnd();
}

double QueuePlayer::currentTime() const {
  double t = position_;
  // Elapsed time counts only while playing and not stalled.
  if (playing_ && !stalled_) t += queueNow() - anchor_;
  if (auto item = currentItem(); item && item->duration() > 0) t = std::min(t, item->duration());
  return std::max(0.0, t);
}

void QueuePlayer::seekToTime(double seconds) {
  if (std::isnan(seconds)) return;
  double t = std::max(0.0, seconds);
  if (auto item = currentItem(); item && item->duration() > 0) t = std::min(t, item->duration());
  position_ = t;
  anchor_ = queueNow();
  // Re-anchors so the time counts from the seek, and reschedules the end for the new remaining
  // length.
  if (playing_ && !stalled_) scheduleEnd();
}

QueuePlayer::ObserverId QueuePlayer::addLoadedTimeRangesObserver(RangesObserver observer, bool initial) {
  const ObserverId id = nextObserver_++;
  // Stored even when empty; only the initial call checks it.
  observers_[id] = observer;
  if (initial && observer) {
    auto item = currentItem();
    observer(item ? std::optional(item->loadedTimeRanges()) : std::nullopt);
  }
  return id;
}

bool QueuePlayer::removeLoadedTimeRangesObserver(ObserverId id) { return observers_.erase(id) > 0; }

// The timeline is reset and stall observation moved before observers are told, so they see the new
// item's state.
void QueuePlayer::currentItemChanged() {
  cancelEnd();
  playing_ = false;
  position_ = 0;
  anchor_ = queueNow();
  stopHearingStalls();
  auto item = currentItem();
  auto asset = item ? item->asset() : nullptr;
  // Taken from the new asset, which may already be stalled.
  stalled_ = asset && asset->isStalled();
  if (asset) {
    std::weak_ptr<QueuePlayer> weak = weak_from_this();
    heardAsset_ = asset;
    stallObserver_ = asset->addStallObserver([weak](bool stalled) {
      if (auto self = weak.lock()) self->currentMediaStalled(stalled);
    });
  }
  const auto ranges = item ? std::optional(item->loadedTimeRanges()) : std::nullopt;
  tellQueueObservers(observers_, ranges);
}

void QueuePlayer::scheduleEnd() {
  cancelEnd();
  auto item = currentItem();
  if (!item || item->duration() <= 0) return;
  const double left = std::max(0.0, item->duration() - position_);
  std::weak_ptr<QueuePlayer> weak = weak_from_this();
  // If the item is dropped before the task fires, nothing is posted.
  std::weak_ptr<PlayerItem> weakItem = item;
  endTask_ = fnd::dispatchAfter(left, [weak, weakItem] {
    auto self = weak.lock();
    auto ended = weakItem.lock();
    if (!self || !ended) return;
    self->endTask_ = 0;
    // Stops at the length, so play() refuses until a seek moves the time back.
    self->position_ = ended->duration();
    self->playing_ = false;
    fnd::NotificationCenter::defaultCenter().post(kPlayerItemDidPlayToEndTimeNotification, ended);
  });
}

void QueuePlayer::cancelEnd() {
  if (endTask_) fnd::RunLoop::main().cancel(endTask_);
  endTask_ = 0;
}

// A stall keeps the time where it is (playing all the same); data again lets
// it go on from there.
void QueuePlayer::currentMediaStalled(bool stalled) {
  // Repeated reports are ignored.
  if (stalled == stalled_) return;
  if (stalled) {
    // currentTime still counts the elapsed time here because stalled_ is not yet set.
    position_ = currentTime();
    anchor_ = queueNow();
    stalled_ = true;
    cancelEnd();
    return;
  }
  stalled_ = false;
  // Re-anchoring leaves the stalled period out of the time.
  anchor_ = queueNow();
  if (playing_) scheduleEnd();
}

void QueuePlayer::stopHearingStalls() {
  // Removes the observer only while the asset lives and an id is held; 0 means none.
  if (auto asset = heardAsset_.lock(); asset && stallObserver_) asset->removeStallObserver(stallObserver_);
  heardAsset_.reset();
  stallObserver_ = 0;
}

// ---- layer

std::shared_ptr<PlayerLayer> PlayerLayer::playerLayerWithPlayer(std::shared_ptr<QueuePlayer> player) {
  auto layer = std::make_shared<PlayerLayer>();
  layer->setPlayer(std::move(player));
  return layer;
}

}  // namespace media
