/*
 * Turns Facebook errors and authorization states into title and message pairs for alerts.
 * DWFacebookErrorAlert tries its cases in order: Graph code 190, then a message meant for the
 * user, then a cancelled login, and finally a generic alert that quotes a code. The other two
 * functions build fixed texts.
 */
#include "sdk/Managers/DWFacebookAlerts.h"

#include "facebook/ErrorUtility.h"
#include "facebook/Errors.h"
#include "fnd/Json.h"
#include "fnd/Log.h"

std::optional<DWFacebookAlert> DWFacebookErrorAlert(const fnd::Error& error) {
  const auto body = fb::ErrorUtility::parsedJSONResponse(error);
  const auto graphError = fnd::jsonObject(body, "error");
  // Checked first, so such an error gives no alert even when the utility would notify the user.
  if (graphError && fnd::jsonInt(*graphError, "code") == 190 && error.domain == fb::kErrorDomain &&
      error.code == fb::kErrorHTTPError) {
    return std::nullopt;
  }
  if (fb::ErrorUtility::shouldNotifyUserForError(error)) {
    return DWFacebookAlert{"Something Went Wrong with Facebook", fb::ErrorUtility::userMessageForError(error)};
  }
  // A cancelled login is only logged and never shown.
  if (fb::ErrorUtility::errorCategoryForError(error) == fb::ErrorCategory::UserCancelled) {
    DWLog("user cancelled login");
    return std::nullopt;
  }
  // The code to mention: Graph's message for its error, else the error's own
  // domain and code (its description is no code a person could quote).
  std::string code = graphError ? fnd::jsonString(*graphError, "message").value_or("") : std::string();
  // With no Graph message, domain "net" and code 5 give "net:5"; an empty domain gives "5".
  if (code.empty()) code = (error.domain.empty() ? "" : error.domain + ":") + std::to_string(error.code);
  DWLog("Unexpected error:%s", error.localizedDescription.c_str());
  return DWFacebookAlert{"Something went wrong",
                         "Please retry. \nIf the problem persists contact us and mention this error code: " + code};
}

DWFacebookAlert DWFacebookAuthorizationAlert(const std::string& applicationName) {
  // An empty name falls back to a phrase so the sentence still reads.
  const std::string name = applicationName.empty() ? "this application" : applicationName;
  return DWFacebookAlert{"Facebook authorization required",
                         "To Like or comment on a post, " + name +
                             " must have permission from Facebook. You will need to authorize this action by logging "
                             "in to Facebook again."};
}

DWFacebookAlert DWFacebookPermissionNotGrantedAlert() {
  return DWFacebookAlert{"Permission not granted", "Your action will not be published to Facebook."};
}
