/*
 * Implements the analytics client. Each public call checks its ids, builds parameters and hands
 * them, with a reply adapter, to enqueueDWAnalyticsRequestOperationWithMethod, which signs a GET
 * through signedRequest and enqueues it. Replies arrive as binary data: valueReply turns them into
 * a text value, okReply into a confirmation, and a non-binary reply fails with code 1. A missing
 * id fails at once with a code from 2 to 5, and no request is built. A client is created valid and
 * monitoring, or not at all.
 */
#include "sdk/APIClients/DWAnalyticsClient.h"

#include "fnd/Bundle.h"
#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/ProcessState.h"
#include "fnd/UserDefaults.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/APIClients/DWClientSession.h"
#include "sdk/Common/DWSDKValues.h"
#include "sdk/Common/DWValueFunctions.h"

namespace {

constexpr const char* kInvalidResponse = "Invalid response";

// An absent value prints as "(null)", so a message reads "Invalid UDID (null)"; an empty value
// leaves only the prefix and its trailing blank.
std::string shown(const std::optional<std::string>& value) { return value ? *value : std::string("(null)"); }
// Absent and empty count alike, so every guard below rejects both.
bool missing(const std::optional<std::string>& value) { return !value || value->empty(); }

std::string text(const fnd::Data& data) { return std::string(data.begin(), data.end()); }

// The reply text of a call that returns a value: non-empty, or code 1.
DWAnalyticsClient::DataSuccess valueReply(DWAnalyticsClient::TextSuccess success, DWAnalyticsClient::Failure failure) {
  return [success, failure](const fnd::Data& data) {
    std::string value = text(data);
    // An empty body is the only failure here; any non-empty text goes to success as the value.
    if (value.empty()) {
      if (failure) failure(DWAnalyticsAPIErrorWithDescription(kInvalidResponse, 1));
    } else if (success) {
      success(value);
    }
  };
}

// The reply of a call that confirms: "OK" anywhere in the text, or code 1.
DWAnalyticsClient::DataSuccess okReply(DWAnalyticsClient::Done success, DWAnalyticsClient::Failure failure) {
  return [success, failure](const fnd::Data& data) {
    // A substring test, so a body such as "OK\n" or " OK" also confirms.
    if (text(data).find("OK") != std::string::npos) {
      if (success) success();
    } else if (failure) {
      failure(DWAnalyticsAPIErrorWithDescription(kInvalidResponse, 1));
    }
  };
}

// Validation: the first failing check reports at once on the calling thread.
bool refuse(const DWAnalyticsClient::Failure& failure, const char* format, const std::optional<std::string>& value,
            long code) {
  // The message is the prefix followed by the value. Returning true lets a caller write missing(x)
  // && refuse(...) and return in one condition; with no failure callback, the call still stops,
  // silently.
  if (failure) failure(DWAnalyticsAPIErrorWithDescription(std::string(format) + shown(value), code));
  return true;
}

}  // namespace

fnd::Error DWAnalyticsAPIErrorWithDescription(const std::string& description, long code) {
  // The description is both the error's text and the entry under DWBuilderErrorDescriptionKey, so
  // readers of either find it.
  return fnd::Error(DWAnalyticsAPIErrorDomain, code, description,
                    nlohmann::json{{DWBuilderErrorDescriptionKey, description}});
}

std::shared_ptr<DWAnalyticsClient> DWAnalyticsClient::sharedClient() {
  const std::string key = DriftWellSDKAppKey();
  const std::string buildID = DriftWellSDKAppBuildID();
  // This check runs before fnd::shared on every call, so a missing key or build id builds nothing.
  if (key.empty() || buildID.empty()) return nullptr;
  return fnd::shared<DWAnalyticsClient>([key, buildID] { return initWithAppKey(key, buildID); });
}

std::string DWAnalyticsClient::analyticsHostSetting() {
  auto bundle = fnd::Bundle::main();
  auto debug = bundle->objectForInfoDictionaryKey("DW_DEBUG");
  if (!DWSDKIsInPreviewMode() && debug && fnd::jsonTruthy(*debug)) {
    auto dev = bundle->infoString("DWAnalyticsDevelopmentHost");
    return dev && !dev->empty() ? "DWAnalyticsDevelopmentHost" : "DWBuilderDevelopmentHost";
  }
  return "DWAnalyticsProductionHost";
}

std::string DWAnalyticsClient::analyticsHost() {
  // A missing setting gives an empty base URL rather than failing here.
  return fnd::Bundle::main()->infoString(analyticsHostSetting()).value_or("");
}

std::shared_ptr<DWAnalyticsClient> DWAnalyticsClient::initWithAppKey(const std::string& appKey,
                                                                     const std::string& appBuildID) {
  return initWithAppKey(appKey, appBuildID, analyticsHost());
}

std::shared_ptr<DWAnalyticsClient> DWAnalyticsClient::initWithAppKey(const std::string& appKey,
                                                                     const std::string& appBuildID,
                                                                     const std::string& baseURL) {
  auto client = std::make_shared<DWAnalyticsClient>(baseURL, appKey, appBuildID);
  // An invalid base URL is logged and gives null instead of a client that cannot send.
  if (!client->isValid()) {
    DWLog("DWAnalyticsClient: the analytics host \"%s\" is not a URL", baseURL.c_str());
    return nullptr;
  }
  // Monitoring starts only once the client is known to be valid.
  client->startMonitoring();
  return client;
}

DWAnalyticsClient::DWAnalyticsClient(const std::string& baseURL, std::string appKey, std::string appBuildID)
    : net::HTTPClient(baseURL), appKey_(std::move(appKey)), appBuildID_(std::move(appBuildID)) {
  // The response callback in enqueueDWAnalyticsRequestOperationWithMethod accepts only binary
  // replies, the form these plain-text bodies are read in.
  registerOperationKind(net::OperationKind::Raw);
  setDefaultHeader("Accept", "text/plain");
}

void DWAnalyticsClient::changeConnectionStatus() {
  // Only NotReachable suspends the queue, so requests wait rather than fail; every other status
  // resumes it.
  operationQueue()->setSuspended(networkReachabilityStatus() == net::ReachabilityStatus::NotReachable);
}

net::URLRequest DWAnalyticsClient::signedRequest(const std::string& path, const nlohmann::json& parameters) const {
  // A non-object argument (null, array, string) is replaced by an empty object, so the common keys
  // can be added.
  nlohmann::json p = parameters.is_object() ? parameters : nlohmann::json::object();
  // These keys are set after the copy, so they overwrite any caller value with the same name.
  p["app_build_id"] = appBuildID_;
  p["v"] = DWAppVersion();
  p["d"] = DWDeviceDetail();
  p["p"] = DWIsPad() ? "iPad" : "iOS";
  p["timestamp"] = DWBuilderTimestampString();
  const std::string idfa = DWAdvertisingIdentifier();
  // The advertising identifier is sent only when it is non-empty.
  if (!idfa.empty()) p["iDFA"] = idfa;
  const std::string full = "/analytics/metric/" + path;
  DWLog("DWAnalyticsRequest Parameters: \n%s\nPath:\n%s", p.dump().c_str(), full.c_str());
  net::URLRequest request = requestWithMethod("GET", full, p);
  // The query always holds the keys set above, so "&" joins onto an existing query. The signature
  // is taken over the query as built, so access_key comes last and the query must not change
  // afterwards.
  request.url += "&access_key=" + DWBuilderSignature(appKey_, request.query());
  DWLog("finalString:\n%s", request.url.c_str());
  return request;
}

DWAnalyticsClient::Operation DWAnalyticsClient::enqueueDWAnalyticsRequestOperationWithMethod(
    const std::string& /*method*/, const std::string& path, const nlohmann::json& parameters, DataSuccess success,
    Failure failure) {
  // The reply to a session's start is the session's id, which every later
  // request carries as "session_id": it is no more shown than there.
  const bool replyIsSessionID = path == "session/start";
  auto op = HTTPRequestOperationWithRequest(
      signedRequest(path, parameters),
      [success, failure, replyIsSessionID](const net::OperationPtr& op, const nlohmann::json& reply) {
        DWLog("Response string[%s]", replyIsSessionID ? "<redacted>" : op->responseString().c_str());
        // Any non-binary reply becomes code 1; transport errors reach failure unchanged through
        // the second callback.
        if (reply.is_binary()) {
          if (success) success(fnd::Data(reply.get_binary().begin(), reply.get_binary().end()));
        } else if (failure) {
          failure(DWAnalyticsAPIErrorWithDescription("Request received invalid response", 1));
        }
      },
      [failure](const net::OperationPtr&, const fnd::Error& error) {
        if (failure) failure(error);
      });
  // Enqueued before returning, so the returned operation may already be running.
  enqueueHTTPRequestOperation(op);
  return op;
}

DWAnalyticsClient::Operation DWAnalyticsClient::registerWithSuccess(TextSuccess success, Failure failure) {
  // Sends no id; the reply text is the value delivered through valueReply.
  return enqueueDWAnalyticsRequestOperationWithMethod("GET", "log/register_noid", nlohmann::json::object(),
                                                      valueReply(std::move(success), failure), failure);
}

DWAnalyticsClient::Operation DWAnalyticsClient::startSessionWithUniqueID(const std::optional<std::string>& uniqueID,
                                                                         TextSuccess success, Failure failure) {
  // The guard runs before the first-run flag is read, so a rejected call leaves the flag
  // untouched.
  if (missing(uniqueID) && refuse(failure, "Invalid UDID ", uniqueID, 2)) return nullptr;
  auto defaults = fnd::UserDefaults::standard();
  // A launch counts as the first when the key is absent or empty. It is set to "NO" and
  // synchronised at once, so only one session start reports is_new "true", even if that request
  // then fails.
  const bool firstRun = IsEmpty(defaults->objectForKey("AppRunnedForAFirstTime"));
  if (firstRun) {
    defaults->setString("AppRunnedForAFirstTime", "NO");
    defaults->synchronize();
  }
  return enqueueDWAnalyticsRequestOperationWithMethod("GET", "session/start",
                                                      {{"u", *uniqueID}, {"is_new", firstRun ? "true" : "false"}},
                                                      valueReply(std::move(success), failure), failure);
}

DWAnalyticsClient::Operation DWAnalyticsClient::endSessionWithSessionID(const std::optional<std::string>& sessionID,
                                                                        const std::optional<std::string>& uniqueID,
                                                                        Done success, Failure failure) {
  if (missing(uniqueID) && refuse(failure, "Invalid UDID ", uniqueID, 2)) return nullptr;
  // The order of the checks decides the error: with both ids missing, the caller gets code 2, not
  // 3.
  if (missing(sessionID) && refuse(failure, "Invalid SessionID ", sessionID, 3)) return nullptr;
  return enqueueDWAnalyticsRequestOperationWithMethod("GET", "session/end",
                                                      {{"session_id", *sessionID}, {"u", *uniqueID}},
                                                      okReply(std::move(success), failure), failure);
}

DWAnalyticsClient::Operation DWAnalyticsClient::registerUpdateWithUniqueID(const std::optional<std::string>& uniqueID,
                                                                           Done success, Failure failure) {
  if (missing(uniqueID) && refuse(failure, "Invalid UDID ", uniqueID, 2)) return nullptr;
  return enqueueDWAnalyticsRequestOperationWithMethod("GET", "log/updated", {{"u", *uniqueID}},
                                                      okReply(std::move(success), failure), failure);
}

DWAnalyticsClient::Operation DWAnalyticsClient::videoPlayWithVideoID(const std::optional<std::string>& videoID,
                                                                     const std::optional<std::string>& sessionID,
                                                                     const std::optional<std::string>& uniqueID,
                                                                     TextSuccess success, Failure failure) {
  if (missing(uniqueID) && refuse(failure, "Invalid UDID ", uniqueID, 2)) return nullptr;
  if (missing(sessionID) && refuse(failure, "Invalid SessionID ", sessionID, 3)) return nullptr;
  if (missing(videoID) && refuse(failure, "Invalid VideoID ", videoID, 4)) return nullptr;
  return enqueueDWAnalyticsRequestOperationWithMethod("GET", "video/play",
                                                      {{"u", *uniqueID}, {"session_id", *sessionID}, {"i", *videoID}},
                                                      valueReply(std::move(success), failure), failure);
}

DWAnalyticsClient::Operation DWAnalyticsClient::videoStopWithVideoPlayIDVideoIDUniqueIDSuccessFailure(
    const std::optional<std::string>& playID, const std::optional<std::string>& videoID,
    const std::optional<std::string>& uniqueID, Done success, Failure failure) {
  // Delegates with no session, so the request leaves out session_id.
  return videoStopWithVideoPlayIDVideoIDUniqueIDSessionSuccessFailure(playID, videoID, uniqueID, std::nullopt,
                                                                      std::move(success), std::move(failure));
}

DWAnalyticsClient::Operation DWAnalyticsClient::videoStopWithVideoPlayIDVideoIDUniqueIDSessionSuccessFailure(
    const std::optional<std::string>& playID, const std::optional<std::string>& videoID,
    const std::optional<std::string>& uniqueID, const std::optional<std::string>& sessionID, Done success,
    Failure failure) {
  // Unlike videoPlay, a session id is optional here; the checks run UDID, video id, play id, with
  // codes 2, 4, 5.
  if (missing(uniqueID) && refuse(failure, "Invalid UDID ", uniqueID, 2)) return nullptr;
  if (missing(videoID) && refuse(failure, "Invalid VideoID ", videoID, 4)) return nullptr;
  if (missing(playID) && refuse(failure, "Invalid VideoPlay ID ", playID, 5)) return nullptr;
  nlohmann::json p = {{"u", *uniqueID}, {"i", *videoID}, {"play_id", *playID}};
  if (!missing(sessionID)) p["session_id"] = *sessionID;
  return enqueueDWAnalyticsRequestOperationWithMethod("GET", "video/end", p, okReply(std::move(success), failure),
                                                      failure);
}

namespace {
// The visitor uses the current session's analytics id rather than a caller's UDID. signedRequest
// later overwrites "d" and "p", so on an iPad the "iOS" set here is sent as "iPad".
nlohmann::json visitor() {
  return {{"u", DWCurrentClientSession()->analyticsID()}, {"d", DWDeviceDetail()}, {"p", "iOS"}};
}
}  // namespace

DWAnalyticsClient::Operation DWAnalyticsClient::trackEventWithCategory(const std::string& category,
                                                                       const std::string& eventType,
                                                                       const std::string& eventName,
                                                                       DataSuccess success, Failure failure) {
  nlohmann::json p = visitor();
  p["event_category"] = category;
  p["event_action"] = eventType;
  p["event_label"] = eventName;
  // The raw reply goes to the caller without an adapter, so no "OK" check is made.
  return enqueueDWAnalyticsRequestOperationWithMethod("GET", "log/event", p, std::move(success), std::move(failure));
}

DWAnalyticsClient::Operation DWAnalyticsClient::trackShareTo(const std::string& shareTo, const std::string& videoID,
                                                             DataSuccess success, Failure failure) {
  nlohmann::json p = visitor();
  p["share_to"] = shareTo;
  p["i"] = videoID;
  return enqueueDWAnalyticsRequestOperationWithMethod("GET", "share", p, std::move(success), std::move(failure));
}

DWAnalyticsClient::Operation DWAnalyticsClient::registerNotificationKey(const std::string& pushToken, Done success,
                                                                        Failure failure) {
  std::string key;
  // Drops blanks and angle brackets, so "<ab12 cd34>" becomes "ab12cd34".
  for (char c : pushToken)
    if (c != ' ' && c != '<' && c != '>') key += c;
  return enqueueDWAnalyticsRequestOperationWithMethod(
      "GET", "log/notification", {{"notification_key", key}},
      [success](const fnd::Data&) {
        if (success) success();
      },
      std::move(failure));
}

DWAnalyticsClient::Operation DWAnalyticsClient::notificationSuccess(const std::optional<std::string>& notificationID,
                                                                    Done success, Failure failure) {
  nlohmann::json p = visitor();
  // An absent id is sent as an empty string rather than refused.
  p["notification_id"] = notificationID.value_or("");
  return enqueueDWAnalyticsRequestOperationWithMethod(
      "GET", "log/notification_success", p,
      [success](const fnd::Data&) {
        if (success) success();
      },
      std::move(failure));
}

DWAnalyticsClient::Operation DWAnalyticsClient::notificationTappedWithID(
    const std::optional<std::string>& notificationID, DataSuccess success, Failure failure) {
  nlohmann::json p = visitor();
  p["notification_id"] = notificationID.value_or("");
  // Uses the same path as notificationSuccess, but passes the raw reply to the caller.
  return enqueueDWAnalyticsRequestOperationWithMethod("GET", "log/notification_success", p, std::move(success),
                                                      std::move(failure));
}
