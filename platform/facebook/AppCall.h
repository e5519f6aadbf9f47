#pragma once
// The application's hooks into the Facebook client: a URL opened by the
// application (the answer of a login page that went to another app) and the
// application becoming active again (the user came back without an answer).
#include <string>

namespace fb {

class AppCall {
public:
  // True when the URL was a login answer for the active session.
  static bool handleOpenURL(const std::string& url, const std::string& sourceApplication = {});
  static void handleDidBecomeActive();
};

}  // namespace fb
