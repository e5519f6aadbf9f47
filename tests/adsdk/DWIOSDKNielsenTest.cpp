// The measurement beacon: its query, its host, and that neither it nor its
// wait ever holds up the main loop or the ad.
#include "adsdk/DWNielsenBeacon.h"

#include "AdSDKTest.h"

namespace {

using namespace adsdk_test;

// Fixture for the measurement beacon: it builds the query a row should send and waits until the
// beacon's answer is logged.
class DWIOSDKNielsenTest : public AdSDKTest {
protected:
  // Only the device group, the identifier and r vary between rows; every other key and value, and
  // their order, must match exactly.
  std::string expectedQuery(const std::string& group, const std::string& identifier, const std::string& r) {
    return "ci=wqrtmx804&am=3&at=view&rt=banner&st=image&ca=zkvp60937&cr=crtve&pc=driftwell_plc0001&ce=driftwell"
           "&c7=osgrp,IOS&c8=devgrp," +
           group + "&c9=devid," + identifier + "&c10=plt,MBL&c13=asid,T1A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B7C8D" +
           "&c14=osver,9.3&r=" + r;
  }
  // The beacon's answer is written to the log with "Nielsen: " in front, so finding that text
  // marks the round trip as done.
  bool answered() {
    return runUntil([] { return fnd::logJournal().find("Nielsen: ") != std::string::npos; });
  }
};

// One beacon per row, with its query checked against the device profile, the tracking setting and
// the wall clock.
TEST_F(DWIOSDKNielsenTest, QueryTable) {
  struct Row {
    const char* name;
    double now;
    const char* model;
    std::string identifier;
    bool tracking;
    std::string sent;  // what follows "devid,"
    // The device group expected in "c8=devgrp,".
    const char* group;
    // The expected r: the wall time in milliseconds, rounded to the whole second.
    const char* r;
  };
  const std::string zeros = "00000000-0000-0000-0000-000000000000";
  // Traced: 1767225600.5 s rounds up to 1767225601 s and gives "1767225601000", while .49 rounds
  // down. The model name is matched exactly, so only "iPhone", "iPod touch", "iPad" and "Apple TV"
  // get PHN, PMP, TAB and DSK, and "ipad" or a simulator gets UNWN. With tracking off, devid is
  // sent empty.
  const Row rows[] = {
      {"half a second rounds up", 1767225600.5, "iPhone", kIdentifier, true, kIdentifier, "PHN", "1767225601000"},
      {"just under half rounds down", 1767225600.49, "iPhone", kIdentifier, true, kIdentifier, "PHN",
       "1767225600000"},
      {"iPod touch", 1767225600.0, "iPod touch", kIdentifier, true, kIdentifier, "PMP", "1767225600000"},
      {"iPad", 1767225600.0, "iPad", kIdentifier, true, kIdentifier, "TAB", "1767225600000"},
      {"Apple TV", 1767225600.0, "Apple TV", kIdentifier, true, kIdentifier, "DSK", "1767225600000"},
      {"a simulator", 1767225600.0, "iPhone Simulator", kIdentifier, true, kIdentifier, "UNWN", "1767225600000"},
      {"the name compared exactly", 1767225600.0, "ipad", kIdentifier, true, kIdentifier, "UNWN", "1767225600000"},
      // While the user limits ad tracking no identifier leaves the device,
      // whatever the platform reports (it once went out as reported).
      {"tracking limited, the identifier all zeros", 1767225600.0, "iPhone", zeros, false, "", "PHN",
       "1767225600000"},
      {"tracking limited, an identifier still reported", 1767225600.0, "iPhone", kIdentifier, false, "", "PHN",
       "1767225600000"},
      {"no identifier", 1767225600.0, "iPhone", "", true, "", "PHN", "1767225600000"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    server.clearRequests();
    fnd::clearLogJournal();
    // A fixed wall time per row makes r predictable.
    clock->setWallTime(fnd::Date::fromSecondsSince1970(row.now));
    auto profile = testPhone();
    profile.model = row.model;
    profile.advertisingIdentifier = row.identifier;
    profile.trackingEnabled = row.tracking;
    // The beacon reads the device profile installed here, so each row's model, identifier and
    // tracking setting go into its query.
    fnd::Device::setCurrent(profile);
    DWIOSDK::sendNielsenOCR();
    // The log line is the only sign that the beacon was answered, so the checks wait for it.
    ASSERT_TRUE(answered());
    auto beacons = ads.beacons();
    ASSERT_EQ(beacons.size(), 1u);
    EXPECT_EQ(beacons[0].method, "GET");
    EXPECT_EQ(beacons[0].query, expectedQuery(row.group, row.sent, row.r));
    // With tracking off, a reported identifier must not show up anywhere in the query, not only
    // after "devid,".
    if (!row.tracking && !row.identifier.empty()) {
      EXPECT_EQ(beacons[0].query.find(row.identifier), std::string::npos);
    }
    // The answer is only logged, and without naming the device.
    EXPECT_TRUE(logged("Nielsen: <47494638 3961"));
    // The identifier must not reach the log either, even though the answer is logged.
    if (!row.identifier.empty()) {
      EXPECT_EQ(fnd::logJournal().find(row.identifier), std::string::npos);
    }
  }
}

// The beacon request gives up after 10 s, bypasses caches, and its URL starts with the measurement
// host, "/cgi-bin/m?" and the fixed first key; rfind(…, 0) == 0 is a prefix test.
TEST_F(DWIOSDKNielsenTest, TheRequestWaitsTenSecondsAtMostAndSkipsCaches) {
  auto request = DWNielsenBeaconRequest();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->timeoutInterval, 10);
  EXPECT_EQ(request->method, "GET");
  EXPECT_EQ(request->valueForHTTPHeaderField("Cache-Control"), "no-cache");
  EXPECT_EQ(request->url.rfind(server.baseURL() + "/cgi-bin/m?ci=wqrtmx804&", 0), 0u);
}

TEST_F(DWIOSDKNielsenTest, TheHostKeepsTheSchemeItIsSetWith) {
  struct Row {
    std::optional<std::string> setting;
    std::optional<std::string> origin;
  };
  const Row rows[] = {
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {"beacon.example.net", "https://beacon.example.net"},
      {"127.0.0.1:8443", "https://127.0.0.1:8443"},
      {"https://beacon.example.net/ignored/path", "https://beacon.example.net"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"ftp://beacon.example.net", std::nullopt},
      {"https://", std::nullopt},
  };
  for (const auto& row : rows) {
    // The info dictionary is copied, edited and written back; setMainInfo makes the edit visible
    // to the next lookup.
    auto info = fnd::Bundle::main()->infoDictionary();
    if (row.setting) info["DWIOMeasurementHost"] = *row.setting;
    else info.erase("DWIOMeasurementHost");
    fnd::Bundle::setMainInfo(info);
    EXPECT_EQ(DWNielsenBeaconOrigin(), row.origin) << row.setting.value_or("(none)");
  }
}

// The partner was once reached at a host built into the code when the
// setting was absent, with the device's advertising identifier in the
// query: without the setting nothing is sent, whatever ad comes.
TEST_F(DWIOSDKNielsenTest, WithoutTheMeasurementHostSettingNoBeaconIsSent) {
  auto info = fnd::Bundle::main()->infoDictionary();
  info.erase("DWIOMeasurementHost");
  fnd::Bundle::setMainInfo(info);
  // Without the setting no beacon request can be built at all.
  ASSERT_FALSE(DWNielsenBeaconRequest());

  DWIOSDK::sendNielsenOCR();
  // transfers() == 0: nothing went over the network for the beacon.
  EXPECT_EQ(transfers(), 0u);
  EXPECT_TRUE(logged("No measurement host is set: no beacon"));

  // An ad reply that passed its checks still shows its ad, without a beacon.
  auto outcome = std::make_shared<Outcome>();
  DWIOSDK::getInFeedAdInView(std::make_shared<ui::View>(), {0, 0, 300, 169}, "A1", "U1", "m", 0,
                             onSuccess(outcome), onFailure(outcome));
  // The in-list ad still succeeds even though no beacon can be sent.
  ASSERT_TRUE(runUntil([&] { return outcome->successes == 1; }));
  // Lets any late traffic finish before it checks that no beacon went out.
  settle();
  EXPECT_TRUE(ads.beacons().empty());
  EXPECT_EQ(fnd::logJournal().find(kIdentifier), std::string::npos);
}

// A bare "host:port" becomes an https address; a host that gives no origin stops the beacon before
// anything is sent.
TEST_F(DWIOSDKNielsenTest, ABareHostIsReachedOverTLSAndABadOneGetsNoBeacon) {
  auto info = fnd::Bundle::main()->infoDictionary();
  info["DWIOMeasurementHost"] = "127.0.0.1:" + std::to_string(server.port());
  fnd::Bundle::setMainInfo(info);
  auto request = DWNielsenBeaconRequest();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->url.rfind("https://127.0.0.1:" + std::to_string(server.port()) + "/cgi-bin/m?", 0), 0u);

  // A file address is not an http or https origin, so sending is skipped and the skip is logged.
  info["DWIOMeasurementHost"] = "file:///etc/passwd";
  fnd::Bundle::setMainInfo(info);
  DWIOSDK::sendNielsenOCR();
  EXPECT_EQ(transfers(), 0u);
  EXPECT_TRUE(logged("no beacon"));
}

// The beacon is sent without waiting: neither its call nor an ad waits for the partner's answer.
TEST_F(DWIOSDKNielsenTest, TheBeaconNeverHoldsUpTheMainLoopOrTheAd) {
  server.setReply(devserver::AdServer::kBeaconPath, Reply::text("GIF89a", 200, "image/gif"));
  // holdReplies keeps the partner's requests unanswered until open() is called.
  auto partner = server.holdReplies(devserver::AdServer::kBeaconPath);
  DWIOSDK::sendNielsenOCR();  // returns at once, the partner still silent
  // The request arrived, but while it is held nothing is logged.
  ASSERT_TRUE(runUntil([&] { return partner->heldCount() == 1; }));
  EXPECT_FALSE(logged("Nielsen:"));

  // A good ad goes on while its beacon is unanswered.
  auto outcome = std::make_shared<Outcome>();
  // An in-list ad request goes ahead while the beacon is held; its good reply sends a second
  // beacon, which is held as well.
  DWIOSDK::getInFeedAdInView(std::make_shared<ui::View>(), {0, 0, 300, 169}, "A1", "U1", "m", 0,
                             onSuccess(outcome), onFailure(outcome));
  ASSERT_TRUE(runUntil([&] { return outcome->successes == 1; }));
  ASSERT_TRUE(runUntil([&] { return partner->heldCount() == 2; }));
  EXPECT_FALSE(logged("Nielsen:"));

  // Releasing the held replies lets both beacons be answered, and only then does the answer reach
  // the log.
  partner->open();
  ASSERT_TRUE(settle());
  EXPECT_TRUE(logged("Nielsen: <47494638 3961>"));
}

// Every one of the four entry points sends one beacon for its good reply: 4 ad requests, 4
// beacons. A "NoAd" reply sends none, so the count stays at 4.
TEST_F(DWIOSDKNielsenTest, OneBeaconPerGoodReplyOfEveryKind) {
  auto host = std::make_shared<ui::View>();
  auto inList = std::make_shared<ui::View>();
  DWIOSDK::showInterstitialAdWithAppIDAdUnitID("A1", "U1");
  DWIOSDK::showPrerollAdInViewInRectAppIDAdUnitID(host, {0, 0, 320, 180}, "A1", "U1");
  DWIOSDK::getInFeedAdInView(host, {0, 0, 300, 169}, "A1", "U1", "m", 0, nullptr, nullptr);
  DWIOSDK::refreshInFeedAd(inList, "A1", "U1", "m", 0, nullptr, nullptr);
  ASSERT_TRUE(settle());
  EXPECT_EQ(ads.adRequests().size(), 4u);
  EXPECT_EQ(ads.beacons().size(), 4u);
  ads.queueJSON({{"Result", "NoAd"}});
  DWIOSDK::showInterstitialAdWithAppIDAdUnitID("A1", "U1");
  ASSERT_TRUE(settle());
  EXPECT_EQ(ads.beacons().size(), 4u);
}

}  // namespace
