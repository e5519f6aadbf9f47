#pragma once
// The channel page of a menu entry: the channel's video list. The list itself
// (loading, paging, cells, search results) is not built yet; the screen keeps
// its channel, its search overlay state and opens videos in a player.
#include <memory>
#include <vector>

#include "sdk/DataObjects/DWChannel.h"
#include "sdk/DataObjects/DWVideo.h"
#include "ui/ViewController.h"

class DWChannelViewController : public ui::ViewController {
public:
  DWChannelViewController() = default;

  const std::shared_ptr<DWChannel>& channel() const { return channel_; }
  // Stores the channel, resets paging and takes the channel's name as title.
  void setChannel(std::shared_ptr<DWChannel> channel);
  int page() const { return page_; }
  // The videos of the list, in order.
  const std::vector<std::shared_ptr<DWVideo>>& videos() const { return videos_; }
  void setVideos(std::vector<std::shared_ptr<DWVideo>> videos) { videos_ = std::move(videos); }

  // Opens the video in a new player (comments tab first), pushed on this
  // screen's navigation stack.
  void showVideo(const std::shared_ptr<DWVideo>& video);

  // Shows the search overlay, or hides it when it is shown.
  void tappedSearchButton(const void* sender);
  bool isSearchVisible() const { return searchVisible_; }

  // Open the details of the next chosen video directly (set by routing).
  bool goToDetails() const { return goToDetails_; }
  void setGoToDetails(bool value) { goToDetails_ = value; }

private:
  std::shared_ptr<DWChannel> channel_;
  std::vector<std::shared_ptr<DWVideo>> videos_;
  int page_ = 0;
  bool searchVisible_ = false;
  bool goToDetails_ = false;
};
