#include "social/TumblrClient.h"

#include <gtest/gtest.h>

#include "fnd/Bundle.h"
#include "support/PlatformTest.h"

namespace {

class TumblrClientTest : public testing_support::PlatformTest {};

// The client once read its host from a setting of its own name
// ("TumblrAPIBaseURL") with Tumblr's host built in behind it, while the
// builder's Tumblr calls read "DWTumblrAPIHost": one service, one setting,
// and no host without it.
TEST_F(TumblrClientTest, TheAPIHostIsTheOneSettingOfTheService) {
  auto client = social::TumblrClient::sharedInstance();
  EXPECT_EQ(client->baseURL(), "");
  fnd::Bundle::main()->setInfoValue("TumblrAPIBaseURL", "https://old.example/v2/");
  EXPECT_EQ(client->baseURL(), "");
  fnd::Bundle::main()->setInfoValue("DWTumblrAPIHost", "https://tumblr.example/");
  EXPECT_EQ(client->baseURL(), "https://tumblr.example/v2/");
  client->setBaseURL("http://127.0.0.1:9/v2/");
  EXPECT_EQ(client->baseURL(), "http://127.0.0.1:9/v2/");
}

}  // namespace
