/*
 * Exercises fb::Request against a local StubServer, which the main bundle's Graph host key points
 * at, and checks both what goes over the wire and what reaches the completion handler. Each test
 * runs the platform loop until a shared Outcome records the handler call. Sessions are opened
 * through the scripted login so that requests can carry a token. The cases cover GET query
 * building, POST form bodies, wrapping of Graph errors and their categories, non-JSON replies,
 * unreachable or unset hosts, cancellation, plain calls and permission refresh.
 */
#include "facebook/Request.h"

#include <gtest/gtest.h>

#include "devserver/StubServer.h"
#include "facebook/ErrorUtility.h"
#include "facebook/Errors.h"
#include "facebook/Session.h"
#include "fnd/Bundle.h"
#include "support/FacebookLoginScript.h"
#include "support/PlatformTest.h"

namespace {

using devserver::Reply;

// Filled by the handler from recorder(). calls counts invocations, so a test can prove that a
// handler ran exactly once or never.
struct Outcome {
  bool done = false;
  int calls = 0;
  nlohmann::json result;
  std::optional<fnd::Error> error;
};

class RequestTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(server.start());
    // The Graph host is the stub's base URL plus "/", so every request made in this fixture
    // reaches the stub.
    fnd::Bundle::setMainInfo({{"FacebookAppID", "4242"}, {fb::kGraphHostInfoKey, server.baseURL() + "/"}});
    script = std::make_unique<testing_support::FacebookLoginScript>();
  }
  void TearDown() override {
    server.stop();
    PlatformTest::TearDown();
  }

  // Queues a granted login for the script, opens the active session with UI allowed, and drains
  // the loop so the grant is applied before the session is returned.
  std::shared_ptr<fb::Session> openSession(const std::string& token) {
    script->push(fb::LoginResult::granted(token, {"public_profile", "email"}));
    fb::Session::openActiveSessionWithReadPermissions({"public_profile", "email"}, true, nullptr);
    runUntilIdle();
    return fb::Session::activeSession();
  }

  // The handler captures the shared Outcome by value, so the Outcome stays alive even if the
  // test's own pointer is gone before a late callback.
  fb::Request::Handler recorder(const std::shared_ptr<Outcome>& out) {
    return [out](const std::shared_ptr<fb::RequestConnection>&, const nlohmann::json& result,
                 const std::optional<fnd::Error>& error) {
      out->result = result;
      out->error = error;
      out->done = true;
      ++out->calls;
    };
  }

  // On timeout the EXPECT fails but the Outcome is still returned, so later assertions report what
  // was recorded.
  std::shared_ptr<Outcome> run(const fb::Request& request) {
    auto out = std::make_shared<Outcome>();
    request.startWithCompletionHandler(recorder(out));
    EXPECT_TRUE(runUntil([&] { return out->done; }));
    return out;
  }

  devserver::StubServer server;
  std::unique_ptr<testing_support::FacebookLoginScript> script;
};

TEST_F(RequestTest, MeOnTheOpenSessionSendsItsTokenEscaped) {
  // The token mixes &, =, +, space and /. Its equality with the decoded access_token parameter
  // shows it was escaped and did not split the query.
  const std::string token = "a&b=c+d e/f";
  openSession(token);
  server.setJSONReply("/me", {{"id", "10"}, {"name", "Ann Lee"}});
  auto out = std::make_shared<Outcome>();
  fb::Request::startForMeWithCompletionHandler(recorder(out));
  ASSERT_TRUE(runUntil([&] { return out->done; }));
  EXPECT_FALSE(out->error);
  EXPECT_EQ(out->result["name"], "Ann Lee");
  auto request = server.lastRequest();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->method, "GET");
  EXPECT_EQ(request->param("access_token"), token);
  // access_token is the only query item, so the /me call adds no other parameters.
  EXPECT_EQ(request->queryItems.size(), 1u);
}

TEST_F(RequestTest, PathQueryItemsJoinTheParametersWithoutASession) {
  server.setJSONReply("/me", {{"picture", {{"data", {{"url", "x"}}}}}});
  // The path's own query (fields=...) is merged with the given parameters. With a null session, no
  // access_token is added.
  auto out = run(fb::Request(nullptr, "me?fields=picture.type(large)", {{"locale", "en US"}}));
  EXPECT_FALSE(out->error);
  auto request = server.lastRequest();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->param("fields"), "picture.type(large)");
  EXPECT_EQ(request->param("locale"), "en US");
  EXPECT_FALSE(request->has("access_token"));
}

TEST_F(RequestTest, GraphErrorsCarryStatusAndParsedBody) {
  // A 400 with an error object becomes a kErrorHTTPError whose description is the Graph message
  // and whose parsed body yields code 190.
  server.setReply("/me", Reply::json({{"error", {{"code", 190}, {"message", "Session expired"}, {"error_subcode", 463}}}}, 400));
  auto out = run(fb::Request(nullptr, "me"));
  ASSERT_TRUE(out->error);
  EXPECT_EQ(out->error->domain, fb::kErrorDomain);
  EXPECT_EQ(out->error->code, fb::kErrorHTTPError);
  EXPECT_EQ(out->error->localizedDescription, "Session expired");
  EXPECT_EQ(fb::ErrorUtility::graphErrorCode(*out->error), 190);
  EXPECT_EQ(fb::ErrorUtility::errorCategoryForError(*out->error), fb::ErrorCategory::AuthenticationReopenSession);

  // An "error" in a 200 reply is an error too; a 500 without JSON is a server failure.
  server.setReply("/a", Reply::json({{"error", {{"code", 4}, {"message", "slow down"}}}}));
  out = run(fb::Request(nullptr, "a"));
  ASSERT_TRUE(out->error);
  EXPECT_EQ(fb::ErrorUtility::errorCategoryForError(*out->error), fb::ErrorCategory::Throttling);
  server.setReply("/b", Reply::text("oops", 500));
  out = run(fb::Request(nullptr, "b"));
  ASSERT_TRUE(out->error);
  EXPECT_EQ(fb::ErrorUtility::errorCategoryForError(*out->error), fb::ErrorCategory::Server);
}

TEST_F(RequestTest, NonJSONReplyIsWrapped) {
  // A text reply comes back as the result, wrapped under FACEBOOK_NON_JSON_RESULT with its raw
  // text, and not as an error.
  server.setReply("/t", Reply::text("true"));
  auto out = run(fb::Request(nullptr, "t"));
  EXPECT_FALSE(out->error);
  EXPECT_EQ(out->result, nlohmann::json({{"FACEBOOK_NON_JSON_RESULT", "true"}}));
}

TEST_F(RequestTest, PostSendsAFormBody) {
  openSession("tok");
  server.setJSONReply("/1_2/likes", true);
  auto out = run(fb::Request(fb::Session::activeSession(), "1_2/likes", {{"message", "hi & bye"}}, "POST"));
  EXPECT_FALSE(out->error);
  auto request = server.lastRequest();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->method, "POST");
  // For POST, both the parameters and the token go in the form body, and the query string stays
  // empty.
  EXPECT_EQ(request->query, "");
  EXPECT_EQ(request->form.at("message"), "hi & bye");
  EXPECT_EQ(request->form.at("access_token"), "tok");
}

TEST_F(RequestTest, DeadHostAndMissingHostFail) {
  // Starting and then stopping a second stub gives a base URL that nothing listens on, so the
  // request fails at transport level and is categorized as Server.
  devserver::StubServer dead;
  ASSERT_TRUE(dead.start());
  const std::string url = dead.baseURL();
  dead.stop();
  fnd::Bundle::main()->setInfoValue(fb::kGraphHostInfoKey, url);
  auto out = run(fb::Request(nullptr, "me"));
  ASSERT_TRUE(out->error);
  EXPECT_EQ(out->error->code, fb::kErrorHTTPError);
  EXPECT_EQ(fb::ErrorUtility::errorCategoryForError(*out->error), fb::ErrorCategory::Server);

  // With the host key removed no URL can be built. The handler still runs exactly once, with an
  // error, and graphURL returns empty.
  fnd::Bundle::main()->setInfoValue(fb::kGraphHostInfoKey, nullptr);
  out = run(fb::Request(nullptr, "me"));
  ASSERT_TRUE(out->error);
  EXPECT_EQ(out->calls, 1);
  EXPECT_FALSE(fb::Request::graphURL("me", {}));
}

TEST_F(RequestTest, CancelledRequestNeverCompletes) {
  server.setJSONReply("/slow", {{"ok", true}});
  // Replies to /slow are held, so cancel() happens while the request is in flight. After the
  // release and settle(), the handler must not have been called.
  auto held = server.holdReplies("/slow");
  auto out = std::make_shared<Outcome>();
  auto connection = fb::Request(nullptr, "slow").startWithCompletionHandler(recorder(out));
  ASSERT_TRUE(runUntil([&] { return held->heldCount() == 1; }));
  connection->cancel();
  held->releaseAll();
  ASSERT_TRUE(settle());
  EXPECT_FALSE(out->done);
  EXPECT_EQ(out->calls, 0);
}

TEST_F(RequestTest, PlainCallsHandBackAnyReply) {
  server.setReply("/oauth/device", Reply::json({{"error", {{"message", "pending"}}}}, 400));
  int status = 0;
  std::string body;
  bool done = false;
  // sendPlain hands back the status and raw body even for a 400, with no error. Its parameters go
  // out as query items, so the request body stays empty.
  fb::Request::sendPlain("POST", "/oauth/device", {{"type", "device_token"}, {"code", "A B&C"}},
                         [&](int s, const fnd::Data& b, const std::optional<fnd::Error>& e) {
                           EXPECT_FALSE(e);
                           status = s;
                           body.assign(b.begin(), b.end());
                           done = true;
                         });
  ASSERT_TRUE(runUntil([&] { return done; }));
  EXPECT_EQ(status, 400);
  EXPECT_NE(body.find("pending"), std::string::npos);
  auto request = server.lastRequest();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->method, "POST");
  EXPECT_EQ(request->param("code"), "A B&C");
  EXPECT_TRUE(request->body.empty());
  // graphURL encodes a space as %20 and joins a path with a leading slash onto the host, which
  // ends in "/", without doubling the slash.
  EXPECT_EQ(*fb::Request::graphURL("/x/feed", {{"m", "a b"}}), server.baseURL() + "/x/feed?m=a%20b");
}

TEST_F(RequestTest, RefreshPermissionsReadsGraph) {
  auto session = openSession("tok");
  server.setJSONReply("/me/permissions", {{"data",
                                           {{{"permission", "email"}, {"status", "granted"}},
                                            {{"permission", "publish_actions"}, {"status", "granted"}},
                                            {{"permission", "user_posts"}, {"status", "declined"}}}}});
  // refreshPermissions keeps only entries whose status is granted and replaces the session's list
  // with them, so public_profile drops out. Declined entries are recorded separately.
  std::optional<std::vector<std::string>> granted;
  session->refreshPermissions([&](const std::shared_ptr<fb::Session>&, const std::vector<std::string>& g,
                                  const std::optional<fnd::Error>& e) {
    EXPECT_FALSE(e);
    granted = g;
  });
  ASSERT_TRUE(runUntil([&] { return granted.has_value(); }));
  EXPECT_EQ(*granted, (std::vector<std::string>{"email", "publish_actions"}));
  EXPECT_TRUE(session->hasGranted("publish_actions"));
  EXPECT_FALSE(session->hasGranted("public_profile"));
  EXPECT_EQ(session->declinedPermissions(), std::vector<std::string>{"user_posts"});
  EXPECT_EQ(server.lastRequest()->param("access_token"), "tok");

  // On a Graph error the handler receives the error, and the permissions the session already had
  // are left unchanged.
  server.setReply("/me/permissions", Reply::json({{"error", {{"code", 190}, {"message", "expired"}}}}, 400));
  std::optional<fnd::Error> error;
  bool done = false;
  session->refreshPermissions([&](const std::shared_ptr<fb::Session>&, const std::vector<std::string>&,
                                  const std::optional<fnd::Error>& e) {
    error = e;
    done = true;
  });
  ASSERT_TRUE(runUntil([&] { return done; }));
  ASSERT_TRUE(error);
  EXPECT_EQ(fb::ErrorUtility::errorCategoryForError(*error), fb::ErrorCategory::AuthenticationReopenSession);
  EXPECT_TRUE(session->hasGranted("publish_actions"));  // kept as it was
}

}  // namespace
