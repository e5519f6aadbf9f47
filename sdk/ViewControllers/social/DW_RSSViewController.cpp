#include "sdk/ViewControllers/social/DW_RSSViewController.h"

void DW_RSSViewController::setChannel(std::shared_ptr<DWChannel> channel) {
  channel_ = std::move(channel);
}
