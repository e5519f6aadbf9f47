// The player's information area: the tabs with login on and off, where the
// pages lie for each tab, and the keyboard lifting the area over a focused
// field (not while the in-player search is open).
#include <gtest/gtest.h>

#include "sdk/ViewControllers/player/PlayerTestSupport.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/Views/testing/DWTabViewTestPeer.h"
#include "ui/AlertView.h"
#include "ui/Window.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/Dialogs.h"

namespace player_test {
namespace {

class DWVideoViewControllerInfoTest : public PlayerTest {
protected:
  static std::vector<std::string> titles(const std::shared_ptr<DWVideoViewController>& p) {
    std::vector<std::string> out;
    for (const auto& item : DWTabViewTestPeer::tabItems(*p->tabView())) out.push_back(item->titleForState(ui::ControlState::Normal).value_or(""));
    return out;
  }
};

TEST_F(DWVideoViewControllerInfoTest, TabsAndThePagesOfEachWithLoginOnAndOff) {
  using Page = DWVideoViewController::InfoPage;
  struct Case {
    bool loginDisabled;
    std::vector<std::string> titles;
    std::vector<Page> pages;
  };
  const std::vector<Case> cases = {
      {false, {"DESCRIPTION", "COMMENTS", "MORE VIDEOS"}, {Page::Description, Page::Comments, Page::MoreVideos}},
      {true, {"DESCRIPTION", "MORE VIDEOS"}, {Page::Description, Page::MoreVideos}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loginDisabled);
    config()->setDisableLogin(c.loginDisabled);
    auto p = open(storedVideo("7"), std::make_shared<DWChannel>());
    EXPECT_EQ(titles(p), c.titles);
    EXPECT_EQ(static_cast<bool>(p->commentController()), !c.loginDisabled);
    const double W = p->contentView()->frame().width();
    ASSERT_GT(W, 0);
    for (std::size_t i = 0; i < c.pages.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(DWVideoViewController::pageForTab(static_cast<long>(i)), c.pages[i]);
      p->tabView()->selectTabAtIndex(static_cast<std::int32_t>(i));
      EXPECT_EQ(p->selectedTabIndex(), static_cast<long>(i));
      EXPECT_EQ(p->lastSelectedTabIndex(), static_cast<long>(i));
      const int shown = static_cast<int>(c.pages[i]);
      // The page in view at 0, the others a page width apart beside it.
      EXPECT_EQ(p->descriptionView()->frame().minX(), (0 - shown) * W);
      EXPECT_EQ(p->moreVideosViewController()->view()->frame().minX(), (2 - shown) * W);
      EXPECT_EQ(p->descriptionView()->alpha(), shown == 0 ? 1.0 : 0.0);
      EXPECT_EQ(p->moreVideosViewController()->collectionView()->alpha(), shown == 2 ? 1.0 : 0.0);
      if (auto comments = p->commentController()) {
        EXPECT_EQ(comments->view()->frame().minX(), (1 - shown) * W);
        EXPECT_EQ(comments->view()->alpha(), shown == 1 ? 1.0 : 0.0);
      }
    }
    harness->pop();
    runUntilIdle();
  }
}

TEST_F(DWVideoViewControllerInfoTest, AFocusedFieldTheKeyboardWouldCoverLiftsTheInformationArea) {
  auto p = open(storedVideo("7"), std::make_shared<DWChannel>());
  idle();
  auto v = p->view();
  const gfx::Rect rest = p->infoContainerView()->frame();
  // A field near the bottom of the information area.
  auto field = ui::make<ui::TextField>(gfx::Rect(5, rest.height() - 40, 200, 30));
  p->infoContainerView()->addSubview(field);
  ASSERT_TRUE(field->becomeFirstResponder());
  runUntilIdle();
  EXPECT_EQ(p->activeInput(), field);
  // The keyboard's top is 216 points above the window's bottom.
  const double fieldBottom = rest.minY() + rest.height() - 10;
  const double keyboardTop = v->window()->bounds().height() - ui::kKeyboardHeight;
  EXPECT_NEAR(p->infoContainerView()->frame().minY(), rest.minY() - (fieldBottom - keyboardTop + 17), 0.01);
  EXPECT_EQ(v->subviews().back(), p->infoContainerView());
  // A layout pass meanwhile leaves it where the keyboard put it.
  const double lifted = p->infoContainerView()->frame().minY();
  p->layoutEverything();
  EXPECT_EQ(p->infoContainerView()->frame().minY(), lifted);

  field->resignFirstResponder();
  runUntilIdle();
  EXPECT_FALSE(p->activeInput());
  EXPECT_NEAR(p->infoContainerView()->frame().maxY(), v->bounds().height(), 0.01);
}

// Inside the real menu container the player's view ends on the tab bar,
// above the window's bottom: what the keyboard places meets its top edge in
// the window all the same. The new-comment bar's bottom edge lies on it, and
// a focused field the keyboard would cover ends 17 points above it.
TEST_F(DWVideoViewControllerInfoTest, InsideTheMenuContainerTheKeyboardPlacesTheBarAndTheAreaByItsTop) {
  DWUserManager::sharedManager()->loginSucceededWithId("u1", std::string("key-1"));
  harness.reset();
  testing_support::MenuContainerHarness menu(root);
  auto p = DWVideoViewController::initWithVideo(storedVideo("7"));
  p->setChannel(std::make_shared<DWChannel>());
  menu.push(p);
  runUntilIdle();
  idle();
  ASSERT_LT(menu.inWindow(*p->view()).maxY(), menu.window->bounds().height());
  p->tabView()->selectTabAtIndex(1);
  runUntilIdle();
  auto comments = p->commentController();
  ASSERT_TRUE(comments);
  auto bar = comments->newCommentArea();
  ASSERT_TRUE(comments->newCommentTxt()->becomeFirstResponder());
  runUntilIdle();
  ASSERT_TRUE(comments->isNewComment());
  EXPECT_EQ(bar->superview(), p->view());
  EXPECT_DOUBLE_EQ(menu.inWindow(*bar).maxY(), menu.keyboardTop());
  comments->endNewComment();
  runUntilIdle();
  EXPECT_FALSE(comments->isNewComment());
  EXPECT_EQ(bar->superview(), comments->view());
  EXPECT_DOUBLE_EQ(menu.inWindow(*bar).maxY(), menu.inWindow(*comments->view()).maxY());

  // A field near the bottom of the information area.
  const gfx::Rect rest = p->infoContainerView()->frame();
  auto field = ui::make<ui::TextField>(gfx::Rect(5, rest.height() - 40, 200, 30));
  p->infoContainerView()->addSubview(field);
  ASSERT_TRUE(field->becomeFirstResponder());
  runUntilIdle();
  EXPECT_NEAR(menu.inWindow(*field).maxY(), menu.keyboardTop() - DWVideoViewController::kKeyboardClearance, 0.01);
  field->resignFirstResponder();
  runUntilIdle();
  EXPECT_NEAR(p->infoContainerView()->frame().maxY(), p->view()->bounds().height(), 0.01);
  menu.pop();
  runUntilIdle();
}

TEST_F(DWVideoViewControllerInfoTest, AFieldAboveTheKeyboardMovesNothing) {
  auto p = open(storedVideo("7"), std::make_shared<DWChannel>());
  idle();
  EXPECT_LE(DWVideoViewController::keyboardOverlap({0, 100, 10, 30}, {0, 264, 320, 216}), 0);
  EXPECT_EQ(DWVideoViewController::keyboardOverlap({0, 300, 10, 30}, {0, 264, 320, 216}), 330 - 264 + 17);
  runUntilIdle();
  const double top = p->infoContainerView()->frame().minY();
  // A field over the video, well above the keyboard.
  auto field = ui::make<ui::TextField>(gfx::Rect(5, 100, 200, 30));
  p->view()->addSubview(field);
  field->becomeFirstResponder();
  runUntilIdle();
  EXPECT_EQ(p->infoContainerView()->frame().minY(), top);
}

TEST_F(DWVideoViewControllerInfoTest, PickingATabOrRotatingEndsTheEditingAndKeepsTheText) {
  auto p = open(storedVideo("7"), std::make_shared<DWChannel>());
  idle();
  auto field = ui::make<ui::TextField>(gfx::Rect(5, 5, 200, 30));
  p->contentView()->addSubview(field);
  field->becomeFirstResponder();
  field->insertText("half a comment");
  p->tabView()->selectTabAtIndex(2);
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_EQ(field->text(), "half a comment");
  // So does a rotation: the text stays too.
  field->becomeFirstResponder();
  runUntilIdle();
  EXPECT_EQ(p->activeInput(), field);
  p->willRotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft, 0.3);
  runUntilIdle();
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_FALSE(p->activeInput());
  EXPECT_EQ(field->text(), "half a comment");
}

// The COMMENTS page lists the backend's comments of the video shown, titles
// its tab with their number in all (the reply's total, not the page's), and
// loads again after a switch.
TEST_F(DWVideoViewControllerInfoTest, TheCommentsPageListsTheVideosCommentsAndTitlesItsTab) {
  const std::map<std::string, int> counts = {{"a", 3}, {"b", 25}, {"c", 0}};
  server.setHandler("/dwbbuilder/client/user/comment/list", [&counts](const devserver::RecordedRequest& r) {
    nlohmann::json list = nlohmann::json::array();
    const auto it = counts.find(r.param("content_id"));
    const int count = it == counts.end() ? 0 : it->second;
    const int perPage = std::atoi(r.param("rpp").c_str());
    const int first = (std::atoi(r.param("pn").c_str()) - 1) * perPage;
    for (int i = first; i < count && i < first + perPage; ++i)
      list.push_back({{"id", "c" + std::to_string(i)}, {"message", r.param("content_id") + " says " + std::to_string(i)},
                      {"userFirstName", "Zed"}, {"userId", "u2"}, {"totalReplies", 0}});
    return Reply::json({{"status", "SUCCESS"}, {"comments", list}, {"total", count}});
  });
  auto p = open(storedVideo("a"), std::make_shared<DWChannel>());
  idle();
  p->moreVideosViewController()->setVideos({storedVideo("a"), storedVideo("b"), storedVideo("c")});
  p->tabView()->selectTabAtIndex(1);
  runUntilIdle();
  auto comments = p->commentController();
  ASSERT_TRUE(comments);
  EXPECT_EQ(comments->delegate(), std::static_pointer_cast<DWVideoCommentsViewControllerDelegate>(p));
  ASSERT_EQ(comments->tableView()->numberOfRowsInSection(0), 3);
  EXPECT_EQ(comments->comments()[0]->message(), "a says 0");
  EXPECT_EQ(titles(p)[1], "COMMENTS (3)");
  // The new-comment bar lies across the bottom of the page, the list above it.
  const gfx::Rect page = comments->view()->bounds();
  EXPECT_EQ(comments->newCommentArea()->frame().maxY(), page.height());
  EXPECT_EQ(comments->tableView()->frame().height(), page.height() - DWVideoCommentsViewController::kBarHeight);

  struct Step {
    const char* id;
    long rows;
    const char* title;
  };
  for (const Step& step : {Step{"b", 10, "COMMENTS (25)"}, Step{"c", 0, "COMMENTS"}}) {
    SCOPED_TRACE(step.id);
    p->goToNextVideo(nullptr);
    idle();
    ASSERT_EQ(p->video()->videoID().value_or(""), step.id);
    EXPECT_EQ(comments->video(), p->video());
    EXPECT_EQ(comments->tableView()->numberOfRowsInSection(0), step.rows);
    EXPECT_EQ(titles(p)[1], step.title);
  }
}

// A tab picked or a tap on the video while a comment is typed ends the
// typing without posting; the text stays for later.
TEST_F(DWVideoViewControllerInfoTest, LeavingANewCommentKeepsItsTextAndPostsNothing) {
  DWUserManager::sharedManager()->loginSucceededWithId("u1", std::string("key-1"));
  auto p = open(storedVideo("7"), std::make_shared<DWChannel>());
  idle();
  p->tabView()->selectTabAtIndex(1);
  auto comments = p->commentController();
  auto field = comments->newCommentTxt();
  ASSERT_TRUE(field->becomeFirstResponder());
  field->insertText("half a comment");
  runUntilIdle();
  ASSERT_TRUE(comments->isNewComment());
  p->tabView()->selectTabAtIndex(0);
  idle();
  EXPECT_FALSE(comments->isNewComment());
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_EQ(field->text(), "half a comment");
  EXPECT_TRUE(server.requestsForPath("/dwbbuilder/client/user/comment/create").empty());
  // The bar is back at the bottom of the comments page.
  EXPECT_EQ(comments->newCommentArea()->superview(), comments->view());
}

// A signed-out user typing a comment is asked to log in; "Log in" keeps the
// video from starting meanwhile.
TEST_F(DWVideoViewControllerInfoTest, ASignedOutCommentAsksForALogin) {
  auto p = open(storedVideo("7"), std::make_shared<DWChannel>());
  idle();
  ASSERT_FALSE(DWUserManager::sharedManager()->isUserLoggedIn());
  EXPECT_FALSE(p->commentController()->newCommentTxt()->becomeFirstResponder());
  auto alert = ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Login Required");
  EXPECT_EQ(alert->message(), "You need to be logged in to post comments. Do you want to log in?");
  EXPECT_EQ(DWVideoViewController::loginMessageForAction(2),
            "You need to be logged in to delete comment. Do you want to log in?");
}

}  // namespace
}  // namespace player_test
