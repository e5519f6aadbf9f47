#pragma once
// The app-version check: asks the store's lookup service for the newest
// version of the application and, when it is newer than the running one,
// offers the update in an alert.
//
// Alert types: 1 "Update" only, 2 "Next time" and "Update", 3 "Next time",
// "Update" and "Skip this version". "Update" opens the store page the lookup
// named; "Skip this version" keeps that version from being offered again.
//
// The lookup service is the Info setting "DWAppStoreLookupURL" (a base URL;
// the check asks "<base>/lookup?id=<app id>" and reads the first entry of
// "results": "version" and "trackViewUrl"). Without that setting, or without an
// app id, no check is made. The running version is Info
// "CFBundleShortVersionString", else "CFBundleVersion".
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

class ViewController;
class AlertView;

enum class AppVersionAlertType : int { Force = 1, Option = 2, Skip = 3 };

class AppVersionCheck : public std::enable_shared_from_this<AppVersionCheck> {
  friend class AppVersionCheckTestPeer;
public:
  static std::shared_ptr<AppVersionCheck> shared();

  void setAppID(std::string id) { appID_ = std::move(id); }
  const std::string& appID() const { return appID_; }
  void setAppName(std::string name) { appName_ = std::move(name); }
  void setAlertType(AppVersionAlertType type) { alertType_ = type; }
  void setPresentingViewController(std::weak_ptr<ViewController> vc) { presenting_ = std::move(vc); }
  std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }

  // Looks the version up now.
  void checkVersion();
  // Looks it up when no check was made in the last 24 hours (platform clock).
  void checkVersionDaily();

  // Whether `storeVersion` is newer than `currentVersion` (dotted numbers).
  static bool isNewer(const std::string& storeVersion, const std::string& currentVersion);

  // Called with the outcome of every lookup: the store version, or nothing
  // when the lookup failed or named none (checks read it).
  void setCompletionHandler(std::function<void(std::optional<std::string>)> handler) {
    completion_ = std::move(handler);
  }

private:
  void received(const std::string& version, const std::string& storeURL);
  void finish(std::optional<std::string> version);
  std::string appID_;
  std::string appName_;
  AppVersionAlertType alertType_ = AppVersionAlertType::Option;
  std::weak_ptr<ViewController> presenting_;
  std::function<void(std::optional<std::string>)> completion_;
  int lookups_ = 0;
};

}  // namespace ui
