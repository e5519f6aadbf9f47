// The comment row: who may delete what, "More" and its pages, pictures and
// initials, the square cut of a picture, replying (login, empty, posted,
// refused), heights and plain text.
#include "sdk/Views/player/DWCommentViewCell.h"

#include <gtest/gtest.h>

#include <mutex>

#include "fnd/Device.h"
#include "sdk/APIClients/BackendTestSupport.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "ui/AlertView.h"
#include "ui/Window.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/Synthetic.h"
#include "ui/testing/TextFieldTestPeer.h"

namespace {

using devserver::Reply;

// Both server handlers and request counts are keyed by these two paths.
constexpr const char* kRepliesPath = "/dwbbuilder/client/user/comment/listReplies";
constexpr const char* kAddReplyPath = "/dwbbuilder/client/user/comment/addReply";

// Reply i has id "ri" and message "reply i", which shownReplies reads back for comparison with
// replyRange. The default author u9 is never the signed-in user, so these replies offer no delete.
nlohmann::json replyEntry(int i, const std::string& user = "u9") {
  return {{"id", "r" + std::to_string(i)}, {"message", "reply " + std::to_string(i)}, {"userFirstName", "Bo"},
          {"userId", user}};
}

// Records each delegate callback's name in order, the cell pointer for update and reply, and the
// id handed to delete-reply. promptLogin is how the cell asks for a login.
struct Screen : DWCommentViewCellDelegate {
  std::vector<std::string> calls;
  std::vector<DWCommentViewCell*> cells;
  std::string replyID;
  void commentViewCellUpdateContentWithNewData(DWCommentViewCell* cell, const std::shared_ptr<DWComment>&) override {
    calls.push_back("update");
    cells.push_back(cell);
  }
  void commentViewCellToggleReplyButtonWithData(DWCommentViewCell* cell, const std::shared_ptr<DWComment>&) override {
    calls.push_back("reply");
    cells.push_back(cell);
  }
  void commentViewCellToggleDeleteButtonWithData(DWCommentViewCell*, const std::shared_ptr<DWComment>&) override {
    calls.push_back("delete");
  }
  void commentViewCellToggleDeleteReplyButtonWithReplyIDForComment(DWCommentViewCell*, const std::string& id,
                                                                   const std::shared_ptr<DWComment>&) override {
    calls.push_back("deleteReply");
    replyID = id;
  }
  void promptLogin() override { calls.push_back("login"); }
};

class DWCommentViewCellTest : public testing_support::BackendTest {
protected:
  void SetUp() override {
    BackendTest::SetUp();
    // The backend's replies r0, r1, ... (`backendReplies` of them, or its own
    // list), by page, with their total when `sendsTotal`.
    server.setHandler(kRepliesPath, [this](const devserver::RecordedRequest& r) {
      // Pairs with the lock tests take when they rewrite backend, since the handler may run at the
      // same time.
      std::lock_guard<std::mutex> lock(backendMutex);
      const int perPage = std::atoi(r.param("rpp").c_str());
      // Page n of rpp starts at (n − 1) × rpp: pn 2 with rpp 10 asks for entries 10 to 19, of
      // which a 12-reply backend holds only r10 and r11.
      const int first = ignoresPage ? 0 : (std::atoi(r.param("pn").c_str()) - 1) * perPage;
      // A non-empty backend list replaces the generated r0, r1, … replies.
      std::vector<nlohmann::json> all = backend;
      if (all.empty())
        for (int i = 0; i < backendReplies; ++i) all.push_back(replyEntry(i));
      nlohmann::json replies = nlohmann::json::array();
      for (int i = first; i < static_cast<int>(all.size()) && i < first + perPage; ++i) {
        nlohmann::json entry = all[static_cast<std::size_t>(i)];
        if (withoutIDs) entry.erase("id");
        replies.push_back(std::move(entry));
      }
      nlohmann::json reply = {{"status", "SUCCESS"}, {"replies", replies}};
      // The total is the whole list's size, not the page's.
      if (sendsTotal) reply["total"] = all.size();
      return Reply::json(reply);
    });
    // show() adds each cell to this window, so it is made key and visible first.
    window->makeKeyAndVisible();
  }
  static void signIn(const std::string& id = "u1") {
    auto user = DWUserManager::sharedManager();
    // The profile's first name "Ann" becomes the author name of replies posted while signed in.
    user->loginSucceededWithId(id, std::string("key-1"));
    user->storeUserProfile(DWUserProfile(nlohmann::json{{"firstName", "Ann"}}));
  }
  static std::shared_ptr<DWComment> comment(const nlohmann::json& extra = nlohmann::json::object()) {
    // Comment c1 by u2 with no replies. Extra keys override through JSON update, so a case changes
    // only what it names.
    nlohmann::json entry = {{"id", "c1"}, {"message", "First!"}, {"userFirstName", "Zed"}, {"userId", "u2"},
                            {"totalReplies", 0}};
    entry.update(extra);
    return DWComment::initWithEntry(entry);
  }
  std::shared_ptr<DWCommentViewCell> show(const std::shared_ptr<DWComment>& c) {
    auto cell = DWCommentViewCell::initWithStyle(ui::TableViewCellStyle::Default, DWCommentViewCell::kReuseIdentifier);
    // The height comes from heightForCommentCellWithData at 320 wide, as a table would ask it,
    // before the cell is configured and laid out at that size.
    cell->setFrame({0, 0, 320, DWCommentViewCell::heightForCommentCellWithData(*c, 320)});
    cell->setDelegate(screen);
    cell->configureCommmentCellWithData(c);
    cell->layoutIfNeeded();
    window->addSubview(cell);
    return cell;
  }
  void waitForReplies() {
    ASSERT_TRUE(settle());
    runUntilIdle();
  }

  // Taps "More" and waits for its reply; the screen shows the row again, as
  // tall as it now is.
  void tapMore(const std::shared_ptr<DWCommentViewCell>& cell, const std::shared_ptr<DWComment>& data) {
    auto more = cell->moreBtn();
    ASSERT_FALSE(more->isHidden());
    ASSERT_TRUE(more->isEnabled());
    more->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    waitForReplies();
    cell->setFrame({0, 0, 320, DWCommentViewCell::heightForCommentCellWithData(*data, 320)});
    cell->configureCommmentCellWithData(data);
    cell->layoutIfNeeded();
  }
  // The replies shown, by their id, or by their text when they have none.
  static std::vector<std::string> shownReplies(const std::shared_ptr<DWCommentViewCell>& cell) {
    std::vector<std::string> shown;
    for (const auto& v : cell->replyViews()) {
      auto id = std::dynamic_pointer_cast<ui::Label>(v->viewWithTag(DWCommentViewCell::kReplyIDTag));
      auto message = std::dynamic_pointer_cast<ui::Label>(v->viewWithTag(DWCommentViewCell::kReplyMessageTag));
      // An id label with text wins. Otherwise the message text is used, or an empty string if
      // neither label exists.
      shown.push_back(id && !id->text().empty() ? id->text() : message ? message->text() : std::string());
    }
    return shown;
  }
  // Half-open: replyRange(0, 12) is r0 … r11, or "reply 0" … "reply 11" when byText.
  static std::vector<std::string> replyRange(int from, int to, bool byText = false) {
    std::vector<std::string> ids;
    for (int i = from; i < to; ++i) ids.push_back((byText ? "reply " : "r") + std::to_string(i));
    return ids;
  }

  std::shared_ptr<Screen> screen = std::make_shared<Screen>();
  std::shared_ptr<ui::Window> window = ui::make<ui::Window>(gfx::Rect(0, 0, 320, 480));
  std::mutex backendMutex;
  // Replies generated while backend is empty; sendsTotal adds "total" to each page.
  int backendReplies = 12;
  bool sendsTotal = true;
  // The backend sends its first page whatever page is asked for.
  bool ignoresPage = false;
  // The backend's replies carry no "id".
  bool withoutIDs = false;
  std::vector<nlohmann::json> backend;
};

TEST_F(DWCommentViewCellTest, OnlyTheSignedInUsersOwnCommentAndRepliesOfferDelete) {
  struct Case {
    const char* name;
    std::optional<std::string> signedInAs;
    std::string author;
    bool deletable;
  };
  // Delete shows only when signed in as the author: a matching id while signed out is not enough.
  // A reply follows the same rule, seen through whether its view carries a delete button.
  const std::vector<Case> cases = {
      {"signed out, own id", std::nullopt, "u1", false},
      {"someone else's", std::string("u1"), "u2", false},
      {"own", std::string("u1"), "u1", true},
  };
  for (const auto& c : cases) {
    // Each case starts signed out, whatever the previous case did.
    DWUserManager::sharedManager()->logout();
    if (c.signedInAs) signIn(*c.signedInAs);
    auto data = comment({{"userId", c.author}, {"latestReplies", {replyEntry(1, c.author)}}, {"totalReplies", 1}});
    auto cell = show(data);
    EXPECT_EQ(!cell->deleteBtn()->isHidden(), c.deletable) << c.name;
    ASSERT_EQ(cell->replyViews().size(), 1u) << c.name;
    EXPECT_EQ(cell->replyViews()[0]->viewWithTag(DWCommentViewCell::kReplyDeleteTag) != nullptr, c.deletable)
        << c.name;
  }
}

// "More" asks for the next page each time, until every reply shows or a
// page brings none that is not shown yet.
TEST_F(DWCommentViewCellTest, MoreAsksForTheNextPageUntilEveryReplyShows) {
  struct Case {
    const char* name;
    nlohmann::json comment;
    int backendReplies;
    bool sendsTotal;
    std::vector<std::size_t> shownAfterTaps;
    bool ignoresPage = false;
    bool withoutIDs = false;
  };
  // Each case lists how many replies show after each tap, one request per tap. Twelve replies take
  // two pages (10, 12) and twenty-five take three. A tap that brings nothing new ends the paging
  // early: "exactly ten" stops at 10 on an empty second page, and an ignored page number returns
  // r0 … r9 again. Latest replies shown beforehand are not doubled when their page arrives.
  const std::vector<Case> cases = {
      {"twelve, the reply's total", {{"totalReplies", 12}}, 12, true, {10, 12}},
      {"twelve, no total in the reply", {{"totalReplies", 12}}, 12, false, {10, 12}},
      {"the two latest first", {{"totalReplies", 12}, {"latestReplies", {replyEntry(0), replyEntry(1)}}}, 12, true,
       {10, 12}},
      {"twenty-five", {{"totalReplies", 25}}, 25, true, {10, 20, 25}},
      {"the comment counts more than there are", {{"totalReplies", 15}}, 12, false, {10, 12}},
      {"exactly ten, no total", {{"totalReplies", 11}}, 10, false, {10, 10}},
      {"the page asked for ignored, no total", {{"totalReplies", 25}}, 25, false, {10, 10}, true},
      {"the page asked for ignored, with the total", {{"totalReplies", 25}}, 25, true, {10, 10}, true},
      {"the page ignored, the two latest first",
       {{"totalReplies", 25}, {"latestReplies", {replyEntry(0), replyEntry(1)}}}, 25, false, {10, 10}, true},
      // Replies without an id are told apart by what they hold.
      {"twelve without ids", {{"totalReplies", 12}}, 12, true, {10, 12}, false, true},
      {"the page ignored, without ids, no total", {{"totalReplies", 25}}, 25, false, {10, 10}, true, true},
      {"the page ignored, without ids, with the total", {{"totalReplies", 25}}, 25, true, {10, 10}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.clearRequests();
    backendReplies = c.backendReplies;
    sendsTotal = c.sendsTotal;
    ignoresPage = c.ignoresPage;
    withoutIDs = c.withoutIDs;
    auto data = comment(c.comment);
    auto cell = show(data);
    for (std::size_t tap = 0; tap < c.shownAfterTaps.size(); ++tap) {
      tapMore(cell, data);
      const auto requests = server.requestsForPath(kRepliesPath);
      ASSERT_EQ(requests.size(), tap + 1);
      EXPECT_EQ(requests.back().param("pn"), std::to_string(tap + 1));
      EXPECT_EQ(requests.back().param("rpp"), "10");
      EXPECT_EQ(requests.back().param("comment_id"), "c1");
      EXPECT_EQ(shownReplies(cell), replyRange(0, static_cast<int>(c.shownAfterTaps[tap]), c.withoutIDs))
          << "tap " << tap + 1;
    }
    // Every reply shows: "More" goes, and the count is what shows.
    EXPECT_TRUE(cell->moreBtn()->isHidden());
    // The comment's count is set to what actually shows: 15 claimed but 12 delivered ends at 12.
    EXPECT_EQ(data->totalReplies(), static_cast<double>(c.shownAfterTaps.back()));
    EXPECT_EQ(screen->cells.back(), cell.get());
  }
  // Across every case the delegate was only asked to update.
  EXPECT_EQ(screen->calls, std::vector<std::string>(screen->calls.size(), "update"));
}

// A reply posted here moves the backend's pages by one: the next page
// repeats none of those shown, whether the replies carry ids or not.
TEST_F(DWCommentViewCellTest, MoreAfterAReplyPostedHereRepeatsNone) {
  // backend becomes r99 followed by r0 … r11, 13 in all, as if r99 had just been posted at the
  // front.
  for (int i = 0; i < 12; ++i) backend.push_back(replyEntry(i));
  backend.insert(backend.begin(), replyEntry(99));
  for (const bool ids : {true, false}) {
    SCOPED_TRACE(ids ? "with ids" : "without ids");
    server.clearRequests();
    withoutIDs = !ids;
    auto entry = [&](int i) {
      auto e = replyEntry(i);
      if (!ids) e.erase("id");
      return e;
    };
    auto data = comment({{"totalReplies", 13}});
    std::vector<std::shared_ptr<DWReply>> shown{DWReply::initWithEntry(entry(99))};
    for (int i = 0; i < 10; ++i) shown.push_back(DWReply::initWithEntry(entry(i)));
    // Already shown: r99 and r0 … r9, 11 replies. The tap asks for page 2, which now holds entries
    // 10 to 12: r9, r10 and r11. r9 already shows, so only r10 and r11 are added, giving r99, r0 …
    // r11 and no "More".
    data->setDisplayedReplies(shown);
    auto cell = show(data);
    tapMore(cell, data);
    EXPECT_EQ(server.requestsForPath(kRepliesPath).at(0).param("pn"), "2");
    auto expected = replyRange(99, 100, !ids);
    for (const auto& id : replyRange(0, 12, !ids)) expected.push_back(id);
    EXPECT_EQ(shownReplies(cell), expected);
    EXPECT_TRUE(cell->moreBtn()->isHidden());
  }
}

// Replies without an id are told apart by all they hold: two by the same
// author with the same text at different times, or at the same time by two
// authors, are two replies, and "More" shows both.
TEST_F(DWCommentViewCellTest, RepliesWithoutIDsThatDifferInTimeOrAuthorBothShow) {
  struct Case {
    const char* name;
    // What the second reply has that the first has not.
    nlohmann::json differs;
  };
  const Case cases[] = {
      {"the same author and text at another time", {{"createdTime", "2026-12-12T11:30:00"}}},
      {"the same text and time by another author", {{"userId", "u8"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.clearRequests();
    withoutIDs = true;
    {
      // Reply 11, on the second page, says what reply 3 said.
      std::lock_guard<std::mutex> lock(backendMutex);
      backend.clear();
      for (int i = 0; i < 12; ++i) backend.push_back(replyEntry(i));
      // Reply 11 copies reply 3 whole and then takes one differing field. Without ids, only
      // createdTime or userId tells the two apart.
      backend[3]["createdTime"] = "2026-12-12T10:00:00";
      backend[11] = backend[3];
      backend[11].update(c.differs);
    }
    auto data = comment({{"totalReplies", 12}});
    auto cell = show(data);
    tapMore(cell, data);
    tapMore(cell, data);
    // The first tap shows reply 0 … reply 9, and the second adds reply 10 and the copy, which must
    // not be merged with reply 3.
    auto expected = replyRange(0, 12, true);
    expected[11] = "reply 3";
    EXPECT_EQ(shownReplies(cell), expected);
    EXPECT_TRUE(cell->moreBtn()->isHidden());
    EXPECT_EQ(data->totalReplies(), 12.0);
  }
}

// While its request runs "More" takes no second tap.
TEST_F(DWCommentViewCellTest, MoreWaitsForItsReplyBeforeAskingAgain) {
  auto data = comment({{"totalReplies", 12}});
  auto cell = show(data);
  // The listing response is held until open(), so the button's busy state can be seen.
  auto held = server.holdReplies(kRepliesPath);
  auto more = cell->moreBtn();
  ui::testing::tap(more, gfx::Point(25, 10));
  ASSERT_TRUE(runUntil([&] { return server.requestsForPath(kRepliesPath).size() == 1; }));
  // The button is disabled while its request runs, so the second tap must not send another
  // request.
  EXPECT_FALSE(more->isEnabled());
  ui::testing::tap(more, gfx::Point(25, 10));
  held->open();
  waitForReplies();
  EXPECT_EQ(server.requestsForPath(kRepliesPath).size(), 1u);
  EXPECT_TRUE(more->isEnabled());
}

TEST_F(DWCommentViewCellTest, MoreHidesWhenEveryReplyShowsOrThereAreNone) {
  // "More" is hidden with no replies or when the latest replies already cover the count, and shown
  // when the count exceeds them.
  EXPECT_TRUE(show(comment({{"totalReplies", 0}}))->moreBtn()->isHidden());
  EXPECT_TRUE(show(comment({{"totalReplies", 1}, {"latestReplies", {replyEntry(1)}}}))->moreBtn()->isHidden());
  EXPECT_FALSE(show(comment({{"totalReplies", 2}, {"latestReplies", {replyEntry(1)}}}))->moreBtn()->isHidden());
}

TEST_F(DWCommentViewCellTest, AFailedReplyLoadShowsItsAlertAndChangesNothing) {
  // An empty 500 response makes the listing fail.
  server.setReply(kRepliesPath, Reply::text("", 500));
  auto data = comment({{"totalReplies", 3}});
  auto cell = show(data);
  ui::testing::tap(cell->moreBtn(), gfx::Point(25, 10));
  waitForReplies();
  auto alert = ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Comments Loading Error");
  EXPECT_EQ(alert->message(), "Could not connect to the network. Please try again. (Error Code 4)");
  // A failure leaves displayedReplies unset and calls no delegate method.
  EXPECT_FALSE(data->displayedReplies());
  EXPECT_TRUE(screen->calls.empty());
}

TEST_F(DWCommentViewCellTest, WithoutAPictureTheInitialShowsOnTheHeaderColours) {
  struct Case {
    std::string firstName;
    std::string initial;
  };
  // The initial is the first character, not the first byte: "Émile" gives "É".
  for (const auto& c : std::vector<Case>{{"Zed", "Z"}, {"Émile", "É"}, {"", ""}}) {
    auto cell = show(comment({{"userFirstName", c.firstName}, {"userThumb", ""}}));
    auto picture = cell->avatarImgView();
    EXPECT_FALSE(picture->image()) << c.firstName;
    EXPECT_EQ(picture->backgroundColor(), DWConfigManager::sharedManager()->headerColorForSpecifier("background"));
    ASSERT_EQ(picture->subviews().size(), 1u) << c.firstName;
    auto label = std::dynamic_pointer_cast<ui::Label>(picture->subviews()[0]);
    ASSERT_TRUE(label);
    // A missing name reads as a blank, which is what the circle then shows.
    EXPECT_EQ(label->text(), c.firstName.empty() ? " " : c.initial) << c.firstName;
    EXPECT_EQ(label->font(), ui::Font::boldSystemFontOfSize(21));
  }
}

TEST_F(DWCommentViewCellTest, APictureOnTheRecordShowsAsItIs) {
  auto photo = gfx::Image::make(30, 30, gfx::Color::blueColor());
  auto data = comment({{"userThumb", "http://127.0.0.1:9/never.png"}});
  // The comment already carries an image, which the cell shows as it is, adding no initial label.
  data->setUserThumbImage(photo);
  auto cell = show(data);
  EXPECT_EQ(cell->avatarImgView()->image(), photo);
  EXPECT_TRUE(cell->avatarImgView()->subviews().empty());
}

TEST_F(DWCommentViewCellTest, APictureIsCutToItsMiddleSquare) {
  struct Case {
    int width, height;
    double scale;
    int side, offset;
    bool wide;
  };
  // 200 x 100 points: the square 50 points from the left; on a picture of
  // scale 2 that is 100 pixels in, 200 pixels wide.
  const std::vector<Case> cases = {{200, 100, 1, 100, 50, true}, {400, 200, 2, 200, 100, true},
                                   {100, 300, 1, 100, 100, false}, {64, 64, 1, 64, 0, true}};
  // The tall 100 × 300 picture is cut 100 from the top, (300 − 100) / 2. A square picture needs no
  // cut, so it gets no band.
  for (const auto& c : cases) {
    auto picture = gfx::Image::make(c.width, c.height, gfx::Color::whiteColor(), c.scale);
    // A red band marks where the square starts.
    if (c.offset > 0)
      picture->fillRect(c.wide ? gfx::Rect(c.offset, 0, 1, c.height) : gfx::Rect(0, c.offset, c.width, 1),
                        gfx::Color::redColor());
    // Works in pixels: the side is the shorter pixel dimension, and the band at the offset must
    // land on the square's first column or row.
    auto square = DWSquareCommentPicture(picture);
    ASSERT_TRUE(square);
    EXPECT_EQ(square->pixelWidth(), c.side) << c.width << "x" << c.height;
    EXPECT_EQ(square->pixelHeight(), c.side) << c.width << "x" << c.height;
    if (c.offset > 0) {
      EXPECT_EQ(square->pixel(0, 0).r, 255);
      EXPECT_EQ(square->pixel(0, 0).g, 0) << c.width << "x" << c.height;
    }
  }
}

TEST_F(DWCommentViewCellTest, ALoadedPictureIsShownSquare) {
  auto wide = gfx::Image::make(20, 10, gfx::Color::greenColor());
  const auto png = *wide->pngData();
  // The served PNG is 20 × 10. Once loaded, the cell shows its 10 × 10 middle square.
  server.setReply("/wide.png", Reply::text(std::string(png.begin(), png.end()), 200, "image/png"));
  auto cell = show(comment({{"userThumb", server.baseURL() + "/wide.png"}}));
  waitForReplies();
  auto shown = cell->avatarImgView()->image();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->pixelWidth(), 10);
  EXPECT_EQ(shown->pixelHeight(), 10);
}

TEST_F(DWCommentViewCellTest, ASignedOutTapOnTheReplyFieldAsksForALoginAndOpensNoKeyboard) {
  auto data = comment();
  data->setShowReplyBox(true);
  auto cell = show(data);
  // Signed out, the field refuses focus and the delegate is asked for a login, with no other call.
  EXPECT_FALSE(cell->replyTextBox()->becomeFirstResponder());
  EXPECT_FALSE(ui::TextFieldTestPeer::isEditing(*cell->replyTextBox()));
  EXPECT_EQ(screen->calls, std::vector<std::string>{"login"});
}

TEST_F(DWCommentViewCellTest, DoneOnAnEmptyReplyFieldClosesTheKeyboardAndSendsNothing) {
  signIn();
  auto data = comment();
  data->setShowReplyBox(true);
  auto cell = show(data);
  auto field = cell->replyTextBox();
  ASSERT_TRUE(field->becomeFirstResponder());
  // Return on an empty field ends editing without posting anything and without any delegate call.
  field->returnKey();
  EXPECT_FALSE(ui::TextFieldTestPeer::isEditing(*field));
  waitForReplies();
  EXPECT_TRUE(server.requestsForPath(kAddReplyPath).empty());
  EXPECT_TRUE(screen->calls.empty());
}

TEST_F(DWCommentViewCellTest, APostedReplyGoesFirstAndClosesTheBox) {
  signIn();
  server.setJSONReply(kAddReplyPath, {{"status", "SUCCESS"}, {"commentReplyId", 88}});
  auto data = comment({{"totalReplies", 1}, {"latestReplies", {replyEntry(1)}}});
  data->setShowReplyBox(true);
  auto cell = show(data);
  auto field = cell->replyTextBox();
  ASSERT_TRUE(field->becomeFirstResponder());
  // Spaces and markup are kept: the request and the new reply carry the text exactly as typed.
  field->insertText("  <i>agreed</i> ");
  field->returnKey();
  // The field is disabled while the post is in flight and enabled again once it ends.
  EXPECT_FALSE(field->isEnabled());
  waitForReplies();
  const auto requests = server.requestsForPath(kAddReplyPath);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].param("text"), "  <i>agreed</i> ");
  EXPECT_EQ(requests[0].param("comment_id"), "c1");
  // The reply toggle comes first, then the content update, and both pass a null cell pointer.
  EXPECT_EQ(screen->calls, (std::vector<std::string>{"reply", "update"}));
  EXPECT_EQ(screen->cells, (std::vector<DWCommentViewCell*>{nullptr, nullptr}));
  EXPECT_TRUE(field->text().empty());
  EXPECT_TRUE(field->isEnabled());
  ASSERT_TRUE(data->displayedReplies());
  ASSERT_EQ(data->displayedReplies()->size(), 2u);
  const auto& posted = data->displayedReplies()->front();
  // The numeric commentReplyId 88 becomes the id "88". Name and id come from the signed-in
  // profile, and the thumb is empty.
  EXPECT_EQ(posted->replyID(), "88");
  EXPECT_EQ(posted->message(), "  <i>agreed</i> ");
  EXPECT_EQ(posted->userFirstName(), "Ann");
  EXPECT_EQ(posted->userID(), "u1");
  EXPECT_EQ(posted->userThumb(), "");
  // It counts among the comment's replies: both show, so "More" does not.
  EXPECT_EQ(data->totalReplies(), 2);
  // Shown as typed, markup included.
  cell->configureCommmentCellWithData(data);
  EXPECT_TRUE(cell->moreBtn()->isHidden());
  auto message = std::dynamic_pointer_cast<ui::Label>(cell->replyViews()[0]->viewWithTag(DWCommentViewCell::kReplyMessageTag));
  ASSERT_TRUE(message);
  EXPECT_EQ(message->text(), "  <i>agreed</i> ");
}

TEST_F(DWCommentViewCellTest, ARefusedReplyKeepsTheTextAndSaysWhy) {
  signIn();
  struct Case {
    std::string details;
    std::string message;
  };
  for (const auto& c : std::vector<Case>{{"Too many replies", "Too many replies"},
                                         {"", "User already has a reply on this comment"}}) {
    server.setJSONReply(kAddReplyPath, {{"status", "ERROR"}, {"error_details", c.details}});
    auto data = comment();
    data->setShowReplyBox(true);
    auto cell = show(data);
    auto field = cell->replyTextBox();
    ASSERT_TRUE(field->becomeFirstResponder());
    field->insertText("me too");
    field->returnKey();
    waitForReplies();
    EXPECT_EQ(field->text(), "me too");
    EXPECT_TRUE(field->isEnabled());
    auto alert = ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "ERROR");
    EXPECT_EQ(alert->message(), c.message);
    EXPECT_FALSE(data->displayedReplies());
  }
}

TEST_F(DWCommentViewCellTest, DeleteOnAReplyHandsItsIDOver) {
  signIn();
  auto cell = show(comment({{"totalReplies", 2}, {"latestReplies", {replyEntry(1, "u1"), replyEntry(2)}}}));
  auto remove = std::dynamic_pointer_cast<ui::Button>(cell->replyViews()[0]->viewWithTag(DWCommentViewCell::kReplyDeleteTag));
  ASSERT_TRUE(remove);
  // Only the reply by u1, the signed-in user, has a delete button.
  EXPECT_EQ(cell->replyViews()[1]->viewWithTag(DWCommentViewCell::kReplyDeleteTag), nullptr);
  // The cell finds the reply view holding the button and hands over that reply's id, "r1".
  cell->toggleDeleteReplyButton(remove.get());
  EXPECT_EQ(screen->calls, std::vector<std::string>{"deleteReply"});
  EXPECT_EQ(screen->replyID, "r1");
  // A button outside the row's reply views sends nothing.
  auto stray = ui::Button::buttonWithType(ui::ButtonType::Custom);
  ui::make<ui::View>()->addSubview(stray);
  cell->toggleDeleteReplyButton(stray.get());
  EXPECT_EQ(screen->calls.size(), 1u);
}

TEST_F(DWCommentViewCellTest, RowHeights) {
  signIn();
  // Names in bold 15 are 17 high; text in 13 is 14 a line at 6.5 a character.
  struct Case {
    const char* name;
    nlohmann::json extra;
    bool box;
    double height;
  };
  // bare is 17 + 10 + 0 + 20 = 47. A message adds one 14-point line and an open box adds 30.
  // Someone else's reply adds its name and one line (17 + 14), an own reply adds 20 more for its
  // delete button, and replies left to fetch add 20 for "More".
  const std::vector<Case> cases = {
      {"bare", {{"message", ""}}, false, 17 + 10 + 0 + 20},
      {"one line", {{"message", "hi"}}, false, 17 + 10 + 14 + 20},
      {"box open", {{"message", "hi"}}, true, 17 + 10 + 14 + 20 + 30},
      {"a reply of someone else", {{"message", "hi"}, {"totalReplies", 1}, {"latestReplies", {replyEntry(1)}}}, false,
       17 + 10 + 14 + 20 + (17 + 14)},
      {"an own reply", {{"message", "hi"}, {"totalReplies", 1}, {"latestReplies", {replyEntry(1, "u1")}}}, false,
       17 + 10 + 14 + 20 + (17 + 14 + 20)},
      {"more to fetch", {{"message", "hi"}, {"totalReplies", 5}, {"latestReplies", {replyEntry(1)}}}, false,
       17 + 10 + 14 + 20 + (17 + 14) + 20},
  };
  for (const auto& c : cases) {
    auto data = comment(c.extra);
    data->setShowReplyBox(c.box);
    EXPECT_EQ(DWCommentViewCell::heightForCommentCellWithData(*data, 320), c.height) << c.name;
  }
}

// The row is measured at the widths it is laid out at: nothing is cut off
// and no blank band is left under the last reply or "More".
TEST_F(DWCommentViewCellTest, ARowIsAsTallAsItsLaidOutContent) {
  signIn();
  auto longReply = [](int i, const std::string& user) {
    // Reply i carries 7 × i words of "tide " plus "end", so the replies wrap to different numbers
    // of lines.
    nlohmann::json r = replyEntry(i, user);
    std::string words;
    for (int w = 0; w < 7 * i; ++w) words += "tide ";
    r["message"] = words + "end";
    return r;
  };
  struct Case {
    const char* name;
    nlohmann::json extra;
  };
  const Case cases[] = {
      {"replies of others", {{"totalReplies", 2}, {"latestReplies", {longReply(2, "u9"), longReply(3, "u9")}}}},
      {"an own reply", {{"totalReplies", 2}, {"latestReplies", {longReply(3, "u1"), longReply(1, "u9")}}}},
      {"more to fetch", {{"totalReplies", 9}, {"latestReplies", {longReply(4, "u9")}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto cell = show(comment(c.extra));
    const double height = cell->frame().height();
    ASSERT_FALSE(cell->replyViews().empty());
    // The last reply, or "More" directly under it, must end 5 points above the row's bottom.
    double bottom = cell->replyViews().back()->frame().maxY();
    if (!cell->moreBtn()->isHidden()) {
      EXPECT_EQ(cell->moreBtn()->frame().minY(), bottom);
      bottom = cell->moreBtn()->frame().maxY();
    }
    // The row keeps the 5 points above its name below its last line too.
    EXPECT_EQ(bottom + 5, height);
    for (const auto& reply : cell->replyViews()) {
      auto message = reply->viewWithTag(DWCommentViewCell::kReplyMessageTag);
      ASSERT_TRUE(message);
      EXPECT_LE(message->frame().maxX(), reply->bounds().width()) << "the text stays inside the row";
      double inside = message->frame().maxY();
      if (auto remove = reply->viewWithTag(DWCommentViewCell::kReplyDeleteTag)) inside = remove->frame().maxY();
      // Inside each reply view the message, or the delete button under it on an own reply, ends
      // exactly at the view's bottom.
      EXPECT_EQ(inside, reply->bounds().height());
    }
    cell->removeFromSuperview();
  }
}

TEST_F(DWCommentViewCellTest, ALongNameShrinksToFitItsWidth) {
  // Names start at bold 15 and shrink to fit 150 points. Forty W's end at the 10-point floor,
  // still reported within 150.
  EXPECT_EQ(DWFitCommentName("Ann").font.size, 15);
  const auto fit = DWFitCommentName(std::string(40, 'W'));
  EXPECT_EQ(fit.font.size, 10);
  EXPECT_LE(fit.size.width, 150);
  // Twenty W's are 165 wide at 15, so the font must drop below 15 but stay at 10 or more.
  const auto mid = DWFitCommentName(std::string(20, 'W'));  // 165 wide at 15
  EXPECT_LT(mid.font.size, 15);
  EXPECT_GE(mid.font.size, 10);
  EXPECT_LE(ui::TextMetrics::widthOfLine(std::string(20, 'W'), mid.font), 150);
}

TEST_F(DWCommentViewCellTest, TextsShowAsTextAndTheLayoutFollowsTheRow) {
  auto cell = show(comment({{"message", "<script>alert(1)</script> &amp;"}, {"userFirstName", "<b>Zed</b>"},
                            {"totalReplies", 1}, {"latestReplies", {replyEntry(1)}}}));
  // Message and name show as plain text, with markup and entities kept literally.
  EXPECT_EQ(cell->msgLbl()->text(), "<script>alert(1)</script> &amp;");
  EXPECT_EQ(cell->usernameLbl()->text(), "<b>Zed</b>");
  // The avatar is 30 × 30 at 7, 7 and the text column starts at x 44. The reply button sits under
  // the message, and replies start under the reply button and span 320 − 54 = 266.
  EXPECT_EQ(cell->avatarImgView()->frame(), gfx::Rect(7, 7, 30, 30));
  EXPECT_EQ(cell->usernameLbl()->frame().origin, gfx::Point(44, 5));
  EXPECT_EQ(cell->replyBtn()->frame(), gfx::Rect(44, cell->msgLbl()->frame().maxY(), 50, 20));
  ASSERT_EQ(cell->replyViews().size(), 1u);
  EXPECT_EQ(cell->replyViews()[0]->frame().minX(), 44);
  EXPECT_EQ(cell->replyViews()[0]->frame().minY(), cell->replyBtn()->frame().maxY());
  EXPECT_EQ(cell->replyViews()[0]->frame().width(), 320 - 54);
  // The separator sits on the content view's bottom edge.
  EXPECT_EQ(cell->separatorLine()->frame().maxY(), cell->contentView()->bounds().height());
}

}  // namespace
