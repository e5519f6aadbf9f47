#pragma once
// The application's hooks into the Facebook client: a URL opened by the
// application (the answer of a login page that went to another app) and the
// application becoming active again (the user came back without an answer).
#include <string>

namespace fb {

class AppCall {
public:
  // True when the URL was taken as the answer of the active session's login
  // under way: "fb<app id>://authorize" with that login's "state".
  static bool handleOpenURL(const std::string& url, const std::string& sourceApplication = {});
  static void handleDidBecomeActive();
};

}  // namespace fb
