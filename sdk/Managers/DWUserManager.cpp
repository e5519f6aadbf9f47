/*
 * Keeps the signed-in user's state in the defaults file and the secret store, writing each value
 * through at once, so getters read the stores rather than cached copies; the login key, the
 * profile photo and the Facebook flags are the member-held exceptions shown here. Construction
 * first moves any credential left in the defaults file into the secret store. A sign-in ends in
 * loginSucceededWithId, which stores the id and login key and posts a notification, and logout
 * undoes the record, the Facebook values and the session in fixed steps. Profile reads and writes
 * go through DWUserProfile entries cleaned of empty values. The linked-network helpers keep
 * usernames in the defaults file and passwords, keys and tokens in the secret store.
 */
#include "sdk/Managers/DWUserManager.h"


#include "facebook/Session.h"
#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/ProcessState.h"
#include "fnd/SecretStore.h"
#include "fnd/Text.h"
#include "fnd/UserDefaults.h"
#include "net/Fetch.h"
#include "ui/AlertView.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWAlertFunctions.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWManagerClientSession.h"
#include "sdk/Managers/DWVideoStateStore.h"

namespace {

using nlohmann::json;

std::shared_ptr<fnd::UserDefaults> defaults() { return fnd::UserDefaults::standard(); }
std::shared_ptr<fnd::SecretStore> secrets() { return fnd::SecretStore::shared(); }

// Every key whose value is a password, token, secret or access key: these
// live in the secret store, never in the defaults file.
const char* const kSecretKeys[] = {
    DWUserManager::kUserPasswordKey,        DWUserManager::kFacebookTokenKey,  DWUserManager::kFacebookSecretKey,
    DWUserManager::kVineKeyKey,             DWUserManager::kVinePasswordKey,   DWUserManager::kInstagramAccessTokenKey,
    DWUserManager::kTumblrAccessTokensKey,  DWUserManager::kTwitterPasswordKey, DWUserManager::kTumblrPasswordKey,
};

// nullopt removes the key. The defaults file is synchronized on every write.
void setText(const char* key, const std::optional<std::string>& value) {
  if (value) defaults()->setString(key, *value);
  else defaults()->removeObjectForKey(key);
  defaults()->synchronize();
}

// nullopt removes the entry from the secret store.
void setSecret(const char* key, const std::optional<std::string>& value) {
  if (value) secrets()->set(key, *value);
  else secrets()->remove(key);
}

std::optional<std::string> secret(const char* key) { return secrets()->get(key); }

std::string textOrEmpty(const std::optional<std::string>& text) { return text.value_or(""); }

void setFlag(const char* key, bool on) {
  defaults()->setBool(key, on);
  defaults()->synchronize();
}

// An absent key gives whenAbsent. For example, autoplay reads true before it has ever been set.
bool flag(const char* key, bool whenAbsent) {
  return defaults()->hasKey(key) ? defaults()->boolForKey(key) : whenAbsent;
}

// The profile with every empty value replaced by "".
json cleanedProfile(const json& profile) {
  // A non-object profile gives an empty object. Values that IsEmpty reports as empty are written
  // as "", and all others are copied unchanged.
  json out = json::object();
  if (!profile.is_object()) return out;
  for (const auto& [key, value] : profile.items()) out[key] = IsEmpty(value) ? json("") : value;
  return out;
}

// getBirthdate and getFormattedBirthdate use the same day-month-year pattern in the current time
// zone. A dob of "31-12-1990" therefore formats back to the same text.
fnd::DateFormatter birthdateFormatter() { return fnd::DateFormatter("dd-MM-yyyy", fnd::currentTimeZoneName()); }

}  // namespace

DWUserManager::DWUserManager() { migrateSecretsOutOfDefaults(); }

std::vector<std::string> DWUserManager::secretKeys() { return {std::begin(kSecretKeys), std::end(kSecretKeys)}; }

// Autoplay is turned on only when the first-time marker was absent. isFirstTime writes the marker
// in the same call.
std::shared_ptr<DWUserManager> DWUserManager::sharedManager() {
  return DWSharedManager<DWUserManager>([] {
    auto manager = std::make_shared<DWUserManager>();
    if (manager->isFirstTime()) manager->setAutoplayOn(true);
    return manager;
  });
}

void DWUserManager::migrateSecretsOutOfDefaults() {
  // A defaults file written before the secret store existed may still hold
  // credentials: move them over and leave none behind.
  bool moved = false;
  for (const char* key : kSecretKeys) {
    if (!defaults()->hasKey(key)) continue;
    // A value already in the secret store wins. The defaults copy is removed either way. A
    // non-string value is stored as its JSON dump.
    if (!secrets()->get(key)) {
      if (auto text = defaults()->stringForKey(key)) {
        secrets()->set(key, *text);
      } else if (auto object = defaults()->objectForKey(key)) {
        secrets()->set(key, object->dump());
      }
    }
    defaults()->removeObjectForKey(key);
    moved = true;
  }
  if (moved) defaults()->synchronize();
}

// --- Session ---------------------------------------------------------------------

bool DWUserManager::isFirstTime() {
  // Returns true once per defaults file, because the marker is written here. Any other caller
  // consumes it, and sharedManager then skips turning autoplay on.
  if (defaults()->hasKey(kFirstTimeKey)) return false;
  defaults()->setString(kFirstTimeKey, "NO");
  defaults()->synchronize();
  return true;
}

// Logged in means a non-empty login key in memory; the stored user id plays no part.
bool DWUserManager::isUserLoggedIn() const { return !IsEmpty(loginKey_); }

void DWUserManager::loginSucceededWithId(const json& userId, const std::optional<std::string>& loginKey) {
  // The id is stored as the JSON it came in, number or string. getId converts it to text.
  defaults()->setObject(kUserIdKey, userId);
  defaults()->synchronize();
  setLoginKey(loginKey);
  fnd::NotificationCenter::defaultCenter().post(kSetUserLoginKeyNotification);
}

void DWUserManager::logout() {
  // 1, 2. The user record and the login key.
  for (const char* key : {kUserEmailKey, kUserProfileKey, kUserPhotoKey, kUserTypeKey, kFacebookUserIdKey,
                          kFacebookAccountIdKey}) {
    defaults()->removeObjectForKey(key);
  }
  secrets()->remove(kUserPasswordKey);
  // Passwords of linked networks that nothing reads back go too; the keys and
  // tokens the linked feeds use stay.
  secrets()->remove(kVinePasswordKey);
  secrets()->remove(kTwitterPasswordKey);
  secrets()->remove(kTumblrPasswordKey);
  setLoginKey(std::nullopt);
  defaults()->synchronize();
  // 3. The ad configuration as stored.
  auto config = DWConfigManager::sharedManager();
  // Skipped when no config info is stored.
  if (config->configInfo()) config->setDWIOConfigWithInfo(*config->configInfo());
  // 4. Facebook values.
  setFacebookToken(std::nullopt);
  setFacebookSecret(std::nullopt);
  setLoginType(std::nullopt);
  setFacebookLoginType(std::nullopt);
  // 5, 6. The Facebook session and the in-memory Facebook state.
  fb::Session::activeSession()->closeAndClearTokenInformation();
  facebookProfilePhoto_.reset();
  isFallbackForBuiltin_ = false;
  workaroundOneTimeRunFlag_ = false;
  isFacebookBusy_ = false;
  // 7. The likes of the session were this user's.
  DWVideoStateStore::sharedStore()->forgetAll();
}

// An empty id is sent as "". A reply is stored as the cleaned profile. Failures are only logged
// here, and the profile stays as it was.
void DWUserManager::fetchUserProfileWithId(const json& userId, const std::string& loginKey) {
  auto client = DWBuilderClient::sharedClient();
  if (!client) {
    DWLog("No builder backend: the user profile is not fetched");
    return;
  }
  const std::string id = IsEmpty(userId) ? std::string() : DWSetStringWithStringAndNullCheck("", userId);
  std::weak_ptr<DWUserManager> weak = weak_from_this();
  client->getUserWithUserLoginId(
      id, loginKey,
      [weak](const json& reply) {
        auto self = weak.lock();
        if (!self) return;
        DWLog("User profile: %s", fnd::jsonShape(reply).c_str());
        self->storeUserProfile(DWUserProfile(reply));
      },
      DWAlertingConnectionFailures(
          [](const fnd::Error& error) { DWLog("User profile not fetched: %s", error.localizedDescription.c_str()); }));
}

// --- User record ---------------------------------------------------------------------

std::string DWUserManager::getId() const {
  // A missing or empty stored id gives "".
  const auto id = defaults()->objectForKey(kUserIdKey);
  if (!id || IsEmpty(*id)) return "";
  return DWSetStringWithStringAndNullCheck("", *id);
}

std::string DWUserManager::getLoginKey() const { return textOrEmpty(loginKey_); }

std::string DWUserManager::getEmail() const { return textOrEmpty(defaults()->stringForKey(kUserEmailKey)); }

void DWUserManager::setEmail(const std::optional<std::string>& email) { setText(kUserEmailKey, email); }

std::string DWUserManager::getPassword() const { return textOrEmpty(secret(kUserPasswordKey)); }

void DWUserManager::setPassword(const std::optional<std::string>& password) { setSecret(kUserPasswordKey, password); }

// nullopt when no login type has been stored.
std::optional<std::string> DWUserManager::getLoginType() const { return defaults()->stringForKey(kUserTypeKey); }

void DWUserManager::setLoginType(const std::optional<std::string>& type) { setText(kUserTypeKey, type); }

std::optional<DWUserProfile> DWUserManager::userProfile() const {
  auto profile = defaults()->objectForKey(kUserProfileKey);
  // A stored value that is not an object counts as no profile.
  if (!profile || !profile->is_object()) return std::nullopt;
  return DWUserProfile(*profile);
}

bool DWUserManager::haveUserProfile() const {
  const auto profile = userProfile();
  return profile && !profile->isEmpty();
}

std::string DWUserManager::getUserValueByKey(const std::string& key) const {
  const auto profile = userProfile();
  return profile ? profile->valueText(key) : "";
}

std::optional<fnd::Date> DWUserManager::getBirthdate() const {
  const auto profile = userProfile();
  if (!profile || !profile->dob()) return std::nullopt;
  // For example, a dob "31-12-1990" is parsed with the dd-MM-yyyy pattern in the current zone.
  return birthdateFormatter().parse(*profile->dob());
}

std::optional<std::string> DWUserManager::getFormattedBirthdate() const {
  const auto date = getBirthdate();
  if (!date) return std::nullopt;
  return birthdateFormatter().format(*date);
}

void DWUserManager::storeUserProfile(const DWUserProfile& profile) {
  defaults()->setObject(kUserProfileKey, cleanedProfile(profile.entry()));
  defaults()->synchronize();
}

void DWUserManager::setUserValue(const json& value, const std::string& key) {
  if (value.is_null()) return;  // nothing usable to set: the profile stays as it is
  // The stored profile is cleaned first, and the whole object is rewritten with the one key set.
  json profile = cleanedProfile(userProfile().value_or(DWUserProfile()).entry());
  profile[key] = value;
  defaults()->setObject(kUserProfileKey, profile);
  defaults()->synchronize();
}

void DWUserManager::storeUserPhoto(const std::shared_ptr<gfx::Image>& image) {
  if (!image) return;
  // Stored as PNG. An image with no PNG data stores nothing.
  const auto png = image->pngData();
  if (!png) return;
  defaults()->setData(kUserPhotoKey, *png);
  defaults()->synchronize();
}

void DWUserManager::downloadUserImageWithURL(
    const std::string& url, std::function<void(bool success, std::shared_ptr<gfx::Image> image)> completion) {
  net::URLRequest request;
  request.method = "GET";
  request.url = url;
  // Held in a shared_ptr, so the fetch handler can test and call the single completion. An empty
  // completion is skipped.
  auto done = std::make_shared<decltype(completion)>(std::move(completion));
  std::weak_ptr<DWUserManager> weak = weak_from_this();
  // The status is not examined: only a failed exchange is a failure.
  net::fetch(std::move(request), [done, weak](const net::FetchResult& result) {
    if (result.error) {
      if (*done) (*done)(false, nullptr);
      return;
    }
    // An empty or undecodable body still counts as a success, with a null image and nothing
    // stored.
    std::shared_ptr<gfx::Image> image = result.body.empty() ? nullptr : gfx::Image::imageWithData(result.body);
    if (image) {
      // The photo is stored only while the manager lives. The completion runs regardless.
      if (auto self = weak.lock()) self->storeUserPhoto(image);
    }
    if (*done) (*done)(true, image);
  });
}

std::shared_ptr<gfx::Image> DWUserManager::getUserPhoto() const {
  const auto data = defaults()->dataForKey(kUserPhotoKey);
  if (!data || data->empty()) return nullptr;
  return gfx::Image::imageWithData(*data);
}

// --- Facebook values -----------------------------------------------------------------

void DWUserManager::setFacebookUserID(const std::optional<std::string>& value) { setText(kFacebookUserIdKey, value); }

void DWUserManager::setFacebookAccountID(const std::optional<std::string>& value) {
  setText(kFacebookAccountIdKey, value);
}

void DWUserManager::setFacebookToken(const std::optional<std::string>& value) { setSecret(kFacebookTokenKey, value); }

// "" when no token is stored.
std::string DWUserManager::facebookToken() const { return textOrEmpty(secret(kFacebookTokenKey)); }

void DWUserManager::setFacebookSecret(const std::optional<std::string>& value) { setSecret(kFacebookSecretKey, value); }

std::string DWUserManager::facebookSecret() const { return textOrEmpty(secret(kFacebookSecretKey)); }

void DWUserManager::setFacebookLoginType(const std::optional<std::string>& value) {
  setText(kFacebookLoginTypeKey, value);
}

// --- Player settings ---------------------------------------------------------------

void DWUserManager::setAutoplayOn(bool on) { setFlag(kSettingsAutoplayKey, on); }
// Until set, autoplay and continuous play read as on, and show location and Facebook read as off.
bool DWUserManager::settingAutoplayIsOn() const { return flag(kSettingsAutoplayKey, true); }
void DWUserManager::setContinuousPlayOn(bool on) { setFlag(kSettingContinuousPlayKey, on); }
bool DWUserManager::settingContinuousPlayIsOn() const { return flag(kSettingContinuousPlayKey, true); }
void DWUserManager::setShowLocationOn(bool on) { setFlag(kSettingsShowLocationKey, on); }
bool DWUserManager::settingShowLocationIsOn() const { return flag(kSettingsShowLocationKey, false); }
void DWUserManager::setFacebookOn(bool on) { setFlag(kSettingsFacebookKey, on); }
bool DWUserManager::settingFacebookIsOn() const { return flag(kSettingsFacebookKey, false); }

// --- Linked networks -----------------------------------------------------------------

void DWUserManager::setVineKey(const std::optional<std::string>& key) { setSecret(kVineKeyKey, key); }
void DWUserManager::setVineUsername(const std::optional<std::string>& name) { setText(kVineUsernameKey, name); }
void DWUserManager::setVinePassword(const std::optional<std::string>& password) {
  setSecret(kVinePasswordKey, password);
}
std::optional<std::string> DWUserManager::vineKey() const { return secret(kVineKeyKey); }

void DWUserManager::vineLoginWithUserName(const std::optional<std::string>& name,
                                          const std::optional<std::string>& password,
                                          const std::optional<std::string>& vineKey) {
  setVineKey(vineKey);
  setVineUsername(name);
  setVinePassword(password);
  defaults()->synchronize();
}

void DWUserManager::vineLogout() {
  // The client's value is cleared only when a builder client exists.
  if (auto client = DWBuilderClient::sharedClient()) client->setVineUserK(std::nullopt);
  setVineKey(std::nullopt);
  setVineUsername(std::nullopt);
  setVinePassword(std::nullopt);
  // The alert is shown, then dismissed after 0.75 s through showAlertAndDismiss.
  auto alert = ui::AlertView::make("", "Logout Successfully");
  alert->show();
  showAlertAndDismiss(alert, 0.75f);
}

void DWUserManager::setInstagramAccessToken(const std::optional<std::string>& token) {
  setSecret(kInstagramAccessTokenKey, token);
}

std::optional<std::string> DWUserManager::instagramAccessToken() const { return secret(kInstagramAccessTokenKey); }

void DWUserManager::setTumblrWithTokenAndTokenSecret(const std::optional<std::string>& token,
                                                     const std::optional<std::string>& secret) {
  setTumblrWithTokenAndTokenSecretAllowEmpty(token, secret, false);
}

void DWUserManager::setTumblrWithTokenAndTokenSecretAllowEmpty(const std::optional<std::string>& token,
                                                               const std::optional<std::string>& secret,
                                                               bool allowEmpty) {
  // Unless allowEmpty is set, an empty token or secret leaves the stored pair unchanged. With
  // allowEmpty, a missing side is simply left out. For example, token "t" with no secret stores
  // {"OAuthToken":"t"}.
  if (!allowEmpty && (IsEmpty(token) || IsEmpty(secret))) return;
  json pair = json::object();
  if (token) pair["OAuthToken"] = *token;
  if (secret) pair["OAuthTokenSecret"] = *secret;
  setSecret(kTumblrAccessTokensKey, fnd::jsonText(pair));
}

std::optional<json> DWUserManager::tumblrAccessTokens() const {
  const auto stored = secret(kTumblrAccessTokensKey);
  if (!stored) return std::nullopt;
  // Text that does not parse, or is not an object, gives nullopt.
  auto pair = fnd::parseJson(*stored);
  if (!pair || !pair->is_object()) return std::nullopt;
  return pair;
}

void DWUserManager::enableTwitterAccountWithUsername(const std::optional<std::string>& name,
                                                     const std::optional<std::string>& password) {
  // The username goes to the defaults file and the password to the secret store. A nullopt removes
  // either one.
  setText(kTwitterUsernameKey, name);
  setSecret(kTwitterPasswordKey, password);
}

void DWUserManager::disableTwitterAccount() {
  setText(kTwitterUsernameKey, std::nullopt);
  setSecret(kTwitterPasswordKey, std::nullopt);
}

void DWUserManager::enableTumblrAccountWithUsername(const std::optional<std::string>& name,
                                                    const std::optional<std::string>& password) {
  setText(kTumblrUsernameKey, name);
  setSecret(kTumblrPasswordKey, password);
}

void DWUserManager::disableTumblrAccount() {
  setText(kTumblrUsernameKey, std::nullopt);
  setSecret(kTumblrPasswordKey, std::nullopt);
}
