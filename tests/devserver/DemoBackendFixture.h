#pragma once
// A fixture with the demo backend started and the application set up as the
// demo channel's (its Info dictionary, application key and build id), spoken
// to through the application's own builder client.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "devserver/DemoBackend.h"
#include "fnd/Bundle.h"
#include "fnd/Device.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWSDKValues.h"
#include "sdk/Managers/DWManagerClientSession.h"
#include "support/PlatformTest.h"

namespace testing_support {

class DemoBackendFixture : public PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(backend.start());
    fnd::Bundle::setMainInfo(backend.infoDictionary());
    fnd::Device::setCurrent(fnd::DeviceProfile::phone());
    auto info = fnd::Bundle::main();
    DWSetDriftWellSDKAppKey(info->infoString("DWAppBundleKey").value_or(""));
    DWSetDriftWellSDKAppBuildID(info->infoString("DWAppBundleId").value_or(""));
    // As the facade's start does: the clients hand what they learn (a Vine
    // key, a Facebook token) to the managers.
    DWInstallManagerClientSession();
    ASSERT_NE(client(), nullptr);
  }
  void TearDown() override {
    backend.stop();
    PlatformTest::TearDown();
  }

  static std::shared_ptr<DWBuilderClient> client() { return DWBuilderClient::sharedClient(); }

  // The outcome of one builder call: its reply or its error.
  struct Outcome {
    std::optional<nlohmann::json> reply;
    std::optional<fnd::Error> error;
  };
  // Sends one builder call (`send(success, failure)`) and waits for its outcome.
  template <typename Send>
  Outcome outcomeOf(Send send) {
    Outcome out;
    bool done = false;
    send([&](const nlohmann::json& r) { out.reply = r, done = true; },
         [&](const fnd::Error& e) { out.error = e, done = true; });
    EXPECT_TRUE(runUntil([&] { return done; }));
    return out;
  }

  devserver::DemoBackend backend;
};

}  // namespace testing_support
