// Starts without a network, failed starts and failed configuration fetches.
#include <gtest/gtest.h>

#include "LaunchFixture.h"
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

TEST_F(LaunchTest, OfflineStartWaitsForWiFiNotCellular) {
  reachability.install(ReachabilityStatus::ReachableViaWiFi);
  reachability.set(ReachabilityTarget::Internet, ReachabilityStatus::NotReachable);
  reachability.set(ReachabilityTarget::LocalWiFi, ReachabilityStatus::NotReachable);
  launch(json{{ui::kApplicationLaunchOptionsRemoteNotificationKey, videoPush("V9", "N-1")}});
  ASSERT_TRUE(runUntil([&] { return started == 1; }));
  runUntilIdle();

  auto alert = visibleAlertTitled("Connection Error");
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "Please reconnect to the internet to use this application.");
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");
  EXPECT_EQ(config()->pushes().size(), 1u);
  EXPECT_FALSE(config()->appWasntLaunchedWithPush());
  EXPECT_TRUE(DriftWellBuilderSDK::blockToExecute());

  // Cellular does not retry.
  reachability.set(ReachabilityTarget::Internet, ReachabilityStatus::ReachableViaWWAN);
  ASSERT_TRUE(settle());
  EXPECT_EQ(requests(builder("api/get_build_info")), 0u);
  EXPECT_FALSE(sdk()->isConnectionNotReachable());

  // Wi-Fi runs the postponed fetch once.
  reachability.set(ReachabilityTarget::LocalWiFi, ReachabilityStatus::ReachableViaWiFi);
  ASSERT_TRUE(waitForMenu());
  EXPECT_EQ(requests(builder("api/get_build_info")), 1u);
  EXPECT_FALSE(DriftWellBuilderSDK::blockToExecute());
  reachability.set(ReachabilityTarget::LocalWiFi, ReachabilityStatus::NotReachable);
  EXPECT_TRUE(sdk()->isConnectionNotReachable());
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

TEST_F(LaunchTest, FailedStartWaitsForOkAndThenForWiFi) {
  server.setReply(analytics("session/start"), Reply::text("", 200));
  launch();
  ASSERT_TRUE(runUntil([&] { return visibleAlertTitled("Connection Error") != nullptr; }));
  auto alert = visibleAlertTitled("Connection Error");
  EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), "Ok");
  EXPECT_EQ(alert->numberOfButtons(), 1);
  EXPECT_FALSE(sdk()->isLaunched());
  EXPECT_TRUE(DWBuilderClient::sharedClient()->operationQueue()->isSuspended());
  EXPECT_TRUE(DWAnalyticsClient::sharedClient()->operationQueue()->isSuspended());
  EXPECT_FALSE(sdk()->needsToReloadSDK());

  ASSERT_TRUE(ui::testing::tapButton(alert, "Ok"));
  EXPECT_TRUE(sdk()->needsToReloadSDK());
  std::size_t starts = requests(analytics("session/start"));

  // Activations do nothing now; cellular neither.
  ui::testing::ApplicationDriver::enterBackground();
  ui::testing::ApplicationDriver::becomeActive();
  reachability.set(ReachabilityTarget::Internet, ReachabilityStatus::ReachableViaWWAN);
  ASSERT_TRUE(settle());
  EXPECT_EQ(requests(analytics("session/start")), starts);

  // The network comes back over Wi-Fi: the clients resume and the start runs again.
  server.setHandler(analytics("session/start"), [this](const devserver::RecordedRequest&) {
    return Reply::text("S-" + std::to_string(++sessions));
  });
  reachability.set(ReachabilityTarget::Host, ReachabilityStatus::NotReachable);
  reachability.set(ReachabilityTarget::Host, ReachabilityStatus::ReachableViaWiFi);
  reachability.set(ReachabilityTarget::LocalWiFi, ReachabilityStatus::NotReachable);
  reachability.set(ReachabilityTarget::LocalWiFi, ReachabilityStatus::ReachableViaWiFi);
  EXPECT_FALSE(sdk()->needsToReloadSDK());
  ASSERT_TRUE(waitForMenu());
  EXPECT_EQ(started, 1);
}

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
