/*
 * Keeps the process-wide application state and relays lifecycle events to the optional delegate
 * and as default-centre notifications. The private lifecycle methods move between Active, Inactive
 * and Background. Becoming active from background first runs the foreground step, and entering
 * background first resigns active, so delegates see each step in order. Windows are tracked weakly
 * once made key. Rotation consults the delegate and the top controller before resizing the key
 * window. Opened URLs, background tasks and notification registrations are recorded in members.
 */
#include "ui/Application.h"

#include <algorithm>
#include <cctype>

#include "fnd/Device.h"
#include "fnd/NotificationCenter.h"
#include "fnd/ProcessState.h"
#include "fnd/RunLoop.h"
#include "fnd/UserDefaults.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace ui {

namespace {
void postNotification(const char* name) { fnd::NotificationCenter::defaultCenter().post(name); }

std::string schemeOf(const std::string& url) {
  auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  std::string s = url.substr(0, colon);
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}
}  // namespace

std::shared_ptr<Application> Application::shared() { return fnd::shared<Application>(); }

Application::Application() = default;

void Application::setKeyWindow(const std::shared_ptr<Window>& w) {
  keyWindow_ = w;
  // Expired windows are pruned on each call, and a window is appended only if not already listed,
  // so each appears once in first-made-key order.
  std::erase_if(windows_, [](const std::weak_ptr<Window>& kept) { return kept.expired(); });
  if (w && std::find_if(windows_.begin(), windows_.end(), [&](const auto& kept) { return kept.lock() == w; }) ==
               windows_.end())
    windows_.push_back(w);
}

std::vector<std::shared_ptr<Window>> Application::windows() const {
  std::vector<std::shared_ptr<Window>> out;
  for (const auto& kept : windows_)
    if (auto w = kept.lock()) out.push_back(w);
  return out;
}

bool Application::finishLaunching(const nlohmann::json& options) {
  auto d = delegate_;
  // Without a delegate the launch counts as successful.
  return d ? d->applicationDidFinishLaunchingWithOptions(*this, options) : true;
}

void Application::becomeActive() {
  if (state_ == ApplicationState::Active) return;
  // From background, the foreground step runs first, so the delegate sees willEnterForeground
  // before didBecomeActive.
  if (state_ == ApplicationState::Background) enterForeground();
  state_ = ApplicationState::Active;
  if (auto d = delegate_) d->applicationDidBecomeActive(*this);
  postNotification(kApplicationDidBecomeActiveNotification);
}

void Application::resignActive() {
  if (state_ != ApplicationState::Active) return;
  if (auto d = delegate_) d->applicationWillResignActive(*this);
  postNotification(kApplicationWillResignActiveNotification);
  state_ = ApplicationState::Inactive;
}

void Application::enterBackground() {
  if (state_ == ApplicationState::Background) return;
  // Resigning first makes Active to Background pass through willResignActive; from Inactive it
  // does nothing.
  resignActive();
  state_ = ApplicationState::Background;
  if (auto d = delegate_) d->applicationDidEnterBackground(*this);
  postNotification(kApplicationDidEnterBackgroundNotification);
  fnd::UserDefaults::flushAll();  // the process may be ended from here on
}

void Application::enterForeground() {
  if (state_ != ApplicationState::Background) return;
  if (auto d = delegate_) d->applicationWillEnterForeground(*this);
  postNotification(kApplicationWillEnterForegroundNotification);
  state_ = ApplicationState::Inactive;
}

void Application::terminate() {
  if (auto d = delegate_) d->applicationWillTerminate(*this);
  postNotification(kApplicationWillTerminateNotification);
  fnd::UserDefaults::flushAll();
}

void Application::receiveMemoryWarning() {
  if (auto d = delegate_) d->applicationDidReceiveMemoryWarning(*this);
  postNotification(kApplicationDidReceiveMemoryWarningNotification);
  for (auto& w : windows())
    if (auto root = w->rootViewController()) root->propagateMemoryWarning();
}

bool Application::canOpenURL(const std::string& url) const {
  auto scheme = schemeOf(url);
  if (scheme.empty()) return false;
  // http and https are always accepted; other schemes only when present in schemes_.
  return scheme == "http" || scheme == "https" || schemes_.count(scheme) > 0;
}

bool Application::openURL(const std::string& url) {
  // The address is recorded even when it cannot be opened.
  opened_.push_back(url);
  return canOpenURL(url);
}

bool Application::handleIncomingURL(const std::string& url, const std::string& sourceApplication,
                                    const nlohmann::json& annotation) {
  auto d = delegate_;
  return d && d->applicationOpenURLSourceApplicationAnnotation(*this, url, sourceApplication, annotation);
}

void Application::updateStatusBarFromControllers() {
  if (!keyWindow_) return;
  if (auto top = keyWindow_->topViewController()) {
    statusBarStyle_ = top->preferredStatusBarStyle();
    statusBarHidden_ = top->prefersStatusBarHidden();
  }
}

unsigned Application::supportedInterfaceOrientationsForWindow(Window* window) {
  // Starts from all-but-upside-down, lets the delegate replace it, then intersects with the top
  // controller's mask. A delegate allowing all orientations and a controller allowing only
  // portrait give portrait.
  unsigned mask = InterfaceOrientationMask::AllButUpsideDown;
  if (auto d = delegate_) mask = d->applicationSupportedInterfaceOrientationsForWindow(*this, window);
  if (window)
    if (auto top = window->topViewController()) mask &= top->supportedInterfaceOrientations();
  return mask;
}

void Application::setStatusBarOrientation(InterfaceOrientation o, bool animated) {
  (void)animated;
  if (o == orientation_) return;
  orientation_ = o;
  fnd::NotificationCenter::defaultCenter().post(kApplicationDidChangeStatusBarOrientationNotification);
}

bool Application::rotateInterface(InterfaceOrientation to, double duration) {
  const InterfaceOrientation from = orientation_;
  // Turning to the current or an unknown orientation is refused before any callback runs.
  if (to == from || to == InterfaceOrientation::Unknown) return false;
  auto window = keyWindow_;
  auto root = window ? window->rootViewController() : nullptr;
  if (window) {
    auto top = window->topViewController();
    if (top && !top->shouldAutorotate()) return false;
    if (!(supportedInterfaceOrientationsForWindow(window.get()) & maskFor(to))) return false;
  }
  if (root) root->propagateWillRotate(to, duration);
  orientation_ = to;
  if (window) {
    auto screen = fnd::Device::current().screenBounds;
    const double shortSide = std::min(screen.width, screen.height), longSide = std::max(screen.width, screen.height);
    // On a 320×568 screen, landscape makes the window 568×320 and portrait 320×568, whichever way
    // round the device reports its bounds.
    window->setFrame(isLandscape(to) ? gfx::Rect(0, 0, longSide, shortSide) : gfx::Rect(0, 0, shortSide, longSide));
    window->layoutIfNeeded();
  }
  if (root) {
    root->propagateWillAnimateRotation(to, duration);
    root->propagateDidRotate(from);
  }
  fnd::NotificationCenter::defaultCenter().post(kApplicationDidChangeStatusBarOrientationNotification);
  return true;
}

BackgroundTaskIdentifier Application::beginBackgroundTask(std::function<void()> expirationHandler,
                                                          const std::string&) {
  // Identifiers start at 1, so none equals kInvalidBackgroundTask (0).
  auto id = nextTask_++;
  tasks_[id] = std::move(expirationHandler);
  return id;
}

void Application::endBackgroundTask(BackgroundTaskIdentifier id) { tasks_.erase(id); }

void Application::expireBackgroundTasks() {
  // Handlers run from a copy, so one that ends its own task does not disturb the loop; every task
  // is dropped afterwards.
  auto copy = tasks_;
  for (auto& [id, handler] : copy)
    if (handler) handler();
  tasks_.clear();
}

void Application::registerUserNotificationSettings(unsigned types) {
  userNotificationTypes_ = types;
  settingsRegistered_ = true;
  std::weak_ptr<ApplicationDelegate> weak = delegate_;
  // The delegate is held weakly and answered on a later main-loop turn, after this call has
  // returned.
  fnd::RunLoop::main().post([weak, types] {
    if (auto d = weak.lock()) d->applicationDidRegisterUserNotificationSettings(*shared(), types);
  });
}

void Application::deliverDeviceToken(const fnd::Data& token) {
  if (auto d = delegate_) d->applicationDidRegisterForRemoteNotificationsWithDeviceToken(*this, token);
}

void Application::deliverRegistrationError(const fnd::Error& error) {
  if (auto d = delegate_) d->applicationDidFailToRegisterForRemoteNotificationsWithError(*this, error);
}

void Application::deliverRemoteNotification(const nlohmann::json& userInfo) {
  if (auto d = delegate_) d->applicationDidReceiveRemoteNotification(*this, userInfo);
}

}  // namespace ui
