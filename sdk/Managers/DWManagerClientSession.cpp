/*
 * Gives the API clients their view of the user, credentials and configuration by forwarding each
 * question to the shared managers. The private session class keeps no state of its own and fetches
 * the shared manager on each call. The Facebook callbacks hand a registration's outcome to the
 * user session and then rerun the facade's set-up. Installing happens at most once, because a
 * session already present is kept.
 */
#include "sdk/Managers/DWManagerClientSession.h"

#include "fnd/Json.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWFacebookBackend.h"
#include "sdk/Managers/DWFacebookRegistration.h"
#include "sdk/Managers/DWTwitterCore.h"
#include "sdk/Managers/DWUserManager.h"

namespace {

using nlohmann::json;

// The hook stays empty until the facade installs it, so before then nothing runs; calling an empty
// std::function would throw.
void setupAfterLogin() {
  auto backend = DWFacebookBackend::shared();
  if (backend->setupAfterLogin) backend->setupAfterLogin();
}

class ManagerClientSession final : public DWClientSession {
public:
  bool isUserLoggedIn() const override { return DWUserManager::sharedManager()->isUserLoggedIn(); }
  std::string userID() const override { return DWUserManager::sharedManager()->getId(); }
  std::string loginKey() const override { return DWUserManager::sharedManager()->getLoginKey(); }
  std::string analyticsID() const override {
    // A missing analytics identifier becomes an empty string.
    return DWAnalyticsManager::sharedManager()->uniqueIdentifier().value_or("");
  }

  std::string facebookToken() const override { return DWUserManager::sharedManager()->facebookToken(); }
  std::string facebookSecret() const override { return DWUserManager::sharedManager()->facebookSecret(); }
  std::optional<std::string> instagramAccessToken() const override {
    return DWUserManager::sharedManager()->instagramAccessToken();
  }
  std::optional<json> tumblrAccessTokens() const override {
    return DWUserManager::sharedManager()->tumblrAccessTokens();
  }
  std::optional<std::pair<std::string, std::string>> twitterAccessToken() const override {
    return DWTwitterCore::sharedManager()->accessToken();
  }
  std::optional<std::string> vineKey() const override { return DWUserManager::sharedManager()->vineKey(); }
  void vineLoggedIn(const std::string& userName, const std::string& password,
                    const std::optional<std::string>& key) override {
    auto user = DWUserManager::sharedManager();
    // The stored key is replaced only when one is given, and the login then receives the same
    // optional key.
    if (key) user->setVineKey(key);
    user->vineLoginWithUserName(userName, password, key);
  }

  // The first configured channel whose id matches wins, and channels without an id are skipped. A
  // missing list, no match, or a match without a subtype all give an empty string.
  std::string channelSubtype(const std::string& channelID) const override {
    const auto& channels = DWConfigManager::sharedManager()->channels();
    if (!channels) return {};
    for (const auto& channel : *channels) {
      if (channel && channel->channelID() && *channel->channelID() == channelID) return channel->subtype().value_or("");
    }
    return {};
  }
  std::string facebookAppID() const override {
    const auto& info = DWConfigManager::sharedManager()->storedBuildInfo();
    // Reads "facebook" → "app_id" from the stored build info; a missing object or field at any
    // level gives an empty string.
    if (auto facebook = fnd::jsonObject(info, "facebook")) return fnd::jsonString(*facebook, "app_id").value_or("");
    return {};
  }
  bool loginDisabled() const override { return DWConfigManager::sharedManager()->disableLogin(); }

  std::string facebookDeviceLoginCode() const override {
    return DWUserManager::sharedManager()->facebookDeviceLoginCode();
  }
  void setFacebookDeviceLoginCode(const std::string& code) override {
    DWUserManager::sharedManager()->setFacebookDeviceLoginCode(code);
  }
  void setFacebookToken(const std::string& token) override { DWUserManager::sharedManager()->setFacebookToken(token); }
  json facebookAccountInfo(const json& profile, const std::string& token) override {
    // The user session's dictionary gets the token as both source token and source secret,
    // overwriting any such keys it already had.
    json info = DWUserManager::sharedManager()->facebookSetUserWithDict(profile);
    info[DWBuilderApiKeySourceToken] = token;
    info[DWBuilderApiKeySourceSecret] = token;
    return info;
  }
  void facebookAccountRegistered(const json& profile, const json& info, const json& reply) override {
    auto user = DWUserManager::sharedManager();
    // The user is stored before the set-up runs, so the set-up sees the newly logged-in user;
    // names are filled in only afterwards.
    user->storeUser(profile, info, reply);
    setupAfterLogin();
    user->fillInNamesLater(info);
  }
  void facebookAccountRefused() override {
    // A refused registration logs out and still reruns the set-up, as the successful path does.
    DWUserManager::sharedManager()->logout();
    setupAfterLogin();
  }
};

}  // namespace

void DWInstallManagerClientSession() {
  // A second call keeps the first session, so every manager made through DWSharedManager can call
  // this without replacing another's.
  if (DWHasClientSession()) return;
  DWSetClientSession(std::make_shared<ManagerClientSession>());
}
