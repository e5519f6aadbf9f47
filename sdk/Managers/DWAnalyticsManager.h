#pragma once
// The analytics session: the installation's unique id and last reported
// version (user defaults), the current session (valid for 120 seconds from
// its start), the current video play, and the app's events turned into
// analytics calls. The first successful session start of a launch posts
// "com.rodidiv.dwbuildersdk.appstarted"; a failed one
// "com.rodidiv.dwbuildersdk.appfailedtostart", whose userInfo holds what
// failed under DWBuilderAppFailedToStartErrorKey (an fnd::Error: the failed
// request's error, or the setting without which there is no client).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fnd/Clock.h"
#include "fnd/Error.h"
#include "fnd/LocationManager.h"

inline constexpr const char* DWBuilderAppStartedNotification = "com.rodidiv.dwbuildersdk.appstarted";
inline constexpr const char* DWBuilderAppFailedToStartNotification = "com.rodidiv.dwbuildersdk.appfailedtostart";
inline constexpr const char* DWBuilderAppFailedToStartErrorKey = "error";

using DWLocation = fnd::Location;

// The session is a location-manager delegate; nothing in the system makes a
// location manager for it, and nothing reads or sends the location it keeps.
class DWAnalyticsManager : public fnd::LocationManagerDelegate {
  friend class DWAnalyticsManagerTestPeer;
public:
  using Completion = std::function<void(bool)>;
  using Failure = std::function<void(const fnd::Error&)>;

  static constexpr double kSessionLifetime = 120.0;
  static constexpr const char* kUniqueIdentifierKey = "com.rodidiv.analyticsid";
  static constexpr const char* kLatestVersionKey = "com.rodidiv.latestVersion";
  static constexpr const char* kSessionIDKey = "com.rodidiv.ssessionid";

  static std::shared_ptr<DWAnalyticsManager> sharedManager();

  // Start-up: registration or session start, the update report. The
  // completion receives the outcome of the session start.
  void receiveUniqueIdentifier(Completion completion);
  void startSession(Completion completion);
  void endSessionWitcCompletion(Completion completion);
  void endSession();
  void refreshSessionWithSuccess(std::function<void()> success, Failure failure);
  bool isSessionValid() const;
  bool haveSessionId() const;
  bool haveUniqueIdentifier();

  // Held value, else the stored one (looked up again while none is stored).
  std::optional<std::string> uniqueIdentifier();
  void setUniqueIdentifier(std::optional<std::string> id) { uniqueIdentifier_ = std::move(id); }
  std::optional<std::string> latestVersion() const;
  void setLatestVersion(const std::optional<std::string>& version);
  // "<model> (<system version>)"
  std::string deviceDetail() const;
  // The bundle version, or "0".
  std::string appVersion() const;
  // The advertising identifier (empty when the device has none).
  std::string userIDFA() const;
  void storeUniqueIdentifier(const std::string& id);
  void storeVersion(const std::string& version);

  void videoPlayWithVideoID(const std::string& videoID, std::function<void(const std::string&)> success,
                            Failure failure);
  void videoStopWithVideoID(const std::string& videoID, std::function<void()> success, Failure failure);
  void logEventScreenType(const std::string& screenType, const std::string& name);
  void logShare(const std::string& shareType, const std::string& videoID);
  void trackEventWithCategory(const std::string& category, const std::string& action);
  void registerNotificationKey(const std::string& pushToken);
  void registerNotificationSuccess(const std::optional<std::string>& notificationID);
  void notificationTappedWithId(const std::optional<std::string>& notificationID);
  // Keeps the newest location in userLocation.
  void locationManagerDidUpdateLocations(fnd::LocationManager& manager,
                                         const std::vector<DWLocation>& locations) override;

  const std::optional<std::string>& sessionID() const { return sessionID_; }

  void setSessionID(std::optional<std::string> id) { sessionID_ = std::move(id); }
  const std::string& videoPlayIdentity() const { return videoPlayIdentity_; }
  void setVideoPlayIdentity(std::string id) { videoPlayIdentity_ = std::move(id); }
  bool sessionStarting() const { return sessionStarting_; }
  void setSessionStarting(bool v) { sessionStarting_ = v; }
  bool applicationStarting() const { return applicationStarting_; }
  void setApplicationStarting(bool v) { applicationStarting_ = v; }
  const std::shared_ptr<fnd::LocationManager>& locationManager() const { return locationManager_; }
  void setLocationManager(std::shared_ptr<fnd::LocationManager> m) { locationManager_ = std::move(m); }
  const std::optional<DWLocation>& userLocation() const { return userLocation_; }
  void setUserLocation(std::optional<DWLocation> l) { userLocation_ = std::move(l); }

private:
  using Outcome = std::function<void(const std::optional<fnd::Error>& failure)>;
  void postStarted(const std::optional<fnd::Error>& failure);
  // startSession, handing on the error of a failed start.
  void startSessionWithOutcome(Outcome outcome);
  std::optional<std::string> uniqueIdentifier_;
  std::optional<std::string> sessionID_;
  std::optional<fnd::Date> sessionStart_;
  std::string videoPlayIdentity_;
  bool sessionStarting_ = false;
  bool applicationStarting_ = true;
  std::shared_ptr<fnd::LocationManager> locationManager_;
  std::optional<DWLocation> userLocation_;
};
