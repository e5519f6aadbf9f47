#pragma once
// The SDK facade: one instance per process that the host application hands
// its launch, lifecycle, URL, push and activity callbacks to. It owns the
// window's root controller (the menu container), the splash curtain, the
// three network-status monitors, the URL cache and the launch flags, and runs
// the launch:
//
//   process start (didFinishLaunchingApp) → activation starts the analytics
//   session (applicationBecameActive) → "com.rodidiv.dwbuildersdk.appstarted"
//   (finishLaunchingWithOptions) → network check and build description
//   (getBuildInfo) → channel groups → home page load → logo → re-login →
//   login screen and menu build (setupForiPhone) → the curtain lifts.
//
// It also relays full-screen ad requests to the ad SDK, keeps the
// process-wide cast state, and enters and leaves preview mode.
//
// Everything runs on the main thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "adsdk/DWIOSDK.h"
#include "cast/CastState.h"
#include "fnd/Data.h"
#include "fnd/Error.h"
#include "fnd/NotificationCenter.h"
#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "ui/Application.h"
#include "ui/UserActivity.h"
#include "sdk/Common/DWConnectionFailure.h"
#include "sdk/Common/DWReplyGuard.h"
#include "sdk/Common/DWSDKNotifications.h"
#include "sdk/Routing/DWPreviewHost.h"

namespace fnd {
class Bundle;
}
namespace net {
class NetworkStatusMonitor;
class URLCache;
}  // namespace net
namespace ui {
class AlertView;
class ImageView;
class NavigationController;
class ViewController;
class Window;
}  // namespace ui

class DW_QXSlideOutNavigationController;
class DWSimulatorProjectsListViewController;

// Notification names (and the "show application" key) it shares with the
// screens: sdk/Common/DWSDKNotifications.h.

// User-defaults keys.
inline constexpr const char* kDWPushNotificationTokenKey = "com.rodidiv.pushnotficationkey";

// Texts of the start alerts: kDWConnectionErrorTitle and kDWReconnectMessage
// (sdk/Common/DWConnectionFailure.h), and these when a setting the clients
// are made from is missing or not an address (the log names the setting).
inline constexpr const char* kDWSetupErrorTitle = "Error";
inline constexpr const char* kDWSetupErrorMessage = "This application is not set up correctly and cannot start.";

// How long the re-login waits for a Facebook session, whether it was open
// at start or the re-login opened it; then the start goes on signed out.
inline constexpr double kDWFacebookReloginTimeout = 10.0;

// The five fonts the SDK bundle brings, registered at launch in this order.
inline constexpr const char* kDWBundledFonts[] = {"Raleway-Regular", "Raleway-Bold", "SF-UI-Text-Regular",
                                                  "SF-UI-Text-Bold", "SF-UI-Text-Light"};

// The shared URL cache installed at launch.
inline constexpr std::size_t kDWURLCacheMemoryCapacity = 20971520;
inline constexpr std::size_t kDWURLCacheDiskCapacity = 28;
inline constexpr const char* kDWURLCacheDiskPath = "/cache/";

class DriftWellBuilderSDK : public std::enable_shared_from_this<DriftWellBuilderSDK>, public DWPreviewHost {
  friend class DriftWellBuilderSDKTestPeer;
public:
  using Block = std::function<void()>;

  DriftWellBuilderSDK() = default;
  ~DriftWellBuilderSDK();

  // ===== Launch and lifecycle ======================================================

  // The one instance, made on first use; nothing is set up here.
  static std::shared_ptr<DriftWellBuilderSDK> sharedSDK();
  // Keeps the app key and build id process-wide (outside preview mode only the
  // first call's values), then makes the analytics manager and backend client
  // once, with those values.
  static void startWithAppKey(const std::string& appKey, const std::string& appBuildID);
  // The SDK's resource bundle (null when the folder is missing).
  static std::shared_ptr<fnd::Bundle> frameworkBundle();
  // The key window's root controller followed through what it presents.
  static std::shared_ptr<ui::ViewController> topMostController();

  // Process start: curtain, crash reporter, monitors and observers (once),
  // window and menu container, app key and build id, fonts, URL cache.
  void didFinishLaunchingApp(const std::optional<nlohmann::json>& options);
  void startObservingNotifications(const nlohmann::json& options);
  // Activation: version check, Facebook activation, analytics session start
  // (once the settings the clients need are there, and unless a start is on
  // its way), or the retry of a failed start whose alert was dismissed; the
  // fetch an offline start postponed when a monitor reports a connection
  // now; the configuration fetch, or the menu's groups, that failed.
  void applicationBecameActive();
  // The start was confirmed ("com.rodidiv.dwbuildersdk.appstarted").
  void finishLaunchingWithOptions(const nlohmann::json& options);
  // Fetches the build description; when neither the internet nor the Wi-Fi
  // monitor reports a connection, shows "Connection Error" and postpones the
  // fetch to the alert's "OK" or the first report of a connection.
  void launchSelectedApplicationWithOptions(const nlohmann::json& options);
  // The analytics session could not start: "Connection Error", whose "Ok"
  // starts again at once.
  void finishLaunchingFailed();
  // A network-status monitor reported a change (the notification's object):
  // any report of a connection runs the fetch an offline start postponed
  // (as does the "OK" of its alert, whatever the monitors report), or
  // retries a failed start whose alert was dismissed, and fetches again what
  // the configuration chain failed to get.
  void reachabilityChanged(const fnd::Notification& notification);
  void reachabilityChangedToStatus(int status);
  void executeBlock(const Block& block);

  // The splash curtain: made when missing, and (re-)added on top of the
  // application delegate's window at every call.
  std::shared_ptr<ui::ImageView> curtain();
  void setCurtain(std::shared_ptr<ui::ImageView> curtain) { curtain_ = std::move(curtain); }
  // True once a pull-back (or removeSplash) has taken the curtain off the
  // window, and it has not been put back since. No side effect.
  bool isCurtainLifted() const;
  // 2 s later the curtain fades out over 1.05 s, is removed and one queued
  // push is handled.
  void pullbackcurtain();
  // "HomeLoadingCompletedNotification".
  void homePageIsLoaded();
  void removeSplash() override;
  // The curtain rule at every end of the re-login step.
  void applyCurtainRule();

  // Bar appearance from the header colours.
  void styleUI();
  // 1 (light content) when the header's text colour is white, else 0; 2 on
  // systems before 7.
  int correctedStatusBarStyle();
  bool isEqualColorToColor(const gfx::Color& color, const gfx::Color& otherColor) const;
  // 26, or 2 on an iPad on system 8 or later while the login screen is on top.
  unsigned applicationSupportedInterfaceOrientationsForWindow(ui::Application& application, ui::Window* window);
  std::shared_ptr<ui::ViewController> topViewController();
  std::shared_ptr<ui::ViewController> topViewControllerWithRootViewController(
      const std::shared_ptr<ui::ViewController>& root);
  void viewEnteredBackground();
  void applicationTerminating() {}
  // Registers a font file of the SDK bundle; false when missing or refused.
  bool loadMyCustomFont(const std::string& name);
  bool addSkipBackupAttributeToItemAtURL(const std::filesystem::path& path);
  void setupMenuStaticPartsForiPhone();

  // ===== Build description, re-login, logo ==========================================

  void getBuildInfo();
  void loadLogoImage();
  void tryLogin();
  void tryLoginFacebookWithFailure(Block failure);
  void finishedFacebookLogin(const fnd::Notification& notification);
  void didLogin();
  void setupForiPhone();
  // Loads the TV background when no home page was made and the groups failed.
  void loadHomeBackground();
  // The logo's stored name: "<parent folder>_<file name>" of the address.
  static std::string logoFileNameForURL(const std::string& url);
  // A re-login reply names a user and a session and was not refused.
  static bool isValidLoginReply(const nlohmann::json& reply);

  // ===== Push, URL opening, activity continuation ====================================

  void applicationDidRegisterForRemoteNotificationsWithDeviceToken(ui::Application& application,
                                                                   const fnd::Data& token);
  void applicationDidFailToRegisterForRemoteNotificationsWithError(ui::Application& application,
                                                                   const fnd::Error& error);
  void applicationDidRegisterUserNotificationSettings(ui::Application& application, unsigned types);
  void applicationDidReceiveRemoteNotification(ui::Application& application, const nlohmann::json& payload);
  // Works off at most one queued payload (the newest).
  void handlePushNotification();
  void didTapNotificationWithId(const std::optional<std::string>& notificationID);
  bool applicationHandleOpenURL(ui::Application& application, const std::string& url);
  bool applicationOpenURLSourceApplicationAnnotation(ui::Application& application, const std::string& url,
                                                     const std::string& sourceApplication,
                                                     const nlohmann::json& annotation);
  bool applicationContinueUserActivityRestorationHandler(ui::Application& application,
                                                         const ui::UserActivity& activity,
                                                         const std::function<void(const nlohmann::json&)>& handler);
  // The device token as lowercase hexadecimal text.
  static std::string pushTokenString(const fnd::Data& token);

  // ===== Ad relay and cast state ========================================================

  void showInterstitialAd(const fnd::Notification& notification);
  void showPrerollAd(const fnd::Notification& notification);
  void interstitialDidStartPlaying();
  void interstitialDidFinish();
  void interstitialDidFailed();
  void prerollDidFailed();
  static std::string genderSimbolFromGender(const std::optional<nlohmann::json>& gender);
  static long ageFromBirthday(const std::optional<nlohmann::json>& birthday);

  static void initChromecast();
  static std::shared_ptr<cast::DeviceScanner> deviceScanner();
  static std::shared_ptr<cast::DeviceManager> deviceManager();
  static void setDeviceManager(std::shared_ptr<cast::DeviceManager> manager);
  static std::shared_ptr<cast::Device> selectedDevice();
  static void setSelectedDevice(std::shared_ptr<cast::Device> device);
  static std::shared_ptr<cast::MediaControlChannel> mediaControlChannel();
  static void setMediaControlChannel(std::shared_ptr<cast::MediaControlChannel> channel);
  static void connectToDevice(const std::weak_ptr<cast::DeviceManagerDelegate>& delegate);
  static float lastSavedVolume();
  static void saveVolume(float volume);
  void stopChromecast();
  std::optional<cast::MediaInformation> mediaInformation() const;
  void setMediaInformation(std::optional<cast::MediaInformation> information);

  // ===== Preview mode ============================================================

  void launchSimulatorWithOptions(const std::optional<nlohmann::json>& options);
  void logoutFromSimulator() override;
  // The owner login, presented without animation over the project list's
  // navigation (nothing when something is presented there already).
  void presentSimulatorLogin() override;
  void clearAppData() override;

  // ===== Properties ====================================================================

  const std::shared_ptr<DW_QXSlideOutNavigationController>& slideoutController() const { return slideoutController_; }
  void setSlideoutController(std::shared_ptr<DW_QXSlideOutNavigationController> c) {
    slideoutController_ = std::move(c);
  }
  // Loads the project list again, when the facade holds one.
  void reloadSimulatorProjects() override;
  const std::shared_ptr<DWSimulatorProjectsListViewController>& simulatorProjectsListController() const {
    return simulatorProjectsListController_;
  }
  void setSimulatorProjectsListController(std::shared_ptr<DWSimulatorProjectsListViewController> c) {
    simulatorProjectsListController_ = std::move(c);
  }
  const std::shared_ptr<ui::NavigationController>& navController() const { return navController_; }
  void setNavController(std::shared_ptr<ui::NavigationController> c) { navController_ = std::move(c); }
  // The monitors of the builder host, of any internet route and of the local
  // Wi-Fi.
  const std::shared_ptr<net::NetworkStatusMonitor>& serverReach() const { return serverReach_; }
  void setServerReach(std::shared_ptr<net::NetworkStatusMonitor> m) { serverReach_ = std::move(m); }
  const std::shared_ptr<net::NetworkStatusMonitor>& internetReach() const { return internetReach_; }
  void setInternetReach(std::shared_ptr<net::NetworkStatusMonitor> m) { internetReach_ = std::move(m); }
  const std::shared_ptr<net::NetworkStatusMonitor>& wifiReach() const { return wifiReach_; }
  void setWifiReach(std::shared_ptr<net::NetworkStatusMonitor> m) { wifiReach_ = std::move(m); }
  // The last channel groups reply (empty again at every launch).
  const nlohmann::json& storedSetupMenuResponse() const { return storedSetupMenuResponse_; }
  void setStoredSetupMenuResponse(nlohmann::json r) { storedSetupMenuResponse_ = std::move(r); }
  const nlohmann::json& storedLaunchingOptions() const { return storedLaunchingOptions_; }
  void setStoredLaunchingOptions(nlohmann::json o) { storedLaunchingOptions_ = std::move(o); }
  // The shared URL cache installed at launch.
  const std::shared_ptr<net::URLCache>& cache() const { return cache_; }
  void setCache(std::shared_ptr<net::URLCache> c) { cache_ = std::move(c); }
  const std::string& vineKey() const { return vineKey_; }
  void setVineKey(std::string k) { vineKey_ = std::move(k); }
  bool isSimulator() const { return isSimulator_; }
  void setIsSimulator(bool v);
  // Launched by didFinishLaunchingApp (false again after a failed start).
  bool isLaunched() const { return isLaunched_; }
  void setIsLaunched(bool v) { isLaunched_ = v; }
  // A failed start waits for the network (activation is skipped meanwhile).
  bool needsToReloadSDK() const { return needsToReloadSDK_; }
  void setNeedsToReloadSDK(bool v) { needsToReloadSDK_ = v; }
  // The last network-status change reported no connection.
  bool isConnectionNotReachable() const { return isConnectionNotReachable_; }
  void setIsConnectionNotReachable(bool v) { isConnectionNotReachable_ = v; }

  // The two process-wide blocks: the analytics start, and the build-description
  // fetch an offline start postponed.
  static Block& blockToLoadDriftWellBuilderSDK();
  static Block& blockToExecute();

private:
  std::shared_ptr<ui::Window> delegateWindow() const;
  // The window's root controller when it is the menu container, else the
  // container made at launch.
  std::shared_ptr<DW_QXSlideOutNavigationController> menuContainer() const;
  void facebookDidBecomeActive();
  // Gives the Facebook sign-in the backend operations it uses.
  void wireFacebookBackend();
  void reachabilityChangedTo(int status);
  // The start failed (the analytics session, or a setting the clients
  // need): the alert whose dismissal allows a retry, the queues suspended.
  void failStart(const std::optional<fnd::Error>& error);
  // "Ok" on the failed start's "Connection Error": starts again now, unless
  // the start has gone through or is on its way meanwhile.
  void startAgainAfterOk();
  // After the failed start's alert: resumes the queues and starts again.
  bool retryFailedStart();
  // Whether the analytics start may run now: one start of the launch at a
  // time (the sessions of a started application are not held back).
  bool beginStartAttempt();
  // The setup alert ("Error"), unless one is in sight already.
  void showSetupAlert(const std::string& button, std::function<void()> dismissed);
  void runPostponedFetch();
  // Tells the host what stopped the launch ("DWLaunchStoppedNotification").
  void launchStopped(const std::string& reason);
  void buildDescriptionReceived(const nlohmann::json& reply);
  void requestGroupsThen(Block then, std::function<void(const fnd::Error&)> onFailure);
  void configurationFetchFailed(const fnd::Error& error);
  void retryConfigurationIfPending();
  // The groups request of the menu build; a failure shows "Connection
  // Error", whose "OK" asks again.
  void requestMenuGroups();
  void menuGroupsFetchFailed();
  void retryMenuGroupsIfPending();
  void emailLoginAttempt();
  void finishLoginStep();
  void routePush(const nlohmann::json& payload, const std::string& action);
  std::shared_ptr<ui::ImageView> makeCurtain() const;
  // Loads a picture; `done` gets it (null when the load failed or gave no
  // picture) on the main loop.
  void loadImage(const std::string& address, double timeout, std::function<void(std::shared_ptr<gfx::Image>)> done);

  std::shared_ptr<DW_QXSlideOutNavigationController> slideoutController_;
  std::shared_ptr<DWSimulatorProjectsListViewController> simulatorProjectsListController_;
  std::shared_ptr<ui::NavigationController> navController_;
  std::shared_ptr<net::NetworkStatusMonitor> serverReach_, internetReach_, wifiReach_;
  std::shared_ptr<ui::ImageView> curtain_;
  nlohmann::json storedSetupMenuResponse_ = nlohmann::json::object();
  nlohmann::json storedLaunchingOptions_ = nlohmann::json::object();
  std::shared_ptr<net::URLCache> cache_;
  std::string vineKey_;
  bool isSimulator_ = false;
  bool isLaunched_ = false;
  bool needsToReloadSDK_ = false;
  bool isConnectionNotReachable_ = false;
  bool logoImageIsLoaded_ = false;
  bool homePageIsLoaded_ = false;

  bool monitorsMade_ = false;
  bool curtainPulledBack_ = false;
  bool facebookObserverRegistered_ = false;
  bool configurationRetryPending_ = false;
  // The menu was built without the groups, which are asked for again at the
  // alert's "OK", the next network report or activation.
  bool menuGroupsRetryPending_ = false;
  // The analytics start of the launch is on its way (until the start is
  // confirmed or fails).
  bool startAttemptRunning_ = false;
  std::weak_ptr<ui::AlertView> setupAlert_;
  // The wait for a Facebook session's own login at re-login; a finished
  // Facebook login makes it stale.
  DWReplyGuard facebookReloginWait_;
  // The image view the home background loads into (the load lasts as long
  // as the view has it).
  std::shared_ptr<ui::ImageView> homeBackgroundView_;
};
