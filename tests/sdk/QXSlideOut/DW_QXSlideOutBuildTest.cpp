/*
 * Exercises building the slide-out menu from a group reply. It covers the section layout, tags,
 * the screen each child gets, the channel list stored in the config, outside pages, start and home
 * screens, tint, opening and closing rows for each login state, the sign-out and stop-simulation
 * actions, observers, the shared status-bar backing, the option reset and icon loading. Each test
 * plans a build with DW_QXPlanMenuBuild and hands the plan to a container made by the fixture;
 * runUntilIdle drains the work the build queues. Group children take tags from 1000 in reply
 * order.
 */
#include <gtest/gtest.h>

#include "SlideOutFixture.h"
#include "sdk/QXSlideOut/testing/DW_QXSlideOutNavigationControllerTestPeer.h"
#include "support/HostileAddresses.h"
#include "fnd/ProcessState.h"
#include "fnd/UserDefaults.h"
#include "sdk/QXSlideOut/DW_QXMenuBuildPlan.h"
#include "sdk/QXSlideOut/DW_QXSlideOutGlobals.h"
#include "sdk/ViewControllers/accounts/DWProfileEditViewController.h"
#include "sdk/ViewControllers/accounts/DWSettingsViewController.h"
#include "sdk/ViewControllers/catalogue/DWChannelViewController.h"
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"
#include "sdk/ViewControllers/catalogue/DWWatchLaterViewController.h"
#include "sdk/ViewControllers/social/DWFacebookViewController.h"
#include "sdk/ViewControllers/social/DWTumblrViewController.h"
#include "sdk/ViewControllers/social/DW_RSSViewController.h"
#include "ui/AlertView.h"
#include "ui/testing/ApplicationTestPeer.h"
#include "ui/testing/NotificationJournal.h"
#include "gfx/Image.h"

#include <httplib.h>
#include <thread>

namespace {

using namespace slideout_test;

class DW_QXSlideOutBuildTest : public SlideOutTest {
protected:
  // Five children in two groups. The podcast feed uses up a tag but gets no row, so the rows are
  // tagged 1000, 1001, 1002 and 1004.
  json reply() const {
    return json{{"groups", json::array({group("Videos", json::array({child("CHANNEL", "VIDEOS", "News", 11),
                                                                      child("FEED", "TUMBLR", "Blog", 12)})),
                                         group("Social", json::array({child("FEED", "FACEBOOK", "Fb", 13),
                                                                      child("FEED", "PODCAST", "Skip", 14),
                                                                      child("RSS", "", "Feed", 15)}))})}};
  }
};

TEST_F(DW_QXSlideOutBuildTest, GroupSectionsTagsAndScreens) {
  makeContainer();
  container->reloadMenuWithResponse(DW_QXPlanMenuBuild(reply()));
  const auto& m = container->menuItems();
  ASSERT_EQ(m.numberOfSections(), 4u);  // opening, two groups, closing
  EXPECT_EQ(m.sections()[1].title, "Videos");
  EXPECT_EQ(tags(1), (std::vector<std::int32_t>{1000, 1001}));
  EXPECT_EQ(tags(2), (std::vector<std::int32_t>{1002, 1004}));  // 1003 skipped
  // With nobody logged in, the closing section offers sign-up before settings.
  EXPECT_EQ(titles(3), (std::vector<std::string>{"Sign up", "Settings"}));

  auto news = std::dynamic_pointer_cast<DWChannelViewController>(entry(1000).controller);
  ASSERT_TRUE(news);
  // The screen is of the exact class, not a subclass, and its channel carries the child's numeric
  // id as text.
  EXPECT_EQ(typeid(*news), typeid(DWChannelViewController));
  EXPECT_EQ(news->channel()->channelID(), "11");
  EXPECT_TRUE(entry(1000).needTrimm);
  auto blog = std::dynamic_pointer_cast<DWTumblrViewController>(entry(1001).controller);
  ASSERT_TRUE(blog);
  EXPECT_TRUE(blog->needReload());
  EXPECT_TRUE(std::dynamic_pointer_cast<DWFacebookViewController>(entry(1002).controller));
  EXPECT_TRUE(std::dynamic_pointer_cast<DW_RSSViewController>(entry(1004).controller));
  EXPECT_TRUE(std::dynamic_pointer_cast<DWSettingsViewController>(entry(kDWMenuTagSettings).controller));
  const auto& stored = container->storedResponse();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->groups.size(), 2u);
  // The first channel screen of the first group becomes the default screen.
  EXPECT_EQ(container->defaultViewController(), news);
  // The store's channel list: every child, the skipped one included, in reply order.
  const auto& channels = DWConfigManager::sharedManager()->channels();
  ASSERT_TRUE(channels);
  std::vector<std::string> ids;
  for (const auto& channel : *channels) ids.push_back(channel->channelID().value_or(""));
  EXPECT_EQ(ids, (std::vector<std::string>{"11", "12", "13", "14", "15"}));
}

TEST_F(DW_QXSlideOutBuildTest, TheStoresChannelListFromThePlanIsTheOneFromTheReply) {
  // The last reply mixes a number, a text, an empty object and children given as text, so both
  // paths must agree on malformed input as well.
  const json odd = json{{"contentId", 7}, {"contentType", "PAGE"}, {"pageContentUrl", "http://a.example/x y"},
                        {"pageAction", "INTERNAL"}, {"order", 3}};
  const json replies[] = {
      json::object(),
      json{{"groups", "x"}},
      reply(),
      json{{"groups", json::array({5, json{{"children", "x"}}, json{{"children", json::array({odd, 5, "x"})}},
                                   json{{"name", "G"}, {"children", json::array({json::object()})}}})}},
  };
  // Collects six fields per channel. value() throws when the list is absent, so every reply, even
  // an empty object, must leave a list in the config.
  auto fields = [](const std::optional<std::vector<std::shared_ptr<DWChannel>>>& list) {
    std::vector<std::vector<std::optional<std::string>>> out;
    for (const auto& c : list.value())
      out.push_back({c->channelID(), c->channelType(), c->subtype(), c->name(), c->pageAction(), c->pageContentUrl()});
    return out;
  };
  for (const auto& r : replies) {
    SCOPED_TRACE(r.dump());
    // The list parsed straight from the reply is the reference, and the plan's list stored over it
    // must match it field for field.
    config->setChannelsWithData(r);
    const auto fromReply = fields(config->channels());
    config->setChannels(DW_QXPlanMenuBuild(r).channels());
    EXPECT_EQ(fields(config->channels()), fromReply);
  }
}

TEST_F(DW_QXSlideOutBuildTest, EveryBuildGivesItsScreensChannelsOfTheirOwn) {
  makeContainer();
  container->reloadMenuWithResponse(DW_QXPlanMenuBuild(reply()));
  auto first = std::dynamic_pointer_cast<DWChannelViewController>(entry(1000).controller);
  ASSERT_TRUE(first && first->channel());
  // Renaming the first build's channel must not show up after a rebuild from the stored reply,
  // which makes new channel objects with the reply's values.
  first->channel()->setName(std::string("Renamed"));
  container->reloadMenuWithStoredResponse();
  auto second = std::dynamic_pointer_cast<DWChannelViewController>(entry(1000).controller);
  ASSERT_TRUE(second && second->channel());
  EXPECT_NE(second->channel(), first->channel());
  EXPECT_EQ(second->channel()->name(), "News");
  EXPECT_EQ(second->channel()->channelID(), "11");
  // The screen's channel is also not one of the objects in the config's list.
  for (const auto& channel : *DWConfigManager::sharedManager()->channels()) EXPECT_NE(channel, second->channel());
}

TEST_F(DW_QXSlideOutBuildTest, OutsidePageIsAnActionThatOpensTheAddress) {
  makeContainer();
  container->reloadMenuWithResponse(DW_QXPlanMenuBuild(json{
      {"groups", json::array({group("G", json::array({json{{"contentType", "PAGE"}, {"pageAction", "EXTERNAL"},
                                                            {"pageContentUrl", "http://pages.example/a b"},
                                                            {"name", "Web"}},
                                                      child("CHANNEL", "VIDEOS", "News", 11)}))})}}));
  // The outside page takes its own fixed tag, not one from the run starting at 1000, so the
  // channel after it still gets 1000.
  EXPECT_EQ(tags(1), (std::vector<std::int32_t>{kDWMenuTagOutsidePage, 1000}));
  EXPECT_TRUE(entry(kDWMenuTagOutsidePage).isAction);
  container->switchToControllerTagged(kDWMenuTagOutsidePage);
  // The address opens with its space removed: "a b" becomes "ab".
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).back(), "http://pages.example/ab");
}

// An outside page of the build description once opened whatever it named,
// "javascript:" included.
TEST_F(DW_QXSlideOutBuildTest, AHostileOutsidePageOpensNothing) {
  makeContainer();
  // The list of opened addresses is never cleared in this loop, so it must still be empty after
  // every address. Each address still yields an action row, but switching to it opens nothing.
  for (const auto& address : testing_support::hostileAddresses()) {
    container->reloadMenuWithResponse(DW_QXPlanMenuBuild(json{
        {"groups", json::array({group("G", json::array({json{{"contentType", "PAGE"}, {"pageAction", "EXTERNAL"},
                                                              {"pageContentUrl", address}, {"name", "Web"}}}))})}}));
    ASSERT_TRUE(entry(kDWMenuTagOutsidePage).isAction) << testing_support::shown(address);
    container->switchToControllerTagged(kDWMenuTagOutsidePage);
    EXPECT_TRUE(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).empty()) << testing_support::shown(address);
  }
}

TEST_F(DW_QXSlideOutBuildTest, StartScreenIsSwitchedToOnceWhenHomeIsOff) {
  makeContainer();
  container->reloadMenuWithResponse(DW_QXPlanMenuBuild(reply()));
  // The build queues the start switch, which runs only once pending work is drained.
  EXPECT_FALSE(topScreen());  // queued, not yet run
  runUntilIdle();
  EXPECT_EQ(topScreen(), entry(1000).controller);
  EXPECT_TRUE(container->didAssignStartViewController());
  // A later build does not switch again: the selected screen is now the old one.
  container->reloadMenuWithResponse(DW_QXPlanMenuBuild(reply()));
  runUntilIdle();
  // The new build made a new screen for entry 1000, and the screen on top is still the earlier
  // one.
  EXPECT_NE(topScreen(), entry(1000).controller);
}

TEST_F(DW_QXSlideOutBuildTest, HomeIsSelectedAtTheEndUnlessReturningToTheLastScreen) {
  config->setAreHomeEnabled(true);
  makeContainer();
  container->reloadMenuWithResponse(DW_QXPlanMenuBuild(reply()));
  // With home on, the home screen is on top as soon as the build returns, without draining queued
  // work.
  EXPECT_TRUE(std::dynamic_pointer_cast<DWHomeViewController>(topScreen()));
  auto home = container->homeViewController();
  container->switchToControllerTagged(1000);
  // Asking to return to the last screen makes the next build keep the channel screen on top
  // instead of selecting home.
  container->setNeedToBackToLastController(true);
  container->reloadMenuWithResponse(DW_QXPlanMenuBuild(reply()));
  runUntilIdle();
  EXPECT_TRUE(std::dynamic_pointer_cast<DWChannelViewController>(topScreen()));
  EXPECT_EQ(container->homeViewController(), home);  // kept across builds
}

TEST_F(DW_QXSlideOutBuildTest, TintComesFromSevenCharacterMenuText) {
  makeContainer();
  // With the leading "#", the seven-character menu text colour tints the icons. Every pixel with
  // any alpha must be full red with no green.
  config->setStoredBuildInfo(json{{"androidUI", {{"menu_channel_text", "#FF0000"}}}});
  container->setupMenu();
  container->updateMenuWithResponse(DW_QXPlanMenuBuild(reply()));
  // The finish of the build resets the options; the icons kept their tint.
  auto icon = std::get<std::shared_ptr<gfx::Image>>(entry(1000).icon);
  ASSERT_TRUE(icon);
  bool sawRed = false;
  for (int y = 0; y < icon->pixelHeight(); ++y)
    for (int x = 0; x < icon->pixelWidth(); ++x) {
      auto p = icon->pixel(x, y);
      if (p.a > 0) {
        EXPECT_EQ(p.r, 255);
        EXPECT_EQ(p.g, 0);
        sawRed = true;
      }
    }
  EXPECT_TRUE(sawRed);
  // Without the "#" the text is not taken as a tint, and the icon pixels stay white.
  config->setStoredBuildInfo(json{{"androidUI", {{"menu_channel_text", "FF0000"}}}});
  container->reloadMenuWithResponse(DW_QXPlanMenuBuild(reply()));
  icon = std::get<std::shared_ptr<gfx::Image>>(entry(1000).icon);
  for (int y = 0; y < icon->pixelHeight(); ++y)
    for (int x = 0; x < icon->pixelWidth(); ++x) {
      if (icon->pixel(x, y).a > 0) {
        EXPECT_EQ(icon->pixel(x, y).g, 255);  // white
      }
    }
}

// One login setup and the rows expected at both ends of the menu. watchLaterSection says whether a
// Favs section sits between them.
struct VariantCase {
  bool loggedIn, disableLogin, watchLater, preview;
  std::vector<std::string> firstSection, lastSection;
  bool watchLaterSection;
};

TEST_F(DW_QXSlideOutBuildTest, OpeningAndClosingVariants) {
  // A logged-in user gets a profile row and Sign Out. Disabling login drops both and the sign-up
  // row, which leaves only Settings. Watch later adds its own section even when logged out, and
  // preview mode puts Stop Simulation before Settings.
  const std::vector<VariantCase> cases = {
      {false, false, false, false, {}, {"Sign up", "Settings"}, false},
      {true, false, false, false, {"Ann Lee"}, {"Sign Out", "Settings"}, false},
      {true, true, true, false, {}, {"Settings"}, false},
      {false, false, true, false, {}, {"Sign up", "Settings"}, true},
      {false, true, false, true, {}, {"Stop Simulation", "Settings"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.loggedIn << c.disableLogin << c.watchLater << c.preview);
    if (c.loggedIn)
      logIn();
    else
      user->logout();
    config->setDisableLogin(c.disableLogin);
    config->setAreWatchLaterEnabled(c.watchLater);
    makeContainer();
    container->setIsSimulator(c.preview);
    // An empty reply gives no group sections, so only the opening, the optional watch-later and
    // the closing sections remain.
    container->reloadMenuWithResponse(DW_QXPlanMenuBuild(json::object()));
    const auto& m = container->menuItems();
    EXPECT_EQ(titles(0), c.firstSection);
    EXPECT_EQ(titles(m.numberOfSections() - 1), c.lastSection);
    EXPECT_EQ(m.numberOfSections(), c.watchLaterSection ? 3u : 2u);
    if (c.watchLaterSection) {
      EXPECT_EQ(tags(1), (std::vector<std::int32_t>{kDWMenuTagWatchLater}));
      EXPECT_TRUE(std::dynamic_pointer_cast<DWWatchLaterViewController>(entry(kDWMenuTagWatchLater).controller));
      EXPECT_EQ(entry(kDWMenuTagWatchLater).title, "Favs");
    }
    if (c.loggedIn && !c.disableLogin) {
      EXPECT_TRUE(std::dynamic_pointer_cast<DWProfileEditViewController>(entry(kDWMenuTagProfile).controller));
      EXPECT_FALSE(entry(kDWMenuTagProfile).needTrimm);
    }
    // Dropping the root controller releases the container before the next case makes a new one.
    window->setRootViewController(nullptr);
  }
}

TEST_F(DW_QXSlideOutBuildTest, ProfileTitleFallsBackToProfile) {
  logIn("", "");
  makeContainer();
  // Empty names fall back to "Profile". Otherwise the first and last names are joined with a
  // space, so "Bob" and an empty last name give "Bob ".
  EXPECT_EQ(titles(0), (std::vector<std::string>{"Profile"}));
  logIn("Bob", "");
  container->reloadMenuWithResponse(DW_QXPlanMenuBuild(json::object()));
  EXPECT_EQ(titles(0), (std::vector<std::string>{"Bob "}));
}

TEST_F(DW_QXSlideOutBuildTest, SignOutLogsOutRebuildsSelectsHomeAndShowsTheAlertForOneAndAHalfSeconds) {
  config->setAreHomeEnabled(true);
  logIn();
  makeContainer();
  container->reloadMenuWithResponse(DW_QXPlanMenuBuild(json::object()));
  // Settings is selected first, so the test can see sign-out replace it with home.
  container->switchToControllerTagged(kDWMenuTagSettings);
  container->switchToControllerTagged(kDWMenuTagSignOut);
  EXPECT_FALSE(user->isUserLoggedIn());
  EXPECT_EQ(titles(container->menuItems().numberOfSections() - 1), (std::vector<std::string>{"Sign up", "Settings"}));
  EXPECT_FALSE(container->menuItems().indexPathForTag(kDWMenuTagProfile));
  EXPECT_TRUE(std::dynamic_pointer_cast<DWHomeViewController>(topScreen()));
  auto alerts = ui::AlertJournal::shared();
  ASSERT_TRUE(alerts->topAlert());
  EXPECT_EQ(alerts->topAlert()->title(), "Signed Out");
  EXPECT_EQ(alerts->topAlert()->message(), "You have been successfully signed out");
  // The alert is still there after 1.4 seconds and gone after 1.6, so it closes itself at 1.5.
  EXPECT_TRUE(alerts->topAlert()->closesByItself());
  advance(1.4);
  EXPECT_TRUE(alerts->topAlert());
  advance(0.2);
  EXPECT_FALSE(alerts->topAlert());
}

TEST_F(DW_QXSlideOutBuildTest, StopSimulationClearsAndRestartsTheLaunch) {
  makeContainer();
  container->setIsSimulator(true);
  fnd::UserDefaults::standard()->setBool("showApplication", true);
  container->reloadMenuWithResponse(DW_QXPlanMenuBuild(json::object()));
  container->switchToControllerTagged(kDWMenuTagStopSimulation);
  // Stopping clears the stored launch flag, posts the show-application notification and removes
  // the container's reload-menu observer.
  EXPECT_FALSE(fnd::UserDefaults::standard()->hasKey("showApplication"));
  EXPECT_EQ(ui::testing::NotificationJournal::shared()->lastName(), "ShowApplicationNotification");
  EXPECT_FALSE(fnd::NotificationCenter::defaultCenter().hasObserver(container.get(), "DWNotificationReloadMenu"));
}

TEST_F(DW_QXSlideOutBuildTest, ObserversAreRegisteredOnceHoweverOftenTheMenuIsRebuilt) {
  makeContainer();
  auto& center = fnd::NotificationCenter::defaultCenter();
  // The count is taken after the container is made, so the three rebuilds must add no observers.
  const auto before = center.observerCount("content has finished loading");
  for (int i = 0; i < 3; ++i) container->reloadMenuWithResponse(DW_QXPlanMenuBuild(reply()));
  EXPECT_EQ(center.observerCount("content has finished loading"), before);
  EXPECT_EQ(center.observerCount("DWNotificationReloadMenu"), 1u);
  EXPECT_EQ(center.observerCount("com.rodidiv.dwiossdk.interstitialcomplete"), 1u);
  // One reload notification rebuilds once.
  container->setStoredResponse(DW_QXPlanMenuBuild(reply()));
  center.post("DWNotificationReloadMenu");
  EXPECT_EQ(container->menuItems().numberOfSections(), 4u);
}

TEST_F(DW_QXSlideOutBuildTest, StatusBarBackingIsSharedAndForgottenOnResetWithoutNewResetHandlers) {
  makeContainer();
  // The backing is a process-wide value that every container shares until the process state is
  // reset.
  auto backing = DW_QXSlideOutNavigationController::statusBarBack();
  ASSERT_TRUE(backing);
  makeContainer();
  EXPECT_EQ(DW_QXSlideOutNavigationController::statusBarBack(), backing);
  fnd::resetProcessState();
  EXPECT_FALSE(DW_QXSlideOutNavigationController::statusBarBack());
  // Repeated make-and-reset rounds must not add reset handlers, so the container registers its
  // handler at most once.
  const auto handlers = fnd::resetHandlerCount();
  for (int i = 0; i < 3; ++i) {
    makeContainer();
    EXPECT_TRUE(DW_QXSlideOutNavigationController::statusBarBack());
    fnd::resetProcessState();
  }
  EXPECT_EQ(fnd::resetHandlerCount(), handlers);
}

TEST_F(DW_QXSlideOutBuildTest, FinishResetsTheOptionsToTheDefaults) {
  makeContainer();
  container->reloadMenuWithResponse(DW_QXPlanMenuBuild(reply()));
  runUntilIdle();
  // After the finish no header font size is set, and the font option falls back to its default
  // size of 18.
  EXPECT_EQ(DW_QXSlideOutGlobals::floatOption(container->options(), QXOptionsHeaderFont), std::nullopt);
  EXPECT_EQ(DW_QXSlideOutGlobals::fontOption(container->options(), QXOptionsHeaderFont)->size, 18);
}

TEST_F(DW_QXSlideOutBuildTest, ThumbnailsLoadWithoutBlockingTheBuild) {
  makeContainer();
  std::vector<std::pair<std::string, std::function<void(std::shared_ptr<gfx::Image>)>>> pending;
  // The loader only records each request, so the test decides when each thumbnail arrives and what
  // it holds.
  container->setImageLoader([&](const std::string& address, auto done) { pending.emplace_back(address, done); });
  json c = child("CHANNEL", "VIDEOS", "News", 11);
  c["thumb"] = "http://img.example/t.png";
  container->reloadMenuWithResponse(DW_QXPlanMenuBuild(json{{"groups", json::array({group("G", json::array({c}))})}}));
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].first, "http://img.example/t.png");
  EXPECT_TRUE(entry(1000).needTrimm);  // the bundle icon until the picture arrives
  auto picture = gfx::Image::make(10, 10, gfx::Color::blueColor());
  // Delivering the picture replaces the icon and clears needTrimm.
  pending[0].second(picture);
  EXPECT_EQ(std::get<std::shared_ptr<gfx::Image>>(entry(1000).icon), picture);
  EXPECT_FALSE(entry(1000).needTrimm);
  // A picture that arrives after a rebuild does not touch the new model.
  container->reloadMenuWithResponse(DW_QXPlanMenuBuild(json{{"groups", json::array({group("G", json::array({c}))})}}));
  auto rebuilt = std::get<std::shared_ptr<gfx::Image>>(entry(1000).icon);
  // pending[1] is the rebuilt entry's request. A null image leaves the bundle icon and its trim
  // flag in place.
  pending[1].second(nullptr);  // no image: the bundle icon stays
  EXPECT_EQ(std::get<std::shared_ptr<gfx::Image>>(entry(1000).icon), rebuilt);
  EXPECT_TRUE(entry(1000).needTrimm);
}

TEST_F(DW_QXSlideOutBuildTest, ProfileIconUpdates) {
  logIn();
  makeContainer();
  auto photo = gfx::Image::make(4, 4, gfx::Color::redColor());
  container->updateProfileIconWithImage(photo);
  EXPECT_EQ(std::get<std::shared_ptr<gfx::Image>>(entry(kDWMenuTagProfile).icon), photo);
  // A null photo replaces it with a different image. The image-updated notification then reads the
  // stored photo and gives no icon while none is stored.
  container->updateProfileIconWithImage(nullptr);
  EXPECT_NE(std::get<std::shared_ptr<gfx::Image>>(entry(kDWMenuTagProfile).icon), photo);
  fnd::NotificationCenter::defaultCenter().post("UserImageUpdated");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(entry(kDWMenuTagProfile).icon));
  user->storeUserPhoto(photo);
  fnd::NotificationCenter::defaultCenter().post("UserImageUpdated");
  EXPECT_TRUE(std::holds_alternative<std::shared_ptr<gfx::Image>>(entry(kDWMenuTagProfile).icon));
}

TEST_F(DW_QXSlideOutBuildTest, ProfilePhotoIsFetchedForLaterBuildsWhileTheEntryKeepsTheAvatar) {
  httplib::Server server;
  auto photo = gfx::Image::make(6, 6, gfx::Color::blueColor());
  const auto png = *photo->pngData();
  int requests = 0;
  // The local server counts requests, so the test can tell whether a later build fetches again.
  server.Get("/me.png", [&](const httplib::Request&, httplib::Response& res) {
    ++requests;
    res.set_content(std::string(png.begin(), png.end()), "image/png");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  user->loginSucceededWithId(7, std::string("key"));
  user->storeUserProfile(DWUserProfile(json{{"firstName", "Ann"}, {"lastName", "Lee"},
                                           {"thumb", "http://127.0.0.1:" + std::to_string(port) + "/me.png"}}));
  makeContainer();
  // While the fetch runs, the profile row shows a placeholder avatar, not the 6-pixel photo.
  const auto* avatar = std::get_if<std::shared_ptr<gfx::Image>>(&entry(kDWMenuTagProfile).icon);
  ASSERT_TRUE(avatar && *avatar);
  EXPECT_NE((*avatar)->pixelWidth(), 6);
  // runUntil waits until the fetched photo has been stored for the user.
  EXPECT_TRUE(runUntil([&] { return user->getUserPhoto() != nullptr; }));
  EXPECT_EQ(user->getUserPhoto()->pixelWidth(), 6);
  // The next build takes the stored photo and fetches nothing more.
  container->reloadMenuWithResponse(DW_QXPlanMenuBuild(reply()));
  const auto* stored = std::get_if<std::shared_ptr<gfx::Image>>(&entry(kDWMenuTagProfile).icon);
  ASSERT_TRUE(stored && *stored);
  EXPECT_EQ((*stored)->pixelWidth(), 6);
  runUntilIdle();
  EXPECT_EQ(requests, 1);
  // The server must stop and its thread join before the test's locals go away.
  server.stop();
  thread.join();
}

}  // namespace
