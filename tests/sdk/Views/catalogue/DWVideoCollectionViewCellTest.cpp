/*
 * Checks the video grid cell's like (watch later) button: its size and place by width and device,
 * which cells get one, how a tap behaves signed out and signed in, and how a like spreads to the
 * player and to other lists. SetUp turns watch later on and answers both the add and remove paths
 * with success. holdLikes can keep those replies back, so a test can act while a request is in
 * flight. Taps are sent as touch-up events. Results are read from the button image, the video
 * record, the alert journal and the requests the stub saw.
 */
#include "sdk/Views/catalogue/DWVideoCollectionViewCell.h"

#include <gtest/gtest.h>

#include "sdk/APIClients/BackendTestSupport.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/ViewControllers/catalogue/DWChannelViewController.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "sdk/Views/catalogue/testing/DWVideoCollectionViewCellTestPeer.h"
#include "support/ScreenHarness.h"
#include "ui/AlertView.h"
#include "ui/ImageView.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/Dialogs.h"

namespace {

using gfx::Rect;

constexpr const char* kAddPath = "/dwbbuilder/client/user/addContent";
constexpr const char* kRemovePath = "/dwbbuilder/client/user/removeContent";
// Both like paths get this reply in SetUp unless a test sets another.
const nlohmann::json kOK = {{"status", "SUCCESS"}};

class DWVideoCollectionViewCellTest : public testing_support::BackendTest {
protected:
  void SetUp() override {
    BackendTest::SetUp();
    DWConfigManager::sharedManager()->setAreWatchLaterEnabled(true);
    server.setJSONReply(kAddPath, kOK);
    server.setJSONReply(kRemovePath, kOK);
  }
  static std::shared_ptr<DWVideo> video(const std::string& id, bool liked = false) {
    auto v = std::make_shared<DWVideo>();
    v->setVideoID(id);
    v->setTitle("Video " + id);
    v->setIsWatchLater(liked);
    return v;
  }
  static std::shared_ptr<DWVideoCollectionViewCell> cell(double w = 320, double h = 231) {
    return DWVideoCollectionViewCell::initWithFrame({0, 0, w, h});
  }
  static void signIn() { DWUserManager::sharedManager()->setLoginKey("a-login-key"); }
  static void tap(DWVideoCollectionViewCell& c) {
    c.watchLaterButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  }
  // Compares image bytes, not image objects, so any copy of the bundle image counts. A missing
  // image on either side gives false.
  static bool shows(const std::shared_ptr<ui::Button>& button, const char* image) {
    auto a = button->imageForState(ui::ControlState::Normal);
    auto b = DWGetImageFromBundle(image);
    return a && b && a->bytes() == b->bytes();
  }
  std::vector<std::string> alertTitles() const {
    std::vector<std::string> out;
    for (const auto& a : ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared())) out.push_back(a->title());
    return out;
  }
  // The like replies wait until the handles let them go.
  void holdLikes() {
    heldAdds = server.holdReplies(kAddPath);
    heldRemoves = server.holdReplies(kRemovePath);
  }
  // Releases both, so whichever path the tap used can answer.
  void openGate() {
    heldAdds->open();
    heldRemoves->open();
  }

  std::shared_ptr<devserver::HeldReplies> heldAdds, heldRemoves;
};

// Below 160 points wide the button is 20 with a 25-point square; from 160 up it is 32 with a
// 40-point square. The square sits at the bottom right: for 320 × 231 it is at (276, 187.5), and
// the button is centred on it at (296, 207.5). On a tablet the square sits 10 points higher.
TEST_F(DWVideoCollectionViewCellTest, LikeButtonSizesAndPlacesByWidthAndDevice) {
  struct Row {
    bool pad;
    double width, height;
    double side;
    Rect square;
  };
  const Row rows[] = {
      {false, 150, 120, 20, {150 - 29, 120 - 28.5, 25, 25}},
      {false, 159, 120, 20, {159 - 29, 120 - 28.5, 25, 25}},
      {false, 160, 120, 32, {160 - 44, 120 - 43.5, 40, 40}},
      {false, 320, 231, 32, {320 - 44, 231 - 43.5, 40, 40}},
      {true, 150, 120, 20, {150 - 29, 120 - 28.5 - 10, 25, 25}},
      {true, 369, 259, 32, {369 - 44, 259 - 43.5 - 10, 40, 40}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.width) + (r.pad ? " pad" : " phone"));
    fnd::Device::setCurrent(r.pad ? fnd::DeviceProfile::pad() : fnd::DeviceProfile::phone());
    auto c = cell(r.width, r.height);
    c->setVideo(video("1"));
    auto button = c->watchLaterButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->frame().size, gfx::Size(r.side, r.side));
    EXPECT_EQ(c->watchLaterBackground()->frame(), r.square);
    EXPECT_EQ(button->center(), gfx::Point(r.square.midX(), r.square.midY()));
    EXPECT_EQ(button->superview(), c);
    EXPECT_EQ(c->subviews().back(), button) << "in front of the square";
    EXPECT_DOUBLE_EQ(c->watchLaterBackground()->alpha(), 0.8);
    // The square follows the cell's size on a layout pass.
    c->setFrame({0, 0, r.width + 10, r.height});
    c->layoutIfNeeded();
    // Widening by 10 moves the square right by 10, so it stays against the right edge.
    EXPECT_EQ(c->watchLaterBackground()->frame().origin.x, r.square.origin.x + 10);
  }
}

// Only a non-home cell with watch later on and login enabled gets a button. The count looks only
// at the cell's direct subviews.
TEST_F(DWVideoCollectionViewCellTest, WhoGetsALikeButton) {
  struct Row {
    const char* name;
    bool watchLater;
    bool loginDisabled;
    bool home;
    bool button;
  };
  const Row rows[] = {
      {"list cell", true, false, false, true},
      {"watch later off", false, false, false, false},
      {"login disabled", true, true, false, false},
      {"home cell", true, false, true, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    DWConfigManager::sharedManager()->setAreWatchLaterEnabled(r.watchLater);
    DWConfigManager::sharedManager()->setDisableLogin(r.loginDisabled);
    auto c = cell();
    c->setIsForHomePage(r.home);
    c->setVideo(video("1"));
    c->layoutIfNeeded();
    int buttons = 0;
    for (const auto& v : c->subviews()) buttons += std::dynamic_pointer_cast<ui::Button>(v) != nullptr;
    EXPECT_EQ(buttons, r.button ? 1 : 0);
  }
  DWConfigManager::sharedManager()->setAreWatchLaterEnabled(false);
  auto c = cell();
  EXPECT_FALSE(c->watchLaterButton());
  // Without the button the square has zero size, and setWatchLaterActivated has to cope with
  // nothing to show.
  EXPECT_EQ(c->watchLaterBackground()->frame().size, gfx::Size(0, 0));
  c->setWatchLaterActivated(true);  // nothing to show
}

// Flags set before the thumbnail view is read reach it. Clearing the home flag afterwards leaves
// the tile as it was made.
TEST_F(DWVideoCollectionViewCellTest, TheTileTakesTheFlagsItWasMadeWith) {
  auto c = cell();
  c->setIsForHomePage(true);
  c->setIsForBanner(true);
  auto tile = c->thumbnailView();
  EXPECT_TRUE(tile->isForHomePage());
  EXPECT_TRUE(tile->isForBanner());
  EXPECT_EQ(tile->superview(), c->contentView());
  EXPECT_EQ(tile->frame(), Rect(0, 0, 320, 231));
  c->setIsForHomePage(false);
  EXPECT_TRUE(c->thumbnailView()->isForHomePage());
  EXPECT_TRUE(c->clipsToBounds());
}

TEST_F(DWVideoCollectionViewCellTest, SignedOutATapOffersTheLoginScreen) {
  testing_support::ScreenHarness harness(ui::make<ui::ViewController>());
  // Cancel and Log in are tried in turn on new cells. Only Log in opens the login screen, so the
  // count is 1, and no request reaches the server while signed out.
  for (const char* answer : {"Cancel", "Log in"}) {
    SCOPED_TRACE(answer);
    auto c = cell();
    c->setVideo(video("1"));
    tap(*c);
    auto alert = ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).back();
    EXPECT_EQ(alert->title(), "Login Required");
    EXPECT_EQ(alert->message(), "You need to be logged in to use the Favs feature. Do you want to log in?");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "Cancel");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "Log in");
    ui::testing::tapButton(alert, answer);
  }
  EXPECT_EQ(harness.menu->loginScreensShown, 1);
  EXPECT_TRUE(harness.menu->needToBackToLastController());
  EXPECT_TRUE(harness.menu->aboutToShowLogin);
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(DWVideoCollectionViewCellTest, SignedInLikeAndUnlike) {
  signIn();
  struct Row {
    bool liked;
    const char* path;
    const char* title;
    const char* message;
  };
  // An unliked video sends add and becomes liked; a liked one sends remove and becomes unliked.
  // The alert has a title and a message but no buttons.
  const Row rows[] = {{false, kAddPath, "Added", "Added video to likes list"},
                      {true, kRemovePath, "Removed", "Removed video from likes list"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.title);
    server.clearRequests();
    auto c = cell();
    auto v = video("42", r.liked);
    c->setVideo(v);
    c->setWatchLaterActivated(r.liked);
    // Lets the pulse started by setWatchLaterActivated finish first, so the subview count taken
    // next is the resting one.
    advance(DWVideoCollectionViewCell::kPulseDuration);
    const std::size_t children = c->subviews().size();
    tap(*c);
    EXPECT_EQ(v->isWatchLater(), r.liked) << "changes only when the reply arrives";
    ASSERT_TRUE(settle());
    auto requests = server.requestsForPath(r.path);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("content_id"), "42");
    EXPECT_EQ(requests[0].param("content_type"), "VIDEO");
    EXPECT_EQ(requests[0].param("content_subtype"), "VIDEO");
    EXPECT_EQ(v->isWatchLater(), !r.liked);
    EXPECT_TRUE(shows(c->watchLaterButton(), r.liked ? "DWWatchlaterthumbnail" : "DWWatchlaterthumbnail_selected"));
    auto alert = ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).back();
    EXPECT_EQ(alert->title(), r.title);
    EXPECT_EQ(alert->message(), r.message);
    EXPECT_EQ(alert->numberOfButtons(), 0);
    // A like pulses with a fading copy 1.2 times the button's size.
    EXPECT_EQ(c->subviews().size(), children + (r.liked ? 0 : 1));
    advance(0.75);
    EXPECT_FALSE(alert->isVisible());
    // After 0.75 s the alert has hidden and the pulse copy has left the cell.
    EXPECT_EQ(c->subviews().size(), children);
  }
}

// The copy is added last, ends on the button's own frame at alpha 0, and is gone within 0.5 s. The
// button keeps its frame and shows the plain image when set back to off.
TEST_F(DWVideoCollectionViewCellTest, ShowingTheStatePulses) {
  auto c = cell();
  c->setVideo(video("1"));
  auto button = c->watchLaterButton();
  const Rect f = button->frame();
  c->setWatchLaterActivated(true);
  auto copy = std::dynamic_pointer_cast<ui::ImageView>(c->subviews().back());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->frame(), f) << "shrinks onto the button";
  EXPECT_EQ(copy->alpha(), 0);
  advance(0.5);
  EXPECT_FALSE(copy->superview());
  c->setWatchLaterActivated(false);
  EXPECT_EQ(button->frame(), f);
  EXPECT_TRUE(shows(button, "DWWatchlaterthumbnail"));
}

// The second tap, made while the add is held, is dropped. likeInFlight holds the video until the
// reply comes, so only one add goes out.
TEST_F(DWVideoCollectionViewCellTest, ALikeTappedTwiceWhileItsRequestRunsSendsOneRequest) {
  signIn();
  holdLikes();
  auto c = cell();
  auto v = video("7");
  c->setVideo(v);
  tap(*c);
  tap(*c);
  ASSERT_TRUE(runUntil([&] { return heldAdds->arrivedCount() == 1; }));
  EXPECT_EQ(DWVideoCollectionViewCellTestPeer::likeInFlight(*c), v);
  openGate();
  ASSERT_TRUE(settle());
  EXPECT_EQ(server.requestsForPath(kAddPath).size(), 1u);
  EXPECT_TRUE(v->isWatchLater());
  EXPECT_FALSE(DWVideoCollectionViewCellTestPeer::likeInFlight(*c));
  // With the reply in, the next tap goes out.
  tap(*c);
  ASSERT_TRUE(settle());
  EXPECT_EQ(server.requestsForPath(kRemovePath).size(), 1u);
  EXPECT_FALSE(v->isWatchLater());
}

TEST_F(DWVideoCollectionViewCellTest, AFailedLikeChangesNothingAndSaysNothing) {
  signIn();
  struct Row {
    const char* name;
    devserver::Reply reply;
    std::vector<std::string> alerts;
  };
  // A refusal in the reply body changes nothing and shows no alert. A 500 shows only the backend
  // client's own alert.
  const Row rows[] = {
      {"refused", devserver::Reply::json({{"status", "ERROR"}, {"error_details", "No such video"}}), {}},
      // The backend client already says "Connection Error"; nothing more.
      {"server error", devserver::Reply::text("down", 500), {"Connection Error"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ui::AlertJournal::shared()->clear();
    server.setReply(kAddPath, r.reply);
    auto c = cell();
    auto v = video("9");
    c->setVideo(v);
    tap(*c);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(v->isWatchLater());
    EXPECT_TRUE(shows(c->watchLaterButton(), "DWWatchlaterthumbnail"));
    EXPECT_EQ(alertTitles(), r.alerts);
    EXPECT_FALSE(DWVideoCollectionViewCellTestPeer::likeInFlight(*c));
  }
}

// The reply for the first video lands after the cell has moved to the second. It marks the first
// video liked and leaves the second alone, and the button keeps the unliked image set for the
// second.
TEST_F(DWVideoCollectionViewCellTest, AReplyAfterReuseUpdatesTheVideoItWasFor) {
  signIn();
  holdLikes();
  auto c = cell();
  auto first = video("1");
  auto second = video("2");
  c->setVideo(first);
  tap(*c);
  ASSERT_TRUE(runUntil([&] { return heldAdds->arrivedCount() == 1; }));
  c->setVideo(second);
  c->setWatchLaterActivated(false);
  openGate();
  ASSERT_TRUE(settle());
  EXPECT_TRUE(first->isWatchLater());
  EXPECT_FALSE(second->isWatchLater());
  EXPECT_TRUE(shows(c->watchLaterButton(), "DWWatchlaterthumbnail"));
}

// The list's cell at `row` shows the liked image.
bool listShowsLiked(DWChannelViewController& list, long row) {
  // Lays the grid out so the cell for the row exists, then compares its button image bytes with
  // the liked bundle image. A missing cell or button records a failure and gives false.
  auto grid = list.collectionView();
  grid->layoutIfNeeded();
  auto c = std::dynamic_pointer_cast<DWVideoCollectionViewCell>(grid->cellForItemAtIndexPath({0, row}));
  if (!c || !c->watchLaterButton()) {
    ADD_FAILURE() << "no video cell at row " << row;
    return false;
  }
  auto a = c->watchLaterButton()->imageForState(ui::ControlState::Normal);
  auto liked = DWGetImageFromBundle("DWWatchlaterthumbnail_selected");
  return a && liked && a->bytes() == liked->bytes();
}

// A like made in one list shows in the open player and in every list showing
// the same video, though each holds its own record of it.
TEST_F(DWVideoCollectionViewCellTest, ALikeShowsInThePlayerAndInEveryListShowingTheVideo) {
  signIn();
  auto list = ui::make<DWChannelViewController>();
  // Video 4 starts liked. Video 5 appears twice, as separate records, in rows 1 and 2.
  list->setVideos({video("4", true), video("5"), video("5")});
  testing_support::ScreenHarness harness(list);
  ASSERT_FALSE(listShowsLiked(*list, 1));
  auto playing = video("5");
  auto player = DWVideoViewController::initWithVideo(playing);
  list->setGoToDetails(true);  // the list opened the player: it keeps its videos
  harness.push(player);

  // The player's more-videos list holds its own record of the same video.
  auto c = cell(152, 120);
  c->setVideo(video("5"));
  tap(*c);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(playing->isWatchLater());
  EXPECT_TRUE(player->controlWatchLater()->isSelected());
  EXPECT_TRUE(listShowsLiked(*list, 1));
  EXPECT_TRUE(listShowsLiked(*list, 2)) << "both rows of the video";
  EXPECT_TRUE(listShowsLiked(*list, 0));

  // Another video leaves the player as it is; the list follows.
  auto other = cell(152, 120);
  // Tapping an already liked video 4 unlikes it. Row 0 clears, while the player, playing 5, stays
  // selected.
  other->setVideo(video("4", true));
  tap(*other);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(player->controlWatchLater()->isSelected());
  EXPECT_FALSE(listShowsLiked(*list, 0));

  // Back on the list, cells made again show the same.
  harness.menu->nav->popViewControllerAnimated(false);
  // With the player popped, reloadData makes the cells again from the list's records, and they
  // must carry the same states.
  list->collectionView()->reloadData();
  EXPECT_FALSE(listShowsLiked(*list, 0));
  EXPECT_TRUE(listShowsLiked(*list, 1));
  EXPECT_TRUE(listShowsLiked(*list, 2));
}

// The other way: a like made in the player shows in the list under it and in
// a cell configured later with an older record of the video.
TEST_F(DWVideoCollectionViewCellTest, ALikeInThePlayerShowsInTheListCells) {
  signIn();
  auto list = ui::make<DWChannelViewController>();
  list->setVideos({video("5"), video("6")});
  testing_support::ScreenHarness harness(list);
  ASSERT_FALSE(listShowsLiked(*list, 0));
  auto player = DWVideoViewController::initWithVideo(video("5"));
  list->setGoToDetails(true);
  harness.push(player);
  // This record is made before the like and is never given to the player or the list.
  auto older = video("5");

  player->controlWatchLater()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(player->controlWatchLater()->isSelected());
  EXPECT_TRUE(listShowsLiked(*list, 0));
  EXPECT_FALSE(listShowsLiked(*list, 1));
  auto later = cell(152, 120);
  later->setVideo(older);
  // older now reports liked though it was made before the tap, so the like reached this record
  // too.
  later->setWatchLaterActivated(older->isWatchLater());
  EXPECT_TRUE(shows(later->watchLaterButton(), "DWWatchlaterthumbnail_selected"));

  // Unliked in the list under it, the player follows.
  auto grid = list->collectionView();
  auto listed = std::dynamic_pointer_cast<DWVideoCollectionViewCell>(grid->cellForItemAtIndexPath({0, 0}));
  ASSERT_TRUE(listed);
  // Tapping row 0 sends one remove, and the player's control follows.
  tap(*listed);
  ASSERT_TRUE(settle());
  EXPECT_FALSE(listShowsLiked(*list, 0));
  EXPECT_FALSE(player->controlWatchLater()->isSelected());
  EXPECT_EQ(server.requestsForPath(kRemovePath).size(), 1u);
}

}  // namespace
