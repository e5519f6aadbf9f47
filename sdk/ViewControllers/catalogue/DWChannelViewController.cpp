#include "sdk/ViewControllers/catalogue/DWChannelViewController.h"

#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "ui/NavigationController.h"

void DWChannelViewController::setChannel(std::shared_ptr<DWChannel> channel) {
  channel_ = std::move(channel);
  page_ = 0;
  setTitle(channel_ && channel_->name() ? *channel_->name() : std::string());
}

void DWChannelViewController::showVideo(const std::shared_ptr<DWVideo>& video) {
  auto player = DWVideoViewController::initWithVideo(video);
  player->setSelectedTabIndex(DWVideoViewController::kCommentsTab);
  player->setChannel(channel_);
  if (auto nav = navigationController()) nav->pushViewController(player, true);
}

void DWChannelViewController::tappedSearchButton(const void* /*sender*/) {
  searchVisible_ = !searchVisible_;
}
