/*
 * Exposes Application's private state to tests through static read-only accessors. Each accessor
 * reads one field, or a value taken from one.
 */
#pragma once
// What tests read of Application beyond what callers use.
// Application code never includes this header.
#include "ui/Application.h"

namespace ui {

class ApplicationTestPeer {
public:
  static const std::vector<std::string>& openedURLs(const Application& application) { return application.opened_; }
  static StatusBarStyle statusBarStyle(const Application& application) { return application.statusBarStyle_; }
  // This is the number of tasks held at this moment, not the number ever begun.
  static std::size_t activeBackgroundTaskCount(const Application& application) { return application.tasks_.size(); }
  // Any positive count reads as registered, so two registrations look the same as one.
  static bool isRegisteredForRemoteNotifications(const Application& application) {
    return application.remoteRegistrations_ > 0;
  }
  static unsigned currentUserNotificationTypes(const Application& application) {
    return application.userNotificationTypes_;
  }
  static bool hasRegisteredUserNotificationSettings(const Application& application) {
    return application.settingsRegistered_;
  }
};

}  // namespace ui
