/*
 * Tests the HTTP client against a local stub server. Covered are request building for each method
 * and parameter encoding, multipart bodies, JSON and raw replies, error codes for failures,
 * timeouts, cancellation, queue suspension, redirects, reply size limits, callback queues,
 * reachability and process reset. The fixture installs manual reachability, starts the server and
 * makes a client on its base URL. run() registers an operation kind, enqueues one operation and
 * spins the run loop until either callback fires, recording the decoded object or the error and
 * whether the callback ran on the main thread.
 */
#include "net/HTTPClient.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "devserver/StubServer.h"
#include "fnd/NotificationCenter.h"
#include "fnd/ProcessState.h"
#include "net/Errors.h"
#include "net/Transfer.h"
#include "support/PlatformTest.h"

namespace {

using devserver::Reply;
using net::ReachabilityStatus;

// Copies the bytes of a Data into a std::string, used to compare bodies as text.
std::string text(const fnd::Data& d) { return std::string(d.begin(), d.end()); }

// The text compressed as a gzip stream.
std::string gzip(const std::string& text) {
  z_stream z{};
  // Window bits of 15 + 16 make zlib write a gzip header and trailer instead of a zlib wrapper.
  EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound gives an upper bound on the output size, so one deflate call with Z_FINISH can
  // finish the stream into this buffer.
  std::string out(deflateBound(&z, text.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  // Trims the buffer to the bytes actually written.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

class HTTPClientTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Installed before the client is made; reachability then changes only when a test calls
    // setStatus.
    net::ManualReachability::install();
    ASSERT_TRUE(server.start());
    client = net::HTTPClient::clientWithBaseURL(server.baseURL());
    ASSERT_TRUE(client);
  }
  void TearDown() override {
    // The server stops before the client is dropped, so no operation can still be talking to a
    // live server during teardown.
    server.stop();
    client.reset();
    PlatformTest::TearDown();
  }

  // Held by shared_ptr and captured by value in both callbacks, so a callback that runs after run
  // returns still writes to live memory.
  struct Outcome {
    bool done = false;
    std::optional<nlohmann::json> object;
    std::optional<fnd::Error> error;
    bool onMainThread = false;
  };
  std::shared_ptr<Outcome> run(const net::URLRequest& request, net::OperationKind kind = net::OperationKind::JSON,
                               net::RedirectCallback redirect = nullptr) {
    // Registers the kind before making the operation so the reply is decoded as JSON or delivered
    // as raw bytes.
    client->registerOperationKind(kind);
    auto out = std::make_shared<Outcome>();
    auto op = client->HTTPRequestOperationWithRequest(
        request,
        [out](const net::OperationPtr&, const nlohmann::json& o) {
          out->object = o;
          out->done = true;
          out->onMainThread = fnd::RunLoop::main().isMainThread();
        },
        [out](const net::OperationPtr&, const fnd::Error& e) {
          out->error = e;
          out->done = true;
          out->onMainThread = fnd::RunLoop::main().isMainThread();
        });
    if (redirect) op->setRedirectResponseBlock(redirect);
    client->enqueueHTTPRequestOperation(op);
    // EXPECT rather than ASSERT because this function returns a value; on timeout the outcome
    // comes back with done false.
    EXPECT_TRUE(runUntil([&] { return out->done; }));
    return out;
  }

  devserver::StubServer server;
  std::shared_ptr<net::HTTPClient> client;
};

TEST_F(HTTPClientTest, BuildsQueryAndBodyByMethod) {
  client->setDefaultHeader("Accept", "application/json");
  nlohmann::json p = {{"b", "x y"}, {"A", 1}};
  auto get = client->requestWithMethod("GET", "/p/q?z=1", p);
  // Parameters are appended after an existing query with &, sorted so that A comes before b, and a
  // space is encoded as %20.
  EXPECT_EQ(get.url, server.baseURL() + "/p/q?z=1&A=1&b=x%20y");
  EXPECT_TRUE(get.body.empty());
  EXPECT_EQ(get.valueForHTTPHeaderField("Accept"), "application/json");
  EXPECT_TRUE(get.valueForHTTPHeaderField("User-Agent"));
  EXPECT_TRUE(get.valueForHTTPHeaderField("Accept-Language"));
  EXPECT_EQ(client->requestWithMethod("DELETE", "d", p).url, server.baseURL() + "/d?A=1&b=x%20y");
  // With no parameters no ? is added, and a relative path gets a leading slash from the base URL.
  EXPECT_EQ(client->requestWithMethod("GET", "n").url, server.baseURL() + "/n");

  auto post = client->requestWithMethod("POST", "p", p);
  // For POST the encoded parameters go both into the query and into the form-encoded body.
  EXPECT_EQ(post.url, server.baseURL() + "/p?A=1&b=x%20y");
  EXPECT_EQ(text(post.body), "A=1&b=x%20y");
  EXPECT_EQ(post.valueForHTTPHeaderField("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");

  auto body = client->requestWithMethod("POST", "p", {{"httpPostBody", "{'a':'b'}"}, {"k", "v"}});
  EXPECT_EQ(text(body.body), "{'a':'b'}");
  // A string httpPostBody becomes the raw body, while its key stays in the query with an empty
  // value.
  EXPECT_EQ(body.query(), "httpPostBody=&k=v");
  auto dictBody = client->requestWithMethod("POST", "p", {{"httpPostBody", {{"y", 2}, {"x", "1"}}}});
  // An object httpPostBody is form-encoded as the body, sorted by key: x before y.
  EXPECT_EQ(text(dictBody.body), "x=1&y=2");

  auto old = client->oldRequestWithMethod("DELETE", "o", p);
  // The old builder puts no parameters in the query, even for DELETE, and treats httpPostBody as
  // an ordinary field.
  EXPECT_EQ(old.url, server.baseURL() + "/o");
  EXPECT_EQ(text(old.body), "A=1&b=x%20y");
  auto oldBody = client->oldRequestWithMethod("POST", "o", {{"httpPostBody", "t"}});
  EXPECT_EQ(text(oldBody.body), "httpPostBody=t");

  client->setParameterEncoding(net::ParameterEncoding::JSON);
  auto json = client->requestWithMethod("PUT", "j", {{"a", 1}});
  EXPECT_EQ(text(json.body), R"({"a":1})");
  EXPECT_EQ(json.valueForHTTPHeaderField("Content-Type"), "application/json; charset=utf-8");
  client->setParameterEncoding(net::ParameterEncoding::PropertyList);
  auto plist = client->requestWithMethod("POST", "x", {{"a", "<b>"}, {"n", 2}});
  EXPECT_EQ(plist.valueForHTTPHeaderField("Content-Type"), "application/x-plist; charset=utf-8");
  // The property list body escapes < and > as entities and writes numbers as integer elements.
  EXPECT_NE(text(plist.body).find("<key>a</key>\n\t<string>&lt;b&gt;</string>"), std::string::npos);
  EXPECT_NE(text(plist.body).find("<integer>2</integer>"), std::string::npos);
}

TEST_F(HTTPClientTest, SendsMultipartWithAFilePart) {
  server.setJSONReply("/upload", {{"ok", true}});
  // The bytes include a zero, so the check below shows the file part travels as binary rather than
  // as a C string.
  fnd::Data png = {0x89, 'P', 'N', 'G', 0, 1, 2};
  auto request = client->multipartFormRequestWithMethod(
      "POST", "/upload?sig=1", {{"name", "Ann \"Q\""}, {"empty", nullptr}, {"n", 3}},
      [&](net::MultipartFormData& form) { form.appendPartWithFileData(png, "image", "profile.png", "image/png"); });
  // Multipart fields are not added to the query; only the path's own sig=1 stays.
  EXPECT_EQ(request.query(), "sig=1");
  auto out = run(request);
  ASSERT_FALSE(out->error) << out->error->localizedDescription;
  auto r = server.lastRequest();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->form.at("name"), "Ann \"Q\"");
  EXPECT_EQ(r->form.at("empty"), "");
  EXPECT_EQ(r->form.at("n"), "3");
  ASSERT_EQ(r->files.size(), 1u);
  EXPECT_EQ(r->files[0].name, "image");
  EXPECT_EQ(r->files[0].fileName, "profile.png");
  EXPECT_EQ(r->files[0].contentType, "image/png");
  EXPECT_EQ(r->files[0].content, std::string(png.begin(), png.end()));
}

TEST_F(HTTPClientTest, DecodesJSONOffTheMainThreadAndCallsBackOnIt) {
  server.setJSONReply("/ok", {{"status", "SUCCESS"}, {"n", 1}});
  auto out = run(client->requestWithMethod("GET", "ok", {{"a", 1}}));
  ASSERT_TRUE(out->object);
  EXPECT_EQ((*out->object)["n"], 1);
  EXPECT_TRUE(out->onMainThread);
  EXPECT_EQ(server.lastRequest()->query, "a=1");
}

TEST_F(HTTPClientTest, RawOperationsDeliverBytes) {
  server.setReply("/t", Reply::text("OK 123"));
  auto out = run(client->requestWithMethod("GET", "t"), net::OperationKind::Raw);
  // Raw operations hand back the body as a JSON binary value rather than parsing it.
  ASSERT_TRUE(out->object && out->object->is_binary());
  EXPECT_EQ(std::string(out->object->get_binary().begin(), out->object->get_binary().end()), "OK 123");
}

TEST_F(HTTPClientTest, ReportsTransportFailures) {
  // A 500 status fails with BadServerResponse even though its body is valid JSON.
  server.setReply("/500", Reply::json({{"status", "SUCCESS"}}, 500));
  // An HTML content type fails as undecodable, and malformed JSON with a JSON content type fails
  // as unparsable.
  server.setReply("/html", Reply::text("<html></html>", 200, "text/html"));
  server.setReply("/garbage", Reply::text("{not json", 200, "application/json"));
  server.setReply("/empty", Reply::text("", 200, "text/html"));
  struct Case {
    std::string path;
    long code;
  } cases[] = {
      {"500", net::kURLErrorBadServerResponse},
      {"html", net::kURLErrorCannotDecodeContentData},
      {"garbage", net::kURLErrorCannotParseResponse},
  };
  for (const auto& c : cases) {
    auto out = run(client->requestWithMethod("GET", c.path));
    ASSERT_TRUE(out->error) << c.path;
    EXPECT_EQ(out->error->domain, net::kURLErrorDomain);
    EXPECT_EQ(out->error->code, c.code) << c.path;
    EXPECT_FALSE(out->error->localizedDescription.empty());
  }
  // An empty body is not an error; it decodes to a JSON null.
  auto empty = run(client->requestWithMethod("GET", "empty"));
  ASSERT_FALSE(empty->error);
  EXPECT_TRUE(empty->object->is_null());

  // A refused connection: a port nobody listens on any more.
  const std::string base = server.baseURL();
  server.stop();
  // The saved base makes an absolute URL, which the client uses as it is.
  auto refused = run(client->requestWithMethod("GET", base + "/x"));
  ASSERT_TRUE(refused->error);
  EXPECT_EQ(refused->error->code, net::kURLErrorCannotConnectToHost);
}

TEST_F(HTTPClientTest, TimesOutAndCancels) {
  Reply slow = Reply::json({{"a", 1}});
  // The server waits 1 s but the request allows only 0.2 s, so the timeout fires first.
  slow.delaySeconds = 1;
  server.setReply("/slow", slow);
  auto request = client->requestWithMethod("GET", "slow");
  request.timeoutInterval = 0.2;
  auto out = run(request);
  ASSERT_TRUE(out->error);
  EXPECT_EQ(out->error->code, net::kURLErrorTimedOut);

  // With the queue suspended the operation is still waiting when cancelled, so it never reaches
  // the server; the success callback fails the test if it runs.
  client->operationQueue()->setSuspended(true);
  auto failed = std::make_shared<std::optional<fnd::Error>>();
  auto op = client->HTTPRequestOperationWithRequest(
      client->requestWithMethod("GET", "slow"), [](const net::OperationPtr&, const nlohmann::json&) { FAIL(); },
      [failed](const net::OperationPtr&, const fnd::Error& e) { *failed = e; });
  client->enqueueHTTPRequestOperation(op);
  op->cancel();
  ASSERT_TRUE(runUntil([&] { return failed->has_value(); }));
  EXPECT_EQ((*failed)->code, net::kURLErrorCancelled);
  EXPECT_TRUE(op->isCancelled());
}

TEST_F(HTTPClientTest, SuspendedQueueHoldsRequestsUntilResumed) {
  server.setJSONReply("/q", {{"a", 1}});
  auto queue = client->operationQueue();
  queue->setSuspended(true);
  int finished = 0;
  // Six requests are enqueued while suspended; settle shows none reach the server, and resuming
  // lets all six finish.
  for (int i = 0; i < 6; ++i)
    client->getPath("q", {{"i", i}}, [&](const net::OperationPtr&, const nlohmann::json&) { ++finished; },
                    [&](const net::OperationPtr&, const fnd::Error&) { ++finished; });
  ASSERT_TRUE(settle());
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_EQ(queue->operationCount(), 6u);
  queue->setSuspended(false);
  ASSERT_TRUE(runUntil([&] { return finished == 6; }));
  EXPECT_EQ(server.requestCount(), 6u);
}

TEST_F(HTTPClientTest, RunsRequestsConcurrently) {
  // The server holds every reply: only concurrent sends all arrive.
  server.setJSONReply("/c", {{"n", 1}});
  // Replies to /c are kept until releaseAll, so the three requests can be held at once only if
  // they were sent together.
  auto held = server.holdReplies("/c");
  // getPath does not go through run, so the JSON kind is registered here.
  client->registerOperationKind(net::OperationKind::JSON);
  int ok = 0;
  for (int i = 0; i < 3; ++i)
    client->getPath("c", nullptr, [&](const net::OperationPtr&, const nlohmann::json& o) { ok += o["n"] == 1; },
                    [](const net::OperationPtr&, const fnd::Error&) {});
  ASSERT_TRUE(runUntil([&] { return held->heldCount() == 3; }));
  // No reply has been released yet, so no success callback can have run.
  EXPECT_EQ(ok, 0);
  held->releaseAll();
  ASSERT_TRUE(runUntil([&] { return ok == 3; }));
}

TEST_F(HTTPClientTest, RedirectHookCanRefuse) {
  server.setReply("/from", Reply::redirect("/to"));
  server.setJSONReply("/to", {{"arrived", true}});
  // By default the redirect is followed and the reply of /to is delivered.
  auto followed = run(client->requestWithMethod("GET", "from"));
  ASSERT_TRUE(followed->object);
  EXPECT_EQ((*followed->object)["arrived"], true);

  std::string seen;
  auto refused = run(client->requestWithMethod("GET", "from"), net::OperationKind::JSON,
                     [&](const net::URLRequest& proposed, const net::HTTPURLResponse& response) {
                       seen = proposed.url + " " + std::to_string(response.statusCode);
                       // The hook sees the proposed URL and the 302 status; returning an empty
                       // optional refuses the redirect, which fails with BadServerResponse.
                       return std::optional<net::URLRequest>();
                     });
  EXPECT_EQ(seen, server.baseURL() + "/to 302");
  ASSERT_TRUE(refused->error);
  EXPECT_EQ(refused->error->code, net::kURLErrorBadServerResponse);

  server.setReply("/ftp", Reply::redirect("ftp://127.0.0.1/file"));
  // A redirect to an ftp URL fails as unsupported, even without a hook.
  auto ftp = run(client->requestWithMethod("GET", "ftp"));
  ASSERT_TRUE(ftp->error);
  EXPECT_EQ(ftp->error->code, net::kURLErrorUnsupportedURL);
}

// Sixteen redirects are followed; the seventeenth fails the request.
TEST_F(HTTPClientTest, FollowsSixteenRedirectsAndNoMore) {
  // /hop0 through /hop16 each redirect to the next number, and /hop17 answers with JSON.
  for (int i = 0; i < 17; ++i)
    server.setReply("/hop" + std::to_string(i), Reply::redirect("/hop" + std::to_string(i + 1)));
  server.setJSONReply("/hop17", {{"arrived", true}});

  // From hop1 it takes sixteen redirects to reach hop17.
  auto sixteen = run(client->requestWithMethod("GET", "hop1"));
  ASSERT_TRUE(sixteen->object) << (sixteen->error ? sixteen->error->localizedDescription : "");
  EXPECT_EQ((*sixteen->object)["arrived"], true);

  // From hop0 it takes seventeen, which fails with TooManyRedirects.
  auto seventeen = run(client->requestWithMethod("GET", "hop0"));
  ASSERT_TRUE(seventeen->error);
  EXPECT_EQ(seventeen->error->code, net::kURLErrorHTTPTooManyRedirects);
  // /hop17 was fetched only by the first run: the second request failed before requesting it.
  EXPECT_EQ(server.requestsForPath("/hop17").size(), 1u);
}

// A 1 GiB reply was once held whole, and a 1 MB gzip reply grew to 1 GiB in
// memory. Replies are limited (16 MiB unless a request allows more), counted
// after decoding, and fail with a clear error past the limit; one that
// declares its length past the limit is refused before its body is read.
TEST_F(HTTPClientTest, RepliesPastTheSizeLimitFail) {
  // One byte over the default limit, sent uncompressed.
  const std::string big(net::kDefaultMaximumReplySize + 1, 'a');
  server.setReply("/big", Reply::text(big));
  // A small compressed reply that decodes to more than a request allows.
  Reply packed = Reply::text(gzip(std::string(1 << 20, 'a')));
  packed.headers.emplace_back("Content-Encoding", "gzip");
  EXPECT_LT(packed.body.size(), 10000u);
  server.setReply("/packed", packed);
  server.setReply("/small", Reply::text("0123456789"));

  auto tooBig = run(client->requestWithMethod("GET", "big"), net::OperationKind::Raw);
  ASSERT_TRUE(tooBig->error);
  EXPECT_EQ(tooBig->error->code, net::kURLErrorDataLengthExceedsMaximum);
  // The error text includes the limit in bytes.
  EXPECT_NE(tooBig->error->localizedDescription.find(std::to_string(net::kDefaultMaximumReplySize)), std::string::npos);
  // A request's own limit, for a reply sent as it is and one decoded past it.
  net::URLRequest tight = client->requestWithMethod("GET", "small");
  // A 10-byte body fits a limit of exactly 10, but fails with a limit of 9.
  tight.maximumReplySize = 10;
  auto fits = run(tight, net::OperationKind::Raw);
  EXPECT_TRUE(fits->object) << (fits->error ? fits->error->localizedDescription : "");
  tight.maximumReplySize = 9;
  auto refused = run(tight, net::OperationKind::Raw);
  ASSERT_TRUE(refused->error);
  EXPECT_EQ(refused->error->code, net::kURLErrorDataLengthExceedsMaximum);
  net::URLRequest inflated = client->requestWithMethod("GET", "packed");
  // The limit is one byte more than the compressed body, so only the decoded 1 MiB can exceed it.
  inflated.maximumReplySize = packed.body.size() + 1;
  auto decoded = run(inflated, net::OperationKind::Raw);
  ASSERT_TRUE(decoded->error);
  EXPECT_EQ(decoded->error->code, net::kURLErrorDataLengthExceedsMaximum);
}

// A HEAD reply declares the length of a body it does not send: it is not
// refused for that length.
TEST_F(HTTPClientTest, AHeadReplyIsNotRefusedForItsDeclaredLength) {
  // The body is 4096 bytes, far past the HEAD request's limit of 100, yet the request succeeds.
  server.setReply("/head", Reply::text(std::string(4096, 'a')));
  net::URLRequest head = client->requestWithMethod("HEAD", "head");
  head.maximumReplySize = 100;
  auto out = run(head, net::OperationKind::Raw);
  EXPECT_FALSE(out->error) << out->error->localizedDescription;
}

// An Authorization header (Tumblr's OAuth header) once followed a redirect
// to another host.
TEST_F(HTTPClientTest, CredentialsStayWithTheirOrigin) {
  // /other redirects to localhost on the server's own port, which the client counts as another
  // origin.
  const std::string port = std::to_string(server.port());
  server.setReply("/same", Reply::redirect("/echo"));
  server.setReply("/other", Reply::redirect("http://localhost:" + port + "/echo"));
  server.setReply("/echo", Reply::text("ok"));
  for (const auto& [path, keeps] : {std::pair<std::string, bool>{"same", true}, {"other", false}}) {
    net::URLRequest request = client->requestWithMethod("GET", path);
    // Authorization and Cookie must follow only the same-origin redirect, while X-Other follows
    // both.
    request.setValueForHTTPHeaderField("OAuth oauth_token=\"t\"", "Authorization");
    request.setValueForHTTPHeaderField("session=s", "Cookie");
    request.setValueForHTTPHeaderField("kept", "X-Other");
    auto out = run(request, net::OperationKind::Raw);
    ASSERT_TRUE(out->object) << path;
    auto echoed = server.lastRequest();
    ASSERT_TRUE(echoed);
    EXPECT_EQ(echoed->path, "/echo");
    EXPECT_EQ(echoed->header("Authorization").has_value(), keeps) << path;
    EXPECT_EQ(echoed->header("Cookie").has_value(), keeps) << path;
    EXPECT_EQ(echoed->header("X-Other"), "kept") << path;
  }
}

// redirectedRequest returns either the next request or the error that refuses it, without sending
// anything.
TEST(RedirectTest, FollowsOnlyWhatIsSafe) {
  // A POST with a body and three credential headers, so each case can show whether the method,
  // body and credentials carry over.
  net::URLRequest post;
  post.method = "POST";
  post.url = "https://a.example/form";
  post.body = fnd::dataFromString("x=1");
  post.setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
  post.setValueForHTTPHeaderField("Bearer t", "Authorization");
  post.setValueForHTTPHeaderField("Basic p", "Proxy-Authorization");
  post.setValueForHTTPHeaderField("c=1", "Cookie");
  struct Case {
    int status;
    std::string location;
    std::optional<long> error;  // the refusal
    std::string url;            // else the next request's
    std::string method;
    bool credentials;
  } cases[] = {
      {307, "/next", std::nullopt, "https://a.example/next", "POST", true},
      {302, "https://a.example:443/x", std::nullopt, "https://a.example:443/x", "GET", true},
      {303, "https://b.example/x", std::nullopt, "https://b.example/x", "GET", false},
      {308, "https://a.example:8443/x", std::nullopt, "https://a.example:8443/x", "POST", false},
      {301, "http://a.example/x", net::kURLErrorRequiresSecureConnection, "", "", false},
      {302, "ftp://a.example/x", net::kURLErrorUnsupportedURL, "", "", false},
      {302, "http://a]b/", net::kURLErrorUnsupportedURL, "", "", false},
  };
  for (const auto& c : cases) {
    // 307 and 308 keep POST and its body; 302 and 303 switch to GET. Credentials stay only when
    // scheme, host and port match; the explicit :443 counts as the same https origin while :8443
    // does not.
    auto next = net::redirectedRequest(post, c.status, c.location);
    // A move from https to http fails as needing a secure connection, and an ftp scheme or a
    // malformed host fails as unsupported.
    if (c.error) {
      ASSERT_TRUE(std::holds_alternative<fnd::Error>(next)) << c.location;
      EXPECT_EQ(std::get<fnd::Error>(next).code, *c.error) << c.location;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<net::URLRequest>(next)) << c.location;
    const auto& request = std::get<net::URLRequest>(next);
    EXPECT_EQ(request.url, c.url) << c.location;
    EXPECT_EQ(request.method, c.method) << c.location;
    // The body is dropped exactly when the method becomes GET.
    EXPECT_EQ(request.body.empty(), c.method == "GET") << c.location;
    EXPECT_EQ(request.valueForHTTPHeaderField("Authorization").has_value(), c.credentials) << c.location;
    EXPECT_EQ(request.valueForHTTPHeaderField("Proxy-Authorization").has_value(), c.credentials) << c.location;
    EXPECT_EQ(request.valueForHTTPHeaderField("Cookie").has_value(), c.credentials) << c.location;
  }
  // From http to https is an upgrade, but another origin all the same.
  net::URLRequest plain;
  plain.url = "http://a.example/";
  plain.setValueForHTTPHeaderField("Bearer t", "Authorization");
  // The scheme changes, so Authorization is dropped even though the host stays the same.
  auto upgraded = net::redirectedRequest(plain, 301, "https://a.example/");
  ASSERT_TRUE(std::holds_alternative<net::URLRequest>(upgraded));
  EXPECT_FALSE(std::get<net::URLRequest>(upgraded).valueForHTTPHeaderField("Authorization"));
}

TEST_F(HTTPClientTest, CallbacksRunOnTheQueuesSetForThem) {
  // Created once and never deleted, so it outlives any callback still queued on it after the test.
  static auto* workers = new fnd::BackgroundQueue("test.callbacks", 1);
  server.setJSONReply("/ok", {{"a", 1}});
  server.setReply("/bad", Reply::json({{"a", 1}}, 404));
  struct Seen {
    // Atomics because a callback may run on the worker thread while the main thread polls them.
    std::atomic<int> calls{0};
    std::atomic<bool> onMain{false};
  };
  auto send = [&](const std::string& path, fnd::BackgroundQueue* successQueue, fnd::BackgroundQueue* failureQueue) {
    auto seen = std::make_shared<Seen>();
    auto op = net::JSONRequestOperation::make(client->requestWithMethod("GET", path));
    op->setSuccessCallbackQueue(successQueue);
    op->setFailureCallbackQueue(failureQueue);
    auto record = [seen] {
      seen->onMain = fnd::RunLoop::main().isMainThread();
      ++seen->calls;
    };
    op->setCompletionBlockWithSuccess([record](const net::OperationPtr&, const nlohmann::json&) { record(); },
                                      [record](const net::OperationPtr&, const fnd::Error&) { record(); });
    client->enqueueHTTPRequestOperation(op);
    EXPECT_TRUE(runUntil([&] { return seen->calls > 0; })) << path;
    return seen;
  };
  // Each queue applies only to its own outcome: a success with a success queue runs off the main
  // thread, while a 404 with only a success queue set runs on the main thread.
  EXPECT_FALSE(send("ok", workers, nullptr)->onMain);
  EXPECT_TRUE(send("bad", workers, nullptr)->onMain);
  // Likewise, a failure queue leaves successes on the main thread and moves failures onto the
  // worker.
  EXPECT_TRUE(send("ok", nullptr, workers)->onMain);
  EXPECT_FALSE(send("bad", nullptr, workers)->onMain);
}

TEST_F(HTTPClientTest, StartedOperationsNeedNoQueue) {
  server.setJSONReply("/own", {{"a", 1}});
  client->operationQueue()->setSuspended(true);
  auto op = net::JSONRequestOperation::make(client->requestWithMethod("GET", "own"));
  std::optional<nlohmann::json> object;
  op->setCompletionBlockWithSuccess([&](const net::OperationPtr&, const nlohmann::json& o) { object = o; },
                                    [](const net::OperationPtr&, const fnd::Error&) { FAIL(); });
  // Started directly while the client's queue is suspended, the operation still completes and
  // never enters the queue.
  op->start();
  ASSERT_TRUE(runUntil([&] { return object.has_value(); }));
  EXPECT_EQ((*object)["a"], 1);
  EXPECT_EQ(client->operationQueue()->operationCount(), 0u);
}

TEST_F(HTTPClientTest, ReachabilitySuspendsTheQueueAndNotifies) {
  // A new client starts at Unknown with its queue running.
  EXPECT_EQ(client->networkReachabilityStatus(), ReachabilityStatus::Unknown);
  EXPECT_FALSE(client->operationQueue()->isSuspended());
  std::vector<int> seen;
  fnd::NotificationCenter::defaultCenter().addObserver(
      this, net::kHTTPClientReachabilityDidChangeNotification,
      [&](const fnd::Notification& n) { seen.push_back(*n.userInfo.get<int>("status")); });
  struct Step {
    ReachabilityStatus status;
    bool suspended;
  } steps[] = {{ReachabilityStatus::NotReachable, true},
               {ReachabilityStatus::ReachableViaWWAN, false},
               {ReachabilityStatus::Unknown, true},
               {ReachabilityStatus::ReachableViaWiFi, false}};
  // Unreachable and Unknown suspend the queue; either reachable status resumes it, and each change
  // posts a notification.
  for (const auto& s : steps) {
    net::ManualReachability::setStatus(s.status);
    EXPECT_EQ(client->networkReachabilityStatus(), s.status);
    EXPECT_EQ(client->operationQueue()->isSuspended(), s.suspended);
  }
  // The notified status numbers follow the steps in order: NotReachable 0, WWAN 1, Unknown -1,
  // WiFi 2.
  EXPECT_EQ(seen, (std::vector<int>{0, 1, -1, 2}));
}

TEST_F(HTTPClientTest, RepliesOfAResetProcessNeverArrive) {
  server.setJSONReply("/late", {{"a", 1}});
  auto held = server.holdReplies("/late");
  bool called = false;
  auto op = client->getPath("late", nullptr, [&](const net::OperationPtr&, const nlohmann::json&) { called = true; },
                            [&](const net::OperationPtr&, const fnd::Error&) { called = true; });
  ASSERT_TRUE(runUntil([&] { return held->heldCount() == 1; }));
  // Resetting process state while the reply is held leaves the operation in flight; the main run
  // loop is then bound to this thread again.
  fnd::resetProcessState();
  fnd::RunLoop::main().bindToCurrentThread();
  held->releaseAll();
  ASSERT_TRUE(settle());
  // The operation still finishes once the reply is released, but neither callback runs.
  EXPECT_TRUE(op->isFinished());
  EXPECT_FALSE(called);
}

}  // namespace
