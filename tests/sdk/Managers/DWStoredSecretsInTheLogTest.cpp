// Every item the application keeps in its secret store stays out of the log,
// under its own key, in each form a logged request, reply or description
// gives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devserver/DemoBackend.h"
#include "facebook/Session.h"
#include "fnd/Device.h"
#include "fnd/Log.h"
#include "sdk/Managers/DWTwitterCore.h"
#include "sdk/Managers/DWUserManager.h"
#include "support/PlatformTest.h"

namespace {

using nlohmann::json;

class DWStoredSecretsInTheLogTest : public testing_support::PlatformTest {};

TEST_F(DWStoredSecretsInTheLogTest, NoStoredSecretReachesTheLogInAnyForm) {
  const std::string secret = "S3cr3tV4lue";
  const std::vector<std::string> keys = {
      DWUserManager::kUserPasswordKey,
      DWUserManager::kFacebookTokenKey,
      DWUserManager::kFacebookSecretKey,
      DWUserManager::kVineKeyKey,
      DWUserManager::kVinePasswordKey,
      DWUserManager::kInstagramAccessTokenKey,
      DWUserManager::kTumblrAccessTokensKey,
      DWUserManager::kTwitterPasswordKey,
      DWUserManager::kTumblrPasswordKey,
      fb::kTokenCacheKey,
      fnd::kAdvertisingIdentifierKey,
      // The Twitter body under the demo's app key, which holds "-".
      std::string(DWTwitterCore::kSavedAccessBodyKeyPrefix) + devserver::DemoBackend::kAppKey,
      std::string(DWTwitterCore::kSavedAccessBodyKeyPrefix) + "app.key-2",
  };
  for (const auto& key : keys) {
    const std::string forms[] = {
        key + "=" + secret + "&x=1",
        key + ": " + secret + " " + secret,
        key + "\n= " + secret,
        json{{key, secret}}.dump(),
        json{{key, json::array({secret})}}.dump(),
        json{{key, {{"value", secret}}}}.dump(),
        json{{"request", json{{key, secret}}.dump()}}.dump(),
        json{{"outer", json{{"request", json{{key, secret}}.dump()}}.dump()}}.dump(),
        "\"" + key + "\": " + secret + " " + secret + ", \"n\": 1",
    };
    for (const auto& form : forms) {
      fnd::clearLogJournal();
      DWLog("stored: %s", form.c_str());
      EXPECT_EQ(fnd::logJournal().find(secret), std::string::npos) << fnd::logJournal();
    }
  }

  // The preview owner's item, kept under the build id, dumped as it is stored.
  const std::string item = json{{"account", "owner@tidewater.example"}, {"password", secret}}.dump();
  for (const auto& form : {"tidewater-build: " + item, json{{"tidewater-build", item}}.dump()}) {
    fnd::clearLogJournal();
    DWLog("stored: %s", form.c_str());
    EXPECT_EQ(fnd::logJournal().find(secret), std::string::npos) << fnd::logJournal();
    EXPECT_EQ(fnd::logJournal().find("owner@"), std::string::npos) << fnd::logJournal();
  }
}

}  // namespace
