#pragma once
// Error values of the Facebook client: one domain, the codes the session and
// the Graph requests report, and the keys of their details.
#include <string>

#include <nlohmann/json.hpp>

#include "fnd/Error.h"

namespace fb {

inline constexpr const char* kErrorDomain = "com.facebook.sdk";

enum ErrorCode : long {
  kErrorInvalid = 0,
  kErrorOperationCancelled = 1,
  kErrorLoginFailedOrCancelled = 2,
  kErrorRequestConnectionApi = 3,
  kErrorProtocolMismatch = 4,
  kErrorHTTPError = 5,  // a Graph request that failed: transport, status or Graph error
  kErrorNonTextMimeTypeReturned = 6,
  kErrorSessionReauthorizedWithDifferentUser = 7,
};

// userInfo keys.
inline constexpr const char* kErrorReasonKey = "reason";  // one of the reasons below
inline constexpr const char* kErrorParsedJSONResponseKey = "parsedJSONResponse";  // {"code": status, "body": reply}
inline constexpr const char* kErrorHTTPStatusCodeKey = "httpStatusCode";
inline constexpr const char* kErrorInnerErrorKey = "innerError";  // {"domain", "code", "description"}
inline constexpr const char* kErrorUserMessageKey = "userMessage";  // a text the login page gave for the user

// Reasons of a failed login or permission request.
inline constexpr const char* kReasonUserCancelled = "com.facebook.sdk:UserLoginCancelled";
inline constexpr const char* kReasonLoginFailed = "com.facebook.sdk:UserLoginFailed";
inline constexpr const char* kReasonReauthorizeCancelled = "com.facebook.sdk:ErrorReauthorizeFailedReasonUserCancelled";
inline constexpr const char* kReasonReauthorizeFailed = "com.facebook.sdk:ErrorReauthorizeFailed";
inline constexpr const char* kReasonSessionClosed = "com.facebook.sdk:SessionNotOpen";
inline constexpr const char* kReasonNoLoginProvider = "com.facebook.sdk:NoLoginProvider";

// A login or permission error with a reason (and, optionally, a text for the user).
fnd::Error makeLoginError(const std::string& reason, const std::string& description,
                          const std::string& userMessage = {});

// A failed Graph request: HTTP status (0 when no reply came), the reply body
// (null when there was none or it was not JSON) and the transport error, if any.
fnd::Error makeHTTPError(int statusCode, const nlohmann::json& body, const std::string& url,
                         const fnd::Error* inner = nullptr);

}  // namespace fb
