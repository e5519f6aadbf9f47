#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"

#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"

void DWHomeViewController::getHome() {
  DWLog("home page loading is not available in this build");
}

bool DWHomeViewController::carouselTick() {
  const bool advance = timerCount_ >= 4;
  timerCount_ = advance ? 0 : timerCount_ + 1;
  return advance;
}

void DWHomeViewController::channelItemSelected(const std::shared_ptr<DWChannel>& channel) {
  fnd::NotificationCenter::defaultCenter().post(kDWHomePageItemSelectedNotification, channel);
}
