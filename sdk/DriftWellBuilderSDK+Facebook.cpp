// The Facebook side of the start: activation forwarded to the Facebook
// session, the re-login of a user who signed in with Facebook, and the
// backend operations the Facebook sign-in uses.
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/RunLoop.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWAlertFunctions.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "sdk/Managers/DWFacebookBackend.h"
#include "sdk/Managers/DWUserManager.h"

// Forwards activation to the user manager's Facebook session handling. applicationBecameActive
// calls it only when the bundle's info has a non-empty "FacebookAppID".
void DriftWellBuilderSDK::facebookDidBecomeActive() { DWUserManager::sharedManager()->facebookHandleDidBecomeActive(); }

// Fills the Facebook backend's hooks with calls into the builder client, the analytics manager and
// this facade. didFinishLaunchingApp calls it on each launch, and each call assigns the same hooks
// again.
void DriftWellBuilderSDK::wireFacebookBackend() {
  auto backend = DWFacebookBackend::shared();
  backend->registerUserWithInfo = [](const nlohmann::json& info, DWFacebookBackend::Success success,
                                     DWFacebookBackend::Failure failure) {
    auto client = DWBuilderClient::sharedClient();
    // With no shared client, registration fails at once through the failure callback, if one was
    // given, so the caller is not left waiting.
    if (!client) {
      if (failure) failure(DWBuilderAPIErrorWithDescription("No backend client", DWBuilderApiError));
      return;
    }
    // Connection failures pass through DWAlertingConnectionFailures before they reach the caller's
    // failure callback.
    client->registerUserWithInfo(info, std::move(success), DWAlertingConnectionFailures(std::move(failure)));
  };
  backend->fetchUserProfile = [](const nlohmann::json& userId, const std::string& loginKey) {
    auto client = DWBuilderClient::sharedClient();
    if (!client) return;
    // A numeric user id such as 42 is sent as its JSON text "42"; a string id is sent as it is,
    // without quotes.
    std::string id = userId.is_string() ? userId.get<std::string>() : userId.dump();
    client->getUserWithUserLoginId(
        id, loginKey,
        [](const nlohmann::json& profile) { DWUserManager::sharedManager()->storeUserProfile(DWUserProfile(profile)); },
        DWAlertingConnectionFailures(
            [](const fnd::Error& error) { DWLog("profile request failed: %s", error.localizedDescription.c_str()); }));
  };
  // An analytics identifier that has not been received yet yields an empty string.
  backend->uniqueIdentifier = [] { return DWAnalyticsManager::sharedManager()->uniqueIdentifier().value_or(""); };
  // The hook holds the facade weakly, so a hook that runs after the facade is gone does nothing.
  std::weak_ptr<DriftWellBuilderSDK> weak = weak_from_this();
  backend->setupAfterLogin = [weak] {
    if (auto self = weak.lock()) self->setupForiPhone();
  };
}

// Ends the login step at once when a user is already logged in, or when no e-mail or analytics
// identifier is known. Otherwise it either waits on an open session or starts a Facebook login.
// Both paths arm a timer of kDWFacebookReloginTimeout that calls failure if the login has not
// finished by then.
void DriftWellBuilderSDK::tryLoginFacebookWithFailure(Block failure) {
  auto user = DWUserManager::sharedManager();
  if (user->isUserLoggedIn()) return finishLoginStep();
  if (user->getEmail().empty() || IsEmpty(DWAnalyticsManager::sharedManager()->uniqueIdentifier())) {
    return finishLoginStep();
  }
  // One observer for the process: every later Facebook login ends the step again.
  if (!facebookObserverRegistered_) {
    facebookObserverRegistered_ = true;
    std::weak_ptr<DriftWellBuilderSDK> weak = weak_from_this();
    fnd::NotificationCenter::defaultCenter().addObserver(this, kDWFinishedLoginFacebookNotification,
                                                         [weak](const fnd::Notification& n) {
                                                           if (auto self = weak.lock()) self->finishedFacebookLogin(n);
                                                         });
  }
  if (user->facebookSessionIsOpen()) {
    // The open session answers with "DWFinishedLoginFacebook", which ends the
    // step; a session that never does would keep the curtain up for good, so
    // the wait has the same limit as a login started here.
    auto ticket = facebookReloginWait_.next();
    std::weak_ptr<DriftWellBuilderSDK> weak = weak_from_this();
    fnd::dispatchAfter(kDWFacebookReloginTimeout, [weak, ticket, failure] {
      auto self = weak.lock();
      if (!self || !self->facebookReloginWait_.isCurrent(ticket)) return;
      self->facebookReloginWait_.invalidate();
      auto user = DWUserManager::sharedManager();
      if (!user->isUserLoggedIn()) {
        DWLog("the Facebook session did not finish its login: going on signed out");
        user->deactivateFacebookSession();
      }
      if (failure) failure();  // ends the step
    });
    return;
  }

  // UI is held off while the login runs. The success and failure callbacks both clear the flag
  // again.
  user->setWorkaroundOneTimeRunFlag(false);
  user->setIsUIDisallowed(true);
  user->facebookLoginWithSuccess(
      [](const std::optional<fnd::Dictionary>&) {
        DWLog("FB renewal of token succeeded.");
        DWUserManager::sharedManager()->setIsUIDisallowed(false);
      },
      [failure](const std::optional<fnd::Dictionary>&) {
        DWLog("FB Login Failed");
        auto user = DWUserManager::sharedManager();
        user->setIsUIDisallowed(false);
        user->deactivateFacebookSession();
        if (failure) failure();
      });
  // Leaves things as they are when the session has opened or a user has logged in by then.
  // Otherwise it closes the session and reports failure.
  fnd::dispatchAfter(kDWFacebookReloginTimeout, [failure] {
    auto user = DWUserManager::sharedManager();
    if (user->facebookSessionIsOpen() || user->isUserLoggedIn()) return;
    user->deactivateFacebookSession();
    if (failure) failure();
  });
}
