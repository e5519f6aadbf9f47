/*
 * Forwards each driver call to the shared application. Most calls go to the application's own
 * lifecycle, address, push and memory methods. registerURLScheme and setBackgroundTimeRemaining
 * instead write its fields directly.
 */
#include "ui/testing/ApplicationDriver.h"

#include "ui/Application.h"

namespace ui::testing {

namespace {
// Dereferences Application::shared() without a check, so every driver call requires that the
// shared application already exists.
Application& app() { return *Application::shared(); }
}  // namespace

bool ApplicationDriver::finishLaunching(const nlohmann::json& options) { return app().finishLaunching(options); }
void ApplicationDriver::becomeActive() { app().becomeActive(); }
void ApplicationDriver::resignActive() { app().resignActive(); }
void ApplicationDriver::enterBackground() { app().enterBackground(); }
void ApplicationDriver::enterForeground() { app().enterForeground(); }
void ApplicationDriver::terminate() { app().terminate(); }
void ApplicationDriver::receiveMemoryWarning() { app().receiveMemoryWarning(); }

bool ApplicationDriver::handleIncomingURL(const std::string& url, const std::string& sourceApplication,
                                          const nlohmann::json& annotation) {
  return app().handleIncomingURL(url, sourceApplication, annotation);
}

// These two change application state directly, so nothing in this code calls the delegate or posts
// a notification for them.
void ApplicationDriver::registerURLScheme(const std::string& scheme) { app().schemes_.insert(scheme); }
void ApplicationDriver::setBackgroundTimeRemaining(double seconds) { app().backgroundTimeRemaining_ = seconds; }
void ApplicationDriver::expireBackgroundTasks() { app().expireBackgroundTasks(); }
void ApplicationDriver::deliverDeviceToken(const fnd::Data& token) { app().deliverDeviceToken(token); }
void ApplicationDriver::deliverRegistrationError(const fnd::Error& error) { app().deliverRegistrationError(error); }
void ApplicationDriver::deliverRemoteNotification(const nlohmann::json& userInfo) {
  app().deliverRemoteNotification(userInfo);
}

}  // namespace ui::testing
