#include "sdk/ViewControllers/preview/DWSimulatorProjectsListViewController.h"

#include "fnd/Bundle.h"
#include "fnd/NotificationCenter.h"
#include "fnd/UserDefaults.h"
#include "sdk/DriftWellBuilderSDK.h"

DWSimulatorProjectsListViewController::DWSimulatorProjectsListViewController() { setTitle("Projects"); }

void DWSimulatorProjectsListViewController::viewDidAppear(bool) { DriftWellBuilderSDK::sharedSDK()->removeSplash(); }

void DWSimulatorProjectsListViewController::loadContent() { ++loadCount_; }

void DWSimulatorProjectsListViewController::launchProject(const std::string& appKey, const std::string& buildID) {
  DriftWellBuilderSDK::sharedSDK()->clearAppData();
  auto bundle = fnd::Bundle::main();
  bundle->setInfoValue("DWAppBundleKey", appKey);
  bundle->setInfoValue("DWAppBundleId", buildID);
  auto defaults = fnd::UserDefaults::standard();
  defaults->setBool(kDWShowApplicationKey, true);
  defaults->synchronize();
  fnd::NotificationCenter::defaultCenter().post(kDWShowApplicationNotification);
}

void DWSimulatorProjectsListViewController::logout() { DriftWellBuilderSDK::sharedSDK()->logoutFromSimulator(); }
