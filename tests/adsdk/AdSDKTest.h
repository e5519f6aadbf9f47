/*
 * Sets up a fresh world before each ad SDK test body runs. Reachability is pinned to Wi-Fi and the
 * stub server is started with the ad routes installed on it. The main bundle takes the ad server's
 * Info settings plus a fixed identifier and display name, and the test phone becomes the current
 * device. Tests then drive the SDK and read back what reached the stub through adRequest and the
 * counters.
 */
#pragma once
// The ad SDK against the local ad server stub: Info settings pointing at it,
// a phone of 320 x 568 points at scale 2 with an advertising identifier, and
// a Wi-Fi connection.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adsdk/DWHTTPRequestOperation.h"
#include "adsdk/DWIOSDK.h"
#include "devserver/AdServer.h"
#include "devserver/StubServer.h"
#include "fnd/Bundle.h"
#include "fnd/Device.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "net/Reachability.h"
#include "support/PlatformTest.h"
#include "ui/View.h"

namespace adsdk_test {

using json = nlohmann::json;
using devserver::RecordedRequest;
using devserver::Reply;
using testing_support::posted;

inline constexpr const char* kIdentifier = "6D92078A-8246-4BA4-AE5B-76104861E7DC";

// Native bounds are the point bounds times scale 2: 320 x 568 points become 640 x 1136 pixels.
inline fnd::DeviceProfile testPhone() {
  fnd::DeviceProfile p = fnd::DeviceProfile::phone();
  p.screenBounds = {320, 568};
  p.nativeBounds = {640, 1136};
  p.scale = 2;
  p.systemVersion = "9.3";
  p.advertisingIdentifier = kIdentifier;
  p.carrierName = "Harbour Mobile";
  return p;
}

// What an in-list caller heard.
struct Outcome {
  int successes = 0;
  std::shared_ptr<ui::View> view;  // given to the last success
  std::vector<fnd::Error> failures;
  bool heard() const { return successes > 0 || !failures.empty(); }
};

// The callbacks hold the Outcome by shared pointer, so it stays alive for as long as the SDK keeps
// either callback, even after the test drops its own copy.
inline DWAdSuccess onSuccess(const std::shared_ptr<Outcome>& o) {
  return [o](const std::shared_ptr<ui::View>& v) {
    ++o->successes;
    o->view = v;
  };
}
inline DWAdFailure onFailure(const std::shared_ptr<Outcome>& o) {
  return [o](const fnd::Error& e) { o->failures.push_back(e); };
}

class AdSDKTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    net::ManualReachability::install(net::ReachabilityStatus::ReachableViaWiFi);
    // A fatal failure here ends SetUp, and gtest then skips the test body.
    ASSERT_TRUE(server.start());
    ads.install();
    json info = ads.infoSettings();
    info["CFBundleIdentifier"] = "com.example.channel";
    info["CFBundleDisplayName"] = "Channel";
    fnd::Bundle::setMainInfo(info);
    fnd::Device::setCurrent(testPhone());
  }
  void TearDown() override {
    // The stub stops before the platform base is torn down, the reverse of the order SetUp used.
    server.stop();
    PlatformTest::TearDown();
  }

  static fnd::NotificationCenter& center() { return fnd::NotificationCenter::defaultCenter(); }
  static std::size_t failuresPosted() {
    return posted(DWAdInterstitialFailedNotification) + posted(DWAdPrerollFailedNotification);
  }
  static std::size_t transfers() { return DWHTTPRequestOperation::operationQueue()->operationCount(); }
  static bool logged(const std::string& text) { return fnd::logJournal().find(text) != std::string::npos; }

  // The n-th "getAd" request (1-based), once it has arrived.
  RecordedRequest adRequest(std::size_t n) {
    // If the wait times out, the expectation fails and an empty RecordedRequest comes back instead
    // of a read past the end of the list.
    EXPECT_TRUE(runUntil([&] { return ads.adRequests().size() >= n; })) << "getAd request " << n;
    auto all = ads.adRequests();
    return all.size() >= n ? all[n - 1] : RecordedRequest{};
  }
  devserver::StubServer server;
  // Members are built in declaration order, so ads is made from a server that already exists.
  devserver::AdServer ads{server};
};

}  // namespace adsdk_test
