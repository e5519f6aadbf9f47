/*
 * Tests of the landing login screen and the helpers it shares with the e-mail login. They cover
 * the logo and button layout for each screen size, the cached logo, the welcome title and alert,
 * the guest and sign-up buttons, and where the banner is placed. The DWLoginFacebookTest fixture
 * points the Facebook Graph host at the stub server and uses a FacebookLoginScript to answer, hold
 * or cancel the login page. The tests at the end check the keyboard-shift arithmetic, the landing
 * view's shift while another screen edits, and the first-responder helpers.
 */
#include "sdk/ViewControllers/accounts/DWLoginViewController.h"

#include <gtest/gtest.h>

#include "facebook/Request.h"
#include "fnd/Bundle.h"
#include "fnd/UserDefaults.h"
#include "sdk/ViewControllers/accounts/DWAccountScreens.h"
#include "sdk/ViewControllers/accounts/DWRegisterViewController.h"
#include "sdk/ViewControllers/accounts/testing/DWLoginViewControllerTestPeer.h"
#include "sdk/Views/DWFindAndResignFirstResponder.h"
#include "sdk/Views/accounts/DWLoginTextField.h"
#include "support/FacebookLoginScript.h"
#include "ui/TextField.h"
#include "sdk/ViewControllers/accounts/AccountScreensFixture.h"
#include "ui/testing/AlertViewTestPeer.h"

namespace {

using accounts_test::AccountScreensTest;
using accounts_test::builderPath;
using devserver::Reply;
using nlohmann::json;
using testing_support::posted;

// Stores a solid PNG of the given size under the logo key in the defaults, as the cached logo the
// landing screen reads. The height defaults to 40.
void storeLogo(int width, int height = 40) {
  auto png = gfx::Image::make(width, height, gfx::Color::blueColor())->pngData();
  fnd::UserDefaults::standard()->setData(DWConfigManager::kLogoImageDataKey, fnd::Data(png->begin(), png->end()));
}

class DWLoginViewControllerTest : public AccountScreensTest {};

// Case "narrow logo" on 320×568: the logo is centred with its bottom at 284 (H/2), giving
// (110,184,100,100). The formula 10 + H/4 + logo bottom = 10 + 142 + 284 = 436 would put the guest
// button's bottom at 436 + 195.5 = 631.5, below the screen. The block is therefore lifted until
// that bottom sits 10 above the screen's bottom, at 568 − 10 − 195.5. A logo wider than half the
// width is drawn at W/2 (160).
TEST_F(DWLoginViewControllerTest, LogoAndButtonsFollowTheScreenAndTheLogo) {
  struct Case {
    const char* name;
    double width, height;
    bool pad, fullscreen;
    int logoWidth;  // 0: no logo cached
    gfx::Rect logo;
    double buttonsTop;
  };
  const Case cases[] = {
      // A square logo as wide as the picture, its bottom at the middle; the
      // block below it is lifted until the guest button fits the screen.
      {"narrow logo", 320, 568, false, false, 100, {110, 184, 100, 100}, 568 - 10 - 195.5},
      {"wide logo is half the width", 320, 568, false, false, 400, {80, 124, 160, 160}, 568 - 10 - 195.5},
      {"no logo", 320, 568, false, false, 0, {160, 284, 0, 0}, 568 - 10 - 195.5},
      // Where the block fits, the formula stands: 10 + H / 4 + the logo's bottom.
      {"pad", 768, 1024, true, false, 400, {192, 128, 384, 384}, 10 + 256 + 512},
      // A full-screen logo: the base line is 0.4 H - 20.
      {"full screen", 320, 568, false, true, 100, {0, 0, 320, 568}, 0.4 * 568 - 20 + 142},
      // 45 pt higher on a screen 480 pt high.
      {"full screen, 480 high", 320, 480, false, true, 100, {0, 0, 320, 480}, 0.4 * 480 - 20 + 120 - 45},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto profile = c.pad ? fnd::DeviceProfile::pad() : fnd::DeviceProfile::phone();
    profile.screenBounds = {c.width, c.height};
    fnd::Device::setCurrent(profile);
    // The logo key is removed on every case, so the "no logo" case sees no logo left from an
    // earlier case.
    fnd::UserDefaults::standard()->removeObjectForKey(DWConfigManager::kLogoImageDataKey);
    if (c.logoWidth) storeLogo(c.logoWidth);
    DWConfigManager::sharedManager()->setHasFullscreenLogoImage(c.fullscreen);

    // The screen is built without being presented: view() loads it and layoutForIPhone() is called
    // directly, in the pad case too.
    auto landing = ui::make<DWLoginViewController>();
    landing->view();
    landing->layoutForIPhone();
    const double W = c.width;
    EXPECT_EQ(landing->logoImage()->frame(), c.logo);
    EXPECT_EQ(landing->buttonFB()->frame(), gfx::Rect(W / 2 - 100, c.buttonsTop, 90, 90));
    EXPECT_EQ(landing->buttonSignup()->frame(), gfx::Rect(W / 2 + 10, c.buttonsTop, 90, 90));
    EXPECT_EQ(landing->signInLabel()->frame(), gfx::Rect(W / 2 - 50, c.buttonsTop - 60, 100, 34));
    EXPECT_EQ(landing->buttonLogin()->frame(), gfx::Rect(W / 2 - 100, c.buttonsTop + 116, 200, 33.5));
    EXPECT_EQ(landing->separatorView()->frame(), gfx::Rect(W / 2 - 60, c.buttonsTop + 159.5, 120, 1));
    EXPECT_EQ(landing->buttonGuest()->frame(), gfx::Rect(W / 2 - 100, c.buttonsTop + 169.5, 200, 26));
    // On every case the guest button, the lowest element, ends inside the screen.
    EXPECT_LE(landing->buttonGuest()->frame().maxY(), c.height);
  }
}

// The 100-wide logo cached before the screen appeared is shown fully faded in, and it is also kept
// as an image named "brand_logo.png" for this URL. A 200-wide logo stored later and announced by
// finish() must not replace the one on screen.
TEST_F(DWLoginViewControllerTest, TheLogoIsShownOnceAndKeptInTheDocuments) {
  storeLogo(100);
  fnd::UserDefaults::standard()->setString("DWLogoImageUrl", "http://cdn.example/brand/logo.png");
  auto landing = showLanding();
  auto logo = landing->logoImage();
  ASSERT_TRUE(logo->image());
  EXPECT_EQ(logo->image()->size().width, 100);
  EXPECT_EQ(logo->alpha(), 1);  // faded in over 0.8 s
  EXPECT_TRUE(DWConfigManager::sharedManager()->getImageByName("brand_logo.png"));

  // A new logo arrives with the next build description: the shown one stays.
  storeLogo(200);
  DWConfigManager::sharedManager()->finish();
  EXPECT_EQ(logo->image()->size().width, 100);
}

// Only a non-empty text firstName gives a named title. An empty name, a null name, a missing name
// or no profile at all gives "Welcome Back!".
TEST_F(DWLoginViewControllerTest, WelcomeTitleNamesTheUserWhenTheProfileDoes) {
  const std::pair<std::optional<json>, const char*> cases[] = {
      {json{{"firstName", "Ann"}}, "Welcome Back, Ann!"},
      {json{{"firstName", ""}}, "Welcome Back!"},
      {json{{"lastName", "Lee"}}, "Welcome Back!"},
      {json{{"firstName", nullptr}}, "Welcome Back!"},
      {std::nullopt, "Welcome Back!"},
  };
  for (const auto& [entry, title] : cases) {
    // Each JSON entry becomes a profile, and the nullopt case tests the title with no profile at
    // all.
    const auto profile = entry ? std::optional<DWUserProfile>(DWUserProfile(*entry)) : std::nullopt;
    EXPECT_EQ(DWWelcomeTitle(profile), title) << (entry ? entry->dump() : "none");
  }
}

// A return to the last screen is requested, but the routing info is empty, so both flags stay set
// after the login. The welcome alert has no buttons: it is still visible after the screen closes
// and is gone after kDWWelcomeAlertSeconds.
TEST_F(DWLoginViewControllerTest, ASuccessfulLoginWelcomesRebuildsTheMenuAndCloses) {
  DWUserManager::sharedManager()->storeUserProfile(DWUserProfile(nlohmann::json{{"firstName", "Ann"}}));
  auto landing = showLanding();
  // A return is wanted but nothing is recorded: nothing is routed, both stay.
  container->setNeedToBackToLastController(true);
  container->setTempRoutingInfo(fnd::Dictionary{});
  // The loading view is shown first, so the check after the transition proves that didSuceed
  // removes it.
  landing->showLoading(true);
  landing->didSuceed();
  EXPECT_EQ(posted(kDWNotificationReloadMenu), 1u);
  EXPECT_TRUE(container->needToBackToLastController());
  EXPECT_TRUE(container->tempRoutingInfo());
  auto alert = topAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Welcome Back, Ann!");
  EXPECT_EQ(alert->message(), "You have been logged in.");
  EXPECT_EQ(alert->numberOfButtons(), 0);
  advance(ui::ViewController::kTransitionDuration);
  EXPECT_FALSE(container->presentedViewController());
  EXPECT_FALSE(landing->loadingView());
  EXPECT_TRUE(alert->isVisible());
  advance(kDWWelcomeAlertSeconds);
  EXPECT_FALSE(alert->isVisible());
}

// Try as Guest clears the login type both in the user manager and in the stored defaults, and it
// also clears the container's about-to-show-login flag set just before the tap.
TEST_F(DWLoginViewControllerTest, TheGuestLeavesNoLoginTypeAndTheLoginFlagIsCleared) {
  DWUserManager::sharedManager()->setLoginType(std::string("DIRECT"));
  auto landing = showLanding();
  container->setAboutToShowLogin(true);
  EXPECT_EQ(landing->buttonGuest()->accessibilityIdentifier(), "TRY_LOGIN_BTN");
  tap(landing->buttonGuest());
  advance(ui::ViewController::kTransitionDuration);
  EXPECT_FALSE(container->presentedViewController());
  EXPECT_FALSE(DWUserManager::sharedManager()->getLoginType());
  EXPECT_FALSE(fnd::UserDefaults::standard()->objectForKey(DWUserManager::kUserTypeKey));
  EXPECT_FALSE(container->getAboutToShowLogin());
}

TEST_F(DWLoginViewControllerTest, SignUpOpensTheSignUpScreen) {
  auto landing = showLanding();
  tap(landing->buttonSignup());
  advance(ui::ViewController::kTransitionDuration);
  EXPECT_TRUE(std::dynamic_pointer_cast<DWRegisterViewController>(landing->presentedViewController()));
}

// A MOPUB banner is enabled in the configuration. The landing screen's appearance must not place
// it. The e-mail login's appearance does place it, but the banner may be in neither the e-mail
// login's view nor the landing screen's view.
TEST_F(DWLoginViewControllerTest, NoBannerIsPlacedWhenTheLandingScreenAppears) {
  DWConfigManager::sharedManager()->setDWIOConfigWithInfo(
      {{"banner", {{"status", "ENABLED"}, {"provider", "MOPUB"}, {"appId", "app-1"}, {"id", "unit-1"}}}});
  auto landing = showLanding();
  advance(1);
  EXPECT_FALSE(container->adView());
  // The e-mail login is no landing screen: its appearance places the banner,
  // on the content screen under the login screens, never on them.
  tap(landing->buttonLogin());
  advance(1);
  auto email = landing->presentedViewController();
  ASSERT_TRUE(email);
  auto banner = container->adView();
  ASSERT_TRUE(banner);
  EXPECT_FALSE(banner->superview() && (banner->isDescendantOfView(email->view().get()) ||
                                       banner->isDescendantOfView(landing->view().get())));
}

// --- Facebook ------------------------------------------------------------------------------

class DWLoginFacebookTest : public AccountScreensTest {
protected:
  // The app id and the Graph host set in the main bundle's info send the Facebook Graph requests,
  // such as "/me", to the stub server. The script then decides what the login page answers.
  void SetUp() override {
    AccountScreensTest::SetUp();
    auto info = fnd::Bundle::main()->infoDictionary();
    info["FacebookAppID"] = "4242";
    info[fb::kGraphHostInfoKey] = server.baseURL();
    fnd::Bundle::setMainInfo(info);
    script = std::make_unique<testing_support::FacebookLoginScript>();
  }
  std::unique_ptr<testing_support::FacebookLoginScript> script;
};

TEST_F(DWLoginFacebookTest, ASignInThatNeverAnswersGivesUpItsIndicatorAfterTheTimeLimit) {
  auto landing = showLanding();
  tap(landing->buttonFB());  // the login page is held: no answer
  EXPECT_TRUE(landing->loadingView());
  EXPECT_TRUE(DWLoginViewControllerTestPeer::isWaitingForFacebook(*landing));
  advance(DWLoginViewController::kFacebookLoginTimeLimit - 0.1);
  EXPECT_TRUE(landing->loadingView());
  advance(0.1);
  EXPECT_FALSE(landing->loadingView());
  EXPECT_FALSE(DWLoginViewControllerTestPeer::isWaitingForFacebook(*landing));
  // The page is closed at last: a failure, nothing shown.
  const auto alerts = ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size();
  // An answer that arrives after the timeout is a cancellation. It must add no alert to the
  // journal and must leave the landing screen presented.
  ASSERT_TRUE(script->answer(fb::LoginResult::cancelled()));
  runUntilIdle();
  EXPECT_EQ(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size(), alerts);
  EXPECT_EQ(container->presentedViewController(), landing);
}

// A cancelled result is pushed before the tap, so the page answers at once. The UI-disallowed flag
// set beforehand must be cleared by the tap, and the indicator must go down with no alert.
TEST_F(DWLoginFacebookTest, ACancelledSignInTakesTheIndicatorDownAndShowsNothing) {
  auto landing = showLanding();
  DWUserManager::sharedManager()->setIsUIDisallowed(true);
  script->push(fb::LoginResult::cancelled());
  tap(landing->buttonFB());
  runUntilIdle();
  EXPECT_FALSE(DWUserManager::sharedManager()->isUIDisallowed());  // the page was allowed
  EXPECT_FALSE(landing->loadingView());
  EXPECT_FALSE(DWLoginViewControllerTestPeer::isWaitingForFacebook(*landing));
  EXPECT_FALSE(topAlert());
  EXPECT_EQ(container->presentedViewController(), landing);
}

// A granted token leads to "/me", then a register call returning id 55 and key "lk-1", then the
// profile. The test waits until the container presents nothing. The welcome is looked for among
// all journalled alerts, and at least one menu reload is required.
TEST_F(DWLoginFacebookTest, ASignInLogsInAndClosesTheScreen) {
  server.setJSONReply("/me", {{"id", "10"}, {"name", "Ann Lee"}, {"email", "ann@example.com"}});
  server.setJSONReply(builderPath("user/register"), {{"status", "SUCCESS"}, {"id", 55}, {"loginKey", "lk-1"}});
  server.setJSONReply(builderPath("user/get"), {{"status", "SUCCESS"}, {"firstName", "Ann"}});
  script->push(fb::LoginResult::granted("tok-1", {"public_profile", "email"}, "10"));
  auto landing = showLanding();
  tap(landing->buttonFB());
  ASSERT_TRUE(runUntil([&] { return !container->presentedViewController(); }));
  EXPECT_TRUE(DWUserManager::sharedManager()->isUserLoggedIn());
  EXPECT_FALSE(landing->loadingView());
  EXPECT_GE(posted(kDWNotificationReloadMenu), 1u);
  bool welcomed = false;
  for (const auto& alert : ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()))
    welcomed = welcomed || alert->message() == "You have been logged in.";
  EXPECT_TRUE(welcomed);
}

// --- keyboard and first responder ------------------------------------------------------------

TEST(DWKeyboardShiftTest, TheFieldKeepsItsMarginAboveTheAllowance) {
  // The shift is fieldBottom + margin − limit, or 0 when that is not positive. Both phone rows put
  // the limit 215.5 below the view height (264.5 on 480, 352.5 on 568) with a margin of 10, so 288
  // on 480 gives 33.5. The pad rows use 352 and a margin of 20: 700 gives 720 − 672 = 48, and 652
  // sits exactly at the limit and gives 0.
  struct Case {
    double fieldBottom, viewHeight;
    DWKeyboardRoom room;
    double shift;
  };
  const Case cases[] = {
      {200, 480, kDWPhoneKeyboardRoom, 0},                    // well above
      {254.5, 480, kDWPhoneKeyboardRoom, 0},                  // exactly at the limit
      {288, 480, kDWPhoneKeyboardRoom, 288 + 10 - 264.5},     // 33.5
      {353, 568, kDWPhoneKeyboardRoom, 353 + 10 - 352.5},     // 10.5
      {700, 1024, kDWPadKeyboardRoom, 700 + 20 - (1024 - 352)},
      {652, 1024, kDWPadKeyboardRoom, 0},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(DWKeyboardShift(c.fieldBottom, c.viewHeight, c.room), c.shift)
        << c.fieldBottom << " in " << c.viewHeight;
}

// An e-mail login field lifts the landing screen's view by the same 33.5, and resigning the field
// restores the view's full frame on 320×480.
TEST_F(DWLoginViewControllerTest, AFieldOnTheEmailLoginAlsoMovesTheLandingViewAndHidingPutsItBack) {
  useScreen(320, 480);
  auto email = showEmailLogin();
  auto landing = std::dynamic_pointer_cast<DWLoginViewController>(container->presentedViewController());
  ASSERT_TRUE(email && landing);
  email->emailField()->becomeFirstResponder();  // bottom 288 on a 480-pt screen
  EXPECT_DOUBLE_EQ(landing->shiftValue(), 33.5);
  EXPECT_DOUBLE_EQ(landing->view()->frame().minY(), -33.5);
  email->emailField()->resignFirstResponder();
  EXPECT_EQ(landing->view()->frame(), gfx::Rect(0, 0, 320, 480));
}

TEST_F(DWLoginViewControllerTest, AKeyboardAnnouncedAgainForTheNextFieldLiftsTheLandingByThatFieldsShiftAlone) {
  useScreen(320, 480);
  auto landing = showLanding();
  ASSERT_TRUE(landing);
  // The two fields are placed so that their bottoms are 288 and 353, which gives shifts of 33.5
  // and 98.5 on a 480-pt view.
  auto upper = ui::make<ui::TextField>(gfx::Rect(10, 258, 100, 30));  // bottom 288: 33.5
  auto lower = ui::make<ui::TextField>(gfx::Rect(10, 323, 100, 30));  // bottom 353: 98.5
  landing->view()->addSubview(upper);
  landing->view()->addSubview(lower);
  upper->becomeFirstResponder();
  ASSERT_DOUBLE_EQ(landing->view()->frame().minY(), -33.5);
  lower->becomeFirstResponder();
  // The system announces the keyboard again for the new field.
  fnd::NotificationCenter::defaultCenter().post(ui::kKeyboardWillShowNotification);
  EXPECT_DOUBLE_EQ(landing->shiftValue(), 98.5);
  EXPECT_DOUBLE_EQ(landing->view()->frame().minY(), -98.5) << "not 33.5 + 98.5";
  upper->becomeFirstResponder();
  fnd::NotificationCenter::defaultCenter().post(ui::kKeyboardWillShowNotification);
  EXPECT_DOUBLE_EQ(landing->view()->frame().minY(), -33.5);
  upper->resignFirstResponder();
  EXPECT_EQ(landing->view()->frame(), gfx::Rect(0, 0, 320, 480));
}

TEST_F(DWLoginViewControllerTest, TouchingTheBackgroundClosesTheKeyboard) {
  auto landing = showLanding();
  auto field = ui::make<ui::TextField>(gfx::Rect(10, 10, 100, 30));
  landing->view()->addSubview(field);
  field->becomeFirstResponder();
  ASSERT_TRUE(window->isKeyboardShown());
  // The tap at (300,5) is on the background, outside the field at (10,10,100,30). It must resign
  // the field and hide the window's keyboard.
  ui::testing::tap(landing->view(), gfx::Point(300, 5));
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_FALSE(window->isKeyboardShown());
}

// The empty view is added before inner, so the search passes a view with no children before it
// reaches the nested field. A first responder outside outer is neither found nor resigned, and the
// call returns false.
TEST_F(DWLoginViewControllerTest, FindAndResignLooksDepthFirstInsideTheViewOnly) {
  auto outer = ui::make<ui::View>(gfx::Rect(0, 0, 320, 200));
  auto inner = ui::make<ui::View>(gfx::Rect(0, 0, 320, 100));
  auto field = ui::make<ui::TextField>(gfx::Rect(0, 0, 100, 30));
  auto elsewhere = ui::make<ui::TextField>(gfx::Rect(0, 300, 100, 30));
  inner->addSubview(field);
  outer->addSubview(ui::make<ui::View>());
  outer->addSubview(inner);
  window->addSubview(outer);
  window->addSubview(elsewhere);
  EXPECT_FALSE(findAndResignFirstResponder(*outer));  // nobody edits
  elsewhere->becomeFirstResponder();
  EXPECT_FALSE(findAndResignFirstResponder(*outer));  // not among its views
  EXPECT_TRUE(elsewhere->isFirstResponder());
  field->becomeFirstResponder();
  EXPECT_TRUE(findAndResignFirstResponder(*outer));
  EXPECT_FALSE(field->isFirstResponder());
}

// All three rects drop 20 points from each side: a width of 280 gives x = 20 and width 240, and
// the full height is kept.
TEST(DWLoginTextFieldTest, TextAreasKeepTwentyPointsAtTheSides) {
  DWLoginTextField field(gfx::Rect(0, 0, 280, 50));
  const gfx::Rect bounds(0, 0, 280, 50);
  EXPECT_EQ(field.textRectForBounds(bounds), gfx::Rect(20, 0, 240, 50));
  EXPECT_EQ(field.editingRectForBounds(bounds), gfx::Rect(20, 0, 240, 50));
  EXPECT_EQ(field.placeholderRectForBounds(bounds), gfx::Rect(20, 0, 240, 50));
}

}  // namespace
