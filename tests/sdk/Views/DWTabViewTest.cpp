/*
 * Checks the tab strip: how setupTabViewWithTitles splits the strip's width into buttons, how
 * selection colours the buttons from the stored video colours and reports to the delegate, and how
 * style setters reach buttons made both before and after them. Buttons are read through the test
 * peer, in tag order.
 */
#include "sdk/Views/DWTabView.h"

#include <gtest/gtest.h>

#include "fnd/UserDefaults.h"
#include "sdk/Common/DWColorFunctions.h"
#include "sdk/Views/testing/DWTabViewTestPeer.h"
#include "support/PlatformTest.h"
#include "ui/Control.h"

namespace {

// Records each delegate report as index and title, in order, so a test can compare the whole
// sequence at once.
struct Recorder : DWTabViewDelegate {
  std::vector<std::pair<std::int32_t, std::optional<std::string>>> calls;
  void tabView(DWTabView&, std::int32_t index, const std::optional<std::string>& title) override {
    calls.emplace_back(index, title);
  }
};

class DWTabViewTest : public testing_support::PlatformTest {
protected:
  // The strip reads its button colours from user defaults under kDWVideoColorsKey, so distinct hex
  // values here let the selection test tell unselected buttons (112233) from the selected one
  // (445566).
  void SetUp() override {
    PlatformTest::SetUp();
    fnd::UserDefaults::standard()->setObject(kDWVideoColorsKey, {{"video_detail_tab", "112233"},
                                                                {"video_detail_tab_selected", "445566"}});
  }
};

TEST_F(DWTabViewTest, ButtonsShareTheWidthWithTwoPointGaps) {
  struct Case {
    std::vector<std::string> titles;
    double width;
    std::vector<double> xs;
    double itemWidth;
  };
  // Each case expects n buttons of (width − 2·(n − 1)) / n placed at x = i·(itemWidth + 2). For
  // three titles in 320 that is (320 − 4) / 3 = 105.3333, at x = 0, 107.3333 and 214.6667. A
  // single title takes the whole width, with no gap.
  for (const Case& c : std::vector<Case>{
           {{"Info", "Comments"}, 320, {0, 161}, 159},
           {{"Info", "Comments", "More"}, 320, {0, 107.3333, 214.6667}, 105.3333},
           {{"Only"}, 200, {0}, 200},
       }) {
    auto strip = ui::make<DWTabView>(gfx::Rect(0, 100, c.width, 40));
    strip->setupTabViewWithTitles(c.titles);
    ASSERT_EQ(DWTabViewTestPeer::tabItems(*strip).size(), c.titles.size());
    for (std::size_t i = 0; i < c.titles.size(); ++i) {
      const auto& b = DWTabViewTestPeer::tabItems(*strip)[i];
      EXPECT_EQ(b->tag(), static_cast<long>(i));
      EXPECT_NEAR(b->frame().origin.x, c.xs[i], 1e-3);
      // Buttons sit 2 below the strip's top and take the rest of its 40 height, which is 38. The
      // strip's own y of 100 does not move them.
      EXPECT_EQ(b->frame().origin.y, 2);
      EXPECT_NEAR(b->frame().size.width, c.itemWidth, 1e-3);
      EXPECT_EQ(b->frame().size.height, 38);
      EXPECT_EQ(b->titleForState(ui::ControlState::Normal), c.titles[i]);
    }
  }
}

TEST_F(DWTabViewTest, SelectionColoursButtonsAndTellsTheDelegate) {
  auto strip = ui::make<DWTabView>(gfx::Rect(0, 0, 320, 40));
  auto recorder = std::make_shared<Recorder>();
  strip->setDelegate(recorder);
  EXPECT_EQ(strip->backgroundColor(), DWLeadingColor());
  strip->setupTabViewWithTitles({"Info", "Comments", "More"});
  strip->selectTabAtIndex(1);
  EXPECT_EQ(strip->currentTabIndex(), 1);
  EXPECT_FALSE(DWTabViewTestPeer::tabItems(*strip)[0]->isSelected());
  EXPECT_TRUE(DWTabViewTestPeer::tabItems(*strip)[1]->isSelected());
  EXPECT_EQ(DWTabViewTestPeer::tabItems(*strip)[0]->backgroundColor(), colorWithHexString("112233"));
  EXPECT_EQ(DWTabViewTestPeer::tabItems(*strip)[1]->backgroundColor(), colorWithHexString("445566"));

  // Beyond the last tab: nothing selected, index kept, delegate told with no title.
  strip->selectTabAtIndex(7);
  EXPECT_EQ(strip->currentTabIndex(), 1);
  for (const auto& b : DWTabViewTestPeer::tabItems(*strip)) EXPECT_FALSE(b->isSelected());
  // A tap selects through the button's tag.
  DWTabViewTestPeer::tabItems(*strip)[2]->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  strip->selectTabAtIndex(2);  // again: still reported
  // Four reports are expected. The tap and the repeated selection of index 2 each produce one, so
  // selecting the current tab again is not filtered out.
  EXPECT_EQ(recorder->calls, (std::vector<std::pair<std::int32_t, std::optional<std::string>>>{
                                 {1, "Comments"}, {7, std::nullopt}, {2, "More"}, {2, "More"}}));
  strip->setTitle("Comments (3)", 1);
  // An index past the last button changes nothing. Only button 1's new title is checked.
  strip->setTitle("Nobody", 9);
  EXPECT_EQ(DWTabViewTestPeer::tabItems(*strip)[1]->titleForState(ui::ControlState::Normal), "Comments (3)");
}

TEST_F(DWTabViewTest, StylesApplyToExistingAndFutureButtons) {
  auto strip = ui::make<DWTabView>(gfx::Rect(0, 0, 320, 40));
  // Styles set before any buttons exist are kept and applied when setupTabViewWithTitles creates
  // the buttons.
  strip->setTabItemBackgroundColor(gfx::Color::blueColor());
  strip->setTitleColor(gfx::Color::whiteColor(), ui::ControlState::Normal);
  strip->setupTabViewWithTitles({"A", "B"});
  EXPECT_EQ(DWTabViewTestPeer::tabItems(*strip)[0]->backgroundColor(), gfx::Color::blueColor());
  EXPECT_EQ(DWTabViewTestPeer::tabItems(*strip)[1]->titleColorForState(ui::ControlState::Normal), gfx::Color::whiteColor());
  // Without setTabItemFont, the buttons use a 12-point system font.
  EXPECT_EQ(DWTabViewTestPeer::tabItems(*strip)[0]->titleLabel()->font(), ui::Font::systemFontOfSize(12));
  strip->setTitleColor(gfx::Color::greenColor(), ui::ControlState::Selected);
  strip->setTabItemFont(ui::Font::boldSystemFontOfSize(14));
  EXPECT_EQ(DWTabViewTestPeer::tabItems(*strip)[1]->titleColorForState(ui::ControlState::Selected), gfx::Color::greenColor());
  EXPECT_EQ(DWTabViewTestPeer::tabItems(*strip)[1]->titleLabel()->font(), ui::Font::boldSystemFontOfSize(14));
  // A new set of titles replaces the buttons; selection colours wait for the next selection.
  strip->setupTabViewWithTitles({"X", "Y", "Z"});
  // Exactly three subviews remain, so the two earlier buttons were removed. The new button 2 still
  // gets the stored background and the selected title colour.
  EXPECT_EQ(strip->subviews().size(), 3u);
  EXPECT_EQ(DWTabViewTestPeer::tabItems(*strip)[2]->backgroundColor(), gfx::Color::blueColor());
  EXPECT_EQ(DWTabViewTestPeer::tabItems(*strip)[2]->titleColorForState(ui::ControlState::Selected), gfx::Color::greenColor());
}

}  // namespace
