// The demo's Tumblr blog, spoken to through the application's own clients:
// the account, pages of six posts, the build description's consumer pair and
// Tumblr's likes for a reader who has logged in.
#include <gtest/gtest.h>

#include "devserver/DemoBackendFixture.h"
#include "sdk/Managers/DWConfigManager.h"
#include "social/TumblrClient.h"

namespace {

using devserver::DemoTumblr;

// Fixture for the demo Tumblr blog; feed is the blog's id as the string the client takes.
class DemoTumblrTest : public testing_support::DemoBackendFixture {
protected:
  const std::string feed = std::to_string(DemoTumblr::kFeedID);

  nlohmann::json page(long n, long limit = 6) {
    auto out = outcomeOf([&](auto ok, auto fail) { client()->getTumblrFeedWithId(feed, n, limit, ok, fail); });
    EXPECT_FALSE(out.error);
    // Returns the reply's "result" array. It gives an empty array when the call failed or the
    // reply has no "result", so size checks fail without throwing.
    return out.reply ? out.reply->value("result", nlohmann::json::array()) : nlohmann::json::array();
  }
};

TEST_F(DemoTumblrTest, TheBlogServesItsAccountAndPagesOfSixPosts) {
  auto info = outcomeOf([&](auto ok, auto fail) { client()->getTumblrFeedInfoWithId(feed, ok, fail); });
  ASSERT_TRUE(info.reply);
  EXPECT_EQ((*info.reply)["info"]["screenName"], "tidewater");
  // Nine posts split into pages of six, giving 6, then 3, then an empty third page.
  EXPECT_EQ((*info.reply)["info"]["posts"], 9);
  auto first = page(1);
  ASSERT_EQ(first.size(), 6u);
  EXPECT_EQ(page(2).size(), 3u);
  EXPECT_TRUE(page(3).empty());
  // A limit of 12 on page 1 returns all 9 posts in one page.
  EXPECT_EQ(page(1, 12).size(), 9u) << "every page loaded so far, after a login";
  std::set<std::string> kinds;
  for (const auto& post : first) {
    kinds.insert(post["subType"].get<std::string>());
    EXPECT_TRUE(post["key"].is_string());
    EXPECT_EQ(post["isLiked"], false);
  }
  // The first six posts between them cover exactly these four subType values.
  EXPECT_EQ(kinds, (std::set<std::string>{"PICTURE", "VIDEO", "text", "LINK"}));
}

TEST_F(DemoTumblrTest, ALoggedInReaderLikesThroughTumblrAndTheFeedShowsIt) {
  auto config = DWConfigManager::sharedManager();
  // The app key and build description are set first, so tumblr() comes back carrying the consumer
  // pair from the build description.
  config->setAppKey(devserver::DemoBackend::kAppKey);
  config->setBuildInfo(backend.buildDescription());
  auto tumblr = config->tumblr();
  EXPECT_EQ(tumblr->OAuthConsumerKey(), DemoTumblr::kConsumerKey);
  EXPECT_EQ(tumblr->OAuthConsumerSecret(), DemoTumblr::kConsumerSecret);
  // The stub hands out an access token and secret. Setting both on the client is what lets like()
  // be accepted.
  const auto [token, secret] = backend.tumblr()->stub().grantAccessToken();
  tumblr->setOAuthToken(token);
  tumblr->setOAuthTokenSecret(secret);
  // The post id is passed as its JSON text, and the key as the string it already is.
  const std::string id = page(1)[0]["id"].dump(), key = page(1)[0]["key"];
  bool done = false;
  std::optional<fnd::Error> error;
  tumblr->like(id, key, [&](const auto&, const std::optional<fnd::Error>& e) {
    error = e;
    done = true;
  });
  ASSERT_TRUE(runUntil([&] { return done; }));
  EXPECT_FALSE(error);
  // The like shows up as isLiked on the next fetch, and the stub rejected no request along the
  // way.
  EXPECT_EQ(page(1)[0]["isLiked"], true);
  EXPECT_EQ(backend.tumblr()->stub().rejectedCount(), 0u);
}

}  // namespace
