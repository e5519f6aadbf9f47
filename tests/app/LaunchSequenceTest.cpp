// The launch end to end: process start, activation and the analytics
// session, start confirmation, the configuration chain and the curtain.
#include <gtest/gtest.h>

#include "LaunchFixture.h"
#include "app/LaunchWaitLine.h"
#include "fnd/Device.h"
#include "net/NetworkStatusMonitor.h"
#include "net/URL.h"
#include "net/URLCache.h"
#include "net/testing/URLCacheTestPeer.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWColorFunctions.h"
#include "sdk/testing/DriftWellBuilderSDKTestPeer.h"
#include "ui/AppVersionCheck.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "sdk/ViewControllers/accounts/DWLoginViewController.h"
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"
#include "ui/NavigationBar.h"
#include "ui/ReadableScreen.h"
#include "ui/testing/AppVersionCheckTestPeer.h"
#include "ui/testing/ApplicationDriver.h"
#include "ui/testing/ApplicationTestPeer.h"

namespace {

using namespace launch_test;

// Driving finishLaunching alone, with no activation, checks what process start sets up. The window
// is key and rooted at the slideout controller. The curtain is its last subview and is not lifted.
// The showApplication flag has been consumed. The app key, the shared URL cache sizes and all
// three reachability monitors are in place.
TEST_F(LaunchTest, ProcessStartBuildsWindowMenuAndCurtain) {
  // Set before the launch so that the later hasKey check can show the launch reads this flag and
  // then removes it.
  fnd::UserDefaults::standard()->setBool("showApplication", true);
  ui::testing::ApplicationDriver::finishLaunching();
  auto window = delegate->window();
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isKeyWindow());
  EXPECT_EQ(window->rootViewController(), sdk()->slideoutController());
  EXPECT_TRUE(curtainShown());
  EXPECT_FALSE(sdk()->isCurtainLifted());
  EXPECT_EQ(window->subviews().back(), sdk()->curtain());
  EXPECT_FALSE(fnd::UserDefaults::standard()->hasKey("showApplication"));
  EXPECT_TRUE(sdk()->isLaunched());
  EXPECT_EQ(DriftWellSDKAppKey(), testing_support::kTestAppKey);
  EXPECT_EQ(config()->appKey(), std::optional<std::string>(testing_support::kTestAppKey));
  EXPECT_EQ(net::URLCacheTestPeer::diskCapacity(*net::URLCache::shared()), 28u);
  EXPECT_EQ(net::URLCache::shared()->memoryCapacity(), 20971520u);
  EXPECT_TRUE(sdk()->serverReach() && sdk()->internetReach() && sdk()->wifiReach());
  EXPECT_EQ(requests(analytics("log/register_noid")), 0u);  // nothing before activation
}

// The builder-host monitor watches the host the builder client talks to,
// also when "DW_DEBUG" is true as a number.
TEST_F(LaunchTest, BuilderHostMonitorFollowsTheClientsHost) {
  const std::string stub = server.baseURL();  // http://127.0.0.1:PORT
  auto production = stub;
  production.replace(production.find("127.0.0.1"), 9, "localhost");
  auto& bundle = *fnd::Bundle::main();
  bundle.setInfoValue("DW_DEBUG", 1);
  bundle.setInfoValue("DWBuilderProductionHost", production);
  bundle.setInfoValue("DWBuilderDevelopmentHost", stub);
  ui::testing::ApplicationDriver::finishLaunching();
  ASSERT_TRUE(sdk()->serverReach());
  auto client = net::URL::parse(DWBuilderClient::builderHost());
  ASSERT_TRUE(client);
  EXPECT_EQ(client->host, "127.0.0.1");
  // The server monitor must watch the very host the client resolved, so the two host choices
  // cannot diverge.
  EXPECT_EQ(sdk()->serverReach()->host(), client->host);
}

// Stored credentials make the launch log in again. The logo URL answers with text under an image
// content type, yet the chain must still reach the menu with every request made exactly once.
TEST_F(LaunchTest, FirstLaunchRunsTheChainAndLiftsTheCurtainOnTime) {
  user()->setEmail("ann@example.com");
  user()->setPassword("pw-1");
  server.setJSONReply(builder("user/login"), json{{"status", "SUCCESS"}, {"id", 5}, {"loginKey", "LK-5"}});
  server.setJSONReply(builder("user/get"), json{{"status", "SUCCESS"}, {"firstName", "Ann"}});
  setBuildInfo(json{{"homeEnabled", 0}, {"ui", json{{"logoImageUrl", server.baseURL() + "/assets/9f3/logo.png"}}}});
  server.setReply("/assets/9f3/logo.png", Reply::text("not a picture", 200, "image/png"));

  launch();
  ASSERT_TRUE(waitForMenu());
  EXPECT_EQ(started, 1);
  EXPECT_EQ(requests(analytics("log/register_noid")), 1u);
  EXPECT_EQ(requests(builder("api/get_build_info")), 1u);
  EXPECT_EQ(requests(builder("api/get_adConfig_v2")), 1u);
  EXPECT_EQ(requests(builder("groups/get")), 1u);
  EXPECT_EQ(requests("/assets/9f3/logo.png"), 1u);
  EXPECT_EQ(requests(builder("user/login")), 1u);
  EXPECT_EQ(requests(builder("user/get")), 1u);
  // The reply's id and loginKey log the user in; user/get then supplies the firstName that the
  // welcome alert title uses.
  EXPECT_TRUE(user()->isUserLoggedIn());
  EXPECT_EQ(user()->getUserValueByKey("firstName"), "Ann");
  EXPECT_TRUE(visibleAlertTitled("Welcome Back, Ann"));
  EXPECT_TRUE(ui::ApplicationTestPeer::hasRegisteredUserNotificationSettings(*app()));
  EXPECT_EQ(ui::ApplicationTestPeer::currentUserNotificationTypes(*app()), 7u);
  EXPECT_TRUE(ui::ApplicationTestPeer::isRegisteredForRemoteNotifications(*app()));
  // The groups reply yields two channels, and the raw reply is kept unchanged on the SDK.
  ASSERT_TRUE(config()->channels());
  EXPECT_EQ(config()->channels()->size(), 2u);
  EXPECT_EQ(sdk()->storedSetupMenuResponse(), groupsReply());

  // The curtain: 2 s, then a 1.05 s fade.
  EXPECT_TRUE(curtainShown());
  // Timeline: at 1.99 s alpha is still 1. At 2.01 s the fade has begun and alpha already reads its
  // target 0, but the curtain stays in the window. At 3.03 s it is still there. At 3.06 s, past 2
  // + 1.05, it is removed and marked lifted.
  advance(1.99);
  EXPECT_TRUE(curtainShown());
  EXPECT_DOUBLE_EQ(sdk()->curtain()->alpha(), 1.0);
  advance(0.02);
  EXPECT_DOUBLE_EQ(sdk()->curtain()->alpha(), 0.0);
  EXPECT_TRUE(curtainShown());
  EXPECT_FALSE(sdk()->isCurtainLifted());
  advance(1.02);  // 3.03 s: the fade still runs
  EXPECT_TRUE(curtainShown());
  EXPECT_FALSE(sdk()->isCurtainLifted());
  advance(0.03);
  EXPECT_FALSE(curtainShown());
  EXPECT_TRUE(sdk()->isCurtainLifted());
}

// First the reply check alone: a numeric responseCode of 10015 or 10020 refuses the login. The
// same code as a string, or no code at all, leaves the reply valid.
TEST_F(LaunchTest, ReloginRefusals) {
  struct Case {
    json responseCode;
    bool loggedIn;
  };
  for (const Case& c : {Case{10015, false}, Case{10020, false}, Case{"10015", true}, Case{nullptr, true}}) {
    json reply{{"id", 5}, {"loginKey", "LK-5"}};
    // A null responseCode marks the case where the reply carries no responseCode key at all.
    if (!c.responseCode.is_null()) reply["responseCode"] = c.responseCode;
    EXPECT_EQ(DriftWellBuilderSDK::isValidLoginReply(reply), c.loggedIn) << reply.dump();
  }
  // A valid reply also needs a loginKey and a non-empty id, and it must be an object rather than
  // an array.
  EXPECT_FALSE(DriftWellBuilderSDK::isValidLoginReply(json{{"id", 5}}));
  EXPECT_FALSE(DriftWellBuilderSDK::isValidLoginReply(json{{"id", ""}, {"loginKey", "K"}}));
  EXPECT_FALSE(DriftWellBuilderSDK::isValidLoginReply(json::array()));

  // A refusal over the wire: nobody is logged in and the login screen follows.
  user()->setEmail("ann@example.com");
  user()->setPassword("pw-1");
  // The server says SUCCESS but also carries a refusing code, and the code must win.
  server.setJSONReply(builder("user/login"),
                      json{{"status", "SUCCESS"}, {"id", 5}, {"loginKey", "LK-5"}, {"responseCode", 10015}});
  launch();
  ASSERT_TRUE(waitForMenu());
  EXPECT_FALSE(user()->isUserLoggedIn());
  EXPECT_EQ(requests(builder("user/get")), 0u);
  EXPECT_TRUE(std::dynamic_pointer_cast<DWLoginViewController>(DriftWellBuilderSDK::topMostController()));
}

// Only the home-on path runs here. The curtain waits for the home page's completion notification,
// and the 2 s wait plus the 1.05 s fade count from that report.
TEST_F(LaunchTest, HomePageOffLiftsAtLoginEndHomeOnWaitsForItsReport) {
  setBuildInfo(json{{"homeEnabled", 1}});
  server.setJSONReply(builder("api/get_home"), json{{"status", "SUCCESS"}, {"children", json::array()}});
  // Holding get_home keeps the page from reporting until open() is called.
  auto homeReply = server.holdReplies(builder("api/get_home"));
  int reports = 0;
  center().addObserver(this, kDWHomeLoadingCompletedNotification, [&](const fnd::Notification&) { ++reports; });
  launch();
  ASSERT_TRUE(waitForMenu());
  ASSERT_TRUE(container()->homeViewController());
  ASSERT_TRUE(runUntil([&] { return homeReply->heldCount() == 1; }));
  // Five seconds pass with no report, and the curtain must still be shown.
  advance(5);
  EXPECT_TRUE(curtainShown());  // the home page has not reported
  homeReply->open();
  ASSERT_TRUE(runUntil([&] { return reports == 1; }));  // the page's own report
  // Counting from the report, the curtain is still shown at 2 s and gone after another 1.05 s.
  advance(2.0);
  EXPECT_TRUE(curtainShown());
  advance(1.05);
  EXPECT_FALSE(curtainShown());
  EXPECT_TRUE(sdk()->isCurtainLifted());
}

// The header's background colour from the build description decides the
// status bar: white text over a dark header, dark text over a light one.
struct HeaderCase {
  // header is a "#RRGGBB" string; style is what correctedStatusBarStyle must return, and shown is
  // the style the application must end up with.
  const char* header;
  int style;
  ui::StatusBarStyle shown;
};

class StatusBarTest : public LaunchTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(StatusBarTest, StatusBarAndBarsFollowTheHeaderColours) {
  const HeaderCase& c = GetParam();
  // Both ui colours are fixed, so only androidUI.header_background varies between cases and
  // decides the style.
  setBuildInfo(json{{"ui", json{{"backgroundColor", "#101010"}, {"leadingColor", "#202020"}}},
                    {"androidUI", json{{"header_background", c.header}}}});
  launch();
  ASSERT_TRUE(waitForMenu());
  EXPECT_EQ(sdk()->correctedStatusBarStyle(), c.style);
  EXPECT_EQ(ui::ApplicationTestPeer::statusBarStyle(*app()), c.shown);
  auto background = config()->headerColorForSpecifier("background");
  // substr(1) drops the leading '#', so colorWithHexString receives the digits only.
  EXPECT_EQ(background, colorWithHexString(std::string(c.header).substr(1)));
  EXPECT_EQ(ui::NavigationBar::appearance().barTintColor(), background);
  // Colours compare by components: white equals rgb(1,1,1), but a blue of 0.9 makes them differ.
  EXPECT_TRUE(sdk()->isEqualColorToColor(gfx::Color::whiteColor(), gfx::Color::rgb(1, 1, 1)));
  EXPECT_FALSE(sdk()->isEqualColorToColor(gfx::Color::whiteColor(), gfx::Color::rgb(1, 1, 0.9)));
}

// The dark header #0A1E3C gives 1 and LightContent; the light header #F4F4F4 gives 0 and Default.
INSTANTIATE_TEST_SUITE_P(HeaderColours, StatusBarTest,
                         ::testing::Values(HeaderCase{"#0A1E3C", 1, ui::StatusBarStyle::LightContent},
                                           HeaderCase{"#F4F4F4", 0, ui::StatusBarStyle::Default}));

class OrientationTest : public LaunchTest, public ::testing::WithParamInterface<bool> {};

// With the login screen on top, the supported mask is 2 on a pad and 26 on a phone. Once the login
// screen is dismissed, both devices answer 26.
TEST_P(OrientationTest, PortraitOnlyWhileTheLoginScreenIsOnTopOfAnIPad) {
  bool pad = GetParam();
  // The device profile is set before the launch, so the orientation answer reads it.
  fnd::Device::setCurrent(pad ? fnd::DeviceProfile::pad() : fnd::DeviceProfile::phone());
  launch();
  ASSERT_TRUE(waitForMenu());
  ASSERT_TRUE(std::dynamic_pointer_cast<DWLoginViewController>(DriftWellBuilderSDK::topMostController()));
  EXPECT_EQ(delegate->applicationSupportedInterfaceOrientationsForWindow(*app(), delegate->window().get()),
            pad ? 2u : 26u);
  DriftWellBuilderSDK::topMostController()->dismissViewControllerAnimated(false);
  EXPECT_EQ(delegate->applicationSupportedInterfaceOrientationsForWindow(*app(), delegate->window().get()), 26u);
}

INSTANTIATE_TEST_SUITE_P(Devices, OrientationTest, ::testing::Bool());

// Entering the background starts one background task. That task is gone again by the time
// session/end has been requested exactly once.
TEST_F(LaunchTest, BackgroundEndsTheSessionUnderATask) {
  launch();
  ASSERT_TRUE(waitForMenu());
  ui::testing::ApplicationDriver::enterBackground();
  EXPECT_EQ(ui::ApplicationTestPeer::activeBackgroundTaskCount(*app()), 1u);
  runUntilIdle();
  ASSERT_TRUE(runUntil([&] { return ui::ApplicationTestPeer::activeBackgroundTaskCount(*app()) == 0; }));
  EXPECT_EQ(requests(analytics("session/end")), 1u);
}

}  // namespace

namespace {

using namespace launch_test;

// With an APPLE_ID and the lookup URL pointed at the stub, finishLaunching makes no lookup at
// once. One second later the shared check holds the id, the app name, the Skip alert type and the
// slideout controller as presenter, and it then queries the stub once.
TEST_F(LaunchTest, StoreIdStartsTheVersionCheckOneSecondLater) {
  auto info = fnd::Bundle::main()->infoDictionary();
  info["APPLE_ID"] = "123456";
  info["DWAppStoreLookupURL"] = server.baseURL();
  info["CFBundleShortVersionString"] = "1.0";
  // auto made a copy of the info dictionary, so the edited copy must be written back to reach the
  // bundle.
  fnd::Bundle::setMainInfo(info);
  server.setJSONReply("/lookup", json{{"results", json::array({json{{"version", "9.9"},
                                                                    {"trackViewUrl", "https://store.example/app"}}})}});
  ui::testing::ApplicationDriver::finishLaunching();
  EXPECT_EQ(requests("/lookup"), 0u);
  advance(1.0);
  auto check = ui::AppVersionCheck::shared();
  EXPECT_EQ(check->appID(), "123456");
  EXPECT_EQ(ui::AppVersionCheckTestPeer::appName(*check), "Channel");
  EXPECT_EQ(ui::AppVersionCheckTestPeer::alertType(*check), ui::AppVersionAlertType::Skip);
  EXPECT_EQ(check->presentingViewController(), sdk()->slideoutController());
  EXPECT_TRUE(runUntil([&] { return requests("/lookup") == 1; }));
}

// Without an APPLE_ID the check keeps an empty id and makes no lookup, even after the one-second
// delay.
TEST_F(LaunchTest, NoStoreIdNoVersionCheck) {
  ui::testing::ApplicationDriver::finishLaunching();
  advance(1.0);
  EXPECT_EQ(ui::AppVersionCheckTestPeer::lookupCount(*ui::AppVersionCheck::shared()), 0);
  EXPECT_TRUE(ui::AppVersionCheck::shared()->appID().empty());
}

}  // namespace

namespace {

using namespace launch_test;

// The home page reports while groups/get is held, before the logo step. The curtain must then lift
// only once, and that single pull-back handles one of the two queued pushes.
TEST_F(LaunchTest, HomeReportBeforeTheLogoLiftsOnceWhenTheLoginEnds) {
  setBuildInfo(json{{"homeEnabled", 1}});
  auto groups = server.holdReplies(builder("groups/get"));
  // The page's own load stays under way: the report below is the only one.
  auto homeReply = server.holdReplies(builder("api/get_home"));
  launch();
  // The home page exists once the groups are asked for; it reports before the logo step.
  ASSERT_TRUE(runUntil([&] { return groups->heldCount() == 1; }));
  center().post(kDWHomeLoadingCompletedNotification);
  groups->open();
  ASSERT_TRUE(runUntil([&] { return menuBuilt(); }));
  // Both pushes are queued after the menu is built, so the pull-back finds two.
  config()->pushes().push_back(json{{"notification_id", "N-1"}});
  config()->pushes().push_back(json{{"notification_id", "N-2"}});
  advance(3.05);
  EXPECT_TRUE(sdk()->isCurtainLifted());
  EXPECT_EQ(config()->pushes().size(), 1u);  // one pull-back only
  // Twenty more seconds with one push still queued show that no second pull-back runs.
  advance(20);
  EXPECT_EQ(config()->pushes().size(), 1u);
}

// topViewControllerWithRootViewController descends through the selected tab and the navigation
// stack to inner. topMostController also follows the presentation to shown.
TEST_F(LaunchTest, TopViewControllerFollowsTabsNavigationAndPresentation) {
  launch();
  ASSERT_TRUE(waitForMenu());
  auto tabs = std::make_shared<ui::TabBarController>();
  auto inner = std::make_shared<ui::ViewController>();
  auto nav = ui::NavigationController::withRoot(inner);
  tabs->setViewControllers({nav});
  auto shown = std::make_shared<ui::ViewController>();
  EXPECT_EQ(sdk()->topViewControllerWithRootViewController(tabs), inner);
  auto window = std::make_shared<ui::Window>();
  window->setRootViewController(tabs);
  window->makeKeyAndVisible();
  inner->presentViewController(shown, false);
  // The kit presents from the tab bar controller, whose selected tab wins.
  EXPECT_EQ(sdk()->topViewController(), inner);
  EXPECT_EQ(DriftWellBuilderSDK::topMostController(), shown);
}

// While the curtain covers the window it says what the launch waits for: a
// service that took the request and has not answered (the curtain once
// read as nothing, for as long as the request took), else that the launch
// is under way; an alert that stopped the launch speaks for itself.
struct WaitedFor {
  // name labels the generated test, path is the request held back, and service is the wording the
  // curtain line must use.
  const char* name;
  std::string path;
  std::string service;
};

class CurtainLineTest : public LaunchTest, public ::testing::WithParamInterface<WaitedFor> {};

TEST_P(CurtainLineTest, NamesTheServiceTheLaunchWaitsFor) {
  const WaitedFor& row = GetParam();
  // Holding this request keeps the service from answering, so the curtain must keep naming it.
  auto held = server.holdReplies(row.path);
  launch();
  showWhatTheLaunchWaitsFor(sdk()->curtain());
  ASSERT_TRUE(runUntil([&] { return held->heldCount() == 1; }));
  // The expected line carries the stub's base URL, so it says where the launch waits as well as
  // what it waits for.
  const std::string line =
      "\nsplash: the launch waits for the " + row.service + " at " + server.baseURL() + " to answer\n";
  std::string waits;
  EXPECT_TRUE(runUntil([&] {
    waits = ui::readableScreen(delegate->window());
    return waits.find(line) != std::string::npos;
  })) << waits;
  EXPECT_EQ(waits.find("Settings"), std::string::npos) << waits;  // the curtain covers the rest
  held->open();
  ASSERT_TRUE(waitForMenu());
  // Once the reply arrives, the curtain must lift within kLaunchWaitSeconds and take its splash
  // line with it.
  ASSERT_TRUE(runUntil([] { return sdk()->isCurtainLifted(); }, kLaunchWaitSeconds));
  const std::string lifted = ui::readableScreen(delegate->window());
  EXPECT_EQ(lifted.find("splash:"), std::string::npos) << lifted;
}

// The name generator uses each row's name, so the generated tests end in analytics and builder.
INSTANTIATE_TEST_SUITE_P(Services, CurtainLineTest,
                         ::testing::Values(WaitedFor{"analytics", analytics("log/register_noid"), "analytics service"},
                                           WaitedFor{"builder", builder("api/get_build_info"), "builder backend"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A bare window and curtain with no request out must read exactly "splash: launching" under an
// untitled screen.
TEST_F(LaunchTest, TheCurtainSaysLaunchingAndLeavesAStoppedLaunchToItsAlert) {
  // No request out: the launch is under way.
  auto window = ui::make<ui::Window>(gfx::Rect(0, 0, 320, 480));
  window->setHidden(false);
  auto curtain = ui::make<ui::ImageView>(window->bounds());
  curtain->setBackgroundColor(gfx::Color::blackColor());
  window->addSubview(curtain);
  showWhatTheLaunchWaitsFor(curtain);
  // A second call still leaves a single subview, so repeated calls do not stack lines.
  showWhatTheLaunchWaitsFor(curtain);
  EXPECT_EQ(ui::readableScreen(window), "== (no title) ==\nsplash: launching\n");
  EXPECT_EQ(curtain->subviews().size(), 1u);

  // A 500 from the analytics registration stops the launch with a Connection Error alert. The
  // splash line then gives way to the alert's own line.
  server.setReply(analytics("log/register_noid"), Reply::text("", 500));
  launch();
  showWhatTheLaunchWaitsFor(sdk()->curtain());
  ASSERT_TRUE(runUntil([&] { return visibleAlertTitled("Connection Error") != nullptr; }));
  const std::string stopped = ui::readableScreen(delegate->window());
  EXPECT_EQ(stopped.find("splash:"), std::string::npos) << stopped;
  EXPECT_NE(stopped.find("-- alert: Connection Error --\n"), std::string::npos) << stopped;
}

}  // namespace
