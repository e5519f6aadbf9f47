/*
 * Exercises the shared analytics manager against the local stub backend. The fixture answers every
 * metric path, numbers each session start so replies run "S-1", "S-2" and so on, and counts the
 * start and failed-start notifications. Tests drive activation through receiveUniqueIdentifier.
 * They then check the requests the server recorded, the stored defaults and the manager's session,
 * play and location state. advance() moves the clock, which lets the session test cross the
 * 120-second boundary.
 */
#include "sdk/Managers/DWAnalyticsManager.h"

#include <gtest/gtest.h>

#include <functional>

#include "fnd/NotificationCenter.h"
#include "fnd/UserDefaults.h"
#include "sdk/APIClients/BackendTestSupport.h"
#include "sdk/APIClients/DWAnalyticsClient.h"
#include "sdk/Managers/testing/DWAnalyticsManagerTestPeer.h"

namespace {

using devserver::Reply;

class DWAnalyticsManagerTest : public testing_support::BackendTest {
protected:
  void SetUp() override {
    BackendTest::SetUp();
    // Paths whose reply body no test reads get a plain "OK", so their requests succeed and can be
    // counted.
    for (auto p : {"session/end", "log/updated", "log/event", "share", "video/end"}) ok(p);
    // Registration hands out "UID-1". The first-launch test expects it both in memory and in the
    // stored defaults.
    server.setReply(path("log/register_noid"), Reply::text("UID-1"));
    // A handler rather than a fixed reply, so the n-th start answers "S-n"; tests compare
    // sessionID() against this running count.
    server.setHandler(path("session/start"), [this](const devserver::RecordedRequest&) {
      return Reply::text("S-" + std::to_string(++sessions));
    });
    // One fixed play ID lets the play test match both the stored identity and the later end
    // request's play_id against "PLAY-1".
    server.setReply(path("video/play"), Reply::text("PLAY-1"));
    fnd::NotificationCenter::defaultCenter().addObserver(this, DWBuilderAppStartedNotification,
                                                         [this](const fnd::Notification&) { ++started; });
    // Keeps the error of the latest failed start, so tests can check its domain, description and
    // status code.
    fnd::NotificationCenter::defaultCenter().addObserver(this, DWBuilderAppFailedToStartNotification,
                                                         [this](const fnd::Notification& n) {
                                                           ++failedToStart;
                                                           failure = n.userInfo.value<fnd::Error>(
                                                               DWBuilderAppFailedToStartErrorKey);
                                                         });
  }
  void ok(const std::string& p) { server.setReply(path(p), Reply::text("OK")); }
  // Every metric path shares this prefix; ok(), count() and the replies all go through it, so
  // tests name only the tail such as "session/start".
  static std::string path(const std::string& p) { return "/analytics/metric/" + p; }
  std::size_t count(const std::string& p) { return server.requestsForPath(path(p)).size(); }
  // Activation: waits for the session start to finish.
  bool activate() {
    // Stays empty until the completion runs, so value_or(false) below counts a completion that
    // never came as a failed activation.
    std::optional<bool> outcome;
    manager()->receiveUniqueIdentifier([&](bool ok) { outcome = ok; });
    // The result of runUntil is not checked here; a timeout surfaces only as the false returned
    // below.
    runUntil([&] { return outcome.has_value(); });
    settle();  // the update report lands
    return outcome.value_or(false);
  }
  // Always the shared instance, so state such as the session ID carries from one activation to the
  // next within a test.
  std::shared_ptr<DWAnalyticsManager> manager() { return DWAnalyticsManager::sharedManager(); }

  // Atomic because it is incremented inside the stub server's session/start handler rather than in
  // the test body.
  std::atomic<int> sessions{0};
  int started = 0, failedToStart = 0;
  std::optional<fnd::Error> failure;  // what the last failed start carried
};

TEST_F(DWAnalyticsManagerTest, FirstLaunchRegistersAndStartsOnce) {
  EXPECT_TRUE(activate());
  // Nothing is stored yet, so activation registers first, then starts a session with the new ID
  // and is_new "true".
  EXPECT_EQ(count("log/register_noid"), 1u);
  EXPECT_EQ(manager()->uniqueIdentifier(), "UID-1");
  EXPECT_EQ(fnd::UserDefaults::standard()->stringForKey("com.rodidiv.analyticsid"), "UID-1");
  EXPECT_EQ(fnd::UserDefaults::standard()->stringForKey("com.rodidiv.latestVersion"), "1.0");
  EXPECT_EQ(fnd::UserDefaults::standard()->stringForKey("com.rodidiv.ssessionid"), "S-1");
  auto start = server.requestsForPath(path("session/start"));
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start[0].param("is_new"), "true");
  EXPECT_EQ(start[0].param("u"), "UID-1");
  EXPECT_EQ(started, 1);
  EXPECT_FALSE(manager()->applicationStarting());
  // No earlier version was stored, so there is no update to report.
  EXPECT_EQ(count("log/updated"), 0u);

  // A second activation starts a new session silently.
  EXPECT_TRUE(activate());
  EXPECT_EQ(count("session/start"), 2u);
  // The repeat start is marked not new, and no second start announcement is posted.
  EXPECT_EQ(server.requestsForPath(path("session/start"))[1].param("is_new"), "false");
  EXPECT_EQ(started, 1);
  EXPECT_EQ(manager()->sessionID(), "S-2");
}

// With an ID and version already stored, activation skips registration and the update report and
// only starts a session.
TEST_F(DWAnalyticsManagerTest, FailedStartThenRetry) {
  manager()->storeUniqueIdentifier("UID-9");
  manager()->storeVersion("1.0");
  // A 200 status with an empty body is not taken as a session ID; it fails as "Invalid response".
  server.setReply(path("session/start"), Reply::text("", 200));
  EXPECT_FALSE(activate());
  EXPECT_EQ(failedToStart, 1);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->domain, DWAnalyticsAPIErrorDomain);
  EXPECT_EQ(failure->localizedDescription, "Invalid response");
  EXPECT_EQ(started, 0);
  // The manager still counts as starting after the failure, which lets the next activation retry
  // and announce the start once.
  EXPECT_TRUE(manager()->applicationStarting());
  server.setReply(path("session/start"), Reply::text("S-7"));
  EXPECT_TRUE(activate());
  EXPECT_EQ(started, 1);
  EXPECT_EQ(failedToStart, 1);

  server.setReply(path("log/register_noid"), Reply::text("", 500));
  // Both the stored and the in-memory ID must go, or activation would reuse one and never register
  // again.
  fnd::UserDefaults::standard()->removeObjectForKey("com.rodidiv.analyticsid");
  manager()->setUniqueIdentifier(std::nullopt);
  EXPECT_FALSE(activate());
  EXPECT_EQ(failedToStart, 2);
  ASSERT_TRUE(failure);
  // A failing registration reports its HTTP status under "statusCode" in the error's userInfo.
  EXPECT_EQ(failure->userInfo.value("statusCode", 0), 500);
}

TEST_F(DWAnalyticsManagerTest, UpdateReportedOncePerVersion) {
  manager()->storeUniqueIdentifier("UID-1");
  manager()->storeVersion("1.0");
  // The stored version is 1.0 and the bundle now says 1.1, so activation reports one update.
  fnd::Bundle::main()->setInfoValue("CFBundleVersion", "1.1");
  activate();
  // The report lands after activation returns, so the test waits for the stored latest version to
  // change before counting.
  ASSERT_TRUE(runUntil([&] { return manager()->latestVersion() == "1.1"; }));
  EXPECT_EQ(count("log/updated"), 1u);
  activate();
  EXPECT_EQ(count("log/updated"), 1u);
}

TEST_F(DWAnalyticsManagerTest, SessionLastsUnder120Seconds) {
  manager()->storeUniqueIdentifier("UID-1");
  activate();
  EXPECT_TRUE(manager()->isSessionValid());
  // At 119 seconds the session still holds, so the event goes out in it without ending anything.
  advance(119);
  EXPECT_TRUE(manager()->isSessionValid());
  manager()->logEventScreenType("HOME", "Home");
  ASSERT_TRUE(runUntil([&] { return count("log/event") == 1; }));
  EXPECT_EQ(count("session/end"), 0u);
  auto event = server.requestsForPath(path("log/event"))[0];
  EXPECT_EQ(event.param("event_category"), "SCREEN");
  EXPECT_EQ(event.param("event_action"), "HOME");
  EXPECT_EQ(event.param("event_label"), "Home");

  // At exactly 120 seconds it lapses; the next event first ends it and starts "S-2" before
  // sending.
  advance(1);
  EXPECT_FALSE(manager()->isSessionValid());
  manager()->logEventScreenType("VIDEO", "Channel");
  ASSERT_TRUE(runUntil([&] { return count("log/event") == 2; }));
  EXPECT_EQ(count("session/end"), 1u);
  EXPECT_EQ(count("session/start"), 2u);
  EXPECT_EQ(manager()->sessionID(), "S-2");
  EXPECT_TRUE(manager()->isSessionValid());

  // Another 120 seconds lapses the new session too, so the share starts a third.
  advance(120);
  manager()->logShare("EMAIL", "v1");
  ASSERT_TRUE(runUntil([&] { return count("share") == 1; }));
  EXPECT_EQ(count("session/start"), 3u);
}

TEST_F(DWAnalyticsManagerTest, PlayStartAndEnd) {
  manager()->storeUniqueIdentifier("UID-1");
  // No session and no start time: the refresh fails at once, nothing is sent.
  bool called = false;
  // A stale identity is cleared by the failed refresh below, even though neither callback runs.
  manager()->setVideoPlayIdentity("old");
  manager()->videoPlayWithVideoID("v1", [&](const std::string&) { called = true; },
                                  [&](const fnd::Error&) { called = true; });
  // Lets any queued work run before checking that nothing was called or sent.
  runUntilIdle();
  EXPECT_FALSE(called);
  EXPECT_EQ(manager()->videoPlayIdentity(), "");
  EXPECT_EQ(server.requestCount(), 0u);

  activate();
  std::optional<std::string> play;
  // The failure callback may be null; only success is awaited here.
  manager()->videoPlayWithVideoID("v1", [&](const std::string& id) { play = id; }, nullptr);
  ASSERT_TRUE(runUntil([&] { return play.has_value(); }));
  EXPECT_EQ(*play, "PLAY-1");
  EXPECT_EQ(manager()->videoPlayIdentity(), "PLAY-1");
  bool stopped = false;
  // Stopping clears the play identity. The end request carries the play ID and the current
  // session, still "S-1".
  manager()->videoStopWithVideoID("v1", [&] { stopped = true; }, nullptr);
  ASSERT_TRUE(runUntil([&] { return stopped; }));
  EXPECT_EQ(manager()->videoPlayIdentity(), "");
  auto end = server.requestsForPath(path("video/end"))[0];
  EXPECT_EQ(end.param("play_id"), "PLAY-1");
  EXPECT_EQ(end.param("session_id"), "S-1");
}

TEST_F(DWAnalyticsManagerTest, EndingTheSession) {
  manager()->storeUniqueIdentifier("UID-1");
  std::optional<bool> ended;
  manager()->endSessionWitcCompletion([&](bool ok) { ended = ok; });
  // With no session, ending answers false inside the call itself and sends nothing.
  ASSERT_TRUE(ended.has_value());  // at once
  EXPECT_FALSE(*ended);
  EXPECT_EQ(server.requestCount(), 0u);

  activate();
  ended.reset();
  manager()->endSessionWitcCompletion([&](bool ok) { ended = ok; });
  ASSERT_TRUE(runUntil([&] { return ended.has_value(); }));
  EXPECT_TRUE(*ended);
  EXPECT_FALSE(manager()->sessionID());
  // Ending clears the session ID but keeps the start time.
  EXPECT_TRUE(DWAnalyticsManagerTestPeer::sessionStartTime(*manager()).has_value());
}

TEST_F(DWAnalyticsManagerTest, ValuesForOtherRequests) {
  auto d = fnd::DeviceProfile::phone();
  d.model = "iPhone";
  d.systemVersion = "9.3";
  fnd::Device::setCurrent(d);
  // The device detail is the model followed by the system version in parentheses.
  EXPECT_EQ(manager()->deviceDetail(), "iPhone (9.3)");
  EXPECT_EQ(manager()->appVersion(), "1.0");
  fnd::Bundle::main()->setInfoValue("CFBundleVersion", "");
  // An empty bundle version reads as "0".
  EXPECT_EQ(manager()->appVersion(), "0");
  EXPECT_FALSE(manager()->haveUniqueIdentifier());
  fnd::UserDefaults::standard()->setString("com.rodidiv.analyticsid", "LATER");
  // The ID is read from the defaults when asked for, so a value written after the manager exists
  // is still seen.
  EXPECT_EQ(manager()->uniqueIdentifier(), "LATER");
  EXPECT_TRUE(manager()->haveUniqueIdentifier());
  EXPECT_FALSE(manager()->haveSessionId());
  EXPECT_FALSE(manager()->locationManager());  // none is made for the session
  auto locations = std::make_shared<fnd::LocationManager>();
  manager()->setLocationManager(locations);
  locations->setDelegate(manager());
  // Of several updates, the manager keeps the last, so the latitude is 3.
  locations->updateLocations({{1, 2}, {3, 4}});
  EXPECT_EQ(manager()->userLocation()->latitude, 3);
}

// Without a client nothing is sent: the start fails at once, naming the
// setting the client would have been made from, and a session end is
// answered at once.
TEST_F(DWAnalyticsManagerTest, WithoutAClientTheStartFailsAtOnce) {
  struct Row {
    std::function<void()> take;
    const char* setting;
  };
  // Each row takes away one setting the client needs.
  const Row rows[] = {{[] { DWSetDriftWellSDKAppKey(""); }, "DWAppBundleKey"},
                      {[] { fnd::Bundle::main()->setInfoValue("DWAnalyticsProductionHost", nullptr); },
                       "DWAnalyticsProductionHost"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.setting);
    // Both settings are restored at the top of every row, so each row misses exactly the one its
    // take() removes.
    DWSetDriftWellSDKAppKey(testing_support::kTestAppKey);
    fnd::Bundle::main()->setInfoValue("DWAnalyticsProductionHost", server.baseURL());
    row.take();
    // Reset per row, so the check below counts only this row's failure.
    failedToStart = 0;
    std::optional<bool> outcome;
    manager()->receiveUniqueIdentifier([&](bool ok) { outcome = ok; });
    // The completion has already run when receiveUniqueIdentifier returns; no run-loop turn comes
    // in between.
    EXPECT_EQ(outcome, std::optional<bool>(false));
    EXPECT_EQ(failedToStart, 1);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->localizedDescription, std::string("the Info setting \"") + row.setting + "\" is missing");
    // A session end that cannot be sent is still answered, at once.
    std::optional<bool> ended;
    manager()->endSessionWitcCompletion([&](bool ok) { ended = ok; });
    EXPECT_EQ(ended, std::optional<bool>(false));
    // An event logged with no client is dropped; even after settling, no request reaches the
    // server.
    manager()->logEventScreenType("HOME", "Home");
    settle();
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(started, 0);
  }
}

}  // namespace
