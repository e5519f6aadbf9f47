/*
 * Exercises DWAnalyticsClient against the stub backend: argument checks that fail before any
 * request, the common query parameters and signature every metric request carries, and how text
 * replies become success or failure. It also covers what the log shows of replies, the first-run
 * flag of session starts, and the parameters of each call. Each call's callbacks come from text,
 * ok or failed, which fill a shared Outcome that runUntil polls. The server's recorded requests
 * then show what was sent.
 */
#include "sdk/APIClients/DWAnalyticsClient.h"

#include <gtest/gtest.h>

#include "fnd/Log.h"
#include "fnd/UserDefaults.h"
#include "net/Errors.h"
#include "sdk/APIClients/BackendTestSupport.h"
#include "sdk/Managers/DWAnalyticsManager.h"

namespace {

using devserver::Reply;
using testing_support::kTestAppKey;

class DWAnalyticsClientTest : public testing_support::BackendTest {
protected:
  std::shared_ptr<DWAnalyticsClient> analytics() { return DWAnalyticsClient::sharedClient(); }
  // Every metric endpoint and stubbed reply lives under this prefix.
  static std::string path(const std::string& p) { return "/analytics/metric/" + p; }

  // Shared by one call's callbacks: value holds the text reply, or "ok" for calls that only
  // confirm, and error holds a failure. Done is set by either.
  struct Outcome {
    bool done = false;
    std::optional<std::string> value;
    std::optional<fnd::Error> error;
  };
  std::shared_ptr<Outcome> outcome() { return std::make_shared<Outcome>(); }
  static DWAnalyticsClient::TextSuccess text(const std::shared_ptr<Outcome>& o) {
    return [o](const std::string& v) {
      o->value = v;
      o->done = true;
    };
  }
  static DWAnalyticsClient::Done ok(const std::shared_ptr<Outcome>& o) {
    return [o] {
      o->value = "ok";
      o->done = true;
    };
  }
  static DWAnalyticsClient::Failure failed(const std::shared_ptr<Outcome>& o) {
    return [o](const fnd::Error& e) {
      o->error = e;
      o->done = true;
    };
  }
};

TEST_F(DWAnalyticsClientTest, ValidationRunsInOrderBeforeAnythingIsSent) {
  auto a = analytics();
  ASSERT_TRUE(a);
  using S = std::optional<std::string>;
  // The cases fix the order of checks: the unique id, then the session id, then the video id, and
  // for a stop the video id before the play id. An empty string is described with nothing after
  // the label, and a missing one as (null).
  struct Case {
    const char* name;
    std::function<DWAnalyticsClient::Operation(std::shared_ptr<Outcome>)> call;
    long code;
    std::string description;
  } cases[] = {
      {"play without anything", [&](auto o) { return a->videoPlayWithVideoID(S("v"), S(""), S(""), text(o), failed(o)); },
       2, "Invalid UDID "},
      {"play without session",
       [&](auto o) { return a->videoPlayWithVideoID(S(""), std::nullopt, S("u"), text(o), failed(o)); }, 3,
       "Invalid SessionID (null)"},
      {"play without video", [&](auto o) { return a->videoPlayWithVideoID(S(""), S("s"), S("u"), text(o), failed(o)); },
       4, "Invalid VideoID "},
      {"end without video",
       [&](auto o) {
         return a->videoStopWithVideoPlayIDVideoIDUniqueIDSuccessFailure(S(""), S(""), S("u"), ok(o), failed(o));
       },
       4, "Invalid VideoID "},
      {"end without play",
       [&](auto o) {
         return a->videoStopWithVideoPlayIDVideoIDUniqueIDSuccessFailure(S(""), S("v"), S("u"), ok(o), failed(o));
       },
       5, "Invalid VideoPlay ID "},
      {"session end without id",
       [&](auto o) { return a->endSessionWithSessionID(std::nullopt, S("u"), ok(o), failed(o)); }, 3,
       "Invalid SessionID (null)"},
      {"session start without id", [&](auto o) { return a->startSessionWithUniqueID(std::nullopt, text(o), failed(o)); },
       2, "Invalid UDID (null)"},
      {"update without id", [&](auto o) { return a->registerUpdateWithUniqueID(S(""), ok(o), failed(o)); }, 2,
       "Invalid UDID "},
  };
  for (const auto& k : cases) {
    auto o = outcome();
    EXPECT_EQ(k.call(o), nullptr) << k.name;
    ASSERT_TRUE(o->error) << k.name;  // at once, on the calling thread
    EXPECT_EQ(o->error->domain, DWAnalyticsAPIErrorDomain);
    EXPECT_EQ(o->error->code, k.code) << k.name;
    EXPECT_EQ(o->error->localizedDescription, k.description) << k.name;
  }
  // No request reached the server and the first-run flag stays unset, so a validation failure
  // leaves no trace.
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_FALSE(fnd::UserDefaults::standard()->hasKey("AppRunnedForAFirstTime"));
}

TEST_F(DWAnalyticsClientTest, CommonParametersAndSignature) {
  // Half a second past a whole second: the timestamp is expected as 1500000001000, the seconds
  // rounded up and then given in milliseconds.
  clock->setWallTime(fnd::Date{1500000000.5});
  auto d = fnd::DeviceProfile::pad();
  d.model = "iPad";
  d.systemVersion = "9.3";
  d.advertisingIdentifier = "AD-ID-1234";
  fnd::Device::setCurrent(d);
  server.setReply(path("log/event"), Reply::text("OK"));
  fnd::clearLogJournal();
  auto o = outcome();
  // The caller's p and d are replaced by the device's values, and its x passes through. Although
  // POST is asked for, the request arrives as a GET.
  analytics()->enqueueDWAnalyticsRequestOperationWithMethod(
      "POST", "log/event", {{"p", "mine"}, {"d", "mine"}, {"x", "a b"}},
      [o](const fnd::Data&) { o->done = true; }, failed(o));
  ASSERT_TRUE(runUntil([&] { return o->done; }));
  auto r = server.lastRequest();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->method, "GET");
  EXPECT_EQ(r->signature, devserver::SignatureCheck::Valid);
  // The expected order is alphabetical with access_key at the end, and the signature must check as
  // valid.
  EXPECT_EQ(r->queryKeys(false),
            (std::vector<std::string>{"app_build_id", "d", "iDFA", "p", "timestamp", "v", "x", "access_key"}));
  EXPECT_EQ(r->param("p"), "iPad");
  // d combines the model with the system version in parentheses.
  EXPECT_EQ(r->param("d"), "iPad (9.3)");
  EXPECT_EQ(r->param("timestamp"), "1500000001000");
  EXPECT_EQ(r->param("v"), "1.0");
  EXPECT_EQ(r->param("iDFA"), "AD-ID-1234");
  EXPECT_EQ(r->header("Accept"), "text/plain");
  const std::string log = fnd::logJournal();
  // The composed request string is logged, but never with the advertising identifier in it.
  EXPECT_NE(log.find("finalString:"), std::string::npos);
  EXPECT_EQ(log.find("AD-ID-1234"), std::string::npos);

  fnd::Device::setCurrent(fnd::DeviceProfile::phone());
  // Null parameters and callbacks are accepted. With the phone profile, p becomes iOS and no iDFA
  // key is sent.
  analytics()->enqueueDWAnalyticsRequestOperationWithMethod("GET", "log/event", nullptr, nullptr, nullptr);
  ASSERT_TRUE(runUntil([&] { return server.requestCount() == 2; }));
  EXPECT_EQ(server.lastRequest()->param("p"), "iOS");
  EXPECT_FALSE(server.lastRequest()->has("iDFA"));
}

// A 30,000-letter reply once overflowed the stack of the log's redaction.
TEST_F(DWAnalyticsClientTest, ALongReplyIsLoggedCut) {
  const std::string letters(30000, 'x');
  server.setReply(path("log/event"), Reply::text(letters));
  fnd::clearLogJournal();
  auto o = outcome();
  std::size_t received = 0;
  analytics()->enqueueDWAnalyticsRequestOperationWithMethod(
      "GET", "log/event", nullptr,
      [o, &received](const fnd::Data& body) {
        received = body.size();
        o->done = true;
      },
      failed(o));
  ASSERT_TRUE(runUntil([&] { return o->done; }));
  // The callback gets the whole body, while the log holds only its start followed by a count of
  // the bytes left out.
  EXPECT_EQ(received, letters.size());
  const std::string log = fnd::logJournal();
  EXPECT_NE(log.find("Response string[xxx"), std::string::npos);
  EXPECT_EQ(log.find(letters), std::string::npos);
  EXPECT_NE(log.find(" more bytes]"), std::string::npos);
}

TEST_F(DWAnalyticsClientTest, RepliesAreText) {
  auto a = analytics();
  // confirms is whether an end reply counts as success, and gives is whether a start reply is
  // handed over. An end reply needs OK somewhere in its text, in upper case, while a start takes
  // any non-empty text.
  struct Case {
    const char* reply;
    int status;
    bool confirms;
    bool gives;
  } cases[] = {
      {"OK", 200, true, true}, {"xxOKxx", 200, true, true}, {"ok", 200, false, true},
      {"", 200, false, false}, {"S-9", 200, false, true},
  };
  for (const auto& k : cases) {
    server.setReply(path("session/end"), Reply::text(k.reply, k.status));
    server.setReply(path("session/start"), Reply::text(k.reply, k.status));
    auto end = outcome();
    a->endSessionWithSessionID(std::string("s"), std::string("u"), ok(end), failed(end));
    auto start = outcome();
    a->startSessionWithUniqueID(std::string("u"), text(start), failed(start));
    ASSERT_TRUE(runUntil([&] { return end->done && start->done; })) << k.reply;
    EXPECT_EQ(end->value.has_value(), k.confirms) << k.reply;
    if (!k.confirms) {
      // A 200 reply without OK fails with code 1 rather than with an HTTP error.
      EXPECT_EQ(end->error->code, 1);
      EXPECT_EQ(end->error->localizedDescription, "Invalid response");
    }
    EXPECT_EQ(start->value.has_value(), k.gives) << k.reply;
    if (k.gives) {
      EXPECT_EQ(*start->value, k.reply);
    }
  }
  // A 500 status fails with the transport's error even though the body says OK.
  server.setReply(path("log/updated"), Reply::text("OK", 500));
  auto broken = outcome();
  a->registerUpdateWithUniqueID(std::string("u"), ok(broken), failed(broken));
  ASSERT_TRUE(runUntil([&] { return broken->done; }));
  EXPECT_EQ(broken->error->domain, net::kURLErrorDomain);  // the HTTP error, unchanged
}

// The reply to a session's start is the session's id: the log shows it no
// more than the later requests that carry it as "session_id".
TEST_F(DWAnalyticsClientTest, TheSessionIDIsNotLogged) {
  // The id returned by the start is later passed to the end call. The log must show the start
  // reply redacted, while the other replies appear verbatim.
  server.setReply(path("session/start"), Reply::text("5e55-10n-804112"));
  server.setReply(path("session/end"), Reply::text("OK"));
  server.setReply(path("log/register_noid"), Reply::text("unique-77"));
  fnd::clearLogJournal();
  auto start = outcome();
  analytics()->startSessionWithUniqueID(std::string("u"), text(start), failed(start));
  ASSERT_TRUE(runUntil([&] { return start->done; }));
  ASSERT_EQ(start->value, "5e55-10n-804112");
  auto end = outcome();
  analytics()->endSessionWithSessionID(*start->value, std::string("u"), ok(end), failed(end));
  auto registered = outcome();
  analytics()->registerWithSuccess(text(registered), failed(registered));
  ASSERT_TRUE(runUntil([&] { return end->done && registered->done; }));
  const std::string log = fnd::logJournal();
  EXPECT_NE(log.find("Response string[<redacted>]"), std::string::npos) << log;
  EXPECT_NE(log.find("Response string[OK]"), std::string::npos) << log;
  EXPECT_NE(log.find("Response string[unique-77]"), std::string::npos) << log;
  EXPECT_EQ(log.find("804112"), std::string::npos) << log;
}

TEST_F(DWAnalyticsClientTest, FirstSessionStartIsNew) {
  server.setReply(path("session/start"), Reply::text("S-1"));
  // The first start in the test sends is_new as true and stores NO under the first-run key, so the
  // next two starts send false.
  for (const char* expected : {"true", "false", "false"}) {
    auto o = outcome();
    analytics()->startSessionWithUniqueID(std::string("u"), text(o), failed(o));
    ASSERT_TRUE(runUntil([&] { return o->done; }));
    EXPECT_EQ(server.lastRequest()->param("is_new"), expected);
  }
  EXPECT_EQ(fnd::UserDefaults::standard()->stringForKey("AppRunnedForAFirstTime"), "NO");
}

TEST_F(DWAnalyticsClientTest, CallParameters) {
  DWAnalyticsManager::sharedManager();
  for (auto p : {"video/play", "video/end", "log/notification", "log/notification_success", "share", "log/event"})
    server.setReply(path(p), Reply::text("OK"));
  auto a = analytics();
  using S = std::optional<std::string>;
  // Incremented by five callbacks of different signatures and read by the runUntil predicate.
  std::atomic<int> n{0};
  auto count = [&] { ++n; };
  a->videoPlayWithVideoID(S("v1"), S("s1"), S("u1"), [&](const std::string&) { count(); }, nullptr);
  a->videoStopWithVideoPlayIDVideoIDUniqueIDSessionSuccessFailure(S("p1"), S("v1"), S("u1"), S("s1"), count, nullptr);
  // Angle brackets and blanks are stripped from the key before it is sent, as abcdef shows.
  a->registerNotificationKey("<ab cd ef>", count, nullptr);
  // A missing notification id is still sent, as an empty value, alongside the common parameters.
  a->notificationSuccess(std::nullopt, count, nullptr);
  a->trackShareTo("EMAIL", "v1", [&](const fnd::Data&) { count(); }, nullptr);
  ASSERT_TRUE(runUntil([&] { return n == 5; }));
  // Each path must have been hit exactly once. A miss yields a default request so that the checks
  // below still run.
  auto only = [&](const char* p) {
    auto r = server.requestsForPath(path(p));
    EXPECT_EQ(r.size(), 1u) << p;
    return r.empty() ? devserver::RecordedRequest{} : r.back();
  };
  auto play = only("video/play");
  // The concatenation checks three parameters in one comparison: u, session_id and i carry the
  // unique, session and video ids.
  EXPECT_EQ(play.param("u") + play.param("session_id") + play.param("i"), "u1s1v1");
  auto end = only("video/end");
  EXPECT_EQ(end.param("play_id") + end.param("session_id"), "p1s1");
  EXPECT_EQ(only("log/notification").param("notification_key"), "abcdef");
  auto note = only("log/notification_success");
  EXPECT_TRUE(note.has("notification_id"));
  EXPECT_EQ(note.param("notification_id"), "");
  EXPECT_EQ(note.param("p"), "iOS");
  EXPECT_EQ(only("share").param("share_to"), "EMAIL");
}

}  // namespace
