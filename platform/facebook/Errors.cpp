/*
 * Builds the Facebook-domain errors whose userInfo keys ErrorUtility reads back.
 */
#include "facebook/Errors.h"

namespace fb {

fnd::Error makeLoginError(const std::string& reason, const std::string& description, const std::string& userMessage) {
  nlohmann::json info = {{kErrorReasonKey, reason}};
  // An empty user text is not stored at all.
  if (!userMessage.empty()) info[kErrorUserMessageKey] = userMessage;
  return fnd::Error(kErrorDomain, kErrorLoginFailedOrCancelled, description, std::move(info));
}

fnd::Error makeHTTPError(int statusCode, const nlohmann::json& body, const std::string& url, const fnd::Error* inner) {
  nlohmann::json info = nlohmann::json::object();
  info[kErrorHTTPStatusCodeKey] = statusCode;
  info[kErrorParsedJSONResponseKey] = {{"code", statusCode}, {"body", body}};
  // The query carries the access token: keep only the address.
  if (!url.empty()) info["url"] = url.substr(0, url.find('?'));
  std::string description = "The Graph request failed";
  // The description uses the transport error's text first, then the Graph error's "message"
  // string, then the status. With status 0, no body and no inner error, the default text stays.
  if (inner) {
    info[kErrorInnerErrorKey] = {{"domain", inner->domain}, {"code", inner->code}, {"description", inner->localizedDescription}};
    description = inner->localizedDescription;
  } else if (body.is_object() && body.contains("error") && body["error"].is_object() && body["error"].contains("message") &&
             body["error"]["message"].is_string()) {
    description = body["error"]["message"].get<std::string>();
  } else if (statusCode != 0) {
    description = "The Graph request failed with status " + std::to_string(statusCode);
  }
  return fnd::Error(kErrorDomain, kErrorHTTPError, description, std::move(info));
}

}  // namespace fb
