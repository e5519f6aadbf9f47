/*
 * Tests the sign-up screen through the AccountScreensTest fixture, which supplies the dev server,
 * the container, showSignUp, and helpers such as type, tap, settle, advance and topAlertText.
 * SetUp makes the register endpoint answer SUCCESS unless a test replaces or holds that reply.
 * Most tests open a fresh screen and fill it through the same helpers a user path would take. They
 * then check the requests the server recorded, the alert journal, control states or view frames.
 * signUp is the shared path: it types the email and password, drops the keyboard, taps the send
 * button, then waits for the network.
 */
#include "sdk/ViewControllers/accounts/DWRegisterViewController.h"

#include <gtest/gtest.h>

#include "fnd/Bundle.h"
#include "fnd/Calendar.h"
#include "fnd/Log.h"
#include "fnd/UserDefaults.h"
#include "sdk/Common/DWColorFunctions.h"
#include "sdk/ViewControllers/accounts/AccountScreensFixture.h"
#include "sdk/ViewControllers/accounts/testing/DWLoginViewControllerTestPeer.h"
#include "sdk/ViewControllers/accounts/testing/DWRegisterViewControllerTestPeer.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/ApplicationTestPeer.h"
#include "ui/testing/DatePickerTestPeer.h"
#include "ui/testing/Dialogs.h"

namespace {

using accounts_test::AccountScreensTest;
using accounts_test::builderPath;
using nlohmann::json;

// Alerts are compared as "title / message" strings, the form topAlertText returns and the one the
// refusal table builds by hand. The three texts cover a general refusal, response code 10002, and
// success.
constexpr const char* kGeneralFailure = "Error / We could not register your account. Please try again later.";
constexpr const char* kAlreadyRegistered =
    "Error / We could not register your account. Email address is already exist.";
constexpr const char* kCheckYourEmail =
    "Check Your Email / You have been sent an email with instructions on how to activate your account.";

class DWRegisterViewControllerTest : public AccountScreensTest {
protected:
  void SetUp() override {
    AccountScreensTest::SetUp();
    // Every test starts with a successful register reply, so tests that do not care about the
    // server still end on the check-your-email alert.
    server.setJSONReply(builderPath("user/register"), {{"status", "SUCCESS"}});
  }
  // These are the requests recorded for the register path, in the order sent. Comparing the count
  // before and after a sign-up tells whether the form went out at all.
  std::vector<devserver::RecordedRequest> registrations() const {
    return server.requestsForPath(builderPath("user/register"));
  }
  // The body of the last registration sent ("" for none).
  std::string lastBody() const {
    // The copy is taken once, so the empty check and back() read the same list.
    const auto sent = registrations();
    return sent.empty() ? std::string() : sent.back().body;
  }
  // Fills the required fields, closes the keyboard (it moves the header
  // out of reach) and taps "Sign Me Up"; waits for the network.
  void signUp(const std::shared_ptr<DWRegisterViewController>& screen, const std::string& email,
              const std::string& password) {
    type(screen->emailField(), email);
    type(screen->passwordField(), password);
    screen->passwordField()->resignFirstResponder();
    tap(screen->buttonSend());
    settle();
  }
  // Lets a picker's show or hide animation run to its end.
  void animate() { advance(DWRegisterViewController::kPickerShowDuration * 2 + 0.01); }
};

// Invalid addresses, both empty and with a dotless domain, get the email message while the
// password is long. Only a valid address reaches the 6-character rule: 5 characters and an empty
// password fail, and exactly 6 is sent.
TEST_F(DWRegisterViewControllerTest, TheAddressIsCheckedBeforeThePassword) {
  struct Case {
    const char* email;
    const char* password;
    // A null alert means the form must be sent and the success alert shown.
    const char* alert;  // null: sent
  };
  const Case cases[] = {
      {"", "a long password", "Error / Please enter a valid email and password to register."},
      {"ann@example", "a long password", "Error / Please enter a valid email and password to register."},
      {"ann@example.com", "12345", "Error / Password must be at least 6 characters long."},
      {"ann@example.com", "", "Error / Password must be at least 6 characters long."},
      {"ann@example.com", "123456", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.email) + " / " + c.password);
    // Each case gets a new screen, because the end of the loop dismisses the previous one.
    auto screen = showSignUp();
    // The count is taken before signUp because requests pile up across cases on the same server.
    const auto before = registrations().size();
    signUp(screen, c.email, c.password);
    if (c.alert) {
      EXPECT_EQ(topAlertText(), c.alert);
      EXPECT_EQ(registrations().size(), before);
      // Nothing is disabled after a refused form.
      EXPECT_TRUE(screen->buttonSend()->isUserInteractionEnabled());
      EXPECT_TRUE(screen->emailField()->isUserInteractionEnabled());
    } else {
      EXPECT_EQ(registrations().size(), before + 1);
      EXPECT_EQ(topAlertText(), kCheckYourEmail);
    }
    // Both branches leave an alert with an OK button. Tapping it, dismissing without animation and
    // running until idle gives the next case an empty container.
    ui::testing::tapAlertButton("OK");
    container->dismissViewControllerAnimated(false);
    runUntilIdle();
  }
}

// The title colour follows each keystroke. It is white while the password has 5 characters or
// fewer, or the domain has no dot, and blue (00aced) once both rules hold. The steps alternate so
// each direction of the change is checked.
TEST_F(DWRegisterViewControllerTest, SignMeUpTurnsBlueExactlyWhileTheFormIsComplete) {
  auto screen = showSignUp();
  const gfx::Color white = gfx::Color::whiteColor(), blue = colorWithHexString("00aced");
  const std::tuple<const char*, const char*, gfx::Color> steps[] = {
      {"ann@example.com", "12345", white}, {"ann@example.com", "123456", blue}, {"ann@example", "123456", white},
      {"ann@example.org", "123456", blue}, {"ann@example.org", "1234", white},
  };
  for (const auto& [address, password, colour] : steps) {
    type(screen->emailField(), address);
    type(screen->passwordField(), password);
    EXPECT_EQ(screen->buttonSend()->titleColorForState(ui::ControlState::Normal), colour) << address << " " << password;
  }
}

// On an untouched form the names go out empty, birthday and gender as "(null)", and country and
// phone as "(unknown)". deviceDetail varies, so only the prefix up to it and the sourceType tail
// are pinned.
TEST_F(DWRegisterViewControllerTest, AnUntouchedFormSendsEmptyNamesAndNullTexts) {
  auto screen = showSignUp();
  signUp(screen, "ann@example.com", "secret1");
  ASSERT_EQ(registrations().size(), 1u);
  const auto request = registrations().back();
  EXPECT_EQ(request.method, "POST");
  const std::string expected =
      "{'firstName':'','lastName':'', 'email':'ann@example.com','password':'secret1','birthday':'(null)',"
      "'gender':'(null)','country':'(unknown)','platform':'iOS','phone':'(unknown)','uuid':'uuid-7',"
      "'notificationToken':'','deviceDetail':'";
  // find returning 0 proves the prefix starts the body rather than merely appearing somewhere in
  // it.
  EXPECT_EQ(request.body.find(expected), 0u) << request.body;
  EXPECT_NE(request.body.find("'sourceType':'DIRECT', 'sourceScreenName':'unknown_field'}"), std::string::npos);
}

// Every ' becomes \' and every backslash \\, so a first name holding quotes and a comma cannot add
// a key. For example, pa'ss\word is sent as pa\'ss\\word. After the send the raw password must
// appear in neither user defaults nor the log, and sign-up alone does not log the user in.
TEST_F(DWRegisterViewControllerTest, TypedValuesAreQuotedAndThePasswordIsKeptNowhere) {
  auto screen = showSignUp();
  type(screen->firstNameField(), "Ann', 'admin':'1");
  type(screen->lastNameField(), "O\\Neil");
  signUp(screen, "ann@example.com", "pa'ss\\word");
  ASSERT_EQ(registrations().size(), 1u);
  const std::string body = lastBody();
  EXPECT_NE(body.find(R"('firstName':'Ann\', \'admin\':\'1','lastName':'O\\Neil')"), std::string::npos) << body;
  EXPECT_NE(body.find(R"('password':'pa\'ss\\word')"), std::string::npos) << body;
  // Flushing first puts pending writes into the dictionary that is searched.
  fnd::UserDefaults::standard()->flush();
  EXPECT_EQ(fnd::UserDefaults::standard()->dictionaryRepresentation().dump().find("pa'ss"), std::string::npos);
  EXPECT_EQ(fnd::logJournal().find("pa'ss"), std::string::npos);
  EXPECT_FALSE(DWUserManager::sharedManager()->isUserLoggedIn());
}

// Success clears the registering state and shows the check-your-email alert. Its OK dismisses the
// register screen, leaving the landing screen on top with nothing presented over it.
TEST_F(DWRegisterViewControllerTest, SuccessOffersTheAddressToTheLandingAndOKCloses) {
  auto screen = showSignUp();
  // This is read before sign-up: the container presents the landing screen, and the register
  // screen sits above that.
  auto landing = container->presentedViewController();
  signUp(screen, "ann@example.com", "secret1");
  EXPECT_EQ(topAlertText(), kCheckYourEmail);
  EXPECT_FALSE(DWRegisterViewControllerTestPeer::isRegistering(*screen));
  ui::testing::tapAlertButton("OK");
  // This waits one transition so the dismissal has finished before the container is read.
  advance(ui::ViewController::kTransitionDuration);
  EXPECT_EQ(container->presentedViewController(), landing);
  EXPECT_FALSE(landing->presentedViewController());
}

// Only a numeric responseCode of 10002 gives the already-registered message. The same code as a
// string, another code, no code, or an HTTP 500 all give the general failure. After every case the
// form is enabled again and the typed values are kept.
TEST_F(DWRegisterViewControllerTest, RefusalsTable) {
  struct Case {
    const char* name;
    devserver::Reply reply;
    const char* alert;
  };
  const Case cases[] = {
      {"10002", devserver::Reply::json({{"status", "ERROR"}, {"responseCode", 10002}}), kAlreadyRegistered},
      {"10002 as text", devserver::Reply::json({{"status", "ERROR"}, {"responseCode", "10002"}}), kGeneralFailure},
      {"another code", devserver::Reply::json({{"status", "ERROR"}, {"responseCode", 10015}}), kGeneralFailure},
      {"no code", devserver::Reply::json({{"status", "ERROR"}, {"error_details", "no"}}), kGeneralFailure},
      {"transport", devserver::Reply::text("down", 500), kGeneralFailure},
  };
  // One screen serves every case, which shows a refused form can be sent again as it stands.
  auto screen = showSignUp();
  type(screen->firstNameField(), "Ann");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.setReply(builderPath("user/register"), c.reply);
    // The journal is cleared so lastAlert can only belong to this case.
    ui::AlertJournal::shared()->clear();
    signUp(screen, "ann@example.com", "secret1");
    ASSERT_TRUE(topAlert());
    // A transport error may bring the client's "Connection Error" first;
    // the screen's own alert is the last one.
    auto last = ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared());
    EXPECT_EQ(last->title() + " / " + last->message(), c.alert);
    EXPECT_TRUE(screen->emailField()->isUserInteractionEnabled());
    EXPECT_TRUE(screen->buttonSend()->isUserInteractionEnabled());
    EXPECT_TRUE(screen->buttonBirthdate()->isUserInteractionEnabled());
    EXPECT_EQ(screen->firstNameField()->text(), "Ann");
    EXPECT_EQ(screen->emailField()->text(), "ann@example.com");
    while (ui::AlertJournal::shared()->topAlert()) ui::testing::tapAlertButton(0L);
  }
}

// The reply is held so the request stays in flight. Meanwhile send, email and birthdate are
// disabled and Cancel stays live. A second tap and a direct handler call must both add nothing,
// and releasing the hold yields one request and the success alert.
TEST_F(DWRegisterViewControllerTest, ASecondTapWhileTheRegistrationRunsSendsNothing) {
  auto held = server.holdReplies(builderPath("user/register"));
  auto screen = showSignUp();
  type(screen->emailField(), "ann@example.com");
  type(screen->passwordField(), "secret1");
  tap(screen->buttonSend());
  // This waits until exactly one request is parked at the server, proving the first tap reached
  // the network.
  ASSERT_TRUE(runUntil([&] { return held->heldCount() == 1; }));
  EXPECT_TRUE(DWRegisterViewControllerTestPeer::isRegistering(*screen));
  EXPECT_FALSE(screen->buttonSend()->isUserInteractionEnabled());
  EXPECT_FALSE(screen->emailField()->isUserInteractionEnabled());
  EXPECT_FALSE(screen->buttonBirthdate()->isUserInteractionEnabled());
  EXPECT_TRUE(screen->buttonCancel()->isUserInteractionEnabled());
  tap(screen->buttonSend());
  // Calling the handler directly goes past the disabled button, so only the in-flight state can
  // hold back this second send.
  screen->sendButtonPressed();
  held->open();
  settle();
  EXPECT_EQ(registrations().size(), 1u);
  EXPECT_EQ(topAlertText(), kCheckYourEmail);
}

// Opening the gender wheel and letting it slide in picks MALE with no turn; fieldGender stays
// empty until then. Turning to row 1 picks FEMALE at once. Closing through the mask, by tap or by
// touchedBlackMask, keeps the choice, which is what gets sent.
TEST_F(DWRegisterViewControllerTest, TheGenderWheelOpenedAndClosedUntouchedMeansMale) {
  auto screen = showSignUp();
  EXPECT_EQ(screen->buttonGender()->titleForState(ui::ControlState::Normal), "Gender");
  tap(screen->buttonGender());
  EXPECT_FALSE(screen->fieldGender());  // only once the wheel has slid in
  animate();
  EXPECT_EQ(screen->fieldGender(), "MALE");
  EXPECT_EQ(screen->buttonGender()->titleForState(ui::ControlState::Normal), "Male");
  EXPECT_DOUBLE_EQ(screen->blackMask()->alpha(), DWRegisterViewController::kMaskAlpha);
  // The screen is 568 high and the picker 216, so the open wheel's top sits at 352.
  EXPECT_DOUBLE_EQ(screen->genderPicker()->frame().minY(), 568 - 216);
  EXPECT_TRUE(screen->genderPicker()->isFirstResponder());

  screen->genderPicker()->turnToRow(1, 0);
  EXPECT_EQ(screen->fieldGender(), "FEMALE");
  EXPECT_EQ(screen->buttonGender()->titleForState(ui::ControlState::Normal), "Female");
  // A tap on the mask closes the wheel; reopening keeps the choice.
  ui::testing::tap(screen->blackMask(), gfx::Point(100, 100));
  animate();
  // Once closed, the mask is fully transparent, the wheel is parked at the bottom edge, and the
  // mask is first in subviews, behind the form.
  EXPECT_DOUBLE_EQ(screen->blackMask()->alpha(), 0);
  EXPECT_DOUBLE_EQ(screen->genderPicker()->frame().minY(), 568);
  EXPECT_EQ(screen->view()->subviews().front(), screen->blackMask());
  tap(screen->buttonGender());
  animate();
  EXPECT_EQ(screen->fieldGender(), "FEMALE");
  screen->touchedBlackMask();
  animate();

  signUp(screen, "ann@example.com", "secret1");
  EXPECT_NE(lastBody().find("'gender':'FEMALE'"), std::string::npos);
}

// A wheel closed while its mask still fades in stays closed; a wheel opened
// while the other one slides out keeps the mask in front of the form.
TEST_F(DWRegisterViewControllerTest, AWheelClosedOrOpenedAgainMidwayEndsAsLastAsked) {
  // Closing halfway through the show must win: the wheel ends parked, with no focus or touches,
  // and the mask is hidden behind the form.
  auto screen = showSignUp();
  tap(screen->buttonGender());
  // Half the show duration leaves the wheel still sliding in when the mask is touched.
  advance(DWRegisterViewController::kPickerShowDuration / 2);
  screen->touchedBlackMask();
  animate();
  EXPECT_DOUBLE_EQ(screen->genderPicker()->frame().minY(), 568);
  EXPECT_FALSE(screen->genderPicker()->isFirstResponder());
  EXPECT_FALSE(screen->genderPicker()->isUserInteractionEnabled());
  EXPECT_DOUBLE_EQ(screen->blackMask()->alpha(), 0);
  EXPECT_EQ(screen->view()->subviews().front(), screen->blackMask());

  tap(screen->buttonGender());
  animate();
  screen->touchedBlackMask();
  // A fifth of the hide leaves the gender wheel still sliding out when the date wheel is asked
  // for. The last request wins: the date wheel is up at 352, the mask is at full alpha and stays
  // over the form, and the gender wheel is parked.
  advance(DWRegisterViewController::kPickerHideDuration / 5);
  tap(screen->buttonBirthdate());
  animate();
  EXPECT_DOUBLE_EQ(screen->datePicker()->frame().minY(), 568 - 216);
  EXPECT_DOUBLE_EQ(screen->blackMask()->alpha(), DWRegisterViewController::kMaskAlpha);
  EXPECT_NE(screen->view()->subviews().front(), screen->blackMask()) << "the mask stays over the form";
  EXPECT_DOUBLE_EQ(screen->genderPicker()->frame().minY(), 568);
}

// The date wheel's maximum is now minus 13 years. Opening it without turning sets no date and
// keeps the "Birthdate" title. A date a year past the limit is taken, while yesterday clamps to
// the limit. The string is day-month-year with zero padding, and the button shows a short month
// name.
TEST_F(DWRegisterViewControllerTest, TheBirthDateWheelStopsThirteenYearsBack) {
  auto screen = showSignUp();
  const fnd::Date limit = fnd::dateByAddingYears(fnd::Date::now(), -13);
  tap(screen->buttonBirthdate());
  animate();
  ASSERT_TRUE(ui::DatePickerTestPeer::maximumDate(*screen->datePicker()));
  EXPECT_EQ(*ui::DatePickerTestPeer::maximumDate(*screen->datePicker()), limit);
  // Opened without turning: no date, the title stays.
  EXPECT_FALSE(screen->fieldBirthdateString());
  EXPECT_EQ(screen->buttonBirthdate()->titleForState(ui::ControlState::Normal), "Birthdate");

  // Turned back a year, then to yesterday: the wheel stops at the limit.
  screen->datePicker()->turnToDate(fnd::dateByAddingYears(limit, -1));
  EXPECT_TRUE(screen->fieldBirthdate());
  screen->datePicker()->turnToDate(fnd::Date::now().addingSeconds(-86400));
  ASSERT_TRUE(screen->fieldBirthdate());
  EXPECT_EQ(*screen->fieldBirthdate(), limit);
  const auto parts = fnd::dateComponents(limit);
  char expected[16];
  // The expected text is built from the limit's own components, so the check holds on any day.
  // Sixteen bytes fit the 10 characters plus the terminator.
  std::snprintf(expected, sizeof expected, "%02d-%02d-%04d", parts.day, parts.month, parts.year);
  EXPECT_EQ(screen->fieldBirthdateString(), std::string(expected));

  // Parsing in the current time zone keeps the day compared a local one, so 1990-03-07 reads back
  // as 07-03-1990.
  const fnd::Date birthday = *fnd::DateFormatter("yyyy-MM-dd", fnd::currentTimeZoneName()).parse("1990-03-07");
  screen->datePicker()->turnToDate(birthday);
  EXPECT_EQ(screen->fieldBirthdateString(), "07-03-1990");
  EXPECT_EQ(screen->buttonBirthdate()->titleForState(ui::ControlState::Normal), "Mar 7, 1990");
  ui::testing::tap(screen->blackMask(), gfx::Point(100, 100));
  animate();
  signUp(screen, "ann@example.com", "secret1");
  EXPECT_NE(lastBody().find("'birthday':'07-03-1990'"), std::string::npos);
}

// Return moves focus to an empty field. From the password it goes to the empty first name. With
// all four filled, Return on the last name leaves no field focused. Once the email is emptied,
// Return on the last name goes back to the email.
TEST_F(DWRegisterViewControllerTest, ReturnMovesToTheNextEmptyField) {
  auto screen = showSignUp();
  type(screen->emailField(), "ann@example.com");
  type(screen->passwordField(), "secret1");
  EXPECT_TRUE(screen->passwordField()->returnKey());
  EXPECT_TRUE(screen->firstNameField()->isFirstResponder());

  type(screen->firstNameField(), "Ann");
  type(screen->lastNameField(), "Lee");
  EXPECT_TRUE(screen->lastNameField()->returnKey());
  for (const auto& field : screen->textfieldsArray()) EXPECT_FALSE(field->isFirstResponder());

  // An emptied e-mail field comes first again.
  type(screen->emailField(), "");
  type(screen->lastNameField(), "Lee");
  screen->lastNameField()->returnKey();
  EXPECT_TRUE(screen->emailField()->isFirstResponder());
}

// On a 480-high phone rows are 44 and gaps 8; on a 568-high phone they are 50 and 16. On the pad
// the form background is a centred 320×550: 768/2−160 = 224 and 1024/2−275 = 237. The required
// block therefore lands at 224+20 = 244 and 237+16 = 253. The date picker is always parked just
// below the bottom edge, 216 high.
TEST_F(DWRegisterViewControllerTest, LayoutFollowsTheScreen) {
  struct Case {
    double width, height;
    bool pad;
    double row, gap;
    gfx::Rect required;
  };
  const Case cases[] = {
      {320, 480, false, 44, 8, gfx::Rect(20, 8, 280, 142)},
      {320, 568, false, 50, 16, gfx::Rect(20, 16, 280, 160)},
      {768, 1024, true, 50, 16, gfx::Rect(244, 253, 280, 160)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    // The pad case swaps the device profile and sizes the window itself; phones go through
    // useScreen.
    if (c.pad) {
      auto profile = fnd::DeviceProfile::pad();
      fnd::Device::setCurrent(profile);
      window->setFrame(gfx::Rect(0, 0, c.width, c.height));
    } else {
      useScreen(c.width, c.height);
    }
    // The screen is built without being presented and laid out by calling layoutForIPhone on a
    // view of the case's size.
    auto screen = std::make_shared<DWRegisterViewController>();
    screen->view()->setFrame(gfx::Rect(0, 0, c.width, c.height));
    screen->layoutForIPhone();
    EXPECT_EQ(screen->requiredDataView()->frame(), c.required);
    EXPECT_EQ(screen->buttonFB()->frame().height(), c.row);
    EXPECT_EQ(screen->emailField()->frame().minY(), c.row + c.gap);
    EXPECT_EQ(screen->buttonBirthdate()->frame().minY(), screen->firstNameField()->frame().maxY() + c.gap);
    EXPECT_EQ(screen->privacyButton()->frame(), screen->labelInstructions()->frame());
    EXPECT_EQ(screen->formBackground()->frame(),
              c.pad ? gfx::Rect(c.width / 2 - 160, c.height / 2 - 275, 320, 550) : gfx::Rect(0, 0, c.width, c.height));
    EXPECT_EQ(screen->datePicker()->frame(), gfx::Rect(0, c.height, c.width, 216));
  }
}

TEST_F(DWRegisterViewControllerTest, TheFormOnATallPhone) {
  auto screen = showSignUp();
  EXPECT_EQ(screen->headerView()->frame(), gfx::Rect(0, 20, 320, 50));
  EXPECT_EQ(screen->buttonCancel()->frame(), gfx::Rect(5, 0, 100, 50));
  EXPECT_EQ(screen->buttonSend()->frame(), gfx::Rect(175, 0, 150, 50));
  EXPECT_EQ(screen->optionalDataView()->frame(), gfx::Rect(20, 196, 280, 280));
  EXPECT_EQ(screen->firstNameField()->frame(), gfx::Rect(0, 37, 135, 50));
  EXPECT_EQ(screen->lastNameField()->frame(), gfx::Rect(145, 37, 135, 50));
  EXPECT_EQ(screen->buttonTryAsGuest()->frame(), gfx::Rect(0, 219, 280, 30));
  // The content is 432 high; the scroll view is cut to 462 and sits 0.32 of
  // the room it leaves below the view's centre.
  EXPECT_EQ(screen->scrollView()->contentSize(), gfx::Size(320, 432));
  EXPECT_DOUBLE_EQ(screen->scrollView()->frame().height(), 462);
  // 284 is half of 568 and the room left is 568 − 462 = 106. So the centre lies at 284 + 33.92 =
  // 317.92, and the top of the scroll view at 86.92.
  EXPECT_DOUBLE_EQ(screen->scrollView()->center().y, 284 + 0.32 * (568 - 462));
}

// The keyboard is 215.5 high, so its top is at 352.5, and the shift is max(0, field bottom + 10 −
// 352.5). For example, the email bottom is 86.92 + 132 = 218.92, giving a shift of 0. The last
// name bottom is 86.92 + 283 = 369.92, giving 27.42.
TEST_F(DWRegisterViewControllerTest, TheKeyboardMovesTheViewByTheFieldsMeasure) {
  auto screen = showSignUp();
  const double scrollTop = screen->scrollView()->frame().minY();
  struct Case {
    std::shared_ptr<ui::TextField> field;
    double rootBottom;
  };
  // Each field's bottom edge where it stands on the screen: the scroll
  // view's top, the row container's offset and the field's in it.
  const Case cases[] = {
      {screen->emailField(), scrollTop + 16 + 66 + 50},
      {screen->passwordField(), scrollTop + 16 + 132 + 50},
      {screen->lastNameField(), scrollTop + 196 + 37 + 50},
  };
  for (const auto& c : cases) {
    // Shift and frame are read with no clock advance, so both must be set as soon as the field
    // takes focus.
    c.field->becomeFirstResponder();
    EXPECT_NEAR(screen->shiftValue(), std::max(0.0, c.rootBottom + 10 - (568 - 215.5)), 1e-9);
    EXPECT_NEAR(screen->view()->frame().minY(), -screen->shiftValue(), 1e-9);
    c.field->resignFirstResponder();
    advance(kDWKeyboardMoveDuration);
    // After the field resigns and one keyboard move runs, the view is back at the full 320×568
    // frame.
    EXPECT_EQ(screen->view()->frame(), gfx::Rect(0, 0, 320, 568));
  }
}

// On the smallest phone the password field stands above the keyboard as it
// is: the form stays, "Go Back" and "Sign Me Up" on the screen. A field lower
// down lifts the form just enough, a keyboard announced again for the next
// field lifts it by that field's shift alone, and the form comes back to its
// place.
TEST_F(DWRegisterViewControllerTest, OnASmallScreenTheFormLiftsJustEnoughForTheFieldBeingEdited) {
  // On a 480-high screen the keyboard top is at 264.5. The password field needs no lift, and the
  // header buttons stay on screen.
  useScreen(320, 480);
  auto screen = showSignUp();
  // A null target view converts into window coordinates, so the result includes the view's current
  // lift.
  auto onScreen = [&](const std::shared_ptr<ui::View>& v) { return v->convertRectToView(v->bounds(), nullptr); };
  // Posting keyboard-will-show again stands for focus moving between fields; the move is then let
  // to finish.
  auto announceAgain = [&] {
    fnd::NotificationCenter::defaultCenter().post(ui::kKeyboardWillShowNotification);
    advance(kDWKeyboardMoveDuration);
  };
  const double keyboardTop = 480 - 215.5;
  const gfx::Rect place(0, 0, 320, 480);

  screen->passwordField()->becomeFirstResponder();
  advance(kDWKeyboardMoveDuration);
  EXPECT_EQ(screen->shiftValue(), 0);
  EXPECT_EQ(screen->view()->frame(), place);
  EXPECT_LE(onScreen(screen->passwordField()).maxY() + 10, keyboardTop);
  for (const auto& button : {screen->buttonCancel(), screen->buttonSend()}) {
    EXPECT_GE(onScreen(button).minY(), 0) << button->titleForState(ui::ControlState::Normal).value_or("");
  }

  screen->lastNameField()->becomeFirstResponder();
  announceAgain();
  ASSERT_GT(screen->shiftValue(), 0);
  EXPECT_NEAR(onScreen(screen->lastNameField()).maxY() + 10, keyboardTop, 1e-9) << "just above the keyboard";
  EXPECT_NEAR(screen->view()->frame().minY(), -screen->shiftValue(), 1e-9);

  // Back to a field higher up: measured where it stands without the lift.
  screen->emailField()->becomeFirstResponder();
  // The shift is read before re-announcing, so it must come from the email field's unlifted place,
  // not the current lift.
  const double emailShift = screen->shiftValue();
  EXPECT_LT(emailShift, screen->view()->frame().height());
  announceAgain();
  EXPECT_NEAR(screen->view()->frame().minY(), -emailShift, 1e-9);
  // Only a field that needs a lift must sit exactly 10 above the keyboard; with a zero shift the
  // form simply stays where it is.
  if (emailShift > 0) {
    EXPECT_NEAR(onScreen(screen->emailField()).maxY() + 10, keyboardTop, 1e-9);
  }

  screen->emailField()->resignFirstResponder();
  advance(kDWKeyboardMoveDuration);
  EXPECT_EQ(screen->view()->frame(), place);
}

// Trying it out dismisses both the register and landing screens and clears the stored login type.
TEST_F(DWRegisterViewControllerTest, TryingItOutClosesBothScreensAndForgetsTheLoginType) {
  DWUserManager::sharedManager()->setLoginType(std::string("DIRECT"));
  auto screen = showSignUp();
  tap(screen->buttonTryAsGuest());
  advance(ui::ViewController::kTransitionDuration);
  EXPECT_FALSE(container->presentedViewController());
  EXPECT_FALSE(DWUserManager::sharedManager()->getLoginType());
}

// The Facebook button opens nothing over the landing screen, and the landing screen stays
// presented.
TEST_F(DWRegisterViewControllerTest, FacebookIsHandedToTheLandingScreen) {
  auto screen = showSignUp();
  auto landing = std::dynamic_pointer_cast<DWLoginViewController>(container->presentedViewController());
  tap(screen->buttonFB());
  EXPECT_FALSE(landing->presentedViewController());
  // Either outcome is accepted: the landing screen is waiting for Facebook, or it has no loading
  // view.
  EXPECT_TRUE(DWLoginViewControllerTestPeer::isWaitingForFacebook(*landing) || !landing->loadingView());
  EXPECT_EQ(container->presentedViewController(), landing);
}

// A missing key and a javascript: URL both give the same error alert. An http URL is opened with a
// space as %20 and é as its UTF-8 bytes %C3%A9.
TEST_F(DWRegisterViewControllerTest, ThePrivacyPolicyOpensInTheBrowser) {
  auto screen = showSignUp();
  // Without the setting the message is about the privacy page.
  tap(screen->privacyButton());
  EXPECT_EQ(topAlertText(), "Error / Could not open the privacy policy page.");
  ui::testing::tapAlertButton("OK");
  // The info dictionary is copied, changed and written back whole through setMainInfo.
  auto refused = fnd::Bundle::main()->infoDictionary();
  refused[DWRegisterViewController::kPrivacyPolicyURLKey] = "javascript:alert(1)";
  fnd::Bundle::setMainInfo(refused);
  tap(screen->privacyButton());
  EXPECT_EQ(topAlertText(), "Error / Could not open the privacy policy page.");
  ui::testing::tapAlertButton("OK");

  auto info = fnd::Bundle::main()->infoDictionary();
  info[DWRegisterViewController::kPrivacyPolicyURLKey] = "http://127.0.0.1/legal/privacy policy é.html";
  fnd::Bundle::setMainInfo(info);
  tap(screen->privacyButton());
  ASSERT_FALSE(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).empty());
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).back(),
            "http://127.0.0.1/legal/privacy%20policy%20%C3%A9.html");
}

}  // namespace
