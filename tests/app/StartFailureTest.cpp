// Starts without a network, failed starts and failed configuration fetches.
#include <gtest/gtest.h>

#include <functional>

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

// The "Connection Error" alerts in sight.
int connectionAlerts() {
  int count = 0;
  for (const auto& alert : ui::AlertJournal::shared()->visibleAlerts()) count += alert->title() == "Connection Error";
  return count;
}

// A monitor reports a change to `status` (monitors report changes only).
void report(TargetReachability& reachability, ReachabilityTarget target, ReachabilityStatus status) {
  reachability.set(target, ReachabilityStatus::NotReachable);
  reachability.set(target, status);
}

// Without a connection reported at the start, the alert's "OK" asks the
// backend at once, whatever the monitors report: a backend on this machine
// answers without a route out of it, and a network that never changes never
// reports. An attempt that fails shows the one alert again; while one is on
// its way, neither a report nor an activation starts another.
class OfflineStartOkTest : public LaunchTest, public ::testing::WithParamInterface<int> {};

TEST_P(OfflineStartOkTest, AsksTheBackendWhateverTheMonitorsReport) {
  const int failingAttempts = GetParam();
  reachability.set(ReachabilityTarget::Internet, ReachabilityStatus::NotReachable);
  reachability.set(ReachabilityTarget::LocalWiFi, ReachabilityStatus::NotReachable);
  server.setReply(builder("api/get_build_info"), Reply::text("", 503));
  launch();
  ASSERT_TRUE(runUntil([&] { return started == 1; }));
  ASSERT_TRUE(settle());
  ASSERT_EQ(connectionAlerts(), 1);
  EXPECT_EQ(requests(builder("api/get_build_info")), 0u);

  for (int attempt = 1; attempt <= failingAttempts; ++attempt) {
    SCOPED_TRACE(attempt);
    ASSERT_TRUE(ui::testing::tapAlertButton("OK"));
    ASSERT_TRUE(runUntil([&] { return connectionAlerts() == 1; }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(connectionAlerts(), 1);
    EXPECT_EQ(requests(builder("api/get_build_info")), static_cast<std::size_t>(attempt));
    EXPECT_FALSE(menuBuilt());
  }

  setBuildInfo(json::object());
  auto held = server.holdReplies(builder("api/get_build_info"));
  ASSERT_TRUE(ui::testing::tapAlertButton("OK"));
  ASSERT_TRUE(runUntil([&] { return held->arrivedCount() == 1; }));
  EXPECT_EQ(connectionAlerts(), 0);
  report(reachability, ReachabilityTarget::LocalWiFi, ReachabilityStatus::ReachableViaWiFi);
  ui::testing::ApplicationDriver::enterBackground();
  ui::testing::ApplicationDriver::becomeActive();
  runUntilIdle();
  EXPECT_EQ(held->arrivedCount(), 1u);
  held->open();
  ASSERT_TRUE(waitForMenu());
  EXPECT_EQ(requests(builder("api/get_build_info")), static_cast<std::size_t>(failingAttempts + 1));
  EXPECT_EQ(connectionAlerts(), 0);
  advance(3.05);
  EXPECT_TRUE(sdk()->isCurtainLifted());
}

INSTANTIATE_TEST_SUITE_P(Attempts, OfflineStartOkTest, ::testing::Values(0, 2), [](const auto& info) {
  return info.param == 0 ? std::string("Answered") : std::to_string(info.param) + "Failing";
});

// "Ok" on the failed-start alert starts again at once: the host may never
// activate the application again, and a network that stays up never reports
// a change. The queues the failure suspended are resumed for it.
TEST_F(LaunchTest, FailedStartStartsAgainAtOk) {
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
  const std::size_t starts = requests(analytics("session/start"));
  report(reachability, ReachabilityTarget::Internet, ReachabilityStatus::ReachableViaWWAN);
  ASSERT_TRUE(settle());
  EXPECT_EQ(requests(analytics("session/start")), starts);

  server.setHandler(analytics("session/start"), [this](const devserver::RecordedRequest&) {
    return Reply::text("S-" + std::to_string(++sessions));
  });
  ASSERT_TRUE(ui::testing::tapButton(alert, "Ok"));
  // Neither an activation nor a network report comes.
  ASSERT_TRUE(waitForMenu());
  EXPECT_EQ(started, 1);
  EXPECT_EQ(requests(analytics("session/start")), starts + 1);
  EXPECT_FALSE(sdk()->needsToReloadSDK());
  EXPECT_FALSE(DWBuilderClient::sharedClient()->operationQueue()->isSuspended());
  EXPECT_FALSE(DWAnalyticsClient::sharedClient()->operationQueue()->isSuspended());
  EXPECT_EQ(connectionAlerts(), 0);
  // One retry for one "Ok": the reports after it start no other.
  report(reachability, ReachabilityTarget::LocalWiFi, ReachabilityStatus::ReachableViaWiFi);
  ASSERT_TRUE(settle());
  EXPECT_EQ(requests(analytics("session/start")), starts + 1);
}

// One start at a time: an activation before "Ok" starts again, and while
// that start is on its way neither "Ok" nor a network report starts
// another; when it fails, its alert is the one in sight, and its "Ok"
// starts again.
TEST_F(LaunchTest, AStartOnItsWayIsTheOnlyOne) {
  server.setReply(analytics("session/start"), Reply::text("", 200));
  launch();
  ASSERT_TRUE(runUntil([&] { return visibleAlertTitled("Connection Error") != nullptr; }));
  auto alert = visibleAlertTitled("Connection Error");
  const std::size_t starts = requests(analytics("session/start"));
  auto held = server.holdReplies(analytics("session/start"));
  // The queues are suspended until the clients' host monitors report again.
  report(reachability, ReachabilityTarget::Host, ReachabilityStatus::ReachableViaWiFi);
  ui::testing::ApplicationDriver::enterBackground();
  ui::testing::ApplicationDriver::becomeActive();
  ASSERT_TRUE(runUntil([&] { return held->arrivedCount() == 1; }));

  ASSERT_TRUE(ui::testing::tapButton(alert, "Ok"));
  report(reachability, ReachabilityTarget::LocalWiFi, ReachabilityStatus::ReachableViaWiFi);
  ui::testing::ApplicationDriver::enterBackground();
  ui::testing::ApplicationDriver::becomeActive();
  runUntilIdle();
  EXPECT_EQ(held->arrivedCount(), 1u);

  // It fails too: one alert again, and its "Ok" starts again.
  held->open();
  ASSERT_TRUE(runUntil([&] { return connectionAlerts() == 1; }));
  ASSERT_TRUE(settle());
  EXPECT_EQ(connectionAlerts(), 1);
  EXPECT_EQ(requests(analytics("session/start")), starts + 1);
  server.setHandler(analytics("session/start"), [this](const devserver::RecordedRequest&) {
    return Reply::text("S-" + std::to_string(++sessions));
  });
  ASSERT_TRUE(ui::testing::tapAlertButton("Ok"));
  ASSERT_TRUE(waitForMenu());
  EXPECT_EQ(started, 1);
  EXPECT_EQ(requests(analytics("session/start")), starts + 2);
}

// A start that fails again before "Ok" (an activation started it) leaves
// the one alert in sight, whose "Ok" starts again.
TEST_F(LaunchTest, AStartFailingAgainBeforeOkKeepsOneAlert) {
  server.setReply(analytics("session/start"), Reply::text("", 200));
  launch();
  ASSERT_TRUE(runUntil([&] { return visibleAlertTitled("Connection Error") != nullptr; }));
  const std::size_t starts = requests(analytics("session/start"));
  report(reachability, ReachabilityTarget::Host, ReachabilityStatus::ReachableViaWiFi);
  ui::testing::ApplicationDriver::enterBackground();
  ui::testing::ApplicationDriver::becomeActive();
  ASSERT_TRUE(runUntil([&] { return requests(analytics("session/start")) == starts + 1; }));
  ASSERT_TRUE(settle());
  EXPECT_EQ(connectionAlerts(), 1);
  EXPECT_FALSE(sdk()->isLaunched());

  server.setHandler(analytics("session/start"), [this](const devserver::RecordedRequest&) {
    return Reply::text("S-" + std::to_string(++sessions));
  });
  ASSERT_TRUE(ui::testing::tapAlertButton("Ok"));
  ASSERT_TRUE(waitForMenu());
  EXPECT_EQ(connectionAlerts(), 0);
  EXPECT_EQ(started, 1);
}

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

// Activations before "Ok" fail the start again, with the one alert in sight.
TEST_F(LaunchTest, MissingSettingKeepsOneAlertOverActivations) {
  fnd::Bundle::main()->setInfoValue("DWAnalyticsProductionHost", json());
  launch();
  for (int i = 0; i < 2; ++i) {
    ui::testing::ApplicationDriver::enterBackground();
    ui::testing::ApplicationDriver::becomeActive();
  }
  runUntilIdle();
  int shown = 0;
  for (const auto& alert : ui::AlertJournal::shared()->visibleAlerts()) shown += alert->title() == kDWSetupErrorTitle;
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(server.requestCount(), 0u);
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
// told with one alert, and the chain runs again when the alert's "OK" is
// tapped, when the network returns or at the next activation, whichever
// comes first (once: the others find nothing left to fetch).
enum class Trigger { Ok, Network, Activation };

// What the user or the system does that starts a failed step again: the
// alert's "OK", a Wi-Fi report, or the application coming back.
void retryBy(Trigger trigger, TargetReachability& reachability) {
  switch (trigger) {
    case Trigger::Ok:
      ASSERT_TRUE(ui::testing::tapAlertButton("OK"));
      break;
    case Trigger::Activation:
      ui::testing::ApplicationDriver::enterBackground();
      ui::testing::ApplicationDriver::becomeActive();
      break;
    case Trigger::Network:
      report(reachability, ReachabilityTarget::LocalWiFi, ReachabilityStatus::ReachableViaWiFi);
      break;
  }
}

struct FetchFailure {
  const char* name;
  bool home;
  Trigger retry;
  bool transport = false;  // no answer the backend client understands
};

class ConfigurationFailureTest : public LaunchTest, public ::testing::WithParamInterface<FetchFailure> {};

TEST_P(ConfigurationFailureTest, AlertsOnceAndFetchesAgain) {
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
  EXPECT_EQ(connectionAlerts(), 1);
  EXPECT_TRUE(DriftWellBuilderSDKTestPeer::configurationRetryPending(*sdk()));
  EXPECT_FALSE(menuBuilt());
  advance(10);
  EXPECT_TRUE(curtainShown());

  if (p.home) {
    server.setJSONReply(failing, groupsReply());
  } else {
    setBuildInfo(json::object());
  }
  ASSERT_NO_FATAL_FAILURE(retryBy(p.retry, reachability));
  ASSERT_TRUE(waitForMenu());
  EXPECT_FALSE(DriftWellBuilderSDKTestPeer::configurationRetryPending(*sdk()));
  EXPECT_EQ(requests(builder("api/get_build_info")), 2u);
  // The alert still in sight after a retry it did not start: its "OK"
  // fetches nothing more.
  if (p.retry != Trigger::Ok) {
    ASSERT_TRUE(ui::testing::tapAlertButton("OK"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(requests(builder("api/get_build_info")), 2u);
  }
  if (p.home) center().post(kDWHomeLoadingCompletedNotification);
  advance(3.05);
  EXPECT_TRUE(sdk()->isCurtainLifted());
}

INSTANTIATE_TEST_SUITE_P(Fetches, ConfigurationFailureTest,
                         ::testing::Values(FetchFailure{"BuildDescriptionOnOk", false, Trigger::Ok},
                                           FetchFailure{"BuildDescriptionOnNetwork", false, Trigger::Network},
                                           FetchFailure{"BuildDescriptionOnActivation", false, Trigger::Activation},
                                           FetchFailure{"HomeGroupsOnOk", true, Trigger::Ok},
                                           FetchFailure{"HomeGroupsOnNetwork", true, Trigger::Network},
                                           FetchFailure{"HomeGroupsOnActivation", true, Trigger::Activation},
                                           FetchFailure{"BuildDescriptionUnreachableOnOk", false, Trigger::Ok, true},
                                           FetchFailure{"BuildDescriptionUnreachable", false, Trigger::Network, true},
                                           FetchFailure{"HomeGroupsUnreachableOnOk", true, Trigger::Ok, true},
                                           FetchFailure{"HomeGroupsUnreachable", true, Trigger::Activation, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Requests of the start that fail together, or a retry that fails while the
// alert of the last failure is still up: one "Connection Error" in sight,
// and its "OK" fetches again what the launch still needs.
struct StackedFailure {
  const char* name;
  std::function<void(devserver::StubServer&)> failing;
  std::function<void(devserver::StubServer&)> answering;
  // Whether the chain waits for the retry (else it goes on with what it has).
  bool stops = true;
};

class StackedFailureTest : public LaunchTest, public ::testing::WithParamInterface<StackedFailure> {};

TEST_P(StackedFailureTest, OneAlert) {
  const StackedFailure& p = GetParam();
  p.failing(server);
  launch();
  ASSERT_TRUE(runUntil([&] { return visibleAlertTitled("Connection Error") != nullptr; }));
  ASSERT_TRUE(settle());
  advance(5);
  ASSERT_TRUE(settle());
  EXPECT_EQ(connectionAlerts(), 1);
  // The network returns while the alert is up, and the retry fails again.
  report(reachability, ReachabilityTarget::LocalWiFi, ReachabilityStatus::ReachableViaWiFi);
  ui::testing::ApplicationDriver::enterBackground();
  ui::testing::ApplicationDriver::becomeActive();
  ASSERT_TRUE(settle());
  EXPECT_EQ(connectionAlerts(), 1);

  p.answering(server);
  const std::size_t fetches = requests(builder("api/get_build_info"));
  ASSERT_TRUE(ui::testing::tapAlertButton("OK"));
  if (p.stops) {
    ASSERT_TRUE(waitForMenu());
    EXPECT_EQ(requests(builder("api/get_build_info")), fetches + 1);
  } else {
    // The launch had gone on to its end: only the menu's groups are asked
    // for again, and the menu lists the channels.
    ASSERT_TRUE(waitForMenu());
    ASSERT_TRUE(settle());
    EXPECT_EQ(requests(builder("api/get_build_info")), fetches);
    EXPECT_TRUE(sdk()->isCurtainLifted());
  }
  EXPECT_LE(connectionAlerts(), 1);
}

void failEverything(devserver::StubServer& server) {
  for (auto path : {"api/get_build_info", "api/get_adConfig_v2", "groups/get", "api/get_home", "user/login"})
    server.setReply(builder(path), Reply::text("", 503));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, StackedFailureTest,
    ::testing::Values(
        // The build description and the ad configuration.
        StackedFailure{"BuilderDown", [](devserver::StubServer& s) { failEverything(s); },
                       [](devserver::StubServer& s) {
                         s.setJSONReply(builder("api/get_build_info"), json{{"status", "SUCCESS"}});
                         s.setJSONReply(builder("api/get_adConfig_v2"), json{{"status", "SUCCESS"}});
                         s.setJSONReply(builder("groups/get"), groupsReply());
                       }},
        // The home page's groups, and the ad configuration.
        StackedFailure{"HomeGroupsAndAdConfiguration",
                       [](devserver::StubServer& s) {
                         s.setJSONReply(builder("api/get_build_info"), json{{"status", "SUCCESS"}, {"homeEnabled", 1}});
                         s.setReply(builder("groups/get"), Reply::text("", 503));
                         s.setReply(builder("api/get_adConfig_v2"), Reply::text("", 503));
                       },
                       [](devserver::StubServer& s) {
                         s.setJSONReply(builder("groups/get"), groupsReply());
                         s.setJSONReply(builder("api/get_adConfig_v2"), json{{"status", "SUCCESS"}});
                       }},
        // Without a home page the chain goes on: the groups are asked for
        // twice, then the re-login of a stored user fails too.
        StackedFailure{"GroupsAndReloginWithoutHomePage",
                       [](devserver::StubServer& s) {
                         s.setReply(builder("groups/get"), Reply::text("", 503));
                         s.setReply(builder("user/login"), Reply::text("", 503));
                         auto user = DWUserManager::sharedManager();
                         user->setEmail("ann@example.com");
                         user->setPassword("secret1");
                       },
                       [](devserver::StubServer& s) { s.setJSONReply(builder("groups/get"), groupsReply()); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The chain goes on without the groups (no home page needs them, or the
// store kept channels from an earlier start): the curtain lifts over a menu
// without its channels, and the one alert's "OK" asks for the groups again,
// as do the next network report and activation, whichever comes first.
struct MenuGroupsFailure {
  const char* name;
  Trigger retry;
  bool transport;  // no answer the backend client understands (else a refusal)
  bool home = false;  // a home page, with channels kept in the store
};

class MenuGroupsFailureTest : public LaunchTest, public ::testing::WithParamInterface<MenuGroupsFailure> {};

TEST_P(MenuGroupsFailureTest, OneAlertAndTheGroupsAskedAgain) {
  const MenuGroupsFailure& p = GetParam();
  setBuildInfo(json{{"homeEnabled", p.home ? 1 : 0}});
  if (p.home) config()->setChannelsWithData(groupsReply());
  auto fail = [&] {
    if (p.transport) {
      server.setReply(builder("groups/get"), Reply::text("", 503));
    } else {
      server.setJSONReply(builder("groups/get"), json{{"status", "ERROR"}, {"error_details", "Down"}});
    }
  };
  fail();
  launch();
  ASSERT_TRUE(runUntil([&] { return visibleAlertTitled("Connection Error") != nullptr; }));
  ASSERT_TRUE(settle());
  // Without a home page the chain asks once and the menu build once more.
  std::size_t asked = p.home ? 1 : 2;
  EXPECT_EQ(requests(builder("groups/get")), asked);
  EXPECT_EQ(connectionAlerts(), 1);
  if (p.home) center().post(kDWHomeLoadingCompletedNotification);
  advance(3.05);
  EXPECT_TRUE(sdk()->isCurtainLifted());
  ASSERT_TRUE(settle());
  EXPECT_FALSE(menuBuilt());
  EXPECT_FALSE(container()->menuItems().indexPathForTag(2).has_value());  // not even the settings

  if (p.retry == Trigger::Ok) {
    // A retry that fails again: the one alert shows again.
    ASSERT_TRUE(ui::testing::tapAlertButton("OK"));
    ASSERT_TRUE(runUntil([&] { return connectionAlerts() == 1; }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(requests(builder("groups/get")), ++asked);
    EXPECT_EQ(connectionAlerts(), 1);
    EXPECT_FALSE(menuBuilt());
  }

  server.setJSONReply(builder("groups/get"), groupsReply());
  ASSERT_NO_FATAL_FAILURE(retryBy(p.retry, reachability));
  ASSERT_TRUE(waitForMenu());
  ASSERT_TRUE(settle());
  EXPECT_EQ(requests(builder("groups/get")), asked + 1);
  EXPECT_EQ(requests(builder("api/get_build_info")), 1u);
  EXPECT_TRUE(container()->menuItems().indexPathForTag(1001).has_value());
  EXPECT_TRUE(container()->menuItems().indexPathForTag(2).has_value());
  // The alert still in sight after a retry it did not start: its "OK" asks
  // nothing more, and neither do later reports.
  if (p.retry != Trigger::Ok) {
    ASSERT_TRUE(ui::testing::tapAlertButton("OK"));
  }
  report(reachability, ReachabilityTarget::LocalWiFi, ReachabilityStatus::ReachableViaWiFi);
  ASSERT_TRUE(settle());
  EXPECT_EQ(requests(builder("groups/get")), asked + 1);
  EXPECT_EQ(connectionAlerts(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fetches, MenuGroupsFailureTest,
    ::testing::Values(MenuGroupsFailure{"UnreachableOnOk", Trigger::Ok, true},
                      MenuGroupsFailure{"RefusedOnOk", Trigger::Ok, false},
                      MenuGroupsFailure{"UnreachableOnNetwork", Trigger::Network, true},
                      MenuGroupsFailure{"UnreachableOnActivation", Trigger::Activation, true},
                      MenuGroupsFailure{"StoredChannelsWithHomePageOnOk", Trigger::Ok, true, true}),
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
