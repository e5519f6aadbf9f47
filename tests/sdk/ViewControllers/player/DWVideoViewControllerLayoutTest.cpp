// The player's layout: the video band's frames for portrait, landscape and
// full screen on a phone and a pad with the menu notices of each, the
// orientations the screen allows (never none), the forced turn of a screen
// opened on a phone held sideways, and rotations.
#include <gtest/gtest.h>

#include <numbers>

#include "sdk/ViewControllers/player/PlayerTestSupport.h"
#include "ui/Application.h"

namespace player_test {
namespace {

class DWVideoViewControllerLayoutTest : public PlayerTest {
protected:
  static void setDevice(bool pad, fnd::DeviceOrientation orientation = fnd::DeviceOrientation::Portrait) {
    auto profile = pad ? fnd::DeviceProfile::pad() : fnd::DeviceProfile::phone();
    profile.screenBounds = pad ? fnd::ScreenSize{768, 1024} : fnd::ScreenSize{320, 480};
    profile.orientation = orientation;
    fnd::Device::setCurrent(profile);
  }
  static ui::Application& app() { return *ui::Application::shared(); }
  static void expectRect(const gfx::Rect& actual, const gfx::Rect& expected) {
    EXPECT_NEAR(actual.minX(), expected.minX(), 0.01);
    EXPECT_NEAR(actual.minY(), expected.minY(), 0.01);
    EXPECT_NEAR(actual.width(), expected.width(), 0.01);
    EXPECT_NEAR(actual.height(), expected.height(), 0.01);
  }
};

TEST_F(DWVideoViewControllerLayoutTest, BandFramesAndMenuNoticesByDeviceOrientationAndFullScreen) {
  using Band = DWVideoViewController::BandLayout;
  const auto portrait = ui::InterfaceOrientation::Portrait;
  const auto landscape = ui::InterfaceOrientation::LandscapeLeft;
  // The video's own ratio once it plays (the scripted media are 16:9).
  const double r = 16.0 / 9.0;
  struct Case {
    const char* name;
    bool pad;
    ui::InterfaceOrientation orientation;
    bool fullscreen;
    gfx::Size view;
    Band band;
    gfx::Rect video;
    gfx::Rect backing;
    const char* notice;  // the menu notice posted, or none
  };
  const std::vector<Case> cases = {
      {"phone portrait", false, portrait, false, {320, 480}, Band::Portrait,
       {0, 64, 320, 320 / r}, {0, 64, 320, 320 / r}, kDWNotificationEnableMenu},
      {"phone portrait full screen", false, portrait, true, {320, 480}, Band::PortraitFullscreen,
       {0, 0, 320, 485}, {0, 0, 320, 485}, kDWNotificationDisableMenu},
      {"phone landscape", false, landscape, false, {480, 320}, Band::LandscapeFullscreen,
       {0, 0, 480, 325}, {0, 0, 480, 325}, kDWNotificationDisableMenu},
      {"pad portrait", true, portrait, false, {768, 1024}, Band::Portrait,
       {0, 64, 768, 768 / r}, {0, 64, 768, 768 / r}, kDWNotificationEnableMenu},
      {"pad portrait full screen", true, portrait, true, {768, 1024}, Band::PortraitFullscreen,
       {0, 0, 768, 1029}, {0, 0, 768, 1029}, kDWNotificationDisableMenu},
      // 70 % of the width, centred, under the top band.
      {"pad landscape", true, landscape, false, {1024, 768}, Band::PadLandscape,
       {153.6, 64, 716.8, 716.8 / r}, {0, 64, 1024, 716.8 / r}, nullptr},
      {"pad landscape full screen", true, landscape, true, {1024, 768}, Band::LandscapeFullscreen,
       {0, 0, 1024, 773}, {0, 0, 1024, 773}, kDWNotificationDisableMenu},
  };
  auto p = DWVideoViewController::initWithVideo(storedVideo("7"));
  p->setChannel(std::make_shared<DWChannel>());
  harness->push(p);
  // Before playback the band takes the ratio 1.77.
  p->layoutEverything();
  expectRect(p->player()->view()->frame(), {0, 64, 320, 320 / 1.77});
  idle();
  ASSERT_EQ(state(p), media::MoviePlaybackState::Playing);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setDevice(c.pad);
    app().setStatusBarOrientation(c.orientation);
    EXPECT_EQ(DWVideoViewController::bandLayoutFor(c.pad, c.orientation, c.fullscreen), c.band);
    if (c.fullscreen)
      p->enterFullscreenIPad();
    else
      p->exitFullscreenIPad();
    p->view()->setFrame(gfx::Rect(0, 0, c.view.width, c.view.height));
    posted.clear();
    p->layoutEverything();
    expectRect(p->player()->view()->frame(), c.video);
    expectRect(p->blackBackingForPlayer()->frame(), c.backing);
    EXPECT_EQ(postedCount(kDWNotificationEnableMenu), c.notice == kDWNotificationEnableMenu ? 1u : 0u);
    EXPECT_EQ(postedCount(kDWNotificationDisableMenu), c.notice == kDWNotificationDisableMenu ? 1u : 0u);
    // The full-screen layouts cover the menu's tab bar; the others end above it.
    EXPECT_EQ(harness->menu->contentCoversTabBar,
              c.band == Band::PortraitFullscreen || c.band == Band::LandscapeFullscreen);
    // The information area starts under the video and spans the view; in
    // full screen it lies below the visible screen.
    const gfx::Rect info = p->infoContainerView()->frame();
    EXPECT_NEAR(info.minY(), c.video.maxY(), 0.01);
    EXPECT_EQ(info.width(), c.view.width);
    if (c.fullscreen || c.band == Band::LandscapeFullscreen) {
      EXPECT_GE(info.minY(), c.view.height);
    }
    // The bars span the whole width on a pad, the video's on a phone.
    EXPECT_EQ(p->controlBackgroundTop()->frame().width(), c.pad ? c.view.width : c.video.width());
  }
  app().setStatusBarOrientation(portrait);
}

// The top bar, right to left: like, share, AirPlay, cast and search, each
// S + m left of the one before and s wide, in the middle of the navigation
// band (below the status bar); the cast button 3 points lower and shorter
// (55/73), centred on its own row; the back button at the left over the
// whole band. Phone: S 24, m 18, s = 0.6 × 44; pad: S 60, m 25, s = 0.8 × 44.
TEST_F(DWVideoViewControllerLayoutTest, TopBarButtonFramesByDevice) {
  const double ps = 0.6 * 44, pc = ps * 55 / 73, py = 20 + 0.4 * 44 / 2;  // y0 = 28.8
  const double ds = 0.8 * 44, dc = ds * 55 / 73, dy = 20 + 0.2 * 44 / 2;  // y0 = 24.4
  struct Case {
    const char* name;
    bool pad;
    bool loginDisabled;
    bool routeHidden;
    gfx::Size view;
    gfx::Rect like, share, airPlay, cast, search;
  };
  const std::vector<Case> cases = {
      {"phone", false, false, false, {320, 480},
       {278, py, ps, ps}, {236, py, ps, ps}, {194, py, ps, ps}, {152, py + 3 + (ps - pc) / 2, ps, pc},
       {110, py, ps, ps}},
      // Without an AirPlay route the cast button takes the AirPlay button's place.
      {"phone, no AirPlay route", false, false, true, {320, 480},
       {278, py, ps, ps}, {236, py, ps, ps}, {194, py, ps, ps}, {194, py + 3 + (ps - pc) / 2, ps, pc},
       {152, py, ps, ps}},
      // Login switched off: the like button folds to nothing at the bar's end.
      {"phone, login off", false, true, false, {320, 480},
       {320, py, 0, 0}, {278, py, ps, ps}, {236, py, ps, ps}, {194, py + 3 + (ps - pc) / 2, ps, pc},
       {152, py, ps, ps}},
      {"pad", true, false, false, {768, 1024},
       {683, dy, ds, ds}, {598, dy, ds, ds}, {513, dy, ds, ds}, {428, dy + 3 + (ds - dc) / 2, ds, dc},
       {343, dy, ds, ds}},
  };
  auto p = DWVideoViewController::initWithVideo(storedVideo("7"));
  harness->push(p);
  idle();
  app().setStatusBarOrientation(ui::InterfaceOrientation::Portrait);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setDevice(c.pad);
    config()->setDisableLogin(c.loginDisabled);
    for (const auto& part : p->controlAirPlay()->subviews())
      if (std::dynamic_pointer_cast<ui::Button>(part)) part->setAlpha(c.routeHidden ? 0 : 1);
    p->view()->setFrame(gfx::Rect(0, 0, c.view.width, c.view.height));
    p->layoutEverything();
    expectRect(p->controlWatchLater()->frame(), c.like);
    expectRect(p->controlShare()->frame(), c.share);
    expectRect(p->controlAirPlay()->frame(), c.airPlay);
    expectRect(p->chromecastButton()->frame(), c.cast);
    expectRect(p->controlSearchButton()->frame(), c.search);
    expectRect(p->customBackButton()->frame(), {5, 20, 68, 44});
    expectRect(p->controlBackgroundTop()->frame(), {0, 0, c.view.width, 64});
  }
}

TEST_F(DWVideoViewControllerLayoutTest, TheAllowedOrientationsAreNeverNone) {
  auto p = DWVideoViewController::initWithVideo(storedVideo("7"));
  struct Case {
    bool forced;
    unsigned mask;
  };
  for (const auto& c : {Case{false, 26u}, Case{true, ui::InterfaceOrientationMask::Portrait}}) {
    p->setNeedToForceRotate(c.forced);
    EXPECT_EQ(p->supportedInterfaceOrientations(), c.mask) << c.forced;
    EXPECT_NE(p->supportedInterfaceOrientations(), 0u);
  }
  EXPECT_EQ(ui::InterfaceOrientationMask::AllButUpsideDown, 26u);
}

TEST_F(DWVideoViewControllerLayoutTest, APhoneHeldSidewaysTurnsTheViewUntilTheDeviceTurns) {
  struct Case {
    fnd::DeviceOrientation device;
    ui::InterfaceOrientation statusBar;
    double angle;
  };
  const std::vector<Case> cases = {
      {fnd::DeviceOrientation::LandscapeRight, ui::InterfaceOrientation::LandscapeLeft, -std::numbers::pi / 2},
      {fnd::DeviceOrientation::LandscapeLeft, ui::InterfaceOrientation::LandscapeRight, std::numbers::pi / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    setDevice(false, c.device);
    auto p = DWVideoViewController::initWithVideo(storedVideo("7"));
    p->setChannel(std::make_shared<DWChannel>());
    p->setNeedToForceRotate(true);
    harness->push(p);
    runUntilIdle();
    EXPECT_EQ(app().statusBarOrientation(), c.statusBar);
    EXPECT_TRUE(p->isIPadFullscreen());
    EXPECT_EQ(p->view()->transform(), gfx::AffineTransform::rotation(c.angle));
    EXPECT_EQ(p->supportedInterfaceOrientations(), ui::InterfaceOrientationMask::Portrait);
    // The full-screen band of the turned view.
    EXPECT_GE(p->infoContainerView()->frame().minY(), p->view()->bounds().height());

    // The first turn of the device brings the upright layout back.
    fnd::Device::setOrientation(fnd::DeviceOrientation::Portrait);
    EXPECT_EQ(app().statusBarOrientation(), ui::InterfaceOrientation::Portrait);
    EXPECT_EQ(p->view()->transform(), gfx::AffineTransform::identity());
    EXPECT_EQ(p->view()->frame(), gfx::Rect(0, 0, 320, 480));
    EXPECT_FALSE(p->isIPadFullscreen());
    EXPECT_FALSE(p->needToForceRotate());
    EXPECT_EQ(p->supportedInterfaceOrientations(), 26u);
    EXPECT_NEAR(p->player()->view()->frame().minY(), 64, 0.01);
    // Later turns are the interface's own rotations.
    fnd::Device::setOrientation(c.device);
    EXPECT_EQ(app().statusBarOrientation(), ui::InterfaceOrientation::Portrait);
    harness->pop();
    runUntilIdle();
  }
}

TEST_F(DWVideoViewControllerLayoutTest, APhoneTurningSidewaysGoesFullScreenAndBackShowsTheDescription) {
  auto p = open(storedVideo("7"), std::make_shared<DWChannel>());
  idle();
  p->tabView()->selectTabAtIndex(2);
  ASSERT_EQ(p->lastSelectedTabIndex(), 2);
  p->view()->layoutIfNeeded();
  ASSERT_FALSE(p->needToLayoutEverything()) << "the first layout pass ran";
  posted.clear();
  ASSERT_TRUE(app().rotateInterface(ui::InterfaceOrientation::LandscapeLeft));
  // Before the turn: the information area and the bottom controls vanish,
  // the full-screen switch goes and the menu is locked.
  EXPECT_TRUE(p->controlFullscreen()->isHidden());
  EXPECT_GE(postedCount(kDWNotificationDisableMenu), 1u);
  EXPECT_EQ(postedCount(kDWNotificationEnableMenu), 0u);
  // The turn asks the layout pass that follows it for the whole layout, in
  // the new orientation. The harness's window does not size the screens
  // inside it: that pass lays the full-screen band out on the view's old
  // size, the information area below it; then the view takes the turned size.
  EXPECT_FALSE(p->needToLayoutEverything()) << "the rotation's layout pass ran";
  expectRect(p->player()->view()->frame(), {0, 0, 320, 485});
  EXPECT_GE(p->infoContainerView()->frame().minY(), 480);
  p->view()->setFrame(gfx::Rect(0, 0, 480, 320));
  p->layoutEverything();
  expectRect(p->player()->view()->frame(), {0, 0, 480, 325});
  EXPECT_EQ(p->tabView()->currentTabIndex(), 2);

  posted.clear();
  ASSERT_TRUE(app().rotateInterface(ui::InterfaceOrientation::Portrait));
  EXPECT_FALSE(p->controlFullscreen()->isHidden());
  EXPECT_GE(postedCount(kDWNotificationEnableMenu), 1u);
  EXPECT_FALSE(p->needToLayoutEverything());
  expectRect(p->player()->view()->frame(), {0, 64, 480, 270});  // the upright band on the old size
  p->view()->setFrame(gfx::Rect(0, 0, 320, 480));
  p->layoutEverything();
  expectRect(p->player()->view()->frame(), {0, 64, 320, 180});
  // Back upright a phone shows the first tab, the information area again.
  EXPECT_EQ(p->tabView()->currentTabIndex(), 0);
  EXPECT_EQ(p->lastSelectedTabIndex(), 0);
  EXPECT_EQ(p->infoContainerView()->alpha(), 1.0);
  EXPECT_EQ(p->descriptionView()->frame().minX(), 0);
}

TEST_F(DWVideoViewControllerLayoutTest, HideStuffClearsTheInformationAreaAndTheBottomControls) {
  auto p = open(storedVideo("7"));
  idle();
  p->hideStuff();
  for (const auto& v : std::vector<std::shared_ptr<ui::View>>{p->infoContainerView(), p->tabView(), p->titleLabel(),
                                                              p->contentView(), p->controlPlay(),
                                                              p->controlBackgroundBottom()})
    EXPECT_EQ(v->alpha(), 0.0);
  EXPECT_FALSE(p->controlPlay()->isUserInteractionEnabled());
  p->layoutEverything();
  EXPECT_EQ(p->infoContainerView()->alpha(), 1.0);
}

}  // namespace
}  // namespace player_test
