// The ad relay, the cast state, and preview mode's entry and exit.
#include <gtest/gtest.h>

#include "LaunchFixture.h"
#include "adsdk/DWHTTPRequestOperation.h"
#include "devserver/AdServer.h"
#include "cast/CastState.h"
#include "fnd/SecretStore.h"
#include "fnd/Calendar.h"
#include "fnd/Crypto.h"
#include "fnd/Device.h"
#include "sdk/ViewControllers/preview/DWSimulatorLoginViewController.h"
#include "sdk/ViewControllers/preview/DWSimulatorProjectsListViewController.h"
#include "sdk/QXSlideOut/DW_QXMenuBuildPlan.h"
#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/testing/ApplicationTestPeer.h"
#include "ui/testing/Dialogs.h"
#include "ui/testing/Synthetic.h"

namespace {

using namespace launch_test;

class AdRelayTest : public LaunchTest {
protected:
  void SetUp() override {
    // The ad server is installed before launch() and the ad settings are applied only after the
    // menu is up. Each test therefore starts with interstitial and preroll ads both enabled, and
    // each has an app id and a unit id ("APP-I"/"UNIT-I", "APP-P"/"UNIT-P") that the request
    // parameters are checked against.
    LaunchTest::SetUp();
    ads.install();
    launch();
    ASSERT_TRUE(waitForMenu());
    auto c = config();
    c->setAreAdsEnabled(true);
    c->setAreInterstitialAdsEnabled(true);
    c->setArePrerollAdsEnabled(true);
    c->setDwioAppIdInterstitial("APP-I");
    c->setDwioAdUnitIdInterstitial("UNIT-I");
    c->setDwioAppIdPreroll("APP-P");
    c->setDwioAdUnitIdPreroll("UNIT-P");
  }
  // Marks user 5 as logged in and stores the given profile; the ad requests read their gender and
  // age targeting from this stored profile.
  void logInWithProfile(const json& profile) {
    user()->loginSucceededWithId(5, std::string("LK-5"));
    user()->storeUserProfile(DWUserProfile(profile));
  }
  // Requests the SDK has started and not yet seen answered.
  static std::size_t adTransfers() { return DWHTTPRequestOperation::operationQueue()->operationCount(); }
  // Waits until at least n ad requests are recorded and returns the nth (1-based). If the wait
  // runs out, it returns an empty RecordedRequest instead of indexing past the end, so the
  // caller's EXPECTs fail rather than the test crashing.
  devserver::RecordedRequest waitForAdRequest(std::size_t n) {
    EXPECT_TRUE(runUntil([&] { return ads.adRequests().size() >= n; }));
    auto all = ads.adRequests();
    return all.size() >= n ? all[n - 1] : devserver::RecordedRequest{};
  }

  // Built on the fixture's server when the fixture is constructed, so it exists before SetUp calls
  // install().
  devserver::AdServer ads{server};
};

TEST_F(AdRelayTest, MissingIdsAnswerWithTheErrorAtOnce) {
  // Dropping only the interstitial unit id is enough: the error is posted synchronously, the
  // playing flag is not set, and no transfer is started.
  config()->setDwioAdUnitIdInterstitial(std::nullopt);
  center().post(kDWShowInterstitialAdNotification);
  EXPECT_EQ(posted(kDWInterstitialShowVideoError), 1u);
  EXPECT_FALSE(config()->isInterstitialPlaying());
  EXPECT_EQ(adTransfers(), 0u);

  // Preroll is checked separately by dropping its app id; the interstitial error count stays at 1
  // because the two notifications post different errors.
  config()->setDwioAppIdPreroll(std::nullopt);
  center().post(kDWShowPrerollAdNotification);
  EXPECT_EQ(posted(kDWPrerollShowVideoError), 1u);
  EXPECT_EQ(adTransfers(), 0u);

  // Switched off: nothing at all.
  config()->setAreInterstitialAdsEnabled(false);
  // With interstitial ads off, the error count is still 1 from the earlier post, so no second
  // error is sent and no request reaches the ad server.
  center().post(kDWShowInterstitialAdNotification);
  EXPECT_EQ(posted(kDWInterstitialShowVideoError), 1u);
  EXPECT_EQ(adTransfers(), 0u);
  EXPECT_TRUE(ads.adRequests().empty());
}

TEST_F(AdRelayTest, InterstitialWithTargetingAndItsStates) {
  // One day past the 30th birthday.
  auto born = fnd::dateComponents(fnd::Date::now().addingSeconds(-86400));
  char dob[40];
  // The birthday, formatted DD-MM-YYYY, is yesterday's day and month thirty years back, so the age
  // works out to exactly 30 whatever day the test runs.
  std::snprintf(dob, sizeof dob, "%02d-%02d-%04d", born.day, born.month, born.year - 30);
  logInWithProfile(json{{"gender", "Female"}, {"dob", dob}});

  // One queued "NoAd" answer serves the single request, so the SDK's refusal comes back as
  // kDWInterstitialShowVideoError.
  ads.queueJSON({{"Result", "NoAd"}});
  center().post(kDWShowInterstitialAdNotification);
  // The playing flag is set as soon as the notification is handled, before the ad server has
  // answered.
  EXPECT_TRUE(config()->isInterstitialPlaying());
  auto r = waitForAdRequest(1);
  EXPECT_EQ(r.param("aid"), "APP-I");
  EXPECT_EQ(r.param("uid"), "UNIT-I");
  // The profile's "Female" becomes "f", and the birthday above gives age "30".
  EXPECT_EQ(r.param("gender"), "f");
  EXPECT_EQ(r.param("age"), "30");
  EXPECT_EQ(r.param("i_type"), "inte");
  EXPECT_EQ(r.param("network"), "w");

  // The ad SDK's refusal is relayed.
  ASSERT_TRUE(runUntil([] { return posted(kDWInterstitialShowVideoError) == 1; }));

  // The view count is set to 4 first so the reset to 0 on kDWIOInterstitialStarted can be seen.
  config()->setDwioCurrentViewInterstitialCount(4);
  center().post(kDWIOInterstitialStarted);
  EXPECT_TRUE(config()->didInterstitialStartPlaying());
  EXPECT_EQ(config()->dwioCurrentViewInterstitialCount(), 0u);
  // Closing clears both the playing flag and the started flag.
  center().post(kDWIOInterstitialClosed);
  EXPECT_FALSE(config()->isInterstitialPlaying());
  EXPECT_FALSE(config()->didInterstitialStartPlaying());
}

TEST_F(AdRelayTest, PrerollInTheWindowWithoutTargetingForAnEmptyProfile) {
  logInWithProfile(json::object());
  // One "NoAd" answer is queued for each of the three preroll requests below, so each one ends in
  // kDWPrerollShowVideoError.
  ads.queueJSON({{"Result", "NoAd"}});
  ads.queueJSON({{"Result", "NoAd"}});
  ads.queueJSON({{"Result", "NoAd"}});
  // The rect string reads {{x, y}, {width, height}}, and the request's size is twice the rect's:
  // 320x180 asks for 640x360.
  center().post(kDWShowPrerollAdNotification, std::shared_ptr<void>(),
                fnd::Dictionary{{"rect", std::string("{{0, 64}, {320, 180}}")}});
  auto r = waitForAdRequest(1);
  EXPECT_EQ(r.param("aid"), "APP-P");
  EXPECT_EQ(r.param("i_type"), "pre");
  EXPECT_EQ(r.param("width"), "640");
  EXPECT_EQ(r.param("height"), "360");
  // An empty profile sends gender "u" and leaves the age parameter out entirely.
  EXPECT_EQ(r.param("gender"), "u");
  EXPECT_FALSE(r.has("age"));
  ASSERT_TRUE(runUntil([] { return posted(kDWPrerollShowVideoError) == 1; }));

  center().post(kDWShowPrerollAdNotification, std::shared_ptr<void>(),
                fnd::Dictionary{{"rect", std::string("{{0, 0}, {160, 90}}")}});
  // The second rect, 160x90, gives 320x180, which confirms the doubling is independent of the
  // origin.
  r = waitForAdRequest(2);
  EXPECT_EQ(r.param("width"), "320");
  EXPECT_EQ(r.param("height"), "180");
  ASSERT_TRUE(runUntil([] { return posted(kDWPrerollShowVideoError) == 2; }));

  // A rectangle that does not read gives the empty one; the ad is asked for
  // all the same, sized as the ad SDK sizes an empty rectangle (the screen).
  center().post(kDWShowPrerollAdNotification, std::shared_ptr<void>(),
                fnd::Dictionary{{"rect", std::string("garbage")}});
  r = waitForAdRequest(3);
  // With that same doubling, 750x1334 stands for an empty rectangle sized 375x667 points.
  EXPECT_EQ(r.param("width"), "750");
  EXPECT_EQ(r.param("height"), "1334");
  ASSERT_TRUE(runUntil([] { return posted(kDWPrerollShowVideoError) == 3; }));
  // None of the preroll failures post the interstitial error.
  EXPECT_EQ(posted(kDWInterstitialShowVideoError), 0u);
}

TEST(AdTargeting, GenderAndAge) {
  // Gender matching ignores case. Any other string, a missing value or JSON null gives "u", and an
  // empty, unreadable or missing birthday gives age 0.
  EXPECT_EQ(DriftWellBuilderSDK::genderSimbolFromGender(json("MALE")), "m");
  EXPECT_EQ(DriftWellBuilderSDK::genderSimbolFromGender(json("female")), "f");
  EXPECT_EQ(DriftWellBuilderSDK::genderSimbolFromGender(json("other")), "u");
  EXPECT_EQ(DriftWellBuilderSDK::genderSimbolFromGender(std::nullopt), "u");
  EXPECT_EQ(DriftWellBuilderSDK::genderSimbolFromGender(json(nullptr)), "u");
  EXPECT_EQ(DriftWellBuilderSDK::ageFromBirthday(json("")), 0);
  EXPECT_EQ(DriftWellBuilderSDK::ageFromBirthday(json("not a date")), 0);
  EXPECT_EQ(DriftWellBuilderSDK::ageFromBirthday(std::nullopt), 0);
}

TEST_F(LaunchTest, CastStateIsProcessWide) {
  // Before initChromecast there is no scanner, and connecting with no device selected creates no
  // manager.
  EXPECT_FALSE(DriftWellBuilderSDK::deviceScanner());
  DriftWellBuilderSDK::connectToDevice({});
  EXPECT_FALSE(DriftWellBuilderSDK::deviceManager());
  DriftWellBuilderSDK::initChromecast();
  EXPECT_TRUE(DriftWellBuilderSDK::deviceScanner());
  auto device = std::make_shared<cast::Device>(cast::Device{"d1", "Living room", "127.0.0.1"});
  DriftWellBuilderSDK::setSelectedDevice(device);
  // Once a device is selected, connecting builds a manager for that same device object.
  DriftWellBuilderSDK::connectToDevice({});
  auto first = DriftWellBuilderSDK::deviceManager();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->device(), device);
  // Each connect replaces the manager, and CastState::current() holds the same one the SDK
  // returns, so the state is shared across the process.
  DriftWellBuilderSDK::connectToDevice({});
  EXPECT_NE(DriftWellBuilderSDK::deviceManager(), first);
  EXPECT_EQ(cast::CastState::current().deviceManager, DriftWellBuilderSDK::deviceManager());
  // The saved volume can be read back unchanged.
  DriftWellBuilderSDK::saveVolume(0.5f);
  EXPECT_FLOAT_EQ(DriftWellBuilderSDK::lastSavedVolume(), 0.5f);
}

// ----- Preview mode --------------------------------------------------------------

class PreviewTest : public LaunchTest {
protected:
  // Only the simulator flag is set here; each test calls launch() itself, after any defaults or
  // server replies it needs are in place.
  void SetUp() override {
    LaunchTest::SetUp();
    sdk()->setIsSimulator(true);
  }
  // Returns null while the root is not a navigation controller, for example while a project runs
  // under the slideout. Tests poll this to see the list come back.
  std::shared_ptr<ui::NavigationController> rootNav() const {
    return std::dynamic_pointer_cast<ui::NavigationController>(delegate->window()->rootViewController());
  }
};

TEST_F(PreviewTest, LoginSecondLaunchAndDoubleLogout) {
  // A "showApplication" default left over from before must not skip the project list.
  fnd::UserDefaults::standard()->setBool("showApplication", true);  // left over: removed at start
  launch();
  ASSERT_TRUE(runUntil([&] { return started == 1; }));
  runUntilIdle();
  // Preview mode registers for neither user notifications nor remote notifications, and asks for
  // no build info until a project runs.
  EXPECT_FALSE(ui::ApplicationTestPeer::hasRegisteredUserNotificationSettings(*app()));
  EXPECT_FALSE(ui::ApplicationTestPeer::isRegisteredForRemoteNotifications(*app()));
  auto nav = rootNav();
  ASSERT_TRUE(nav);
  EXPECT_EQ(nav->topViewController(), sdk()->simulatorProjectsListController());
  EXPECT_TRUE(std::dynamic_pointer_cast<DWSimulatorLoginViewController>(nav->presentedViewController()));
  EXPECT_TRUE(sdk()->isCurtainLifted());
  EXPECT_EQ(requests(builder("api/get_build_info")), 0u);

  // The owner logs in (on a system that keeps the credentials) and runs a project.
  fnd::Bundle::main()->setInfoValue("DWAppBundleId", "preview-host");
  auto device = fnd::Device::current();
  // System version 8.4 stands for a system that keeps the login credentials, which the check on
  // "preview-host" relies on.
  device.systemVersion = "8.4";
  fnd::Device::setCurrent(device);
  server.setJSONReply(builder("clientadmin/login"), json{{"status", "SUCCESS"}, {"authToken", "TOKEN"}});
  server.setJSONReply(builder("clientadmin/getProjectsPaginated"), json{{"status", "SUCCESS"}, {"projects", json::array()}, {"total", 0}});
  auto login = std::dynamic_pointer_cast<DWSimulatorLoginViewController>(nav->presentedViewController());
  login->emailField()->setText("owner@example.com");
  login->passwordField()->setText("pw");
  login->loginButtonPressed();
  ASSERT_TRUE(runUntil([&] { return requests(builder("clientadmin/getProjectsPaginated")) == 1; }));
  // One second on the virtual clock passes after the project list's reply before the stored
  // credentials are checked.
  advance(1);
  // The credentials are stored under the DWAppBundleId value set above.
  EXPECT_TRUE(fnd::SecretStore::shared()->get("preview-host"));
  sdk()->simulatorProjectsListController()->launchProject(testing_support::kTestAppKey, testing_support::kTestBuildID);
  EXPECT_TRUE(curtainShown());
  ASSERT_TRUE(waitForMenu());
  EXPECT_EQ(delegate->window()->rootViewController(), sdk()->slideoutController());
  EXPECT_EQ(DriftWellSDKAppBuildID(), testing_support::kTestBuildID);
  // Running a project shows the curtain, makes the slideout the root, adopts the build id and asks
  // for build info exactly once.
  EXPECT_EQ(requests(builder("api/get_build_info")), 1u);
  // Just past 3 seconds on the virtual clock, the curtain is up no longer.
  advance(3.05);
  EXPECT_TRUE(sdk()->isCurtainLifted());

  // Logging out twice rebuilds the list's navigation and the login each time.
  fnd::Bundle::main()->setInfoValue("DWAppBundleId", "preview-host");
  // Two rounds show the second logout rebuilds too. Each round has a new navigation controller, no
  // slideout, no stored credentials and no access token, with the login presented over the list.
  for (int i = 0; i < 2; ++i) {
    auto before = sdk()->navController();
    sdk()->simulatorProjectsListController()->logout();
    EXPECT_FALSE(fnd::SecretStore::shared()->get("preview-host"));
    EXPECT_FALSE(sdk()->slideoutController());
    ASSERT_TRUE(rootNav());
    EXPECT_NE(rootNav(), before);
    EXPECT_EQ(rootNav()->topViewController(), sdk()->simulatorProjectsListController());
    EXPECT_TRUE(std::dynamic_pointer_cast<DWSimulatorLoginViewController>(rootNav()->presentedViewController()));
    EXPECT_FALSE(config()->simulatorAccessToken());
  }
}

TEST_F(PreviewTest, StoppingTheProjectShowsTheListAgain) {
  launch();
  // The token is set before the start finishes, so the list appears without the login over it
  // (checked at the end).
  config()->setSimulatorAccessToken("TOKEN");
  ASSERT_TRUE(runUntil([&] { return started == 1; }));
  runUntilIdle();
  sdk()->simulatorProjectsListController()->launchProject(testing_support::kTestAppKey, testing_support::kTestBuildID);
  ASSERT_TRUE(waitForMenu());
  advance(3.05);

  // The menu's stop entry: the default goes and the launch runs again.
  fnd::UserDefaults::standard()->removeObjectForKey("showApplication");
  center().post(kDWShowApplicationNotification);
  ASSERT_TRUE(runUntil([&] { return started == 3; }));
  runUntilIdle();
  ASSERT_TRUE(rootNav());
  EXPECT_EQ(rootNav()->topViewController(), sdk()->simulatorProjectsListController());
  EXPECT_FALSE(rootNav()->presentedViewController());
  // Coming back to the list asks for no more build info; the only request is the project's.
  EXPECT_EQ(requests(builder("api/get_build_info")), 1u);
}

TEST_F(PreviewTest, OwnerLoginListLaunchAndStopRoundTrip) {
  // The backend hands out the project's key enciphered under the preview key.
  fnd::Data key = fnd::dataFromString(std::string(testing_support::kTestPreviewKey).substr(0, 16));
  const auto cipher = fnd::aes128EcbEncrypt(fnd::dataFromString(testing_support::kTestAppKey), key);
  server.setJSONReply(builder("clientadmin/login"), json{{"status", "SUCCESS"}, {"authToken", "TOKEN"}});
  server.setJSONReply(builder("clientadmin/getProjectsPaginated"),
                      json{{"status", "SUCCESS"},
                           {"total", 1},
                           {"projects", json::array({json{{"id", std::stol(testing_support::kTestBuildID)},
                                                          {"name", "Demo"},
                                                          {"description", "The demo channel"},
                                                          {"thumb", ""},
                                                          {"appkey", fnd::base64Encode(*cipher)}}})}});
  launch();
  ASSERT_TRUE(runUntil([&] { return started == 1; }));
  runUntilIdle();
  auto login = std::dynamic_pointer_cast<DWSimulatorLoginViewController>(rootNav()->presentedViewController());
  ASSERT_TRUE(login);
  login->emailField()->setText("owner@example.com");
  login->passwordField()->setText("pw");
  login->loginButtonPressed();
  auto list = sdk()->simulatorProjectsListController();
  // The login reply leads to the paginated list request; the wait ends once its single project is
  // loaded.
  ASSERT_TRUE(runUntil([&] { return list->projects().count() == 1; }));
  advance(1);
  // After the login succeeds, the login view is no longer presented over the list.
  EXPECT_FALSE(rootNav()->presentedViewController());

  // Selecting row 0 raises an alert, and its "OK" runs the project.
  list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {0, 0});
  ASSERT_TRUE(ui::testing::tapAlertButton("OK"));
  ASSERT_TRUE(waitForMenu());
  EXPECT_EQ(DriftWellSDKAppBuildID(), testing_support::kTestBuildID);
  EXPECT_EQ(requests(builder("api/get_build_info")), 1u);
  advance(3.05);

  // The menu's "Stop Simulation" returns to the list, the owner still logged in.
  sdk()->slideoutController()->switchToControllerTagged(kDWMenuTagStopSimulation);
  // The root is the slideout while the project runs, so the wait ends when Stop Simulation puts a
  // navigation controller back as root.
  ASSERT_TRUE(runUntil([&] { return rootNav() != nullptr; }));
  runUntilIdle();
  // The same list controller comes back, with nothing presented, so the owner stays logged in.
  EXPECT_EQ(rootNav()->topViewController(), list);
  EXPECT_FALSE(rootNav()->presentedViewController());
}

// The project list lies under the preview's navigation bar: its first row
// starts below the bar and takes a tap, before a launch and after the
// menu's "Stop Simulation" has brought the list back.
TEST_F(PreviewTest, TheFirstProjectSitsBelowTheBarAndTakesATapAlsoAfterStopSimulation) {
  fnd::Data key = fnd::dataFromString(std::string(testing_support::kTestPreviewKey).substr(0, 16));
  const auto cipher = fnd::aes128EcbEncrypt(fnd::dataFromString(testing_support::kTestAppKey), key);
  server.setJSONReply(builder("clientadmin/getProjectsPaginated"),
                      json{{"status", "SUCCESS"},
                           {"total", 1},
                           {"projects", json::array({json{{"id", std::stol(testing_support::kTestBuildID)},
                                                          {"name", "Demo"},
                                                          {"description", "The demo channel"},
                                                          {"thumb", ""},
                                                          {"appkey", fnd::base64Encode(*cipher)}}})}});
  launch();
  // With the token set, no login reply is needed; loadContent fetches the projects directly.
  config()->setSimulatorAccessToken("TOKEN");
  ASSERT_TRUE(runUntil([&] { return started == 1; }));
  auto list = sdk()->simulatorProjectsListController();
  list->loadContent();
  ASSERT_TRUE(runUntil([&] { return list->projects().count() == 1; }));
  runUntilIdle();

  // The first row in sight below the bar, and a tap on it asks to simulate.
  auto tapFirstProject = [&] {
    auto window = delegate->window();  // each launch makes its own
    window->layoutIfNeeded();
    auto bar = rootNav()->navigationBar();
    const gfx::Rect barFrame = bar->convertRectToView(bar->bounds(), window.get());
    auto row = list->tableView()->cellForRowAtIndexPath({0, 0});
    EXPECT_TRUE(row);
    if (!row) return false;
    const gfx::Rect rowFrame = row->convertRectToView(row->bounds(), window.get());
    EXPECT_GE(rowFrame.minY(), barFrame.maxY()) << "the row starts below the bar";
    ui::testing::tap(window, {rowFrame.midX(), rowFrame.midY()});
    auto alert = ui::AlertJournal::shared()->topAlert();
    EXPECT_TRUE(alert);
    if (!alert) return false;
    EXPECT_EQ(alert->title(), "Simulation");
    return true;
  };
  // The first tap confirms with OK and runs the project; after Stop Simulation the same row must
  // take a tap again.
  ASSERT_TRUE(tapFirstProject());
  ASSERT_TRUE(ui::testing::tapAlertButton("OK"));
  ASSERT_TRUE(waitForMenu());
  advance(3.05);

  sdk()->slideoutController()->switchToControllerTagged(kDWMenuTagStopSimulation);
  ASSERT_TRUE(runUntil([&] { return rootNav() != nullptr; }));
  runUntilIdle();
  // The list comes back still holding its one project, without being loaded again.
  ASSERT_EQ(rootNav()->topViewController(), list);
  ASSERT_EQ(list->projects().count(), 1u);
  ASSERT_TRUE(tapFirstProject());
  // Cancel dismisses the second alert without launching.
  EXPECT_TRUE(ui::testing::tapAlertButton("Cancel"));
}

TEST_F(PreviewTest, StoredOwnerTokenShowsTheListWithoutLogin) {
  launch();
  // A token set during this process counts as a login, so the list shows without the login
  // presented over it.
  config()->setSimulatorAccessToken("TOKEN");  // the login happened in this process
  ASSERT_TRUE(runUntil([&] { return started == 1; }));
  runUntilIdle();
  ASSERT_TRUE(rootNav());
  EXPECT_FALSE(rootNav()->presentedViewController());
}

TEST_F(PreviewTest, ClearAppDataForgetsTheProject) {
  launch();
  ASSERT_TRUE(runUntil([&] { return started == 1; }));
  // After clearAppData, the loaded channels, the user defaults key and the navigation controller
  // are all gone.
  config()->setChannelsWithData(groupsReply());
  fnd::UserDefaults::standard()->setString("someKey", "v");
  sdk()->clearAppData();
  EXPECT_FALSE(config()->channels());
  EXPECT_FALSE(fnd::UserDefaults::standard()->hasKey("someKey"));
  EXPECT_FALSE(sdk()->navController());
}

}  // namespace
