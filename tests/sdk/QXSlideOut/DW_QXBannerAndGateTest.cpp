/*
 * Tests the slide-out container's menu screens, the interstitial gate in front of live-streaming
 * pages, banner placement and scaling, YouTube link playback and menu thumbnail loading. The
 * fixture builds the container from a fixed reply through DW_QXPlanMenuBuild and
 * reloadMenuWithResponse, then gives page screens a fetcher that answers at once. Banners are
 * placed by hand over the top screen and handed to the container as its ad view, strip view and
 * delegate. The banner's finishLoading and failLoading calls then drive the container's layout.
 * Gate tests count posted notifications through the shared journal and post the ending
 * notifications themselves.
 */
#include <gtest/gtest.h>

#include "SlideOutFixture.h"
#include "ads/BannerView.h"
#include "devserver/VideoSiteStubs.h"
#include "fnd/Bundle.h"
#include "gfx/Image.h"
#include "sdk/QXSlideOut/DW_QXMenuBuildPlan.h"
#include "sdk/QXSlideOut/testing/DW_QXSlideOutNavigationControllerTestPeer.h"
#include "sdk/ViewControllers/DWPageViewController.h"
#include "sdk/ViewControllers/catalogue/DWChannelViewController.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "ui/testing/ApplicationTestPeer.h"
#include "ui/testing/NotificationJournal.h"
#include "support/InfoSettings.h"

namespace {

using namespace slideout_test;

// Builds a PAGE child with the given action, address and content id; order is always 1.
json page(const std::string& name, const std::string& action, const std::string& url, int id) {
  return json{{"contentType", "PAGE"}, {"name", name}, {"pageAction", action}, {"pageContentUrl", url},
              {"contentId", id}, {"order", 1}};
}

class DW_QXBannerAndGateTest : public SlideOutTest {
protected:
  // The group's children are a videos channel, a live-streaming internal page, an internal page
  // whose address contains spaces, and an external page. Outside pages take no numbered tag, so
  // One, Live and Docs get 1000, 1001 and 1002. The external page gets kDWMenuTagOutsidePage.
  json reply() const {
    return json{{"groups", json::array({group("G", json::array({child("CHANNEL", "VIDEOS", "One", 11),
                                                                 page("Live", "INTERNAL", "http://www.twitch.tv/x", 21),
                                                                 page("Docs", "INTERNAL", "http://127.0.0.1/d o c", 22),
                                                                 page("Out", "EXTERNAL", "http://127.0.0.1/o", 23)}))})}};
  }
  // The loop runs idle first so the entries exist before their fetchers are replaced. Each
  // replacement fetcher completes immediately with a fixed local address and an empty body.
  void build() {
    makeContainer();
    container->reloadMenuWithResponse(DW_QXPlanMenuBuild(reply()));
    runUntilIdle();
    // Page screens never reach the network here.
    for (std::int32_t tag : {1001, 1002})
      if (auto p = std::dynamic_pointer_cast<DWPageViewController>(entry(tag).controller))
        p->webView()->setPageFetcher([](const ui::WebRequest&, auto done, auto) { done("http://127.0.0.1/", ""); });
  }
  // Turns on ads and interstitials with the interstitial frequency set to 0; the gate tests need
  // this for the live page to request an interstitial.
  void adsOn() {
    config->setAreAdsEnabled(true);
    config->setAreInterstitialAdsEnabled(true);
    config->setDwioAdFrequencyInterstitial(0);
  }
  fnd::NotificationCenter& center() { return fnd::NotificationCenter::defaultCenter(); }
  // Tests compare these counts before and after an action rather than relying on absolute totals.
  std::size_t posts(const std::string& name) { return ui::testing::NotificationJournal::shared()->count(name); }

  // A banner placed over the top screen as the base screen places it.
  std::shared_ptr<ads::BannerView> placeBanner(gfx::Size adSize) {
    // A hidden 10 by 10 strip view and then the banner are added, both anchored at their
    // bottom-left corner, so the banner starts above the strip. The banner's anchor is placed at
    // the bottom of the top screen. Registering the container as delegate lets the load and
    // failure calls reach its layout code.
    auto top = topScreen()->view();
    auto banner = ui::make<ads::BannerView>("unit", adSize);
    banner->setBounds(gfx::Rect(0, 0, 320, 50));
    auto back = ui::make<ui::View>(gfx::Rect(0, 0, 10, 10));
    back->layer().setAnchorPoint(gfx::Point(0, 1));
    back->setHidden(true);
    top->addSubview(back);
    top->addSubview(banner);
    banner->layer().setAnchorPoint(gfx::Point(0, 1));
    banner->layer().setPosition(gfx::Point(0, top->bounds().size.height));
    container->setAdView(banner);
    container->setBackAdView(back);
    banner->setDelegate(container);
    return banner;
  }
};

// Internal pages become page screens whose content address and channel id come from the reply.
// Spaces are removed, so "d o c" becomes "doc". The external page is an action entry, not a
// screen. Posting HomePageItemSelected with channel id "22" switches to the Docs screen.
TEST_F(DW_QXBannerAndGateTest, InternalPagesAreWebPageScreensOutsidePagesActions) {
  build();
  auto live = std::dynamic_pointer_cast<DWPageViewController>(entry(1001).controller);
  ASSERT_TRUE(live);
  EXPECT_EQ(live->contentUrl(), "http://www.twitch.tv/x");
  EXPECT_EQ(live->channel()->channelID(), "21");
  auto docs = std::dynamic_pointer_cast<DWPageViewController>(entry(1002).controller);
  ASSERT_TRUE(docs);
  EXPECT_EQ(docs->contentUrl(), "http://127.0.0.1/doc");
  EXPECT_TRUE(entry(kDWMenuTagOutsidePage).isAction);
  // The home screen's choice reaches a page entry by its channel id.
  auto channel = std::make_shared<DWChannel>();
  channel->setChannelID("22");
  center().post("HomePageItemSelected", channel);
  EXPECT_EQ(topScreen(), docs);
}

// With ads on, picking the live row from the open menu holds the switch. The top screen stays, the
// menu stays open, interaction is off, one interstitial is requested and the picked index path is
// kept. The completion notification switches screens, re-enables interaction, clears the held path
// and the completion flag, and posts one dismissal plus one from each loaded channel page.
TEST_F(DW_QXBannerAndGateTest, LiveStreamPageWaitsForTheInterstitialOtherRowsDoNot) {
  adsOn();
  build();
  container->showSideMenu();
  advance(0.2);
  const auto live = *container->menuItems().indexPathForTag(1001);
  auto before = topScreen();
  container->tableView()->userSelectRowAtIndexPath(ui::IndexPath{static_cast<long>(live.section), static_cast<long>(live.row)});
  advance(0.2);
  EXPECT_EQ(topScreen(), before);
  EXPECT_TRUE(container->menuVisible());
  EXPECT_FALSE(container->view()->isUserInteractionEnabled());
  EXPECT_EQ(posts("ShowDWIOInterstitialAd"), 1u);
  EXPECT_EQ(container->selectedIndexPath(), live);
  center().post("com.rodidiv.dwiossdk.interstitialcomplete");
  EXPECT_EQ(topScreen(), entry(1001).controller);
  EXPECT_TRUE(container->view()->isUserInteractionEnabled());
  EXPECT_EQ(posts("com.rodidiv.dwiossdk.dismissinterstitial"), 1u + loadedChannelPages());
  EXPECT_FALSE(container->selectedIndexPath());
  EXPECT_FALSE(container->interstitialComplete());
  advance(0.2);
  EXPECT_FALSE(container->menuVisible());
  // A page of another site is never gated.
  container->switchToControllerTagged(1002);
  EXPECT_EQ(topScreen(), entry(1002).controller);
  EXPECT_EQ(posts("ShowDWIOInterstitialAd"), 1u);
}

// With ads off, even the live page switches synchronously: no interstitial request, no held
// selection, and interaction stays on.
TEST_F(DW_QXBannerAndGateTest, GateWithAdsOffGoesAheadAtOnce) {
  build();
  container->switchToControllerTagged(1001);
  EXPECT_EQ(topScreen(), entry(1001).controller);
  EXPECT_EQ(posts("ShowDWIOInterstitialAd"), 0u);
  EXPECT_FALSE(container->selectedIndexPath());
  EXPECT_TRUE(container->view()->isUserInteractionEnabled());
}

// Switching while the menu is closed still holds the gate with interaction off. A
// failed-interstitial-video notification releases it and completes the switch.
TEST_F(DW_QXBannerAndGateTest, GateFromAClosedMenuEndsOnAFailedInterstitial) {
  adsOn();
  build();
  ASSERT_FALSE(container->menuVisible());
  container->switchToControllerTagged(1001);  // a route while the menu is closed
  EXPECT_FALSE(container->view()->isUserInteractionEnabled());
  EXPECT_TRUE(DW_QXSlideOutNavigationControllerTestPeer::isWaitingForInterstitial(*container));
  center().post("InterstitialShowVideoError");
  EXPECT_TRUE(container->view()->isUserInteractionEnabled());
  EXPECT_EQ(topScreen(), entry(1001).controller);
  EXPECT_FALSE(DW_QXSlideOutNavigationControllerTestPeer::isWaitingForInterstitial(*container));
  // Later ends (another screen's interstitial) change nothing while closed.
  advance(0.2);
  // With nothing waiting, a later closed notification adds only the channel pages' own dismissals.
  const auto dismissals = posts("com.rodidiv.dwiossdk.dismissinterstitial");
  center().post("com.rodidiv.dwiossdk.interstitialclosed");
  EXPECT_EQ(posts("com.rodidiv.dwiossdk.dismissinterstitial"), dismissals + loadedChannelPages())
      << "only the channel pages' own";
}

// A 728-wide ad on a 320-wide screen is scaled on both axes by 320/728, about 0.4396. The frame
// becomes 320 by about 39.56, with its bottom at 568 − 49 = 519. The strip height, 39.56 − 49,
// would be negative, so it is 0.
TEST_F(DW_QXBannerAndGateTest, WideBannerIsScaledDownToTheScreen) {
  build();
  auto banner = placeBanner(gfx::Size(728, 90));
  banner->finishLoading();
  const float factor = static_cast<float>(320.0 / 728.0);
  EXPECT_FLOAT_EQ(static_cast<float>(banner->transform().a), factor);
  EXPECT_FLOAT_EQ(static_cast<float>(banner->transform().d), factor);
  EXPECT_NEAR(banner->frame().size.height, 90 * factor, 1e-4);
  EXPECT_NEAR(banner->frame().size.width, 320, 1e-4);
  // On the tab bar's top edge, where the content ends.
  EXPECT_NEAR(banner->frame().origin.y + banner->frame().size.height, 568 - 49, 1e-6);
  // The strip (banner height less 49) would be negative: it stays empty.
  EXPECT_EQ(container->backAdView()->frame().size.height, 0);
  // Modal screens opened from the banner are presented by the current top screen.
  EXPECT_EQ(container->viewControllerForPresentingModalView(*banner), topScreen());
}

// On a 375 by 667 screen, a 320 by 50 banner is centred at x = (375 − 320) / 2 = 27.5, with y =
// 667 − 49 − 50 = 568. The strip is 375 wide and 50 − 49 = 1 high, ends at 618 and is shown. A
// sibling added after placement still ends up below both, banner topmost. A load failure shrinks
// the banner to zero size and empties and hides the strip.
TEST_F(DW_QXBannerAndGateTest, NarrowBannerIsCentredWithItsStripAndAFailureCollapsesBoth) {
  auto wide = fnd::DeviceProfile::phone();
  wide.screenBounds = {375, 667};
  fnd::Device::setCurrent(wide);
  build();
  auto top = topScreen()->view();
  ASSERT_EQ(top->bounds().size.width, 375);
  auto banner = placeBanner(gfx::Size(320, 50));
  auto sibling = ui::make<ui::View>();
  top->addSubview(sibling);
  banner->finishLoading();
  EXPECT_EQ(banner->frame(), gfx::Rect(27.5, 667 - 49 - 50, 320, 50));
  auto back = container->backAdView();
  EXPECT_EQ(back->frame().size, gfx::Size(375, 1));
  EXPECT_EQ(back->frame().origin.y + back->frame().size.height, 667 - 49);
  EXPECT_EQ(back->frame().origin.x, 0);
  EXPECT_FALSE(back->isHidden());
  // Banner above its strip, both above the rest of the screen.
  const auto& subs = top->subviews();
  EXPECT_EQ(subs[subs.size() - 1], banner);
  EXPECT_EQ(subs[subs.size() - 2], back);

  banner->failLoading(fnd::Error{"ads", 1, "no fill"});
  EXPECT_EQ(banner->bounds().size, gfx::Size(0, 0));
  EXPECT_EQ(back->frame(), gfx::Rect());
  EXPECT_TRUE(back->isHidden());
}

// A banner that is hidden when it loads leaves the strip hidden. The player pushed on top keeps
// the comments tab as its last selection. The player's description view loses the banner's 50
// points on load, floored at zero, and gets them back after a failure, even after the content view
// was switched to the info tab.
TEST_F(DW_QXBannerAndGateTest, HiddenBannerLeavesTheStripHiddenAndAPlayerOnTopIsLaidOutAgain) {
  build();
  auto player = DWVideoViewController::initWithVideo(std::make_shared<DWVideo>());
  container->contentController()->pushViewController(player, false);
  // The user has picked the second tab (loading the view selects the first).
  player->setSelectedTabIndex(DWVideoViewController::kCommentsTab);
  auto banner = placeBanner(gfx::Size(320, 50));
  banner->setHidden(true);
  // Height before any banner layout, the baseline for both checks below.
  const double pageHeight = player->contentView()->frame().height();
  banner->finishLoading();
  EXPECT_TRUE(container->backAdView()->isHidden());
  // The pages of the picked tab are laid out again, the banner's height left free.
  EXPECT_EQ(player->lastSelectedTabIndex(), DWVideoViewController::kCommentsTab);
  EXPECT_EQ(player->descriptionView()->frame().height(), std::max(0.0, pageHeight - 50));
  player->updateContentViewWithTabIndex(DWVideoViewController::kInfoTab);
  banner->failLoading(fnd::Error{"ads", 1, "no fill"});
  EXPECT_EQ(player->lastSelectedTabIndex(), DWVideoViewController::kCommentsTab);
  EXPECT_EQ(player->descriptionView()->frame().height(), pageHeight);
}

// Dismissing a banner's full-screen ad forces the status bar from landscape back to portrait.
TEST_F(DW_QXBannerAndGateTest, DismissedFullScreenAdTurnsTheInterfaceBackToPortrait) {
  build();
  auto banner = placeBanner(gfx::Size(320, 50));
  auto app = ui::Application::shared();
  app->setStatusBarOrientation(ui::InterfaceOrientation::LandscapeRight);
  container->adViewDidDismissScreen(*banner);
  EXPECT_EQ(app->statusBarOrientation(), ui::InterfaceOrientation::Portrait);
}

TEST_F(DW_QXBannerAndGateTest, YoutubeLinkOpensTheExtractedVideoInAModalPlayer) {
  build();
  // The video site stubs run on their own server, and the info settings point video-info lookups
  // at it.
  devserver::StubServer server;
  ASSERT_TRUE(server.start());
  devserver::VideoSiteStubs sites(server);
  testing_support::applyInfoSettings(sites.infoSettings());
  sites.setYoutubeVideo("abcdefghijk", {{"medium", "http://127.0.0.1/yt.mp4"}}, "http://127.0.0.1/yt.jpg", "42");

  // The lookup is asynchronous, so nothing is presented yet. Once the player appears, exactly one
  // video-info request carrying the id has been made. The player's video takes its address,
  // thumbnail and duration from the stub, and its title and description from the call.
  container->showYoutubeVideoFromUrl("https://www.youtube.com/watch?v=abcdefghijk", "Title",
                                                          "About");
  EXPECT_FALSE(container->presentedViewController());  // results arrive on the main loop
  ASSERT_TRUE(runUntil([&] { return container->presentedViewController() != nullptr; }));
  auto asked = server.requestsForPath("/get_video_info");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].param("video_id"), "abcdefghijk");
  auto player = std::dynamic_pointer_cast<DWVideoViewController>(container->presentedViewController());
  ASSERT_TRUE(player);
  auto v = player->video();
  EXPECT_TRUE(v->isFromYoutubeLink());
  EXPECT_EQ(v->url(), "http://127.0.0.1/yt.mp4");
  EXPECT_EQ(v->thumbnail(), "http://127.0.0.1/yt.jpg");
  EXPECT_EQ(v->duration(), 42.0);
  EXPECT_EQ(v->sourceType(), "YOUTUBE");
  EXPECT_EQ(v->remoteId(), "abcdefghijk");
  EXPECT_EQ(v->videoID(), "abcdefghijk");
  EXPECT_EQ(v->title(), "Title");
  EXPECT_EQ(v->videoDescription(), "About");
  EXPECT_FALSE(player->needToForceRotate());  // a phone held upright

  // A video the site refuses hands the link to the system.
  container->dismissViewControllerAnimated(false);
  runUntilIdle();
  auto app = ui::Application::shared();
  const std::string refused = "https://www.youtube.com/watch?v=zzzzzzzzzzz";
  // For an id the site refuses, the link is handed to the system's URL opener and no player is
  // shown. The lookup still counts as the second request.
  container->showYoutubeVideoFromUrl(refused, "t", "d");
  ASSERT_TRUE(runUntil([&] { return !ui::ApplicationTestPeer::openedURLs(*app).empty() && ui::ApplicationTestPeer::openedURLs(*app).back() == refused; }));
  EXPECT_FALSE(container->presentedViewController());

  // A link without a usable id asks nothing of the site.
  const std::string noID = "https://www.youtube.com/user/tidewater";
  // A link with no usable id is opened synchronously without a lookup, so the request count stays
  // at 2.
  container->showYoutubeVideoFromUrl(noID, "t", "d");
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*app).back(), noID);
  EXPECT_EQ(server.requestsForPath("/get_video_info").size(), 2u);
}

// The captured loader lets each thumbnail completion run by hand in any order, here d, c, a. Each
// picture lands on its own row and clears needTrimm there. Row (1, 1), still waiting, keeps the
// bundle icon and needTrimm. A completion kept from before a reload, or from before setMenuItems
// with the same sections, changes nothing.
TEST_F(DW_QXBannerAndGateTest, ThumbnailsLandOnTheirOwnRowsWhateverTheOrderAndRebuilds) {
  makeContainer();
  std::map<std::string, std::function<void(std::shared_ptr<gfx::Image>)>> pending;
  container->setImageLoader([&](const std::string& address, auto done) { pending[address] = done; });
  auto withThumb = [](json c, const std::string& thumb) {
    c["thumb"] = thumb;
    return c;
  };
  const json r{{"groups", json::array({group("A", json::array({withThumb(child("CHANNEL", "VIDEOS", "One", 1), "a"),
                                                               withThumb(page("Out", "EXTERNAL", "http://127.0.0.1/o", 2), "b")})),
                                       group("B", json::array({withThumb(child("CHANNEL", "VIDEOS", "Two", 3), "c"),
                                                               withThumb(page("Out2", "EXTERNAL", "http://127.0.0.1/p", 4), "d")}))})}};
  container->reloadMenuWithResponse(DW_QXPlanMenuBuild(r));
  ASSERT_EQ(pending.size(), 4u);
  // Each picture's width identifies it, so the checks show which completion landed on which row.
  auto picture = [](int width) { return gfx::Image::make(width, 4, gfx::Color::redColor()); };
  pending["d"](picture(4));
  pending["c"](picture(3));
  pending["a"](picture(1));
  // Returns -1 when the row's icon is not a non-null image, such as a bundle icon name.
  auto widthAt = [&](std::size_t section, std::size_t row) {
    const auto& icon = container->menuItems().entryAt({section, row})->icon;
    const auto* image = std::get_if<std::shared_ptr<gfx::Image>>(&icon);
    return image && *image ? (*image)->pixelWidth() : -1;
  };
  EXPECT_EQ(widthAt(1, 0), 1);
  EXPECT_FALSE(container->menuItems().entryAt({1, 0})->needTrimm);
  EXPECT_NE(widthAt(1, 1), 2);  // still the bundle icon
  EXPECT_TRUE(container->menuItems().entryAt({1, 1})->needTrimm);
  EXPECT_EQ(widthAt(2, 0), 3);
  EXPECT_EQ(widthAt(2, 1), 4);
  // A picture of an earlier model never lands on the rows of a later one.
  auto late = pending["b"];
  pending.clear();
  container->reloadMenuWithResponse(DW_QXPlanMenuBuild(r));
  late(picture(2));
  EXPECT_TRUE(container->menuItems().entryAt({1, 1})->needTrimm);
  auto stale = pending["d"];
  container->setMenuItems(container->menuItems().sections());
  stale(picture(9));
  EXPECT_NE(widthAt(2, 1), 9);
}

// On a pad with banner ads on, querying supported orientations repositions the banner. It goes to
// x = 512 − 160 = 352 at the bottom edge y = 768. The strip goes to the bottom-left corner at the
// full 1024 width.
TEST_F(DW_QXBannerAndGateTest, OnAPadTheOrientationQueryPlacesTheBannerOfAChannelPage) {
  config->setAreBannerAdsEnabled(true);
  build();
  auto banner = placeBanner(gfx::Size(320, 50));
  fnd::Device::setCurrent(fnd::DeviceProfile::pad());
  auto top = topScreen()->view();
  top->setFrame(gfx::Rect(0, 0, 1024, 768));
  EXPECT_EQ(container->supportedInterfaceOrientations(), 30u);
  EXPECT_EQ(banner->layer().position(), gfx::Point(512 - 160, 768));
  EXPECT_EQ(container->backAdView()->layer().position(), gfx::Point(0, 768));
  EXPECT_EQ(container->backAdView()->bounds().size.width, 1024);
  // Banner ads off: the banner stays where it is.
  config->setAreBannerAdsEnabled(false);
  banner->layer().setPosition(gfx::Point(1, 2));
  container->supportedInterfaceOrientations();
  EXPECT_EQ(banner->layer().position(), gfx::Point(1, 2));
}

}  // namespace
