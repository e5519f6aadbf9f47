#pragma once
// The client of the analytics API: signed GET requests under
// "/analytics/metric/" whose replies are plain text (a new id, or "OK").
//
// Hosts are Info settings: "DWAnalyticsProductionHost", and while "DW_DEBUG"
// is true (outside preview mode) "DWAnalyticsDevelopmentHost" (falling back to
// "DWBuilderDevelopmentHost").
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "fnd/Data.h"
#include "fnd/Error.h"
#include "fnd/Log.h"
#include "net/HTTPClient.h"

inline constexpr const char* DWAnalyticsAPIErrorDomain = "com.rodidiv.analyticsapierror";

// An error of the analytics domain whose only user-information entry is the
// description.
fnd::Error DWAnalyticsAPIErrorWithDescription(const std::string& description, long code);

class DWAnalyticsClient : public net::HTTPClient {
public:
  using DataSuccess = std::function<void(const fnd::Data& reply)>;
  using TextSuccess = std::function<void(const std::string& value)>;
  using Done = std::function<void()>;
  using Failure = std::function<void(const fnd::Error& error)>;
  using Operation = net::OperationPtr;

  // Null while the application key or build id is empty.
  static std::shared_ptr<DWAnalyticsClient> sharedClient();
  static std::shared_ptr<DWAnalyticsClient> initWithAppKey(const std::string& appKey, const std::string& appBuildID);
  static std::shared_ptr<DWAnalyticsClient> initWithAppKey(const std::string& appKey, const std::string& appBuildID,
                                                           const std::string& baseURL);
  static std::string analyticsHost();
  // The Info setting analyticsHost reads.
  static std::string analyticsHostSetting();

  DWAnalyticsClient(const std::string& baseURL, std::string appKey, std::string appBuildID);

  const std::string& appKey() const { return appKey_; }
  void setAppKey(std::string key) { appKey_ = std::move(key); }
  const std::string& appBuildID() const { return appBuildID_; }
  void setAppBuildID(std::string id) { appBuildID_ = std::move(id); }

  // Suspends the queue while the base host is not reachable, resumes it otherwise.
  void changeConnectionStatus();

  // Builds, signs and enqueues one GET (the method is not used).
  Operation enqueueDWAnalyticsRequestOperationWithMethod(const std::string& method, const std::string& path,
                                                         const nlohmann::json& parameters, DataSuccess success,
                                                         Failure failure);
  // The signed request of a call (exposed for tests and benchmarks).
  net::URLRequest signedRequest(const std::string& path, const nlohmann::json& parameters) const;

  Operation registerWithSuccess(TextSuccess success, Failure failure);
  Operation startSessionWithUniqueID(const std::optional<std::string>& uniqueID, TextSuccess success, Failure failure);
  Operation endSessionWithSessionID(const std::optional<std::string>& sessionID,
                                    const std::optional<std::string>& uniqueID, Done success, Failure failure);
  Operation registerUpdateWithUniqueID(const std::optional<std::string>& uniqueID, Done success, Failure failure);
  Operation videoPlayWithVideoID(const std::optional<std::string>& videoID, const std::optional<std::string>& sessionID,
                                 const std::optional<std::string>& uniqueID, TextSuccess success, Failure failure);
  Operation videoStopWithVideoPlayIDVideoIDUniqueIDSuccessFailure(const std::optional<std::string>& playID,
                                                                  const std::optional<std::string>& videoID,
                                                                  const std::optional<std::string>& uniqueID,
                                                                  Done success, Failure failure);
  // As above plus "session_id"; without a session id the key is left out.
  Operation videoStopWithVideoPlayIDVideoIDUniqueIDSessionSuccessFailure(const std::optional<std::string>& playID,
                                                                         const std::optional<std::string>& videoID,
                                                                         const std::optional<std::string>& uniqueID,
                                                                         const std::optional<std::string>& sessionID,
                                                                         Done success, Failure failure);
  Operation trackEventWithCategory(const std::string& category, const std::string& eventType,
                                   const std::string& eventName, DataSuccess success, Failure failure);
  Operation trackShareTo(const std::string& shareTo, const std::string& videoID, DataSuccess success,
                         Failure failure);
  Operation registerNotificationKey(const std::string& pushToken, Done success, Failure failure);
  Operation notificationSuccess(const std::optional<std::string>& notificationID, Done success, Failure failure);
  Operation notificationTappedWithID(const std::optional<std::string>& notificationID, DataSuccess success,
                                     Failure failure);

private:
  std::string appKey_;
  // The application key, held as a secret while the client lives.
  fnd::HeldSecret heldAppKey_{appKey_};
  std::string appBuildID_;
};
