/*
 * Exercises the builder client's Facebook device login, the TV sign-in that turns a stored
 * Facebook token into a builder account, and native feed posts. All of these run against one stub
 * server that stands in for both Graph and the builder backend. The fixture points the Graph host
 * at the stub and stores a build description with its own application id. It also installs a
 * device-path handler that answers the code request and counts every other request as a poll,
 * returning a token once the count reaches tokenAtPoll. Tests move the fake clock with advance and
 * wait with runUntil or settle, then check the poll count, the notification counter, the stored
 * code and token, and the client's check timer.
 */
#include <atomic>

#include <gtest/gtest.h>

#include "facebook/Request.h"
#include "fnd/Bundle.h"
#include "fnd/NotificationCenter.h"
#include "sdk/APIClients/BackendTestSupport.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWFacebookBackend.h"
#include "sdk/Managers/DWUserManager.h"
#include "ui/Application.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

using devserver::Reply;
using nlohmann::json;

// One path serves both the code request and the token polls; the handler tells them apart by the
// "type" parameter.
constexpr const char* kDevicePath = "/oauth/device";
constexpr const char* kRegisterPath = "/dwbbuilder/client/user/register";

// The stub server answers both as Graph and as the builder backend.
class DWBuilderClientFacebookTest : public testing_support::BackendTest {
protected:
  void SetUp() override {
    BackendTest::SetUp();
    fnd::Bundle::main()->setInfoValue(fb::kGraphHostInfoKey, server.baseURL());
    // Polls take their client_id from this stored description, not from the id passed to the start
    // call; the first test checks both.
    DWConfigManager::sharedManager()->setStoredBuildInfo({{"facebook", {{"app_id", "app 9&x"}}}});
    DWAnalyticsManager::sharedManager()->setUniqueIdentifier(std::string("U1"));
    user = DWUserManager::sharedManager();
    // Code requests return codeReply and are not counted. Each other request raises polls and is
    // answered by its number: a token once it reaches tokenAtPoll, otherwise an empty token on odd
    // numbers and a 400 error on even ones. With tokenAtPoll = 4, polls 1 and 3 get an empty
    // token, poll 2 gets the error and poll 4 gets "T&1".
    server.setHandler(kDevicePath, [this](const devserver::RecordedRequest& r) {
      if (r.param("type") == "device_code") return Reply::json(codeReply);
      const int n = ++polls;
      if (n >= tokenAtPoll) return Reply::json({{"access_token", "T&1"}, {"expires_in", 5000}});
      if (n % 2) return Reply::json({{"access_token", ""}});  // empty: not confirmed either
      return Reply::json({{"error", {{"code", 31}, {"message", "authorization pending"}}}}, 400);
    });
    // Counts the notification that the client posts when the device login yields a token; the
    // tests expect exactly one per successful login.
    fnd::NotificationCenter::defaultCenter().addObserver(this, "facebookDeviceLogin",
                                                         [this](const fnd::Notification&) { ++notified; });
  }

  // Starts a device login; returns the code reply once the first poll has arrived.
  json start() {
    // The wait needs both the success callback and one more poll, because the client polls once
    // straight after the code reply. Counting from `before` lets a test call start a second time.
    std::optional<json> reply;
    const int before = polls;
    client()->facebookDeviceLoginWithappId(
        "start id", [&](const json& d) { reply = d; },
        [](const fnd::Error& e) { ADD_FAILURE() << e.localizedDescription; });
    EXPECT_TRUE(runUntil([&] { return reply.has_value() && polls == before + 1; }));
    return reply.value_or(json());
  }

  // Moves the clock and waits for the polls that causes.
  void tick(double seconds, int expectedPolls) {
    // Fails with the current count if the expected number of polls has not arrived, so a missed or
    // extra poll shows up at the tick that caused it.
    advance(seconds);
    EXPECT_TRUE(runUntil([&] { return polls == expectedPolls; })) << "polls " << polls.load();
  }

  // Builds a visible window with a root controller and presents a tagged screen on it. The window
  // is kept in `windows` so that it outlives the call. isShown only looks at the most recently
  // created window.
  std::shared_ptr<ui::ViewController> showCodeScreen(long tag) {
    auto window = std::make_shared<ui::Window>();
    window->setRootViewController(std::make_shared<ui::ViewController>());
    window->makeKeyAndVisible();
    auto screen = std::make_shared<ui::ViewController>();
    screen->view()->setTag(tag);
    window->rootViewController()->presentViewController(screen, false);
    windows.push_back(window);
    return screen;
  }
  bool isShown(const std::shared_ptr<ui::ViewController>& screen) const {
    return windows.back()->rootViewController()->presentedViewController() == screen;
  }

  std::shared_ptr<DWUserManager> user;
  // By default the code lives 420 s and is polled every 5 s; tests shorten expires_in to force
  // expiry.
  json codeReply = {{"code", "C 1&x=y"}, {"user_code", "AB12"}, {"expires_in", 420}, {"interval", 5}};
  // polls is written in the server's handler and read by the test's waits. tokenAtPoll defaults to
  // 1000 so that, unless a test lowers it, no poll yields a token.
  std::atomic<int> polls{0};
  std::atomic<int> tokenAtPoll{1000};
  int notified = 0;
  std::vector<std::shared_ptr<ui::Window>> windows;
};

// Polls at 0, 5 and 10 s get pending or empty answers. The poll at 15 s gets the token.
TEST_F(DWBuilderClientFacebookTest, PollsAtOnceThenEveryFiveSecondsUntilTheToken) {
  tokenAtPoll = 4;
  auto reply = start();
  EXPECT_EQ(reply["user_code"], "AB12");
  EXPECT_EQ(user->facebookDeviceLoginCode(), "C 1&x=y");
  auto requests = server.requestsForPath(kDevicePath);
  // Exactly the code request and the first poll, sent at once with no interval wait.
  ASSERT_EQ(requests.size(), 2u);
  // The code request: the given application id, no body.
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].param("type"), "device_code");
  EXPECT_EQ(requests[0].param("client_id"), "start id");
  EXPECT_EQ(requests[0].param("scope"), "public_profile,email");
  EXPECT_TRUE(requests[0].body.empty());
  // The polls: the stored build description's application id; values escaped.
  EXPECT_EQ(requests[1].method, "POST");
  EXPECT_EQ(requests[1].param("type"), "device_token");
  EXPECT_EQ(requests[1].param("client_id"), "app 9&x");
  EXPECT_EQ(requests[1].param("code"), "C 1&x=y");
  // The poll carries exactly type, client_id and code. Values containing spaces, "&" and "="
  // arrive intact.
  EXPECT_EQ(requests[1].queryItems.size(), 3u);
  EXPECT_TRUE(client()->fbCheckTimer());

  // 4.9 s is just short of the 5 s interval, so no second poll may be sent yet.
  advance(4.9);
  ASSERT_TRUE(settle());
  EXPECT_EQ(polls, 1);
  tick(0.1, 2);  // an error reply: polling goes on
  tick(5, 3);    // an empty token: polling goes on
  EXPECT_EQ(user->facebookToken(), "");
  EXPECT_EQ(notified, 0);
  // The fourth poll returns the token, which is stored and announced once, and the timer is
  // stopped.
  tick(5, 4);
  ASSERT_TRUE(runUntil([&] { return notified == 1; }));
  EXPECT_EQ(user->facebookToken(), "T&1");
  EXPECT_FALSE(client()->fbCheckTimer());

  // After the token, 30 more seconds bring no further polls or notifications.
  advance(30);
  ASSERT_TRUE(settle());
  EXPECT_EQ(polls, 4);
  EXPECT_EQ(notified, 1);
}

TEST_F(DWBuilderClientFacebookTest, PollingStopsWhenTheCodeExpires) {
  // With a 12 s lifetime the polls at 0, 5 and 10 s are sent. The check at 15 s finds the code
  // expired, stops the timer and clears the stored code instead of polling.
  codeReply["expires_in"] = 12;
  start();
  tick(5, 2);
  tick(5, 3);
  advance(5);  // 15 s: past the code's lifetime
  EXPECT_FALSE(client()->fbCheckTimer());
  EXPECT_EQ(user->facebookDeviceLoginCode(), "");
  advance(20);
  ASSERT_TRUE(settle());
  EXPECT_EQ(polls, 3);
  EXPECT_EQ(user->facebookToken(), "");
  EXPECT_EQ(notified, 0);
}

TEST_F(DWBuilderClientFacebookTest, PollingStopsWhenTheScreenGoesAway) {
  // The host's code screen is dismissed.
  auto screen = showCodeScreen(DWBuilderClient::kFacebookDeviceCodeScreenTag);
  start();
  tick(5, 2);
  screen->dismissViewControllerAnimated(false);
  advance(5);
  EXPECT_FALSE(client()->fbCheckTimer());
  EXPECT_EQ(user->facebookDeviceLoginCode(), "");
  advance(10);
  ASSERT_TRUE(settle());
  EXPECT_EQ(polls, 2);

  // The host ends the login itself.
  start();
  EXPECT_EQ(polls, 3);
  client()->stopFacebookDeviceLogin();
  EXPECT_FALSE(client()->fbCheckTimer());
  advance(20);
  ASSERT_TRUE(settle());
  EXPECT_EQ(polls, 3);
}

TEST_F(DWBuilderClientFacebookTest, KnownTokenStopsAtTheFirstStepAndDismissesOnlyTheCodeScreen) {
  // With a token already stored, login succeeds without any device request. Only a presented
  // screen carrying the code-screen tag is dismissed; one tagged 7 stays shown.
  user->setFacebookToken(std::string("known"));
  for (long tag : {DWBuilderClient::kFacebookDeviceCodeScreenTag, 7L}) {
    SCOPED_TRACE(tag);
    auto screen = showCodeScreen(tag);
    bool done = false;
    client()->facebookDeviceLoginWithappId("id", [&](const json&) { done = true; }, nullptr);
    ASSERT_TRUE(runUntil([&] { return done; }));
    EXPECT_FALSE(client()->fbCheckTimer());
    // Gives the dismissal animation time to finish before the presented controller is checked.
    advance(1);  // the dismissal's animation
    EXPECT_EQ(isShown(screen), tag != DWBuilderClient::kFacebookDeviceCodeScreenTag);
  }
  ASSERT_TRUE(settle());
  EXPECT_EQ(polls, 0);
}

TEST_F(DWBuilderClientFacebookTest, CodeRequestFailureStartsNoTimer) {
  // Port 1 on the loopback host refuses connections, so the code request fails at the transport
  // level.
  fnd::Bundle::main()->setInfoValue(fb::kGraphHostInfoKey, "http://127.0.0.1:1");
  std::optional<fnd::Error> error;
  int successes = 0;
  client()->facebookDeviceLoginWithappId("id", [&](const json&) { ++successes; },
                                         [&](const fnd::Error& e) { error = e; });
  ASSERT_TRUE(runUntil([&] { return error.has_value(); }));
  EXPECT_EQ(successes, 0);
  EXPECT_FALSE(client()->fbCheckTimer());
  EXPECT_EQ(user->facebookDeviceLoginCode(), "");
}

// /me supplies the Facebook id and name; the register handler flips to a refusal when `refuse` is
// set. setupAfterLogin is counted to see when each attempt has finished.
TEST_F(DWBuilderClientFacebookTest, TokenBecomesABuilderAccount) {
  server.setJSONReply("/v2.4/me", {{"id", "77"}, {"name", "Ann Lee"}});
  server.setJSONReply("/dwbbuilder/client/user/get", {{"status", "SUCCESS"}, {"country", "NZ"}});
  std::atomic<bool> refuse{false};
  server.setHandler(kRegisterPath, [&](const devserver::RecordedRequest&) {
    if (refuse) return Reply::json({{"status", "ERROR"}, {"error_details", "refused"}});
    return Reply::json({{"status", "SUCCESS"}, {"id", 9}, {"loginKey", "lk"}});
  });
  int setups = 0;
  DWFacebookBackend::shared()->setupAfterLogin = [&] { ++setups; };
  user->setFacebookToken(std::string("tok&=1"));

  // The sign-in reads the profile with the stored token, then registers a builder account with
  // signed parameters.
  client()->tryLoginViaFacebookTV();
  ASSERT_TRUE(runUntil([&] { return setups == 1; }));
  auto me = server.requestsForPath("/v2.4/me");
  ASSERT_EQ(me.size(), 1u);
  EXPECT_EQ(me[0].method, "GET");
  EXPECT_EQ(me[0].param("access_token"), "tok&=1");
  EXPECT_EQ(me[0].param("fields"), "name,picture,id,gender,email,age_range");
  auto reg = server.requestsForPath(kRegisterPath);
  ASSERT_EQ(reg.size(), 1u);
  EXPECT_EQ(reg[0].signature, devserver::SignatureCheck::Valid);
  const json info = json::parse(reg[0].body);
  EXPECT_EQ(info["sourceToken"], "tok&=1");
  EXPECT_EQ(info["sourceSecret"], "tok&=1");
  EXPECT_EQ(info["email"], "77@facebook.com");
  EXPECT_EQ(info["sourceId"], "77");
  EXPECT_TRUE(user->isUserLoggedIn());
  EXPECT_EQ(user->getId(), "9");
  EXPECT_EQ(user->getLoginType(), "FACEBOOK");
  ASSERT_TRUE(runUntil([&] { return user->haveUserProfile(); }));
  // Lets the delayed profile work finish before the user values are read. The name from /me is
  // split into first and last names, and country comes from user/get.
  advance(0.35);
  EXPECT_EQ(user->getUserValueByKey("firstName"), "Ann");
  EXPECT_EQ(user->getUserValueByKey("lastName"), "Lee");
  EXPECT_EQ(user->getUserValueByKey("country"), "NZ");

  // A refused registration signs out and sets up again.
  refuse = true;
  client()->tryLoginViaFacebookTV();
  ASSERT_TRUE(runUntil([&] { return setups == 2; }));
  EXPECT_FALSE(user->isUserLoggedIn());
  EXPECT_FALSE(user->getLoginType());
  EXPECT_FALSE(user->haveUserProfile());

  // With login switched off it reads the profile and stops there.
  DWConfigManager::sharedManager()->setDisableLogin(true);
  user->setFacebookToken(std::string("tok2"));
  client()->tryLoginViaFacebookTV();
  ASSERT_TRUE(runUntil([&] { return server.requestsForPath("/v2.4/me").size() == 3; }));
  ASSERT_TRUE(settle());
  EXPECT_EQ(server.requestsForPath(kRegisterPath).size(), 2u);
  EXPECT_EQ(setups, 2);

  // A failed profile request ends it silently.
  DWConfigManager::sharedManager()->setDisableLogin(false);
  // With Graph unreachable, /me fails and the flow ends with no registration, no setup call and no
  // error callback to observe.
  fnd::Bundle::main()->setInfoValue(fb::kGraphHostInfoKey, "http://127.0.0.1:1");
  client()->tryLoginViaFacebookTV();
  ASSERT_TRUE(settle());
  EXPECT_EQ(server.requestsForPath(kRegisterPath).size(), 2u);
  EXPECT_EQ(setups, 2);
}

TEST_F(DWBuilderClientFacebookTest, FeedPostNeedsATokenAndEscapesTheMessage) {
  std::optional<fnd::Error> error;
  int successes = 0;
  // Without a stored token the post fails before any request reaches the server.
  client()->facebookPostNative("hi", [&](const json&) { ++successes; }, [&](const fnd::Error& e) { error = e; });
  runUntilIdle();
  ASSERT_TRUE(error);
  EXPECT_EQ(successes, 0);
  EXPECT_TRUE(server.requests().empty());

  user->setFacebookToken(std::string("tok"));
  // The feed's profile comes from the bundle info value, so the request goes to "/Page One/feed".
  fnd::Bundle::main()->setInfoValue(DWBuilderClient::kFacebookFeedProfileInfoKey, "Page One");
  server.setJSONReply("/Page One/feed", {{"id", "1_2"}});
  std::optional<json> reply;
  // A message holding "&" and "=" must stay one query value: there are two items (message and
  // access_token) and no body.
  client()->facebookPostNative("a&message=b c", [&](const json& r) { reply = r; }, nullptr);
  ASSERT_TRUE(runUntil([&] { return reply.has_value(); }));
  EXPECT_EQ((*reply)["id"], "1_2");
  auto request = server.lastRequest();
  EXPECT_EQ(request->method, "POST");
  EXPECT_EQ(request->param("message"), "a&message=b c");
  EXPECT_EQ(request->param("access_token"), "tok");
  EXPECT_EQ(request->queryItems.size(), 2u);
  EXPECT_TRUE(request->body.empty());

  // A reply that is not JSON reaches success as null.
  server.setReply("/Page One/feed", Reply::text("done"));
  std::optional<json> plain;
  client()->facebookPostNative("x", [&](const json& r) { plain = r; }, nullptr);
  ASSERT_TRUE(runUntil([&] { return plain.has_value(); }));
  EXPECT_TRUE(plain->is_null());
}

}  // namespace
