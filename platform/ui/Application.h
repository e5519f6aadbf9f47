#pragma once
// The application object: windows and the key window, the delegate, the
// application state, status bar settings, URL opening, background tasks and
// remote-notification registration. With no system behind it, the calls
// that would leave the process are recorded for tests; what the system does
// to the application (launch, activation, background, incoming URLs and
// pushes, registration answers) comes through ui/testing/ApplicationDriver.h.
//
// One per process (Application::shared()); resetProcessState() drops it.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fnd/Data.h"
#include "fnd/Error.h"
#include "ui/Orientation.h"

namespace ui {

class Application;
class Window;
namespace testing {
class ApplicationDriver;
}

enum class ApplicationState { Active, Inactive, Background };

// Notification names posted on the default centre (object: none).
inline constexpr const char* kApplicationDidBecomeActiveNotification = "ApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationWillResignActiveNotification = "ApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationDidEnterBackgroundNotification = "ApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForegroundNotification =
    "ApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationWillTerminateNotification = "ApplicationWillTerminateNotification";
inline constexpr const char* kApplicationDidReceiveMemoryWarningNotification =
    "ApplicationDidReceiveMemoryWarningNotification";
// The status bar turned (setStatusBarOrientation or an interface rotation).
inline constexpr const char* kApplicationDidChangeStatusBarOrientationNotification =
    "ApplicationDidChangeStatusBarOrientationNotification";

// The launch-options key under which a launch from a remote notification
// carries the notification's payload.
inline constexpr const char* kApplicationLaunchOptionsRemoteNotificationKey =
    "ApplicationLaunchOptionsRemoteNotificationKey";

// Every method is optional.
class ApplicationDelegate {
public:
  virtual ~ApplicationDelegate() = default;
  virtual std::shared_ptr<Window> window() { return nullptr; }
  // The window a delegate keeps (whoever makes the window hands it over here).
  virtual void setWindow(std::shared_ptr<Window> /*window*/) {}
  virtual bool applicationDidFinishLaunchingWithOptions(Application&, const nlohmann::json& /*options*/) {
    return true;
  }
  virtual void applicationDidBecomeActive(Application&) {}
  virtual void applicationWillResignActive(Application&) {}
  virtual void applicationDidEnterBackground(Application&) {}
  virtual void applicationWillEnterForeground(Application&) {}
  virtual void applicationWillTerminate(Application&) {}
  virtual void applicationDidReceiveMemoryWarning(Application&) {}
  virtual bool applicationOpenURLSourceApplicationAnnotation(Application&, const std::string& /*url*/,
                                                             const std::string& /*sourceApplication*/,
                                                             const nlohmann::json& /*annotation*/) {
    return false;
  }
  virtual void applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application&, const fnd::Data&) {}
  virtual void applicationDidFailToRegisterForRemoteNotificationsWithError(Application&, const fnd::Error&) {}
  virtual void applicationDidReceiveRemoteNotification(Application&, const nlohmann::json& /*userInfo*/) {}
  virtual void applicationDidRegisterUserNotificationSettings(Application&, unsigned /*types*/) {}
  virtual unsigned applicationSupportedInterfaceOrientationsForWindow(Application&, Window*) {
    return InterfaceOrientationMask::AllButUpsideDown;
  }
};

namespace UserNotificationType {
constexpr unsigned None = 0;
constexpr unsigned Badge = 1u << 0;
constexpr unsigned Sound = 1u << 1;
constexpr unsigned Alert = 1u << 2;
}  // namespace UserNotificationType

using BackgroundTaskIdentifier = long;
constexpr BackgroundTaskIdentifier kInvalidBackgroundTask = 0;

class Application {
  friend class ApplicationTestPeer;
public:
  static std::shared_ptr<Application> shared();
  Application();

  // --- delegate and windows ---
  std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<ApplicationDelegate> d) { delegate_ = std::move(d); }
  std::shared_ptr<Window> keyWindow() const { return keyWindow_; }
  void setKeyWindow(const std::shared_ptr<Window>& w);
  // Windows that have been made key and are still kept by someone, oldest
  // first (the application does not keep a window alive).
  std::vector<std::shared_ptr<Window>> windows() const;

  // --- state (the system moves it: ApplicationDriver) ---
  ApplicationState applicationState() const { return state_; }

  // --- URLs ---
  // True for http and https and for the schemes registered with the driver.
  bool canOpenURL(const std::string& url) const;
  // Records the address and answers canOpenURL.
  bool openURL(const std::string& url);

  // --- status bar ---
  void setStatusBarStyle(StatusBarStyle s, bool animated = false) { statusBarStyle_ = s; (void)animated; }
  bool isStatusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool h, StatusBarAnimation animation = StatusBarAnimation::None) {
    statusBarHidden_ = h;
    (void)animation;
  }
  InterfaceOrientation statusBarOrientation() const { return orientation_; }
  // A change posts kApplicationDidChangeStatusBarOrientationNotification.
  void setStatusBarOrientation(InterfaceOrientation o, bool animated = false);
  // Asks the key window's top controller for its style and hidden flag.
  void updateStatusBarFromControllers();
  bool isNetworkActivityIndicatorVisible() const { return networkActivity_; }
  void setNetworkActivityIndicatorVisible(bool v) { networkActivity_ = v; }
  bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
  void setIdleTimerDisabled(bool d) { idleTimerDisabled_ = d; }
  long applicationIconBadgeNumber() const { return badge_; }
  void setApplicationIconBadgeNumber(long n) { badge_ = n; }
  // The device turned: when the key window's top controller agrees
  // (shouldAutorotate and the allowed orientations), the controllers get
  // willRotate, the status bar orientation and the window's size change
  // (landscape puts the screen's long side across), then willAnimateRotation
  // and didRotate. Returns whether the interface turned.
  bool rotateInterface(InterfaceOrientation to, double duration = 0.3);
  // The orientations the key window allows (delegate ∩ top controller).
  unsigned supportedInterfaceOrientationsForWindow(Window* window);

  // --- background tasks ---
  BackgroundTaskIdentifier beginBackgroundTask(std::function<void()> expirationHandler = {},
                                               const std::string& name = {});
  void endBackgroundTask(BackgroundTaskIdentifier id);
  double backgroundTimeRemaining() const { return backgroundTimeRemaining_; }

  // --- remote notifications ---
  void registerForRemoteNotifications() { ++remoteRegistrations_; }
  void unregisterForRemoteNotifications() { remoteRegistrations_ = 0; }
  int remoteNotificationRegistrationCount() const { return remoteRegistrations_; }
  // Records the types and, as the system does, answers the delegate's
  // didRegisterUserNotificationSettings on the next turn of the main loop.
  void registerUserNotificationSettings(unsigned types);

private:
  friend class testing::ApplicationDriver;
  // What the system does to the application (see ApplicationDriver).
  bool finishLaunching(const nlohmann::json& options);
  void becomeActive();
  void resignActive();
  void enterBackground();
  void enterForeground();
  void terminate();
  void receiveMemoryWarning();
  bool handleIncomingURL(const std::string& url, const std::string& sourceApplication,
                         const nlohmann::json& annotation);
  void expireBackgroundTasks();
  void deliverDeviceToken(const fnd::Data& token);
  void deliverRegistrationError(const fnd::Error& error);
  void deliverRemoteNotification(const nlohmann::json& userInfo);

  std::shared_ptr<ApplicationDelegate> delegate_;
  std::shared_ptr<Window> keyWindow_;
  std::vector<std::weak_ptr<Window>> windows_;
  ApplicationState state_ = ApplicationState::Inactive;
  std::vector<std::string> opened_;
  std::set<std::string> schemes_;  // registered with the driver
  StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
  bool statusBarHidden_ = false;
  InterfaceOrientation orientation_ = InterfaceOrientation::Portrait;
  bool networkActivity_ = false;
  bool idleTimerDisabled_ = false;
  long badge_ = 0;
  std::map<BackgroundTaskIdentifier, std::function<void()>> tasks_;
  BackgroundTaskIdentifier nextTask_ = 1;
  double backgroundTimeRemaining_ = 180;
  int remoteRegistrations_ = 0;
  unsigned userNotificationTypes_ = 0;
  bool settingsRegistered_ = false;
};

}  // namespace ui
