#pragma once
// Preview mode as the facade sets it up: the project list as the root of a
// navigation controller in the application window, the owner login over it
// while no access token is held, and the local stub server as the builder
// backend's preview ("clientadmin") endpoints.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "devserver/StubServer.h"
#include "fnd/Bundle.h"
#include "fnd/Crypto.h"
#include "fnd/Device.h"
#include "sdk/APIClients/BackendTestSupport.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/ViewControllers/preview/DWSimulatorLoginViewController.h"
#include "sdk/ViewControllers/preview/DWSimulatorProjectsListViewController.h"
#include "support/FormInput.h"
#include "support/ScreenHarness.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "ui/testing/Dialogs.h"
#include "ui/testing/Synthetic.h"

namespace preview_test {

using nlohmann::json;

inline std::string adminPath(const std::string& endpoint) { return "/dwbbuilder/client/clientadmin/" + endpoint; }

// A project's app key as the backend sends it: AES-128 (PKCS#7) under the
// first 16 characters of the preview key, in Base64.
inline std::string encryptedAppKey(const std::string& appKey,
                                   const std::string& previewKey = testing_support::kTestPreviewKey) {
  fnd::Data key = fnd::dataFromString(previewKey.substr(0, 16));
  const auto cipher = fnd::aes128EcbEncrypt(fnd::dataFromString(appKey), key);
  return fnd::base64Encode(*cipher);
}

inline json project(int id, const std::string& thumb = "") {
  return {{"id", id},
          {"name", "Project " + std::to_string(id)},
          {"description", "About " + std::to_string(id)},
          {"thumb", thumb},
          {"appkey", encryptedAppKey("key-" + std::to_string(id))}};
}

// Projects first..first+count-1 as one reply naming `total`.
inline json projectsReply(int first, int count, long total) {
  json list = json::array();
  for (int i = 0; i < count; ++i) list.push_back(project(first + i));
  return {{"status", "SUCCESS"}, {"projects", list}, {"total", total}};
}

class PreviewTest : public testing_support::BackendTest {
protected:
  void SetUp() override {
    BackendTest::SetUp();
    auto profile = fnd::DeviceProfile::phone();
    profile.screenBounds = {320, 568};
    fnd::Device::setCurrent(profile);
    fnd::Bundle::main()->setInfoValue("DWAppBundleId", "owner-item");
    server.setJSONReply(adminPath("login"), {{"status", "SUCCESS"}, {"authToken", "TOKEN-1"}});
    server.setJSONReply(adminPath("getProjectsPaginated"), projectsReply(1, 3, 3));
    window = ui::make<ui::Window>(gfx::Rect(0, 0, 320, 568));
    appDelegate->appWindow = window;
    ui::Application::shared()->setDelegate(appDelegate);
    sdk()->setIsSimulator(true);
  }
  void TearDown() override {
    if (window) window->setRootViewController(nullptr);
    window.reset();
    BackendTest::TearDown();
  }

  static std::shared_ptr<DriftWellBuilderSDK> sdk() { return DriftWellBuilderSDK::sharedSDK(); }
  static std::shared_ptr<DWConfigManager> config() { return DWConfigManager::sharedManager(); }
  std::shared_ptr<ui::NavigationController> rootNav() const {
    return std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController());
  }
  std::shared_ptr<DWSimulatorProjectsListViewController> list() const {
    return sdk()->simulatorProjectsListController();
  }
  // The facade's preview launch: the list, and the login over it.
  std::shared_ptr<DWSimulatorLoginViewController> launchPreview() {
    sdk()->launchSimulatorWithOptions(std::nullopt);
    runUntilIdle();
    return ownerLogin();
  }
  std::shared_ptr<DWSimulatorLoginViewController> ownerLogin() const {
    auto nav = rootNav();
    return nav ? std::dynamic_pointer_cast<DWSimulatorLoginViewController>(nav->presentedViewController()) : nullptr;
  }
  std::size_t requestsTo(const std::string& endpoint) const {
    return server.requestsForPath(adminPath(endpoint)).size();
  }
  std::vector<devserver::RecordedRequest> requestsFor(const std::string& endpoint) const {
    return server.requestsForPath(adminPath(endpoint));
  }

  static void tap(const std::shared_ptr<ui::View>& view) { testing_support::tapMiddle(view); }
  static void type(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
    testing_support::typeInto(field, text);
  }
  static std::shared_ptr<ui::AlertView> topAlert() { return testing_support::topAlert(); }
  static std::string topAlertText() { return testing_support::topAlertText(); }
  // Fills the owner login and taps "Login"; waits for what the network does.
  void signIn(const std::shared_ptr<DWSimulatorLoginViewController>& login, const std::string& email,
              const std::string& password) {
    type(login->emailField(), email);
    type(login->passwordField(), password);
    tap(login->buttonLogin());
    settle();
  }

  std::shared_ptr<testing_support::HarnessAppDelegate> appDelegate =
      std::make_shared<testing_support::HarnessAppDelegate>();
  std::shared_ptr<ui::Window> window;
};

}  // namespace preview_test
