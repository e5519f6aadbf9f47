/*
 * Runs the shared Twitter client against a local StubServer. Each fixture starts the server,
 * points the application's info settings at the stub, registers a consumer and a user, and gives
 * the client an in-memory token store. The tests cover authorisation from the stored token body,
 * storing and clearing it, signed calls reaching the stub, creation times, the client's error
 * values, the mapping of raw replies to results, and the API host setting.
 */
#include "social/TwitterClient.h"

#include <gtest/gtest.h>

#include "devserver/StubServer.h"
#include "devserver/TwitterStub.h"
#include "fnd/Bundle.h"
#include "support/PlatformTest.h"
#include "support/InfoSettings.h"

namespace {

using social::TwitterClient;

// The client reads its token body through loadAccessToken, so a test can authorise or unauthorise
// it just by assigning body.
struct MemoryStore : social::TwitterAccessTokenDelegate {
  std::optional<std::string> body;
  int stores = 0, cancels = 0;
  void storeAccessToken(const std::string& value) override {
    body = value;
    ++stores;
  }
  std::optional<std::string> loadAccessToken() override { return body; }
  void twitterEngineControllerDidCancel() override { ++cancels; }
};

class TwitterClientTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // ASSERT in SetUp stops the test at once if the server cannot start, before anything is wired
    // to it.
    ASSERT_TRUE(server.start());
    stub = std::make_unique<devserver::TwitterStub>(server);
    // The stub's settings make apiHost equal the server's base URL, as the last test checks.
    testing_support::applyInfoSettings(stub->infoSettings());
    stub->setConsumer("ck", "cs");
    // addUser returns the token body for this user; the token secret contains '/' and '+', which
    // must survive encoding.
    body = stub->addUser("channel fan", "42", "tk-1", "ts/1+");
    client = TwitterClient::sharedInstance();
    client->setConsumer("ck", "cs");
    client->setDelegate(store);
  }
  void TearDown() override {
    // The stub is destroyed before the server it was built on is stopped.
    stub.reset();
    server.stop();
    PlatformTest::TearDown();
  }
  // Runs one call to its answer on the main loop.
  TwitterClient::Result call(const std::function<void(TwitterClient::Callback)>& start) {
    // Runs the main loop until the callback fires; if it never does, runUntil's failure is
    // recorded and an empty fnd::Error is returned so the test can go on.
    std::optional<TwitterClient::Result> result;
    start([&](const TwitterClient::Result& r) { result = r; });
    EXPECT_TRUE(runUntil([&] { return result.has_value(); }));
    return result.value_or(TwitterClient::Result(fnd::Error{}));
  }
  static long errorCode(const TwitterClient::Result& r) {
    // 0 stands for a JSON result, so an error code of 0 means success.
    return std::holds_alternative<fnd::Error>(r) ? std::get<fnd::Error>(r).code : 0;
  }

  devserver::StubServer server;
  std::unique_ptr<devserver::TwitterStub> stub;
  std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
  std::shared_ptr<TwitterClient> client;
  std::string body;
};

TEST_F(TwitterClientTest, AuthorisedOnlyWithConsumerAndCompleteToken) {
  EXPECT_FALSE(client->isAuthorized());
  // A token without its secret is not enough to authorise.
  store->body = "oauth_token=tk-1&oauth_token_secret=";
  EXPECT_FALSE(client->isAuthorized());
  store->body = body;
  EXPECT_TRUE(client->isAuthorized());
  EXPECT_EQ(client->screenName(), "channel fan");
  EXPECT_EQ(client->userID(), "42");
  EXPECT_EQ(client->tokenSecret(), "ts/1+");

  // An empty consumer key unauthorises as well, even with a complete stored token.
  client->setConsumer("", "cs");
  EXPECT_FALSE(client->isAuthorized());
}

TEST_F(TwitterClientTest, StoresNewBodiesAndClearsToTheEmptyText) {
  client->storeAccessTokenBody(body);
  EXPECT_EQ(store->body, body);
  EXPECT_TRUE(client->isAuthorized());
  // Clearing stores the empty text rather than leaving the old body, and the user id reads as
  // empty afterwards.
  client->clearAccessToken();
  EXPECT_EQ(store->body, "");
  EXPECT_FALSE(client->isAuthorized());
  EXPECT_EQ(client->userID(), "");
}

TEST_F(TwitterClientTest, SignedCallsReachTheStub) {
  client->storeAccessTokenBody(body);
  stub->addTweet("77");

  EXPECT_FALSE(std::get<nlohmann::json>(call([&](auto cb) { client->follow("news", true, cb); })).is_null());
  EXPECT_TRUE(stub->isFollowing("news"));
  auto lookup = std::get<nlohmann::json>(call([&](auto cb) { client->lookupFriendship("news", cb); }));
  EXPECT_EQ(lookup[0]["connections"][0], "following");
  call([&](auto cb) { client->follow("news", false, cb); });
  EXPECT_FALSE(stub->isFollowing("news"));

  const auto retweet = call([&](auto cb) { client->retweet("77", cb); });
  EXPECT_EQ(errorCode(retweet), 0);
  EXPECT_EQ(stub->retweeted(), std::set<std::string>{"77"});
  call([&](auto cb) { client->favorite("77", true, cb); });
  EXPECT_EQ(stub->favorites(), std::set<std::string>{"77"});

  call([&](auto cb) { client->updateStatus("Hello, world & friends!", "", cb); });
  call([&](auto cb) { client->updateStatus("a reply", "77", cb); });
  EXPECT_EQ(stub->statuses(), (std::vector<std::string>{"Hello, world & friends!", "a reply"}));
  // Only the reply sends in_reply_to_status_id; an empty id leaves the field out of the form.
  const auto updates = server.requestsForPath("/1.1/statuses/update.json");
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_EQ(updates[0].form.count("in_reply_to_status_id"), 0u);
  EXPECT_EQ(updates[1].form.at("in_reply_to_status_id"), "77");

  client->setIncludeEntities(true);
  stub->setSearchResults(nlohmann::json::array({{{"id_str", "9"}}}));
  auto found = std::get<nlohmann::json>(call([&](auto cb) { client->searchTweets("to:channel fan", cb); }));
  EXPECT_EQ(found["statuses"][0]["id_str"], "9");
  const auto search = server.lastRequest();
  ASSERT_TRUE(search);
  EXPECT_EQ(search->param("q"), "to:channel fan");
  // The search sends a fixed count of 100 and result_type recent, and include_entities because it
  // was switched on above.
  EXPECT_EQ(search->param("count"), "100");
  EXPECT_EQ(search->param("result_type"), "recent");
  EXPECT_EQ(search->param("include_entities"), "true");
  // No request in this test had its signature rejected by the stub.
  EXPECT_EQ(stub->rejectedCount(), 0u);
}

// The stand-in stamps a status with the time it was posted, on the clock the
// application reads ages from: a reply posted now reads as new. It once
// stamped every status "Sat Dec 12 20:00:00 +0000 2026".
TEST_F(TwitterClientTest, TheStandInStampsAStatusWithTheTimeItWasPosted) {
  client->storeAccessTokenBody(body);
  clock->setWallTime(fnd::Date::fromSecondsSince1970(1797163200));  // Sun 2026-12-13 12:00 UTC
  const auto first = std::get<nlohmann::json>(call([&](auto cb) { client->updateStatus("first", "", cb); }));
  EXPECT_EQ(first["created_at"], "Sun Dec 13 12:00:00 +0000 2026");
  // 86400 + 61 seconds is one day, one minute and one second, so the second status is stamped a
  // day later at 12:01:01 instead of 12:00:00.
  advance(86400 + 61);
  call([&](auto cb) { client->updateStatus("a day later", "", cb); });
  const auto posted = stub->postedStatuses();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0]["created_at"], "Sun Dec 13 12:00:00 +0000 2026");
  EXPECT_EQ(posted[1]["created_at"], "Mon Dec 14 12:01:01 +0000 2026");
}

// The client's error values: not authorised and bad requests fail without
// network; a refused status (a duplicate) is "no content"; a wrong signature
// comes back as Twitter's error list.
TEST_F(TwitterClientTest, ErrorValues) {
  // Before any token is stored, the call fails with 401.
  EXPECT_EQ(errorCode(call([&](auto cb) { client->updateStatus("x", "", cb); })), 401);
  client->storeAccessTokenBody(body);
  // Empty text or ids fail with 400; the request count of 0 shows that none of these calls reached
  // the server.
  EXPECT_EQ(errorCode(call([&](auto cb) { client->updateStatus("", "", cb); })), 400);
  EXPECT_EQ(errorCode(call([&](auto cb) { client->retweet("", cb); })), 400);
  EXPECT_EQ(errorCode(call([&](auto cb) { client->lookupFriendship("", cb); })), 400);
  EXPECT_EQ(server.requestCount(), 0u);

  call([&](auto cb) { client->updateStatus("same", "", cb); });
  // The stub refuses the identical status, and the client turns the refusal into 204 with a "no
  // content" description.
  const auto duplicate = call([&](auto cb) { client->updateStatus("same", "", cb); });
  EXPECT_EQ(errorCode(duplicate), 204);
  EXPECT_EQ(std::get<fnd::Error>(duplicate).localizedDescription, "The request did not return any content.");

  client->setConsumer("ck", "wrong");
  // A wrong consumer secret makes the stub reject the signature; the client's result is again 204.
  EXPECT_EQ(errorCode(call([&](auto cb) { client->updateStatus("other", "", cb); })), 204);
  EXPECT_EQ(stub->rejectedCount(), 1u);
}

TEST_F(TwitterClientTest, ReplyOutcomes) {
  struct Case {
    int status;
    std::string body;
    long code;
  };
  // Status, body and expected code: JSON without errors, or with an empty errors list, is success;
  // an empty body, non-JSON, 304 and 403 give 204; an errors list in a 200 reply gives 418.
  const Case cases[] = {
      {200, R"({"id_str":"1"})", 0},
      {200, "", 204},
      {200, "not json", 204},
      {304, R"({"id_str":"1"})", 204},
      {403, R"({"errors":[{"code":187}]})", 204},
      {200, R"({"errors":[{"code":88,"message":"Rate limit exceeded"}]})", 418},
      {200, R"({"errors":[]})", 0},
  };
  for (const auto& c : cases) {
    const auto result = TwitterClient::resultOfReply(c.status, c.body);
    EXPECT_EQ(errorCode(result), c.code) << c.status << " " << c.body;
  }
  const auto many = TwitterClient::resultOfReply(200, R"({"errors":[{"code":88}]})");
  EXPECT_EQ(std::get<fnd::Error>(many).userInfo["errors"][0]["code"], 88);
  // The error keeps the reply's errors list in userInfo; with an entry that has no message, the
  // description is "Multiple Errors".
  EXPECT_EQ(std::get<fnd::Error>(many).localizedDescription, "Multiple Errors");
}

// Twitter's own host was once built in and reached without the setting: no
// third-party host is contacted unless its setting names it.
TEST_F(TwitterClientTest, APIHostIsAnInfoSettingWithoutADefault) {
  EXPECT_EQ(client->apiHost(), server.baseURL());
  // Setting the value to JSON null removes the host, and no built-in host takes its place.
  fnd::Bundle::main()->setInfoValue("DWTwitterAPIHost", nlohmann::json());
  EXPECT_EQ(client->apiHost(), "");
}

}  // namespace
