/*
 * Checks how the landing screen divides its view into squares for the current device and fills the
 * strip left under the last full row. Each case sets a device profile and screen size, builds a
 * screen and loads its view. It then compares the grid counts, and the frame and colour of every
 * subview other than the banner, in subview order, with the expected filler band. A second test
 * gives the loaded banner an image.
 */
#include "sdk/ViewControllers/DWLandingViewController.h"

#include <gtest/gtest.h>

#include "fnd/Device.h"
#include "gfx/Image.h"
#include "support/PlatformTest.h"

namespace {

class DWLandingViewControllerTest : public testing_support::PlatformTest {};

struct Filler {
  gfx::Rect frame;
  gfx::Color color;
};

TEST_F(DWLandingViewControllerTest, GridAndFillerBand) {
  struct Case {
    bool pad;
    double width, height;
    long perRow, perColumn;
    std::vector<Filler> fillers;
  };
  const auto red = gfx::Color::redColor();
  const auto white = gfx::Color::whiteColor();
  const auto black = gfx::Color::blackColor();
  // Rows are the width over the square size and columns the height over it, rounded down. A
  // 320x620 phone gives 2 by 3 squares, 480 high, so the band starts at y 480 and is 620 - 480 =
  // 140 high. On the 1150-high pad, 5 rows of 192 end at 960 and leave 190.
  for (const Case& c : std::vector<Case>{
           {false, 320, 560, 2, 3, {{{0, 480, 320, 80}, black}}},
           {false, 320, 620, 2, 3, {{{0, 480, 160, 140}, red}, {{160, 480, 160, 140}, white}}},
           {true, 768, 1100, 4, 5, {{{0, 960, 768, 140}, black}}},
           // Pad squares are 192 wide but the filler steps by 160.
           {true, 768, 1150, 4, 5,
            {{{0, 960, 192, 190}, red}, {{160, 960, 192, 190}, white}, {{320, 960, 192, 190}, red},
             {{480, 960, 192, 190}, white}}},
       }) {
    auto profile = c.pad ? fnd::DeviceProfile::pad() : fnd::DeviceProfile::phone();
    profile.screenBounds = {c.width, c.height};
    fnd::Device::setCurrent(profile);
    auto landing = ui::make<DWLandingViewController>();
    auto view = landing->view();
    EXPECT_EQ(landing->getSquareSize(), c.pad ? 192 : 160);
    EXPECT_EQ(landing->squaresInARow(), c.perRow);
    EXPECT_EQ(landing->squaresInAColumn(), c.perColumn);
    EXPECT_EQ(landing->getAvailableSquares(), c.perRow * c.perColumn);
    // No squares exist once the view has loaded, so the size check below requires every subview
    // besides the banner to be one of the expected fillers.
    EXPECT_TRUE(landing->squares().empty());
    std::vector<Filler> found;
    for (const auto& sub : view->subviews())
      if (sub != landing->bannerImageView()) found.push_back({sub->frame(), *sub->backgroundColor()});
    ASSERT_EQ(found.size(), c.fillers.size()) << c.width << "x" << c.height;
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].frame, c.fillers[i].frame) << i;
      EXPECT_EQ(found[i].color, c.fillers[i].color) << i;
    }
    // The banner is there on a phone only, as high as its image (none: 0).
    EXPECT_EQ(landing->bannerImageView()->superview() == view, !c.pad);
  }
}

// A host reaches the banner of a loaded screen and gives it its picture.
TEST_F(DWLandingViewControllerTest, AHostGivesTheBannerItsImage) {
  fnd::Device::setCurrent(fnd::DeviceProfile::phone());
  auto landing = ui::make<DWLandingViewController>();
  auto view = landing->view();
  const auto banner = landing->bannerImageView();
  ASSERT_TRUE(banner);
  EXPECT_FALSE(banner->image());
  // The image is made here in the test and handed straight to the banner view; the screen keeps
  // that same image and leaves the banner in its view.
  const auto picture = gfx::Image::make(320, 90, gfx::Color::redColor());
  banner->setImage(picture);
  EXPECT_EQ(landing->bannerImageView()->image(), picture);
  EXPECT_EQ(landing->bannerImageView()->superview(), view);
}

}  // namespace
