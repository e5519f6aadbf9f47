/*
 * Builds the default process-wide set of operations the Facebook sign-in calls on the backend.
 * Registration goes to the shared builder client, the profile read goes to the user session, and
 * the identifier comes from the analytics manager. The set-up after login is left empty here.
 */
#include "sdk/Managers/DWFacebookBackend.h"

#include "fnd/ProcessState.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWAlertFunctions.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "sdk/Managers/DWUserManager.h"

namespace {

std::shared_ptr<DWFacebookBackend> makeBackend() {
  auto backend = std::make_shared<DWFacebookBackend>();
  backend->registerUserWithInfo = [](const nlohmann::json& info, DWFacebookBackend::Success success,
                                     DWFacebookBackend::Failure failure) {
    auto client = DWBuilderClient::sharedClient();
    if (!client) {
      // No application key or build id yet: there is no backend to register with.
      if (failure) {
        failure(DWBuilderAPIErrorWithDescription("The builder backend is not configured", DWBuilderApiError));
      }
      return;
    }
    client->registerUserWithInfo(info, std::move(success), DWAlertingConnectionFailures(std::move(failure)));
  };
  backend->fetchUserProfile = [](const nlohmann::json& userId, const std::string& loginKey) {
    DWUserManager::sharedManager()->fetchUserProfileWithId(userId, loginKey);
  };
  // An analytics manager without an identifier yields an empty string here, not nothing.
  backend->uniqueIdentifier = [] { return DWAnalyticsManager::sharedManager()->uniqueIdentifier().value_or(""); };
  return backend;
}

}  // namespace

// The single shared instance, made with makeBackend through fnd::shared.
std::shared_ptr<DWFacebookBackend> DWFacebookBackend::shared() { return fnd::shared<DWFacebookBackend>(makeBackend); }
