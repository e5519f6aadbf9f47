#pragma once
// The Twitter screens as a launch leaves them, over a social screen fixture
// of the Twitter stub (`Base`: SocialServiceTest, or SocialFeedTest for the
// feed): the stub with one account ("fan"), its Info settings, the
// application key and the build description's Twitter pair, and the Twitter
// session made. A test shows its screen in `harness`.
#include <string>

#include "devserver/TwitterStub.h"
#include "sdk/APIClients/BackendTestSupport.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWTwitterCore.h"
#include "sdk/ViewControllers/social/DWTwitterViewController.h"
#include "sdk/ViewControllers/social/SocialFeedFixture.h"
#include "social/TwitterClient.h"

namespace testing_support {

template <class Base = SocialServiceTest<devserver::TwitterStub>>
class TwitterScreenTest : public Base {
protected:
  void SetUp() override {
    Base::SetUp();
    this->stub->setConsumer("ck", "cs");
    userBody = this->stub->addUser("fan", "42", "tk-fan", "ts-fan");
    this->applyServiceSettings();
    auto config = DWConfigManager::sharedManager();
    config->setAppKey(kTestAppKey);
    config->storedBuildInfo()["twitter"] = {{"app_id", "ck"}, {"app_secret", "cs"}};
    DWTwitterCore::sharedManager()->init();
  }
  // The account "fan" logged in.
  void logIn() { social::TwitterClient::sharedInstance()->storeAccessTokenBody(userBody); }

  std::string userBody;
};

// The Twitter feed screen (`feed`).
using TwitterFeedTest = TwitterScreenTest<SocialFeedTest<DWTwitterViewController, devserver::TwitterStub>>;

}  // namespace testing_support
