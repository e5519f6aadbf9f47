// Starts without a network, failed starts and failed configuration fetches.
#include <gtest/gtest.h>

#include "LaunchFixture.h"
#include "fnd/Log.h"
#include "net/OperationQueue.h"
#include "sdk/APIClients/DWAnalyticsClient.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"
#include "sdk/testing/DriftWellBuilderSDKTestPeer.h"
#include "ui/testing/Dialogs.h"
#include "ui/testing/ApplicationDriver.h"

namespace {

using namespace launch_test;
using net::ReachabilityStatus;
using net::ReachabilityTarget;

json videoPush(const std::string& id, const std::string& notificationID) {
  return json{{"aps", json{{"alert", json{{"body", "New video"}, {"action-loc-key", "Watch"}}}}},
              {"redirect_action", "video"},
              {"action_id", id},
              {"notification_id", notificationID}};
}

// What the host hears when the launch stops short of the curtain.
class LaunchStops {
public:
  LaunchStops() {
    fnd::NotificationCenter::defaultCenter().addObserver(this, kDWLaunchStoppedNotification,
                                                         [this](const fnd::Notification& n) {
                                                           reasons.push_back(n.userInfo.value<std::string>(
                                                                                 kDWLaunchStoppedReasonKey)
                                                                                 .value_or("(none)"));
                                                         });
  }
  ~LaunchStops() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }
  std::vector<std::string> reasons;
};

// An offline start runs the postponed fetch at the first report of a
// connection, cellular included, from any monitor.
struct ConnectionReport {
  const char* name;
  ReachabilityTarget target;
  ReachabilityStatus status;
};

class OfflineStartTest : public LaunchTest, public ::testing::WithParamInterface<ConnectionReport> {};

TEST_P(OfflineStartTest, FetchesAtTheFirstConnection) {
  const ConnectionReport& report = GetParam();
  LaunchStops stops;
  reachability.set(ReachabilityTarget::Internet, ReachabilityStatus::NotReachable);
  reachability.set(ReachabilityTarget::LocalWiFi, ReachabilityStatus::NotReachable);
  launch(json{{ui::kApplicationLaunchOptionsRemoteNotificationKey, videoPush("V9", "N-1")}});
  ASSERT_TRUE(runUntil([&] { return started == 1; }));
  runUntilIdle();

  auto alert = visibleAlertTitled("Connection Error");
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "Please reconnect to the internet to use this application.");
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");
  EXPECT_EQ(stops.reasons, std::vector<std::string>{"the network reports no connection"});
  EXPECT_EQ(config()->pushes().size(), 1u);
  EXPECT_FALSE(config()->appWasntLaunchedWithPush());
  EXPECT_TRUE(DriftWellBuilderSDK::blockToExecute());

  // An activation while the monitors still report nothing waits on.
  ui::testing::ApplicationDriver::enterBackground();
  ui::testing::ApplicationDriver::becomeActive();
  ASSERT_TRUE(settle());
  EXPECT_EQ(requests(builder("api/get_build_info")), 0u);

  reachability.set(report.target, report.status);
  ASSERT_TRUE(waitForMenu());
  EXPECT_EQ(requests(builder("api/get_build_info")), 1u);
  EXPECT_FALSE(DriftWellBuilderSDK::blockToExecute());
  EXPECT_FALSE(sdk()->isConnectionNotReachable());
  // Later reports fetch nothing again.
  reachability.set(report.target, ReachabilityStatus::NotReachable);
  EXPECT_TRUE(sdk()->isConnectionNotReachable());
  reachability.set(report.target, report.status);
  reachability.set(ReachabilityTarget::LocalWiFi, ReachabilityStatus::ReachableViaWiFi);
  ASSERT_TRUE(settle());
  EXPECT_EQ(requests(builder("api/get_build_info")), 1u);

  // The queued push waits for the curtain, and is routed at once then.
  EXPECT_EQ(requests(builder("api/get_video")), 0u);
  advance(3.05);
  EXPECT_TRUE(sdk()->isCurtainLifted());
  EXPECT_TRUE(config()->pushes().empty());
  ASSERT_TRUE(runUntil([&] { return requests(builder("api/get_video")) == 1; }));
  EXPECT_EQ(server.requestsForPath(builder("api/get_video"))[0].param("i"), "V9");
  EXPECT_FALSE(visibleAlertTitled("Notification"));
}

INSTANTIATE_TEST_SUITE_P(
    Reports, OfflineStartTest,
    ::testing::Values(ConnectionReport{"CellularInternet", ReachabilityTarget::Internet, ReachabilityStatus::ReachableViaWWAN},
                      ConnectionReport{"WiFi", ReachabilityTarget::LocalWiFi, ReachabilityStatus::ReachableViaWiFi},
                      ConnectionReport{"CellularBuilderHost", ReachabilityTarget::Host, ReachabilityStatus::ReachableViaWWAN}),
    [](const auto& info) { return std::string(info.param.name); });

// After "Ok" on the failed-start alert the start runs again at the next
// activation or report of a connection, whatever its kind; the queues the
// failure suspended are resumed for it, though the network never changed.
enum class Retry { Activation, CellularReport, WiFiReport };

class FailedStartRetryTest : public LaunchTest, public ::testing::WithParamInterface<Retry> {
protected:
  // A monitor reports a change to `status` (monitors report changes only).
  void report(ReachabilityTarget target, ReachabilityStatus status) {
    reachability.set(target, ReachabilityStatus::NotReachable);
    reachability.set(target, status);
  }
};

TEST_P(FailedStartRetryTest, StartsAgainAfterOk) {
  LaunchStops stops;
  server.setReply(analytics("session/start"), Reply::text("", 200));
  launch();
  ASSERT_TRUE(runUntil([&] { return visibleAlertTitled("Connection Error") != nullptr; }));
  auto alert = visibleAlertTitled("Connection Error");
  EXPECT_EQ(alert->message(), "Please reconnect to the internet to use this application.");
  EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), "Ok");
  EXPECT_EQ(alert->numberOfButtons(), 1);
  EXPECT_FALSE(sdk()->isLaunched());
  EXPECT_TRUE(DWBuilderClient::sharedClient()->operationQueue()->isSuspended());
  EXPECT_TRUE(DWAnalyticsClient::sharedClient()->operationQueue()->isSuspended());
  EXPECT_FALSE(sdk()->needsToReloadSDK());
  EXPECT_EQ(stops.reasons, std::vector<std::string>{"the analytics service at " + server.baseURL() +
                                                    " sent a reply that could not be read: Invalid response"});

  // Until "Ok", a report of a connection starts nothing.
  std::size_t starts = requests(analytics("session/start"));
  report(ReachabilityTarget::Internet, ReachabilityStatus::ReachableViaWWAN);
  ASSERT_TRUE(settle());
  EXPECT_EQ(requests(analytics("session/start")), starts);

  ASSERT_TRUE(ui::testing::tapButton(alert, "Ok"));
  EXPECT_TRUE(sdk()->needsToReloadSDK());
  server.setHandler(analytics("session/start"), [this](const devserver::RecordedRequest&) {
    return Reply::text("S-" + std::to_string(++sessions));
  });
  switch (GetParam()) {
    case Retry::Activation:
      ui::testing::ApplicationDriver::enterBackground();
      ui::testing::ApplicationDriver::becomeActive();
      break;
    case Retry::CellularReport:
      report(ReachabilityTarget::Internet, ReachabilityStatus::ReachableViaWWAN);
      break;
    case Retry::WiFiReport:
      report(ReachabilityTarget::LocalWiFi, ReachabilityStatus::ReachableViaWiFi);
      break;
  }
  EXPECT_FALSE(sdk()->needsToReloadSDK());
  ASSERT_TRUE(waitForMenu());
  EXPECT_EQ(started, 1);
  EXPECT_FALSE(DWBuilderClient::sharedClient()->operationQueue()->isSuspended());
  EXPECT_FALSE(DWAnalyticsClient::sharedClient()->operationQueue()->isSuspended());
  // One retry for one "Ok": the reports after it start nothing more.
  starts = requests(analytics("session/start"));
  report(ReachabilityTarget::LocalWiFi, ReachabilityStatus::ReachableViaWiFi);
  ASSERT_TRUE(settle());
  EXPECT_EQ(requests(analytics("session/start")), starts);
}

INSTANTIATE_TEST_SUITE_P(Triggers, FailedStartRetryTest,
                         ::testing::Values(Retry::Activation, Retry::CellularReport, Retry::WiFiReport),
                         [](const auto& info) {
                           switch (info.param) {
                             case Retry::Activation: return std::string("Activation");
                             case Retry::CellularReport: return std::string("CellularReport");
                             case Retry::WiFiReport: return std::string("WiFiReport");
                           }
                           return std::string();
                         });

// A setting the clients cannot be made from fails the start at once, naming
// the setting in the log and to the host; the user sees a failed start that
// does not ask to reconnect, and its retry reads the settings again.
struct MissingSetting {
  const char* name;
  const char* setting;
  json value;  // null: removed
  bool recovers;  // the setting read again at the retry mends the start
};

class MissingSettingTest : public LaunchTest, public ::testing::WithParamInterface<MissingSetting> {};

TEST_P(MissingSettingTest, FailsTheStartAtOnce) {
  const MissingSetting& p = GetParam();
  LaunchStops stops;
  const json sound = fnd::Bundle::main()->objectForInfoDictionaryKey(p.setting).value_or(json());
  fnd::Bundle::main()->setInfoValue(p.setting, p.value);
  launch();
  // At once: no request was needed to find out.
  runUntilIdle();
  auto alert = visibleAlertTitled(kDWSetupErrorTitle);
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "This application is not set up correctly and cannot start.");
  EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), "Ok");
  EXPECT_FALSE(visibleAlertTitled("Connection Error"));
  EXPECT_EQ(server.requestCount(), 0u);
  ASSERT_EQ(stops.reasons.size(), 1u);
  EXPECT_NE(stops.reasons[0].find(std::string("the Info setting \"") + p.setting + "\""), std::string::npos)
      << stops.reasons[0];
  EXPECT_NE(fnd::logJournal().find(p.setting), std::string::npos);
  EXPECT_FALSE(sdk()->isLaunched());

  // Activations before "Ok" fail again at once, as a failed start does.
  ASSERT_TRUE(ui::testing::tapButton(alert, "Ok"));
  if (p.recovers) fnd::Bundle::main()->setInfoValue(p.setting, sound);
  ui::testing::ApplicationDriver::enterBackground();
  ui::testing::ApplicationDriver::becomeActive();
  if (!p.recovers) {
    runUntilIdle();
    EXPECT_TRUE(visibleAlertTitled(kDWSetupErrorTitle));
    EXPECT_EQ(stops.reasons.size(), 2u);
    EXPECT_EQ(server.requestCount(), 0u);
    return;
  }
  ASSERT_TRUE(waitForMenu());
  EXPECT_EQ(started, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, MissingSettingTest,
    ::testing::Values(MissingSetting{"NoBuilderHost", "DWBuilderProductionHost", json(), true},
                      MissingSetting{"BuilderHostNotAnAddress", "DWBuilderProductionHost", "backend.example", true},
                      MissingSetting{"NoAnalyticsHost", "DWAnalyticsProductionHost", json(), true},
                      MissingSetting{"AnalyticsHostOfAnotherScheme", "DWAnalyticsProductionHost", "ftp://127.0.0.1",
                                     true},
                      // The app key is copied once per process: the retry fails again.
                      MissingSetting{"NoAppKey", "DWAppBundleKey", json(), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LaunchTest, FailedStartBeforeOkStillRetriesAtTheNextActivation) {
  server.setReply(analytics("session/start"), Reply::text("", 200));
  launch();
  ASSERT_TRUE(runUntil([&] { return visibleAlertTitled("Connection Error") != nullptr; }));
  std::size_t starts = requests(analytics("session/start"));
  // The queues are suspended until the clients' host monitors report again.
  reachability.set(ReachabilityTarget::Host, ReachabilityStatus::NotReachable);
  reachability.set(ReachabilityTarget::Host, ReachabilityStatus::ReachableViaWiFi);
  ui::testing::ApplicationDriver::enterBackground();
  ui::testing::ApplicationDriver::becomeActive();
  ASSERT_TRUE(runUntil([&] { return requests(analytics("session/start")) > starts; }));
}

// The build description, or the groups a home page needs, fail: the user is
// told, and the chain runs again when the network returns or at the next
// activation.
struct FetchFailure {
  const char* name;
  bool home;
  bool retryOnActivation;
  bool transport = false;  // no answer the backend client understands
};

class ConfigurationFailureTest : public LaunchTest, public ::testing::WithParamInterface<FetchFailure> {};

TEST_P(ConfigurationFailureTest, AlertsAndFetchesAgain) {
  const FetchFailure& p = GetParam();
  setBuildInfo(json{{"homeEnabled", p.home ? 1 : 0}});
  std::string failing = p.home ? builder("groups/get") : builder("api/get_build_info");
  if (p.transport) {
    server.setReply(failing, Reply::text("", 503));
  } else {
    server.setJSONReply(failing, json{{"status", "ERROR"}, {"error_details", "Down for maintenance"}});
  }

  launch();
  ASSERT_TRUE(runUntil([&] { return visibleAlertTitled("Connection Error") != nullptr; }));
  ASSERT_TRUE(settle());
  // One alert, whoever noticed the failure first.
  int connectionAlerts = 0;
  for (const auto& alert : ui::AlertJournal::shared()->visibleAlerts())
    connectionAlerts += alert->title() == "Connection Error";
  EXPECT_EQ(connectionAlerts, 1);
  EXPECT_TRUE(DriftWellBuilderSDKTestPeer::configurationRetryPending(*sdk()));
  EXPECT_FALSE(menuBuilt());
  advance(10);
  EXPECT_TRUE(curtainShown());
  ASSERT_TRUE(ui::testing::tapAlertButton("OK"));

  if (p.home) {
    server.setJSONReply(failing, groupsReply());
  } else {
    setBuildInfo(json::object());
  }
  if (p.retryOnActivation) {
    ui::testing::ApplicationDriver::enterBackground();
    ui::testing::ApplicationDriver::becomeActive();
  } else {
    reachability.set(ReachabilityTarget::LocalWiFi, ReachabilityStatus::NotReachable);
    reachability.set(ReachabilityTarget::LocalWiFi, ReachabilityStatus::ReachableViaWiFi);
  }
  ASSERT_TRUE(waitForMenu());
  EXPECT_FALSE(DriftWellBuilderSDKTestPeer::configurationRetryPending(*sdk()));
  EXPECT_EQ(requests(builder("api/get_build_info")), 2u);
  if (p.home) center().post(kDWHomeLoadingCompletedNotification);
  advance(3.05);
  EXPECT_TRUE(sdk()->isCurtainLifted());
}

INSTANTIATE_TEST_SUITE_P(Fetches, ConfigurationFailureTest,
                         ::testing::Values(FetchFailure{"BuildDescriptionOnNetwork", false, false},
                                           FetchFailure{"BuildDescriptionOnActivation", false, true},
                                           FetchFailure{"HomeGroupsOnNetwork", true, false},
                                           FetchFailure{"HomeGroupsOnActivation", true, true},
                                           FetchFailure{"BuildDescriptionUnreachable", false, false, true},
                                           FetchFailure{"HomeGroupsUnreachable", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LaunchTest, GroupsFailingWithoutHomePageStillLiftsTheCurtain) {
  server.setJSONReply(builder("groups/get"), json{{"status", "ERROR"}});
  launch();
  ASSERT_TRUE(runUntil([&] { return requests(builder("groups/get")) >= 2; }));
  ASSERT_TRUE(settle());
  advance(3.05);
  EXPECT_TRUE(sdk()->isCurtainLifted());
  EXPECT_FALSE(DriftWellBuilderSDKTestPeer::configurationRetryPending(*sdk()));
}

}  // namespace
