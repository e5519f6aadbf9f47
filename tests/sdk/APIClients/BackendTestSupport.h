/*
 * Provides a gtest fixture that starts a stub backend and points the SDK's builder, analytics, ad
 * and measurement hosts at it through the main bundle's info. It also installs the app key,
 * preview key and build id. Tests send through the shared builder client with callbacks made by
 * onSuccess or onFailure, which fill a shared Result. They then call waitFor, which runs the loop
 * until the result is done and fetches the single request the server recorded.
 */
#pragma once
// A fixture with the local stub backend as builder and analytics host, the
// application key and build id set, and test reachability monitors.
#include <memory>
#include <optional>

#include "devserver/StubServer.h"
#include "fnd/Bundle.h"
#include "fnd/Device.h"
#include "net/Reachability.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWSDKValues.h"
#include "support/PlatformTest.h"
#include "ui/AlertView.h"
#include "ui/testing/AlertViewTestPeer.h"

namespace testing_support {

inline constexpr const char* kTestAppKey = "3f6c2a-test-app-key";
inline constexpr const char* kTestBuildID = "57";
inline constexpr const char* kTestPreviewKey = "1a2b3c4d5-0e1f-2a3b-4c5d-6e7f8a9b0c1d";

class BackendTest : public PlatformTest {
protected:
  // The base setup runs first. The server must be running before its baseURL() is written into the
  // bundle info below.
  void SetUp() override {
    PlatformTest::SetUp();
    net::ManualReachability::install();
    ASSERT_TRUE(server.start());
    server.setAppKey(kTestAppKey);
    server.setPreviewKey(kTestPreviewKey);
    fnd::Bundle::setMainInfo({{"DWBuilderProductionHost", server.baseURL()},
                              {"DWBuilderDevelopmentHost", "http://127.0.0.1:9"},
                              {"DWAnalyticsProductionHost", server.baseURL()},
                              {"DWIOAdServerURL", server.baseURL()},
                              {"DWIOMeasurementHost", server.baseURL()},
                              {"DWPreviewKey", kTestPreviewKey},
                              {"CFBundleVersion", "1.0"},
                              {"CFBundleIdentifier", "com.example.channel"},
                              {"CFBundleDisplayName", "Channel"}});
    fnd::Device::setCurrent(fnd::DeviceProfile::phone());
    DWSetDriftWellSDKAppKey(kTestAppKey);
    DWSetDriftWellSDKAppBuildID(kTestBuildID);
  }
  // The server stops before the base fixture tears down, the reverse of the setup order.
  void TearDown() override {
    server.stop();
    PlatformTest::TearDown();
  }

  std::shared_ptr<DWBuilderClient> client() { return DWBuilderClient::sharedClient(); }

  // Outcome of one send: the reply or the error.
  struct Result {
    // Set by whichever callback fires; reply and error are left empty otherwise.
    bool done = false;
    std::optional<nlohmann::json> reply;
    std::optional<fnd::Error> error;
  };
  std::shared_ptr<Result> result() { return std::make_shared<Result>(); }
  // Both callbacks hold the Result by shared pointer, so it lives as long as the client keeps
  // them, and each sets done after storing its value.
  static DWBuilderClient::Success onSuccess(const std::shared_ptr<Result>& r) {
    return [r](const nlohmann::json& reply) {
      r->reply = reply;
      r->done = true;
    };
  }
  static DWBuilderClient::Failure onFailure(const std::shared_ptr<Result>& r) {
    return [r](const fnd::Error& e) {
      r->error = e;
      r->done = true;
    };
  }
  // Waits for the result and returns the one request the server received for `path`.
  devserver::RecordedRequest waitFor(const std::shared_ptr<Result>& r, const std::string& path) {
    // A timeout only fails the expectation, and the recorded requests are still checked. A missing
    // request yields a default-constructed one, and a signature in any state other than Invalid
    // passes.
    EXPECT_TRUE(runUntil([&] { return r->done; })) << path;
    auto requests = server.requestsForPath(path);
    EXPECT_EQ(requests.size(), 1u) << path;
    if (requests.empty()) return {};
    EXPECT_NE(requests.back().signature, devserver::SignatureCheck::Invalid) << path;
    return requests.back();
  }
  // Counts every alert the shared journal holds, read through the test peer.
  std::size_t alertCount() const { return ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size(); }

  devserver::StubServer server;
};

}  // namespace testing_support
