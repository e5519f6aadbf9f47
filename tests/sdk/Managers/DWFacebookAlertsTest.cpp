/*
 * Checks how DWFacebookErrorAlert turns an fnd::Error into an optional alert with a title and
 * message, and checks the fixed texts of the authorization and permission alerts. The decision
 * table builds its errors with the fb helpers, some wrapping a Graph body from graphError, and
 * traces each case by name so a failure says which case broke.
 */
#include "sdk/Managers/DWFacebookAlerts.h"

#include <gtest/gtest.h>

#include "facebook/Errors.h"

namespace {

// Builds the Graph reply shape {"error": {...}}. error_user_msg is added only when a user message
// is given, so cases without one reach the generic retry text.
nlohmann::json graphError(int code, std::string message = "Bad thing", std::string userMessage = {}) {
  nlohmann::json e = {{"code", code}, {"message", message}};
  if (!userMessage.empty()) e["error_user_msg"] = userMessage;
  return {{"error", e}};
}

// Code 190 on a failed HTTP request, and a user cancel, give no alert. A Graph or login-page user
// text gives the Facebook title with that text. Anything else gives the generic retry message,
// which quotes the Graph message or else the error's domain:code.
TEST(DWFacebookAlertsTest, ErrorAlertDecisionTable) {
  struct Case {
    const char* name;
    fnd::Error error;
    std::optional<std::string> title;  // nullopt: no alert
    std::string message;
  };
  // A login error whose parsed reply still holds a code-190 body but was not made by
  // makeHTTPError. Its case shows that 190 alone does not suppress the alert, and the quoted code
  // is the body's default message.
  fnd::Error body190NotCode5 = fb::makeLoginError(fb::kReasonLoginFailed, "x");
  body190NotCode5.userInfo[fb::kErrorParsedJSONResponseKey] = {{"code", 400}, {"body", graphError(190)}};
  const std::vector<Case> cases = {
      {"invalid token on a failed request", fb::makeHTTPError(400, graphError(190, "expired", "Log in again"), "u"),
       std::nullopt, ""},
      {"should notify", fb::makeHTTPError(400, graphError(368, "blocked", "You are blocked"), "u"),
       "Something Went Wrong with Facebook", "You are blocked"},
      {"login page text", fb::makeLoginError(fb::kReasonLoginFailed, "failed", "Account locked"),
       "Something Went Wrong with Facebook", "Account locked"},
      {"user cancel", fb::makeLoginError(fb::kReasonUserCancelled, "cancel"), std::nullopt, ""},
      {"other Graph error", fb::makeHTTPError(400, graphError(100, "Unsupported get request"), "u"),
       "Something went wrong",
       "Please retry. \nIf the problem persists contact us and mention this error code: Unsupported get request"},
      {"190 body but not a failed request", body190NotCode5, "Something went wrong",
       "Please retry. \nIf the problem persists contact us and mention this error code: Bad thing"},
      // Without a Graph message the code is the error's own, not its description.
      {"failed login without text", fb::makeLoginError(fb::kReasonLoginFailed, "The Facebook login failed"),
       "Something went wrong",
       "Please retry. \nIf the problem persists contact us and mention this error code: com.facebook.sdk:2"},
      {"an error of another domain", fnd::Error("com.example.transport", -1004, "Could not connect to the server"),
       "Something went wrong",
       "Please retry. \nIf the problem persists contact us and mention this error code: com.example.transport:-1004"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto alert = DWFacebookErrorAlert(c.error);
    // ASSERT ends the whole test on a mismatch, so *c.title below is only dereferenced when both
    // sides hold a value.
    ASSERT_EQ(alert.has_value(), c.title.has_value());
    if (alert) {
      EXPECT_EQ(alert->title, *c.title);
      EXPECT_EQ(alert->message, c.message);
    }
  }
}

// The application name goes into the message as given, and an empty name falls back to "this
// application"; the title does not depend on the name.
TEST(DWFacebookAlertsTest, AuthorizationTextNamesTheApplication) {
  EXPECT_EQ(DWFacebookAuthorizationAlert("Channel X").message,
            "To Like or comment on a post, Channel X must have permission from Facebook. You will need to authorize "
            "this action by logging in to Facebook again.");
  EXPECT_EQ(DWFacebookAuthorizationAlert("").message,
            "To Like or comment on a post, this application must have permission from Facebook. You will need to "
            "authorize this action by logging in to Facebook again.");
  EXPECT_EQ(DWFacebookAuthorizationAlert("").title, "Facebook authorization required");
  EXPECT_EQ(DWFacebookPermissionNotGrantedAlert().title, "Permission not granted");
}

}  // namespace
