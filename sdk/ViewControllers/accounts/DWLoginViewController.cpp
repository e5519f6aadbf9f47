#include "sdk/ViewControllers/accounts/DWLoginViewController.h"

#include "fnd/NotificationCenter.h"
#include "sdk/ViewControllers/DWContentContainer.h"

void DWLoginViewController::didSuceed() {
  finishLoginRouting();
}

void DWLoginViewController::finishLoginRouting() {
  fnd::NotificationCenter::defaultCenter().post(kDWNotificationReloadMenu);
  auto container = DWRootContentContainer();
  if (!container || !container->needToBackToLastController() || !container->tempRoutingInfo() ||
      container->tempRoutingInfo()->empty())
    return;
  const auto info = *container->tempRoutingInfo();
  auto channel = info.value<std::shared_ptr<DWChannel>>("channel").value_or(nullptr);
  auto video = info.value<std::shared_ptr<DWVideo>>("video").value_or(nullptr);
  container->switchToSelectedChannelWithVideo(channel, video);
  container->setNeedToBackToLastController(false);
  container->setTempRoutingInfo(std::nullopt);
}
