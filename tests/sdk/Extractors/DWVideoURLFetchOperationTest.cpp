// The backend's stream address: the generate and fetch requests, the
// evaluation of the fetch reply, and the page bytes handed back.
#include <gtest/gtest.h>

#include "net/Errors.h"
#include "net/Reachability.h"
#include "sdk/APIClients/BackendTestSupport.h"
#include "sdk/DataObjects/DWVideo.h"
#include "sdk/Extractors/DWVideoURLFetchOperation.h"

namespace {

using devserver::Reply;
using nlohmann::json;

// The backend's two endpoints. The generate reply's bytes are posted back to fetch, and fetch
// answers with JSON that names the stream.
const std::string kGenerate = "/dwbbuilder/client/urlapi/generate";
const std::string kFetch = "/dwbbuilder/client/urlapi/fetchURL";
using namespace std::string_literals;
// Bytes as they come, a zero byte among them.
const std::string kPage = "<html><body>page for \xc3\xa9 \x00 bytes</body></html>"s;

class DWVideoURLFetchOperationTest : public testing_support::BackendTest {
protected:
  // Success fills url and page, and failure fills error and, sometimes, page. offMain is set if
  // either callback ever runs off the main thread.
  struct Outcome {
    int calls = 0;
    bool offMain = false;
    std::optional<std::string> url;
    std::optional<fnd::Error> error;
    std::optional<fnd::Data> page;
  };
  // Starts the operation, runs the loop until a callback arrives, then settles so that a second
  // callback would still be counted. Exactly one callback, on the main thread, is expected.
  std::shared_ptr<Outcome> fetch(const std::shared_ptr<DWVideo>& v = nullptr) {
    auto o = std::make_shared<Outcome>();
    auto op = DWVideoURLFetchOperation::startURLFetchOperationWithDWVideo(
        v ? v : video(),
        [o](const std::string& url, const fnd::Data& page) {
          ++o->calls;
          // Or-assigned so that one call off the main thread stays recorded even if a later one is
          // on it.
          o->offMain |= !fnd::RunLoop::main().isMainThread();
          o->url = url;
          o->page = page;
        },
        [o](const fnd::Error& error, const std::optional<fnd::Data>& page) {
          ++o->calls;
          o->offMain |= !fnd::RunLoop::main().isMainThread();
          o->error = error;
          o->page = page;
        });
    EXPECT_TRUE(runUntil([&] { return o->calls > 0; }));
    EXPECT_TRUE(settle());
    EXPECT_EQ(o->calls, 1);
    EXPECT_FALSE(o->offMain);
    return o;
  }
  // The generate request sends these as its type and key parameters.
  static std::shared_ptr<DWVideo> video() {
    auto v = std::make_shared<DWVideo>();
    v->setSourceType(std::string("YOUTUBE"));
    v->setRemoteId(std::string("abc_DEF-123"));
    return v;
  }
  // The default generate reply is kPage as UTF-8 HTML with status 200.
  void generateAnswers(Reply reply = Reply::text(kPage, 200, "text/html; charset=utf-8")) {
    server.setReply(kGenerate, std::move(reply));
  }
  std::string stream(const std::string& name) const { return server.baseURL() + "/media/" + name; }
};

// evaluateFetchReply is called directly on the parsed JSON. Only the exact status "SUCCESS"
// counts; "success" fails with code 0. The address comes from data's first entry when that entry
// is an object, and from selected otherwise. error_details becomes the message only when it is
// text. A reply that is not an object gives code 2. The address must parse as http or https, in
// any letter case, or it gives code 2, "URL not found in response data".
TEST_F(DWVideoURLFetchOperationTest, EvaluatesTheFetchReply) {
  const std::string a = "https://cdn.example.com/a.mp4", b = "https://cdn.example.com/b.mp4";
  const struct {
    const char* name;
    json reply;
    std::optional<std::string> url;
    long code = 0;
    std::string message = "";
  } cases[] = {
      {"data", {{"status", "SUCCESS"}, {"data", {{{"url", a}}}}}, a},
      {"data beats selected", {{"status", "SUCCESS"}, {"data", {{{"url", a}}}}, {"selected", {{"url", b}}}}, a},
      {"empty data, selected", {{"status", "SUCCESS"}, {"data", json::array()}, {"selected", {{"url", b}}}}, b},
      {"first entry not an object", {{"status", "SUCCESS"}, {"data", {"x"}}, {"selected", {{"url", b}}}}, b},
      {"lower-case success with details",
       {{"status", "success"}, {"data", {{{"url", a}}}}, {"error_details", "Not ready"}}, std::nullopt, 0,
       "Not ready"},
      {"lower-case success", {{"status", "success"}, {"data", {{{"url", a}}}}}, std::nullopt, 0,
       "Request did not succeed for an unknown reason"},
      {"success without an address", {{"status", "SUCCESS"}, {"selected", json::object()}}, std::nullopt, 0,
       "Request did not succeed for an unknown reason"},
      {"refusal", {{"status", "ERROR"}, {"error_details", "Video not found"}}, std::nullopt, 0, "Video not found"},
      {"details that are no text", {{"status", "ERROR"}, {"error_details", {{"why", 1}}}}, std::nullopt, 0,
       "Request did not succeed for an unknown reason"},
      {"array", json::array({{{"url", a}}}), std::nullopt, 2, "Request received invalid data"},
      {"address that is no URL", {{"status", "SUCCESS"}, {"data", {{{"url", "not an address"}}}}}, std::nullopt, 2,
       "URL not found in response data"},
      {"address that is no web address", {{"status", "SUCCESS"}, {"data", {{{"url", "file:///etc/passwd"}}}}},
       std::nullopt, 2, "URL not found in response data"},
      // Addresses the URL parser reads, of schemes a stream may not have.
      {"ftp address", {{"status", "SUCCESS"}, {"data", {{{"url", "ftp://media.example/a.mp4"}}}}}, std::nullopt, 2,
       "URL not found in response data"},
      {"rtsp address", {{"status", "SUCCESS"}, {"data", {{{"url", "rtsp://media.example:554/live"}}}}}, std::nullopt,
       2, "URL not found in response data"},
      {"custom scheme", {{"status", "SUCCESS"}, {"selected", {{"url", "custom://media.example/a.mp4"}}}}, std::nullopt,
       2, "URL not found in response data"},
      {"ws address", {{"status", "SUCCESS"}, {"data", {{{"url", "ws://media.example/a.mp4"}}}}}, std::nullopt, 2,
       "URL not found in response data"},
      {"upper-case https", {{"status", "SUCCESS"}, {"data", {{{"url", "HTTPS://media.example/a.mp4"}}}}},
       "HTTPS://media.example/a.mp4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = DWVideoURLFetchOperation::evaluateFetchReply(c.reply);
    EXPECT_EQ(e.url, c.url);
    // Success cases end here, since their code and message fields are unused.
    if (c.url) continue;
    ASSERT_TRUE(e.error);
    EXPECT_EQ(e.error->domain, DWBuilderAPIErrorDomain);
    EXPECT_EQ(e.error->code, c.code);
    EXPECT_EQ(e.error->localizedDescription, c.message);
  }
}

// For each network state the two requests carry different connection_type values: Wi-Fi sends wifi
// and then 3g, and WWAN sends 3g and then 2g. Both requests are signed. Generate is a GET with
// type and key. Fetch is a POST whose body is the generate reply's bytes, without a Content-Type
// header.
TEST_F(DWVideoURLFetchOperationTest, PostsTheGeneratedPageAndGetsTheAddress) {
  generateAnswers();
  server.setJSONReply(kFetch, {{"status", "SUCCESS"}, {"data", {{{"url", stream("a.mp4")}}}}});
  ASSERT_TRUE(client());  // follows the network from now on
  for (auto [status, gen, fetched] : {std::tuple{net::ReachabilityStatus::ReachableViaWiFi, "wifi", "3g"},
                                      std::tuple{net::ReachabilityStatus::ReachableViaWWAN, "3g", "2g"}}) {
    net::ManualReachability::setStatus(status);
    // Cleared for each network state so that each path is asked exactly once per round.
    server.clearRequests();
    auto o = fetch();
    EXPECT_EQ(o->url, stream("a.mp4"));
    ASSERT_TRUE(o->page);
    EXPECT_EQ(fnd::stringFromData(*o->page), kPage);
    auto g = server.requestsForPath(kGenerate);
    auto f = server.requestsForPath(kFetch);
    ASSERT_EQ(g.size(), 1u);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(g[0].method, "GET");
    EXPECT_EQ(g[0].signature, devserver::SignatureCheck::Valid);
    EXPECT_EQ(g[0].param("connection_type"), gen);
    EXPECT_EQ(g[0].param("type"), "YOUTUBE");
    EXPECT_EQ(g[0].param("key"), "abc_DEF-123");
    EXPECT_EQ(f[0].method, "POST");
    EXPECT_EQ(f[0].signature, devserver::SignatureCheck::Valid);
    EXPECT_EQ(f[0].param("connection_type"), fetched);
    EXPECT_EQ(f[0].param("key"), "abc_DEF-123");
    EXPECT_EQ(f[0].body, kPage);  // the bytes as they came
    EXPECT_FALSE(f[0].header("Content-Type"));
  }
}

// Before generate succeeds there is no page and fetch is never asked; after that, every failure
// carries kPage. A JSON generate reply fails to decode, while a form-urlencoded one is taken. A
// fetch status of 503 is a bad server response even with a JSON body. Unparsable JSON fails to
// parse. A refusal gives DWBuilderAPIErrorDomain code 0, and an array gives code 2.
TEST_F(DWVideoURLFetchOperationTest, FailuresCarryThePageWhenTheGenerateRequestSucceeded) {
  const struct {
    const char* name;
    Reply generate;
    std::optional<Reply> fetched;  // none: never asked
    std::string domain;
    long code;
    bool page;
  } cases[] = {
      {"generate refused by status", Reply::text("gone", 500, "text/html"), std::nullopt, net::kURLErrorDomain,
       net::kURLErrorBadServerResponse, false},
      {"generate of another content type", Reply::json({{"page", 1}}), std::nullopt, net::kURLErrorDomain,
       net::kURLErrorCannotDecodeContentData, false},
      {"fetch refused by status", Reply::text(kPage, 200, "text/html"), Reply::json({{"status", "ERROR"}}, 503),
       net::kURLErrorDomain, net::kURLErrorBadServerResponse, true},
      {"fetch reply unreadable", Reply::text(kPage, 200, "application/x-www-form-urlencoded"),
       Reply::text("{oops", 200, "application/json"), net::kURLErrorDomain, net::kURLErrorCannotParseResponse, true},
      {"fetch refusal", Reply::text(kPage, 200, "text/html"),
       Reply::json({{"status", "ERROR"}, {"error_details", "Video not found"}}), DWBuilderAPIErrorDomain, 0, true},
      {"fetch reply that is an array", Reply::text(kPage, 200, "text/html"), Reply::json(json::array()),
       DWBuilderAPIErrorDomain, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.clearRequests();
    generateAnswers(c.generate);
    // A fetch reply is set even when none is expected, so that the path always answers and the
    // request count below decides the case.
    server.setReply(kFetch, c.fetched.value_or(Reply::json({{"status", "SUCCESS"}})));
    auto o = fetch();
    ASSERT_TRUE(o->error);
    EXPECT_EQ(o->error->domain, c.domain);
    EXPECT_EQ(o->error->code, c.code);
    EXPECT_EQ(o->page.has_value(), c.page);
    if (c.page) {
      EXPECT_EQ(fnd::stringFromData(*o->page), kPage);
    }
    // Counts fetch requests, which shows that a failed generate stops the operation before the
    // fetch.
    EXPECT_EQ(server.requestsForPath(kFetch).size(), c.fetched ? 1u : 0u);
  }
}

// With the client's operation queue suspended, the fetch still completes, so the operation does
// not wait on that queue.
TEST_F(DWVideoURLFetchOperationTest, StartsEvenWhileTheClientsQueueWaitsForTheNetwork) {
  generateAnswers();
  server.setJSONReply(kFetch, {{"status", "SUCCESS"}, {"selected", {{"url", stream("s.mp4")}}}});
  client()->operationQueue()->setSuspended(true);
  EXPECT_EQ(fetch()->url, stream("s.mp4"));
}

// Without a video the call returns false, yet the failure callback has not run on return; it runs
// on a later turn of the main loop. It gets a DWBuilderAPIErrorDomain error and no page, and
// nothing is asked. The success callback is null here.
TEST_F(DWVideoURLFetchOperationTest, WithoutAVideoFailsOnTheMainLoopAndAsksNothing) {
  auto o = std::make_shared<Outcome>();
  EXPECT_FALSE(DWVideoURLFetchOperation::startURLFetchOperationWithDWVideo(
      nullptr, nullptr, [o](const fnd::Error& error, const std::optional<fnd::Data>& page) {
        ++o->calls;
        o->error = error;
        o->page = page;
      }));
  EXPECT_EQ(o->calls, 0);
  runUntilIdle();
  EXPECT_EQ(o->calls, 1);
  ASSERT_TRUE(o->error);
  EXPECT_EQ(o->error->domain, DWBuilderAPIErrorDomain);
  EXPECT_FALSE(o->page);
  EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
