/*
 * Checks how ErrorUtility sorts fnd::Error values made by the login and HTTP error factories, and
 * what user text and notify flag it derives from them. A table of cases drives
 * errorCategoryForError, userMessageForError and shouldNotifyUserForError together. A second test
 * checks the parsed Graph body and the code that an HTTP error carries.
 */
#include "facebook/ErrorUtility.h"

#include <gtest/gtest.h>

#include "facebook/Errors.h"

namespace {

using fb::ErrorCategory;
using fb::ErrorUtility;

// Builds a Graph-style body {"error": {...}}. A subcode of 0 and an empty user message are left
// out of the object, not written as zero or empty, so cases can test their absence.
nlohmann::json graphError(int code, int subcode = 0, std::string userMessage = {}) {
  nlohmann::json e = {{"message", "boom"}, {"type", "OAuthException"}, {"code", code}};
  if (subcode) e["error_subcode"] = subcode;
  if (!userMessage.empty()) e["error_user_msg"] = userMessage;
  return {{"error", e}};
}

TEST(ErrorUtilityTest, CategoriesNotificationAndBody) {
  struct Case {
    const char* name;
    fnd::Error error;
    ErrorCategory category;
    std::string userMessage;
  };
  // Passed as the underlying error of a status-0 HTTP error with no body; the table expects such
  // an error to be categorized as Server.
  fnd::Error transport("net.URLErrorDomain", -1004, "Could not connect");
  const std::vector<Case> cases = {
      {"not facebook", fnd::Error("other", 5, "x"), ErrorCategory::Invalid, ""},
      {"cancel", fb::makeLoginError(fb::kReasonUserCancelled, "c"), ErrorCategory::UserCancelled, ""},
      {"reauth cancel", fb::makeLoginError(fb::kReasonReauthorizeCancelled, "c"), ErrorCategory::UserCancelled, ""},
      {"login failed with text", fb::makeLoginError(fb::kReasonLoginFailed, "f", "Locked"), ErrorCategory::FacebookOther,
       "Locked"},
      {"expired token", fb::makeHTTPError(400, graphError(190, 463), "u"), ErrorCategory::AuthenticationReopenSession, ""},
      {"password changed", fb::makeHTTPError(400, graphError(190, 460), "u"), ErrorCategory::AuthenticationReopenSession,
       "Your Facebook password has changed. Please log in again."},
      {"user message", fb::makeHTTPError(400, graphError(100, 0, "Say this"), "u"), ErrorCategory::FacebookOther,
       "Say this"},
      {"permission", fb::makeHTTPError(403, graphError(200), "u"), ErrorCategory::Permissions, ""},
      {"throttled", fb::makeHTTPError(400, graphError(4), "u"), ErrorCategory::Throttling, ""},
      {"retry", fb::makeHTTPError(500, graphError(2), "u"), ErrorCategory::Retry, ""},
      {"server", fb::makeHTTPError(502, nullptr, "u"), ErrorCategory::Server, ""},
      {"transport", fb::makeHTTPError(0, nullptr, "u", &transport), ErrorCategory::Server, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorUtility::errorCategoryForError(c.error), c.category);
    EXPECT_EQ(ErrorUtility::userMessageForError(c.error), c.userMessage);
    // The notify flag is expected to be true exactly when a user message is expected, so the
    // table's userMessage column also fixes this answer.
    EXPECT_EQ(ErrorUtility::shouldNotifyUserForError(c.error), !c.userMessage.empty());
  }
}

TEST(ErrorUtilityTest, ParsedBodyCodeAndPrivateAddress) {
  // The URL carries an access_token query value, and the check on userInfo below requires that its
  // text appears nowhere in the serialized error.
  auto error = fb::makeHTTPError(400, graphError(190), "http://127.0.0.1:1/v2.4/me?access_token=SECRET");
  EXPECT_EQ(error.code, fb::kErrorHTTPError);
  EXPECT_EQ(error.localizedDescription, "boom");
  auto body = ErrorUtility::parsedJSONResponse(error);
  EXPECT_EQ(body["error"]["code"], 190);
  EXPECT_EQ(ErrorUtility::graphErrorCode(error), 190);
  EXPECT_EQ(error.userInfo.dump().find("SECRET"), std::string::npos);
  // A status-0 error with no body and an empty URL gives a null parsed body, and an error from
  // another domain gives no graph code.
  EXPECT_TRUE(ErrorUtility::parsedJSONResponse(fb::makeHTTPError(0, nullptr, "")).is_null());
  EXPECT_FALSE(ErrorUtility::graphErrorCode(fnd::Error("x", 1, "y")));
}

}  // namespace
