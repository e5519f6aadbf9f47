#pragma once
// The Twitter screens as a launch leaves them: the local stub backend, the
// Twitter stub on the same server with one account ("fan"), the Info
// settings, the application key and the build description's Twitter pair,
// and the Twitter session made. A test shows its screen in `harness`.
#include <memory>
#include <string>

#include "devserver/TwitterStub.h"
#include "sdk/APIClients/BackendTestSupport.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWTwitterCore.h"
#include "social/TwitterClient.h"
#include "support/ScreenHarness.h"
#include "support/StubServiceTest.h"

namespace testing_support {

class TwitterScreenTest : public BackendTest {
protected:
  void SetUp() override {
    BackendTest::SetUp();
    twitter = std::make_unique<devserver::TwitterStub>(server);
    twitter->setConsumer("ck", "cs");
    userBody = twitter->addUser("fan", "42", "tk-fan", "ts-fan");
    applyInfoSettings(twitter->infoSettings());
    auto config = DWConfigManager::sharedManager();
    config->setAppKey(kTestAppKey);
    config->storedBuildInfo()["twitter"] = {{"app_id", "ck"}, {"app_secret", "cs"}};
    DWTwitterCore::sharedManager()->init();
  }
  void TearDown() override {
    harness.reset();
    twitter.reset();
    BackendTest::TearDown();
  }
  // The account "fan" logged in.
  void logIn() { social::TwitterClient::sharedInstance()->storeAccessTokenBody(userBody); }

  std::unique_ptr<devserver::TwitterStub> twitter;
  std::string userBody;
  std::unique_ptr<ScreenHarness> harness;
};

}  // namespace testing_support
