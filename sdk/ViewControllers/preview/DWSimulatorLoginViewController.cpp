#include "sdk/ViewControllers/preview/DWSimulatorLoginViewController.h"

#include <nlohmann/json.hpp>

#include "fnd/Bundle.h"
#include "fnd/SecretStore.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/ViewControllers/preview/DWSimulatorProjectsListViewController.h"

DWSimulatorLoginViewController::DWSimulatorLoginViewController() { setTitle("Login"); }

std::string DWSimulatorLoginViewController::credentialsItemName() {
  return fnd::Bundle::main()->infoString("DWAppBundleId").value_or("");
}

void DWSimulatorLoginViewController::loginSucceeded(const std::string& accessToken, const std::string& email,
                                                    const std::string& password) {
  DWConfigManager::sharedManager()->setSimulatorAccessToken(accessToken);
  fnd::SecretStore::shared()->set(credentialsItemName(),
                                  nlohmann::json{{"email", email}, {"password", password}}.dump());
  if (auto list = DriftWellBuilderSDK::sharedSDK()->simulatorProjectsListController()) list->loadContent();
  dismissViewControllerAnimated(true);
}
