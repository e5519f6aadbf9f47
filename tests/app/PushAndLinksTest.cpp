// Push notifications, URL opening and activity continuation through the
// application delegate.
#include <gtest/gtest.h>

#include "LaunchFixture.h"
#include "fnd/SecretStore.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/ViewControllers/accounts/DWLoginViewController.h"
#include "sdk/ViewControllers/catalogue/DWChannelViewController.h"
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"
#include "social/testing/InstagramTestPeer.h"
#include "ui/testing/ApplicationTestPeer.h"
#include "ui/testing/Dialogs.h"
#include "ui/testing/ApplicationDriver.h"

namespace {

using namespace launch_test;

// Builds a remote notification payload with an alert body, a routing action, a target id and a
// notification id. With withAction false, action-loc-key is left out, and the running app then
// offers only Cancel.
json push(const std::string& action, const std::string& id, const std::string& notificationID,
          bool withAction = true) {
  json alert{{"body", "Something new"}};
  if (withAction) alert["action-loc-key"] = "Open";
  return json{{"aps", json{{"alert", alert}}},
              {"redirect_action", action},
              {"action_id", id},
              {"notification_id", notificationID}};
}

// Counts log/notification_success requests for one notification id. The receipt and the tap each
// send one, so 2 means both happened.
std::size_t notificationReports(const devserver::StubServer& server, const std::string& id) {
  std::size_t n = 0;
  for (const auto& r : server.requestsForPath(analytics("log/notification_success"))) {
    if (r.param("notification_id") == id) ++n;
  }
  return n;
}

class PushTest : public LaunchTest {
protected:
  // A launched application whose curtain is gone and whose login screen is closed.
  void launched() {
    launch();
    ASSERT_TRUE(waitForMenu());
    advance(3.05);
    ASSERT_TRUE(sdk()->isCurtainLifted());
    if (auto top = DriftWellBuilderSDK::topMostController();
        std::dynamic_pointer_cast<DWLoginViewController>(top)) {
      top->dismissViewControllerAnimated(false);
    }
  }
  // Gives an empty string when the current screen is not a channel screen, has no channel, or its
  // channel has no id.
  std::string currentChannelId() const {
    auto screen = std::dynamic_pointer_cast<DWChannelViewController>(container()->currentViewController());
    return screen && screen->channel() ? screen->channel()->channelID().value_or("") : "";
  }
};

TEST_F(PushTest, DeviceTokenIsKeptAsHexText) {
  launched();
  // Each byte becomes two lowercase hex digits, e.g. 0x0a gives "0a" and 0x5f gives "5f", so the
  // eight bytes give "0a1b2c3d4e5f6071". The same text goes out as notification_key.
  ui::testing::ApplicationDriver::deliverDeviceToken(fnd::Data{0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f, 0x60, 0x71});
  EXPECT_EQ(fnd::UserDefaults::standard()->stringForKey("com.rodidiv.pushnotficationkey"), "0a1b2c3d4e5f6071");
  ASSERT_TRUE(runUntil([&] { return requests(analytics("log/notification")) == 1; }));
  EXPECT_EQ(server.requestsForPath(analytics("log/notification"))[0].param("notification_key"), "0a1b2c3d4e5f6071");

  ui::testing::ApplicationDriver::deliverRegistrationError(fnd::Error{"push", 3, "no entitlement", nullptr});
  // A registration error leaves the stored key untouched.
  EXPECT_EQ(fnd::UserDefaults::standard()->stringForKey("com.rodidiv.pushnotficationkey"), "0a1b2c3d4e5f6071");

  delegate->applicationDidRegisterUserNotificationSettings(*app(), 7);
  EXPECT_TRUE(ui::ApplicationTestPeer::isRegisteredForRemoteNotifications(*app()));
}

// While the app is running, a push becomes an alert instead of being queued. Its receipt is
// reported at once, and Open routes to channel 12 and reports the tap.
TEST_F(PushTest, RunningAppAsksBeforeRouting) {
  launched();
  ui::testing::ApplicationDriver::deliverRemoteNotification(push("Channel", "12", "N-1"));
  auto alert = visibleAlertTitled("Notification");
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "Something new");
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "Cancel");
  EXPECT_EQ(alert->buttonTitleAtIndex(1), "Open");
  EXPECT_TRUE(config()->pushes().empty());
  ASSERT_TRUE(runUntil([&] { return notificationReports(server, "N-1") == 1; }));  // received
  ASSERT_TRUE(ui::testing::tapButton(alert, "Open"));
  runUntilIdle();
  EXPECT_EQ(currentChannelId(), "12");
  ASSERT_TRUE(runUntil([&] { return notificationReports(server, "N-1") == 2; }));  // tapped

  // Without an action button only "Cancel" is offered; nothing is routed.
  ui::testing::ApplicationDriver::deliverRemoteNotification(push("channel", "11", "N-2", false));
  alert = visibleAlertTitled("Notification");
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->numberOfButtons(), 1);
  ui::testing::tapButton(alert, "Cancel");
  runUntilIdle();
  // Cancel routes nothing, so the channel from the earlier push stays on screen.
  EXPECT_EQ(currentChannelId(), "12");

  // "homepage" or a missing action: only the receipt is reported.
  ui::testing::ApplicationDriver::deliverRemoteNotification(json{{"notification_id", "N-3"}});
  EXPECT_FALSE(visibleAlertTitled("Notification"));
  ASSERT_TRUE(runUntil([&] { return notificationReports(server, "N-3") == 1; }));
}

// A launch-option push is routed without asking once the curtain has lifted. A second later the
// login screen is gone because the target is a channel.
TEST_F(PushTest, LaunchPushRoutesAtOnceAndDismissesTheLoginForAChannel) {
  // "CHANNEL" routes just as "Channel" does, so the action name is matched regardless of case.
  launch(json{{ui::kApplicationLaunchOptionsRemoteNotificationKey, push("CHANNEL", "12", "N-7")}});
  ASSERT_TRUE(waitForMenu());
  ASSERT_TRUE(std::dynamic_pointer_cast<DWLoginViewController>(DriftWellBuilderSDK::topMostController()));
  advance(3.05);
  EXPECT_FALSE(visibleAlertTitled("Notification"));
  EXPECT_EQ(currentChannelId(), "12");
  advance(1);
  EXPECT_FALSE(std::dynamic_pointer_cast<DWLoginViewController>(DriftWellBuilderSDK::topMostController()));
}

TEST_F(PushTest, TwoQueuedPushesAreHandledAcrossTwoPullBacks) {
  // Home page on, the stored login is slow: the home page reports after the
  // logo step and before the login ends, so the curtain is pulled back twice.
  setBuildInfo(json{{"homeEnabled", 1}});
  user()->setEmail("ann@example.com");
  user()->setPassword("pw-1");
  server.setJSONReply(builder("user/login"), json{{"status", "SUCCESS"}, {"id", 5}, {"loginKey", "LK-5"}});
  auto login = server.holdReplies(builder("user/login"));
  server.setJSONReply(builder("user/get"), json{{"status", "SUCCESS"}, {"firstName", "Ann"}});

  launch(json{{ui::kApplicationLaunchOptionsRemoteNotificationKey, push("channel", "12", "N-old")}});
  ASSERT_TRUE(runUntil([&] { return login->heldCount() == 1; }));
  config()->pushes().push_back(push("video", "V9", "N-new"));
  center().post(kDWHomeLoadingCompletedNotification);  // first pull-back
  // The login ends: the second pull-back.
  login->open();
  ASSERT_TRUE(runUntil([&] { return menuBuilt(); }));
  // Both pushes stay queued until the curtain lifts.
  EXPECT_EQ(config()->pushes().size(), 2u);

  advance(3.05);
  EXPECT_TRUE(sdk()->isCurtainLifted());
  EXPECT_TRUE(config()->pushes().empty());
  ASSERT_TRUE(runUntil([&] { return requests(builder("api/get_video")) == 1; }));  // the newer first
  // The older channel push is handled after the video, so channel 12 ends up on screen.
  EXPECT_EQ(currentChannelId(), "12");
  // Each: the receipt and the tap.
  EXPECT_TRUE(runUntil(
      [&] { return notificationReports(server, "N-old") == 2 && notificationReports(server, "N-new") == 2; }));
}

// Only the lowercase fb, ig and tumblrapp prefixes reach a handler; upper-case variants and https
// answer false. For every case here, both open-URL entry points give the same answer.
TEST_F(PushTest, UrlSchemes) {
  launched();
  struct Case {
    const char* url;
    bool handled;  // reaches a handler (which answers for itself)
  };
  // Only the three schemes reach a handler; the others answer NO.
  for (const Case& c : {Case{"fb123456://authorize#access_token=x", true}, Case{"igabc://authorize", true},
                        Case{"tumblrapp://oauth?x=1", true}, Case{"Tumblrapp://oauth", false},
                        Case{"FB123://authorize", false}, Case{"https://example.com", false}}) {
    bool answer = delegate->applicationOpenURLSourceApplicationAnnotation(*app(), c.url, "com.example", nullptr);
    if (!c.handled) {
      EXPECT_FALSE(answer) << c.url;
    }
    EXPECT_EQ(answer, delegate->applicationHandleOpenURL(*app(), c.url)) << c.url;
  }
}

// "ig://authorize#access_token=%FF" once aborted the application of any
// channel without an Instagram client id: the decoded token was not text,
// and storing it threw. Such a token is ignored; the secret store still works.
// An opened redirect counts only with the state of a login under way.
TEST_F(PushTest, AnOpenedURLWithATokenThatIsNotTextIsIgnored) {
  launched();
  auto instagram = DWConfigManager::sharedManager()->instagram();
  // Each call starts an authorization, so the pending state it returns belongs to a login under
  // way.
  auto state = [&] {
    instagram->authorizationURL("https://ig.example/oauth/authorize/", "likes");
    return "&state=" + social::InstagramTestPeer::pendingState(*instagram);
  };
  // With a valid state but a token that is not text, the URL is still claimed, yet no token is
  // stored.
  EXPECT_TRUE(delegate->applicationHandleOpenURL(*app(), "ig://authorize#access_token=%FF" + state()));
  EXPECT_FALSE(user()->instagramAccessToken());
  // A text token without the state is ignored.
  EXPECT_TRUE(delegate->applicationHandleOpenURL(*app(), "ig://authorize#access_token=tok%C3%A9"));
  EXPECT_FALSE(user()->instagramAccessToken());
  // With both present, the decoded bytes C3 A9 are stored after "tok".
  EXPECT_TRUE(delegate->applicationHandleOpenURL(*app(), "ig://authorize#access_token=tok%C3%A9" + state()));
  EXPECT_EQ(user()->instagramAccessToken(), "tok\xC3\xA9");
  // A new store opened on the same path returns the same token, so the value reached the store
  // behind that path.
  EXPECT_EQ(fnd::SecretStore(fnd::SecretStore::shared()->path()).get(DWUserManager::kInstagramAccessTokenKey).value_or(""),
            user()->instagramAccessToken().value_or("-"));
}

// An activity of another type is still accepted but fetches nothing. The searchable-item type
// fetches the video with i=V9 and never calls the restoration handler.
TEST_F(PushTest, SpotlightActivityOpensTheVideo) {
  launched();
  ui::UserActivity other{"com.example.browsing", json{{ui::kSearchableItemActivityIdentifier, "V9"}}};
  EXPECT_TRUE(delegate->applicationContinueUserActivityRestorationHandler(*app(), other, {}));
  ASSERT_TRUE(settle());
  EXPECT_EQ(requests(builder("api/get_video")), 0u);

  ui::UserActivity spotlight{ui::kSearchableItemActionType, json{{ui::kSearchableItemActivityIdentifier, "V9"}}};
  bool restored = false;
  EXPECT_TRUE(delegate->applicationContinueUserActivityRestorationHandler(
      *app(), spotlight, [&](const json&) { restored = true; }));
  ASSERT_TRUE(runUntil([&] { return requests(builder("api/get_video")) == 1; }));
  EXPECT_EQ(server.requestsForPath(builder("api/get_video"))[0].param("i"), "V9");
  EXPECT_FALSE(restored);
}

}  // namespace
