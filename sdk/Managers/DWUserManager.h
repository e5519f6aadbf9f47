#pragma once
// The process-wide user session: whether a user is signed in to the builder
// backend (the login key, in memory only), the stored user record (id,
// e-mail, password, login type, profile, photo) used by the re-login at
// start, the Facebook values kept for the social requests, the credentials of
// the linked social networks and the player settings.
//
// Plain values live in the user defaults, one key each; every password, token
// and secret lives in the secret store instead, under the same key name.
// Every getter reads the store at each call; every write is synchronised at
// once. Text getters give "" for a missing value where the record says so.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "fnd/Clock.h"
#include "fnd/Dictionary.h"
#include "fnd/Log.h"
#include "gfx/Image.h"
#include "sdk/DataObjects/DWUserProfile.h"

class DWUserManager : public std::enable_shared_from_this<DWUserManager> {
public:
  // Notification posted when a login key has been set (object nil).
  static constexpr const char* kSetUserLoginKeyNotification = "DWSetUserLoginKey";

  // Keys of the user record.
  static constexpr const char* kUserIdKey = "DWUserId";
  static constexpr const char* kUserEmailKey = "DWUserEmail";
  static constexpr const char* kUserPasswordKey = "DWUserPassword";  // secret
  static constexpr const char* kUserTypeKey = "DWUserType";
  static constexpr const char* kUserProfileKey = "DWUserProfile";
  static constexpr const char* kUserPhotoKey = "DWUserPhoto";
  static constexpr const char* kFirstTimeKey = "DWFirstTime";
  // Facebook.
  static constexpr const char* kFacebookUserIdKey = "DWFacebookUserId";
  static constexpr const char* kFacebookAccountIdKey = "kFacebookAccountId";
  static constexpr const char* kFacebookTokenKey = "kFacebookToken";    // secret
  static constexpr const char* kFacebookSecretKey = "kFacebookSecret";  // secret
  static constexpr const char* kFacebookLoginTypeKey = "kFacebookLoginType";
  // Player settings.
  static constexpr const char* kSettingsAutoplayKey = "kSettingsAutoplay";
  static constexpr const char* kSettingContinuousPlayKey = "kSettingContinuousPlay";
  static constexpr const char* kSettingsShowLocationKey = "kSettingsShowLocation";
  static constexpr const char* kSettingsFacebookKey = "kSettingsFacebook";
  // Linked networks.
  static constexpr const char* kVineKeyKey = "DWVineKey";                      // secret
  static constexpr const char* kVineUsernameKey = "DWVineUsername";
  static constexpr const char* kVinePasswordKey = "DWVinePassword";            // secret
  static constexpr const char* kInstagramAccessTokenKey = "DWInstagramAccessToken";  // secret
  static constexpr const char* kTumblrAccessTokensKey = "DWTumblrAccessTokens";      // secret
  static constexpr const char* kTwitterUsernameKey = "DWTwitterUsername";
  static constexpr const char* kTwitterPasswordKey = "DWTwitterPassword";      // secret
  static constexpr const char* kTumblrUsernameKey = "DWTumblrUsername";
  static constexpr const char* kTumblrPasswordKey = "DWTumblrPassword";        // secret

  DWUserManager();

  // Made once; on the installation's first run it switches autoplay on.
  static std::shared_ptr<DWUserManager> sharedManager();

  // --- Session -----------------------------------------------------------------
  // YES at the first call ever on this installation.
  bool isFirstTime();
  // YES while a (non-empty) login key is held.
  bool isUserLoggedIn() const;
  // Stores the user id (as the login reply gives it), keeps the login key and
  // posts "DWSetUserLoginKey".
  void loginSucceededWithId(const nlohmann::json& userId, const std::optional<std::string>& loginKey);
  // Signs out: forgets the user record, the login key and the Facebook
  // values, and re-applies the stored ad configuration.
  void logout();
  // Reads the user's profile from the builder backend (user/get) and stores
  // it; a failure leaves the stored profile as it was.
  void fetchUserProfileWithId(const nlohmann::json& userId, const std::string& loginKey);
  const std::optional<std::string>& loginKey() const { return loginKey_; }
  void setLoginKey(std::optional<std::string> key) {
    loginKey_ = std::move(key);
    heldLoginKey_.set(loginKey_.value_or(""));
  }

  // --- User record ---------------------------------------------------------------
  std::string getId() const;
  std::string getLoginKey() const;
  std::string getEmail() const;
  void setEmail(const std::optional<std::string>& email);
  std::string getPassword() const;
  void setPassword(const std::optional<std::string>& password);
  std::optional<std::string> getLoginType() const;
  void setLoginType(const std::optional<std::string>& type);
  // The stored profile; none when none is stored.
  std::optional<DWUserProfile> userProfile() const;
  bool haveUserProfile() const;
  // The profile's value as a text ("" when empty or absent).
  std::string getUserValueByKey(const std::string& key) const;
  // The profile's "dob" read as "dd-MM-yyyy" (midnight in the current time zone).
  std::optional<fnd::Date> getBirthdate() const;
  std::optional<std::string> getFormattedBirthdate() const;
  // Keeps a copy of the whole record in which every empty value (null, "",
  // [], {}) is "".
  void storeUserProfile(const DWUserProfile& profile);
  // Sets one key of the stored profile (a null value leaves it unchanged).
  void setUserValue(const nlohmann::json& value, const std::string& key);
  void storeUserPhoto(const std::shared_ptr<gfx::Image>& image);
  // Fetches the photo with a plain GET. A transport failure gives (NO, null);
  // otherwise the bytes are read as an image, stored when they are one, and
  // the completion gets (YES, image or null). It runs on the main loop.
  void downloadUserImageWithURL(const std::string& url,
                                std::function<void(bool success, std::shared_ptr<gfx::Image> image)> completion);
  std::shared_ptr<gfx::Image> getUserPhoto() const;

  // --- Facebook values ---------------------------------------------------------
  void setFacebookUserID(const std::optional<std::string>& value);
  void setFacebookAccountID(const std::optional<std::string>& value);
  void setFacebookToken(const std::optional<std::string>& value);
  std::string facebookToken() const;
  void setFacebookSecret(const std::optional<std::string>& value);
  std::string facebookSecret() const;
  void setFacebookLoginType(const std::optional<std::string>& value);
  const std::shared_ptr<gfx::Image>& getFacebookProfilePhoto() const { return facebookProfilePhoto_; }
  void setFacebookProfilePhoto(std::shared_ptr<gfx::Image> photo) { facebookProfilePhoto_ = std::move(photo); }
  bool isUIDisallowed() const { return isUIDisallowed_; }
  void setIsUIDisallowed(bool v) { isUIDisallowed_ = v; }
  bool needToStayAtSettingsPage() const { return needToStayAtSettingsPage_; }
  void setNeedToStayAtSettingsPage(bool v) { needToStayAtSettingsPage_ = v; }
  bool isFacebookBusy() const { return isFacebookBusy_; }
  void setIsFacebookBusy(bool v) { isFacebookBusy_ = v; }
  bool workaroundOneTimeRunFlag() const { return workaroundOneTimeRunFlag_; }
  void setWorkaroundOneTimeRunFlag(bool v) { workaroundOneTimeRunFlag_ = v; }
  bool isFallbackForBuiltin() const { return isFallbackForBuiltin_; }
  void setIsFallbackForBuiltin(bool v) { isFallbackForBuiltin_ = v; }

  // --- Facebook sign-in, session and publish permission (DWUserManager+Facebook.cpp)
  static constexpr const char* kFinishedLoginFacebookNotification = "DWFinishedLoginFacebook";
  static constexpr const char* kReloadMenuNotification = "DWNotificationReloadMenu";
  // Results: success {"response": json} / {"status": text} / {"result": json}
  // (nullopt for a sign-in with login switched off); failure {"error": a
  // text or an fnd::Error}. Each call ends in exactly one of its callbacks.
  // A failure that the session has already shown to the user in an alert of
  // its own carries YES under kFacebookAlertShownKey: the screen that made
  // the call shows nothing more for it.
  using FacebookCallback = std::function<void(const std::optional<fnd::Dictionary>&)>;
  static constexpr const char* kFacebookAlertShownKey = "alertShown";
  static bool facebookFailureWasShown(const std::optional<fnd::Dictionary>& report);
  void facebookLoginWithSuccess(FacebookCallback success, FacebookCallback failure);
  nlohmann::json facebookSetUserWithDict(const nlohmann::json& user);
  void storeUser(const nlohmann::json& user, const nlohmann::json& info, const nlohmann::json& reply);
  // 0.35 s later, the registration's first and last name for those the
  // session has no value for yet.
  void fillInNamesLater(const nlohmann::json& info);
  std::string registerFacebookAppErrorMessage() const;
  bool facebookSessionIsOpen() const;
  std::string facebookAccessToken() const;
  void facebookHandleDidBecomeActive();
  void deactivateFacebookSession();
  void cleanFacebookInfo();
  void facebookRequestPublishPermissionWithSuccess(FacebookCallback success, FacebookCallback failure);
  void facebookProfilePhotoWithSuccess(FacebookCallback success, FacebookCallback failure);
  void facebookFetchProfilePhoto();
  void fbResync();
  void handleBackToLogin();
  void fallbackAuthentication();
  const std::string& facebookDeviceLoginCode() const { return facebookDeviceLoginCode_; }
  void setFacebookDeviceLoginCode(std::string code) { facebookDeviceLoginCode_ = std::move(code); }

  // --- Player settings -----------------------------------------------------------
  void setAutoplayOn(bool on);
  bool settingAutoplayIsOn() const;  // YES when never set
  void setContinuousPlayOn(bool on);
  bool settingContinuousPlayIsOn() const;  // YES when never set
  void setShowLocationOn(bool on);
  bool settingShowLocationIsOn() const;
  void setFacebookOn(bool on);
  bool settingFacebookIsOn() const;

  // --- Linked networks -----------------------------------------------------------
  void setVineKey(const std::optional<std::string>& key);
  void setVineUsername(const std::optional<std::string>& name);
  void setVinePassword(const std::optional<std::string>& password);
  std::optional<std::string> vineKey() const;
  void vineLoginWithUserName(const std::optional<std::string>& name, const std::optional<std::string>& password,
                             const std::optional<std::string>& vineKey);
  // Forgets the Vine values and the backend client's in-memory Vine key, and
  // shows "Logout Successfully" for 0.75 s.
  void vineLogout();

  void setInstagramAccessToken(const std::optional<std::string>& token);
  std::optional<std::string> instagramAccessToken() const;

  // Stores the pair only when both halves are non-empty.
  void setTumblrWithTokenAndTokenSecret(const std::optional<std::string>& token,
                                        const std::optional<std::string>& secret);
  // Stores the pair when allowed, or when both halves are non-empty.
  void setTumblrWithTokenAndTokenSecretAllowEmpty(const std::optional<std::string>& token,
                                                  const std::optional<std::string>& secret, bool allowEmpty);
  // {"OAuthToken": ..., "OAuthTokenSecret": ...}, nullopt when none.
  std::optional<nlohmann::json> tumblrAccessTokens() const;

  void enableTwitterAccountWithUsername(const std::optional<std::string>& name,
                                        const std::optional<std::string>& password);
  void disableTwitterAccount();
  void enableTumblrAccountWithUsername(const std::optional<std::string>& name,
                                       const std::optional<std::string>& password);
  void disableTumblrAccount();

  // The keys of every value this session keeps in the secret store.
  static std::vector<std::string> secretKeys();

private:
  void migrateSecretsOutOfDefaults();

  std::optional<std::string> loginKey_;
  // The login key, held as a secret while the user is logged in.
  fnd::HeldSecret heldLoginKey_;
  std::shared_ptr<gfx::Image> facebookProfilePhoto_;
  bool isUIDisallowed_ = false;
  bool needToStayAtSettingsPage_ = false;
  bool isFacebookBusy_ = false;
  bool workaroundOneTimeRunFlag_ = false;
  bool isFallbackForBuiltin_ = false;
  std::string facebookDeviceLoginCode_;
};

namespace dw {
// The short name files take into their anonymous namespace (`using dw::user;`).
inline std::shared_ptr<DWUserManager> user() { return DWUserManager::sharedManager(); }
}  // namespace dw
