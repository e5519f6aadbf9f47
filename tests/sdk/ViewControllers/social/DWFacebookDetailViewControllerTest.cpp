/*
 * Tests the Facebook post detail screen on the shared SocialDetailTest fixture, whose page stub
 * serves a post's comments from the local server. show() builds post 1 as a FACEBOOK item with a
 * chosen comment count, pushes a new detail screen and by default waits for its replies;
 * scrollToEnd() drives paging from the bottom of the table, and commentRequests() reads back what
 * the screen asked the stub. The tests cover comment paging and how it ends, no overlapping
 * requests, in-screen video playback and coming back, a link post's box, and what stops once the
 * screen is popped.
 */
#include "sdk/ViewControllers/social/DWFacebookDetailViewController.h"

#include <gtest/gtest.h>

#include "devserver/FacebookPageStub.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/ViewControllers/social/SocialFeedFixture.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "media/ScriptedMediaEngine.h"
#include "ui/testing/Synthetic.h"

namespace {

using devserver::FacebookPageStub;

class DWFacebookDetailViewControllerTest
    : public testing_support::SocialDetailTest<DWFacebookDetailViewController, FacebookPageStub> {
protected:
  void SetUp() override {
    SocialDetailTest::SetUp();
    // A raw pointer into the fixture-owned stub; it stays valid for the whole test.
    page = stub.get();
  }
  // The detail screen of post 1 (of type VIDEO), pushed over a plain screen.
  void show(int comments, bool wait = true) {
    // The stub's entry says VIDEO; its type is then set to FACEBOOK, which the comment requests
    // carry as content_type.
    auto entry = page->postEntry(1, "VIDEO");
    entry["type"] = "FACEBOOK";
    // The count is keyed by the entry's own id, so the stub serves exactly `comments` comments for
    // this post.
    page->setCommentCount(entry["id"], comments);
    post = DWSocialItem::initWithInfoDict(entry);
    detail = ui::make<DWFacebookDetailViewController>();
    detail->setSi(post);
    detail->setFeedId("301");
    detail->setAvatar(gfx::Image::make(50, 50, gfx::Color::redColor()));
    push();
    // Passing wait = false lets a test hold replies before the first comment request completes.
    if (wait) settleAll();
  }
  void scrollToEnd() {
    auto table = detail->tableView();
    table->layoutIfNeeded();
    // Clamped at 0 so a table shorter than its bounds still gets a valid offset.
    const double end = std::max(0.0, table->contentSize().height - table->bounds().height());
    // Two different offsets make each call a real change of offset, even when the table already
    // sits at its end.
    table->setContentOffset({0, end + 1});
    table->setContentOffset({0, end});
  }
  std::vector<devserver::RecordedRequest> commentRequests() const {
    return server.requestsForPath(FacebookPageStub::kCommentsPath);
  }

  // The tests name the page's stub `page`.
  FacebookPageStub* page = nullptr;
  std::shared_ptr<DWSocialItem> post;
};

TEST_F(DWFacebookDetailViewControllerTest, CommentPagesAndTheirEnd) {
  struct Row {
    int comments;
    long pages;
    long rows;
  };
  // Pages of 25: 0 comments give no page, 3 give one page, 75 give pages 1 to 3 of 25 rows each.
  const Row rows[] = {{0, 0, 0}, {3, 1, 3}, {75, 3, 75}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.comments);
    // Cleared per row so the request counts below see only this row's screen.
    server.clearRequests();
    show(r.comments);
    // Four scrolls are more than the three pages of the largest case need, so the extra scrolls
    // show that nothing is asked after the end.
    for (int i = 0; i < 4; ++i) {
      scrollToEnd();
      settleAll();
    }
    EXPECT_EQ(detail->pages(), r.pages);
    EXPECT_EQ(detail->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(detail->tableView()->numberOfRowsInSection(1), r.rows);
    EXPECT_TRUE(detail->loadedComments());
    EXPECT_FALSE(detail->loading());
    EXPECT_FALSE(detail->loadingView());
    const auto requests = commentRequests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].param("content_id"), page->pageID() + "_post-1");
    EXPECT_EQ(requests[0].param("content_type"), "FACEBOOK");
    EXPECT_EQ(requests[0].param("rpp"), "25");
    // The empty page after the last one ends the comments: it is asked for
    // once, and further scrolls ask for nothing.
    EXPECT_EQ(requests.size(), static_cast<std::size_t>(r.pages + 1));
    // For 75 comments the requests go out with pn 1, 2, 3 and then 4, the empty page; for 0
    // comments only pn 1.
    EXPECT_EQ(requests.back().param("pn"), std::to_string(r.pages + 1));
    if (r.rows) {
      // Comments are numbered from c1, so the last row of 75 holds c75.
      EXPECT_EQ(detail->commentsArray().itemAt(static_cast<std::size_t>(r.rows - 1))->commentID().value_or(""),
                "c" + std::to_string(r.rows));
    }
  }
}

TEST_F(DWFacebookDetailViewControllerTest, NothingMoreIsAskedWhileARequestRuns) {
  // Comment replies stay pending until open(), keeping the first request running.
  auto held = server.holdReplies(FacebookPageStub::kCommentsPath);
  page->setCommentCount(page->pageID() + "_post-1", 60);
  show(60, false);
  ASSERT_TRUE(runUntil([&] { return held->arrivedCount() == 1; }));
  scrollToEnd();
  scrollToEnd();
  // A direct loadComments call is held back just like the scrolls.
  detail->loadComments();
  EXPECT_EQ(held->arrivedCount(), 1u);
  held->open();
  settleAll();
  // The single reply carries the first page only, so one page counts even though 60 comments
  // exist.
  EXPECT_EQ(detail->pages(), 1);
}

TEST_F(DWFacebookDetailViewControllerTest, AVideoPlaysHereAndComingBackKeepsTheComments) {
  // Scripted media stands in for playback so the player can be driven by time.
  media::ScriptedMedia::install();
  show(3);
  auto config = DWConfigManager::sharedManager();
  // Snapshot of the interstitial view count, which returning from the video must leave unchanged.
  const auto views = config->dwioCurrentViewInterstitialCount();
  auto cell = std::dynamic_pointer_cast<DWFacebookPostCell>(detail->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->arrowButton()->alpha(), 0);
  EXPECT_EQ(cell->profilePhoto()->image(), detail->avatar());
  cell->playVideo();
  ASSERT_TRUE(detail->moviePlayer()) << "the row's play button addresses this screen";
  EXPECT_TRUE(detail->goToDetails());
  ASSERT_TRUE(detail->moviePlayer()->isFullscreen());
  EXPECT_FALSE(detail->isVisible());
  const auto requests = commentRequests().size();
  // Three seconds pass before the player's "Done" is tapped.
  advance(3);
  ASSERT_TRUE(ui::testing::tapSeen(harness->window, "Done"));
  EXPECT_TRUE(detail->isVisible());
  EXPECT_FALSE(detail->moviePlayer()->view()->superview());
  settleAll();
  // No new comment request: the screen keeps the comments it had when it comes back from the
  // player.
  EXPECT_EQ(commentRequests().size(), requests);
  EXPECT_EQ(config->dwioCurrentViewInterstitialCount(), views);
  EXPECT_EQ(detail->tableView()->numberOfRowsInSection(1), 3);

  // An address that cannot be opened.
  fnd::Dictionary info;
  // An address the screen cannot open, posted straight through the notification the cell uses.
  info.set("url", std::string("javascript:alert(1)"));
  const auto alerts = alertCount();
  fnd::NotificationCenter::defaultCenter().post(kDWFacebookPlayVideoDetail, info);
  EXPECT_EQ(alertCount(), alerts + 1);
  EXPECT_EQ(ui::AlertJournal::shared()->topAlert()->message(), "Could not open video");
}

// A link post opened without a picture (it has none) shows its link box filled.
TEST_F(DWFacebookDetailViewControllerTest, ALinkPostWithoutAPictureShowsItsLinkBox) {
  // Post 2 as a LINK whose only media has a title and description but no picture.
  auto entry = page->postEntry(2, "LINK");
  entry["media"] = nlohmann::json::array({{{"mediaType", "LINK"},
                                           {"url", "https://news.example/harbour"},
                                           {"title", "Harbour news"},
                                           {"description", "The new quay opens."}}});
  post = DWSocialItem::initWithInfoDict(entry);
  detail = ui::make<DWFacebookDetailViewController>();
  detail->setSi(post);
  detail->setFeedId("301");
  push();
  settleAll();
  auto cell = std::dynamic_pointer_cast<DWFacebookPostCell>(detail->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->mediaTitleLabel()->text(), "Harbour news");
  EXPECT_EQ(cell->mediaDescriptionLabel()->text(), "The new quay opens.");
  // A box taller than 30 shows it was laid out around its text.
  EXPECT_GT(cell->mediaBackgroundView()->frame().height(), 30);
}

TEST_F(DWFacebookDetailViewControllerTest, LeavingBackwardsStopsListening) {
  show(0);
  // Popping the screen is what must detach it from the table and the notifications.
  harness->pop();
  EXPECT_FALSE(detail->tableView()->tableDelegate());
  // After the pop a play-video notification must leave the player exactly as it was.
  const auto player = detail->moviePlayer();
  fnd::Dictionary info;
  info.set("url", std::string("http://video.example/clip.mp4"));
  fnd::NotificationCenter::defaultCenter().post(kDWFacebookPlayVideoDetail, info);
  EXPECT_EQ(detail->moviePlayer(), player);
}

}  // namespace
