/*
 * Tests the shared user manager: first-run settings, login and session state, logout cleanup,
 * keeping credentials out of the defaults file and the log, moving credentials out of an older
 * defaults file, profile values, birthdate parsing, photo storage and linked networks. Most tests
 * change state through the manager, call restart() to act as a new process on the same data
 * folder, and read the state back through a newly created manager. What survives that step is only
 * what was written to disk or to the secret store. Notifications are counted through the default
 * notification center, and alerts are read through the alert journal test peer.
 */
#include "sdk/Managers/DWUserManager.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "facebook/Session.h"
#include "fnd/Bundle.h"
#include "fnd/Device.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/Paths.h"
#include "fnd/Text.h"
#include "fnd/ProcessState.h"
#include "fnd/SecretStore.h"
#include "fnd/UserDefaults.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWSDKValues.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWTwitterCore.h"
#include "support/PlatformTest.h"
#include "ui/AlertView.h"
#include "ui/testing/AlertViewTestPeer.h"

namespace {

using nlohmann::json;

// The helpers look up the shared singletons on every call, so after restart() they return the
// newly made instances. A pointer held across restart() keeps the old instance, which
// SessionAcrossARestart uses to check that a new one was made.
class DWUserManagerTest : public testing_support::PlatformTest {
protected:
  std::shared_ptr<DWUserManager> users() { return DWUserManager::sharedManager(); }
  std::shared_ptr<fnd::UserDefaults> defaults() { return fnd::UserDefaults::standard(); }
  // A new process on the same data folder: every shared object is made anew
  // and reads what the previous one stored.
  void restart() {
    // The folder is saved before the reset and set again after it, so the objects made next read
    // the files the previous ones wrote.
    const auto dir = fnd::Paths::dataDirectory();
    fnd::resetProcessState();
    fnd::Paths::setDataDirectory(dir);
  }
  // Reads the raw bytes on disk, so tests search what was actually written rather than what the
  // defaults object returns.
  static std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// Creating the manager for the first time stores DWFirstTime and switches autoplay on. Once the
// flag is stored, later creations leave the autoplay key alone, so a false set by the user
// survives a restart.
TEST_F(DWUserManagerTest, FirstRunSwitchesAutoplayOnOnce) {
  EXPECT_FALSE(defaults()->hasKey("DWFirstTime"));
  // Calling users() creates the manager, and the first-run work happens during that creation,
  // before any setter is called.
  users();
  EXPECT_EQ(defaults()->stringForKey("DWFirstTime"), "NO");
  EXPECT_TRUE(defaults()->hasKey("kSettingsAutoplay"));
  EXPECT_TRUE(users()->settingAutoplayIsOn());
  EXPECT_FALSE(users()->isFirstTime());

  users()->setAutoplayOn(false);
  restart();
  EXPECT_FALSE(users()->settingAutoplayIsOn());  // nothing written at creation now
}

// With DWFirstTime already stored, no setting key is written, so the getters return their built-in
// defaults: autoplay and continuous play on, location and Facebook off.
TEST_F(DWUserManagerTest, SettingsDefaultsAndPersistence) {
  defaults()->setString("DWFirstTime", "NO");  // not a first run: nothing switched
  auto u = users();
  EXPECT_FALSE(defaults()->hasKey("kSettingsAutoplay"));
  EXPECT_TRUE(u->settingAutoplayIsOn());
  EXPECT_TRUE(u->settingContinuousPlayIsOn());
  EXPECT_FALSE(u->settingShowLocationIsOn());
  EXPECT_FALSE(u->settingFacebookIsOn());

  u->setContinuousPlayOn(false);
  u->setShowLocationOn(true);
  u->setFacebookOn(true);
  EXPECT_FALSE(u->settingContinuousPlayIsOn());
  restart();
  EXPECT_FALSE(users()->settingContinuousPlayIsOn());
  EXPECT_TRUE(users()->settingShowLocationIsOn());
  EXPECT_TRUE(users()->settingFacebookIsOn());
}

TEST_F(DWUserManagerTest, SessionAcrossARestart) {
  auto u = users();
  EXPECT_FALSE(u->isUserLoggedIn());
  int posted = 0;
  fnd::NotificationCenter::defaultCenter().addObserver(this, "DWSetUserLoginKey",
                                                       [&](const fnd::Notification&) { ++posted; });
  u->setEmail(std::string("a@b.example"));
  u->setPassword(std::string("pa55word"));
  u->setLoginType(std::string("DIRECT"));
  // The id is passed as JSON; the number 812 is read back as the string "812". The call posts
  // DWSetUserLoginKey once.
  u->loginSucceededWithId(json(812), std::string("LK-1"));
  EXPECT_EQ(posted, 1);
  EXPECT_TRUE(u->isUserLoggedIn());
  EXPECT_EQ(u->getId(), "812");
  EXPECT_EQ(u->getLoginKey(), "LK-1");
  // A null profile value is stored as an empty string, as the lastName check after the restart
  // shows; the empty country stays empty.
  u->storeUserProfile(DWUserProfile(
      nlohmann::json{{"firstName", "Ann"}, {"lastName", nullptr}, {"country", ""}, {"dob", "31-12-1990"}}));

  restart();
  auto fresh = users();
  // restart() made a new manager, so the pointer held from before differs from it.
  EXPECT_NE(fresh, u);
  EXPECT_FALSE(fresh->isUserLoggedIn());  // the login key lives in memory only
  EXPECT_EQ(fresh->getLoginKey(), "");
  // The id, email, password, login type and profile all come back in the new process; only the key
  // is gone.
  EXPECT_EQ(fresh->getId(), "812");
  EXPECT_EQ(fresh->getEmail(), "a@b.example");
  EXPECT_EQ(fresh->getPassword(), "pa55word");
  EXPECT_EQ(fresh->getLoginType(), "DIRECT");
  EXPECT_TRUE(fresh->haveUserProfile());
  EXPECT_EQ(fresh->getUserValueByKey("firstName"), "Ann");
  EXPECT_EQ(fresh->userProfile()->entry().at("lastName"), "");
  EXPECT_EQ(fresh->userProfile()->entry().at("country"), "");
  // An unknown profile key gives an empty string, not an absent value.
  EXPECT_EQ(fresh->getUserValueByKey("missing"), "");
}

// An empty key still stores the id and posts the notification once, but the user does not count as
// logged in, so being logged in depends on a non-empty key.
TEST_F(DWUserManagerTest, EmptyLoginKeyStaysSignedOut) {
  int posted = 0;
  fnd::NotificationCenter::defaultCenter().addObserver(this, "DWSetUserLoginKey",
                                                       [&](const fnd::Notification&) { ++posted; });
  users()->loginSucceededWithId(json("u-7"), std::string(""));
  EXPECT_FALSE(users()->isUserLoggedIn());
  EXPECT_EQ(users()->getId(), "u-7");
  EXPECT_EQ(posted, 1);
}

TEST_F(DWUserManagerTest, Logout) {
  auto u = users();
  auto config = DWConfigManager::sharedManager();
  u->setEmail(std::string("a@b.example"));
  u->setPassword(std::string("pa55word"));
  u->setLoginType(std::string("FACEBOOK"));
  u->storeUserProfile(DWUserProfile(nlohmann::json{{"firstName", "Ann"}}));
  u->storeUserPhoto(gfx::Image::make(3, 3, gfx::Color::redColor()));
  u->setFacebookUserID(std::string("a@b.example"));
  u->setFacebookAccountID(std::string("fb-1"));
  u->setFacebookToken(std::string("fbtok"));
  u->setFacebookSecret(std::string("fbsec"));
  u->setFacebookLoginType(std::string("builtin"));
  u->setIsFacebookBusy(true);
  u->setWorkaroundOneTimeRunFlag(true);
  u->setIsFallbackForBuiltin(true);
  u->setIsUIDisallowed(true);
  u->setFacebookProfilePhoto(gfx::Image::make(1, 1));
  // The active Facebook session is taken before logout so its state can be checked afterwards.
  auto session = fb::Session::activeSession();
  u->setVineKey(std::string("vk"));
  u->setInstagramAccessToken(std::string("igtok"));
  u->setTumblrWithTokenAndTokenSecret(std::string("tt"), std::string("ts"));
  u->setContinuousPlayOn(false);
  // Logging in last gives logout a live session to end. The ad configuration is stored so that
  // logout has something to apply again.
  u->loginSucceededWithId(json("42"), std::string("LK"));
  config->setConfigInfo(json{{"adStatus", "ENABLED"}});

  u->logout();
  EXPECT_FALSE(u->isUserLoggedIn());
  EXPECT_EQ(u->getId(), "42");  // survives
  EXPECT_EQ(u->getEmail(), "");
  EXPECT_EQ(u->getPassword(), "");
  // After logout the login type and the profile become absent, not empty, while the email and
  // password read as empty strings.
  EXPECT_FALSE(u->getLoginType());
  EXPECT_FALSE(u->haveUserProfile());
  EXPECT_FALSE(u->userProfile());
  EXPECT_FALSE(u->getUserPhoto());
  EXPECT_EQ(u->facebookToken(), "");
  EXPECT_EQ(u->facebookSecret(), "");
  // The Facebook keys are removed from defaults and the password from the secret store.
  EXPECT_FALSE(defaults()->hasKey("DWFacebookUserId"));
  EXPECT_FALSE(defaults()->hasKey("kFacebookAccountId"));
  EXPECT_FALSE(defaults()->hasKey("kFacebookLoginType"));
  EXPECT_FALSE(fnd::SecretStore::shared()->get("DWUserPassword"));
  EXPECT_EQ(session->state(), fb::SessionState::Closed);
  EXPECT_FALSE(u->getFacebookProfilePhoto());
  EXPECT_FALSE(u->isFacebookBusy());
  EXPECT_FALSE(u->workaroundOneTimeRunFlag());
  EXPECT_FALSE(u->isFallbackForBuiltin());
  EXPECT_TRUE(u->isUIDisallowed());  // untouched
  // The stored ad configuration was applied again.
  EXPECT_TRUE(config->areAdsEnabled());
  // Linked networks and settings stay.
  EXPECT_EQ(u->vineKey(), "vk");
  EXPECT_EQ(u->instagramAccessToken(), "igtok");
  EXPECT_EQ(u->tumblrAccessTokens(), json({{"OAuthToken", "tt"}, {"OAuthTokenSecret", "ts"}}));
  EXPECT_FALSE(u->settingContinuousPlayIsOn());
  EXPECT_EQ(defaults()->stringForKey("DWFirstTime"), "NO");
}

// Sets every kind of credential, lets the defaults file be written, then checks that the file
// holds none of them while the getters still return each one in a new process.
TEST_F(DWUserManagerTest, NoSecretInTheDefaultsFile) {
  auto u = users();
  // Each value is distinct, so finding any one of them in the file names the setter that wrote it.
  // Index 3 is the Vine key and index 4 the Vine password.
  const std::vector<std::string> secrets = {"pa55-user", "fb-token-9", "fb-secret-9", "vine-key-9", "vine-pass-9",
                                            "ig-token-9", "tumblr-token-9", "tumblr-secret-9", "tw-pass-9",
                                            "tumblr-pass-9"};
  u->setPassword(secrets[0]);
  u->setFacebookToken(secrets[1]);
  u->setFacebookSecret(secrets[2]);
  // The arguments are user name, password, key, which is why secrets[4] comes before secrets[3].
  u->vineLoginWithUserName(std::string("vine-user"), secrets[4], secrets[3]);
  u->setInstagramAccessToken(secrets[5]);
  u->setTumblrWithTokenAndTokenSecret(secrets[6], secrets[7]);
  u->enableTwitterAccountWithUsername(std::string("tw-user"), secrets[8]);
  u->enableTumblrAccountWithUsername(std::string("tb-user"), secrets[9]);
  u->setEmail(std::string("a@b.example"));
  runUntilIdle();  // the turn's changes are written

  const std::string stored = fileText(defaults()->path());
  // The email and the Vine user name are meant to be in the file; finding them shows this is the
  // file the defaults write, so the absence checks below mean something.
  ASSERT_NE(stored.find("a@b.example"), std::string::npos);  // the file is the one written
  ASSERT_NE(stored.find("vine-user"), std::string::npos);
  // Streaming the secret into the failure message names the value that was found.
  for (const auto& secret : secrets) EXPECT_EQ(stored.find(secret), std::string::npos) << secret;

  // The getters still give the values back, also in the next process.
  restart();
  auto fresh = users();
  EXPECT_EQ(fresh->getPassword(), secrets[0]);
  EXPECT_EQ(fresh->facebookToken(), secrets[1]);
  EXPECT_EQ(fresh->facebookSecret(), secrets[2]);
  EXPECT_EQ(fresh->vineKey(), secrets[3]);
  EXPECT_EQ(fresh->instagramAccessToken(), secrets[5]);
  EXPECT_EQ(fresh->tumblrAccessTokens(), json({{"OAuthToken", secrets[6]}, {"OAuthTokenSecret", secrets[7]}}));
}

// The log hides the value of every key the application keeps in its secret
// store, and of every key a credential travels under, however a line writes
// it: "DWVineKey", "userKey", "oauth_verifier" and "DWPreviewKey" once passed.
TEST_F(DWUserManagerTest, EverySecretKeyStaysOutOfTheLog) {
  // Starts from the manager's own secret-store keys, then adds a Twitter saved-access key with an
  // example suffix, the Facebook token cache key, the advertising identifier key and names that
  // credentials travel under.
  std::vector<std::string> keys = DWUserManager::secretKeys();
  keys.push_back(std::string(DWTwitterCore::kSavedAccessBodyKeyPrefix) + "a1b2c3d4e5");
  keys.push_back(fb::kTokenCacheKey);
  keys.push_back(fnd::kAdvertisingIdentifierKey);
  for (const char* key : {"userKey", "loginKey", "access_key", "oauth_verifier", "oauth_token", "oauth_token_secret",
                          "access_token", "DWPreviewKey", "DWAppBundleKey", "iDFA", "password", "sourceToken",
                          "sourceSecret"})
    keys.push_back(key);
  // Keeps the key list from shrinking to a short list that would leave the loop little to check.
  ASSERT_GE(DWUserManager::secretKeys().size(), 9u);
  // A distinctive marker stands in for the value, so a find in the journal matches only a leaked
  // value and no other text.
  const std::string marker = "MARKER-7f3a";
  for (const auto& key : keys) {
    // Each key is written in six shapes: a query parameter with another one after it, compact
    // JSON, JSON with a space, colon-space, spaced equals and single-quoted pairs. The value must
    // be hidden in every shape.
    for (const std::string& line :
         {key + "=" + marker + "&next=1", "{\"" + key + "\":\"" + marker + "\"}", "{\"" + key + "\": \"" + marker + "\"}",
          key + ": " + marker, key + " = " + marker, "'" + key + "': '" + marker + "'"}) {
      // The journal is cleared before each line, so the find sees only what that single DWLog call
      // wrote.
      fnd::clearLogJournal();
      DWLog("%s", line.c_str());
      EXPECT_EQ(fnd::logJournal().find(marker), std::string::npos) << line;
    }
  }
}

TEST_F(DWUserManagerTest, SecretsLeftInAnOldDefaultsFileAreMovedOut) {
  defaults()->setString("DWUserPassword", "old-pass");
  defaults()->setObject("DWTumblrAccessTokens", json{{"OAuthToken", "a"}, {"OAuthTokenSecret", "b"}});
  // Flushes the credentials to disk before the restart, so the new process finds them in the
  // defaults file.
  defaults()->synchronize();
  restart();
  auto u = users();
  // The new manager still returns the old values even though it moves them out of the defaults.
  EXPECT_EQ(u->getPassword(), "old-pass");
  EXPECT_EQ(u->tumblrAccessTokens(), json({{"OAuthToken", "a"}, {"OAuthTokenSecret", "b"}}));
  // The removal is written on a later turn, so the loop runs before the file is read.
  runUntilIdle();
  const std::string stored = fileText(defaults()->path());
  EXPECT_EQ(stored.find("old-pass"), std::string::npos);
  EXPECT_FALSE(defaults()->hasKey("DWUserPassword"));
}

TEST_F(DWUserManagerTest, Profile) {
  auto u = users();
  EXPECT_FALSE(u->userProfile());
  EXPECT_FALSE(u->haveUserProfile());
  // Setting a value when there is no profile creates a profile with that single key.
  u->setUserValue(json("Bo"), "firstName");
  EXPECT_EQ(u->userProfile(), DWUserProfile(json({{"firstName", "Bo"}})));
  u->setUserValue(json(nullptr), "firstName");  // nothing usable: unchanged
  EXPECT_EQ(u->getUserValueByKey("firstName"), "Bo");

  // Storing normalizes the values: an array becomes an empty string, a number stays a number and
  // whitespace is kept. getUserValueByKey then turns the number 0 into "0".
  u->storeUserProfile(DWUserProfile(nlohmann::json{{"a", json::array()}, {"b", 0}, {"c", " "}, {"dob", "31-12-1990"}}));
  EXPECT_EQ(u->userProfile(), DWUserProfile(json({{"a", ""}, {"b", 0}, {"c", " "}, {"dob", "31-12-1990"}})));
  EXPECT_EQ(u->getUserValueByKey("b"), "0");
  // An empty object leaves no profile.
  u->storeUserProfile(DWUserProfile(json::object()));
  EXPECT_FALSE(u->haveUserProfile());
}

TEST_F(DWUserManagerTest, Birthdate) {
  // The time zone is fixed so the parsed date gives a fixed number of seconds. The date is parsed
  // as day-month-year only; a year-first string gives neither a birthdate nor formatted text.
  fnd::setCurrentTimeZoneName(std::string("UTC"));
  auto u = users();
  EXPECT_FALSE(u->getBirthdate());
  u->storeUserProfile(DWUserProfile(nlohmann::json{{"dob", "31-12-1990"}}));
  ASSERT_TRUE(u->getBirthdate());
  EXPECT_EQ(u->getBirthdate()->secondsSince1970, 662601600);  // 1990-12-31T00:00:00Z
  EXPECT_EQ(u->getFormattedBirthdate(), "31-12-1990");
  u->storeUserProfile(DWUserProfile(nlohmann::json{{"dob", "1990-12-31"}}));
  EXPECT_FALSE(u->getBirthdate());
  EXPECT_FALSE(u->getFormattedBirthdate());
}

TEST_F(DWUserManagerTest, Photo) {
  auto u = users();
  EXPECT_FALSE(u->getUserPhoto());
  u->storeUserPhoto(gfx::Image::make(6, 4, gfx::Color::redColor()));
  // Storing nullptr does not clear the photo; the 6 by 4 image is still returned, as its width of
  // 6 shows.
  u->storeUserPhoto(nullptr);
  auto photo = u->getUserPhoto();
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->pixelWidth(), 6);
}

TEST_F(DWUserManagerTest, LinkedNetworks) {
  auto u = users();
  EXPECT_FALSE(u->vineKey());
  EXPECT_FALSE(u->instagramAccessToken());
  EXPECT_FALSE(u->tumblrAccessTokens());

  u->setTumblrWithTokenAndTokenSecret(std::string("t"), std::string("s"));
  // The plain setter ignores a pair with an empty or absent part and keeps the first pair. The
  // AllowEmpty variant with true stores empty strings.
  u->setTumblrWithTokenAndTokenSecret(std::string("t2"), std::string(""));  // ignored
  u->setTumblrWithTokenAndTokenSecret(std::nullopt, std::string("s2"));       // ignored
  EXPECT_EQ(u->tumblrAccessTokens(), json({{"OAuthToken", "t"}, {"OAuthTokenSecret", "s"}}));
  u->setTumblrWithTokenAndTokenSecretAllowEmpty(std::string(""), std::string(""), true);
  EXPECT_EQ(u->tumblrAccessTokens(), json({{"OAuthToken", ""}, {"OAuthTokenSecret", ""}}));

  // The backend client holds the Vine key in memory too; nothing is sent here.
  fnd::Bundle::setMainInfo({{"DWBuilderProductionHost", "http://127.0.0.1:9"}});
  DWSetDriftWellSDKAppKey("app-key");
  DWSetDriftWellSDKAppBuildID("7");
  auto client = DWBuilderClient::sharedClient();
  ASSERT_TRUE(client);
  client->setVineUserK(std::string("key"));
  u->vineLoginWithUserName(std::string("name"), std::string("pw"), std::string("key"));
  EXPECT_EQ(u->vineKey(), "key");
  EXPECT_EQ(defaults()->stringForKey("DWVineUsername"), "name");
  // vineLogout clears the key in the client as well as in the manager, removes the user name from
  // defaults and removes the password from the secret store.
  u->vineLogout();
  EXPECT_FALSE(client->vineUserKey());
  EXPECT_FALSE(u->vineKey());
  EXPECT_FALSE(defaults()->hasKey("DWVineUsername"));
  EXPECT_FALSE(fnd::SecretStore::shared()->get("DWVinePassword"));
  u->vineLogout();  // nothing stored: the alert all the same
  const auto& alerts = ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared());
  // Each of the two logouts queued one alert with an empty title, a fixed message and no buttons.
  ASSERT_EQ(alerts.size(), 2u);
  for (const auto& alert : alerts) {
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), "Logout Successfully");
    EXPECT_EQ(alert->numberOfButtons(), 0);
  }
  // At 0.7 seconds the second alert is still shown, and 0.05 seconds later both are gone, so the
  // alerts dismiss themselves within that window.
  advance(0.7);
  EXPECT_TRUE(alerts[1]->isVisible());
  advance(0.05);
  EXPECT_FALSE(alerts[0]->isVisible());
  EXPECT_FALSE(alerts[1]->isVisible());

  u->setInstagramAccessToken(std::string("ig"));
  EXPECT_EQ(u->instagramAccessToken(), "ig");
  // Passing nullopt clears the Instagram token.
  u->setInstagramAccessToken(std::nullopt);
  EXPECT_FALSE(u->instagramAccessToken());

  u->enableTwitterAccountWithUsername(std::string("tw"), std::string("pw"));
  EXPECT_EQ(defaults()->stringForKey("DWTwitterUsername"), "tw");
  // Disabling an account removes both its user name from defaults and its password from the secret
  // store.
  u->disableTwitterAccount();
  EXPECT_FALSE(defaults()->hasKey("DWTwitterUsername"));
  EXPECT_FALSE(fnd::SecretStore::shared()->get("DWTwitterPassword"));
  u->enableTumblrAccountWithUsername(std::string("tb"), std::string("pw"));
  u->disableTumblrAccount();
  EXPECT_FALSE(defaults()->hasKey("DWTumblrUsername"));
}

}  // namespace
