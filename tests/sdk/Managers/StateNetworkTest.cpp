// Requests of the configuration store, the user session and the feed items
// against a local stub server.
#include <gtest/gtest.h>

#include "devserver/StubServer.h"
#include "fnd/UserDefaults.h"
#include "gfx/Image.h"
#include "sdk/DataObjects/DWSocialItem.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "support/PlatformTest.h"

namespace {

using nlohmann::json;

// Fixture that starts a fresh local stub server before each test and stops it afterwards. The
// platform base is set up first and torn down last, so the server runs entirely inside it. If the
// server cannot start, the ASSERT in SetUp ends the test before any request is made.
class StateNetworkTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(stub.start());
  }
  void TearDown() override {
    stub.stop();
    PlatformTest::TearDown();
  }
  // Encodes a solid red w by h picture as PNG and returns the bytes as a string, for use as a stub
  // reply body. If encoding yields no data, the string is empty.
  static std::string png(int w, int h) {
    auto data = gfx::Image::make(w, h, gfx::Color::redColor())->pngData().value_or(std::vector<std::uint8_t>{});
    return std::string(data.begin(), data.end());
  }
  std::shared_ptr<fnd::UserDefaults> defaults() { return fnd::UserDefaults::standard(); }
  // Changes the shared configuration's Tumblr client in place. It points the client at the stub's
  // /v2/ path and sets all four fixed test credentials, so later requests are signed and reach the
  // stub. Every later use of that shared client in the same test sees these settings.
  std::shared_ptr<social::TumblrClient> signedInTumblr() {
    auto client = DWConfigManager::sharedManager()->tumblr();
    client->setBaseURL(stub.baseURL() + "/v2/");
    client->setOAuthConsumerKey(std::string("ck"));
    client->setOAuthConsumerSecret(std::string("cs"));
    client->setOAuthToken(std::string("tok"));
    client->setOAuthTokenSecret(std::string("toksec"));
    return client;
  }
  devserver::StubServer stub;
};

// Wraps a blogs array in a status-200 reply under response.user.blogs, the shape the user-info
// request reads.
json blogsReply(json blogs) { return {{"meta", {{"status", 200}}}, {"response", {{"user", {{"blogs", blogs}}}}}}; }

TEST_F(StateNetworkTest, TumblrBlogHostRule) {
  struct Case {
    json reply;
    std::optional<std::string> host;
  } cases[] = {{blogsReply({{{"url", "http://myblog.tumblr.com/"}}, {{"url", "http://second.example/"}}}),
                std::string("myblog.tumblr.com")},
               {blogsReply({{{"url", "https://secure.example/"}}}), std::string("https:secure.example")},
               {blogsReply(json::array()), std::nullopt},
               {json{{"meta", {{"status", 200}}}, {"response", json::object()}}, std::nullopt}};
  auto config = DWConfigManager::sharedManager();
  signedInTumblr();
  for (const auto& c : cases) {
    // Seeding "previous" before each case lets the wait below tell that this case's reply was
    // handled, whether it wrote a new host or removed the key.
    defaults()->setString("TUMBLR_BASE_HOSTNAME", "previous");
    stub.clearRequests();
    stub.setJSONReply("/v2/user/info", c.reply);
    config->tumblrStoreAccessTokens();
    // The store happens asynchronously. A case that never touches the key fails here rather than
    // comparing a stale value.
    ASSERT_TRUE(runUntil([&] { return defaults()->stringForKey("TUMBLR_BASE_HOSTNAME") != "previous"; }));
    EXPECT_EQ(defaults()->stringForKey("TUMBLR_BASE_HOSTNAME"), c.host);
  }
  // The tokens went to the user session, and the request was signed.
  EXPECT_EQ(DWUserManager::sharedManager()->tumblrAccessTokens(),
            json({{"OAuthToken", "tok"}, {"OAuthTokenSecret", "toksec"}}));
  // The last recorded request belongs to the final case. Its Authorization header must start with
  // "OAuth " and carry the consumer key, the token and a signature. The token secret must never
  // appear in the header.
  const auto request = stub.lastRequest();
  ASSERT_TRUE(request);
  const std::string auth = request->header("Authorization").value_or("");
  // rfind with start position 0 can only match at index 0, so this is a prefix test.
  EXPECT_EQ(auth.rfind("OAuth ", 0), 0u);
  EXPECT_NE(auth.find("oauth_consumer_key=\"ck\""), std::string::npos);
  EXPECT_NE(auth.find("oauth_token=\"tok\""), std::string::npos);
  EXPECT_NE(auth.find("oauth_signature=\""), std::string::npos);
  EXPECT_EQ(auth.find("toksec"), std::string::npos);  // secrets only sign
}

// With an empty token secret, storing the tokens sends no request at all and leaves the user
// session without tokens.
TEST_F(StateNetworkTest, TumblrWithoutTokensAsksNothing) {
  auto client = signedInTumblr();
  client->setOAuthTokenSecret(std::string());
  DWConfigManager::sharedManager()->tumblrStoreAccessTokens();
  runUntilIdle();
  EXPECT_EQ(stub.requestCount(), 0u);
  EXPECT_FALSE(DWUserManager::sharedManager()->tumblrAccessTokens());
}

// Stopping the stub makes the user-info request fail to connect. That failure removes the stored
// hostname instead of keeping "previous". The direct userInfo call records the error, confirming
// the request really fails.
TEST_F(StateNetworkTest, TumblrDeadHostRemovesTheHost) {
  auto client = signedInTumblr();
  stub.stop();
  defaults()->setString("TUMBLR_BASE_HOSTNAME", "previous");
  std::optional<fnd::Error> failure;
  client->userInfo([&](const std::optional<json>&, const std::optional<fnd::Error>& e) { failure = e; });
  DWConfigManager::sharedManager()->tumblrStoreAccessTokens();
  ASSERT_TRUE(runUntil([&] { return !defaults()->hasKey("TUMBLR_BASE_HOSTNAME"); }));
  EXPECT_TRUE(failure);
}

// Three downloads in turn. A PNG reports success and becomes the user photo, 7 pixels wide. An
// HTML page reports success with no image and keeps the earlier photo. A stopped server reports
// failure and no image.
TEST_F(StateNetworkTest, UserPhotoDownload) {
  auto users = DWUserManager::sharedManager();
  stub.setReply("/photo.png", devserver::Reply::text(png(7, 5), 200, "image/png"));
  stub.setReply("/page", devserver::Reply::text("<html>not an image</html>", 200, "text/html"));

  // The result stays empty until the callback runs, so each wait polls has_value(). It is reset
  // before every download so a stale result cannot satisfy the wait.
  std::optional<std::pair<bool, std::shared_ptr<gfx::Image>>> result;
  auto record = [&](bool ok, std::shared_ptr<gfx::Image> image) { result = std::make_pair(ok, image); };

  users->downloadUserImageWithURL(stub.baseURL() + "/photo.png", record);
  ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(result->first);
  ASSERT_TRUE(result->second);
  ASSERT_TRUE(users->getUserPhoto());
  EXPECT_EQ(users->getUserPhoto()->pixelWidth(), 7);

  result.reset();
  users->downloadUserImageWithURL(stub.baseURL() + "/page", record);
  ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(result->first);
  EXPECT_FALSE(result->second);
  EXPECT_EQ(users->getUserPhoto()->pixelWidth(), 7);  // kept

  // The address is taken while the server still runs; stopping it afterwards makes that same
  // address refuse connections.
  const std::string dead = stub.baseURL() + "/photo.png";
  stub.stop();
  result.reset();
  users->downloadUserImageWithURL(dead, record);
  ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
  EXPECT_FALSE(result->first);
  EXPECT_FALSE(result->second);
}

// The completion must not run synchronously. Once it has run, the recorded full-image size is the
// downloaded picture's 12 by 9, and exactly one request hit the thumb path.
TEST_F(StateNetworkTest, FeedItemPreloadOverTheNetwork) {
  stub.setReply("/media/t.png", devserver::Reply::text(png(12, 9), 200, "image/png"));
  auto item = DWSocialItem::initWithInfoDict({{"media", {{{"thumb", stub.baseURL() + "/media/t.png"}}}}});
  int done = 0;
  item->preloadImagesWithComplitionHandler([&] { ++done; });
  EXPECT_EQ(done, 0);  // the download does not block the main loop
  ASSERT_TRUE(runUntil([&] { return done > 0; }));
  // settle() leaves time for any extra callback to arrive, so done == 1 afterwards shows the
  // completion ran once.
  ASSERT_TRUE(settle());
  EXPECT_EQ(done, 1);
  EXPECT_EQ(item->mediaInfoArray()[0].fullImageSize, gfx::Size(12, 9));
  EXPECT_EQ(stub.requestsForPath("/media/t.png").size(), 1u);
}

// The handler answers 404 to any request that has a query and serves a 40 by 30 picture otherwise.
// The item must therefore ask "w=10" first and retry without the query. It then stores the
// query-less thumb address, keeps fullImage unchanged, and records the size of the thumb it
// downloaded.
TEST_F(StateNetworkTest, FeedItemPreloadRetriesWithoutTheQuery) {
  stub.setHandler("/t.jpg", [](const devserver::RecordedRequest& r) {
    if (!r.query.empty()) return devserver::Reply::text("", 404);  // nothing comes back
    return devserver::Reply::text(png(40, 30), 200, "image/jpeg");
  });
  const std::string base = stub.baseURL();
  auto item = DWSocialItem::initWithInfoDict(
      {{"media", {{{"thumb", base + "/t.jpg?w=10"}, {"fullImage", base + "/f.jpg"}}}}});
  bool done = false;
  item->preloadImagesWithComplitionHandler([&] { done = true; });
  ASSERT_TRUE(runUntil([&] { return done; }));
  auto asked = stub.requestsForPath("/t.jpg");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].query, "w=10");
  EXPECT_EQ(asked[1].query, "");
  EXPECT_EQ(item->mediaInfoArray()[0].thumb, base + "/t.jpg");
  EXPECT_EQ(item->mediaInfoArray()[0].fullImage, base + "/f.jpg");
  EXPECT_EQ(item->mediaInfoArray()[0].fullImageSize, gfx::Size(40, 30));
}

TEST_F(StateNetworkTest, FeedItemPreloadKeepsTheSchemeAndTheMediaWhenNothingComesBack) {
  // An https address is never tried over http: the plain server hears nothing.
  const std::string secure = "https://127.0.0.1:" + std::to_string(stub.port()) + "/t.jpg?w=10";
  // An https address sent to the plain stub never reaches the path. The media list must compare
  // equal to the copy taken before preloading.
  auto item = DWSocialItem::initWithInfoDict({{"media", {{{"thumb", secure}}}}});
  const std::vector<DWPostMedia> before = item->mediaInfoArray();
  int calls = 0;
  item->preloadImagesWithComplitionHandler([&] { ++calls; });
  ASSERT_TRUE(runUntil([&] { return calls > 0; }));
  EXPECT_EQ(stub.requestsForPath("/t.jpg").size(), 0u);
  EXPECT_EQ(item->mediaInfoArray(), before);

  // Nothing to download: the completion runs at once.
  auto empty = DWSocialItem::initWithInfoDict(json::object());
  // Neither an item without media nor one with an empty thumb downloads anything. So calls reaches
  // 3 synchronously, and settle() confirms that no later second call follows.
  empty->preloadImagesWithComplitionHandler([&] { ++calls; });
  auto noAddress = DWSocialItem::initWithInfoDict({{"media", {{{"thumb", ""}}}}});
  noAddress->preloadImagesWithComplitionHandler([&] { ++calls; });
  EXPECT_EQ(calls, 3);
  ASSERT_TRUE(settle());
  EXPECT_EQ(calls, 3);
}

}  // namespace
