/*
 * Tests the Instagram detail screen against a stub Instagram service and a local server that
 * answers the comments request. The fixture builds the screen with one picture post and a
 * three-comment reply. Each test pushes the screen, pumps the run loop, and then checks the
 * request parameters, the comment list the screen keeps, its table rows, the alerts in the shared
 * alert journal and any opened URLs. The comments reply is shared by the test and the server
 * handler, so it is read and replaced under the fixture's mutex.
 */
#include "sdk/ViewControllers/social/DWInstagramDetailViewController.h"

#include <gtest/gtest.h>

#include "devserver/InstagramStub.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/ViewControllers/social/DWInstagramLoginViewController.h"
#include "sdk/ViewControllers/social/SocialFeedFixture.h"
#include "sdk/Views/social/DWInstagramCommentCell.h"
#include "sdk/Views/social/DWPostRowParts.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/ApplicationTestPeer.h"
#include "ui/testing/Dialogs.h"
#include "media/ScriptedMediaEngine.h"
#include "ui/testing/Synthetic.h"

namespace {

using devserver::Reply;
using nlohmann::json;

// The handler is registered on this path, and commentRequests counts the recorded requests to it,
// so every load or retry shows up in that count.
constexpr const char* kCommentsPath = "/dwbbuilder/client/social/getComments";

// Builds one comment entry whose id is "c" followed by n, so comment(3) has id "c3". The tests use
// these ids to check order. An empty name is passed as "" and yields the "User" title.
json comment(int n, const json& name = "fan", const std::string& message = "Lovely light") {
  return {{"id", "c" + std::to_string(n)}, {"userName", name},         {"message", message},
          {"userThumb", ""},               {"createdTime", "2026-12-12T09:00:00"}};
}

class DWInstagramDetailViewControllerTest
    : public testing_support::SocialDetailTest<DWInstagramDetailViewController, devserver::InstagramStub> {
protected:
  // The order matters: the base setup comes first, and the stub client and media are set before
  // applyServiceSettings. The handler is installed before the screen exists, so the first request
  // that show() makes is answered by it.
  void SetUp() override {
    SocialDetailTest::SetUp();
    stub->setClient("igclient", "tok");
    stub->addMedia("m1");
    applyServiceSettings();
    // The reply is copied under the same lock that setComments takes, so a reply swapped by a test
    // is never read while it is being replaced.
    server.setHandler(kCommentsPath, [this](const devserver::RecordedRequest&) {
      std::lock_guard lock(mutex);
      return Reply::json(commentsReply);
    });
    page = ui::make<DWInstagramDetailViewController>();
    // The id "m1" and type "INSTAGRAM" are what the first test expects as content_id and
    // content_type. The 3 likes become "4 likes" after a successful like.
    page->setSi(DWSocialItem::initWithInfoDict({{"id", "m1"},
                                                {"type", "INSTAGRAM"},
                                                {"subType", "PICTURE"},
                                                {"title", "Harbour at dawn"},
                                                {"source", "ftp://instagram.example/p/m1"},
                                                {"stats", {{"likes", 3}}},
                                                {"media", json::array({{{"mediaType", "PICTURE"}}})}}));
    page->setImage(gfx::Image::make(20, 20, gfx::Color::redColor()));
    page->setAvatar(gfx::Image::make(4, 4, gfx::Color::blueColor()));
  }
  void setComments(json reply) {
    std::lock_guard lock(mutex);
    commentsReply = std::move(reply);
  }
  // The replies in and the clock moved by half a second.
  void wait() { pump(1, 0.5); }
  // The pump lets the first comments reply land before a test asserts on the list.
  void show() {
    push();
    wait();
  }
  std::size_t commentRequests() const { return server.requestsForPath(kCommentsPath).size(); }
  // The layout pass is needed so that the row at section 0, row 0 exists. The result is null when
  // that row is not an Instagram post cell.
  std::shared_ptr<DWInstagramPostCell> postRow() {
    page->tableView()->layoutIfNeeded();
    return std::dynamic_pointer_cast<DWInstagramPostCell>(page->tableView()->cellForRowAtIndexPath({0, 0}));
  }

  // The default reply holds three comments with a matching count of 3. Tests replace it through
  // setComments.
  json commentsReply = {{"status", "SUCCESS"}, {"count", 3}, {"result", json::array({comment(1), comment(2), comment(3)})}};
  // The tests name the screen `page`.
  std::shared_ptr<DWInstagramDetailViewController>& page = detail;
};

// The request asks for page 0 with 25 per page. The screen stores the reply reversed, so c3 comes
// first and c1 last, and section 1 shows one row per comment.
TEST_F(DWInstagramDetailViewControllerTest, ThePostAndItsCommentsReversedFromOnePage) {
  show();
  ASSERT_EQ(commentRequests(), 1u);
  auto request = server.requestsForPath(kCommentsPath)[0];
  EXPECT_EQ(request.param("content_id"), "m1");
  EXPECT_EQ(request.param("content_type"), "INSTAGRAM");
  EXPECT_EQ(request.param("pn"), "0");
  EXPECT_EQ(request.param("rpp"), "25");
  ASSERT_EQ(page->commentsArray().size(), 3u);
  EXPECT_EQ(page->commentsArray()[0].commentID(), "c3");
  EXPECT_EQ(page->commentsArray()[2].commentID(), "c1");
  EXPECT_TRUE(page->loadedComments());
  EXPECT_FALSE(page->loading());
  EXPECT_FALSE(page->loadingView());
  EXPECT_EQ(page->tableView()->numberOfRowsInSection(1), 3);

  auto row = postRow();
  ASSERT_TRUE(row);
  EXPECT_EQ(row->mySocialItem(), page->si());
  EXPECT_EQ(row->profilePhoto()->image(), page->avatar());
  ASSERT_TRUE(row->pictureView()->image());
  EXPECT_EQ(row->arrowButton()->alpha(), 0);
  auto first = std::dynamic_pointer_cast<DWInstagramCommentCell>(page->tableView()->cellForRowAtIndexPath({1, 0}));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->commentId(), "c3");

  // Scrolling to the end with comments shown asks for nothing more, and
  // coming back after the load does not reload.
  page->tableView()->setContentOffset({0, std::max(0.0, page->tableView()->contentSize().height - 100)});
  // Pushing another screen and popping back is how every test makes the page reappear.
  harness->push(ui::make<ui::ViewController>());
  harness->pop();
  wait();
  EXPECT_EQ(commentRequests(), 1u);
}

// A SUCCESS reply without "count" leaves the list empty but still marks the comments as loaded,
// and coming back does not reload. With the list empty, even a scroll from code past the end asks
// again, and the second reply fills the list.
TEST_F(DWInstagramDetailViewControllerTest, AFailedOrMalformedReplyKeepsTheListAndAnEmptyOneIsAskedAgainAtTheEnd) {
  setComments({{"status", "SUCCESS"}, {"result", json::array({comment(1)})}});  // no "count"
  show();
  EXPECT_TRUE(page->commentsArray().empty());
  EXPECT_TRUE(page->loadedComments());
  EXPECT_FALSE(page->loadingView());
  harness->push(ui::make<ui::ViewController>());
  harness->pop();
  wait();
  EXPECT_EQ(commentRequests(), 1u);

  setComments({{"status", "SUCCESS"}, {"count", 1}, {"result", json::array({comment(9)})}});
  auto table = page->tableView();
  table->layoutIfNeeded();
  // A short page: a small drag reaches its end.
  table->setContentOffset({0, std::max(0.0, table->contentSize().height - table->bounds().height()) + 1});
  wait();
  EXPECT_EQ(commentRequests(), 2u);
  ASSERT_EQ(page->commentsArray().size(), 1u);
}

// A failed request is not asked for again at every end of the page (scrolls
// from code ask nothing), but at the user's next drag to the end, and as the
// page comes back; failing again, it is not told again.
TEST_F(DWInstagramDetailViewControllerTest, AFailedRequestWaitsForADragOrThePageToComeBack) {
  // Every comments request fails with HTTP 500 until the handler is restored below.
  server.setHandler(kCommentsPath, [](const devserver::RecordedRequest&) { return Reply::text("down", 500); });
  show();
  EXPECT_EQ(commentRequests(), 1u);
  auto table = page->tableView();
  // Three scrolls from code to the end of the page, each starting from the top, add no request
  // after the failure.
  for (int i = 0; i < 3; ++i) {
    table->setContentOffset({0, 0});
    table->layoutIfNeeded();
    table->setContentOffset({0, std::max(0.0, table->contentSize().height - table->bounds().height()) + 1});
    wait();
  }
  EXPECT_EQ(commentRequests(), 1u);
  // The alert count after the first failure is the baseline that proves the second failure tells
  // nothing. The loop below dismisses the alerts so later taps reach the page.
  const auto told = ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size();
  while (auto alert = ui::AlertJournal::shared()->topAlert()) ASSERT_TRUE(ui::testing::tapButton(alert, 0));

  // The user's drag to the end asks again; failing again, nothing is told.
  table->beginDragging();
  // The drag distance lands the offset one point past the maximum. For example, with a maximum of
  // 400 and an offset of 0, the drag is 401.
  table->dragBy({0, table->maximumContentOffset().y + 1 - table->contentOffset().y});
  table->endDragging({0, 0});
  wait();
  EXPECT_EQ(commentRequests(), 2u);
  EXPECT_EQ(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size(), told);
  // After the failure from the drag, a scroll from code to the end still asks nothing.
  table->setContentOffset({0, 0});
  table->setContentOffset({0, table->maximumContentOffset().y + 1});
  wait();
  EXPECT_EQ(commentRequests(), 2u);

  // With the working handler back, the page's return makes the third request and fills the list
  // with three comments.
  server.setHandler(kCommentsPath, [this](const devserver::RecordedRequest&) {
    std::lock_guard lock(mutex);
    return Reply::json(commentsReply);
  });
  harness->push(ui::make<ui::ViewController>());
  harness->pop();
  wait();
  EXPECT_EQ(commentRequests(), 3u);
  EXPECT_EQ(page->commentsArray().size(), 3u);
}

// Failing again the same way, the request is not told again; failing
// another way, it is: a failed transfer after the backend's refusal shows
// "Connection Error" again (the page tells no refusal of its own).
TEST_F(DWInstagramDetailViewControllerTest, ADifferentFailureOfTheCommentsIsToldAndTheSameIsNot) {
  struct Step {
    const char* name;
    Reply reply;
    bool told;
  };
  // The steps run in order, and each step's expectation depends on the failure before it. Step two
  // matches step one. Step three is a different status but the same Connection Error. Step four is
  // a refusal inside a SUCCESS-free JSON reply, which shows no alert. Step five fails the transfer
  // again and is told.
  const Step steps[] = {
      {"a failed transfer: told", Reply::text("down", 500), true},
      {"the same again: not told", Reply::text("down", 500), false},
      {"another failed transfer, the same Connection Error: not told", Reply::text("busy", 503), false},
      {"the backend's refusal: nothing to tell", Reply::json({{"status", "ERROR"}, {"error_details", "Busy"}}), false},
      {"a failed transfer after the refusal: told", Reply::text("down", 500), true},
  };
  bool shown = false;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    server.setHandler(kCommentsPath, [reply = step.reply](const devserver::RecordedRequest&) { return reply; });
    const auto before = ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size();
    const auto asked = commentRequests();
    // Only the first step shows the page. Every later step asks again by a user drag to the end.
    if (!shown) {
      show();
      shown = true;
    } else {
      // The user's drag to the end asks again.
      auto table = page->tableView();
      table->setContentOffset({0, 0});
      table->layoutIfNeeded();
      table->beginDragging();
      table->dragBy({0, table->maximumContentOffset().y + 1 - table->contentOffset().y});
      table->endDragging({0, 0});
      wait();
    }
    EXPECT_EQ(commentRequests(), asked + 1);
    // This compares whether any alert was added against the step's expectation, so a step
    // expecting silence fails on even one alert.
    EXPECT_EQ(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size() > before, step.told);
    while (auto alert = ui::AlertJournal::shared()->topAlert()) ASSERT_TRUE(ui::testing::tapButton(alert, 0));
  }
}

TEST_F(DWInstagramDetailViewControllerTest, CommentRows) {
  fnd::Device::setCurrent(fnd::DeviceProfile::phone());
  const double width = DWPostRowScreenWidth() - 80;
  auto line = ui::make<ui::TextView>();
  line->setText("Lovely light");
  DWInstagramCommentCell::configureDescriptionView(line);
  const double oneLine = line->frame().height();
  EXPECT_GT(oneLine, 0);
  EXPECT_EQ(line->frame().width(), width);
  struct Case {
    const char* name;
    json data;
    double height;
    std::string title;
  };
  // A row's height is max(text height + 48, 50) + 20. With a 17-point line, that is max(65, 50) +
  // 20 = 85. A message of only spaces lays out with no text height, giving max(48, 50) + 20 = 70.
  // An empty or absent userName falls back to the title "User".
  for (const Case& c : {Case{"one line", comment(1), std::max(oneLine + 48, 50.0) + 20, "fan"},
                        Case{"spaces only", comment(2, "fan", "    "), 70, "fan"},
                        Case{"no name", comment(3, "", "Lovely light"), std::max(oneLine + 48, 50.0) + 20, "User"},
                        Case{"name missing", json{{"message", "Lovely light"}}, std::max(oneLine + 48, 50.0) + 20, "User"}}) {
    EXPECT_DOUBLE_EQ(DWInstagramCommentCell::heightForCellWithData(DWFeedComment(c.data)), c.height) << c.name;
    auto cell = DWInstagramCommentCell::initWithStyle(ui::TableViewCellStyle::Default, "DWInstagramCommentCell");
    cell->setFrame({0, 0, DWPostRowScreenWidth(), c.height});
    cell->configureCellWithData(DWFeedComment(c.data));
    cell->layoutSubviews();
    EXPECT_EQ(cell->titleLabel()->text(), c.title) << c.name;
    EXPECT_TRUE(std::string(cell->postedLabel()->text()).starts_with("Posted ")) << c.name;
    // The description sits 30 points from the top, and the posted label sits 10 points below the
    // description's bottom edge.
    EXPECT_EQ(cell->descriptionView()->frame().minY(), 30) << c.name;
    EXPECT_EQ(cell->postedLabel()->frame().minY(), cell->descriptionView()->frame().maxY() + 10) << c.name;
    // A height of 70 singles out the spaces-only case, whose description must have zero height.
    if (c.height == 70) {
      EXPECT_EQ(cell->descriptionView()->frame().height(), 0) << c.name;
    }
  }
}

TEST_F(DWInstagramDetailViewControllerTest, LikeAndCommentFromThePostRow) {
  show();
  auto row = postRow();
  ASSERT_TRUE(row);
  // No token: the login question; "Log in" opens the login screen.
  row->likeButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  auto alert = ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Login Required");
  ASSERT_TRUE(ui::testing::tapAlertButton("Log in"));
  EXPECT_TRUE(std::dynamic_pointer_cast<DWInstagramLoginViewController>(harness->menu->presentedViewController()));
  harness->menu->dismissViewControllerAnimated(false);

  // With a token set, the like reaches the stub, an alert confirms it, and the label counts up
  // from 3 to 4.
  DWUserManager::sharedManager()->setInstagramAccessToken(std::string("tok"));
  ui::AlertJournal::shared()->clear();
  row->likeButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  ASSERT_TRUE(runUntil([&] { return ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared()) != nullptr; }));
  EXPECT_EQ(ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared())->message(), "Liked content on Instagram");
  EXPECT_TRUE(stub->isLiked("m1"));
  EXPECT_EQ(row->likesLabel()->text(), "4 likes");

  // The comment button with a source that cannot be opened does nothing.
  row->commentButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_TRUE(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).empty());
}

TEST_F(DWInstagramDetailViewControllerTest, AVideoPlaysOnThePage) {
  // The scripted engine serves the clip at this URL, so the post row gets a video and a play
  // button.
  media::ScriptedMedia::install().script("https://cdn.example/v.mp4").ready(0, 6);
  page->setSi(DWSocialItem::initWithInfoDict(
      {{"id", "m1"}, {"subType", "VIDEO"}, {"media", json::array({{{"mediaType", "VIDEO"}, {"url", "https://cdn.example/v.mp4"}, {"sourceURL", ""}}})}}));
  show();
  auto row = postRow();
  ASSERT_TRUE(row && row->hasVideo());
  row->videoPlayButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  ASSERT_TRUE(page->moviePlayer());
  EXPECT_TRUE(page->moviePlayer()->isFullscreen());
  // While the fullscreen player is up, the page is reported as not visible.
  EXPECT_FALSE(page->isVisible());
  // After the clock moves 6.5 seconds, the player's view has been removed and the page is visible
  // again.
  advance(6.5);
  EXPECT_FALSE(page->moviePlayer()->view()->superview());
  EXPECT_TRUE(page->isVisible());
}

}  // namespace
