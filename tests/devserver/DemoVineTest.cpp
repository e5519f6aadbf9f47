// The demo's Vine feed, spoken to through the application's own client: the
// account, pages of posts that end, and the Vine service of the demo account.
#include <gtest/gtest.h>

#include "devserver/DemoBackendFixture.h"
#include "sdk/Common/DWInputValidator.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/Views/social/DWVinePostCell.h"

namespace {

using devserver::DemoBackend;

// Fixture for the demo Vine feed; feed is its id as a string.
class DemoVineTest : public testing_support::DemoBackendFixture {
protected:
  const std::string feed = std::to_string(DemoBackend::kVineFeedID);

  // Fetches one page of the feed. The client takes no page size, so the server's size decides the
  // count: 10, then 4, then empty. A failed call yields an empty array.
  nlohmann::json page(long n) {
    auto out = outcomeOf([&](auto ok, auto fail) { client()->getFeedWithIdPageSuccessFailure(feed, n, ok, fail); });
    EXPECT_FALSE(out.error);
    return out.reply ? out.reply->value("result", nlohmann::json::array()) : nlohmann::json::array();
  }
};

TEST_F(DemoVineTest, TheFeedServesItsAccountAndPagesOfPostsThatEnd) {
  auto info = outcomeOf(
      [&](auto ok, auto fail) { client()->getFeedInfoWithIdVineKeySuccessFailure(feed, std::nullopt, ok, fail); });
  ASSERT_TRUE(info.reply);
  const auto& account = (*info.reply)["info"];
  EXPECT_EQ(account["name"], "Tidewater Kitchen");
  EXPECT_EQ(account["following"], false);
  EXPECT_TRUE(account["loopCount"].is_number());

  auto first = page(1);
  ASSERT_EQ(first.size(), 10u);
  EXPECT_EQ(page(2).size(), 4u);
  EXPECT_TRUE(page(3).empty());
  const auto& post = first[0];
  EXPECT_TRUE(post["id"].is_string());
  EXPECT_TRUE(post["user"]["user_screen_name"].is_string());
  // Its video is the demo clip, served where its address (without the query) points.
  const std::string video = DWVinePostCell::videoAddress(post["media"][0]["sourceURL"]);
  // The address differs from the raw sourceURL, which shows something was removed, and the .mp4
  // check shows the file name kept its ending. substr would throw if the address were shorter than
  // four characters.
  EXPECT_NE(post["media"][0]["sourceURL"].get<std::string>(), video);
  EXPECT_EQ(video.substr(video.size() - 4), ".mp4");

}

// A person types the demo account into the Vine login sheet, which checks
// it with the application's own e-mail rule first.
TEST_F(DemoVineTest, TheDemoVineAccountPassesTheApplicationsEmailCheck) {
  EXPECT_TRUE(DWInputValidator::validateEmailAddress(DemoBackend::kVineEmail));
}

TEST_F(DemoVineTest, TheDemoVineAccountLogsInLikesCommentsAndFollows) {
  auto refused = outcomeOf([&](auto ok, auto fail) {
    // A wrong password is refused with this exact message, and no key is stored.
    client()->vineLogin(DemoBackend::kVineEmail, "wrong", ok, fail);
  });
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->localizedDescription, "Not Valid Credentials");
  auto like = outcomeOf([&](auto ok, auto fail) { client()->vineLike("x", true, ok, fail); });
  EXPECT_TRUE(like.error);  // no key yet

  auto login = outcomeOf([&](auto ok, auto fail) {
    client()->vineLogin(DemoBackend::kVineEmail, DemoBackend::kVinePassword, ok, fail);
  });
  ASSERT_TRUE(login.reply);
  // A successful login stores a non-empty Vine key in the shared user manager. The like, comment
  // and follow calls below depend on it.
  EXPECT_FALSE(IsEmpty(DWUserManager::sharedManager()->vineKey()));

  // Post 2 is copied before any change, so its counts can be compared with a fresh fetch
  // afterwards.
  const auto before = page(1)[2];
  const std::string id = before["id"];
  ASSERT_FALSE(outcomeOf([&](auto ok, auto fail) { client()->vineLike(id, true, ok, fail); }).error);
  auto after = page(1)[2];
  EXPECT_EQ(after["isLiked"], true);
  // A like raises the like count by exactly one, and the unlike after it clears isLiked again.
  EXPECT_EQ(after["stats"]["likes"].get<long>(), before["stats"]["likes"].get<long>() + 1);
  ASSERT_FALSE(outcomeOf([&](auto ok, auto fail) { client()->vineLike(id, false, ok, fail); }).error);
  EXPECT_EQ(page(1)[2]["isLiked"], false);

  ASSERT_FALSE(outcomeOf([&](auto ok, auto fail) { client()->vineComment(id, "Lovely", ok, fail); }).error);
  // Posting a comment raises the post's comment count by one.
  EXPECT_EQ(page(1)[2]["stats"]["comments"].get<long>(), before["stats"]["comments"].get<long>() + 1);

  // Follows the demo account by its own id, then checks the result on the backend's account record
  // rather than through the client.
  const std::string account = backend.vineAccount()["id"];
  ASSERT_FALSE(outcomeOf([&](auto ok, auto fail) { client()->vineFollow(account, true, ok, fail); }).error);
  EXPECT_EQ(backend.vineAccount()["following"], true);
}

}  // namespace
