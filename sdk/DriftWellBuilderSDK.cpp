// The facade's launch and lifecycle: process start, activation, start
// confirmation, network changes, the splash curtain, bar styling and the
// orientation mask.
#include "sdk/DriftWellBuilderSDK.h"

#include <sys/xattr.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "fnd/Bundle.h"
#include "fnd/CrashReporter.h"
#include "fnd/Device.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/Paths.h"
#include "fnd/ProcessState.h"
#include "fnd/RunLoop.h"
#include "fnd/UserDefaults.h"
#include "net/NetworkStatusMonitor.h"
#include "net/OperationQueue.h"
#include "net/URL.h"
#include "net/URLCache.h"
#include "sdk/APIClients/DWAnalyticsClient.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/APIClients/DWStartProblems.h"
#include "sdk/Common/DWAlertFunctions.h"
#include "sdk/Common/DWColorFunctions.h"
#include "sdk/Common/DWImageFunctions.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Common/DWSDKValues.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"
#include "sdk/ViewControllers/accounts/DWLoginViewController.h"
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"
#include "ui/AlertView.h"
#include "ui/AppVersionCheck.h"
#include "ui/FontManager.h"
#include "ui/ImageView.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/SearchBar.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace {

// Values kept for the life of the process (dropped with the process state).
struct FacadeProcessValues {
  // Set once the app key and build ID have been copied. Later starts outside preview mode keep the
  // first values.
  bool appKeyCopied = false;
  // Set once the analytics manager and builder client have been made, so they are made only once
  // per process.
  bool clientsMade = false;
};

FacadeProcessValues& processValues() { return *fnd::shared<FacadeProcessValues>(); }

// Backs blockToLoadDriftWellBuilderSDK and blockToExecute. The load block starts the analytics
// session; the execute block holds a build-info fetch postponed for lack of network.
struct FacadeBlocks {
  DriftWellBuilderSDK::Block loadSDK;
  DriftWellBuilderSDK::Block execute;
};

FacadeBlocks& blocks() { return *fnd::shared<FacadeBlocks>(); }

using dw::center;

// A missing info key reads as an empty string.
std::string infoString(const std::string& key) {
  return fnd::Bundle::main()->infoString(key).value_or("");
}

// A key that is absent, or whose value IsEmpty judges empty, counts as empty.
bool infoIsEmpty(const std::string& key) {
  auto value = fnd::Bundle::main()->objectForInfoDictionaryKey(key);
  return !value || IsEmpty(*value);
}

// The host name the builder-host monitor watches: that of the host the
// builder client talks to.
std::string builderHostName() {
  // A host that parses as a URL is reduced to its host part. A string that does not parse is used
  // as it is.
  auto host = DWBuilderClient::builderHost();
  if (auto url = net::URL::parse(host)) return url->host;
  return host;
}

// A monitor that was never made counts as not reachable.
bool isNotReachable(const std::shared_ptr<net::NetworkStatusMonitor>& monitor) {
  return !monitor || monitor->currentReachabilityStatus() == net::NetworkStatus::NotReachable;
}

// The host bundle's launch image for this device.
std::string launchImageName() {
  auto device = fnd::Device::current();
  double system = fnd::Device::systemVersionNumber();
  if (device.idiom == fnd::DeviceIdiom::Pad) {
    // On a pad, a screen 1024 points wide is taken as landscape and a scale of 2 as retina.
    bool landscape = device.screenBounds.width == 1024;
    bool retina = device.scale == 2;
    if (landscape) return retina ? "LaunchImage-700-Landscape@2x~ipad.png" : "LaunchImage-700-Landscape~ipad.png";
    return retina ? "LaunchImage-700-Portrait@2x~ipad.png" : "LaunchImage-700-Portrait~ipad.png";
  }
  // On phones with system 8 or later, the height in points is native height over native scale.
  // 2208 / 3 = 736 picks the 736h image, and 1334 / 2 = 667 picks the 667h image. Any other
  // height, including the 0 from a zero native scale, gets the 568h image.
  if (system >= 8.0) {
    double height = device.nativeScale > 0 ? device.nativeBounds.height / device.nativeScale : 0;
    if (height == 736) return "LaunchImage-800-Portrait-736h@3x.png";
    if (height == 667) return "LaunchImage-800-667h@2x.png";
    return "LaunchImage-700-568h@2x.png";
  }
  // Before system 8, a 568-point screen gets the 568h image and any other screen gets the plain
  // @2x image.
  return device.screenBounds.height == 568 ? "LaunchImage-700-568h@2x.png" : "LaunchImage@2x.png";
}

}  // namespace

// Removes every observer registered in center() with this facade as owner.
DriftWellBuilderSDK::~DriftWellBuilderSDK() { center().removeObserver(this); }

// One facade per process, made on the first call and registered as the preview host.
std::shared_ptr<DriftWellBuilderSDK> DriftWellBuilderSDK::sharedSDK() {
  return fnd::shared<DriftWellBuilderSDK>([] {
    auto sdk = std::make_shared<DriftWellBuilderSDK>();
    DWSetPreviewHost(sdk);
    return sdk;
  });
}

DriftWellBuilderSDK::Block& DriftWellBuilderSDK::blockToLoadDriftWellBuilderSDK() { return blocks().loadSDK; }
DriftWellBuilderSDK::Block& DriftWellBuilderSDK::blockToExecute() { return blocks().execute; }

// Sets the member and the SDK-wide preview-mode setting together, so the two agree.
void DriftWellBuilderSDK::setIsSimulator(bool v) {
  isSimulator_ = v;
  DWSetSDKIsInPreviewMode(v);
}

// ===== Process-wide values ===========================================================

void DriftWellBuilderSDK::startWithAppKey(const std::string& appKey, const std::string& appBuildID) {
  auto& values = processValues();
  // In preview mode every start copies the key and build ID again, so a newly chosen project's key
  // takes effect. Outside preview mode only the first start's values are kept.
  if (sharedSDK()->isSimulator() || !values.appKeyCopied) {
    DWSetDriftWellSDKAppKey(appKey);
    DWSetDriftWellSDKAppBuildID(appBuildID);
    values.appKeyCopied = true;
  }
  // The network activity indicator is hidden when the clients are first made.
  if (!values.clientsMade) {
    values.clientsMade = true;
    ui::Application::shared()->setNetworkActivityIndicatorVisible(false);
    // Made first here, it hands the clients the user session.
    DWAnalyticsManager::sharedManager();
    DWBuilderClient::sharedClient();
  }
}

std::shared_ptr<fnd::Bundle> DriftWellBuilderSDK::frameworkBundle() {
  return fnd::Bundle::named(kDriftWellBuilderBundlePath);
}

std::shared_ptr<ui::ViewController> DriftWellBuilderSDK::topMostController() { return DWTopMostViewController(); }

std::shared_ptr<ui::Window> DriftWellBuilderSDK::delegateWindow() const {
  auto delegate = ui::Application::shared()->delegate();
  return delegate ? delegate->window() : nullptr;
}

// Prefers the process's root slide-out container, and falls back to the one made in
// setupMenuStaticPartsForiPhone.
std::shared_ptr<DW_QXSlideOutNavigationController> DriftWellBuilderSDK::menuContainer() const {
  if (auto c = DW_QXSlideOutNavigationController::rootContainer()) return c;
  return slideoutController_;
}

// ===== Process start =================================================================

void DriftWellBuilderSDK::didFinishLaunchingApp(const std::optional<nlohmann::json>& options) {
  // The curtain is made and put on the current delegate window before anything else.
  curtain_ = curtain();

  auto reporter = fnd::CrashReporter::shared();
  reporter->start();
  reporter->setDebugEnabled(true);

  isLaunched_ = true;
  // Launch options that are absent or not an object are stored as an empty object.
  storedLaunchingOptions_ = options && options->is_object() ? *options : nlohmann::json::object();
  storedSetupMenuResponse_ = nlohmann::json::object();
  menuGroupsRetryPending_ = false;

  // The three monitors and the launch-time observers are made only on the first launch; a re-run
  // of the launch keeps them.
  if (!monitorsMade_) {
    monitorsMade_ = true;
    serverReach_ = net::NetworkStatusMonitor::reachabilityWithHostName(builderHostName());
    serverReach_->startNotifier();
    internetReach_ = net::NetworkStatusMonitor::reachabilityForInternetConnection();
    internetReach_->startNotifier();
    wifiReach_ = net::NetworkStatusMonitor::reachabilityForLocalWiFi();
    wifiReach_->startNotifier();
    startObservingNotifications(storedLaunchingOptions_);
  }

  // Each launch gives the delegate a new window, and the second curtain() call moves the curtain
  // onto it.
  auto window = std::make_shared<ui::Window>();
  if (auto delegate = ui::Application::shared()->delegate()) delegate->setWindow(window);
  curtain();

  bool showApplication = fnd::UserDefaults::standard()->boolForKey(kDWShowApplicationKey);
  // The app's menu is built outside preview mode, or in preview mode once the show-application
  // default is set. Otherwise the window gets no root here, and launchSimulatorWithOptions sets
  // one later.
  if (!isSimulator_ || showApplication) {
    setupMenuStaticPartsForiPhone();
    window->setRootViewController(slideoutController_);
    window->makeKeyAndVisible();
    // Setting the root adds views over the curtain, so the curtain is brought back to the front.
    if (curtain_ && curtain_->superview() == window) window->bringSubviewToFront(curtain_);
    // The store version check runs only when the bundle names an APPLE_ID. It runs one second
    // after launch, with a skip option.
    if (!infoIsEmpty("APPLE_ID")) {
      std::weak_ptr<DriftWellBuilderSDK> weak = weak_from_this();
      fnd::dispatchAfter(1.0, [weak] {
        auto self = weak.lock();
        if (!self) return;
        auto check = ui::AppVersionCheck::shared();
        check->setAlertType(ui::AppVersionAlertType::Skip);
        check->setAppID(infoString("APPLE_ID"));
        check->setPresentingViewController(self->slideoutController_);
        check->setAppName(infoString("CFBundleDisplayName"));
        check->checkVersion();
      });
    }
  }

  ui::Application::shared()->setStatusBarHidden(false);

  std::string appKey = infoString("DWAppBundleKey");
  std::string buildID = infoString("DWAppBundleId");
  startWithAppKey(appKey, buildID);

  // Each bundled font is registered, and a font that fails to load is ignored.
  for (const char* font : kDWBundledFonts) loadMyCustomFont(font);

  DWConfigManager::sharedManager()->setAppKey(appKey);
  if (auto client = DWBuilderClient::sharedClient()) {
    client->setAppKey(appKey);
    client->setAppBuildID(buildID);
  }

  DWAnalyticsManager::sharedManager()->setApplicationStarting(true);
  wireFacebookBackend();

  // Each launch installs a new shared URL cache.
  cache_ = std::make_shared<net::URLCache>(kDWURLCacheMemoryCapacity, kDWURLCacheDiskCapacity, kDWURLCacheDiskPath);
  net::URLCache::setShared(cache_);

  // Marks the documents, library and temporary directories as excluded from backup; a directory
  // that does not exist is skipped.
  addSkipBackupAttributeToItemAtURL(fnd::Paths::documents());
  addSkipBackupAttributeToItemAtURL(fnd::Paths::library());
  addSkipBackupAttributeToItemAtURL(fnd::Paths::temporary());

  // One observer per name, however often the launch runs again (preview mode
  // re-runs it): a second one would start every activation twice.
  auto& c = center();
  for (const char* name : {ui::kApplicationDidEnterBackgroundNotification, ui::kApplicationWillTerminateNotification,
                           ui::kApplicationDidBecomeActiveNotification, kDWHomeLoadingCompletedNotification}) {
    c.removeObserver(this, name);
  }
  std::weak_ptr<DriftWellBuilderSDK> weak = weak_from_this();
  c.addObserver(this, ui::kApplicationDidEnterBackgroundNotification, [weak](const fnd::Notification&) {
    if (auto self = weak.lock()) self->viewEnteredBackground();
  });
  c.addObserver(this, ui::kApplicationWillTerminateNotification, [weak](const fnd::Notification&) {
    if (auto self = weak.lock()) self->applicationTerminating();
  });
  c.addObserver(this, ui::kApplicationDidBecomeActiveNotification, [weak](const fnd::Notification&) {
    if (auto self = weak.lock()) self->applicationBecameActive();
  });
  c.addObserver(this, kDWHomeLoadingCompletedNotification, [weak](const fnd::Notification&) {
    if (auto self = weak.lock()) self->homePageIsLoaded();
  });

  // When the environment defines "isUITest", a 1x1 view is added at the window's bottom-right
  // corner.
  if (std::getenv("isUITest") != nullptr) {
    auto screen = fnd::Device::current().screenBounds;
    window->addSubview(std::make_shared<ui::View>(gfx::Rect{screen.width - 1, screen.height - 1, 1, 1}));
  }
}

// Registers the launch-time observers, each holding the facade weakly. Because this runs only on
// the first launch, the options captured below are that launch's options.
void DriftWellBuilderSDK::startObservingNotifications(const nlohmann::json& options) {
  std::weak_ptr<DriftWellBuilderSDK> weak = weak_from_this();
  auto& c = center();
  auto on = [&](const char* name, std::function<void(DriftWellBuilderSDK&, const fnd::Notification&)> handler) {
    c.addObserver(this, name, [weak, handler](const fnd::Notification& n) {
      if (auto self = weak.lock()) handler(*self, n);
    });
  };
  on(DWBuilderAppStartedNotification,
     [options](DriftWellBuilderSDK& self, const fnd::Notification&) { self.finishLaunchingWithOptions(options); });
  // The failure's error is read from the notification under DWBuilderAppFailedToStartErrorKey;
  // without one, failStart shows the connection alert.
  on(DWBuilderAppFailedToStartNotification, [](DriftWellBuilderSDK& self, const fnd::Notification& n) {
    self.failStart(n.userInfo.value<fnd::Error>(DWBuilderAppFailedToStartErrorKey));
  });
  on(DWConfigManager::kContentFinishedLoadingNotification,
     [](DriftWellBuilderSDK& self, const fnd::Notification&) { self.styleUI(); });
  on(net::kNetworkStatusChangedNotification,
     [](DriftWellBuilderSDK& self, const fnd::Notification& n) { self.reachabilityChanged(n); });
  on(kDWIOInterstitialStarted, [](DriftWellBuilderSDK& self, const fnd::Notification&) {
    self.interstitialDidStartPlaying();
  });
  on(kDWIOInterstitialComplete, [](DriftWellBuilderSDK& self, const fnd::Notification&) {
    self.interstitialDidFinish();
  });
  // A completed interstitial and a closed one are handled the same way.
  on(kDWIOInterstitialClosed, [](DriftWellBuilderSDK& self, const fnd::Notification&) {
    self.interstitialDidFinish();
  });
  on(kDWIOInterstitialFailed, [](DriftWellBuilderSDK& self, const fnd::Notification&) {
    self.interstitialDidFailed();
  });
  on(kDWIOPrerollFailed, [](DriftWellBuilderSDK& self, const fnd::Notification&) { self.prerollDidFailed(); });
  on(kDWShowInterstitialAdNotification,
     [](DriftWellBuilderSDK& self, const fnd::Notification& n) { self.showInterstitialAd(n); });
  on(kDWShowPrerollAdNotification,
     [](DriftWellBuilderSDK& self, const fnd::Notification& n) { self.showPrerollAd(n); });
  on(kDWAppShouldProceedPushNotification,
     [](DriftWellBuilderSDK& self, const fnd::Notification&) { self.handlePushNotification(); });
}

// ===== Activation and start confirmation ==============================================

void DriftWellBuilderSDK::applicationBecameActive() {
  // Each activation runs the daily version check, then rebuilds the load block so that it holds
  // the current facade weakly.
  ui::AppVersionCheck::shared()->checkVersionDaily();
  if (!infoIsEmpty("FacebookAppID")) facebookDidBecomeActive();

  std::weak_ptr<DriftWellBuilderSDK> weak = weak_from_this();
  blockToLoadDriftWellBuilderSDK() = [weak] {
    auto self = weak.lock();
    // A start already under way makes the block return. With no facade left, the block goes on
    // without this guard.
    if (self && !self->beginStartAttempt()) return;
    // Without these the clients are never made and no request could go out:
    // the start fails at once, naming the setting.
    if (auto problem = DWClientSettingsError()) {
      if (self) self->failStart(*problem);
      return;
    }
    DWAnalyticsManager::sharedManager()->receiveUniqueIdentifier(
        [](bool ok) { DWLog("analytics session start %s", ok ? "succeeded" : "failed"); });
  };
  // A failed start waiting for a retry is retried here; otherwise the load block runs. Either way,
  // one activation runs the load block at most once.
  if (!retryFailedStart()) executeBlock(blockToLoadDriftWellBuilderSDK());
  // A postponed fetch runs here if either monitor reports a route. While both are unreachable it
  // keeps waiting.
  if (blockToExecute() && !(isNotReachable(internetReach_) && isNotReachable(wifiReach_))) runPostponedFetch();
  retryConfigurationIfPending();
  retryMenuGroupsIfPending();
}

// Outside the analytics starting phase, any attempt may go ahead. Inside it, only one attempt runs
// at a time, until finishLaunchingWithOptions or failStart clears the flag.
bool DriftWellBuilderSDK::beginStartAttempt() {
  if (!DWAnalyticsManager::sharedManager()->applicationStarting()) return true;
  if (startAttemptRunning_) {
    DWLog("the start is on its way already");
    return false;
  }
  startAttemptRunning_ = true;
  return true;
}

// Clears the running attempt and, outside preview mode, asks for badge, sound and alert
// permission. It then styles the bars and launches either the project list or the selected
// application.
void DriftWellBuilderSDK::finishLaunchingWithOptions(const nlohmann::json& options) {
  startAttemptRunning_ = false;
  auto app = ui::Application::shared();
  if (!isSimulator_) {
    app->registerUserNotificationSettings(ui::UserNotificationType::Badge | ui::UserNotificationType::Sound |
                                          ui::UserNotificationType::Alert);
  }
  styleUI();
  if (isSimulator_ && !fnd::UserDefaults::standard()->boolForKey(kDWShowApplicationKey)) {
    launchSimulatorWithOptions(options);
  } else {
    launchSelectedApplicationWithOptions(options);
  }
}

void DriftWellBuilderSDK::launchSelectedApplicationWithOptions(const nlohmann::json& options) {
  // Made here when the first launch did not make this monitor.
  if (!internetReach_) {
    internetReach_ = net::NetworkStatusMonitor::reachabilityForInternetConnection();
    internetReach_->startNotifier();
  }
  if (isNotReachable(internetReach_) && isNotReachable(wifiReach_)) {
    std::weak_ptr<DriftWellBuilderSDK> weak = weak_from_this();
    // The build-info fetch is kept until a connection is reported, the alert's "OK" is tapped, or
    // an activation finds a route.
    blockToExecute() = [weak] {
      if (auto self = weak.lock()) self->getBuildInfo();
    };
    // The monitors speak of routes out of the machine: a backend on it is
    // reached without one, and a network that never changes never reports.
    // "OK" asks the backend now, whatever they say; the fetch runs once,
    // whichever of "OK" and a report of a connection comes first.
    DWShowConnectionErrorAlert([weak] {
      if (auto self = weak.lock()) self->runPostponedFetch();
    });
    launchStopped("the network reports no connection");
  } else {
    getBuildInfo();
  }

  // A launch push is queued with appWasntLaunchedWithPush set to false, so handlePushNotification
  // routes it without asking once the curtain lifts.
  if (options.is_object()) {
    auto payload = options.find(ui::kApplicationLaunchOptionsRemoteNotificationKey);
    if (payload != options.end() && !payload->is_null()) {
      auto config = DWConfigManager::sharedManager();
      config->pushes().push_back(*payload);
      config->setAppWasntLaunchedWithPush(false);
    }
  }
}

void DriftWellBuilderSDK::finishLaunchingFailed() { failStart(std::nullopt); }

// Marks the launch as not done, shows the settings alert or the connection alert, suspends both
// clients' queues, and posts the launch-stopped notice. The notice carries the failure text, or a
// fixed text when there is no error.
void DriftWellBuilderSDK::failStart(const std::optional<fnd::Error>& error) {
  isLaunched_ = false;
  startAttemptRunning_ = false;
  std::weak_ptr<DriftWellBuilderSDK> weak = weak_from_this();
  if (error && DWIsSettingsError(*error)) {
    // A missing setting is no connection trouble: the alert does not ask the
    // user to reconnect, and trying again at once would only fail again; the
    // settings are read again at the next activation or network report.
    showSetupAlert("Ok", [weak] {
      if (auto self = weak.lock()) self->needsToReloadSDK_ = true;
    });
  } else {
    // A host that activates once, on a network that does not change, would
    // never start again after "Ok" if the start waited for either.
    DWShowConnectionErrorAlert(
        [weak] {
          if (auto self = weak.lock()) self->startAgainAfterOk();
        },
        "Ok");
  }
  // The queues stay suspended until retryFailedStart calls changeConnectionStatus on each client.
  if (auto client = DWBuilderClient::sharedClient()) client->operationQueue()->setSuspended(true);
  if (auto client = DWAnalyticsClient::sharedClient()) client->operationQueue()->setSuspended(true);
  launchStopped(error ? DWStartFailureText(DWStartService::Analytics, *error)
                      : std::string("the analytics session could not start"));
}

void DriftWellBuilderSDK::startAgainAfterOk() {
  // An activation before "Ok" may have started again already, and the start
  // gone through: nothing is left to retry.
  if (!DWAnalyticsManager::sharedManager()->applicationStarting()) return;
  // The flag is set first because retryFailedStart does nothing without it.
  needsToReloadSDK_ = true;
  retryFailedStart();
}

void DriftWellBuilderSDK::showSetupAlert(const std::string& button, std::function<void()> dismissed) {
  // Only one setup alert is shown at a time. While one is visible, later calls are dropped along
  // with their callbacks.
  if (auto shown = setupAlert_.lock(); shown && shown->isVisible()) return;
  auto alert = ui::AlertView::make(kDWSetupErrorTitle, kDWSetupErrorMessage, button, {},
                                   [dismissed = std::move(dismissed)](ui::AlertView&, long) {
                                     if (dismissed) dismissed();
                                   });
  setupAlert_ = alert;
  alert->show();
}

// Returns false when no retry is pending. Otherwise the flag is cleared before the load block
// runs, so the start is retried once per failure.
bool DriftWellBuilderSDK::retryFailedStart() {
  if (!needsToReloadSDK_) return false;
  needsToReloadSDK_ = false;
  // A service that refused the start leaves the network as it was, so no
  // client would hear of a change that resumes its queue: resume them here
  // (a client whose host is unreachable keeps its queue suspended).
  if (auto client = DWBuilderClient::sharedClient()) client->changeConnectionStatus();
  if (auto client = DWAnalyticsClient::sharedClient()) client->changeConnectionStatus();
  DWLog("starting again after a failed start");
  executeBlock(blockToLoadDriftWellBuilderSDK());
  return true;
}

// The block is cleared before it runs, so any later trigger finds nothing. This is what makes the
// fetch run once.
void DriftWellBuilderSDK::runPostponedFetch() {
  auto block = blockToExecute();
  if (!block) return;
  blockToExecute() = nullptr;
  block();
}

void DriftWellBuilderSDK::launchStopped(const std::string& reason) {
  DWLog("the launch stopped: %s", reason.c_str());
  center().post(kDWLaunchStoppedNotification, fnd::Dictionary{{kDWLaunchStoppedReasonKey, reason}});
}

void DriftWellBuilderSDK::reachabilityChanged(const fnd::Notification& notification) {
  // A notification with neither a monitor object nor a "status" value counts as status 0.
  int status = 0;
  if (auto monitor = notification.objectAs<net::NetworkStatusMonitor>()) {
    status = static_cast<int>(monitor->currentReachabilityStatus());
  } else if (auto value = notification.userInfo.value<int>("status")) {
    status = *value;
  }
  reachabilityChangedTo(status);
}

void DriftWellBuilderSDK::reachabilityChangedToStatus(int status) { reachabilityChangedTo(status); }

void DriftWellBuilderSDK::reachabilityChangedTo(int status) {
  switch (static_cast<net::NetworkStatus>(status)) {
    case net::NetworkStatus::ReachableViaWWAN:
    case net::NetworkStatus::ReachableViaWiFi:
      // Any connection will do: on cellular, or on a network that never
      // changes, a start waiting for Wi-Fi would wait for good.
      isConnectionNotReachable_ = false;
      // Within one report, a postponed fetch takes precedence over a failed-start retry. The other
      // waits for a later report or activation.
      if (blockToExecute()) {
        runPostponedFetch();
      } else {
        retryFailedStart();
      }
      retryConfigurationIfPending();
      retryMenuGroupsIfPending();
      break;
    default:
      // Any status other than WWAN or Wi-Fi marks the connection as not reachable and starts
      // nothing.
      isConnectionNotReachable_ = true;
      break;
  }
}

void DriftWellBuilderSDK::executeBlock(const Block& block) {
  if (block) block();
}

// ===== Splash curtain =================================================================

std::shared_ptr<ui::ImageView> DriftWellBuilderSDK::makeCurtain() const {
  // A full-screen black image view showing this device's launch image, when the main bundle has
  // one.
  auto screen = fnd::Device::current().screenBounds;
  auto view = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, screen.width, screen.height});
  view->setBackgroundColor(gfx::Color::blackColor());
  view->setAlpha(1);
  if (auto path = fnd::Bundle::main()->pathForImageNamed(launchImageName())) {
    view->setImage(gfx::Image::imageWithContentsOfFile(*path));
  }
  return view;
}

// Makes the curtain once and keeps it on top of the delegate window. A curtain that sits elsewhere
// or nowhere is added to the window.
std::shared_ptr<ui::ImageView> DriftWellBuilderSDK::curtain() {
  if (!curtain_) curtain_ = makeCurtain();
  if (auto window = delegateWindow()) {
    if (curtain_->superview() == window) {
      window->bringSubviewToFront(curtain_);
    } else {
      window->addSubview(curtain_);
    }
  }
  return curtain_;
}

bool DriftWellBuilderSDK::isCurtainLifted() const {
  // True only once the curtain has been pulled back and is no longer in any view.
  return curtainPulledBack_ && (!curtain_ || !curtain_->superview());
}

// After two seconds, fades the curtain out over 1.05 s and removes it. Only then does it mark the
// curtain pulled back, handle a queued push and post the lifted notice.
void DriftWellBuilderSDK::pullbackcurtain() {
  std::weak_ptr<DriftWellBuilderSDK> weak = weak_from_this();
  fnd::dispatchAfter(2.0, [weak] {
    auto self = weak.lock();
    if (!self) return;
    auto view = self->curtain_;
    if (!view) return;
    ui::View::animate(
        1.05, [view] { view->setAlpha(0); },
        [weak, view](bool) {
          view->removeFromSuperview();
          if (auto self = weak.lock()) {
            self->curtainPulledBack_ = true;
            // The queued push is handled only after the curtain has gone.
            self->handlePushNotification();
            fnd::NotificationCenter::defaultCenter().post(kDWCurtainLiftedNotification, self);
          }
        });
  });
}

// The curtain lifts once both the home page and the logo have loaded. This call covers the home
// page arriving second.
void DriftWellBuilderSDK::homePageIsLoaded() {
  homePageIsLoaded_ = true;
  if (logoImageIsLoaded_) pullbackcurtain();
}

void DriftWellBuilderSDK::applyCurtainRule() {
  // With the home page disabled or already loaded, the curtain lifts without waiting.
  if (!DWConfigManager::sharedManager()->homeEnabled() || homePageIsLoaded_) pullbackcurtain();
}

// Removes the curtain at once, with no delay or fade. The lifted notice is posted only when the
// curtain was still in a view.
void DriftWellBuilderSDK::removeSplash() {
  if (curtain_ && curtain_->superview()) {
    curtain_->removeFromSuperview();
    curtainPulledBack_ = true;
    fnd::NotificationCenter::defaultCenter().post(kDWCurtainLiftedNotification, shared_from_this());
  }
}

// ===== Bars and orientation ==============================================================

void DriftWellBuilderSDK::styleUI() {
  auto config = DWConfigManager::sharedManager();
  gfx::Color background = config->headerColorForSpecifier("background");
  gfx::Color text = config->headerColorForSpecifier("text");
  // Before system 7 the bar tint is the background colour and the back image is overlaid with the
  // text colour. From system 7 the bar tint is the background and the item tint is the text
  // colour.
  bool modern = fnd::Device::systemVersionNumber() >= 7.0;

  ui::SearchBar::appearance().setTintColor(background);
  auto& bar = ui::NavigationBar::appearance();
  ui::TextAttributes title;
  title.foregroundColor = text;
  if (modern) {
    bar.setBarTintColor(background);
    bar.setTintColor(text);
  } else {
    bar.setTintColor(background);
  }

  auto back = DWGetImageFromBundle("DWBackButton.png");
  if (!modern) back = DWImageWithOverlayColor(back, text);
  // The kit's bars take back-indicator images.
  bar.setBackIndicatorImage(back);
  bar.setTitleTextAttributes(title);
}

// The status bar style is derived from the header background colour.
int DriftWellBuilderSDK::correctedStatusBarStyle() {
  return DWStatusBarStyleForHeaderColor(DWConfigManager::sharedManager()->headerColorForSpecifier("background"));
}

bool DriftWellBuilderSDK::isEqualColorToColor(const gfx::Color& color, const gfx::Color& otherColor) const {
  return DWIsEqualColorToColor(color, otherColor);
}

// On pads with system 8 or later, a login screen on top is kept in portrait. Everything else
// allows every orientation but upside-down.
unsigned DriftWellBuilderSDK::applicationSupportedInterfaceOrientationsForWindow(ui::Application&, ui::Window*) {
  if (fnd::Device::systemVersionNumber() >= 8.0 && fnd::Device::isPad() &&
      std::dynamic_pointer_cast<DWLoginViewController>(topMostController())) {
    return ui::InterfaceOrientationMask::Portrait;
  }
  return ui::InterfaceOrientationMask::AllButUpsideDown;
}

std::shared_ptr<ui::ViewController> DriftWellBuilderSDK::topViewController() {
  return topViewControllerWithRootViewController(DWRootViewController());
}

// Descends through the selected tab, the navigation stack's top and any presented controller until
// none applies. A null root gives null.
std::shared_ptr<ui::ViewController> DriftWellBuilderSDK::topViewControllerWithRootViewController(
    const std::shared_ptr<ui::ViewController>& root) {
  if (!root) return nullptr;
  if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(root)) {
    return topViewControllerWithRootViewController(tabs->selectedViewController());
  }
  if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(root)) {
    return topViewControllerWithRootViewController(nav->topViewController());
  }
  if (auto presented = root->presentedViewController()) return topViewControllerWithRootViewController(presented);
  return root;
}

// ===== Background, fonts, backup, menu =====================================================

void DriftWellBuilderSDK::viewEnteredBackground() {
  auto app = ui::Application::shared();
  // The task id is shared by the expiry handler and the completion. It is reset to invalid once
  // ended, so the completion does not end a task the expiry handler has already ended.
  auto task = std::make_shared<ui::BackgroundTaskIdentifier>(ui::kInvalidBackgroundTask);
  *task = app->beginBackgroundTask([app, task] {
    app->endBackgroundTask(*task);
    *task = ui::kInvalidBackgroundTask;
  });
  // The analytics session lives on the main loop; the background task keeps
  // the process up until its end has been reported.
  fnd::dispatchMain([app, task] {
    DWLog("Background time remaining: %.0f s", app->backgroundTimeRemaining());
    DWAnalyticsManager::sharedManager()->endSessionWitcCompletion([app, task](bool ok) {
      DWLog("analytics session end %s", ok ? "succeeded" : "failed");
      if (*task != ui::kInvalidBackgroundTask) {
        app->endBackgroundTask(*task);
        *task = ui::kInvalidBackgroundTask;
      }
    });
  });
}

// Reads the named .otf font from the framework bundle and registers its data. A missing bundle, a
// missing file or an unopenable file returns false.
bool DriftWellBuilderSDK::loadMyCustomFont(const std::string& name) {
  auto bundle = frameworkBundle();
  if (!bundle) return false;
  auto path = bundle->pathForResource(name, "otf");
  if (!path) return false;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return false;
  fnd::Data data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ui::FontManager::shared()->registerGraphicsFont(data);
}

// Sets the one-byte value "1" under the attribute "user.excluded-from-backup" on an existing path.
// Returns false when the path is missing or setxattr fails.
bool DriftWellBuilderSDK::addSkipBackupAttributeToItemAtURL(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return false;
  static const char kValue[] = "1";
  return ::setxattr(path.c_str(), "user.excluded-from-backup", kValue, 1, 0) == 0;
}

// Each call makes a new slide-out menu, tells it whether preview mode is on, and gives it a
// video-details request backed by the builder client before building the menu.
void DriftWellBuilderSDK::setupMenuStaticPartsForiPhone() {
  slideoutController_ = DW_QXSlideOutNavigationController::slideOutNavigation();
  slideoutController_->setIsSimulator(isSimulator_);
  slideoutController_->setVideoDetailsRequest(
      [](const std::string& videoId, std::function<void(std::shared_ptr<DWVideo>)> done) {
        auto client = DWBuilderClient::sharedClient();
        // With no client, or on a connection failure, done gets null, so each request answers
        // done.
        if (!client) return done(nullptr);
        client->getVideoDetailsWithVideoID(
            videoId, [done](const std::shared_ptr<DWVideo>& video) { done(video); },
            DWAlertingConnectionFailures([done](const fnd::Error&) { done(nullptr); }));
      });
  slideoutController_->setupMenu();
}
