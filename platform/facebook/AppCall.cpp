/*
 * Passes the application's open-URL and did-become-active hooks to the active session; the source
 * application is ignored.
 */
#include "facebook/AppCall.h"

#include "facebook/Session.h"

namespace fb {

bool AppCall::handleOpenURL(const std::string& url, const std::string& sourceApplication) {
  (void)sourceApplication;
  return Session::activeSession()->handleOpenURL(url);
}

void AppCall::handleDidBecomeActive() { Session::activeSession()->handleDidBecomeActive(); }

}  // namespace fb
