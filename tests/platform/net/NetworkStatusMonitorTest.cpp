#include "net/NetworkStatusMonitor.h"

#include "fnd/Bundle.h"
#include "fnd/NotificationCenter.h"
#include "support/PlatformTest.h"
#include "ui/testing/NotificationJournal.h"

namespace {

using net::NetworkStatus;
using net::NetworkStatusMonitor;
using net::ReachabilityStatus;

class NetworkStatusMonitorTest : public testing_support::PlatformTest {
protected:
  // Statuses posted, with the monitor that posted each.
  std::vector<std::pair<const void*, int>> changes() {
    std::vector<std::pair<const void*, int>> out;
    for (const auto& n : ui::testing::NotificationJournal::shared()->notifications()) {
      if (n.name != net::kNetworkStatusChangedNotification) continue;
      out.emplace_back(n.sender, n.userInfo.value<int>("status").value_or(-9));
    }
    return out;
  }
};

TEST_F(NetworkStatusMonitorTest, NumbersStatusesNoneWiFiCellular) {
  EXPECT_EQ(net::networkStatusFrom(ReachabilityStatus::Unknown), NetworkStatus::NotReachable);
  EXPECT_EQ(net::networkStatusFrom(ReachabilityStatus::NotReachable), NetworkStatus::NotReachable);
  EXPECT_EQ(net::networkStatusFrom(ReachabilityStatus::ReachableViaWiFi), NetworkStatus::ReachableViaWiFi);
  EXPECT_EQ(net::networkStatusFrom(ReachabilityStatus::ReachableViaWWAN), NetworkStatus::ReachableViaWWAN);
  EXPECT_EQ(static_cast<int>(NetworkStatus::ReachableViaWiFi), 1);
  EXPECT_EQ(static_cast<int>(NetworkStatus::ReachableViaWWAN), 2);
}

TEST_F(NetworkStatusMonitorTest, PostsOneChangeWithTheMonitorAsObject) {
  net::ManualReachability::install(ReachabilityStatus::NotReachable);
  auto internet = NetworkStatusMonitor::reachabilityForInternetConnection();
  auto wifi = NetworkStatusMonitor::reachabilityForLocalWiFi();
  EXPECT_TRUE(internet->startNotifier());
  EXPECT_TRUE(wifi->startNotifier());
  runUntilIdle();
  EXPECT_EQ(internet->currentReachabilityStatus(), NetworkStatus::NotReachable);
  EXPECT_EQ(changes().size(), 2u);  // the first report of each

  net::ManualReachability::setStatus(ReachabilityStatus::ReachableViaWWAN);
  net::ManualReachability::setStatus(ReachabilityStatus::ReachableViaWWAN);  // no change, no post
  net::ManualReachability::setStatus(ReachabilityStatus::ReachableViaWiFi);
  auto posted = changes();
  ASSERT_EQ(posted.size(), 6u);
  EXPECT_EQ(posted[2].second, 2);
  EXPECT_EQ(posted[4].second, 1);
  EXPECT_TRUE((posted[4].first == internet.get() && posted[5].first == wifi.get()) ||
              (posted[4].first == wifi.get() && posted[5].first == internet.get()));
  EXPECT_EQ(wifi->currentReachabilityStatus(), NetworkStatus::ReachableViaWiFi);

  internet->stopNotifier();
  net::ManualReachability::setStatus(ReachabilityStatus::NotReachable);
  EXPECT_EQ(changes().size(), 7u);  // only the Wi-Fi monitor still reports
  EXPECT_EQ(internet->currentReachabilityStatus(), NetworkStatus::ReachableViaWiFi);
}

TEST_F(NetworkStatusMonitorTest, TheInfoSettingPinsEveryMonitor) {
  net::ManualReachability::install(ReachabilityStatus::NotReachable);
  fnd::Bundle::main()->setInfoValue("DWNetworkStatus", "cellular");
  auto host = NetworkStatusMonitor::reachabilityWithHostName("builder.example.invalid");
  auto wifi = NetworkStatusMonitor::reachabilityForLocalWiFi();
  host->startNotifier();
  wifi->startNotifier();
  runUntilIdle();
  EXPECT_EQ(host->currentReachabilityStatus(), NetworkStatus::ReachableViaWWAN);
  EXPECT_EQ(wifi->currentReachabilityStatus(), NetworkStatus::ReachableViaWWAN);
}

TEST_F(NetworkStatusMonitorTest, ALoopbackHostIsReachedThroughWiFi) {
  auto host = NetworkStatusMonitor::reachabilityWithHostName("127.0.0.1");
  host->startNotifier();
  runUntilIdle();
  EXPECT_EQ(host->currentReachabilityStatus(), NetworkStatus::ReachableViaWiFi);
  host->stopNotifier();
}

}  // namespace
