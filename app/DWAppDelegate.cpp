/*
 * Acts as the application delegate and hands the application's lifecycle, URL, notification and
 * user-activity callbacks to the SDK's shared instance. Most methods only forward their arguments
 * and return what the SDK returns. At launch the delegate clears the stored show-application key
 * and the simulator access token. It then subscribes to the show-application notification and
 * reports the finished launch to the SDK. Each such notification makes showApplication run the
 * launch again with no options. That path re-applies the current curtain first and reports the
 * application active last.
 */
#include "app/DWAppDelegate.h"

#include "fnd/Log.h"
#include "fnd/UserDefaults.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/Managers/DWConfigManager.h"
#include "ui/ImageView.h"

// Removes every observation this delegate registered, so the notification center keeps no callback
// for a destroyed delegate.
DWAppDelegate::~DWAppDelegate() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

bool DWAppDelegate::applicationDidFinishLaunchingWithOptions(ui::Application&, const nlohmann::json& options) {
  auto defaults = fnd::UserDefaults::standard();
  // The key is absent at the start of each launch, and the simulator access token below is reset
  // to none as well.
  defaults->removeObjectForKey(kDWShowApplicationKey);
  defaults->synchronize();
  DWConfigManager::sharedManager()->setSimulatorAccessToken(std::nullopt);

  auto& center = fnd::NotificationCenter::defaultCenter();
  // Drops any earlier observation of this notification by this delegate before adding the new one.
  center.removeObserver(this, kDWShowApplicationNotification);
  // weak_from_this requires the delegate to be owned by a shared_ptr, or the pointer stays empty
  // and notifications do nothing. The weak capture means a pending callback neither keeps the
  // delegate alive nor reaches it once it is destroyed.
  std::weak_ptr<DWAppDelegate> weak = weak_from_this();
  center.addObserver(this, kDWShowApplicationNotification, [weak](const fnd::Notification& n) {
    if (auto self = weak.lock()) self->showApplication(n);
  });

  auto sdk = DriftWellBuilderSDK::sharedSDK();
  // Launch options that are not a JSON object, such as null or an array, are passed on as no
  // options at all.
  sdk->didFinishLaunchingApp(options.is_object() ? std::optional<nlohmann::json>(options) : std::nullopt);
  return true;
}

void DWAppDelegate::showApplication(const fnd::Notification&) {
  auto sdk = DriftWellBuilderSDK::sharedSDK();
  // Sets the curtain to its current value before the launch is run again.
  sdk->setCurtain(sdk->curtain());
  sdk->didFinishLaunchingApp(std::nullopt);
  sdk->applicationBecameActive();
}

// Orientation support is whatever the SDK answers for this window, returned as a bit set.
unsigned DWAppDelegate::applicationSupportedInterfaceOrientationsForWindow(ui::Application& application,
                                                                           ui::Window* window) {
  return DriftWellBuilderSDK::sharedSDK()->applicationSupportedInterfaceOrientationsForWindow(application, window);
}

// URL handling is decided by the SDK. The result tells the caller whether the URL was handled.
bool DWAppDelegate::applicationHandleOpenURL(ui::Application& application, const std::string& url) {
  return DriftWellBuilderSDK::sharedSDK()->applicationHandleOpenURL(application, url);
}

bool DWAppDelegate::applicationOpenURLSourceApplicationAnnotation(ui::Application& application,
                                                                  const std::string& url,
                                                                  const std::string& sourceApplication,
                                                                  const nlohmann::json& annotation) {
  return DriftWellBuilderSDK::sharedSDK()->applicationOpenURLSourceApplicationAnnotation(application, url,
                                                                                          sourceApplication, annotation);
}

void DWAppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(ui::Application& application,
                                                                                 const fnd::Data& token) {
  DriftWellBuilderSDK::sharedSDK()->applicationDidRegisterForRemoteNotificationsWithDeviceToken(application, token);
}

void DWAppDelegate::applicationDidFailToRegisterForRemoteNotificationsWithError(ui::Application& application,
                                                                                 const fnd::Error& error) {
  DriftWellBuilderSDK::sharedSDK()->applicationDidFailToRegisterForRemoteNotificationsWithError(application, error);
}

void DWAppDelegate::applicationDidReceiveRemoteNotification(ui::Application& application,
                                                            const nlohmann::json& payload) {
  DriftWellBuilderSDK::sharedSDK()->applicationDidReceiveRemoteNotification(application, payload);
}

void DWAppDelegate::applicationDidRegisterUserNotificationSettings(ui::Application& application, unsigned types) {
  DriftWellBuilderSDK::sharedSDK()->applicationDidRegisterUserNotificationSettings(application, types);
}

void DWAppDelegate::applicationHandleActionWithIdentifierForRemoteNotificationCompletionHandler(
    ui::Application&, const std::string& identifier, const nlohmann::json&, const std::function<void()>&) {
  if (identifier == "declineAction") {
  } else if (identifier == "answerAction") {
  }
}

// Returns the SDK's answer, and passes the restoration handler on for the SDK to call.
bool DWAppDelegate::applicationContinueUserActivityRestorationHandler(
    ui::Application& application, const ui::UserActivity& activity,
    const std::function<void(const nlohmann::json&)>& handler) {
  return DriftWellBuilderSDK::sharedSDK()->applicationContinueUserActivityRestorationHandler(application, activity,
                                                                                            handler);
}
