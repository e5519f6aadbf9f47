/*
 * Checks when the session that the clients read becomes live. Before any manager exists,
 * DWCurrentClientSession returns a session that reports logged out and drops what is written to
 * it. Making any of the listed managers, or starting the facade, installs the user session behind
 * it. relaunch resets process state but keeps the data folder, so tests can see what survives a
 * new launch.
 */
#include "sdk/Managers/DWManagerClientSession.h"

#include <functional>

#include <gtest/gtest.h>

#include "fnd/Paths.h"
#include "fnd/ProcessState.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWTwitterCore.h"
#include "sdk/Managers/DWUserManager.h"
#include "support/PlatformTest.h"

namespace {

using nlohmann::json;

class DWManagerClientSessionTest : public testing_support::PlatformTest {
protected:
  // A reset that keeps the data folder, as a new launch finds it.
  static void relaunch() {
    // The folder is read before the reset and set again after it, so data written before the
    // relaunch stays reachable by the next managers.
    const auto dir = fnd::Paths::dataDirectory();
    fnd::resetProcessState();
    fnd::Paths::setDataDirectory(dir);
  }
};

TEST_F(DWManagerClientSessionTest, TheClientsReadNothingUntilAManagerIsMade) {
  EXPECT_FALSE(DWHasClientSession());
  auto empty = DWCurrentClientSession();
  ASSERT_NE(empty, nullptr);
  EXPECT_FALSE(empty->isUserLoggedIn());
  EXPECT_EQ(empty->loginKey(), "");
  empty->setFacebookToken("dropped");  // handed back to nobody
  EXPECT_EQ(empty->facebookToken(), "");
}

TEST_F(DWManagerClientSessionTest, TheFirstManagerHandsTheClientsTheSession) {
  auto user = DWUserManager::sharedManager();
  ASSERT_TRUE(DWHasClientSession());
  auto session = DWCurrentClientSession();
  EXPECT_FALSE(session->isUserLoggedIn());
  // The id is passed as a JSON string and read back as the plain string "42".
  user->loginSucceededWithId(json("42"), std::string("key-1"));
  // The session fetched before login reflects it, so the clients read the user manager's live
  // state.
  EXPECT_TRUE(session->isUserLoggedIn());
  EXPECT_EQ(session->userID(), "42");
  EXPECT_EQ(session->loginKey(), "key-1");
  // What the clients hand back lands in the user session.
  session->setFacebookToken("token-1");
  EXPECT_EQ(user->facebookToken(), "token-1");
}

TEST_F(DWManagerClientSessionTest, AResetTakesTheSessionAwayUntilTheNextManager) {
  DWConfigManager::sharedManager();
  ASSERT_TRUE(DWHasClientSession());
  // After the reset the session is gone; only making a manager again brings it back.
  relaunch();
  EXPECT_FALSE(DWHasClientSession());
  DWConfigManager::sharedManager();
  EXPECT_TRUE(DWHasClientSession());
}

TEST_F(DWManagerClientSessionTest, WhicheverOfTheManagersIsMadeFirstInstallsIt) {
  const struct {
    const char* name;
    std::function<void()> make;
  } managers[] = {
      {"user session", [] { DWUserManager::sharedManager(); }},
      {"configuration", [] { DWConfigManager::sharedManager(); }},
      {"analytics", [] { DWAnalyticsManager::sharedManager(); }},
      {"Twitter core", [] { DWTwitterCore::sharedManager(); }},
      {"the facade's start", [] { DriftWellBuilderSDK::startWithAppKey("app-key", "1"); }},
  };
  for (const auto& manager : managers) {
    // Each manager is made right after a fresh relaunch, so it is the only one that could have
    // installed the session.
    relaunch();
    ASSERT_FALSE(DWHasClientSession()) << manager.name;
    manager.make();
    EXPECT_TRUE(DWHasClientSession()) << manager.name;
  }
}

TEST_F(DWManagerClientSessionTest, StoredCredentialsStayUnreadUntilTheSessionIsInstalled) {
  DWUserManager::sharedManager()->loginSucceededWithId(json("42"), std::string("key-1"));
  DWUserManager::sharedManager()->setVineKey(std::string("vine-1"));
  relaunch();
  // Before a manager is made, nothing stored is read, even though the previous launch wrote a
  // login and a Vine key.
  auto before = DWCurrentClientSession();
  EXPECT_FALSE(before->isUserLoggedIn());
  EXPECT_EQ(before->userID(), "");
  EXPECT_EQ(before->loginKey(), "");
  EXPECT_EQ(before->vineKey(), std::nullopt);
  DWConfigManager::sharedManager();
  // The user's id and Vine key are kept across launches; the login key is not.
  auto after = DWCurrentClientSession();
  EXPECT_EQ(after->userID(), "42");
  EXPECT_EQ(after->loginKey(), "");
  EXPECT_EQ(after->vineKey(), "vine-1");
}

}  // namespace
