#pragma once
// The player's MORE VIDEOS list: the videos of the player's source loaded so
// far, in the backend's order. Tapping one posts "DWMoreVideosSelected"
// (userInfo "videoId") for the player, and the player's next and previous
// controls step through `videos`. The list lives as long as its player and
// keeps its videos when the player switches to another one.
//
// Its grid, its paging from the backend and its place under the tabs come
// with the player's information tabs; until then the list holds what it is
// given.
#include <cstdint>
#include <memory>
#include <vector>

#include "sdk/DataObjects/DWChannel.h"
#include "sdk/DataObjects/DWVideo.h"

class DWMoreVideosCollectionViewController {
public:
  std::vector<std::shared_ptr<DWVideo>>& videos() { return videos_; }
  const std::vector<std::shared_ptr<DWVideo>>& videos() const { return videos_; }
  void setVideos(std::vector<std::shared_ptr<DWVideo>> videos) { videos_ = std::move(videos); }
  const std::shared_ptr<DWChannel>& channel() const { return channel_; }
  void setChannel(std::shared_ptr<DWChannel> channel) { channel_ = std::move(channel); }
  // 0 a channel page, 1 the home page's recent list, 2 its featured carousel.
  std::int32_t videoFrom() const { return videoFrom_; }
  void setVideoFrom(std::int32_t from) { videoFrom_ = from; }

private:
  std::vector<std::shared_ptr<DWVideo>> videos_;
  std::shared_ptr<DWChannel> channel_;
  std::int32_t videoFrom_ = 0;
};
