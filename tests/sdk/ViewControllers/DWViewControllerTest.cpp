/*
 * Tests the base screen shared by the app's pages, each run inside a ScreenHarness whose menu
 * collects banner and navigation state. It covers the two loading views, which share one slot and
 * one overlay above the screen. It also covers the ad banner, placed half a second after each
 * appearance on whichever screen is then on top, and the cast button and sheets driven by the
 * process-wide cast state. The last test checks header colours, the refresh control, memory
 * warnings and rotation. Time moves with advance(), and pending work runs with runUntilIdle().
 */
#include "ads/testing/BannerViewTestPeer.h"
#include "sdk/ViewControllers/DWViewController.h"

#include <gtest/gtest.h>

#include "cast/CastState.h"
#include "fnd/Bundle.h"
#include "net/ImageLoading.h"
#include "net/URLCache.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Views/catalogue/DWActivityLabel.h"
#include "sdk/Views/catalogue/DWLoadingActivityLabel.h"
#include "support/PlatformTest.h"
#include "support/ScreenHarness.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/NavigationItem.h"
#include "ui/testing/ActionSheetTestPeer.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/Dialogs.h"
#include "ui/testing/RefreshControlTestPeer.h"

namespace {

using testing_support::ScreenHarness;

// Adds nothing, so the base screen's own behaviour is what is tested.
class Screen : public DWViewController {};
class LoginScreen : public DWViewController {
protected:
  // Turns off placement on appearing; such a screen must get no banner and leave no delayed task
  // behind.
  bool placesBannerOnAppearing() const override { return false; }
};

class DWViewControllerTest : public testing_support::PlatformTest {
protected:
  // Turns the banner on in the shared configuration; the unit id given here is the one the placed
  // banner is later expected to carry.
  static void enableBanner() {
    DWConfigManager::sharedManager()->setDWIOConfigWithInfo(
        {{"banner", {{"status", "ENABLED"}, {"provider", "MOPUB"}, {"appId", "app-1"}, {"id", "unit-1"}}}});
  }
  // The cast button is found by its tag among the right bar items, so a test can check that it is
  // missing or that it was not added twice.
  static bool hasCastButton(DWViewController& screen) {
    for (const auto& item : screen.navigationItem()->rightBarButtonItems())
      if (item->tag() == DWViewController::kChromecastButtonTag) return true;
    return false;
  }
};

TEST_F(DWViewControllerTest, FullScreenLoadingOverlayComesAndGoes) {
  auto screen = ui::make<Screen>();
  ScreenHarness harness(screen);
  // Showing builds the overlay and a black label at 0.7 alpha with empty text that covers it, and
  // starts the label animating. Hiding stops the label and detaches and releases both.
  screen->showLoading(true);
  auto overlay = screen->tableOverlayView();
  ASSERT_TRUE(overlay);
  // Above the screen's view, not inside it.
  EXPECT_EQ(overlay->superview(), screen->view()->superview());
  EXPECT_EQ(overlay->frame(), screen->view()->frame());
  auto label = std::dynamic_pointer_cast<DWActivityLabel>(screen->loadingView());
  ASSERT_TRUE(label);
  EXPECT_EQ(label->superview(), overlay);
  EXPECT_EQ(label->frame(), overlay->bounds());
  EXPECT_EQ(label->backgroundColor(), gfx::Color::blackColor());
  EXPECT_EQ(label->alpha(), 0.7);
  EXPECT_EQ(label->text(), "");
  EXPECT_TRUE(label->isAnimating());

  screen->showLoading(false);
  EXPECT_FALSE(label->isAnimating());
  EXPECT_FALSE(label->superview());
  EXPECT_FALSE(screen->loadingView());
  EXPECT_FALSE(screen->tableOverlayView());
  EXPECT_FALSE(overlay->superview());
}

TEST_F(DWViewControllerTest, OneLoadingMoreStripAtTheBottom) {
  auto screen = ui::make<Screen>();
  ScreenHarness harness(screen);
  screen->showLoadingMore(true);
  auto strip = std::dynamic_pointer_cast<DWLoadingActivityLabel>(screen->loadingView());
  ASSERT_TRUE(strip);
  // A second request reuses the existing strip instead of stacking another one in the overlay.
  screen->showLoadingMore(true);
  EXPECT_EQ(screen->loadingView(), strip);
  EXPECT_EQ(screen->tableOverlayView()->subviews().size(), 1u);
  EXPECT_TRUE(screen->showingMore());
  const gfx::Rect b = screen->tableOverlayView()->bounds();
  // The strip is as wide as the overlay and 64 high at its bottom edge: bounds of 320x568 would
  // give (0, 504, 320, 64).
  EXPECT_EQ(strip->frame(), gfx::Rect(0, b.height() - 64, b.width(), 64));
  EXPECT_EQ(strip->text(), "L O A D I N G");
  EXPECT_EQ(strip->backgroundColor(), gfx::Color::white(0.5, 0.5));

  screen->showLoadingMore(false);
  EXPECT_FALSE(screen->showingMore());
  EXPECT_FALSE(screen->tableOverlayView());

  // There is one loading view: hiding the strip also removes a full-screen view.
  screen->showLoading(true);
  auto label = std::dynamic_pointer_cast<DWActivityLabel>(screen->loadingView());
  screen->showLoadingMore(false);
  EXPECT_FALSE(screen->loadingView());
  EXPECT_FALSE(label->isAnimating());
  EXPECT_FALSE(screen->tableOverlayView());
  // Showing one replaces the other.
  screen->showLoading(true);
  screen->showLoadingMore(true);
  EXPECT_TRUE(std::dynamic_pointer_cast<DWLoadingActivityLabel>(screen->loadingView()));
  EXPECT_EQ(screen->tableOverlayView()->subviews().size(), 1u);
}

TEST_F(DWViewControllerTest, BannerPlacedHalfASecondAfterAppearing) {
  enableBanner();
  auto screen = ui::make<Screen>();
  ScreenHarness harness(screen);
  // Placement is scheduled 0.5 s after appearing. At 0.49 s there is no banner; at 0.51 s there is
  // one, with one load request and locked to portrait.
  advance(0.49);
  EXPECT_FALSE(harness.menu->ad);
  advance(0.02);
  auto banner = harness.menu->ad;
  ASSERT_TRUE(banner);
  EXPECT_EQ(ads::BannerViewTestPeer::adUnitID(*banner), "unit-1");
  EXPECT_EQ(ads::BannerViewTestPeer::loadRequestCount(*banner), 1);
  EXPECT_TRUE(ads::BannerViewTestPeer::isOrientationLockedToPortrait(*banner));
  EXPECT_EQ(banner->delegate(), harness.menu);
  auto top = screen->view();
  EXPECT_EQ(banner->superview(), top);
  EXPECT_EQ(top->subviews().back(), banner);
  const double w = top->bounds().width();
  // The height used is the larger of the view's height and width. With a 320x568 view, w/2 - 160 =
  // 0 and h - 50 = 518, so the 320x50 banner sits centred at the bottom.
  const double h = std::max(top->bounds().height(), w);
  // Its bottom edge on the screen's: the content ends on the tab bar's top.
  EXPECT_EQ(banner->frame(), gfx::Rect(w / 2 - 160, h - 50, 320, 50));
  // A hidden, half-transparent back view has its anchor at its bottom-left corner, so its layer
  // position equals the banner's bottom-left point, (w/2 - 160, h).
  auto back = harness.menu->back;
  ASSERT_TRUE(back);
  EXPECT_EQ(back->superview(), top);
  EXPECT_TRUE(back->isHidden());
  EXPECT_EQ(back->alpha(), 0.5);
  EXPECT_EQ(back->layer().anchorPoint(), gfx::Point(0, 1));
  EXPECT_EQ(back->layer().position(), gfx::Point(w / 2 - 160, h));

  // A finished load is counted by the harness menu, which is the banner's delegate.
  banner->finishLoading();
  EXPECT_EQ(harness.menu->receivedAds, 1);
}

TEST_F(DWViewControllerTest, TwoAppearancesWithinTheDelayPlaceTwiceOnTheLastScreen) {
  enableBanner();
  auto first = ui::make<Screen>();
  ScreenHarness harness(first);
  // The first screen appears at 0 and schedules its placement for 0.5; the second appears at 0.2
  // and schedules for 0.7. At 1.01 the banner has had 2 load requests. After the pop at 1.01, the
  // first screen's placement at 1.51 moves the banner back with a third request.
  advance(0.2);
  auto second = ui::make<Screen>();
  harness.push(second);
  advance(0.31);  // the first placement runs with the second screen on top
  ASSERT_TRUE(harness.menu->ad);
  EXPECT_EQ(harness.menu->ad->superview(), second->view());
  advance(0.5);
  EXPECT_EQ(ads::BannerViewTestPeer::loadRequestCount(*harness.menu->ad), 2);
  EXPECT_EQ(harness.menu->ad->superview(), second->view());
  // Back to the first: the banner follows it.
  harness.pop();
  advance(0.5);
  EXPECT_EQ(harness.menu->ad->superview(), first->view());
  EXPECT_EQ(ads::BannerViewTestPeer::loadRequestCount(*harness.menu->ad), 3);
}

TEST_F(DWViewControllerTest, NoBannerWithAdsOffOrForLoginScreens) {
  {
    auto screen = ui::make<Screen>();
    ScreenHarness harness(screen);
    advance(1);
    EXPECT_FALSE(harness.menu->ad);
  }
  enableBanner();
  auto login = ui::make<LoginScreen>();
  ScreenHarness harness(login);
  advance(1);
  EXPECT_FALSE(harness.menu->ad);
  // The login screen never scheduled a placement, so the main run loop has no pending tasks.
  EXPECT_EQ(fnd::RunLoop::main().pendingTaskCount(), 0u);
}

TEST_F(DWViewControllerTest, CastButtonFollowsTheDeviceState) {
  auto& cast = cast::CastState::current();
  auto screen = ui::make<Screen>();
  auto other = ui::make<Screen>();
  ScreenHarness harness(screen);
  EXPECT_FALSE(hasCastButton(*screen));

  // A selected device with a connected manager makes the button appear on the next appearance.
  // runUntilIdle lets the connection finish, and the push and pop make the screen appear again.
  cast.selectedDevice = std::make_shared<cast::Device>(cast::Device{"d1", "Living Room", "127.0.0.1"});
  cast.deviceManager = std::make_shared<cast::DeviceManager>(cast.selectedDevice, "app");
  cast.deviceManager->connect();
  runUntilIdle();
  harness.push(other);
  harness.pop();  // the screen appears again with a connected device
  EXPECT_TRUE(hasCastButton(*screen));
  EXPECT_EQ(screen->chromecastBtn()->tag(), 100);
  // Showing the button also makes the screen the device manager's delegate; the button's custom
  // view is 26x19.
  EXPECT_EQ(cast.deviceManager->delegate(), screen);
  EXPECT_EQ(screen->chromecastBtn()->customView()->frame().size, gfx::Size(26, 19));
  harness.push(other);
  harness.pop();
  EXPECT_EQ(screen->navigationItem()->rightBarButtonItems().size(), 1u);  // not twice

  // The cast sheet.
  cast.mediaControlChannel = std::make_shared<cast::MediaControlChannel>();
  cast::MediaStatus status;
  status.mediaInformation = cast::MediaInformation{"video-1", cast::StreamType::Buffered, "video/mp4", {"Title", "", ""}, 60};
  cast.mediaControlChannel->setMediaStatus(status);
  // With a media status on the channel, the button opens a sheet titled after the device. It holds
  // the device name, a destructive Disconnect at 1 and Cancel at 2, and the status's media
  // information is copied into the cast state.
  screen->chromecastBtnAction();
  auto sheet = ui::AlertJournalTestPeer::lastActionSheet(*ui::AlertJournal::shared());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->title(), "Casting to Living Room");
  ASSERT_EQ(sheet->numberOfButtons(), 3);
  EXPECT_EQ(sheet->buttonTitleAtIndex(0), "Living Room");
  EXPECT_EQ(sheet->buttonTitleAtIndex(1), "Disconnect");
  EXPECT_EQ(ui::ActionSheetTestPeer::destructiveButtonIndex(*sheet), 1);
  EXPECT_EQ(sheet->cancelButtonIndex(), 2);
  ASSERT_TRUE(cast.mediaInformation);
  EXPECT_EQ(cast.mediaInformation->contentID, "video-1");

  // Disconnect removes the button. Its last two journal entries are leaving the receiver
  // application, then disconnecting.
  ui::testing::tapButton(sheet, 1);  // Disconnect
  EXPECT_FALSE(hasCastButton(*screen));
  EXPECT_EQ(cast.deviceManager->connectionState(), cast::ConnectionState::Disconnected);
  const auto& journal = cast.deviceManager->journal();
  EXPECT_EQ(journal.at(journal.size() - 2), "leaveApplication");
  EXPECT_EQ(journal.back(), "disconnect");

  // Without a connection, a button left from before goes on appearing.
  cast.deviceManager->connect();
  runUntilIdle();
  harness.push(other);
  harness.pop();
  EXPECT_TRUE(hasCastButton(*screen));
  // After a direct disconnect, the next appearance removes the button.
  cast.deviceManager->disconnect();
  harness.push(other);
  harness.pop();
  EXPECT_FALSE(hasCastButton(*screen));
}

TEST_F(DWViewControllerTest, ReceiverLeavingClearsTheCastState) {
  auto& cast = cast::CastState::current();
  auto screen = ui::make<Screen>();
  cast.selectedDevice = std::make_shared<cast::Device>(cast::Device{"d1", "Den", ""});
  cast.deviceManager = std::make_shared<cast::DeviceManager>(cast.selectedDevice, "app");
  cast.mediaControlChannel = std::make_shared<cast::MediaControlChannel>();
  cast.deviceManager->connect();
  runUntilIdle();
  ScreenHarness harness(screen);
  ASSERT_TRUE(hasCastButton(*screen));
  // A receiver leaving the application clears the selected device and media channel, removes the
  // button and leaves the manager disconnected.
  cast.deviceManager->receiverLeftApplication(fnd::Error("cast", 1, "left"));
  EXPECT_FALSE(cast.selectedDevice);
  EXPECT_FALSE(cast.mediaControlChannel);
  EXPECT_FALSE(hasCastButton(*screen));
  EXPECT_EQ(cast.deviceManager->connectionState(), cast::ConnectionState::Disconnected);
  // With no device selected, the button only removes itself.
  screen->chromecastBtnAction();
  EXPECT_FALSE(ui::AlertJournalTestPeer::lastActionSheet(*ui::AlertJournal::shared()));
}

TEST_F(DWViewControllerTest, DeviceListSheetConnectsToThePickedReceiver) {
  auto& cast = cast::CastState::current();
  cast.deviceScanner = std::make_shared<cast::DeviceScanner>("receiver-app");
  cast.deviceScanner->addDevice(std::make_shared<cast::Device>(cast::Device{"a", "Kitchen", ""}));
  cast.deviceScanner->addDevice(std::make_shared<cast::Device>(cast::Device{"b", "Den", ""}));
  auto screen = ui::make<Screen>();
  ScreenHarness harness(screen);
  ui::ActionSheet sheet;
  // Index 5 is beyond the two scanned devices and selects nothing. Index 1 picks the second device
  // added, Den, even though the sheet passed in is empty.
  screen->actionSheetClickedButtonAtIndex(sheet, 5);  // past the list
  EXPECT_FALSE(cast.selectedDevice);
  screen->actionSheetClickedButtonAtIndex(sheet, 1);
  ASSERT_TRUE(cast.selectedDevice);
  EXPECT_EQ(cast.selectedDevice->friendlyName, "Den");
  // Running pending work completes the connection to the picked device, with the screen as its
  // delegate.
  runUntilIdle();
  EXPECT_EQ(cast.deviceManager->connectionState(), cast::ConnectionState::Connected);
  EXPECT_EQ(cast.deviceManager->delegate(), screen);
}

TEST_F(DWViewControllerTest, HeaderBackButtonRefreshControlAndMemoryWarning) {
  auto screen = ui::make<Screen>();
  ScreenHarness harness(screen);
  auto back = screen->navigationItem()->backBarButtonItem();
  ASSERT_TRUE(back);
  // The back item reads Back in the configured header text colour, and the bar tint is the
  // configured header background colour.
  EXPECT_EQ(back->title(), "Back");
  const auto text = DWConfigManager::sharedManager()->headerColorForSpecifier("text");
  EXPECT_EQ(back->titleTextAttributesForState(ui::ControlState::Normal)->foregroundColor, text);
  const auto bar = harness.menu->nav->navigationBar();
  EXPECT_EQ(bar->barTintColor(), DWConfigManager::sharedManager()->headerColorForSpecifier("background"));

  auto refresh = screen->refreshControl();
  // The refresh control is kept, so a second call returns the same one. It is titled Pull to
  // Refresh and has a white tint.
  EXPECT_EQ(screen->refreshControl(), refresh);
  EXPECT_EQ(ui::RefreshControlTestPeer::attributedTitle(*refresh)->string, "Pull to Refresh");
  EXPECT_EQ(refresh->tintColor(), gfx::Color::whiteColor());

  net::CachedResponse r;
  r.url = "http://127.0.0.1/x";
  r.data = {1, 2, 3};
  net::URLCache::shared()->storeCachedResponse(r);
  ASSERT_EQ(net::URLCache::shared()->count(), 1u);
  net::ImageCache::shared()->cacheImage(gfx::Image::make(2, 2), r.url);
  // A memory warning empties both the shared URL cache and the image cache, each given one entry
  // just before.
  screen->didReceiveMemoryWarning();
  EXPECT_EQ(net::URLCache::shared()->count(), 0u);
  EXPECT_EQ(net::ImageCache::shared()->count(), 0u);
  // The screen does not autorotate and asks for portrait, which is also the application's status
  // bar orientation.
  EXPECT_FALSE(screen->shouldAutorotate());
  EXPECT_TRUE(screen->shouldRotateToPortrait());
  EXPECT_EQ(ui::Application::shared()->statusBarOrientation(), ui::InterfaceOrientation::Portrait);
}

}  // namespace
