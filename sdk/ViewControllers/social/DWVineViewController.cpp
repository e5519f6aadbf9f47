#include "sdk/ViewControllers/social/DWVineViewController.h"

void DWVineViewController::setChannel(std::shared_ptr<DWChannel> channel) {
  channel_ = std::move(channel);
  page_ = 0;
  setTitle(channel_ && channel_->name() ? *channel_->name() : std::string());
}
