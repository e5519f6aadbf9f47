// Remote notifications (device token, the push queue and its routing), URL
// opening for the social logins, and continuation of on-device search results.
#include "fnd/Crypto.h"
#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/RunLoop.h"
#include "fnd/Text.h"
#include "fnd/UserDefaults.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"
#include "sdk/ViewControllers/accounts/DWLoginViewController.h"
#include "ui/AlertView.h"
#include "ui/Window.h"

namespace {

// Reads a key as text. Strings come back as they are and numbers as their JSON text, so 7 gives
// "7". A missing key, a null, boolean, array or object value, or a non-object argument gives
// nullopt.
std::optional<std::string> text(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return it->dump();
  return std::nullopt;
}

// "aps" → "alert" → key, when "alert" is a dictionary.
std::optional<std::string> alertText(const nlohmann::json& payload, const char* key) {
  // A missing "aps", a missing "alert", or an "alert" that is a plain string all give nullopt.
  const nlohmann::json* aps = fnd::jsonValue(payload, "aps");
  const nlohmann::json* alert = aps ? fnd::jsonValue(*aps, "alert") : nullptr;
  if (!alert || !alert->is_object()) return std::nullopt;
  return text(*alert, key);
}

// rfind starting at position 0 can only match at the start, so "fb123" starts with "fb" but "xfb"
// does not.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string schemeOf(const std::string& url) {
  auto colon = url.find(':');
  return colon == std::string::npos ? std::string() : url.substr(0, colon);
}

}  // namespace

// ===== Registration and receipt ===========================================================

std::string DriftWellBuilderSDK::pushTokenString(const fnd::Data& token) { return fnd::hexString(token); }

void DriftWellBuilderSDK::applicationDidRegisterForRemoteNotificationsWithDeviceToken(ui::Application&,
                                                                                       const fnd::Data& token) {
  // The token is stored in the defaults as hex text, and the same text is registered with
  // analytics.
  std::string textToken = pushTokenString(token);
  auto defaults = fnd::UserDefaults::standard();
  defaults->setString(kDWPushNotificationTokenKey, textToken);
  defaults->synchronize();
  DWAnalyticsManager::sharedManager()->registerNotificationKey(textToken);
}

void DriftWellBuilderSDK::applicationDidFailToRegisterForRemoteNotificationsWithError(ui::Application&,
                                                                                       const fnd::Error& error) {
  DWLog("PUSH NOTIFICATIONS ERROR :  %s", error.localizedDescription.c_str());
}

// Once the user's notification settings are registered, asks for the remote token. The token then
// arrives in applicationDidRegisterForRemoteNotificationsWithDeviceToken.
void DriftWellBuilderSDK::applicationDidRegisterUserNotificationSettings(ui::Application& application, unsigned) {
  application.registerForRemoteNotifications();
}

void DriftWellBuilderSDK::applicationDidReceiveRemoteNotification(ui::Application&, const nlohmann::json& payload) {
  DWLog("remote notification received (%s)", text(payload, "redirect_action").value_or("no action").c_str());
  auto config = DWConfigManager::sharedManager();
  // A push received while the app runs is queued and marked as not a launch push, so
  // handlePushNotification asks the user before routing it.
  config->pushes().push_back(payload);
  config->setAppWasntLaunchedWithPush(true);
  handlePushNotification();
}

// ===== The push queue =====================================================================

void DriftWellBuilderSDK::handlePushNotification() {
  // Takes only the newest payload off the back of the queue; older ones stay for a later call.
  // Analytics hears of the notification id before the action is checked, so a push that is not
  // routed is still counted.
  auto config = DWConfigManager::sharedManager();
  auto& pushes = config->pushes();
  if (!pushes.is_array() || pushes.empty()) return;
  nlohmann::json payload = pushes.back();
  pushes.erase(pushes.end() - 1);
  bool askFirst = config->appWasntLaunchedWithPush();

  auto notificationID = text(payload, "notification_id");
  if (notificationID) DWAnalyticsManager::sharedManager()->registerNotificationSuccess(notificationID);

  std::string action = fnd::asciiLowercase(text(payload, "redirect_action").value_or(""));
  // Only the "channel" and "video" actions, in any letter case, are routed. Any other push is
  // dropped after being counted.
  if (action != "channel" && action != "video") return;

  // A push that launched the app is routed at once; one received while the app was running asks
  // first.
  if (!askFirst) {
    routePush(payload, action);
    return;
  }
  std::vector<std::string> others;
  // The alert's only extra button takes its title from the alert's "action-loc-key". Without that
  // key only Cancel is shown, and the push cannot be routed from the alert.
  auto actionTitle = alertText(payload, "action-loc-key");
  if (actionTitle) others.push_back(*actionTitle);
  std::weak_ptr<DriftWellBuilderSDK> weak = weak_from_this();
  ui::AlertView::make("Notification", alertText(payload, "body").value_or(""), std::string("Cancel"), others,
                      [weak, payload, action](ui::AlertView& alert, long index) {
                        if (index == alert.cancelButtonIndex()) return;
                        if (auto self = weak.lock()) self->routePush(payload, action);
                      })
      ->show();
}

// Routes to the channel or video named by "action_id", which is empty when missing, through the
// menu container. The tap is reported even when there is no container.
void DriftWellBuilderSDK::routePush(const nlohmann::json& payload, const std::string& action) {
  auto container = menuContainer();
  std::string actionID = text(payload, "action_id").value_or("");
  auto notificationID = text(payload, "notification_id");
  if (action == "channel") {
    if (container) container->routeToChannelWithId(actionID);
    didTapNotificationWithId(notificationID);
    auto top = topMostController();
    // After routing to a channel, a login screen on top is dismissed.
    if (std::dynamic_pointer_cast<DWLoginViewController>(top)) top->dismissViewControllerAnimated(true);
  } else {
    if (container) container->routeToVideoWithId(actionID);
    didTapNotificationWithId(notificationID);
  }
}

void DriftWellBuilderSDK::didTapNotificationWithId(const std::optional<std::string>& notificationID) {
  // The tap is reported on the main loop.
  fnd::dispatchMain([notificationID] { DWAnalyticsManager::sharedManager()->notificationTappedWithId(notificationID); });
}

// ===== URLs and activities ================================================================

bool DriftWellBuilderSDK::applicationHandleOpenURL(ui::Application& application, const std::string& url) {
  // Delegates with an empty source application and a null annotation.
  return applicationOpenURLSourceApplicationAnnotation(application, url, "", nullptr);
}

bool DriftWellBuilderSDK::applicationOpenURLSourceApplicationAnnotation(ui::Application&, const std::string& url,
                                                                        const std::string& sourceApplication,
                                                                        const nlohmann::json&) {
  std::string scheme = schemeOf(url);
  DWLog("open URL with scheme \"%s\" from \"%s\"", scheme.c_str(), sourceApplication.c_str());
  auto config = DWConfigManager::sharedManager();
  // "tumblrapp" must match exactly. Any scheme starting with "ig" goes to Instagram and any
  // starting with "fb", such as "fb12345", goes to Facebook. All other schemes are not handled.
  if (scheme == "tumblrapp") return config->tumblrHandleOpenURL(url);
  if (startsWith(scheme, "ig")) return config->instagramHandleOpenURL(url);
  if (startsWith(scheme, "fb")) return config->facebookHandleOpenURL(url, sourceApplication);
  return false;
}

bool DriftWellBuilderSDK::applicationContinueUserActivityRestorationHandler(
    ui::Application&, const ui::UserActivity& activity, const std::function<void(const nlohmann::json&)>&) {
  // Only search-result activities are acted on, routing to the video whose id is the item's
  // identifier. The activity is reported as handled in every case, and the restoration handler is
  // not called.
  if (activity.activityType == ui::kSearchableItemActionType) {
    if (auto videoID = text(activity.userInfo, ui::kSearchableItemActivityIdentifier)) {
      auto container = menuContainer();
      if (container) container->routeToVideoWithId(*videoID);
    }
  }
  return true;
}
