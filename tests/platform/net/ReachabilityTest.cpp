#include "net/Reachability.h"

#include <fstream>

#include <gtest/gtest.h>

#include "fnd/Bundle.h"
#include "fnd/NotificationCenter.h"
#include "support/PlatformTest.h"

namespace {

using net::ReachabilityStatus;
using net::ReachabilityTarget;

class ReachabilityTest : public testing_support::PlatformTest {
protected:
  void write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  // A fake /proc and /sys with the given default-route interface and link state.
  void fakeSystem(const std::string& iface, const std::string& state) {
    std::string routes = "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\n";
    if (!iface.empty()) routes += iface + "\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\n";
    routes += "lo\t0000007F\t00000000\t0001\t0\t0\t0\t000000FF\n";
    write(dataDir / "proc/net/route", routes);
    if (!iface.empty()) write(dataDir / ("sys/class/net/" + iface + "/operstate"), state + "\n");
  }
  net::LinuxReachabilityMonitor monitor(ReachabilityTarget t, const std::string& host = "") {
    return net::LinuxReachabilityMonitor(t, host, (dataDir / "proc").string(), (dataDir / "sys").string());
  }
};

TEST_F(ReachabilityTest, LinuxMonitorReadsRoutesAndLinks) {
  struct Case {
    std::string iface, state;
    ReachabilityStatus internet, wifi;
  } cases[] = {
      {"eth0", "up", ReachabilityStatus::ReachableViaWiFi, ReachabilityStatus::ReachableViaWiFi},
      {"wlan0", "up", ReachabilityStatus::ReachableViaWiFi, ReachabilityStatus::ReachableViaWiFi},
      {"wwan0", "up", ReachabilityStatus::ReachableViaWWAN, ReachabilityStatus::NotReachable},
      {"eth0", "down", ReachabilityStatus::NotReachable, ReachabilityStatus::NotReachable},
      {"", "", ReachabilityStatus::NotReachable, ReachabilityStatus::NotReachable},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(dataDir / "proc");
    std::filesystem::remove_all(dataDir / "sys");
    fakeSystem(c.iface, c.state);
    EXPECT_EQ(monitor(ReachabilityTarget::Internet).currentStatus(), c.internet) << c.iface << c.state;
    EXPECT_EQ(monitor(ReachabilityTarget::Host, "builder.example.com").currentStatus(), c.internet);
    EXPECT_EQ(monitor(ReachabilityTarget::LocalWiFi).currentStatus(), c.wifi) << c.iface << c.state;
    // A loopback host is reachable through Wi-Fi whatever the links say.
    EXPECT_EQ(monitor(ReachabilityTarget::Host, "127.0.0.1").currentStatus(), ReachabilityStatus::ReachableViaWiFi);
  }
}

TEST_F(ReachabilityTest, LinuxMonitorReportsChangesWhilePolling) {
  fakeSystem("eth0", "up");
  auto m = std::make_shared<net::LinuxReachabilityMonitor>(ReachabilityTarget::Internet, "",
                                                           (dataDir / "proc").string(), (dataDir / "sys").string());
  std::vector<ReachabilityStatus> reports;
  m->start([&](ReachabilityStatus s) { reports.push_back(s); });
  runUntilIdle();
  fakeSystem("eth0", "down");
  advance(10);
  fakeSystem("eth0", "up");
  advance(10);
  m->stop();
  EXPECT_EQ(reports, (std::vector<ReachabilityStatus>{ReachabilityStatus::ReachableViaWiFi,
                                                       ReachabilityStatus::NotReachable,
                                                       ReachabilityStatus::ReachableViaWiFi}));
}

TEST_F(ReachabilityTest, ReachabilityObjectsReportThroughHandlerAndNotification) {
  net::ManualReachability::install(ReachabilityStatus::ReachableViaWiFi);
  auto r = net::Reachability::forInternetConnection();
  std::vector<ReachabilityStatus> handled;
  const void* sender = nullptr;
  r->setStatusHandler([&](ReachabilityStatus s) { handled.push_back(s); });
  fnd::NotificationCenter::defaultCenter().addObserver(this, net::kReachabilityChangedNotification,
                                                       [&](const fnd::Notification& n) { sender = n.sender; });
  EXPECT_EQ(r->currentStatus(), ReachabilityStatus::Unknown);
  r->startNotifier();
  runUntilIdle();
  EXPECT_EQ(r->currentStatus(), ReachabilityStatus::ReachableViaWiFi);
  EXPECT_TRUE(r->isReachable());
  EXPECT_EQ(sender, r.get());
  net::ManualReachability::setStatus(ReachabilityStatus::NotReachable);
  EXPECT_FALSE(r->isReachable());
  r->stopNotifier();
  net::ManualReachability::setStatus(ReachabilityStatus::ReachableViaWWAN);
  EXPECT_EQ(handled, (std::vector<ReachabilityStatus>{ReachabilityStatus::ReachableViaWiFi,
                                                       ReachabilityStatus::NotReachable}));
}

TEST_F(ReachabilityTest, InfoSettingPinsEveryMonitor) {
  net::ManualReachability::install(ReachabilityStatus::ReachableViaWiFi);
  struct Case {
    const char* value;
    ReachabilityStatus status;
  } cases[] = {{"none", ReachabilityStatus::NotReachable},
               {"cellular", ReachabilityStatus::ReachableViaWWAN},
               {"wifi", ReachabilityStatus::ReachableViaWiFi}};
  for (const auto& c : cases) {
    fnd::Bundle::main()->setInfoValue("DWNetworkStatus", c.value);
    auto host = net::Reachability::forHost("127.0.0.1");
    auto wifi = net::Reachability::forLocalWiFi();
    host->startNotifier();
    wifi->startNotifier();
    runUntilIdle();
    net::ManualReachability::setStatus(ReachabilityStatus::Unknown);  // ignored: pinned
    EXPECT_EQ(host->currentStatus(), c.status) << c.value;
    EXPECT_EQ(wifi->currentStatus(), c.status) << c.value;
  }
  fnd::Bundle::main()->setInfoValue("DWNetworkStatus", nullptr);
  EXPECT_FALSE(net::pinnedReachabilityStatus());
}

TEST_F(ReachabilityTest, CurrentReachabilityStatusReadsTheMonitorBeforeItsFirstReport) {
  // A manual monitor answers at once; Unknown stays unknown.
  net::ManualReachability::install(ReachabilityStatus::ReachableViaWWAN);
  auto internet = net::Reachability::forInternetConnection();
  EXPECT_EQ(internet->currentStatus(), ReachabilityStatus::Unknown);  // nothing reported yet
  EXPECT_EQ(internet->currentReachabilityStatus(), ReachabilityStatus::ReachableViaWWAN);
  net::ManualReachability::install(ReachabilityStatus::Unknown);
  EXPECT_EQ(net::Reachability::forInternetConnection()->currentReachabilityStatus(), ReachabilityStatus::Unknown);

  // A pinned one answers with its pin; a started one with its last report.
  fnd::Bundle::main()->setInfoValue("DWNetworkStatus", "cellular");
  EXPECT_EQ(net::Reachability::forInternetConnection()->currentReachabilityStatus(),
            ReachabilityStatus::ReachableViaWWAN);
  fnd::Bundle::main()->setInfoValue("DWNetworkStatus", nullptr);
  net::ManualReachability::install(ReachabilityStatus::ReachableViaWiFi);
  auto started = net::Reachability::forInternetConnection();
  started->startNotifier();
  runUntilIdle();
  net::ManualReachability::setStatus(ReachabilityStatus::NotReachable);
  EXPECT_EQ(started->currentReachabilityStatus(), ReachabilityStatus::NotReachable);

  // The Linux monitor reads the routes and links.
  fakeSystem("eth0", "up");
  EXPECT_EQ(monitor(ReachabilityTarget::Internet).statusNow(), ReachabilityStatus::ReachableViaWiFi);
}

}  // namespace
