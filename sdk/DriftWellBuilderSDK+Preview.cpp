// Preview mode: the project list as root with the preview login over it, the
// owner's logout, and clearing the application's data between projects.
#include "fnd/Bundle.h"
#include "fnd/RunLoop.h"
#include "fnd/SecretStore.h"
#include "fnd/UserDefaults.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"
#include "sdk/ViewControllers/preview/DWSimulatorLoginViewController.h"
#include "sdk/ViewControllers/preview/DWSimulatorProjectsListViewController.h"
#include "sdk/Common/DWValueFunctions.h"
#include "ui/AppVersionCheck.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

// The preview host application's own store entry, for its version check.
constexpr const char* kPreviewHostStoreID = "1000000001";
constexpr const char* kPreviewHostName = "DriftWell Builder";

}  // namespace

// Shows the preview project list as the window's root. Existing list and navigation controllers
// are reused, so a call after logoutFromSimulator builds a new navigation stack around the same
// list. The options are ignored.
void DriftWellBuilderSDK::launchSimulatorWithOptions(const std::optional<nlohmann::json>&) {
  if (!simulatorProjectsListController_) {
    simulatorProjectsListController_ = std::make_shared<DWSimulatorProjectsListViewController>();
  }
  if (!navController_) navController_ = ui::NavigationController::withRoot(simulatorProjectsListController_);

  if (auto window = delegateWindow()) {
    window->setRootViewController(navController_);
    window->makeKeyAndVisible();
  }

  std::weak_ptr<DriftWellBuilderSDK> weak = weak_from_this();
  // After one second, runs the version check for the preview host application's own store entry,
  // offering the update as an option and presenting from the navigation controller.
  fnd::dispatchAfter(1.0, [weak] {
    auto self = weak.lock();
    if (!self) return;
    auto check = ui::AppVersionCheck::shared();
    check->setAlertType(ui::AppVersionAlertType::Option);
    check->setAppID(kPreviewHostStoreID);
    check->setAppName(kPreviewHostName);
    check->setPresentingViewController(self->navController_);
    check->checkVersion();
  });

  // Without a preview access token, the login sheet is presented over the list.
  if (IsEmpty(DWConfigManager::sharedManager()->simulatorAccessToken())) presentSimulatorLogin();
}

void DriftWellBuilderSDK::presentSimulatorLogin() {
  // Nothing is presented without a navigation controller, or while it already presents something,
  // so repeated launches do not stack login sheets.
  if (!navController_ || navController_->presentedViewController()) return;
  std::weak_ptr<DriftWellBuilderSDK> weak = weak_from_this();
  // The sheet is presented without animation, and the splash is removed only once the sheet is up.
  navController_->presentViewController(std::make_shared<DWSimulatorLoginViewController>(), false, [weak] {
    if (auto self = weak.lock()) self->removeSplash();
  });
}

// Removes the stored credentials, the token, the channels, the defaults and both controllers, then
// relaunches. The token is now empty, so the list comes back with the login sheet over it.
void DriftWellBuilderSDK::logoutFromSimulator() {
  fnd::SecretStore::shared()->remove(DWSimulatorLoginViewController::credentialsItemName());
  auto config = DWConfigManager::sharedManager();
  config->setSimulatorAccessToken(std::nullopt);
  config->setChannelsWithData(std::nullopt);
  slideoutController_.reset();
  navController_.reset();
  fnd::UserDefaults::standard()->removePersistentDomain();
  launchSimulatorWithOptions(std::nullopt);
}

// Unlike logoutFromSimulator, this keeps the access token and credentials and does not relaunch.
// It also clears the default channel.
void DriftWellBuilderSDK::clearAppData() {
  auto config = DWConfigManager::sharedManager();
  config->setChannelsWithData(std::nullopt);
  config->setDefaultChannel(nullptr);
  fnd::UserDefaults::standard()->removePersistentDomain();
  slideoutController_.reset();
  navController_.reset();
}

void DriftWellBuilderSDK::reloadSimulatorProjects() {
  if (simulatorProjectsListController_) simulatorProjectsListController_->loadContent();
}
