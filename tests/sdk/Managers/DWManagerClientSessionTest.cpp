#include "sdk/Managers/DWManagerClientSession.h"

#include <gtest/gtest.h>

#include "fnd/Paths.h"
#include "fnd/ProcessState.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "support/PlatformTest.h"

namespace {

using nlohmann::json;

class DWManagerClientSessionTest : public testing_support::PlatformTest {};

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
  user->loginSucceededWithId(json("42"), std::string("key-1"));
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
  const auto dir = fnd::Paths::dataDirectory();
  fnd::resetProcessState();
  fnd::Paths::setDataDirectory(dir);
  EXPECT_FALSE(DWHasClientSession());
  DWConfigManager::sharedManager();
  EXPECT_TRUE(DWHasClientSession());
}

}  // namespace
