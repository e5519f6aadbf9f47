#pragma once
// What the system does to the application: launch it, make it active, send
// it to the background and back, end it, warn it of low memory, hand it an
// address another application opens, answer its push registration, deliver
// a push, expire its background tasks. Tests drive the application with it,
// and so does the headless host (app/main.cpp), which stands in for the
// system; application code never includes this header.
//
// Every call acts on Application::shared() and its delegate, on the main loop.
#include <string>

#include <nlohmann/json.hpp>

#include "fnd/Data.h"
#include "fnd/Error.h"

namespace ui::testing {

class ApplicationDriver {
public:
  // The delegate's didFinishLaunching with the options; its answer.
  static bool finishLaunching(const nlohmann::json& options = nlohmann::json::object());
  // To active (through the foreground when in the background).
  static void becomeActive();
  static void resignActive();
  // Resigns active first when active.
  static void enterBackground();
  // To inactive; becomeActive() follows.
  static void enterForeground();
  static void terminate();
  // The delegate, the notification, then every window's controllers.
  static void receiveMemoryWarning();
  // Another application opens this address; the delegate's answer.
  static bool handleIncomingURL(const std::string& url, const std::string& sourceApplication = {},
                                const nlohmann::json& annotation = nullptr);
  // canOpenURL answers yes for this scheme from now on.
  static void registerURLScheme(const std::string& scheme);
  static void setBackgroundTimeRemaining(double seconds);
  // Runs (and ends) every background task's expiration handler.
  static void expireBackgroundTasks();
  // The answers to a push registration, and a push arriving.
  static void deliverDeviceToken(const fnd::Data& token);
  static void deliverRegistrationError(const fnd::Error& error);
  static void deliverRemoteNotification(const nlohmann::json& userInfo);
};

}  // namespace ui::testing
