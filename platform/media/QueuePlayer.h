#pragma once
// A queue of media items played one at a time on the platform clock, shown
// through a player layer:
//
// - a URL asset opens its address through the process's media engine to
//   learn whether it plays and how long it is (loadValuesAsynchronously);
// - a player item made from a loaded asset has the asset's length and its
//   whole length loaded (the engine reports ready once it can play through);
// - the queue player keeps the current item's time on the platform clock,
//   and when the item reaches its length posts
//   kPlayerItemDidPlayToEndTimeNotification with the item as sender and
//   pauses at the end;
// - a loaded asset goes on hearing its media: while the media has stalled
//   (no data for now) a playing queue player's time stands still, still
//   playing (its rate stays 1), and goes on when data comes again;
// - observers of the current item's loaded time ranges hear each change
//   (a new current item, or none).
//
// Everything runs on the main loop.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fnd/Error.h"
#include "fnd/RunLoop.h"
#include "media/MediaEngine.h"
#include "ui/LayerNode.h"

namespace media {

inline constexpr const char* kPlayerItemDidPlayToEndTimeNotification = "PlayerItemDidPlayToEndTimeNotification";

struct TimeRange {
  double start = 0;
  double duration = 0;
  bool operator==(const TimeRange&) const = default;
};

class URLAsset : public MediaEngineClient, public std::enable_shared_from_this<URLAsset> {
public:
  explicit URLAsset(std::string url) : url_(std::move(url)) {}
  ~URLAsset() override;
  static std::shared_ptr<URLAsset> assetWithURL(const std::string& url) { return std::make_shared<URLAsset>(url); }

  const std::string& url() const { return url_; }
  // Opens the address; the completion runs once on the main loop when the
  // media is known to play (or failed). A loaded asset completes on the next
  // turn of the loop.
  void loadValuesAsynchronously(std::function<void()> completion);
  bool isLoaded() const { return loaded_; }
  bool isPlayable() const { return playable_; }
  // Seconds; 0 while unknown or for a stream without a length.
  double duration() const { return duration_; }
  const std::optional<fnd::Error>& error() const { return error_; }
  // The loaded media has no data for now.
  bool isStalled() const { return stalled_; }
  // Runs at each stall and at each return of data after one.
  using StallObserverId = std::uint64_t;
  StallObserverId addStallObserver(std::function<void(bool stalled)> observer);
  void removeStallObserver(StallObserverId id);

  void mediaEngineDidBecomeReady(const MediaInfo& info) override;
  void mediaEngineDidStall() override;
  void mediaEngineDidProgress() override;
  void mediaEngineDidReachEnd() override {}
  void mediaEngineDidFail(const fnd::Error& error) override;

private:
  void finish();
  void setStalled(bool stalled);
  std::string url_;
  std::shared_ptr<MediaEngine> engine_;
  std::vector<std::function<void()>> completions_;
  bool loaded_ = false;
  bool playable_ = false;
  bool stalled_ = false;
  double duration_ = 0;
  std::optional<fnd::Error> error_;
  StallObserverId nextStallObserver_ = 1;
  std::map<StallObserverId, std::function<void(bool)>> stallObservers_;
};

class PlayerItem {
public:
  explicit PlayerItem(std::shared_ptr<URLAsset> asset) : asset_(std::move(asset)) {}
  static std::shared_ptr<PlayerItem> playerItemWithAsset(std::shared_ptr<URLAsset> asset) {
    return std::make_shared<PlayerItem>(std::move(asset));
  }
  const std::shared_ptr<URLAsset>& asset() const { return asset_; }
  // Seconds; 0 while not known (indefinite).
  double duration() const { return asset_ && asset_->isPlayable() ? asset_->duration() : 0; }
  // The whole length once the asset plays; empty before.
  std::vector<TimeRange> loadedTimeRanges() const;

private:
  std::shared_ptr<URLAsset> asset_;
};

class QueuePlayer : public std::enable_shared_from_this<QueuePlayer> {
public:
  using ObserverId = std::uint64_t;
  // The current item's loaded ranges; none when there is no current item.
  using RangesObserver = std::function<void(const std::optional<std::vector<TimeRange>>& ranges)>;

  QueuePlayer() = default;
  ~QueuePlayer();
  QueuePlayer(const QueuePlayer&) = delete;
  QueuePlayer& operator=(const QueuePlayer&) = delete;

  const std::vector<std::shared_ptr<PlayerItem>>& items() const { return items_; }
  std::shared_ptr<PlayerItem> currentItem() const { return items_.empty() ? nullptr : items_.front(); }
  // Empties the queue and makes the item (or none) current, at time 0.
  void replaceCurrentItemWithPlayerItem(std::shared_ptr<PlayerItem> item);
  // Appends the item (after `after` when given and queued).
  void insertItemAfterItem(std::shared_ptr<PlayerItem> item, const std::shared_ptr<PlayerItem>& after = nullptr);
  // Drops the current item; the next one becomes current at time 0.
  void advanceToNextItem();

  void play();
  void pause();
  // 1 while playing (a stalled item included), 0 otherwise.
  float rate() const { return playing_ ? 1.0f : 0.0f; }
  // The current item's media has stalled: its time stands still.
  bool isStalled() const { return stalled_; }
  // The failure of the current item's media (it cannot play), if any.
  std::optional<fnd::Error> error() const;
  bool isMuted() const { return muted_; }
  void setMuted(bool muted) { muted_ = muted; }
  // Seconds into the current item.
  double currentTime() const;
  void seekToTime(double seconds);

  // The observer runs at each change; with `initial` also once at once.
  ObserverId addLoadedTimeRangesObserver(RangesObserver observer, bool initial);
  // False when there was no such observer.
  bool removeLoadedTimeRangesObserver(ObserverId id);

private:
  void currentItemChanged();
  void scheduleEnd();
  void cancelEnd();
  void currentMediaStalled(bool stalled);
  void stopHearingStalls();
  std::vector<std::shared_ptr<PlayerItem>> items_;
  bool playing_ = false;
  bool stalled_ = false;
  // The current item's asset, heard for stalls.
  std::weak_ptr<URLAsset> heardAsset_;
  URLAsset::StallObserverId stallObserver_ = 0;
  bool muted_ = false;
  double position_ = 0;
  double anchor_ = 0;
  fnd::TaskId endTask_ = 0;
  ObserverId nextObserver_ = 1;
  std::map<ObserverId, RangesObserver> observers_;
};

inline constexpr const char* kLayerVideoGravityResizeAspect = "ResizeAspect";

// The layer that shows a player's picture.
class PlayerLayer : public ui::LayerNode {
  friend class PlayerLayerTestPeer;
public:
  static std::shared_ptr<PlayerLayer> playerLayerWithPlayer(std::shared_ptr<QueuePlayer> player);
  const std::shared_ptr<QueuePlayer>& player() const { return player_; }
  void setPlayer(std::shared_ptr<QueuePlayer> player) { player_ = std::move(player); }
  void setVideoGravity(std::string gravity) { videoGravity_ = std::move(gravity); }

private:
  std::shared_ptr<QueuePlayer> player_;
  std::string videoGravity_ = kLayerVideoGravityResizeAspect;
};

}  // namespace media
