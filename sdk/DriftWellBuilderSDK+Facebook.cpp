// The Facebook side of the start: activation forwarded to the Facebook
// session, and the re-login of a user who signed in with Facebook.
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/Common/DWValueFunctions.h"

void DriftWellBuilderSDK::facebookDidBecomeActive() {}

void DriftWellBuilderSDK::tryLoginFacebookWithFailure(Block failure) {
  auto user = DWUserManager::sharedManager();
  if (user->isUserLoggedIn()) return finishLoginStep();
  if (user->getEmail().empty() || IsEmpty(DWAnalyticsManager::sharedManager()->uniqueIdentifier())) {
    return finishLoginStep();
  }
  // Without a Facebook session to renew, the attempt fails at once.
  if (failure) failure();
}
