/*
 * Builds signed requests for the builder backend under a fixed client path prefix, queues them as
 * JSON operations and turns each reply into a call to the caller's success or failure callback.
 * The public enqueue methods go through enqueueSigned or enqueueUnsigned. Both first check
 * refuseWhileOffline, then build a request (signedRequest or a multipart form), then attach reply
 * handling (enqueueJSON or an inline handler). The client keeps appKey_ and appBuildID_ for
 * signing. It shares the suspended state of its operation queue with changeConnectionStatus, which
 * runs on reachability notifications, and with refuseWhileOffline. A usable client comes from
 * initWithAppKey, which checks the host and registers the reachability observer.
 */
#include "sdk/APIClients/DWBuilderClient.h"

#include <cmath>
#include <cstdio>

#include "fnd/Bundle.h"
#include "fnd/Crypto.h"
#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/ProcessState.h"
#include "fnd/Text.h"
#include "net/Errors.h"
#include "net/QueryString.h"
#include "sdk/Common/DWConnectionFailure.h"
#include "sdk/Common/DWSDKValues.h"
#include "sdk/Common/DWValueFunctions.h"

namespace {

constexpr const char* kClientPathPrefix = "/dwbbuilder/client";
// The endpoint whose refusals carry the whole reply.
constexpr std::string_view kRegisterPath = "user/register";

// Each path gets the prefix and a slash, so "user/get" becomes "/dwbbuilder/client/user/get".
std::string fullPath(const std::string& path) { return std::string(kClientPathPrefix) + "/" + path; }

nlohmann::json copyOf(const nlohmann::json& parameters) {
  // Any non-object value, including null or an array, becomes an empty object, so signedRequest
  // can always add its keys.
  return parameters.is_object() ? parameters : nlohmann::json::object();
}

bool debugBuild() {
  // A DW_DEBUG entry that is present and truthy makes builderHostSetting pick the development host
  // key.
  auto value = fnd::Bundle::main()->objectForInfoDictionaryKey("DW_DEBUG");
  return value && fnd::jsonTruthy(*value);
}

}  // namespace

fnd::Error DWBuilderAPIErrorWithDescription(const nlohmann::json& description, long code) {
  // A string description becomes the error text as it is; any other JSON value, such as a whole
  // reply object, is serialised with dump(). The raw value is also kept under
  // DWBuilderErrorDescriptionKey.
  std::string text = description.is_string() ? description.get<std::string>() : description.dump();
  return fnd::Error(DWBuilderAPIErrorDomain, code, std::move(text),
                    nlohmann::json{{DWBuilderErrorDescriptionKey, description}});
}

bool DWIsBackendRefusal(const fnd::Error& error) {
  // This is true only for the status refusals raised in enqueueJSON. Offline and invalid-response
  // errors share the domain but use other codes.
  return error.domain == DWBuilderAPIErrorDomain && error.code == DWBuilderApiError;
}

std::string DWBuilderTimestampString() {
  const double now = fnd::clock()->wallTime().secondsSince1970;
  // The wall time is rounded to whole seconds and "000" is appended, so it reads as milliseconds.
  // For example, 12.5 s rounds to 13 and gives "13000".
  const long long seconds = std::llround(now);  // halves away from zero, 64 bits
  return std::to_string(seconds) + "000";
}

std::string DWBuilderSignature(std::string_view key, std::string_view query) {
  std::string text;
  // The signed text is the key followed directly by the query, with no separator. The SHA-256
  // digest is base64-encoded and then percent-escaped so it can sit in a URL.
  text.reserve(key.size() + query.size());
  text += key;
  text += query;
  return fnd::percentEscapeQuery(fnd::base64Encode(fnd::sha256(text)));
}

// ---- creation

std::shared_ptr<DWBuilderClient> DWBuilderClient::sharedClient() {
  const std::string key = DriftWellSDKAppKey();
  const std::string buildID = DriftWellSDKAppBuildID();
  // This returns null when either SDK value is empty. Otherwise it builds the client through
  // initWithAppKey, which can itself return null for a host that is not a URL.
  if (key.empty() || buildID.empty()) return nullptr;
  return fnd::shared<DWBuilderClient>([key, buildID] { return initWithAppKey(key, buildID); });
}

std::string DWBuilderClient::builderHostSetting() {
  return debugBuild() ? "DWBuilderDevelopmentHost" : "DWBuilderProductionHost";
}

std::string DWBuilderClient::builderHost() {
  // A missing host setting gives an empty base URL, which isValid then rejects in initWithAppKey.
  return fnd::Bundle::main()->infoString(builderHostSetting()).value_or("");
}

std::shared_ptr<DWBuilderClient> DWBuilderClient::initWithAppKey(const std::string& appKey,
                                                                 const std::string& appBuildID) {
  return initWithAppKey(appKey, appBuildID, builderHost());
}

std::shared_ptr<DWBuilderClient> DWBuilderClient::initWithAppKey(const std::string& appKey,
                                                                 const std::string& appBuildID,
                                                                 const std::string& baseURL) {
  auto client = std::make_shared<DWBuilderClient>(baseURL, appKey, appBuildID);
  // An invalid client is dropped before any observer is registered, so the destructor's
  // removeObserver has nothing to undo for it.
  if (!client->isValid()) {
    DWLog("DWBuilderClient: the builder host \"%s\" is not a URL", baseURL.c_str());
    return nullptr;
  }
  client->startMonitoring();
  // The observer holds only a weak pointer, so a notification that arrives while the client is
  // being destroyed does nothing. The destructor also removes the observer, keyed by this pointer.
  std::weak_ptr<DWBuilderClient> weak = client;
  fnd::NotificationCenter::defaultCenter().addObserver(
      client.get(), net::kHTTPClientReachabilityDidChangeNotification, [weak](const fnd::Notification&) {
        if (auto self = weak.lock()) self->changeConnectionStatus();
      });
  return client;
}

DWBuilderClient::DWBuilderClient(const std::string& baseURL, std::string appKey, std::string appBuildID)
    : net::HTTPClient(baseURL), appKey_(std::move(appKey)), appBuildID_(std::move(appBuildID)) {
  // Replies are handled as JSON operations, and every request asks for JSON through the Accept
  // header.
  registerOperationKind(net::OperationKind::JSON);
  setDefaultHeader("Accept", "application/json");
}

DWBuilderClient::~DWBuilderClient() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

void DWBuilderClient::changeConnectionStatus() {
  // The queue is suspended while unreachable and resumed on any other status. This also resumes a
  // queue that refuseWhileOffline suspended.
  operationQueue()->setSuspended(networkReachabilityStatus() == net::ReachabilityStatus::NotReachable);
}

// ---- signing

net::URLRequest DWBuilderClient::signedRequest(const std::string& key, const std::string& appID,
                                               const std::string& method, const std::string& path,
                                               const nlohmann::json& parameters, bool paging) const {
  nlohmann::json p = copyOf(parameters);
  // These keys are added after the copy, so they overwrite any caller values of the same names.
  p["app_build_id"] = appID;
  p["d"] = DWIsPad() ? "Ipad" : "ios";
  auto version = fnd::Bundle::main()->infoString("CFBundleVersion");
  // A missing or empty bundle version is sent as "0".
  p["v"] = version && !version->empty() ? *version : std::string("0");
  if (paging) {
    // Paging keeps a caller's "p" but always forces "rpp" to "30". The callers in this document
    // pass paging as false, so their own "pn"/"rpp" keys pass through unchanged.
    if (!p.contains("p")) p["p"] = "1";
    p["rpp"] = "30";
  }
  // The timestamp is set last, just before the request is built, so the signature covers the same
  // value that is sent.
  p["timestamp"] = DWBuilderTimestampString();
  net::URLRequest request = requestWithMethod(method, fullPath(path), p);
  // The signature covers the query exactly as requestWithMethod encoded it. access_key is appended
  // afterwards, so it is never part of the signed text and must stay last.
  const std::string signature = DWBuilderSignature(key, net::urlQuery(request.url));
  request.url += "&access_key=";
  request.url += signature;
  return request;
}

net::URLRequest DWBuilderClient::requestForMethod(const std::string& method, const std::string& path,
                                                  const nlohmann::json& parameters, bool paging) const {
  return signedRequest(appKey_, appBuildID_, method, path, parameters, paging);
}

net::URLRequest DWBuilderClient::requestForAppID(const std::string& appID, const std::string& appKey,
                                                 const std::string& method, const std::string& path,
                                                 const nlohmann::json& parameters, bool paging) const {
  return signedRequest(appKey, appID, method, path, parameters, paging);
}

net::URLRequest DWBuilderClient::requestSimulatorWithMethod(const std::string& method, const std::string& path,
                                                            const nlohmann::json& parameters) const {
  auto base = net::URL::parse(builderHost());
  if (!base) return requestWithMethod(method, path, parameters);
  return requestWithMethodRelativeTo(*base, method, path, parameters);
}

// ---- sending

bool DWBuilderClient::refuseWhileOffline(const Failure& failure) {
  // When the network is reachable, nothing happens and the caller continues with its request.
  if (networkReachabilityStatus() != net::ReachabilityStatus::NotReachable) return false;
  // Suspending here holds any queued operations until changeConnectionStatus sees a reachable
  // status again.
  operationQueue()->setSuspended(true);
  if (failure) {
    failure(DWMarkedAsConnectionFailure(
        DWBuilderAPIErrorWithDescription(kDWBuilderReconnectMessage, DWBuilderApiErrorOffline)));
  }
  // The caller returns a null operation. The failure has already been called synchronously with an
  // error marked as a connection failure.
  return true;
}

DWBuilderClient::Operation DWBuilderClient::enqueueJSON(const net::URLRequest& request, Success success,
                                                        Failure failure, bool wholeReplyOnRefusal) {
  auto op = net::JSONRequestOperation::make(request);
  op->setCompletionBlockWithSuccess(
      [wholeReplyOnRefusal, success, failure](const net::OperationPtr&, const nlohmann::json& reply) {
        // A reply that is not a JSON object fails before its status is read, so success callbacks
        // always receive an object.
        if (!reply.is_object()) {
          if (failure) failure(DWBuilderAPIErrorWithDescription(kDWBuilderInvalidDataMessage,
                                                                DWBuilderApiErrorInvalidResponse));
          return;
        }
        // Only this exact status string counts as success. A missing or different status takes the
        // refusal path below.
        if (fnd::jsonString(reply, "status") == DWBuilderApiStatusSucess) {
          if (success) success(reply);
          return;
        }
        nlohmann::json description;
        if (auto details = fnd::jsonString(reply, "error_details")) {
          DWLog("DWBuilderClient error_details %s", reply.dump().c_str());
          // error_details is used only when fnd::jsonString finds it; otherwise the fixed
          // unknown-failure message is used.
          description = *details;
        } else {
          DWLog("DWBuilderClient NO error_details %s", reply.dump().c_str());
          description = kDWBuilderUnknownFailureMessage;
        }
        // For registration, the whole reply replaces the chosen description, and the earlier
        // choice only affects what was logged.
        if (wholeReplyOnRefusal) description = reply;
        if (failure) failure(DWBuilderAPIErrorWithDescription(description, DWBuilderApiError));
      },
      [failure](const net::OperationPtr&, const fnd::Error& error) {
        if (!failure) return;
        // A request the application cancelled itself is no connection trouble.
        const bool cancelled = error.domain == net::kURLErrorDomain && error.code == net::kURLErrorCancelled;
        // A transport error with an empty description is also passed on unmarked, just like a
        // cancellation.
        if (!cancelled && !error.localizedDescription.empty()) {
          failure(DWMarkedAsConnectionFailure(error));
        } else {
          failure(error);
        }
      });
  enqueueHTTPRequestOperation(op);
  return op;
}

DWBuilderClient::Operation DWBuilderClient::enqueueSigned(const std::string& appID, const std::string& key,
                                                          const std::string& method, const std::string& path,
                                                          const nlohmann::json& parameters, Success success,
                                                          Failure failure) {
  if (refuseWhileOffline(failure)) return nullptr;
  net::URLRequest request;
  const nlohmann::json* image = fnd::jsonValue(parameters, "httpPostBodyImageData");
  // The multipart branch needs POST and a non-empty binary image. An empty image falls through to
  // the signed branch with the binary key still in the parameters.
  if (method == "POST" && image && image->is_binary() && !image->get_binary().empty()) {
    nlohmann::json parts = parameters;
    parts.erase("httpPostBodyImageData");
    fnd::Data png(image->get_binary().begin(), image->get_binary().end());
    // This branch adds no app_build_id, timestamp or access_key itself. The caller must put them
    // into the parameters and path, as updateUserWithDictImageSuccessFailure does.
    request = multipartFormRequestWithMethod("POST", fullPath(path), parts, [&png](net::MultipartFormData& form) {
      // The lambda captures png by reference. This holds only while multipartFormRequestWithMethod
      // runs the block before returning.
      form.appendPartWithFileData(png, "image", "profile.png", "image/png");
    });
  } else {
    request = signedRequest(key, appID, method, path, parameters, false);
  }
  // A refused registration hands its callers the whole reply, whoever sends it.
  return enqueueJSON(request, std::move(success), std::move(failure), path == kRegisterPath);
}

std::pair<DWBuilderClient::Success, DWBuilderClient::Failure> DWBuilderClient::loggingLoginReplies(Success success,
                                                                                                 Failure failure) {
  // Both wrappers log and then forward to the original callback, which may be empty.
  return {[success = std::move(success)](const nlohmann::json& reply) {
            DWLog("LOGIN SUCCESS. RESPONSE : %s", fnd::jsonShape(reply).c_str());
            if (success) success(reply);
          },
          [failure = std::move(failure)](const fnd::Error& error) {
            DWLog("LOGIN ERROR: %s", error.localizedDescription.c_str());
            if (failure) failure(error);
          }};
}

DWBuilderClient::Operation DWBuilderClient::enqueueDWBuilderRequestOperationWithMethod(
    const std::string& method, const std::string& path, const nlohmann::json& parameters, Success success,
    Failure failure) {
  // The same two members are passed here in the order enqueueSigned expects (app id, then key).
  return enqueueSigned(appBuildID_, appKey_, method, path, parameters, std::move(success), std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::enqueueDWBuilderRequestOperationForAppID(
    const std::string& appID, const std::string& appKey, const std::string& method, const std::string& path,
    const nlohmann::json& parameters, Success success, Failure failure) {
  return enqueueSigned(appID, appKey, method, path, parameters, std::move(success), std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::enqueueUnsigned(const std::string& method, const std::string& path,
                                                            const nlohmann::json& parameters, Success success,
                                                            Failure failure) {
  if (refuseWhileOffline(failure)) return nullptr;
  // Requests sent this way are not signed, and their replies are not checked for a status. Any
  // JSON object counts as success.
  auto op = net::JSONRequestOperation::make(oldRequestWithMethod(method, path, parameters));
  op->setCompletionBlockWithSuccess(
      [success, failure](const net::OperationPtr&, const nlohmann::json& reply) {
        if (reply.is_object()) {
          if (success) success(reply);
        } else if (failure) {
          failure(DWBuilderAPIErrorWithDescription(kDWBuilderInvalidDataMessage, DWBuilderApiErrorInvalidResponse));
        }
      },
      [failure](const net::OperationPtr&, const fnd::Error& error) {
        // Transport errors are passed on as received, without the connection-failure marking that
        // enqueueJSON adds.
        if (failure) failure(error);
      });
  enqueueHTTPRequestOperation(op);
  return op;
}

DWBuilderClient::Operation DWBuilderClient::enqueueDWBuilderGetRequestOperationWithPath(
    const std::string& path, const nlohmann::json& parameters, Success success, Failure failure) {
  return enqueueUnsigned("GET", path, parameters, std::move(success), std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::enqueueDWBuilderPostRequestOperationWithPath(
    const std::string& path, const nlohmann::json& parameters, Success success, Failure failure) {
  std::string method = "POST";
  // A non-empty "instagram_method" parameter replaces POST as the HTTP method.
  if (parameters.is_object() && parameters.contains("instagram_method") && !IsEmpty(parameters["instagram_method"]))
    method = net::parameterText(parameters["instagram_method"]);
  std::string target = path;
  if (method == "DELETE") {
    std::string token = parameters.is_object() && parameters.contains("access_token")
                            ? net::parameterText(parameters["access_token"])
                            : std::string();
    // For DELETE, the access token is also placed in the query string. A missing token gives an
    // empty "access_token=" value.
    target += "?access_token=" + fnd::percentEscapeQuery(token);
  }
  return enqueueUnsigned(method, target, parameters, std::move(success), std::move(failure));
}
