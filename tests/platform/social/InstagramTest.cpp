#include "social/Instagram.h"

#include <gtest/gtest.h>

#include "support/PlatformTest.h"

namespace {

struct Recorder : social::InstagramSessionDelegate {
  int logins = 0;
  int failures = 0;
  bool lastCancelled = false;
  void igDidLogin() override { ++logins; }
  void igDidNotLogin(bool cancelled) override {
    ++failures;
    lastCancelled = cancelled;
  }
};

class InstagramTest : public testing_support::PlatformTest {};

TEST_F(InstagramTest, TakesTheTokenOfItsOwnRedirectOnly) {
  auto recorder = std::make_shared<Recorder>();
  social::Instagram client("abc", recorder);
  EXPECT_FALSE(client.handleOpenURL("igother://authorize#access_token=x"));
  EXPECT_FALSE(client.handleOpenURL("igabc://authorizeX#access_token=x"));
  EXPECT_TRUE(client.handleOpenURL("igabc://authorize#error=access_denied"));
  EXPECT_EQ(recorder->failures, 1);
  EXPECT_TRUE(recorder->lastCancelled);
  EXPECT_TRUE(client.handleOpenURL("igabc://authorize?access_token=t%2B1+2"));
  EXPECT_EQ(recorder->logins, 1);
  EXPECT_EQ(client.accessToken(), "t+1 2");
}

// "ig://authorize#access_token=%FF" (a client without an id answers "ig://")
// once aborted the process: the decoded token was not text and its storage
// threw. A token that does not decode to UTF-8 is no token.
TEST_F(InstagramTest, ATokenThatIsNotTextIsNoToken) {
  auto recorder = std::make_shared<Recorder>();
  social::Instagram client("", recorder);
  EXPECT_TRUE(client.handleOpenURL("ig://authorize#access_token=%FF"));
  EXPECT_EQ(recorder->logins, 0);
  EXPECT_EQ(recorder->failures, 1);
  EXPECT_FALSE(recorder->lastCancelled);
  EXPECT_FALSE(client.isSessionValid());
}

}  // namespace
