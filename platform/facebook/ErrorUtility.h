#pragma once
// Reading a Facebook error: what kind of failure it is, whether the user
// should be told, the text to tell, and the Graph reply that came with it.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "fnd/Error.h"

namespace fb {

enum class ErrorCategory {
  Invalid,                      // not a Facebook error
  Retry,                        // try again later
  AuthenticationReopenSession,  // the token is no longer valid: open the session again
  Permissions,                  // a permission is missing
  Server,                       // the Graph host or the transport failed
  Throttling,                   // too many calls
  UserCancelled,                // the user cancelled a login or a permission request
  FacebookOther,                // any other Facebook error
};

class ErrorUtility {
public:
  static ErrorCategory errorCategoryForError(const fnd::Error& error);
  static bool shouldNotifyUserForError(const fnd::Error& error);
  // The text for the user; empty when the user need not be told.
  static std::string userMessageForError(const fnd::Error& error);
  // The Graph reply body that came with a failed request (an object whose
  // "error" holds "code" and "message"), or null.
  static nlohmann::json parsedJSONResponse(const fnd::Error& error);
  // The Graph "error" → "code" / "error_subcode" of that body.
  static std::optional<long long> graphErrorCode(const fnd::Error& error);
  static std::optional<long long> graphErrorSubcode(const fnd::Error& error);
};

}  // namespace fb
