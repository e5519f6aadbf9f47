// The steps of the configuration chain: logo, home background, Facebook
// re-login, and the once-only parts of the launch.
#include <cstdlib>

#include <gtest/gtest.h>

#include "LaunchFixture.h"
#include "fnd/Clock.h"
#include "fnd/Device.h"
#include "fnd/Log.h"
#include "gfx/Image.h"
#include "facebook/Session.h"
#include "sdk/Managers/DWFacebookBackend.h"
#include "sdk/testing/DriftWellBuilderSDKTestPeer.h"
#include "support/FacebookLoginScript.h"
#include "ui/testing/ApplicationDriver.h"

namespace {

using namespace launch_test;

std::string pngText() {
  auto png = gfx::Image::make(4, 4, gfx::Color::redColor())->pngData();
  return std::string(png->begin(), png->end());
}

TEST_F(LaunchTest, LogoIsDownloadedAndKept) {
  setBuildInfo(json{{"ui", json{{"logoImageUrl", server.baseURL() + "/assets/9f3/logo.png"}}}});
  server.setReply("/assets/9f3/logo.png", Reply::text(pngText(), 200, "image/png"));
  launch();
  ASSERT_TRUE(waitForMenu());
  EXPECT_EQ(requests("/assets/9f3/logo.png"), 1u);
  EXPECT_TRUE(fnd::UserDefaults::standard()->dataForKey("logoImageData"));
  EXPECT_EQ(DriftWellBuilderSDK::logoFileNameForURL("http://h/assets/9f3/logo.png"), "9f3_logo.png");
  EXPECT_EQ(DriftWellBuilderSDK::logoFileNameForURL(""), "");
}

TEST_F(LaunchTest, LogoStoredUnderItsNameIsNotDownloaded) {
  std::string url = server.baseURL() + "/assets/9f3/logo.png";
  setBuildInfo(json{{"ui", json{{"logoImageUrl", url}}}});
  config()->saveImage(gfx::Image::make(4, 4, gfx::Color::blueColor()), "9f3_logo.png");
  launch();
  ASSERT_TRUE(waitForMenu());
  EXPECT_EQ(requests("/assets/9f3/logo.png"), 0u);
  EXPECT_TRUE(fnd::UserDefaults::standard()->dataForKey("logoImageData"));
}

TEST_F(LaunchTest, EmptyLogoAddressForgetsTheLogoMissingOneKeepsIt) {
  for (bool empty : {false, true}) {
    fnd::UserDefaults::standard()->setData("logoImageData", fnd::Data{1, 2, 3});
    if (empty) config()->setLogoImageUrl(std::string());
    sdk()->loadLogoImage();
    EXPECT_EQ(fnd::UserDefaults::standard()->hasKey("logoImageData"), !empty);
  }
}

TEST_F(LaunchTest, HomeBackgroundAfterFailedGroupsWithoutHomePage) {
  server.setJSONReply(builder("groups/get"), json{{"status", "ERROR"}});
  setBuildInfo(json{{"appleTvAssetType", json{{"background_screen", "color"}}},
                    {"appleTvUi", json{{"background_screen", "#336699"}}}});
  launch();
  ASSERT_TRUE(runUntil([&] { return posted(kDWNotificationHomeBackgroundIsLoaded) == 1; }));

  // An image address: loaded, handed to the store, then announced.
  server.setReply("/tv/bg.png", Reply::text(pngText(), 200, "image/png"));
  config()->setBuildInfo(json{
      {"appleTvInfo", json{{"appleTvBackground", json{{"1920x1080", server.baseURL() + "/tv/bg.png"}}}}}});
  sdk()->loadHomeBackground();
  ASSERT_TRUE(runUntil([&] { return posted(kDWNotificationHomeBackgroundIsLoaded) == 2; }));
  EXPECT_TRUE(config()->homeBackgroundImage());
  EXPECT_EQ(requests("/tv/bg.png"), 1u);
  // Fetched again, however the picture may have been kept locally.
  sdk()->loadHomeBackground();
  ASSERT_TRUE(runUntil([&] { return posted(kDWNotificationHomeBackgroundIsLoaded) == 3; }));
  EXPECT_EQ(requests("/tv/bg.png"), 2u);
}

TEST_F(LaunchTest, FailedFacebookReloginEndsTheStepTwice) {
  user()->setLoginType("FACEBOOK");
  user()->setEmail("ann@example.com");
  launch();
  ASSERT_TRUE(waitForMenu());
  EXPECT_FALSE(user()->isUserLoggedIn());
  EXPECT_EQ(requests(builder("user/login")), 0u);  // never an e-mail login instead
  // Each end of the step pulls the curtain back once, and each pull-back
  // works off one queued push.
  config()->pushes().push_back(json{{"notification_id", "N-1"}});
  config()->pushes().push_back(json{{"notification_id", "N-2"}});
  advance(3.05);
  EXPECT_TRUE(sdk()->isCurtainLifted());
  EXPECT_EQ(config()->pushes().size(), 1u);
  advance(10);
  EXPECT_TRUE(config()->pushes().empty());
  EXPECT_FALSE(user()->isUIDisallowed());
}

// A Facebook session open at start: the re-login waits for the session's own
// sign-in to finish, but no longer than the re-login's time limit; then the
// start goes on signed out.
class OpenFacebookSessionTest : public LaunchTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OpenFacebookSessionTest, ReloginWaitsForItsLoginForAWhile) {
  const bool answers = GetParam();
  testing_support::FacebookLoginScript script;
  script.push(fb::LoginResult::granted("tok-open", {"public_profile", "email"}));
  fb::Session::openActiveSessionWithReadPermissions({"public_profile", "email"}, true, nullptr);
  runUntilIdle();
  ASSERT_TRUE(user()->facebookSessionIsOpen());
  user()->setLoginType("FACEBOOK");
  user()->setEmail("ann@example.com");

  launch();
  // The step waits for the session: no new login page, no e-mail login,
  // no menu yet. The wait starts with the observer.
  ASSERT_TRUE(runUntil([] {
    return fnd::NotificationCenter::defaultCenter().observerCount(kDWFinishedLoginFacebookNotification) > 0;
  }));
  const double waitEnds = fnd::clock()->monotonic() + kDWFacebookReloginTimeout;
  // Just before the limit, with every reply in: still waiting.
  advance(kDWFacebookReloginTimeout - 1.0 / 64);
  ASSERT_TRUE(settle());
  EXPECT_FALSE(menuBuilt());
  EXPECT_EQ(script.requests().size(), 1u);
  EXPECT_EQ(requests(builder("user/login")), 0u);

  if (answers) {
    fnd::NotificationCenter::defaultCenter().post(kDWFinishedLoginFacebookNotification);
    // At once: the clock stays where it is.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(menuBuilt());
    EXPECT_LT(fnd::clock()->monotonic(), waitEnds);
    advance(1);  // the limit passes: the step does not end a second time
    EXPECT_TRUE(user()->facebookSessionIsOpen());
  } else {
    // At the limit exactly, and no later, the step ends signed out.
    advance(waitEnds - fnd::clock()->monotonic());
    ASSERT_TRUE(settle());
    EXPECT_EQ(fnd::clock()->monotonic(), waitEnds);
    EXPECT_TRUE(menuBuilt());
    EXPECT_FALSE(user()->isUserLoggedIn());
    EXPECT_FALSE(user()->facebookSessionIsOpen());
    EXPECT_EQ(requests(builder("user/login")), 0u);  // never an e-mail login instead
    EXPECT_NE(fnd::logJournal().find("going on signed out"), std::string::npos);
  }
  // One end of the step: one pull-back, which works off one queued push.
  config()->pushes().push_back(json{{"notification_id", "N-1"}});
  config()->pushes().push_back(json{{"notification_id", "N-2"}});
  advance(3.05);
  EXPECT_TRUE(sdk()->isCurtainLifted());
  advance(kDWFacebookReloginTimeout);
  EXPECT_EQ(config()->pushes().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Sessions, OpenFacebookSessionTest, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "Answering" : "NeverAnswering");
});

TEST_F(LaunchTest, FacebookLoginTypeWithoutEmailTriesNothing) {
  user()->setLoginType("FACEBOOK");
  launch();
  ASSERT_TRUE(waitForMenu());
  config()->pushes().push_back(json{{"notification_id", "N-1"}});
  config()->pushes().push_back(json{{"notification_id", "N-2"}});
  advance(13.05);
  EXPECT_EQ(config()->pushes().size(), 1u);  // one end of the step only
}

TEST_F(LaunchTest, FacebookSignInGetsTheBackendOperations) {
  ui::testing::ApplicationDriver::finishLaunching();
  auto backend = DWFacebookBackend::shared();
  EXPECT_TRUE(backend->registerUserWithInfo && backend->fetchUserProfile && backend->uniqueIdentifier &&
              backend->setupAfterLogin);
}

TEST_F(LaunchTest, AppKeyOfTheFirstCallStaysOutsidePreviewMode) {
  DriftWellBuilderSDK::startWithAppKey("first-key", "1");
  DriftWellBuilderSDK::startWithAppKey("second-key", "2");
  EXPECT_EQ(DriftWellSDKAppKey(), "first-key");
  EXPECT_EQ(DriftWellSDKAppBuildID(), "1");
  sdk()->setIsSimulator(true);
  DriftWellBuilderSDK::startWithAppKey("third-key", "3");
  EXPECT_EQ(DriftWellSDKAppKey(), "third-key");
}

TEST_F(LaunchTest, UITestMarkerView) {
  ::setenv("isUITest", "", 1);
  ui::testing::ApplicationDriver::finishLaunching();
  ::unsetenv("isUITest");
  auto window = delegate->window();
  auto screen = fnd::Device::current().screenBounds;
  bool found = false;
  for (const auto& v : window->subviews()) {
    if (v->frame() == gfx::Rect{screen.width - 1, screen.height - 1, 1, 1}) found = true;
  }
  EXPECT_TRUE(found);
}

TEST_F(LaunchTest, MonitorsAndObserversAreMadeOnce) {
  ui::testing::ApplicationDriver::finishLaunching();
  auto server1 = sdk()->serverReach();
  sdk()->didFinishLaunchingApp(std::nullopt);
  EXPECT_EQ(sdk()->serverReach(), server1);
  EXPECT_EQ(center().observerCount(DWBuilderAppStartedNotification), 2u);  // the facade's and the fixture's
  EXPECT_EQ(center().observerCount(ui::kApplicationDidBecomeActiveNotification), 1u);
}

}  // namespace
