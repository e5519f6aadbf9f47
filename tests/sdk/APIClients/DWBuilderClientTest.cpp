/*
 * Tests the signed builder client: creating the shared instance, composing and signing queries,
 * POST bodies, and turning reply envelopes into errors, including register refusals. Other tests
 * cover how reachability suspends the queue and fails sends at once, how transport failures and
 * cancellations are marked, unsigned sends, and keeping secrets out of the log. Each test uses
 * BackendTest's stub server, fake clock and the result/onSuccess/onFailure helpers. Failure
 * callbacks are wrapped with DWAlertingConnectionFailures, which shows the "Connection Error"
 * alert for errors that DWIsConnectionFailure reports as marked; the client itself shows none.
 */
#include "sdk/APIClients/DWBuilderClient.h"

#include <gtest/gtest.h>

#include "sdk/APIClients/BackendTestSupport.h"
#include "fnd/Log.h"
#include "net/Errors.h"
#include "sdk/Common/DWAlertFunctions.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/Dialogs.h"

namespace {

using devserver::Reply;
using testing_support::kTestAppKey;

// Adds nothing to BackendTest; the shared client and server come from there.
class DWBuilderClientTest : public testing_support::BackendTest {};

// Turns a request body's bytes into a string for direct comparison.
std::string text(const fnd::Data& d) { return std::string(d.begin(), d.end()); }

TEST_F(DWBuilderClientTest, SharedClientNeedsKeyAndBuildID) {
  // An empty application key yields no shared client; once the key is set, every call returns the
  // same instance.
  DWSetDriftWellSDKAppKey("");
  EXPECT_EQ(DWBuilderClient::sharedClient(), nullptr);
  DWSetDriftWellSDKAppKey(kTestAppKey);
  auto c = client();
  ASSERT_TRUE(c);
  EXPECT_EQ(c, client());
  EXPECT_EQ(c->appKey(), kTestAppKey);
  EXPECT_EQ(c->appBuildID(), "57");
  EXPECT_EQ(c->baseURL().absoluteString(), server.baseURL() + "/");
  EXPECT_EQ(c->defaultValueForHeader("Accept"), "application/json");
  // With DW_DEBUG on in the bundle, builderHost reports the loopback address shown.
  fnd::Bundle::main()->setInfoValue("DW_DEBUG", true);
  EXPECT_EQ(DWBuilderClient::builderHost(), "http://127.0.0.1:9");
}

TEST_F(DWBuilderClientTest, FixedSignatureVector) {
  // A wall time of 1500000000.5 s becomes timestamp 1500000001000: it is rounded to the nearest
  // second, with a half rounding up, and then expressed in milliseconds.
  clock->setWallTime(fnd::Date{1500000000.5});
  auto request = client()->requestForMethod("GET", "api/get_home", nlohmann::json::object(), false);
  EXPECT_EQ(request.url, server.baseURL() +
                             "/dwbbuilder/client/api/get_home?app_build_id=57&d=ios&timestamp=1500000001000&v=1.0"
                             "&access_key=C5033Dy45tmiyGNNnYhBOaxYNnZlI%2BUWVqDYJs2Iheg%3D");
  EXPECT_EQ(request.method, "GET");
  EXPECT_TRUE(request.body.empty());
}

TEST_F(DWBuilderClientTest, SigningEdgeCases) {
  auto c = client();
  // Each case sets the clock, the device, the bundle version and the caller's parameters, and
  // gives the expected query that precedes the signature.
  struct Case {
    const char* name;
    double time;
    bool pad;
    const char* version;
    nlohmann::json params;
    bool paging;
    std::string query;  // before "&access_key="
  } cases[] = {
      {"caller keys overridden", 1500000000.0, false, "1.0",
       {{"app_build_id", "x"}, {"d", "y"}, {"v", "z"}, {"timestamp", "1"}}, false,
       "app_build_id=57&d=ios&timestamp=1500000000000&v=1.0"},
      {"paging keeps p, forces rpp", 1500000000.0, false, "1.0", {{"p", 3}, {"rpp", 99}}, true,
       "app_build_id=57&d=ios&p=3&rpp=30&timestamp=1500000000000&v=1.0"},
      {"paging defaults p", 1500000000.0, false, "1.0", nlohmann::json::object(), true,
       "app_build_id=57&d=ios&p=1&rpp=30&timestamp=1500000000000&v=1.0"},
      {"fraction below a half", 1500000000.4, false, "1.0", nlohmann::json::object(), false,
       "app_build_id=57&d=ios&timestamp=1500000000000&v=1.0"},
      {"half rounds up", 1500000000.5, false, "1.0", nlohmann::json::object(), false,
       "app_build_id=57&d=ios&timestamp=1500000001000&v=1.0"},
      {"iPad", 1500000000.0, true, "1.0", nlohmann::json::object(), false,
       "app_build_id=57&d=Ipad&timestamp=1500000000000&v=1.0"},
      {"no bundle version", 1500000000.0, false, "", nlohmann::json::object(), false,
       "app_build_id=57&d=ios&timestamp=1500000000000&v=0"},
      {"case-insensitive order and escaping", 1500000000.0, false, "1.0", {{"Zeta", "a b+c"}, {"alpha", 1}}, false,
       "alpha=1&app_build_id=57&d=ios&timestamp=1500000000000&v=1.0&Zeta=a%20b%2Bc"},
      {"after 2038", 4102444800.0, false, "1.0", nlohmann::json::object(), false,
       "app_build_id=57&d=ios&timestamp=4102444800000&v=1.0"},
  };
  // Each iteration resets the clock, device and version, so no case depends on the one before.
  for (const auto& k : cases) {
    clock->setWallTime(fnd::Date{k.time});
    fnd::Device::setCurrent(k.pad ? fnd::DeviceProfile::pad() : fnd::DeviceProfile::phone());
    fnd::Bundle::main()->setInfoValue("CFBundleVersion", k.version);
    auto request = c->requestForMethod("GET", "api/x", k.params, k.paging);
    const std::string q = request.query();
    // The signature is the last query item; 12 is the length of "&access_key=".
    const auto at = q.rfind("&access_key=");
    ASSERT_NE(at, std::string::npos) << k.name;
    EXPECT_EQ(q.substr(0, at), k.query) << k.name;
    const std::string signature = q.substr(at + 12);
    // The signature must match DWBuilderSignature over exactly the preceding query, and it always
    // ends in an escaped "=".
    EXPECT_EQ(signature, DWBuilderSignature(kTestAppKey, k.query)) << k.name;
    EXPECT_EQ(signature.substr(signature.size() - 3), "%3D") << k.name;
  }
}

TEST_F(DWBuilderClientTest, PostBodiesAndSignedQueries) {
  clock->setWallTime(fnd::Date{1500000000.0});
  auto c = client();
  // A plain POST sends the signed parameter string as a form body and also carries it, with the
  // signature, in the query.
  auto plain = c->requestForMethod("POST", "user/x", {{"a", "1"}}, false);
  const std::string common = "a=1&app_build_id=57&d=ios&timestamp=1500000000000&v=1.0";
  EXPECT_EQ(text(plain.body), common);
  EXPECT_EQ(plain.query().substr(0, common.size() + 12), common + "&access_key=");
  EXPECT_EQ(plain.valueForHTTPHeaderField("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");

  // An httpPostBody value becomes the raw request body and appears in the signed query with an
  // empty value.
  auto body = c->requestForMethod("POST", "user/login", {{"httpPostBody", "{'a':'b'}"}}, false);
  EXPECT_EQ(text(body.body), "{'a':'b'}");
  EXPECT_EQ(body.query().rfind("app_build_id=57&d=ios&httpPostBody=&timestamp=1500000000000&v=1.0&access_key=", 0), 0u);

  // Empty image data is no upload: the request is signed like any POST.
  auto r = result();
  c->enqueueDWBuilderRequestOperationWithMethod(
      "POST", "user/plain", {{"httpPostBodyImageData", nlohmann::json::binary({})}, {"k", "v"}}, onSuccess(r),
      onFailure(r));
  server.setJSONReply("/dwbbuilder/client/user/plain", {{"status", "SUCCESS"}});
  auto sent = waitFor(r, "/dwbbuilder/client/user/plain");
  EXPECT_TRUE(sent.files.empty());
  EXPECT_EQ(sent.form.at("k"), "v");
  EXPECT_TRUE(sent.has("access_key"));
}

TEST_F(DWBuilderClientTest, ReplyEnvelope) {
  const std::string path = "/dwbbuilder/client/api/env";
  // Only the exact status "SUCCESS" succeeds. A lower-case status, or error_details that is not
  // text, gives the generic message with code 0. An array or an empty body is invalid data with
  // code 2. userInfo carries the same description under DWBuilderErrorDescriptionKey.
  struct Case {
    const char* name;
    Reply reply;
    bool succeeds;
    long code;
    std::string description;
  } cases[] = {
      {"success", Reply::json({{"status", "SUCCESS"}, {"data", 1}}), true, 0, ""},
      {"lower-case success", Reply::json({{"status", "success"}}), false, 0,
       "Request did not succeed for an unknown reason"},
      {"error details", Reply::json({{"status", "ERROR"}, {"error_details", "No Videos Found"}}), false, 0,
       "No Videos Found"},
      {"details not a text", Reply::json({{"status", "ERROR"}, {"error_details", 5}}), false, 0,
       "Request did not succeed for an unknown reason"},
      {"array", Reply::json(nlohmann::json::array({1, 2})), false, 2, "Request received invalid data"},
      {"empty body", Reply::text("", 200, "application/json"), false, 2, "Request received invalid data"},
  };
  for (const auto& k : cases) {
    server.setReply(path, k.reply);
    auto r = result();
    client()->enqueueDWBuilderRequestOperationWithMethod("GET", "api/env", nlohmann::json::object(), onSuccess(r),
                                                         onFailure(r));
    ASSERT_TRUE(runUntil([&] { return r->done; })) << k.name;
    if (k.succeeds) {
      ASSERT_TRUE(r->reply) << k.name;
      EXPECT_EQ((*r->reply)["data"], 1);
      continue;
    }
    ASSERT_TRUE(r->error) << k.name;
    EXPECT_EQ(r->error->domain, DWBuilderAPIErrorDomain) << k.name;
    EXPECT_EQ(r->error->code, k.code) << k.name;
    EXPECT_EQ(r->error->localizedDescription, k.description) << k.name;
    EXPECT_EQ(r->error->userInfo, (nlohmann::json{{DWBuilderErrorDescriptionKey, k.description}})) << k.name;
  }
  // These callbacks are not wrapped, so no failure shows an alert.
  EXPECT_EQ(alertCount(), 0u);
}

// A refusal of "user/register" carries the whole reply, whichever send
// operation carried the request; a refusal of any other path its text.
TEST_F(DWBuilderClientTest, RegisterRefusalCarriesTheWholeReply) {
  // Each row sends by a different route. Every row is tried with both a reply that has
  // error_details and one without.
  auto c = client();
  using Send = std::function<void(const std::shared_ptr<Result>&)>;
  struct Row {
    const char* name;
    const char* path;
    Send send;
    bool wholeReply;
  };
  const std::vector<Row> rows = {
      {"registerUserWithInfo", "user/register",
       [&](auto r) { c->registerUserWithInfo(nlohmann::json::object(), onSuccess(r), onFailure(r)); }, true},
      {"registerUserWithFirstName", "user/register",
       [&](auto r) {
         c->registerUserWithFirstName("Ann", "Lee", "a@example.com", "pw", "01-01-1990", "female", onSuccess(r),
                                      onFailure(r));
       },
       true},
      {"plain send", "user/register",
       [&](auto r) {
         c->enqueueDWBuilderRequestOperationWithMethod("POST", "user/register", {{"httpPostBody", "{}"}},
                                                       onSuccess(r), onFailure(r));
       },
       true},
      {"send for another application", "user/register",
       [&](auto r) {
         c->enqueueDWBuilderRequestOperationForAppID("58", kTestAppKey, "POST", "user/register",
                                                     {{"httpPostBody", "{}"}}, onSuccess(r), onFailure(r));
       },
       true},
      {"another path", "user/login",
       [&](auto r) {
         c->enqueueDWBuilderRequestOperationWithMethod("POST", "user/login", {{"httpPostBody", "{}"}}, onSuccess(r),
                                                       onFailure(r));
       },
       false},
  };
  const nlohmann::json replies[] = {{{"status", "ERROR"}, {"error_details", "taken"}, {"response_code", 7}},
                                    {{"status", "ERROR"}, {"response_code", 8}}};
  for (const auto& row : rows) {
    for (const auto& reply : replies) {
      SCOPED_TRACE(std::string(row.name) + " " + reply.dump());
      server.setJSONReply(std::string("/dwbbuilder/client/") + row.path, reply);
      auto r = result();
      row.send(r);
      ASSERT_TRUE(runUntil([&] { return r->done; }));
      ASSERT_TRUE(r->error);
      EXPECT_EQ(r->error->code, DWBuilderApiError);
      // Without error_details the expected text is the generic message.
      const nlohmann::json text = reply.contains("error_details") ? reply["error_details"]
                                                                  : nlohmann::json("Request did not succeed for an unknown reason");
      // For register rows, userInfo holds the whole reply object, and localizedDescription is that
      // reply's JSON text, which parses back to the reply.
      const nlohmann::json description = row.wholeReply ? reply : text;
      EXPECT_EQ(r->error->userInfo, (nlohmann::json{{DWBuilderErrorDescriptionKey, description}}));
      if (row.wholeReply) {
        EXPECT_EQ(nlohmann::json::parse(r->error->localizedDescription), reply);
      } else {
        EXPECT_EQ(r->error->localizedDescription, text.get<std::string>());
      }
    }
  }
}

TEST_F(DWBuilderClientTest, OfflineSendsFailAtOnceWithAnAlert) {
  auto c = client();
  // Setting the status to not reachable suspends the client's queue.
  net::ManualReachability::setStatus(net::ReachabilityStatus::NotReachable);
  EXPECT_TRUE(c->operationQueue()->isSuspended());
  auto r = result();
  auto op = c->enqueueDWBuilderRequestOperationWithMethod("GET", "api/get_home", nlohmann::json::object(),
                                                          onSuccess(r), DWAlertingConnectionFailures(onFailure(r)));
  // When offline, sending returns no operation and calls the failure callback before returning,
  // with code 3 and the reconnect message. The error is marked, so the wrapper shows one alert.
  EXPECT_EQ(op, nullptr);
  ASSERT_TRUE(r->error);  // synchronously
  EXPECT_EQ(r->error->code, 3);
  EXPECT_EQ(r->error->localizedDescription, "Please reconnect to the internet to use this application.");
  EXPECT_TRUE(DWIsConnectionFailure(*r->error));
  EXPECT_EQ(alertCount(), 1u);
  auto alert = ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Connection Error");
  EXPECT_EQ(alert->message(), "Please reconnect to the internet to use this application.");
  EXPECT_EQ(alert->numberOfButtons(), 1);
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");
  // Each failure below shows the alert anew once the one before is dismissed
  // (while one is up, no other is added).
  for (auto send : {&DWBuilderClient::enqueueDWBuilderGetRequestOperationWithPath,
                    &DWBuilderClient::enqueueDWBuilderPostRequestOperationWithPath}) {
    ASSERT_TRUE(ui::testing::tapAlertButton("OK"));
    auto u = result();
    EXPECT_EQ(((*c).*send)(server.baseURL() + "/outside", nullptr, onSuccess(u),
                           DWAlertingConnectionFailures(onFailure(u))),
              nullptr);
    ASSERT_TRUE(u->error);
    EXPECT_EQ(u->error->code, 3);
  }
  EXPECT_EQ(alertCount(), 3u);
  // A caller with no failure callback of its own gets the alert too, at once;
  // so does a preview request.
  ASSERT_TRUE(ui::testing::tapAlertButton("OK"));
  // A wrapper around no callback still shows the alert, and so does the preview request.
  EXPECT_EQ(c->getHomewithSuccess(nullptr, DWAlertingConnectionFailures(nullptr)), nullptr);
  EXPECT_EQ(alertCount(), 4u);
  ASSERT_TRUE(ui::testing::tapAlertButton("OK"));
  EXPECT_EQ(c->getProjectsWithAccessToken("tok", 1, 10, nullptr, DWAlertingConnectionFailures(nullptr)), nullptr);
  EXPECT_EQ(alertCount(), 5u);
  // None of the offline sends reached the server.
  EXPECT_EQ(server.requestCount(), 0u);

  // Back online: queued requests go out again.
  server.setJSONReply("/dwbbuilder/client/api/get_home", {{"status", "SUCCESS"}});
  // A reachable status resumes the queue, and a new request goes out and succeeds.
  net::ManualReachability::setStatus(net::ReachabilityStatus::ReachableViaWWAN);
  EXPECT_FALSE(c->operationQueue()->isSuspended());
  auto back = result();
  c->getHomewithSuccess(onSuccess(back), onFailure(back));
  waitFor(back, "/dwbbuilder/client/api/get_home");
  EXPECT_TRUE(back->reply);
}

TEST_F(DWBuilderClientTest, UnknownStatusSends) {
  server.setJSONReply("/dwbbuilder/client/api/get_home", {{"status", "SUCCESS"}});
  auto c = client();
  // The first status is unknown, and an unknown status is not treated as offline: the request is
  // queued and sent.
  EXPECT_EQ(c->networkReachabilityStatus(), net::ReachabilityStatus::Unknown);
  auto r = result();
  EXPECT_NE(c->getHomewithSuccess(onSuccess(r), onFailure(r)), nullptr);
  waitFor(r, "/dwbbuilder/client/api/get_home");
  EXPECT_TRUE(r->reply);
}

TEST_F(DWBuilderClientTest, TransportFailuresShowTheAlertAndPassTheErrorOn) {
  // A 500 reply becomes a bad-server-response error, HTML becomes cannot-decode, and malformed
  // JSON labelled text/json becomes cannot-parse. All are in the URL error domain and are marked,
  // so each one raises an alert.
  server.setReply("/dwbbuilder/client/api/e500", Reply::json({{"status", "SUCCESS"}}, 500));
  server.setReply("/dwbbuilder/client/api/html", Reply::text("<p>", 200, "text/html"));
  server.setReply("/dwbbuilder/client/api/bad", Reply::text("{oops", 200, "text/json"));
  struct Case {
    const char* path;
    long code;
  } cases[] = {{"api/e500", net::kURLErrorBadServerResponse},
               {"api/html", net::kURLErrorCannotDecodeContentData},
               {"api/bad", net::kURLErrorCannotParseResponse}};
  std::size_t alerts = 0;
  for (const auto& k : cases) {
    auto r = result();
    client()->enqueueDWBuilderRequestOperationWithMethod("GET", k.path, nlohmann::json::object(), onSuccess(r),
                                                         DWAlertingConnectionFailures(onFailure(r)));
    ASSERT_TRUE(runUntil([&] { return r->done; })) << k.path;
    ASSERT_TRUE(r->error) << k.path;
    EXPECT_EQ(r->error->domain, net::kURLErrorDomain);
    EXPECT_EQ(r->error->code, k.code) << k.path;
    EXPECT_TRUE(DWIsConnectionFailure(*r->error)) << k.path;
    EXPECT_EQ(alertCount(), ++alerts) << k.path;
    ASSERT_TRUE(ui::testing::tapAlertButton("OK")) << k.path;
  }
  // Transport failures leave the queue running.
  EXPECT_FALSE(client()->operationQueue()->isSuspended());

  // Unsigned sends show no alert; a refused connection reaches the caller unchanged.
  const std::string dead = server.baseURL() + "/gone";
  // With the server stopped, an unsigned send's connect error is not marked and shows nothing. The
  // signed getHome and the preview request are marked and each adds an alert.
  server.stop();
  auto u = result();
  client()->enqueueDWBuilderGetRequestOperationWithPath(dead, nullptr, onSuccess(u),
                                                        DWAlertingConnectionFailures(onFailure(u)));
  ASSERT_TRUE(runUntil([&] { return u->done; }));
  ASSERT_TRUE(u->error);
  EXPECT_EQ(u->error->code, net::kURLErrorCannotConnectToHost);
  EXPECT_FALSE(DWIsConnectionFailure(*u->error));
  EXPECT_EQ(alertCount(), alerts);
  auto s = result();
  client()->getHomewithSuccess(onSuccess(s), DWAlertingConnectionFailures(onFailure(s)));
  ASSERT_TRUE(runUntil([&] { return s->done; }));
  EXPECT_EQ(s->error->code, net::kURLErrorCannotConnectToHost);
  EXPECT_EQ(alertCount(), alerts + 1);
  ASSERT_TRUE(ui::testing::tapAlertButton("OK"));
  // A preview request's transport failure is a connection failure as well.
  auto p = result();
  client()->getProjectsWithAccessToken("tok", 1, 10, onSuccess(p), DWAlertingConnectionFailures(onFailure(p)));
  ASSERT_TRUE(runUntil([&] { return p->done; }));
  EXPECT_EQ(p->error->code, net::kURLErrorCannotConnectToHost);
  EXPECT_EQ(alertCount(), alerts + 2);
}

// The client itself shows nothing: it hands the error on, marked where the
// caller's wrapper is to show "Connection Error" (offline at once; a signed or
// preview request whose transfer failed), unmarked otherwise (a refusal of the
// backend, an unsigned send's transfer).
TEST_F(DWBuilderClientTest, TheClientAloneShowsNoAlertAndReturnsTheMarkedError) {
  // A backend refusal arrives with its error_details text and is not marked as a connection
  // failure.
  server.setJSONReply("/dwbbuilder/client/api/no", {{"status", "ERROR"}, {"error_details", "no"}});
  auto refused = result();
  client()->enqueueDWBuilderRequestOperationWithMethod("GET", "api/no", nlohmann::json::object(), onSuccess(refused),
                                                       onFailure(refused));
  ASSERT_TRUE(runUntil([&] { return refused->done; }));
  ASSERT_TRUE(refused->error);
  EXPECT_FALSE(DWIsConnectionFailure(*refused->error));
  EXPECT_EQ(refused->error->userInfo, (nlohmann::json{{DWBuilderErrorDescriptionKey, "no"}}));

  const std::string dead = server.baseURL() + "/gone";
  server.stop();
  auto signedSend = result();
  client()->getHomewithSuccess(onSuccess(signedSend), onFailure(signedSend));
  auto preview = result();
  client()->getProjectsWithAccessToken("tok", 1, 10, onSuccess(preview), onFailure(preview));
  auto unsignedSend = result();
  client()->enqueueDWBuilderGetRequestOperationWithPath(dead, nullptr, onSuccess(unsignedSend),
                                                        onFailure(unsignedSend));
  ASSERT_TRUE(runUntil([&] { return signedSend->done && preview->done && unsignedSend->done; }));
  // All three fail with the same connect error; only the signed and preview sends are marked.
  for (const auto& r : {signedSend, preview, unsignedSend}) {
    ASSERT_TRUE(r->error);
    EXPECT_EQ(r->error->domain, net::kURLErrorDomain);
    EXPECT_EQ(r->error->code, net::kURLErrorCannotConnectToHost);
  }
  EXPECT_TRUE(DWIsConnectionFailure(*signedSend->error));
  EXPECT_TRUE(DWIsConnectionFailure(*preview->error));
  EXPECT_FALSE(DWIsConnectionFailure(*unsignedSend->error));
  // No callback: nothing to hand the error to, and nothing shown.
  client()->getHomewithSuccess(nullptr, nullptr);
  ASSERT_TRUE(settle());

  net::ManualReachability::setStatus(net::ReachabilityStatus::NotReachable);
  auto offline = result();
  EXPECT_EQ(client()->getHomewithSuccess(onSuccess(offline), onFailure(offline)), nullptr);
  ASSERT_TRUE(offline->error);
  // The offline error carries its reconnect message in userInfo, and sending with no callbacks
  // still returns no operation.
  EXPECT_EQ(offline->error->code, DWBuilderApiErrorOffline);
  EXPECT_TRUE(DWIsConnectionFailure(*offline->error));
  EXPECT_EQ(offline->error->userInfo[DWBuilderErrorDescriptionKey],
            "Please reconnect to the internet to use this application.");
  EXPECT_EQ(client()->getHomewithSuccess(nullptr, nullptr), nullptr);
  EXPECT_EQ(alertCount(), 0u);
}

// A request the application cancels (a search superseded by a newer one)
// reaches its caller as cancelled, with no "Connection Error".
TEST_F(DWBuilderClientTest, ACancelledRequestShowsNoConnectionAlert) {
  // The reply is held so that the request is still in flight when it is cancelled, and released
  // only afterwards.
  auto held = server.holdReplies("/dwbbuilder/client/api/search");
  auto r = result();
  auto op = client()->enqueueDWBuilderRequestOperationWithMethod(
      "GET", "api/search", {{"query", "sea"}}, onSuccess(r), DWAlertingConnectionFailures(onFailure(r)));
  ASSERT_TRUE(op);
  ASSERT_TRUE(runUntil([&] { return held->arrivedCount() == 1; }));
  op->cancel();
  held->open();
  ASSERT_TRUE(runUntil([&] { return r->done; }));
  // Cancelling gives kURLErrorCancelled, which is not marked, so the wrapper shows no alert.
  ASSERT_TRUE(r->error);
  EXPECT_EQ(r->error->domain, net::kURLErrorDomain);
  EXPECT_EQ(r->error->code, net::kURLErrorCancelled);
  EXPECT_FALSE(DWIsConnectionFailure(*r->error));
  EXPECT_EQ(alertCount(), 0u);
}

TEST_F(DWBuilderClientTest, UnsignedSends) {
  server.setJSONReply("/v1/thing", {{"meta", 200}});
  server.setJSONReply("/v1/list", nlohmann::json::array());
  auto get = result();
  // An unsigned GET escapes its parameters into the query, with a space as %20.
  client()->enqueueDWBuilderGetRequestOperationWithPath(server.baseURL() + "/v1/thing", {{"q", "a b"}},
                                                        onSuccess(get), onFailure(get));
  auto sent = waitFor(get, "/v1/thing");
  EXPECT_EQ(sent.query, "q=a%20b");
  EXPECT_EQ((*get->reply)["meta"], 200);

  auto del = result();
  // instagram_method "DELETE" sends a DELETE with access_token in the query and the whole form,
  // including instagram_method, as the body.
  client()->enqueueDWBuilderPostRequestOperationWithPath(
      server.baseURL() + "/v1/list", {{"access_token", "tok"}, {"instagram_method", "DELETE"}}, onSuccess(del),
      onFailure(del));
  auto deleted = waitFor(del, "/v1/list");
  EXPECT_EQ(deleted.method, "DELETE");
  EXPECT_EQ(deleted.query, "access_token=tok");
  EXPECT_EQ(deleted.body, "access_token=tok&instagram_method=DELETE");
  // The array reply fails as an invalid response, and the request is checked to have gone out
  // unsigned.
  EXPECT_EQ(del->error->code, DWBuilderApiErrorInvalidResponse);  // an array is no dictionary
  EXPECT_EQ(server.requestsForPath("/v1/list").back().signature, devserver::SignatureCheck::NotSigned);
}

TEST_F(DWBuilderClientTest, QueueFollowsReachabilityNotifications) {
  auto c = client();
  // Each status notification sets suspension to whether the status is not reachable.
  for (auto s : {net::ReachabilityStatus::NotReachable, net::ReachabilityStatus::ReachableViaWiFi}) {
    net::ManualReachability::setStatus(s);
    EXPECT_EQ(c->operationQueue()->isSuspended(), s == net::ReachabilityStatus::NotReachable);
  }
  // changeConnectionStatus recomputes suspension from the current reachable status, undoing a
  // manual suspend.
  c->operationQueue()->setSuspended(true);
  c->changeConnectionStatus();
  EXPECT_FALSE(c->operationQueue()->isSuspended());
}

TEST_F(DWBuilderClientTest, SecretsNeverReachTheLog) {
  // The log is cleared first so that only this request's output is searched.
  fnd::clearLogJournal();
  server.setJSONReply("/dwbbuilder/client/api/leak",
                      {{"status", "ERROR"}, {"error_details", "no"}, {"login_key", "LK-SECRET"}, {"password", "PW"}});
  auto r = result();
  client()->enqueueDWBuilderRequestOperationWithMethod("GET", "api/leak", nlohmann::json::object(), onSuccess(r),
                                                       onFailure(r));
  ASSERT_TRUE(runUntil([&] { return r->done; }));
  const std::string log = fnd::logJournal();
  // The error_details line is logged, but neither the login_key value nor the password value
  // appears anywhere in the log.
  EXPECT_NE(log.find("DWBuilderClient error_details"), std::string::npos);
  EXPECT_EQ(log.find("LK-SECRET"), std::string::npos);
  EXPECT_EQ(log.find("\"PW\""), std::string::npos);
}

}  // namespace
