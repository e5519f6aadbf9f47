/*
 * Checks the detail screen opened for a Tumblr post: section 0 holds the post's rows and section 1
 * the notes it fetches from the builder's comments endpoint, one page of 25. The fixture serves
 * notes from a fake server keyed on the post id. show() builds, fills and pushes a screen and
 * waits for its requests, and reappear() leaves the screen and returns to it, so a test can count
 * whether notes are asked for again. Other tests measure and lay out note cells on their own,
 * follow the links in a note's text, fire a note's like, and open and close the comment box over
 * the window.
 */
#include "sdk/ViewControllers/social/DWTumblrDetailViewController.h"

#include <gtest/gtest.h>

#include "fnd/NotificationCenter.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/ViewControllers/social/SocialFeedFixture.h"
#include "ui/Application.h"
#include "ui/testing/ApplicationTestPeer.h"
#include "ui/testing/Synthetic.h"
#include "ui/testing/TableViewTestPeer.h"

namespace {

using nlohmann::json;

// The handler, the reply overrides and the request counts all key on this path.
constexpr const char* kNotesPath = "/dwbbuilder/client/social/getComments";

// A Tumblr post entry of the feed, with a picture whose size the feed knows.
json postEntry() {
  // The picture carries its width and height, so its row can be measured without fetching it.
  return {{"id", "7001"},
          {"type", "TUMBLR"},
          {"subType", "PICTURE"},
          {"title", "<p>Harbour lights</p>"},
          {"createdAt", "2025-12-31T22:00:00"},
          {"user", {{"user_screen_name", "tidewater"}, {"profile_thumbnail", ""}}},
          {"stats", {{"likes", 30}}},
          {"media", json::array({{{"mediaType", "PICTURE"},
                                  {"fullImage", "https://64.media.tumblr.com/lights.jpg"},
                                  {"fullImageSize", {{"width", 355}, {"height", 200}}}}})}};
}

class DWTumblrDetailViewControllerTest
    : public testing_support::SocialDetailTest<DWTumblrDetailViewController, testing_support::BackendOnly> {
protected:
  void SetUp() override {
    SocialDetailTest::SetUp();
    // 30 notes is more than one page of 25, so the tests can see that only the first page is asked
    // for.
    serveNotes(30);
  }
  // The builder's notes of post 7001: `count` of them, "rpp" a page.
  void serveNotes(int count) {
    // Replies are built per request from the pn and rpp parameters; any post other than 7001 gets
    // a 404 error reply.
    server.setHandler(kNotesPath, [count](const devserver::RecordedRequest& r) {
      if (r.param("content_id") != "7001") return devserver::Reply::json({{"status", "ERROR"}}, 404);
      // A missing or non-numeric parameter reads as 0 through atoi and is raised to 1.
      const int page = std::max(1, std::atoi(r.param("pn").c_str()));
      const int size = std::max(1, std::atoi(r.param("rpp").c_str()));
      json result = json::array();
      // Page pn covers indexes (pn-1)*rpp up to pn*rpp, cut at count: with rpp 25 and 30 notes,
      // page 1 yields n1 to n25 and page 2 only n26 to n30.
      for (int i = (page - 1) * size; i < count && i < page * size; ++i)
        result.push_back({{"id", "n" + std::to_string(i + 1)},
                          {"userName", "Reader " + std::to_string(i + 1)},
                          {"userThumb", ""},
                          {"message", "Note " + std::to_string(i + 1)},
                          {"createdTime", "2025-12-31T21:00:00"}});
      // "count" is the size of this page, not the total.
      return devserver::Reply::json({{"status", "SUCCESS"}, {"count", result.size()}, {"result", result}});
    });
  }
  void show(std::shared_ptr<DWSocialItem> post) {
    detail = DWTumblrDetailViewController::initWithStyle(ui::TableViewStyle::Plain);
    detail->setSi(std::move(post));
    detail->setAvatar(avatar);
    // settleAll waits for any request the push started, so the tests can read the table right
    // away.
    push();
    settleAll();
  }
  // Leaves the screen and comes back to it.
  void reappear() {
    auto other = ui::make<ui::ViewController>();
    harness->push(other);
    harness->pop();
    settleAll();
  }
  // Counts the recorded requests to kNotesPath; the tests clear the record between cases.
  std::size_t noteRequests() const { return server.requestsForPath(kNotesPath).size(); }

  // Compared by identity with the header cell's profile photo.
  std::shared_ptr<gfx::Image> avatar = gfx::Image::make(50, 50, gfx::Color::redColor());
};

TEST_F(DWTumblrDetailViewControllerTest, WithoutAPostNothingIsAskedAndOnlyThePostRowShows) {
  // With no post at all, the screen must ask for nothing, even after coming back.
  show(nullptr);
  reappear();
  EXPECT_EQ(noteRequests(), 0u);
  auto table = detail->tableView();
  // Both sections exist without a post; only the notes section is empty.
  EXPECT_EQ(table->numberOfSections(), 2);
  ASSERT_EQ(table->numberOfRowsInSection(0), 1);
  EXPECT_EQ(table->numberOfRowsInSection(1), 0);
  EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, 0}).height(), 142) << "70 + 72";
  auto row = std::dynamic_pointer_cast<DWTumblrPostCell>(table->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->profilePhoto()->image(), avatar);
  EXPECT_FALSE(detail->loadedComments());
}

TEST_F(DWTumblrDetailViewControllerTest, ThePostsPartsOverItsFirstNotes) {
  auto post = DWSocialItem::initWithInfoDict(postEntry());
  // Measures the picture from the sizes in its entry; the wait below covers the rest of the post's
  // parts.
  post->setMediaImageSizes();
  // The feed opens a post once it is measured (its web views lay out on
  // their worker).
  ASSERT_TRUE(runUntil([&] { return post->hasLoadedAllData(); }));
  show(post);
  auto table = detail->tableView();
  // Header, title, the picture and the description: the footer's actions
  // belong to the feed.
  ASSERT_EQ(table->numberOfRowsInSection(0), 4);
  // Each post row gets exactly the height the cell class computes for it.
  for (long row = 0; row < 4; ++row)
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, row}).height(), DWTumblrPostCell::heightForRow(post, row)) << row;
  auto header = std::dynamic_pointer_cast<DWTumblrPostCell>(table->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->profilePhoto()->image(), avatar) << "the opener's avatar";
  EXPECT_EQ(header->usernameLabel()->text(), "tidewater");
  // Taps on the header cell go to this screen.
  EXPECT_EQ(std::dynamic_pointer_cast<ui::ViewController>(header->delegate()), detail);

  // 30 notes: the first page of 25 is all the screen asks for.
  const auto requests = server.requestsForPath(kNotesPath);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].param("content_id"), "7001");
  EXPECT_EQ(requests[0].param("content_type"), "TUMBLR");
  EXPECT_EQ(requests[0].param("pn"), "1");
  EXPECT_EQ(requests[0].param("rpp"), "25");
  // 25 rows: the first page of the 30 served.
  EXPECT_EQ(table->numberOfRowsInSection(1), 25);
  EXPECT_EQ(detail->pages(), 1);
  EXPECT_TRUE(detail->loadedComments());
  EXPECT_FALSE(detail->loading());
  // Scrolls to the bottom, where a next page could be asked for; the offset is clamped at 0 when
  // the content is shorter than the table.
  table->setContentOffset({0, std::max(0.0, table->contentSize().height - table->bounds().height())});
  reappear();
  EXPECT_EQ(noteRequests(), 1u) << "no page after the first, and no second load";
  auto note = std::dynamic_pointer_cast<DWTumblrCommentCell>(table->cellForRowAtIndexPath({1, 24}));
  ASSERT_TRUE(note);
  EXPECT_EQ(note->titleLabel()->text(), "Reader 25");
  // The label counts whole hours back from the test clock; in NoteRows a note written an hour
  // later reads "2 hours".
  EXPECT_EQ(note->postedLabel()->text(), "Posted 3 hours ago");
  // The separator uses the config manager's shifted shade of the base color, not the base color
  // itself.
  EXPECT_EQ(ui::TableViewTestPeer::separatorColor(*table),
            DWConfigManager::sharedManager()->shiftFourShadesWithColor(colorWithHexString("DCE1E6")));
}

TEST_F(DWTumblrDetailViewControllerTest, RepliesThatEndTheLoadAndThoseThatDoNot) {
  struct Row {
    const char* name;
    devserver::Reply reply;
    bool loaded;  // the load has ended: no request on coming back
    long notes;
  };
  const Row rows[] = {
      {"no notes", devserver::Reply::json({{"status", "SUCCESS"}, {"count", 0}, {"result", json::array()}}), true, 0},
      {"no count", devserver::Reply::json({{"status", "SUCCESS"}, {"result", json::array({{{"id", "n1"}}})}}), false, 0},
      {"a failure", devserver::Reply::json({{"status", "ERROR"}, {"error_details", "down"}}, 500), true, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Request counts start over for each reply case.
    server.clearRequests();
    server.setReply(kNotesPath, r.reply);
    show(DWSocialItem::initWithInfoDict(postEntry()));
    // Whether the load ended is read right after the first load, before any return.
    EXPECT_EQ(detail->loadedComments(), r.loaded);
    EXPECT_FALSE(detail->loading());
    EXPECT_EQ(detail->tableView()->numberOfRowsInSection(1), r.notes);
    reappear();
    // A load that ended asks nothing on the way back; the "no count" reply leaves it open, so
    // coming back asks again.
    EXPECT_EQ(noteRequests(), r.loaded ? 1u : 2u);
  }
  // While the page is asked for, coming back sends nothing more.
  server.clearRequests();
  serveNotes(3);
  // Replies on this path are kept back until open(), so the page request stays in flight.
  auto held = server.holdReplies(kNotesPath);
  detail = DWTumblrDetailViewController::initWithStyle(ui::TableViewStyle::Grouped);
  detail->setSi(DWSocialItem::initWithInfoDict(postEntry()));
  push();
  // The first page request is out and unanswered.
  ASSERT_TRUE(runUntil([&] { return held->heldCount() == 1; }));
  EXPECT_TRUE(detail->loading());
  harness->push(ui::make<ui::ViewController>());
  harness->pop();
  // Gives the return every chance to send a second request while the first is held.
  runUntilIdle();
  held->open();
  settleAll();
  EXPECT_EQ(noteRequests(), 1u);
  // Once released, the held reply fills in the three notes of serveNotes(3).
  EXPECT_EQ(detail->tableView()->numberOfRowsInSection(1), 3);
}

TEST_F(DWTumblrDetailViewControllerTest, NoteRows) {
  struct Row {
    const char* name;
    json note;
    bool blank;
    std::string posted;
  };
  const Row rows[] = {
      {"spaces only", {{"id", "n1"}, {"userName", "Ann"}, {"message", "    "}, {"createdTime", "2025-12-31T22:00:00"}},
       true, "Posted 2 hours ago"},
      {"empty", {{"id", "n2"}, {"message", ""}, {"createdTime", "yesterday"}}, true, "Posted just a moment ago"},
      {"a message", {{"id", "n3"}, {"message", "Lovely light over the harbour at dusk, see https://example.com"}}, false,
       "Posted just a moment ago"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // The height comes from the data alone, before any cell exists, and the layout below must fit
    // it.
    const double height = DWTumblrCommentCell::heightForCellWithData(DWFeedComment(r.note));
    auto cell = DWTumblrCommentCell::initWithStyle(ui::TableViewCellStyle::Default, "DWTumblrCommentCell");
    cell->setFrame({0, 0, 320, height});
    cell->configureCellWithData(DWFeedComment(r.note));
    cell->layoutIfNeeded();
    const auto text = cell->descriptionView()->frame();
    // The text starts 70 points in and 30 down, and is 240 wide: 320 less 70 on the left and 10 on
    // the right.
    EXPECT_EQ(text.minX(), 70);
    EXPECT_EQ(text.minY(), 30);
    EXPECT_EQ(text.width(), 240);
    if (r.blank) {
      // A blank message leaves 68 points: 30 above the text, then 10 of gap and 18 for the like
      // row, which leaves 10 below.
      EXPECT_EQ(height, 68);
      EXPECT_EQ(text.height(), 0);
    } else {
      EXPECT_GT(text.height(), 0);
      EXPECT_DOUBLE_EQ(height, text.height() + 68);
    }
    // The like button sits 10 below the text; the posted label follows it at 70 + 36 = 106 and
    // stops 10 short of the edge, 204 points wide.
    EXPECT_EQ(cell->likeButton()->frame(), gfx::Rect(70, text.maxY() + 10, 36, 18));
    EXPECT_EQ(cell->postedLabel()->frame(), gfx::Rect(106, text.maxY() + 10, 320 - 106 - 10, 18));
    // A missing or unreadable createdTime reads as just a moment ago.
    EXPECT_EQ(cell->postedLabel()->text(), r.posted);
    // The cell keeps the note's id, which its like announces.
    EXPECT_EQ(cell->commentId(), r.note["id"].get<std::string>());
  }
}

// What a note's text opens: its web and mail addresses (a YouTube page
// among them), with the system, and the note's row stays unselected; the
// rest of the text is no link, and a tap there selects the row.
TEST_F(DWTumblrDetailViewControllerTest, ANotesWebAndMailAddressesOpenWithTheSystem) {
  // Every page request gets this one note, whatever it asks for.
  server.setHandler(kNotesPath, [](const devserver::RecordedRequest&) {
    json note = {{"id", "n1"},
                 {"userName", "Reader"},
                 {"userThumb", ""},
                 {"message", "Map https://tide.example/map, mail crew@tide.example, "
                             "film https://www.youtube.com/watch?v=abc, 2019-2020 crew@xn--zz.example"},
                 {"createdTime", "2025-12-31T21:00:00"}};
    return devserver::Reply::json({{"status", "SUCCESS"}, {"count", 1}, {"result", json::array({note})}});
  });
  show(DWSocialItem::initWithInfoDict(postEntry()));
  auto note = std::dynamic_pointer_cast<DWTumblrCommentCell>(detail->tableView()->cellForRowAtIndexPath({1, 0}));
  ASSERT_TRUE(note);
  auto text = note->descriptionView();
  std::vector<std::string> urls;
  // Each link's first rectangle is tapped at its middle, so the tap lands on the link even when
  // the link wraps.
  for (const auto& link : text->links()) {
    urls.push_back(link.url);
    const auto piece = text->rectsForLink(link).front();
    ui::testing::tap(text, {piece.midX(), piece.midY()});
  }
  const std::vector<std::string> expected{"https://tide.example/map", "mailto:crew@tide.example",
                                          "https://www.youtube.com/watch?v=abc"};
  // Only these three addresses become links; the number range and the last mail address get none.
  EXPECT_EQ(urls, expected);
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()), expected);
  // Tapping a link opens it with the system and leaves the row unselected.
  EXPECT_FALSE(detail->tableView()->indexPathForSelectedRow());
  // At x 2, halfway down the first line, the tap lands on "Map", which is plain text.
  ui::testing::tap(text, {2, text->textContainerInset().top + text->font().lineHeight() / 2});  // "Map"
  EXPECT_EQ(detail->tableView()->indexPathForSelectedRow(), std::make_optional(ui::IndexPath{1, 0}));
  // The tap on plain text opened nothing new.
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).size(), expected.size());
}

TEST_F(DWTumblrDetailViewControllerTest, LikingANoteOnlyTellsTheScreen) {
  show(DWSocialItem::initWithInfoDict(postEntry()));
  // Row 2 of the notes is the third note, whose id is n3.
  auto note = std::dynamic_pointer_cast<DWTumblrCommentCell>(detail->tableView()->cellForRowAtIndexPath({1, 2}));
  ASSERT_TRUE(note);
  std::vector<std::optional<std::string>> heard;
  // Records the commentId of each like notification, or nullopt when none is given.
  fnd::NotificationCenter::defaultCenter().addObserver(this, kDWTumblrLikeComment, [&](const fnd::Notification& n) {
    heard.push_back(n.userInfo.value<std::string>("commentId"));
  });
  const auto before = server.requestCount();
  // TouchUpInside on the like button is the path a real tap takes.
  note->likeButton()->sendActionsForControlEvents(static_cast<unsigned>(ui::ControlEvents::TouchUpInside));
  // A note without an id sends none.
  auto loose = DWTumblrCommentCell::initWithStyle(ui::TableViewCellStyle::Default, "DWTumblrCommentCell");
  // Configured without "id", so its like is announced without one.
  loose->configureCellWithData(DWFeedComment(json{{"message", "hi"}}));
  loose->actionLike();
  settleAll();
  // The observer captures heard by reference, so it is removed before the test returns.
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], "n3");
  EXPECT_EQ(heard[1], std::nullopt);
  EXPECT_EQ(server.requestCount(), before) << "nothing is sent for a note's like";
  // Liking leaves the loaded notes as they were.
  EXPECT_EQ(detail->tableView()->numberOfRowsInSection(1), 25);
}

TEST_F(DWTumblrDetailViewControllerTest, TheCommentBoxOpensOnceAndClosesOnce) {
  show(DWSocialItem::initWithInfoDict(postEntry()));
  // Comes first, before any box exists.
  detail->hideCommentsBox();
  EXPECT_FALSE(detail->commentBox()) << "closing a box never opened does nothing";

  auto window = harness->window;
  // Any button works as the sender of the action.
  ui::Button reblog;
  detail->actionComment(reblog);
  auto box = detail->commentBox();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->superview(), window);
  // The box sits 10 points inside its background (20 = 10 + 10, 84 = 74 + 10); the cancel button
  // runs from 84 + 140 = 224 down 50 to 274, the background's bottom at 74 + 200.
  EXPECT_EQ(box->frame(), gfx::Rect(20, 84, 280, 140));
  EXPECT_EQ(detail->commentControlBackground()->frame(), gfx::Rect(10, 74, 300, 200));
  const auto cancel = detail->cancelCommentButton()->frame();
  EXPECT_NEAR(cancel.minX(), 20, 0.001);
  EXPECT_EQ(cancel.minY(), 224);
  EXPECT_NEAR(cancel.width(), 280 / 3.0, 0.001);
  EXPECT_EQ(cancel.height(), 50);
  EXPECT_EQ(detail->backdrop()->frame(), window->bounds());
  // Half a second is enough for the opening fades to end.
  advance(0.5);
  EXPECT_EQ(box->alpha(), 1);
  EXPECT_EQ(detail->backdrop()->alpha(), 0.75);
  EXPECT_EQ(detail->cancelCommentButton()->alpha(), 1);
  EXPECT_EQ(detail->commentControlBackground()->alpha(), 0.85);
  EXPECT_TRUE(box->isFirstResponder());
  EXPECT_TRUE(detail->cancelCommentButton()->isUserInteractionEnabled());
  // The last four window subviews, from bottom to top, must be the backdrop, the background, the
  // box and the cancel button.
  const std::vector<std::shared_ptr<ui::View>> top(window->subviews().end() - 4, window->subviews().end());
  EXPECT_EQ(top, (std::vector<std::shared_ptr<ui::View>>{detail->backdrop(), detail->commentControlBackground(), box,
                                                        detail->cancelCommentButton()}));

  // A second opening changes nothing: a view put on top stays there.
  auto marker = ui::make<ui::View>();
  window->addSubview(marker);
  // Opening again must not add the views back above the marker.
  detail->showCommentsBox();
  EXPECT_EQ(window->subviews().back(), marker);
  marker->removeFromSuperview();

  // Cancel closes it; a second closing changes nothing.
  detail->cancelCommentButton()->sendActionsForControlEvents(static_cast<unsigned>(ui::ControlEvents::TouchUpInside));
  advance(0.5);
  // Closing fades all four out rather than removing them.
  for (const std::shared_ptr<ui::View>& view : std::vector<std::shared_ptr<ui::View>>{box, detail->backdrop(), detail->cancelCommentButton(), detail->commentControlBackground()})
    EXPECT_EQ(view->alpha(), 0);
  EXPECT_FALSE(box->isFirstResponder());
  EXPECT_FALSE(detail->cancelCommentButton()->isUserInteractionEnabled());
  EXPECT_EQ(box->superview(), window) << "the views stay, transparent";
  // The marker is put at the back; a second hide must leave the window's order as it is.
  window->addSubview(marker);
  window->sendSubviewToBack(marker);
  detail->hideCommentsBox();
  EXPECT_EQ(window->subviews().front(), marker);

  // They leave the window with the screen.
  harness->pop();
  detail.reset();
  settleAll();
  EXPECT_FALSE(box->superview());
}

}  // namespace
