#pragma once
// The Twitter feed screen of a menu entry. It knows its channel; the feed itself
// (loading, cells, details) is not built yet, so the screen stays empty.
#include <memory>

#include "sdk/DataObjects/DWChannel.h"
#include "ui/ViewController.h"

class DWTwitterViewController : public ui::ViewController {
public:
  DWTwitterViewController() = default;

  const std::shared_ptr<DWChannel>& channel() const { return channel_; }
  // Stores the channel, starts paging from the first page and takes the
  // channel's name as the title.
  void setChannel(std::shared_ptr<DWChannel> channel);
  // The feed page to load next (0: the first).
  int page() const { return page_; }

private:
  std::shared_ptr<DWChannel> channel_;
  int page_ = 0;
};
