#pragma once
// The host application's delegate: a thin shell that hands everything the
// platform tells it to the SDK facade. The facade makes the window and keeps
// it here; screens that present over the root controller reach it as the
// shared application's delegate's window().
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "fnd/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/UserActivity.h"

namespace ui {
class NavigationController;
}

class DWAppDelegate : public ui::ApplicationDelegate, public std::enable_shared_from_this<DWAppDelegate> {
public:
  DWAppDelegate() = default;
  ~DWAppDelegate() override;

  std::shared_ptr<ui::Window> window() override { return window_; }
  void setWindow(std::shared_ptr<ui::Window> window) override { window_ = std::move(window); }
  // Nothing in the delegate uses it.
  const std::shared_ptr<ui::NavigationController>& navController() const { return navController_; }
  void setNavController(std::shared_ptr<ui::NavigationController> c) { navController_ = std::move(c); }

  // Forgets the chosen preview project and the preview access token, observes
  // "ShowApplicationNotification" and starts the facade's launch.
  bool applicationDidFinishLaunchingWithOptions(ui::Application& application, const nlohmann::json& options) override;
  // "ShowApplicationNotification": the launch runs again (preview mode).
  void showApplication(const fnd::Notification& notification);

  unsigned applicationSupportedInterfaceOrientationsForWindow(ui::Application& application,
                                                              ui::Window* window) override;
  bool applicationHandleOpenURL(ui::Application& application, const std::string& url);
  bool applicationOpenURLSourceApplicationAnnotation(ui::Application& application, const std::string& url,
                                                     const std::string& sourceApplication,
                                                     const nlohmann::json& annotation) override;
  void applicationDidRegisterForRemoteNotificationsWithDeviceToken(ui::Application& application,
                                                                   const fnd::Data& token) override;
  void applicationDidFailToRegisterForRemoteNotificationsWithError(ui::Application& application,
                                                                   const fnd::Error& error) override;
  void applicationDidReceiveRemoteNotification(ui::Application& application, const nlohmann::json& payload) override;
  void applicationDidRegisterUserNotificationSettings(ui::Application& application, unsigned types) override;
  // Recognises "declineAction" and "answerAction" and does nothing more; the
  // completion handler is not called.
  void applicationHandleActionWithIdentifierForRemoteNotificationCompletionHandler(
      ui::Application& application, const std::string& identifier, const nlohmann::json& payload,
      const std::function<void()>& completionHandler);
  bool applicationContinueUserActivityRestorationHandler(ui::Application& application,
                                                         const ui::UserActivity& activity,
                                                         const std::function<void(const nlohmann::json&)>& handler);

  // The facade follows the lifecycle through the application's notifications.
  void applicationWillResignActive(ui::Application&) override {}
  void applicationDidEnterBackground(ui::Application&) override {}
  void applicationWillEnterForeground(ui::Application&) override {}
  void applicationDidBecomeActive(ui::Application&) override {}
  void applicationWillTerminate(ui::Application&) override {}

private:
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::NavigationController> navController_;
};
