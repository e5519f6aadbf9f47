/*
 * Drives the slide-out container through the SlideOutTest fixture. Most tests build a menu from a
 * two-group JSON reply whose four children get tags 1000 to 1003 in reply order. They then check
 * row visibility and heights, switching and routing by tag, channel id and video, drag and snap
 * mechanics, orientation masks, the bottom bar, the menu header and the interstitial gate. Time
 * moves only through advance and runUntilIdle, and video-detail and image loaders are swapped for
 * recorders whose completions the tests run by hand. A second fixture checks the view tree, the
 * tab bar, pushed pages, full-screen layout and thumbnail downloads from a local HTTP server.
 */
#include <gtest/gtest.h>

#include "SlideOutFixture.h"
#include "sdk/QXSlideOut/DW_QXMenuBuildPlan.h"
#include "sdk/QXSlideOut/DW_QXSlideOutGlobals.h"
#include "sdk/QXSlideOut/testing/DW_QXSlideOutNavigationControllerTestPeer.h"
#include "sdk/ViewControllers/accounts/DWLoginViewController.h"
#include "sdk/ViewControllers/catalogue/DWChannelViewController.h"
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"
#include "sdk/ViewControllers/catalogue/DWWatchLaterViewController.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "sdk/ViewControllers/social/DWFacebookViewController.h"
#include "ui/Button.h"
#include "ui/ReadableScreen.h"
#include "ui/TableView.h"
#include "ui/Touch.h"
#include "ui/testing/ApplicationTestPeer.h"
#include "ui/testing/GestureRecognizerTestPeer.h"
#include "ui/testing/NavigationItemTestPeer.h"
#include "ui/testing/NotificationJournal.h"
#include "ui/testing/Synthetic.h"

#include <httplib.h>
#include <thread>

#include "gfx/Image.h"
#include "ui/testing/ViewTestPeer.h"

namespace {

using namespace slideout_test;

class DW_QXSlideOutNavigationTest : public SlideOutTest {
protected:
  // Group A holds channel 11 (One) and a feed child on id 12 (Fb); group B holds channel 11 again
  // (Two) and channel 13 (Three). Channel 11 in both groups is what lets the tests tell
  // first-match lookups from last-match ones.
  json reply() const {
    return json{{"groups", json::array({group("A", json::array({child("CHANNEL", "VIDEOS", "One", 11),
                                                                 child("FEED", "FACEBOOK", "Fb", 12)})),
                                         group("B", json::array({child("CHANNEL", "VIDEOS", "Two", 11),
                                                                 child("CHANNEL", "VIDEOS", "Three", 13)}))})}};
  }
  // The menu is built through the plan and the loop is drained, so the first screen is pushed and
  // its deferred setup has run before any check.
  void build() {
    makeContainer();
    container->reloadMenuWithResponse(DW_QXPlanMenuBuild(reply()));
    runUntilIdle();
  }
  // A channel carrying nothing but an id, enough for the notifications and return paths that match
  // screens by channel id.
  std::shared_ptr<DWChannel> channelWithId(const std::string& id) {
    auto c = std::make_shared<DWChannel>();
    c->setChannelID(id);
    return c;
  }
  // Drags the content from x 10 by dx points (at height y); released unless kept.
  std::unique_ptr<ui::TouchSequence> drag(double dx, bool release = true, double y = 300) {
    auto touch = std::make_unique<ui::TouchSequence>(window, gfx::Point(10, y), 0);
    const int steps = 4;
    // Four equal steps 0.01 s apart: with dx 134 the finger passes x 43.5, 77, 110.5 and 144, so
    // the content follows to 134 before any release at 0.1 s.
    for (int i = 1; i <= steps; ++i) touch->moveTo(gfx::Point(10 + dx * i / steps, y), 0.01 * i);
    if (release) touch->end(0.1);
    return touch;
  }
  // The content view's x origin, which is 0 with the menu closed and 270 once it is open.
  double contentX() const { return container->contentController()->view()->frame().origin.x; }
};

TEST_F(DW_QXSlideOutNavigationTest, HiddenRowsAndHeights) {
  config->setAreHomeEnabled(true);
  config->setAreWatchLaterEnabled(true);
  logIn();
  build();
  const auto home = *container->menuItems().indexPathForTag(kDWMenuTagHome);
  const auto favs = *container->menuItems().indexPathForTag(kDWMenuTagWatchLater);
  const auto profile = *container->menuItems().indexPathForTag(kDWMenuTagProfile);
  // Home and watch-later rows exist in the model but are hidden with height 0, while the profile
  // row stays visible.
  EXPECT_TRUE(container->needToHideCell(home));
  EXPECT_TRUE(container->needToHideCell(favs));
  EXPECT_FALSE(container->needToHideCell(profile));
  EXPECT_EQ(container->heightForRowAtIndexPath(home), 0);
  EXPECT_EQ(container->heightForRowAtIndexPath(favs), 0);
  // Tag 1000 is the first server child, an ordinary row, which must get a positive height.
  const double one = container->heightForRowAtIndexPath(*container->menuItems().indexPathForTag(1000));
  EXPECT_GT(one, 0);
  // Section headers: 0 without a menu header, the option height for groups,
  // 0 for the last section while there is a watch-later section.
  EXPECT_EQ(container->heightForHeaderInSection(0), 0);
  EXPECT_EQ(container->heightForHeaderInSection(1), 30);
  EXPECT_EQ(container->heightForHeaderInSection(container->menuItems().numberOfSections() - 1), 0);
}

TEST_F(DW_QXSlideOutNavigationTest, ATwoLineTitleMakesTheRowOneLineTaller) {
  build();
  DW_QXMenuEntry shortEntry, longEntry;
  shortEntry.title = "One";
  longEntry.title = "A very long menu title that wraps";
  // titleHeightForEntry measures only the title, so the entries need no place in the model; the
  // wrapping title measures taller.
  const double h1 = container->titleHeightForEntry(shortEntry);
  const double h2 = container->titleHeightForEntry(longEntry);
  EXPECT_GT(h2, h1);
  // The section and the row tagged 77 are added by hand after the server menu, so the row is
  // reached through the model like any other.
  container->addSectionWithTitle("X");
  container->addViewControllerToLastSection(std::make_shared<ui::ViewController>(), 77, longEntry.title, std::monostate{}, true);
  // A row's height is its title height less 20 plus 44, so a title measured at 40 would give a row
  // of 64.
  EXPECT_EQ(container->heightForRowAtIndexPath(*container->menuItems().indexPathForTag(77)), h2 - 20 + 44);
}

TEST_F(DW_QXSlideOutNavigationTest, SelectionOutsideTheModelDoesNothing) {
  build();
  auto before = topScreen();
  // One path points past the sections and one past the rows; neither may change the shown screen.
  container->tableViewDidSelectRowAtIndexPath({99, 0});
  container->tableViewDidSelectRowAtIndexPath({1, 99});
  EXPECT_EQ(topScreen(), before);
}

TEST_F(DW_QXSlideOutNavigationTest, SwitchByTagPutsTheScreenInTheContentAreaAndClosesTheMenu) {
  build();
  container->showSideMenu();
  // 0.2 s lets the opening animation end before menuVisible is read.
  advance(0.2);
  EXPECT_TRUE(container->menuVisible());
  container->switchToControllerTagged(1001);
  // The entry's controller becomes both the top of the content stack and the container's current
  // controller.
  EXPECT_EQ(topScreen(), entry(1001).controller);
  EXPECT_EQ(container->currentViewController(), entry(1001).controller);
  EXPECT_EQ(topScreen()->title(), "Fb");
  EXPECT_TRUE(container->contentController()->isNavigationBarHidden());
  // The screen's left bar item is the container's own menu button, even though the bar is hidden.
  EXPECT_EQ(ui::NavigationItemTestPeer::leftBarButtonItem(*topScreen()->navigationItem()), container->barButton());
  // Switching also starts the close, which has ended 0.2 s later.
  advance(0.2);
  EXPECT_FALSE(container->menuVisible());
  // An unknown tag (search: 3; home while disabled: 4) changes nothing.
  container->switchToControllerTagged(kDWMenuTagHome);
  fnd::NotificationCenter::defaultCenter().post("DWNotificationSwitchToSearch");
  EXPECT_EQ(topScreen(), entry(1001).controller);
}

TEST_F(DW_QXSlideOutNavigationTest, PushRouteToAChannelTakesExactChannelScreensOnly) {
  config->setAreWatchLaterEnabled(true);
  build();
  // Channel 13 belongs only to entry 1003, an exact channel screen, so it is returned and shown
  // and nothing is left in tempRoutingInfo.
  EXPECT_EQ(container->routeToChannelWithId("13"), entry(1003).controller);
  EXPECT_EQ(topScreen(), entry(1003).controller);
  EXPECT_FALSE(container->tempRoutingInfo());
  // The Facebook screen's channel is not a push target.
  EXPECT_EQ(container->routeToChannelWithId("12"), nullptr);
  // A miss returns nullptr and keeps the request as routing info of type CHANNEL with the asked
  // id.
  ASSERT_TRUE(container->tempRoutingInfo());
  EXPECT_EQ(container->tempRoutingInfo()->value<std::string>("type"), "CHANNEL");
  EXPECT_EQ(container->tempRoutingInfo()->value<std::string>("id"), "12");
}

TEST_F(DW_QXSlideOutNavigationTest, HomeChoiceTakesTheLastSectionLoginReturnTheFirst) {
  build();
  // The home-page choice takes the last entry with channel 11, entry 1002 in group B.
  fnd::NotificationCenter::defaultCenter().post("HomePageItemSelected", channelWithId("11"));
  EXPECT_EQ(topScreen(), entry(1002).controller);  // group B
  // The login return takes the first, entry 1000 in group A, and with a video it goes on to open a
  // player once the loop runs.
  container->switchToSelectedChannelWithVideo(channelWithId("11"), std::make_shared<DWVideo>());
  EXPECT_EQ(topScreen(), entry(1000).controller);  // group A
  runUntilIdle();
  // The channel page opened the video in a player.
  EXPECT_TRUE(std::dynamic_pointer_cast<DWVideoViewController>(container->contentController()->topViewController()));
}

TEST_F(DW_QXSlideOutNavigationTest, ChannelIdsMatchByIntegerValue) {
  build();
  // Ids are compared as integers, so 0013 finds channel 13.
  fnd::NotificationCenter::defaultCenter().post("HomePageItemSelected", channelWithId("0013"));
  EXPECT_EQ(topScreen(), entry(1003).controller);
  // Moving to 1000 first means a choice that matches nothing must leave 1000 on screen.
  container->switchToControllerTagged(1000);
  fnd::NotificationCenter::defaultCenter().post("HomePageItemSelected", channelWithId("99"));
  EXPECT_EQ(topScreen(), entry(1000).controller);
}

TEST_F(DW_QXSlideOutNavigationTest, LoginReturnToAFacebookEntryOpensNoVideo) {
  build();
  // Channel 12 belongs to the feed entry, which is shown, but no player is pushed over it.
  container->switchToSelectedChannelWithVideo(channelWithId("12"), std::make_shared<DWVideo>());
  runUntilIdle();
  EXPECT_EQ(container->contentController()->topViewController(), entry(1001).controller);
}

TEST_F(DW_QXSlideOutNavigationTest, LoginScreenRoutesBackAfterSuccess) {
  build();
  auto video = std::make_shared<DWVideo>();
  fnd::Dictionary info;
  info.set("channel", channelWithId("13"));
  info.set("video", video);
  // Routing info, the back flag and a stored menu reply are all in place before the login screen
  // reports success.
  container->setTempRoutingInfo(info);
  container->setNeedToBackToLastController(true);
  container->setStoredResponse(DW_QXPlanMenuBuild(reply()));
  ui::make<DWLoginViewController>()->didSuceed();
  runUntilIdle();
  // Success clears the back flag and the routing info and leaves a player for the stored video on
  // top.
  EXPECT_FALSE(container->needToBackToLastController());
  EXPECT_FALSE(container->tempRoutingInfo());
  auto player = std::dynamic_pointer_cast<DWVideoViewController>(container->contentController()->topViewController());
  ASSERT_TRUE(player);
  EXPECT_EQ(player->video(), video);
}

TEST_F(DW_QXSlideOutNavigationTest, VideoRoutes) {
  makeContainer();
  std::vector<std::pair<std::string, std::function<void(std::shared_ptr<DWVideo>)>>> requests;
  // Requests are recorded, not served, so each completion runs only when the test calls it.
  container->setVideoDetailsRequest([&](const std::string& id, auto done) { requests.emplace_back(id, done); });
  // Nothing shown yet: the route waits.
  container->routeToVideoWithId("v1");
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(container->tempRoutingInfo()->value<std::string>("type"), "VIDEO");
  // A reload alone does not replay the waiting route.
  container->reloadMenuWithResponse(DW_QXPlanMenuBuild(reply()));
  runUntilIdle();
  EXPECT_TRUE(requests.empty());  // replayed only while a push route is wanted
  auto shown = std::dynamic_pointer_cast<DWChannelViewController>(topScreen());
  ASSERT_TRUE(shown);
  // With the push flag raised the next reload replays the saved route: one request for v1, and the
  // routing info and flag are cleared.
  container->setNeedToRouteForPushNotification(true);
  container->reloadMenuWithResponse(DW_QXPlanMenuBuild(reply()));
  runUntilIdle();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].first, "v1");
  EXPECT_FALSE(container->tempRoutingInfo());
  EXPECT_FALSE(container->needToRouteForPushNotification());
  // A channel page on top: a player is pushed.
  auto v1 = std::make_shared<DWVideo>();
  // A channel page is on top, so the video goes into a newly pushed player and the page's
  // goToDetails is set.
  requests[0].second(v1);
  runUntilIdle();
  auto player = std::dynamic_pointer_cast<DWVideoViewController>(container->contentController()->topViewController());
  ASSERT_TRUE(player);
  EXPECT_TRUE(shown->goToDetails());
  // A player on top: it is reused.
  container->routeToVideoWithId("v2");
  auto v2 = std::make_shared<DWVideo>();
  v2->setUrl("http://media.example/v2.mp4");
  requests[1].second(v2);
  runUntilIdle();
  EXPECT_EQ(container->contentController()->topViewController(), player);
  EXPECT_EQ(player->video(), v2);
  // The login screen on top is dismissed after routing.
  container->showLoginScreen();
  runUntilIdle();
  EXPECT_TRUE(std::dynamic_pointer_cast<DWLoginViewController>(container->presentedViewController()));
  container->routeToVideoWithId("v3");
  // Routing while the login screen is presented dismisses it; advance(1) lets the dismissal
  // finish.
  requests[2].second(std::make_shared<DWVideo>());
  runUntilIdle();
  advance(1);
  EXPECT_FALSE(container->presentedViewController());
  // A failed request changes nothing.
  container->routeToVideoWithId("v4");
  // A nullptr completion leaves the player on top.
  requests[3].second(nullptr);
  EXPECT_EQ(container->contentController()->topViewController(), player);
}

TEST_F(DW_QXSlideOutNavigationTest, AboutToShowLoginLastsUntilPointThreeSecondsAfterPresentation) {
  build();
  advance(0.2);  // the channel page shown clears the flag 0.1 s after it appeared
  container->showLoginScreen();
  // The flag is up as soon as showLoginScreen is called.
  EXPECT_TRUE(container->getAboutToShowLogin());
  runUntilIdle();
  // 0.29 s after presentation is still inside the 0.3 s window; 0.31 s in total is past it.
  advance(0.29);
  EXPECT_TRUE(container->getAboutToShowLogin());
  advance(0.02);
  EXPECT_FALSE(container->getAboutToShowLogin());
}

TEST_F(DW_QXSlideOutNavigationTest, YoutubeLinksGoThroughExtractionOtherLinksToTheSystem) {
  build();
  auto app = ui::Application::shared();
  container->showYoutubeVideoFromUrl("https://vimeo.com/1", "t", "d");
  // openedURLs records what the application was asked to open, newest last.
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*app).back(), "https://vimeo.com/1");
  // A YouTube link whose extraction fails (here at once: the link names no
  // video) falls back to the system. Extraction itself: DW_QXBannerAndGateTest.
  container->showYoutubeVideoFromUrl("https://www.youtube.com/channel/UC1", "t", "d");
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*app).back(), "https://www.youtube.com/channel/UC1");
  EXPECT_FALSE(container->presentedViewController());
}

TEST_F(DW_QXSlideOutNavigationTest, PlayerForALinkIsForcedToRotateOnAPhoneNotInPortrait) {
  build();
  // The current device is turned to landscape before the player is presented.
  auto device = fnd::Device::current();
  device.orientation = fnd::DeviceOrientation::LandscapeLeft;
  fnd::Device::setCurrent(device);
  container->showYoutubeVideo(std::make_shared<DWVideo>());
  auto player = std::dynamic_pointer_cast<DWVideoViewController>(container->presentedViewController());
  ASSERT_TRUE(player);
  // Presented from a phone not in portrait, the player is marked to force a rotation.
  EXPECT_TRUE(player->needToForceRotate());
}

// --- slide mechanics ----------------------------------------------------------------------

TEST_F(DW_QXSlideOutNavigationTest, DragReleaseThresholdsClampAndSnap) {
  build();
  auto touch = drag(134, false);
  // A drag kept open leaves the content exactly at the finger's offset.
  EXPECT_EQ(contentX(), 134);
  // Released at 134 the menu closes back to 0; released at 135 it opens fully to 270, so 135 is
  // the lowest offset that opens it.
  touch->end(0.1);
  advance(0.2);
  EXPECT_FALSE(container->menuVisible());
  EXPECT_EQ(contentX(), 0);
  touch = drag(135, false);
  EXPECT_EQ(contentX(), 135);
  // At an offset of 135 the dark view's alpha is 0.2.
  EXPECT_NEAR(container->darkView()->alpha(), 0.2, 1e-6);
  touch->end(0.1);
  advance(0.2);
  EXPECT_TRUE(container->menuVisible());
  EXPECT_EQ(contentX(), 270);
  // Open: dragged right it stops at 320, then snaps back to 270.
  {
    // From an open menu at 270, a 120-point drag right would reach 390, but the content stops at
    // 320 and snaps back to 270 on release.
    ui::TouchSequence touch(window, gfx::Point(280, 300), 0);
    touch.moveTo(gfx::Point(330, 300), 0.01);
    touch.moveTo(gfx::Point(400, 300), 0.02);
    EXPECT_EQ(contentX(), 320);
    touch.end(0.05);
  }
  advance(0.2);
  EXPECT_EQ(contentX(), 270);
  EXPECT_TRUE(container->menuVisible());
}

TEST_F(DW_QXSlideOutNavigationTest, DragLeftOfZeroKeepsTheContentAtZeroAndDisabledPanningIgnoresDrags) {
  build();
  {
    // Dragging left from a closed menu keeps the content at 0 instead of moving it negative.
    ui::TouchSequence touch(window, gfx::Point(200, 300), 0);
    touch.moveTo(gfx::Point(150, 300), 0.01);
    touch.moveTo(gfx::Point(100, 300), 0.02);
    EXPECT_EQ(contentX(), 0);
    touch.end(0.03);
  }
  advance(0.2);
  // The disable notification stops panning: a later drag moves nothing and leaves the status
  // strip's visibility as it was.
  fnd::NotificationCenter::defaultCenter().post("DWNotificationDisableMenu");
  EXPECT_TRUE(container->isPanningDisabled());
  const bool stripHidden = DW_QXSlideOutNavigationController::statusBarBack()->isHidden();
  drag(200, false);
  EXPECT_EQ(contentX(), 0);
  EXPECT_EQ(DW_QXSlideOutNavigationController::statusBarBack()->isHidden(), stripHidden);
  fnd::NotificationCenter::defaultCenter().post("DWNotificationEnableMenu");
  EXPECT_FALSE(container->isPanningDisabled());
}

TEST_F(DW_QXSlideOutNavigationTest, ZeroOrNonNumericSlideValueDoesNotBreakTheDrag) {
  build();
  // The slide value is set to 0 and then to a string; each must still give a finite dark-view
  // alpha and table scale mid-drag.
  for (std::any value : {std::any(0LL), std::any(std::string("wide"))}) {
    container->options().set(QXOptionsSlideValue, value);
    drag(100, false);
    const double alpha = container->darkView()->alpha();
    const double scale = container->tableView()->transform().a;
    EXPECT_TRUE(std::isfinite(alpha));
    EXPECT_TRUE(std::isfinite(scale));
    // The drag is left to settle before the next value is tried.
    advance(0.2);
  }
}

TEST_F(DW_QXSlideOutNavigationTest, TheFirstDragOverAPlayerPausesItOnce) {
  build();
  auto video = std::make_shared<DWVideo>();
  video->setUrl("http://media.example/a.mp4");
  auto player = DWVideoViewController::initWithVideo(video);
  container->contentController()->pushViewController(player, false);
  runUntilIdle();
  const auto playing = media::MoviePlaybackState::Playing;
  ASSERT_EQ(player->player()->playbackState(), playing);
  // Below the player's controls and tabs.
  drag(60, false, 480);
  // The first drag over the player pauses it.
  EXPECT_NE(player->player()->playbackState(), playing);
  player->player()->play();
  // After playback restarts, another drag leaves it playing, since the snapshot from the first
  // drag is still held.
  drag(10, false, 480);
  EXPECT_EQ(player->player()->playbackState(), playing);  // the snapshot is held: no second pause
}

TEST_F(DW_QXSlideOutNavigationTest, OpeningAndClosingDriveTheHomeCarouselAndTheDarkView) {
  config->setAreHomeEnabled(true);
  build();
  auto home = container->homeViewController();
  container->showSideMenu();
  // Opening sets the home carousel's timer count to -999, and closing sets it to 0.
  EXPECT_EQ(home->timerCount(), -999);
  advance(0.2);
  // While the menu is open, the overlay sits on the content view.
  EXPECT_EQ(container->overlayView()->superview(), container->contentController()->view());
  container->hideSideMenu();
  EXPECT_EQ(home->timerCount(), 0);
  // At the start of the close, the dark view's alpha and the table's scale both read 0.7.
  EXPECT_NEAR(container->darkView()->alpha(), 0.7, 1e-6);
  EXPECT_NEAR(container->tableView()->transform().a, 0.7, 1e-6);
  advance(0.2);
  // Once closed, the overlay is removed and no snapshot is held.
  EXPECT_FALSE(container->overlayView()->superview());
  EXPECT_FALSE(container->snapshotView());
}

// --- rotation -------------------------------------------------------------------------------

TEST_F(DW_QXSlideOutNavigationTest, OrientationMasks) {
  build();
  container->switchToControllerTagged(1000);
  // The mask follows both the device and the shown screen: a channel-page subclass gets the same
  // value as on the phone, watch later keeps the pad value, and a player has its own.
  EXPECT_EQ(container->supportedInterfaceOrientations(), 6u);
  auto pad = fnd::DeviceProfile::pad();
  fnd::Device::setCurrent(pad);
  EXPECT_EQ(container->supportedInterfaceOrientations(), 30u);
  auto sub = std::make_shared<DWWatchLaterViewController>();
  container->setContentViewController(sub);
  EXPECT_EQ(container->supportedInterfaceOrientations(), 30u);
  struct SubChannel : DWChannelViewController {};
  container->setContentViewController(std::make_shared<SubChannel>());
  EXPECT_EQ(container->supportedInterfaceOrientations(), 6u);
  auto player = DWVideoViewController::initWithVideo(std::make_shared<DWVideo>());
  container->setContentViewController(player);
  EXPECT_EQ(container->supportedInterfaceOrientations(), 26u);
  // A forced turn held by the player's own transform: the interface stays upright.
  player->setNeedToForceRotate(true);
  EXPECT_EQ(container->supportedInterfaceOrientations(), 2u);
  // The about-to-show-login flag overrides the player's forced rotation.
  container->setAboutToShowLogin(true);
  EXPECT_EQ(container->supportedInterfaceOrientations(), 6u);
}

TEST_F(DW_QXSlideOutNavigationTest, RotateToPortraitOnlyActsInLandscape) {
  build();
  auto app = ui::Application::shared();
  // A frame away from the screen bounds shows whether the call touched the view.
  container->view()->setFrame(gfx::Rect(5, 5, 100, 100));
  // In portrait the call leaves the frame alone.
  container->rotateToPortrate();
  EXPECT_EQ(container->view()->frame(), gfx::Rect(5, 5, 100, 100));
  app->setStatusBarOrientation(ui::InterfaceOrientation::LandscapeLeft);
  // In landscape it turns the status bar to portrait and resets the frame to the full 320 by 568
  // screen.
  container->rotateToPortrate();
  EXPECT_EQ(app->statusBarOrientation(), ui::InterfaceOrientation::Portrait);
  EXPECT_EQ(container->view()->frame(), gfx::Rect(0, 0, 320, 568));
}

// --- bottom bar and header -------------------------------------------------------------------

std::vector<gfx::Point> buttonCentres(const std::shared_ptr<ui::View>& bar) {
  std::vector<gfx::Point> out;
  for (const auto& v : bar->subviews())
    if (std::dynamic_pointer_cast<ui::Button>(v)) out.push_back(v->center());
  return out;
}

TEST_F(DW_QXSlideOutNavigationTest, BottomBarWithOneTwoAndThreeButtons) {
  makeContainer();
  // With neither home nor watch later enabled there are two buttons, centred at 85 and 145, and
  // bottom1 spans the full 270-point menu width, 50 high.
  container->bottomViewInit();
  auto c = buttonCentres(container->bottomView());
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0], gfx::Point(85, 25));
  EXPECT_EQ(c[1], gfx::Point(145, 25));
  EXPECT_EQ(container->bottom1()->frame(), gfx::Rect(0, 0, 270, 50));

  // Enabling watch later puts the two buttons at a quarter and three quarters of 270, 67.5 and
  // 202.5, and bottom2 gets no background color.
  config->setAreWatchLaterEnabled(true);
  container->bottomViewInit();
  c = buttonCentres(container->bottomView());
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0], gfx::Point(67.5, 25));
  EXPECT_EQ(c[1], gfx::Point(202.5, 25));
  EXPECT_FALSE(container->bottom2()->backgroundColor());

  // Enabling home as well gives three buttons; thirds of 270 fall at 90 and 180, and the 0.5-wide
  // separators sit just before them at 89.5 and 179.5.
  config->setAreHomeEnabled(true);
  container->bottomViewInit();
  c = buttonCentres(container->bottomView());
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0], gfx::Point(45, 25));
  EXPECT_EQ(c[1], gfx::Point(133, 25));
  EXPECT_EQ(c[2], gfx::Point(225, 25));
  EXPECT_TRUE(container->bottom3()->backgroundColor());
  std::vector<double> lines;
  for (const auto& v : container->bottomView()->subviews())
    if (v->frame().size.width == 0.5) lines.push_back(v->frame().origin.x);
  EXPECT_EQ(lines, (std::vector<double>{89.5, 179.5}));
  // Only one bar, however often it is built.
  int bars = 0;
  // Three builds above still leave a single bottom bar in the root view.
  for (const auto& v : container->view()->subviews()) bars += v == container->bottomView();
  EXPECT_EQ(bars, 1);
  EXPECT_EQ(std::count(container->view()->subviews().begin(), container->view()->subviews().end(), container->bottomView()), 1);
}

TEST_F(DW_QXSlideOutNavigationTest, BarActionsSelectRows) {
  config->setAreHomeEnabled(true);
  config->setAreWatchLaterEnabled(true);
  build();
  container->bottomViewInit();
  // Each bar action selects its row, so the shown screen follows the button pressed.
  container->settingsBtnAction();
  EXPECT_EQ(topScreen(), entry(kDWMenuTagSettings).controller);
  container->watchLaterBtnAction();
  EXPECT_EQ(topScreen(), entry(kDWMenuTagWatchLater).controller);
  container->homeBtnAction();
  EXPECT_EQ(topScreen(), container->homeViewController());
  // The home button gives bottom3 a background and sets bottom1 clear.
  EXPECT_TRUE(container->bottom3()->backgroundColor());
  EXPECT_EQ(container->bottom1()->backgroundColor(), gfx::Color::clearColor());
  config->setDisableLogin(true);
  // After a rebuild with login disabled, the watch-later action lands on the settings screen.
  container->reloadMenuWithResponse(DW_QXPlanMenuBuild(reply()));
  container->watchLaterBtnAction();
  EXPECT_EQ(topScreen(), entry(kDWMenuTagSettings).controller);  // last row of the last section
}

TEST_F(DW_QXSlideOutNavigationTest, MenuHeaderCachedOrLoadedAsynchronously) {
  makeContainer();
  std::vector<std::function<void(std::shared_ptr<gfx::Image>)>> pending;
  // Downloads are recorded, not run, so the test decides when and with what each completes.
  container->setImageLoader([&](const std::string&, auto done) { pending.push_back(done); });
  // An empty URL under the 540x140 key makes no header at all.
  container->setMenuHeaderDict(DWMenuHeaderImages(json{{"540x140", ""}}));
  container->loadMenuHeader();
  EXPECT_FALSE(container->menuHeader());
  // With a URL the header is made at once, giving section 0 a height of 70, before any picture
  // arrives.
  container->setMenuHeaderDict(DWMenuHeaderImages(json{{"540x140", "http://img.example/abc/def.png"}}));
  container->loadMenuHeader();
  ASSERT_TRUE(container->menuHeader());
  EXPECT_EQ(container->heightForHeaderInSection(0), 70);
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_FALSE(container->menuHeader()->backgroundImageForState(0));
  auto picture = gfx::Image::make(54, 14, gfx::Color::greenColor());
  // The delivered picture becomes the header background and is stored under the last two URL path
  // parts joined by an underscore, abc_def.png here.
  pending[0](picture);
  EXPECT_EQ(container->menuHeader()->backgroundImageForState(0), picture);
  EXPECT_TRUE(config->getImageByName("abc_def.png"));
  // The next load comes from the store without a download.
  container->loadMenuHeader();
  EXPECT_EQ(pending.size(), 1u);
  EXPECT_TRUE(container->menuHeader()->backgroundImageForState(0));
}

TEST_F(DW_QXSlideOutNavigationTest, ContentControllerMadeFromTheClassesGivenAndThePanTakesTwoTouches) {
  struct Bar : ui::NavigationBar {};
  struct Toolbar : ui::View {};
  // Built with an empty menu and no window, so the class factories can be set before the view
  // loads.
  container = DW_QXSlideOutNavigationController::initWithMenuItems({});
  EXPECT_TRUE(container->navigationControllerClass());
  EXPECT_FALSE(container->navigationBarClass());
  EXPECT_FALSE(container->navigationToolbarClass());
  container->setNavigationBarClass([] { return ui::make<Bar>(); });
  container->setNavigationToolbarClass([] { return ui::make<Toolbar>(); });
  window = ui::make<ui::Window>();
  window->setRootViewController(container);
  window->makeKeyAndVisible();
  // The content controller is made once the window shows the container, from the factories set
  // above.
  runUntilIdle();
  auto content = container->contentController();
  ASSERT_TRUE(content);
  EXPECT_TRUE(std::dynamic_pointer_cast<Bar>(content->navigationBar()));
  EXPECT_TRUE(std::dynamic_pointer_cast<Toolbar>(content->toolbar()));
  // The container's pan gesture takes up to two touches.
  EXPECT_EQ(ui::PanGestureRecognizerTestPeer::maximumNumberOfTouches(*container->panGesture()), 2u);
  for (auto o : {ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::LandscapeLeft})
    EXPECT_TRUE(container->shouldAutorotateToInterfaceOrientation(o));
}

TEST_F(DW_QXSlideOutNavigationTest, MenuHeaderReplyWithoutPictureChangesNothingAndAFailureRelaysSectionZero) {
  makeContainer();
  std::vector<std::function<void(std::shared_ptr<gfx::Image>)>> pending;
  container->setImageLoader([&](const std::string&, auto done) { pending.push_back(done); });
  container->setMenuHeaderDict(DWMenuHeaderImages(json{{"540x140", "http://img.example/abc/empty.png"}}));
  container->loadMenuHeader();
  ASSERT_EQ(pending.size(), 1u);
  auto table = container->tableView();
  // Reloading the table first gives a section-0 header view to compare against.
  container->reloadTableView();
  const auto header = table->headerViewForSection(0);
  ASSERT_TRUE(header);
  pending[0](std::make_shared<gfx::Image>());  // a success that brought no picture
  EXPECT_FALSE(container->menuHeader()->backgroundImageForState(0));
  EXPECT_FALSE(config->getImageByName("abc_empty.png"));
  // A success without a picture stores nothing and leaves the section-0 header view in place.
  EXPECT_EQ(table->headerViewForSection(0), header);
  container->loadMenuHeader();
  ASSERT_EQ(pending.size(), 2u);
  pending[1](nullptr);  // a failure
  // A failure replaces the section-0 header view, though nothing is stored either.
  EXPECT_NE(table->headerViewForSection(0), header);
  EXPECT_FALSE(config->getImageByName("abc_empty.png"));
}

// --- interstitial gate ---------------------------------------------------------------------------

TEST_F(DW_QXSlideOutNavigationTest, GateWithAdsOffGoesAheadAtOnce) {
  build();
  // With ads off the gate shows the selected row's screen at once, clears the selection and leaves
  // interstitialComplete unset.
  container->setSelectedIndexPath(*container->menuItems().indexPathForTag(1003));
  container->askToShowInterstitialAds();
  EXPECT_EQ(topScreen(), entry(1003).controller);
  EXPECT_FALSE(container->selectedIndexPath());
  EXPECT_FALSE(container->interstitialComplete());
}

TEST_F(DW_QXSlideOutNavigationTest, GateWaitsForTheInterstitialAndFinishesOnAnyEnd) {
  // Each of these three end notifications must unlock the view and finish the switch.
  for (const char* end : {"com.rodidiv.dwiossdk.interstitialcomplete", "com.rodidiv.dwiossdk.interstitialclosed",
                          "InterstitialShowVideoError"}) {
    SCOPED_TRACE(end);
    config->setAreAdsEnabled(true);
    config->setAreInterstitialAdsEnabled(true);
    // With both ad flags on and frequency 0, the gate asks for an interstitial on this call.
    config->setDwioAdFrequencyInterstitial(0);
    build();
    container->showSideMenu();
    advance(0.2);
    container->setSelectedIndexPath(*container->menuItems().indexPathForTag(1003));
    container->askToShowInterstitialAds();
    // While waiting, user interaction is off, the show request is the last notification posted and
    // the screen has not changed yet.
    EXPECT_FALSE(container->view()->isUserInteractionEnabled());
    EXPECT_EQ(ui::testing::NotificationJournal::shared()->lastName(), "ShowDWIOInterstitialAd");
    EXPECT_NE(topScreen(), entry(1003).controller);
    fnd::NotificationCenter::defaultCenter().post(end);
    EXPECT_TRUE(container->view()->isUserInteractionEnabled());
    EXPECT_EQ(topScreen(), entry(1003).controller);
    EXPECT_FALSE(container->selectedIndexPath());
    // The window's root is cleared before the next round builds a new container.
    window->setRootViewController(nullptr);
  }
}

TEST_F(DW_QXSlideOutNavigationTest, GateStartedWhileTheMenuIsClosedNeverLeavesTheViewLocked) {
  config->setAreAdsEnabled(true);
  config->setAreInterstitialAdsEnabled(true);
  config->setDwioAdFrequencyInterstitial(0);
  build();
  ASSERT_FALSE(container->menuVisible());
  // Another screen's interstitial ending while the menu is closed: ignored
  // (the channel pages dismiss it, the container does not).
  auto journal = ui::testing::NotificationJournal::shared();
  // Only the loaded channel pages dismiss the interstitial; the container with its menu closed
  // adds no dismissal of its own.
  const auto before = journal->count("com.rodidiv.dwiossdk.dismissinterstitial");
  fnd::NotificationCenter::defaultCenter().post("com.rodidiv.dwiossdk.interstitialclosed");
  EXPECT_EQ(journal->count("com.rodidiv.dwiossdk.dismissinterstitial"), before + loadedChannelPages());
  container->setSelectedIndexPath(*container->menuItems().indexPathForTag(1003));
  // Started with the menu closed, the gate still locks; the error notification then unlocks it,
  // finishes the switch and leaves nothing waiting.
  container->askToShowInterstitialAds();
  EXPECT_FALSE(container->view()->isUserInteractionEnabled());
  fnd::NotificationCenter::defaultCenter().post("InterstitialShowVideoError");
  EXPECT_TRUE(container->view()->isUserInteractionEnabled());
  EXPECT_EQ(topScreen(), entry(1003).controller);
  EXPECT_FALSE(DW_QXSlideOutNavigationControllerTestPeer::isWaitingForInterstitial(*container));
}

}  // namespace

namespace {

using namespace slideout_test;

// A fixture with nothing added: the view tests need only the container helpers of SlideOutTest.
class DW_QXSlideOutViewTest : public SlideOutTest {};

TEST_F(DW_QXSlideOutViewTest, ViewTreeTabBarAndStatusStrip) {
  makeContainer();
  auto root = container->view();
  const auto& subs = root->subviews();
  // Root subviews from back to front are the menu table, bottom bar, dark view, content, tab bar
  // and status strip, so the content covers the menu until it slides.
  ASSERT_GE(subs.size(), 6u);
  EXPECT_EQ(subs[0], container->tableView());
  EXPECT_EQ(subs[1], container->bottomView());
  EXPECT_EQ(subs[2], container->darkView());
  EXPECT_EQ(subs[3], container->contentController()->view());
  EXPECT_EQ(subs[4], container->tabBar());
  EXPECT_EQ(subs[5], DW_QXSlideOutNavigationController::statusBarBack());
  // The table stops 50 points above the bottom, where the bottom bar sits.
  EXPECT_EQ(container->tableView()->frame(), gfx::Rect(0, 0, 320, 568 - 50));
  EXPECT_EQ(container->tableView()->accessibilityIdentifier(), "Menu_table");
  // The tab bar starts at 568 - 49 = 519 and is 50 high.
  EXPECT_EQ(container->tabBar()->frame(), gfx::Rect(0, 568 - 49, 320, 50));
  std::vector<double> xs;
  for (const auto& b : container->tabBar()->subviews()) xs.push_back(b->frame().origin.x);
  EXPECT_EQ(xs.size(), 4u);
  // Four tab buttons: the second at 320/3 - 11 ≈ 95.67, the third at 2 × 320/3 - 32 ≈ 181.33, the
  // last at 320 - 54 = 266.
  EXPECT_NEAR(xs[1], 320.0 / 3 - 11, 1e-9);
  EXPECT_NEAR(xs[2], 2 * (320.0 / 3) - 32, 1e-9);
  EXPECT_EQ(xs[3], 320 - 54);
  EXPECT_EQ(container->tabBar()->subviews()[0]->accessibilityIdentifier(), "Menu_button");
  EXPECT_EQ(DW_QXSlideOutNavigationController::statusBarBack()->frame(), gfx::Rect(0, 0, 320, 20));
  EXPECT_NEAR(DW_QXSlideOutNavigationController::statusBarBack()->alpha(), 0.45, 1e-9);
  // The content view casts its shadow 6 points to the left, over the menu edge.
  EXPECT_EQ(ui::LayerTestPeer::shadowOffset(container->contentController()->view()->layer()), gfx::Size(-6, 0));
}

TEST_F(DW_QXSlideOutViewTest, TabBarSearchReachesTheChannelPage) {
  makeContainer();
  container->reloadMenuWithResponse(DW_QXPlanMenuBuild(
      json{{"groups", json::array({group("G", json::array({child("CHANNEL", "VIDEOS", "One", 1)}))})}}));
  runUntilIdle();
  auto page = std::dynamic_pointer_cast<DWChannelViewController>(topScreen());
  ASSERT_TRUE(page);
  // Tab-bar button 3 is search, which opens the channel page's search; button 0 is the menu
  // button, which opens the menu.
  auto search = std::static_pointer_cast<ui::Button>(container->tabBar()->subviews()[3]);
  search->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_TRUE(page->isSearchVisible());
  auto menu = std::static_pointer_cast<ui::Button>(container->tabBar()->subviews()[0]);
  menu->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  advance(0.2);
  EXPECT_TRUE(container->menuVisible());
}

// A page a screen of the menu pushes (a post, a tweet, an article) is left
// the way it came: its bar shows the Back button the screen under it gives,
// and the back swipe from the left edge works from the start, before any
// player has been opened. Its list starts below the bar.
struct PushedPage : DWViewController {
  // Kept so the test can read the list's inset and offset after layout.
  std::shared_ptr<ui::TableView> list;
  void viewDidLoad() override {
    DWViewController::viewDidLoad();
    setTitle("Pushed page");
    // The list fills the page's bounds, so the inset and offset checked later come from the bar
    // above it.
    list = ui::make<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
    view()->addSubview(list);
  }
};

TEST_F(DW_QXSlideOutViewTest, APushedPageShowsItsBackButtonAndTheBackSwipeWorksFromTheStart) {
  makeContainer();
  container->reloadMenuWithResponse(DW_QXPlanMenuBuild(
      json{{"groups", json::array({group("G", json::array({child("CHANNEL", "VIDEOS", "One", 1)}))})}}));
  runUntilIdle();
  auto nav = container->contentController();
  auto menuScreen = topScreen();
  ASSERT_TRUE(menuScreen);
  EXPECT_TRUE(nav->isNavigationBarHidden()) << "a screen of the menu has the menu as its way on";
  // Each round pushes a fresh page and leaves it one way: a tap on Back, or a pan from x 2 to 260.
  for (const std::string way : {"back button", "back swipe"}) {
    SCOPED_TRACE(way);
    auto page = ui::make<PushedPage>();
    nav->pushViewController(page, true);
    advance(1);
    ASSERT_EQ(topScreen(), page);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    auto back = nav->navigationBar()->currentBackButton();
    ASSERT_TRUE(back);
    // The Back shown is the menu screen's own back item, not one made for the page.
    EXPECT_EQ(back, menuScreen->navigationItem()->backBarButtonItem()) << "the base screen's Back";
    // A 64-point top inset with offset -64 puts the list's first row just under the bar.
    EXPECT_EQ(page->list->contentInset().top, 64);
    EXPECT_EQ(page->list->contentOffset().y, -64);
    const std::string screen = ui::readableScreen(window);
    // rfind at position 0 is a starts-with check on the readable screen.
    EXPECT_EQ(screen.rfind("[< Back]  == Pushed page ==", 0), 0u) << screen;
    if (way == "back button")
      ASSERT_TRUE(ui::testing::tapSeen(window, "Back"));
    else
      ui::testing::pan(window, {2, 300}, {260, 300}, 8, 0.3);
    advance(1);
    EXPECT_EQ(topScreen(), menuScreen);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_FALSE(container->menuVisible()) << "the swipe is the page's, not the menu's";
  }

  // The player brings its own Back: its bar stays hidden.
  auto video = std::make_shared<DWVideo>();
  video->setUrl("http://media.example/a.mp4");
  auto player = DWVideoViewController::initWithVideo(video);
  nav->pushViewController(player, false);
  runUntilIdle();
  // A player pushed afterwards keeps the bar hidden.
  EXPECT_TRUE(nav->isNavigationBarHidden());
}

// The content ends on the tab bar's top edge, so no screen lays out under
// the bar; a player in full screen covers the bar, and gives it back.
TEST_F(DW_QXSlideOutViewTest, ScreensEndAboveTheTabBarAndAFullScreenPlayerCoversIt) {
  makeContainer();
  container->reloadMenuWithResponse(DW_QXPlanMenuBuild(
      json{{"groups", json::array({group("G", json::array({child("CHANNEL", "VIDEOS", "One", 1)}))})}}));
  runUntilIdle();
  auto bar = container->tabBar();
  EXPECT_EQ(bar->frame(), gfx::Rect(0, 568 - 49, 320, 50));
  auto content = container->contentController()->view();
  // The content ends at 519, the tab bar's top edge.
  EXPECT_EQ(content->frame(), gfx::Rect(0, 0, 320, 568 - 49));
  // Converts a screen's view bounds to window coordinates and returns the bottom edge.
  auto bottomInWindow = [&](const std::shared_ptr<ui::ViewController>& screen) {
    auto v = screen->view();
    return v->convertRectToView(v->bounds(), window.get()).maxY();
  };
  EXPECT_EQ(bottomInWindow(topScreen()), bar->frame().minY());

  auto video = std::make_shared<DWVideo>();
  video->setUrl("http://media.example/a.mp4");
  auto player = DWVideoViewController::initWithVideo(video);
  container->contentController()->pushViewController(player, false);
  runUntilIdle();
  advance(1);
  EXPECT_EQ(bottomInWindow(player), bar->frame().minY());
  EXPECT_FALSE(bar->isHidden());

  // Full screen: the player over the whole window, its controls in sight.
  player->controlFullscreen()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  runUntilIdle();
  window->layoutIfNeeded();
  EXPECT_TRUE(bar->isHidden());
  // In full screen the bar hides and the player reaches the window bottom at 568, with its play
  // control inside the last 64 points.
  EXPECT_EQ(bottomInWindow(player), 568);
  const gfx::Rect controls =
      player->controlPlay()->convertRectToView(player->controlPlay()->bounds(), window.get());
  EXPECT_LE(controls.maxY(), 568);
  EXPECT_GE(controls.minY(), 568 - 64);
  const std::string screen = ui::readableScreen(window);
  // The readable screen lists the exit control and no menu button.
  EXPECT_NE(screen.find("[DWVideoExitFullscreen]"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("[Menu_button]"), std::string::npos) << screen;

  // Out of full screen, the bar is back under the screen.
  player->controlFullscreen()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  runUntilIdle();
  window->layoutIfNeeded();
  EXPECT_FALSE(bar->isHidden());
  EXPECT_EQ(bottomInWindow(player), bar->frame().minY());

  // Left in full screen, the screen under it ends above the bar again.
  player->controlFullscreen()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  runUntilIdle();
  window->layoutIfNeeded();
  ASSERT_TRUE(bar->isHidden());
  // Popping a player left in full screen gives the bar back, and the screen beneath ends at the
  // bar again.
  container->contentController()->popViewControllerAnimated(false);
  runUntilIdle();
  EXPECT_FALSE(bar->isHidden());
  EXPECT_EQ(bottomInWindow(topScreen()), bar->frame().minY());
}

TEST_F(DW_QXSlideOutViewTest, ThumbnailsComeOverHttpOffTheMainLoop) {
  // A local server on a free port serves an 8 by 8 PNG at /t.png and has no handler for
  // /missing.png.
  httplib::Server server;
  auto picture = gfx::Image::make(8, 8, gfx::Color::redColor());
  const auto png = *picture->pngData();
  server.Get("/t.png", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(png.begin(), png.end()), "image/png");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  // The server listens on its own thread so the test loop stays free to run.
  std::thread thread([&] { server.listen_after_bind(); });
  makeContainer();
  json c = child("CHANNEL", "VIDEOS", "News", 11);
  c["thumb"] = "http://127.0.0.1:" + std::to_string(port) + "/t.png";
  json bad = child("CHANNEL", "VIDEOS", "Old", 12);
  bad["thumb"] = "http://127.0.0.1:" + std::to_string(port) + "/missing.png";
  container->reloadMenuWithResponse(DW_QXPlanMenuBuild(json{{"groups", json::array({group("G", json::array({c, bad}))})}}));
  // needTrimm is still set right after the reload, so the fetch is not done inline.
  EXPECT_TRUE(entry(1000).needTrimm);
  // runUntil drives the loop until the thumbnail arrives and clears the flag; the icon is then the
  // 8-pixel picture.
  EXPECT_TRUE(runUntil([&] { return !entry(1000).needTrimm; }));
  EXPECT_EQ(std::get<std::shared_ptr<gfx::Image>>(entry(1000).icon)->pixelWidth(), 8);
  // The missing picture leaves needTrimm set on entry 1001.
  EXPECT_TRUE(entry(1001).needTrimm);
  // Stopping the server ends listen_after_bind so the thread can be joined.
  server.stop();
  thread.join();
}

}  // namespace
