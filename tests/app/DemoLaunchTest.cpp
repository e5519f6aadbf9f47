// The application launched against the embedded demo backend, as the demo
// run does, on the virtual clock.
#include <gtest/gtest.h>

#include "adsdk/DWIOSDK.h"
#include "app/DWAppDelegate.h"
#include "app/DemoPreviewWalk.h"
#include "sdk/Common/DWSDKValues.h"
#include "sdk/ViewControllers/preview/DWSimulatorProjectsListViewController.h"
#include "app/DemoTour.h"
#include "sdk/ViewControllers/social/DW_RSSViewController.h"
#include "devserver/DemoTwitterFeed.h"
#include "sdk/ViewControllers/social/DWTumblrViewController.h"
#include "sdk/ViewControllers/social/DWTwitterViewController.h"
#include "app/DemoWalk.h"
#include "devserver/DemoBackend.h"
#include "fnd/Bundle.h"
#include "fnd/Device.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"
#include "media/MoviePlayerController.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "sdk/ViewControllers/catalogue/DWChannelViewController.h"
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"
#include "sdk/ViewControllers/catalogue/DWSearchDisplayController.h"
#include "sdk/ViewControllers/catalogue/DWSearchViewController.h"
#include "sdk/ViewControllers/catalogue/DWWatchLaterViewController.h"
#include "sdk/ViewControllers/accounts/DWLoginViewController.h"
#include "support/PlatformTest.h"
#include "ui/AlertView.h"
#include "ui/ScreenDump.h"
#include "ui/Window.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/ApplicationDriver.h"

namespace {

using testing_support::posted;

// Fixture for the demo backend runs. Each test starts the backend through launch(), drives the
// application through its delegate and ends with demo.stop().
class DemoLaunchTest : public testing_support::PlatformTest {
protected:
  void launch() {
    // The backend starts first because its info dictionary becomes the main bundle's info, which
    // the launch reads.
    ASSERT_TRUE(demo.start());
    fnd::Bundle::setMainInfo(demo.infoDictionary());
    fnd::Device::setCurrent(fnd::DeviceProfile::phone());
    // A new delegate is made for every launch and installed before finishLaunching, so the window
    // checked by container() is this launch's.
    delegate = std::make_shared<DWAppDelegate>();
    ui::Application::shared()->setDelegate(delegate);
    ui::testing::ApplicationDriver::finishLaunching();
    ui::testing::ApplicationDriver::becomeActive();
  }
  std::shared_ptr<DW_QXSlideOutNavigationController> container() const {
    auto window = delegate->window();
    // Returns null while there is no window or when the root is not the slide-out container, so
    // polls may call it during launch.
    return window ? std::dynamic_pointer_cast<DW_QXSlideOutNavigationController>(window->rootViewController())
                  : nullptr;
  }
  bool waitForMenu() {
    // Polls for up to kLaunchWaitSeconds until the menu has an entry tagged 1000.
    return runUntil([&] { return container() && container()->menuItems().indexPathForTag(1000).has_value(); },
                    kLaunchWaitSeconds);
  }
  // The launch puts the login landing up over the menu; a person trying the
  // channel first taps its guest button.
  void tryItOutFirst() {
    ASSERT_TRUE(runUntil([&] {
      // The login controller must be presented over the container before the guest button can be
      // tapped.
      return std::dynamic_pointer_cast<DWLoginViewController>(container()->presentedViewController()) != nullptr;
    }));
    ASSERT_TRUE(DemoWalk::tryItOutFirst());
    // Passing the landing is confirmed when the container presents nothing.
    ASSERT_TRUE(runUntil([&] { return !container()->presentedViewController(); }));
  }
  devserver::DemoBackend demo;
  std::shared_ptr<DWAppDelegate> delegate;
};

TEST_F(DemoLaunchTest, PreviewWalkLaunchesTheOwnersProject) {
  // With the simulator flag set, the launch shows the owner's login instead of the container, so
  // container() stays null until the chosen project launches.
  DriftWellBuilderSDK::sharedSDK()->setIsSimulator(true);
  launch();
  DemoPreviewWalk walk(devserver::DemoBackend::kOwnerEmail, devserver::DemoBackend::kOwnerPassword);
  ASSERT_TRUE(runUntil([&] { return DemoPreviewWalk::ownerLogin() != nullptr; }));
  EXPECT_FALSE(container());
  ASSERT_TRUE(walk.advance());
  ASSERT_TRUE(runUntil([&] {
    // Each poll moves the virtual clock on by 0.25 s, so work waiting on the clock can proceed
    // while the project list is awaited.
    advance(0.25);
    return DemoPreviewWalk::loadedProjectList() != nullptr;
  }));
  // The owner's account has exactly one project, so the next advance picks it.
  EXPECT_EQ(DemoPreviewWalk::loadedProjectList()->projects().count(), 1u);
  ASSERT_TRUE(walk.advance());
  EXPECT_EQ(walk.step(), DemoPreviewWalk::Step::Launching);
  ASSERT_TRUE(waitForMenu());
  // After the walk, the build ID and app key in use are the demo backend's, not those of the first
  // launch.
  EXPECT_EQ(DriftWellSDKAppBuildID(), devserver::DemoBackend::kBuildID);
  EXPECT_EQ(DriftWellSDKAppKey(), devserver::DemoBackend::kAppKey);
  demo.stop();
}

TEST_F(DemoLaunchTest, LaunchesToTheMenuAndLiftsTheCurtain) {
  launch();
  ASSERT_TRUE(waitForMenu());
  // The demo backend's ads stay off unless a test calls setAdsEnabled(true) before launch.
  EXPECT_FALSE(DWConfigManager::sharedManager()->areAdsEnabled());
  auto sdk = DriftWellBuilderSDK::sharedSDK();
  // When the menu first appears the curtain is still down.
  EXPECT_FALSE(sdk->isCurtainLifted());
  // The curtain waits for the home page: its rows, banner, carousel and
  // recent videos come from the demo backend.
  auto home = container()->homeViewController();
  ASSERT_TRUE(home);
  // Waits until all home data is loaded and exactly 10 recent videos have arrived.
  ASSERT_TRUE(runUntil([&] { return home->isAllHomeDataLoaded() && home->videos().size() == 10; }));
  ASSERT_TRUE(runUntil([&] { return home->featureVideos().size() >= 3; }));
  EXPECT_TRUE(home->hasBanner());
  EXPECT_TRUE(home->thumbView()->image()) << "the banner picture";
  EXPECT_EQ(home->channelsContent().size(), 3u);
  for (const auto& tile : home->channelsContent()) EXPECT_EQ(tile.type, std::optional<std::string>("VIDEO"));
  // Moving the clock 3.05 s on from a fully loaded home page is enough to lift the curtain.
  advance(3.05);
  EXPECT_TRUE(sdk->isCurtainLifted());
  // The whole launch must leave no "Connection Error" alert in the journal.
  for (const auto& alert : ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared())) {
    EXPECT_NE(alert->title(), "Connection Error") << alert->describe();
  }
  std::size_t groupEntries = 0;
  for (const auto& section : container()->menuItems().sections()) {
    for (const auto& entry : section.section) {
      // Counts entries whose tags lie from 1000 up to, but not including, 999825.
      if (entry.tag >= 1000 && entry.tag < 999825) ++groupEntries;
    }
  }
  EXPECT_GE(groupEntries, 3u);
  demo.stop();
}

// A demo video opened as a video route opens it: its stream address comes
// from the demo backend, the clip it serves is probed for real, and the
// player plays it to its end.
TEST_F(DemoLaunchTest, ADemoVideoPlaysToItsEnd) {
  launch();
  ASSERT_TRUE(waitForMenu());
  // The curtain is lifted first so that routing acts on a ready container.
  advance(3.05);
  const auto videos = demo.allVideos();
  ASSERT_FALSE(videos.empty());
  // The demo's numeric id is read as a long and passed as decimal text, because routing takes a
  // string id.
  container()->routeToVideoWithId(std::to_string(videos[0]["id"].get<long>()));
  std::shared_ptr<DWVideoViewController> player;
  ASSERT_TRUE(runUntil([&] {
    // The player is re-read from the top of the content stack on each poll until it reports
    // Playing.
    player = std::dynamic_pointer_cast<DWVideoViewController>(container()->contentController()->topViewController());
    return player && player->player()->playbackState() == media::MoviePlaybackState::Playing;
  }));
  // Duration and size come from probing the served clip, so a tolerance of 0.2 s is allowed on the
  // length.
  EXPECT_NEAR(player->player()->duration(), devserver::DemoBackend::kClipSeconds, 0.2);
  EXPECT_EQ(player->player()->naturalSize(), gfx::Size(320, 180));
  // settle() lets the play report get its reply before the clock moves.
  ASSERT_TRUE(settle());  // the play report has its answer
  advance(2);
  EXPECT_NE(ui::screenDump(delegate->window()).find("playing 0:02 / 0:06"), std::string::npos);
  // Starting 2 s in and advancing the full clip length goes past the end. The dump then shows
  // "ended 0:06 / 0:06", a remaining time of "-0:00", and the player still on top.
  advance(devserver::DemoBackend::kClipSeconds);
  ASSERT_TRUE(settle());
  runUntilIdle();
  const std::string screen = ui::screenDump(delegate->window());
  EXPECT_NE(screen.find("top DWVideoViewController"), std::string::npos) << screen;
  EXPECT_NE(screen.find("media::MoviePlayerView"), std::string::npos) << screen;
  EXPECT_NE(screen.find("ended 0:06 / 0:06"), std::string::npos) << screen;
  EXPECT_NE(screen.find("'0:06'"), std::string::npos) << screen;
  EXPECT_NE(screen.find("'-0:00'"), std::string::npos) << screen;
  // Reaching the end sends exactly one end report.
  EXPECT_EQ(demo.server().requestsForPath("/analytics/metric/video/end").size(), 1u);
  demo.stop();
}

TEST_F(DemoLaunchTest, WithAdsOnAnInterstitialIsAskedOfTheDemoAdServer) {
  // Ads must be on before launch, because the configuration read at launch enables all three ad
  // kinds checked below.
  demo.setAdsEnabled(true);
  launch();
  ASSERT_TRUE(waitForMenu());
  auto config = DWConfigManager::sharedManager();
  EXPECT_TRUE(config->interstitialAdsEnabled());
  EXPECT_TRUE(config->prerollAdsEnabled());
  EXPECT_TRUE(config->areInFeedAdsEnabled());

  // (The home page's recent videos may ask for their in-list ad meanwhile.)
  auto requestFor = [&](const std::string& unit) -> std::optional<devserver::RecordedRequest> {
    // Returns the first recorded request with the wanted unit and ignores any others, such as an
    // in-list ad request from the home page.
    for (const auto& r : demo.adServer().adRequests())
      if (r.param("uid") == unit) return r;
    return std::nullopt;
  };
  // Posting this notification is what asks for the interstitial.
  fnd::NotificationCenter::defaultCenter().post(kDWShowInterstitialAdNotification);
  ASSERT_TRUE(runUntil([&] { return requestFor("tidewater-interstitial").has_value(); }));
  auto request = *requestFor("tidewater-interstitial");
  EXPECT_EQ(request.param("aid"), "tidewater-demo");
  EXPECT_EQ(request.param("network"), "w");
  EXPECT_EQ(request.param("appname"), devserver::DemoBackend::kChannelName);
  // The ad arrives, is measured and plays in a window of its own over the
  // application, which has its window back once the ad is closed.
  ASSERT_TRUE(runUntil([&] { return !demo.adServer().beacons().empty(); }));
  ASSERT_TRUE(runUntil([&] { return posted(DWAdInterstitialStartedNotification) == 1; }));
  auto key = ui::Application::shared()->keyWindow();
  // While the ad plays, the key window is the ad's own, not the application's.
  ASSERT_NE(key, delegate->window());
  EXPECT_NE(ui::screenDump(key).find("DWInterstitialView"), std::string::npos) << ui::screenDump(key);
  EXPECT_TRUE(config->didInterstitialStartPlaying());
  // Dismissing through the ad SDK's notification must post the closed notification once and give
  // the key window back.
  fnd::NotificationCenter::defaultCenter().post(kDWIODismissInterstitial);
  ASSERT_TRUE(runUntil([&] { return posted(DWAdInterstitialClosedNotification) == 1; }));
  EXPECT_EQ(ui::Application::shared()->keyWindow(), delegate->window());
  EXPECT_FALSE(config->isInterstitialPlaying());
  // No video error may be posted on the way.
  EXPECT_EQ(posted(kDWInterstitialShowVideoError), 0u);
  demo.stop();
}

TEST_F(DemoLaunchTest, TheLaunchShowsTheLoginLandingWhichTheGuestButtonPasses) {
  launch();
  ASSERT_TRUE(waitForMenu());
  // The curtain lifts once the home page and the logo have come (their
  // transfers may still run when the menu is there), 3.05 s later.
  ASSERT_TRUE(runUntil([] { return DriftWellBuilderSDK::sharedSDK()->isCurtainLifted(); }, kLaunchWaitSeconds));
  tryItOutFirst();
  EXPECT_FALSE(DWUserManager::sharedManager()->isUserLoggedIn());
  // The guest path sets no login type.
  EXPECT_FALSE(DWUserManager::sharedManager()->getLoginType());
  // A second tap attempt fails because the landing is gone.
  EXPECT_FALSE(DemoWalk::tryItOutFirst()) << "no landing left to pass";
  demo.stop();
}

TEST_F(DemoLaunchTest, TheTourPagesThroughAChannelAndShowsTheLikesAndTheSearchScreens) {
  launch();
  ASSERT_TRUE(waitForMenu());
  advance(3.05);
  tryItOutFirst();
  DemoTour tour;
  // The tour has 12 steps, run in order; each step's result is awaited before the next step runs.
  ASSERT_EQ(tour.steps().size(), 12u);
  auto content = container()->contentController();
  // A lambda, so each poll reads the current top controller rather than one fixed when it was
  // taken.
  auto top = [&] { return content->topViewController(); };

  tour.runStep(0);
  std::shared_ptr<DWChannelViewController> page;
  ASSERT_TRUE(runUntil([&] {
    page = std::dynamic_pointer_cast<DWChannelViewController>(top());
    // Waits until exactly one page has loaded, so the 24 videos counted below are the first
    // page's.
    return page && page->channel() && page->channel()->channelID() == DemoTour::kChannelID && page->pages() == 1;
  }));
  EXPECT_EQ(page->videos().size(), 24u);
  tour.runStep(1);
  ASSERT_TRUE(runUntil([&] { return page->pages() == 2; })) << "the end of the first page asks for the second";
  // The second page brings 6 more videos: 24 + 6 = 30.
  EXPECT_EQ(page->videos().size(), 30u);
  tour.runStep(2);
  tour.runStep(3);
  ASSERT_TRUE(runUntil([&] { return !page->searchVideos().empty(); }));
  EXPECT_TRUE(page->isSearchVisible());

  tour.runStep(4);
  ASSERT_TRUE(runUntil([&] { return std::dynamic_pointer_cast<DWWatchLaterViewController>(top()) != nullptr; }));
  ASSERT_TRUE(runUntil([&] {
    for (const auto& a : ui::AlertJournal::shared()->visibleAlerts())
      if (a->message() == "Please login to see Favs videos.") return true;
    return false;
  }));

  tour.runStep(5);
  std::shared_ptr<DWSearchViewController> search;
  ASSERT_TRUE(runUntil([&] {
    search = std::dynamic_pointer_cast<DWSearchViewController>(top());
    return search && !search->searchVideos().empty();
  }));
  // The search screen raises no alert for a guest, unlike favourites.
  EXPECT_TRUE(ui::AlertJournal::shared()->visibleAlerts().empty());
  tour.runStep(6);
  ASSERT_TRUE(tour.searchAsYouType());
  ASSERT_TRUE(runUntil([&] { return !tour.searchAsYouType()->videos().empty(); }));
  EXPECT_EQ(tour.searchAsYouType()->searchBar()->text(), DemoTour::kTypedQuery);

  tour.runStep(7);
  std::shared_ptr<DW_RSSViewController> feed;
  ASSERT_TRUE(runUntil([&] {
    feed = std::dynamic_pointer_cast<DW_RSSViewController>(top());
    // Ready when 20 items are in and loading has stopped.
    return feed && feed->rssItems().count() == 20 && !feed->loading();
  }));
  EXPECT_EQ(feed->tableHeaderView()->nameLabel()->text(), devserver::DemoBackend::kRSSFeedName);
  tour.runStep(8);
  std::shared_ptr<DW_RSSDetailsViewController> article;
  ASSERT_TRUE(runUntil([&] {
    article = std::dynamic_pointer_cast<DW_RSSDetailsViewController>(top());
    return article && article->webView()->request().has_value();
  }));
  // The article shown is the feed's first item.
  EXPECT_EQ(article->rssItem(), feed->rssItems().itemAt(0));
  EXPECT_NE(article->webView()->html().find("forty-two"), std::string::npos);
  tour.runStep(9);
  std::shared_ptr<DWTwitterViewController> twitter;
  ASSERT_TRUE(runUntil([&] {
    twitter = std::dynamic_pointer_cast<DWTwitterViewController>(top());
    // The first page of tweets holds 12.
    return twitter && twitter->content().count() == 12u;
  }));
  EXPECT_EQ(twitter->channel()->channelID(), DemoTour::kTwitterFeedID);
  ASSERT_TRUE(twitter->feedInfo());
  EXPECT_EQ(twitter->feedInfo()->name(), devserver::DemoTwitterFeed::kScreenName);
  tour.runStep(10);
  // The older page repeats the last tweet shown, which is dropped.
  ASSERT_TRUE(runUntil([&] { return twitter->content().count() == 20u && !twitter->loading(); }));
  tour.runStep(11);
  std::shared_ptr<DWTumblrViewController> tumblr;
  ASSERT_TRUE(runUntil([&] {
    tumblr = std::dynamic_pointer_cast<DWTumblrViewController>(top());
    // Ready when six posts are in and loading has stopped.
    return tumblr && tumblr->socialItems().count() == 6u && !tumblr->loading();
  }));
  EXPECT_EQ(tumblr->title(), devserver::DemoTumblr::kFeedName);
  EXPECT_EQ(tumblr->feedInfo().screenName(), "tidewater");
  demo.stop();
}

TEST_F(DemoLaunchTest, TheAccountWalkSignsUpSignsOutAndLogsInAgain) {
  launch();
  ASSERT_TRUE(waitForMenu());
  std::vector<std::string> reached;
  std::optional<std::pair<bool, std::string>> ended;
  DemoWalk walk([&](const std::string& name) { reached.push_back(name); },
                [&](bool ok, const std::string& name) { ended = {ok, name}; });
  // The random suffix means the log check below searches for a password used only in this run.
  const std::string password = "walk-" + fnd::makeUUIDString().substr(0, 8);
  walk.start(DemoWalk::accountSteps(password));
  // The walk reports its end through the second callback and may take up to 120 s of polling.
  ASSERT_TRUE(runUntil([&] { return ended.has_value(); }, 120));
  EXPECT_TRUE(ended->first) << "stopped at " << ended->second;
  // Every step of the walk was reached, not only its end.
  EXPECT_EQ(reached.size(), DemoWalk::accountSteps(password).size());

  // Signing up, signing out and logging in again leaves exactly one account on the backend.
  EXPECT_EQ(demo.accounts().accountCount(), 1u);
  auto user = DWUserManager::sharedManager();
  EXPECT_TRUE(user->isUserLoggedIn());
  EXPECT_EQ(user->getEmail(), DemoWalk::kEmail);
  EXPECT_EQ(user->getUserValueByKey("firstName"), DemoWalk::kFirstName);
  EXPECT_EQ(user->getUserValueByKey("gender"), "FEMALE");
  EXPECT_EQ(user->getUserValueByKey("birthday"), "04-05-1990");
  // The profile saved on the way kept its location on the backend.
  EXPECT_EQ(user->getUserValueByKey("country"), DemoWalk::kLocation);
  EXPECT_EQ(demo.server().requestsForPath("/dwbbuilder/client/user/update").size(), 1u);
  const auto logins = demo.server().requestsForPath("/dwbbuilder/client/user/login");
  // Exactly two login requests reach the backend over the walk.
  EXPECT_EQ(logins.size(), 2u);
  // The password went to the backend, and nowhere into the log.
  EXPECT_EQ(fnd::logJournal().find(password), std::string::npos);
  demo.stop();
}

}  // namespace
