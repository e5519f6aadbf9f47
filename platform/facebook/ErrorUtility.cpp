/*
 * Sorts Facebook-domain errors into categories and picks a text for the user from their userInfo,
 * which makeHTTPError and makeLoginError fill. Both read the Graph reply body stored under the
 * parsed-response key, then its "error" object for "code", "error_subcode" and "error_user_msg".
 * userMessageForError checks the category first, and shouldNotifyUserForError is just whether that
 * text is non-empty.
 */
#include "facebook/ErrorUtility.h"

#include "facebook/Errors.h"
#include "fnd/Json.h"

namespace fb {

namespace {

bool isFacebookError(const fnd::Error& error) { return error.domain == kErrorDomain; }

std::string reasonOf(const fnd::Error& error) {
  return fnd::jsonString(error.userInfo, kErrorReasonKey).value_or("");
}

// Null when there is no reply body or it has no "error" object, so the code and subcode lookups
// then give no value.
nlohmann::json graphErrorObject(const fnd::Error& error) {
  auto body = ErrorUtility::parsedJSONResponse(error);
  return fnd::jsonObject(body, "error").value_or(nlohmann::json());
}

// Texts for token failures the user can act on.
std::string messageForSubcode(long long subcode) {
  switch (subcode) {
    case 459:
      return "Your Facebook account is locked. Log in to the Facebook website to continue.";
    case 460:
      return "Your Facebook password has changed. Please log in again.";
    case 464:
      return "Your Facebook account is not confirmed yet. Log in to the Facebook website to continue.";
    default:
      return {};
  }
}

}  // namespace

nlohmann::json ErrorUtility::parsedJSONResponse(const fnd::Error& error) {
  auto parsed = fnd::jsonObject(error.userInfo, kErrorParsedJSONResponseKey);
  // A body that is missing, null or not an object yields null.
  if (!parsed) return nullptr;
  const auto* body = fnd::jsonValue(*parsed, "body");
  if (!body || !body->is_object()) return nullptr;
  return *body;
}

std::optional<long long> ErrorUtility::graphErrorCode(const fnd::Error& error) {
  return fnd::jsonInt(graphErrorObject(error), "code");
}

std::optional<long long> ErrorUtility::graphErrorSubcode(const fnd::Error& error) {
  return fnd::jsonInt(graphErrorObject(error), "error_subcode");
}

ErrorCategory ErrorUtility::errorCategoryForError(const fnd::Error& error) {
  if (!isFacebookError(error)) return ErrorCategory::Invalid;
  const std::string reason = reasonOf(error);
  // Cancellation is checked before the HTTP code, so a cancelled login or permission request never
  // counts as a Graph failure.
  if (reason == kReasonUserCancelled || reason == kReasonReauthorizeCancelled) return ErrorCategory::UserCancelled;
  if (error.code == kErrorOperationCancelled) return ErrorCategory::UserCancelled;
  if (error.code != kErrorHTTPError) return ErrorCategory::FacebookOther;

  if (auto code = graphErrorCode(error)) {
    switch (*code) {
      case 102:
      case 190:
        return ErrorCategory::AuthenticationReopenSession;
      case 1:
      case 2:
        return ErrorCategory::Retry;
      case 4:
      case 17:
      case 341:
        return ErrorCategory::Throttling;
      case 10:
        return ErrorCategory::Permissions;
      default:
        // Any other code from 200 through 299 is also a permission failure (e.g. 250); anything
        // else gives FacebookOther.
        if (*code >= 200 && *code <= 299) return ErrorCategory::Permissions;
        return ErrorCategory::FacebookOther;
    }
  }
  // With no Graph code in the body, the stored HTTP status decides, and a missing one reads as 0:
  // status 0 or 503 gives Server, while 404 gives FacebookOther.
  const long long status = fnd::jsonInt(error.userInfo, kErrorHTTPStatusCodeKey).value_or(0);
  if (status == 0 || status >= 500) return ErrorCategory::Server;
  return ErrorCategory::FacebookOther;
}

std::string ErrorUtility::userMessageForError(const fnd::Error& error) {
  if (!isFacebookError(error)) return {};
  if (errorCategoryForError(error) == ErrorCategory::UserCancelled) return {};
  // The order is the login page's text, then the Graph error_user_msg, then a fixed text for code
  // 190 with subcode 459, 460 or 464. For example, code 190 with subcode 460 gives the
  // password-changed text, and any other subcode gives empty.
  if (auto text = fnd::jsonString(error.userInfo, kErrorUserMessageKey); text && !text->empty()) return *text;
  const auto graphError = graphErrorObject(error);
  if (auto text = fnd::jsonString(graphError, "error_user_msg"); text && !text->empty()) return *text;
  if (graphErrorCode(error) == 190) {
    if (auto sub = graphErrorSubcode(error)) return messageForSubcode(*sub);
  }
  return {};
}

bool ErrorUtility::shouldNotifyUserForError(const fnd::Error& error) { return !userMessageForError(error).empty(); }

}  // namespace fb
