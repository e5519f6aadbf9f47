/*
 * Exercises the profile-edit screen for a logged-in e-mail user whose stored profile is
 * kStoredProfile. SetUp scripts accepting replies for user/update and user/updateWithImage and
 * points the photo picker at a library folder under the data directory. Helpers push the screen
 * onto the container's content navigation, fill the three text fields, save and settle, write
 * pictures into the library and pick them through the presented picker. The tests cover how the
 * form is filled from the stored profile, the order of the field checks, the birth-date and gender
 * prompts, and when the profile and photo are stored. They also cover the photo upload, the
 * Facebook photo rule, fetching the backend's photo and the keyboard lift.
 */
#include "sdk/ViewControllers/accounts/DWProfileEditViewController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fnd/Calendar.h"
#include "fnd/Paths.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/ViewControllers/accounts/AccountScreensFixture.h"
#include "support/PlatformTest.h"
#include "ui/NavigationController.h"
#include "ui/ReadableScreen.h"
#include "ui/testing/DatePickerTestPeer.h"
#include "ui/testing/Dialogs.h"
#include "ui/testing/ImagePickerControllerTestPeer.h"

namespace {

using accounts_test::AccountScreensTest;
using accounts_test::builderPath;
using nlohmann::json;
using testing_support::posted;

constexpr const char* kSaved = "Profile Updated / Your changes have been saved.";
constexpr const char* kNotSaved = "Error / We could not save your profile. Please try again later.";
constexpr const char* kFirstNameMessage =
    "Error / Please complete your First Name and make sure it contains only alphabetic characters.";
constexpr const char* kLastNameMessage =
    "Error / Please complete your Last Name and make sure it contains only alphabetic characters.";
constexpr const char* kCountryMessage = "Error / Please enter your Country.";
constexpr const char* kBirthYearMessage =
    "Error / Please complete your birth year and make sure you are at least 13 years old.";
constexpr const char* kGenderMessage = "Error / Please select your gender";

// The baseline stored profile; a failed save is expected to leave the stored profile equal to
// this.
const json kStoredProfile = {{"firstName", "Ann"},  {"lastName", "Lee"}, {"country", "Ireland"},
                             {"dob", "04-05-1990"}, {"gender", "FEMALE"}, {"thumb", ""}};

class DWProfileEditViewControllerTest : public AccountScreensTest {
protected:
  void SetUp() override {
    AccountScreensTest::SetUp();
    auto user = DWUserManager::sharedManager();
    // This id and key reappear as the user_id and login_key parameters of every update request.
    user->loginSucceededWithId(7001, std::string("key-7001"));
    user->setEmail(std::string("ann@example.com"));
    user->setLoginType(std::string("EMAIL"));
    user->storeUserProfile(DWUserProfile(kStoredProfile));
    server.setJSONReply(builderPath("user/update"), {{"status", "SUCCESS"}});
    server.setJSONReply(builderPath("user/updateWithImage"), {{"status", "SUCCESS"}});
    // libraryPicture writes into this folder, so the picker lists only files a test created there.
    ui::ImagePickerController::setPhotoLibraryDirectory(fnd::Paths::dataDirectory() / "Photos");
  }

  // The screen on top of the menu's content, loaded and laid out.
  std::shared_ptr<DWProfileEditViewController> showProfile() {
    auto screen = std::make_shared<DWProfileEditViewController>();
    container->contentController()->pushViewController(screen, false);
    runUntilIdle();
    // Layout is forced before returning because the stored gender is applied during a layout pass.
    screen->view()->layoutIfNeeded();
    return screen;
  }
  void fill(const std::shared_ptr<DWProfileEditViewController>& screen, const std::string& first,
            const std::string& last, const std::string& location) {
    type(screen->firstNameField(), first);
    type(screen->lastNameField(), last);
    type(screen->locationField(), location);
    // Resigning the last field ends editing before the save is tapped.
    screen->locationField()->resignFirstResponder();
  }
  void save(const std::shared_ptr<DWProfileEditViewController>& screen) {
    tap(screen->buttonSave());
    // settle lets the reply arrive and the resulting alert appear before the caller inspects it.
    settle();
  }
  std::vector<devserver::RecordedRequest> updates() const { return server.requestsForPath(builderPath("user/update")); }
  std::vector<devserver::RecordedRequest> photoUpdates() const {
    return server.requestsForPath(builderPath("user/updateWithImage"));
  }
  // A picture file in the photo library.
  std::string libraryPicture(const std::string& name, int width, int height) {
    const auto dir = ui::ImagePickerController::photoLibraryDirectory();
    std::filesystem::create_directories(dir);
    auto image = gfx::Image::make(width, height, gfx::Color::blueColor());
    const auto png = image->pngData();
    EXPECT_TRUE(png);
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(png->data()), png->size());
    return name;
  }
  // What the screen presented (on the window's root).
  std::shared_ptr<ui::ViewController> presented() const { return container->presentedViewController(); }
  // Picks the file through the presented picker as a person would.
  void pick(const std::shared_ptr<DWProfileEditViewController>& screen, const std::string& name) {
    tap(screen->buttonPhoto());
    advance(ui::ViewController::kTransitionDuration);
    // The picker must be what is presented; pickFileNamed fails when the file is not listed, and
    // after the second transition nothing is presented any more.
    ASSERT_EQ(presented(), std::static_pointer_cast<ui::ViewController>(screen->picker()));
    ASSERT_TRUE(screen->picker()->pickFileNamed(name));
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_FALSE(presented());
  }
};

TEST_F(DWProfileEditViewControllerTest, TheFormShowsTheStoredProfile) {
  auto screen = showProfile();
  EXPECT_EQ(screen->title(), "Profile");
  EXPECT_EQ(screen->firstNameField()->text(), "Ann");
  EXPECT_EQ(screen->lastNameField()->text(), "Lee");
  EXPECT_EQ(screen->locationField()->text(), "Ireland");
  EXPECT_EQ(screen->emailLabel()->text(), "ann@example.com");
  EXPECT_EQ(screen->buttonBirthdate()->titleForState(ui::ControlState::Normal), "04-05-1990");
  EXPECT_EQ(screen->fieldBirthdateString(), "04-05-1990");
  // The layout pass puts the stored gender back.
  EXPECT_EQ(screen->fieldGender(), "FEMALE");
  // The gender highlight is visible and centred on the chosen button.
  EXPECT_EQ(screen->genderButtonBG()->alpha(), 1);
  EXPECT_EQ(screen->genderButtonBG()->center(), screen->buttonFemale()->center());
  // The chosen button is the selected one, as the screen reads.
  EXPECT_TRUE(screen->buttonFemale()->isSelected());
  EXPECT_FALSE(screen->buttonMale()->isSelected());
  EXPECT_NE(ui::readableScreen(window).find("Gender  [Male]  [Female (selected)]"), std::string::npos)
      << ui::readableScreen(window);
  tap(screen->buttonMale());
  EXPECT_EQ(screen->fieldGender(), "MALE");
  EXPECT_TRUE(screen->buttonMale()->isSelected());
  EXPECT_FALSE(screen->buttonFemale()->isSelected());
  // A later layout pass discards the tapped but unsaved "MALE" and restores the stored "FEMALE".
  screen->view()->setNeedsLayout();
  screen->view()->layoutIfNeeded();
  EXPECT_EQ(screen->fieldGender(), "FEMALE");
  // From the top: photo, address, save, the form, the instructions.
  EXPECT_LT(screen->buttonPhoto()->frame().maxY(), screen->buttonSave()->frame().minY());
  EXPECT_LT(screen->buttonSave()->frame().maxY(), screen->firstNameField()->frame().minY());
  EXPECT_EQ(screen->firstNameField()->frame().minY(), screen->lastNameField()->frame().minY());
  EXPECT_LT(screen->buttonFemale()->frame().maxY(), screen->labelInstructions()->frame().maxY());
  // Until it is opened, the date picker's top sits on the view's bottom edge, out of sight; once
  // shown its bottom meets that edge.
  EXPECT_EQ(screen->datePicker()->frame().minY(), screen->view()->bounds().height());
}

TEST_F(DWProfileEditViewControllerTest, OnlyTheFirstFailingCheckIsReportedAndNothingIsSent) {
  struct Case {
    const char* first;
    const char* last;
    const char* location;
    const char* alert;  // null: sent
  };
  // Letters with hyphens and spaces pass and the location may hold digits. Accented letters,
  // apostrophes, digits and empty names fail. The checks run first name, last name, then country,
  // so "1", "2", "" reports only the first name and "Ann", "", "" only the last.
  const Case cases[] = {
      {"Mary-Ann", "van Dyke", "Cork", nullptr},
      {" Ann ", "Lee", "Cork", nullptr},  // surrounding blanks pass the pattern
      {"- -", "---", "Cork", nullptr},
      {"Ann", "Lee", "District 9", nullptr},
      {"Zoë", "Lee", "Cork", kFirstNameMessage},
      {"O'Neill", "Lee", "Cork", kFirstNameMessage},
      {"Ann2", "Lee", "Cork", kFirstNameMessage},
      {"", "Lee", "Cork", kFirstNameMessage},
      {"Ann", "O'Neill", "Cork", kLastNameMessage},
      {"Ann", "", "", kLastNameMessage},
      {"Ann", "Lee", "", kCountryMessage},
      {"1", "2", "", kFirstNameMessage},
  };
  auto screen = showProfile();
  // One screen serves all cases; each case retypes all three fields, so nothing carries over.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " / " + c.last + " / " + c.location);
    const auto before = updates().size();
    fill(screen, c.first, c.last, c.location);
    save(screen);
    if (c.alert) {
      EXPECT_EQ(topAlertText(), c.alert);
      EXPECT_EQ(updates().size(), before);
      EXPECT_TRUE(screen->buttonSave()->isUserInteractionEnabled());
    } else {
      EXPECT_EQ(updates().size(), before + 1);
      EXPECT_EQ(topAlertText(), kSaved);
    }
    ui::testing::tapAlertButton("OK");
  }
}

TEST_F(DWProfileEditViewControllerTest, BirthDateAndGenderAreAskedForWhenNoneIsStoredOrChosen) {
  // A profile with no date of birth or gender: the birth year is asked for first, then the gender.
  DWUserManager::sharedManager()->storeUserProfile(
      DWUserProfile(nlohmann::json{{"firstName", "Ann"}, {"lastName", "Lee"}}));
  auto screen = showProfile();
  fill(screen, "Ann", "Lee", "Cork");
  save(screen);
  EXPECT_EQ(topAlertText(), kBirthYearMessage);
  ui::testing::tapAlertButton("OK");

  // A date on the wheel: the wheel stops 13 years back.
  tap(screen->buttonBirthdate());
  advance(DWProfileEditViewController::kPickerShowDuration * 2 + 0.01);
  ASSERT_TRUE(ui::DatePickerTestPeer::maximumDate(*screen->datePicker()));
  // The wheel's latest date falls 13 years back, matching the age rule in kBirthYearMessage.
  EXPECT_EQ(fnd::dateComponents(*ui::DatePickerTestPeer::maximumDate(*screen->datePicker())).year, fnd::dateComponents(fnd::Date::now()).year - 13);
  EXPECT_EQ(screen->datePicker()->frame().maxY(), screen->view()->bounds().height());
  // The date is parsed in the current time zone, so the wheel reads it back as the same day
  // string.
  const auto date = fnd::DateFormatter("dd-MM-yyyy", fnd::currentTimeZoneName()).parse("31-12-1999");
  ASSERT_TRUE(date);
  screen->datePicker()->turnToDate(*date);
  EXPECT_EQ(screen->fieldBirthdateString(), "31-12-1999");
  // Touching the mask hides the picker, and the mask fades to fully transparent.
  screen->touchedBlackMask();
  advance(DWProfileEditViewController::kPickerHideDuration + 0.01);
  EXPECT_EQ(screen->blackMask()->alpha(), 0);
  save(screen);
  EXPECT_EQ(topAlertText(), kGenderMessage);
  // A missing gender still blocks the request even with a date chosen.
  EXPECT_TRUE(updates().empty());
  ui::testing::tapAlertButton("OK");

  tap(screen->buttonMale());
  save(screen);
  ASSERT_EQ(updates().size(), 1u);
  EXPECT_EQ(updates()[0].param("dob"), "31-12-1999");
  EXPECT_EQ(updates()[0].param("gender"), "MALE");
}

TEST_F(DWProfileEditViewControllerTest, ASaveIsStoredOnlyOnceTheBackendAcceptedIt) {
  auto screen = showProfile();
  auto held = server.holdReplies(builderPath("user/update"));
  fill(screen, "Anne", "Leigh", "Galway");
  tap(screen->buttonSave());
  // The held reply keeps the save pending while the in-flight state is checked.
  ASSERT_TRUE(runUntil([&] { return held->heldCount() == 1; }));
  // While it runs: nothing stored yet, save and birth date take no touches.
  EXPECT_EQ(DWUserManager::sharedManager()->getUserValueByKey("firstName"), "Ann");
  EXPECT_FALSE(screen->buttonSave()->isUserInteractionEnabled());
  EXPECT_FALSE(screen->buttonBirthdate()->isUserInteractionEnabled());
  // A save pressed while one is pending sends nothing further, so only one request is recorded
  // below.
  screen->saveButtonPressed();  // a second save sends nothing
  const auto sent = updates();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].param("user_id"), "7001");
  EXPECT_EQ(sent[0].param("login_key"), "key-7001");
  EXPECT_EQ(sent[0].param("first_name"), "Anne");
  EXPECT_EQ(sent[0].param("last_name"), "Leigh");
  EXPECT_EQ(sent[0].param("country"), "Galway");
  // Fields not touched in the form are sent from the stored profile.
  EXPECT_EQ(sent[0].param("dob"), "04-05-1990");
  EXPECT_EQ(sent[0].param("gender"), "FEMALE");
  held->open();
  settle();
  EXPECT_EQ(topAlertText(), kSaved);
  auto user = DWUserManager::sharedManager();
  EXPECT_EQ(user->getUserValueByKey("firstName"), "Anne");
  EXPECT_EQ(user->getUserValueByKey("lastName"), "Leigh");
  EXPECT_EQ(user->getUserValueByKey("country"), "Galway");
  EXPECT_TRUE(screen->buttonSave()->isUserInteractionEnabled());
  EXPECT_EQ(posted(kDWUserImageUpdatedNotification), 0) << "no photo, no new menu icon";
}

TEST_F(DWProfileEditViewControllerTest, AFailedSaveLeavesTheStoredProfileAndKeepsTheTypedValues) {
  server.setJSONReply(builderPath("user/update"), {{"status", "ERROR"}, {"error_details", "no"}});
  auto screen = showProfile();
  fill(screen, "Anne", "Leigh", "Galway");
  save(screen);
  EXPECT_EQ(topAlertText(), kNotSaved);
  // The whole stored profile compares equal to the baseline, not just the edited keys.
  EXPECT_EQ(DWUserManager::sharedManager()->userProfile(), DWUserProfile(kStoredProfile));
  EXPECT_EQ(screen->firstNameField()->text(), "Anne");
  EXPECT_EQ(screen->locationField()->text(), "Galway");
  EXPECT_TRUE(screen->buttonSave()->isUserInteractionEnabled());
  EXPECT_TRUE(screen->buttonBirthdate()->isUserInteractionEnabled());
  ui::testing::tapAlertButton("OK");

  // Another try with the same values goes through.
  server.setJSONReply(builderPath("user/update"), {{"status", "SUCCESS"}});
  // The typed values survive the failure, so the same form saves once the backend accepts.
  save(screen);
  EXPECT_EQ(topAlertText(), kSaved);
  EXPECT_EQ(DWUserManager::sharedManager()->getUserValueByKey("firstName"), "Anne");
}

TEST_F(DWProfileEditViewControllerTest, APickedPhotoIsUploadedAsAPictureOfOurOwnAndSentAgainAlike) {
  auto screen = showProfile();
  pick(screen, libraryPicture("harbour.png", 640, 480));
  ASSERT_TRUE(screen->fieldUserPhoto());
  // A 640x480 pick becomes a 101x101 image on the photo button, and a PNG is written to the
  // userPhoto path.
  EXPECT_EQ(screen->fieldUserPhoto()->size(), gfx::Size(101, 101));
  EXPECT_EQ(screen->buttonPhoto()->imageForState(ui::ControlState::Normal), screen->fieldUserPhoto());
  EXPECT_TRUE(std::filesystem::exists(DWGetFilePath("userPhoto", "png")));

  save(screen);
  EXPECT_EQ(topAlertText(), kSaved);
  ui::testing::tapAlertButton("OK");
  // With a photo chosen, the save goes only to user/updateWithImage as a POST with one file, still
  // carrying the text fields.
  EXPECT_TRUE(updates().empty());
  ASSERT_EQ(photoUpdates().size(), 1u);
  const auto first = photoUpdates()[0];
  EXPECT_EQ(first.method, "POST");
  EXPECT_EQ(first.param("first_name"), "Ann");
  ASSERT_EQ(first.files.size(), 1u);
  const std::string& bytes = first.files[0].content;
  auto uploaded = gfx::Image::imageWithData(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_TRUE(uploaded);
  EXPECT_EQ(gfx::Image::sniffFormat({bytes.begin(), bytes.end()}), gfx::ImageFormat::PNG);
  EXPECT_EQ(uploaded->pixelWidth(), 400);  // 200 points at the screen's scale 2
  auto stored = DWUserManager::sharedManager()->getUserPhoto();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->pixelWidth(), 400);
  // Only a photo save posts the image-updated notification, once per accepted upload.
  EXPECT_EQ(posted(kDWUserImageUpdatedNotification), 1);

  // The photo is never forgotten: the next save sends the same bytes again.
  save(screen);
  ASSERT_EQ(photoUpdates().size(), 2u);
  ASSERT_EQ(photoUpdates()[1].files.size(), 1u);
  EXPECT_EQ(photoUpdates()[1].files[0].content, bytes);
}

TEST_F(DWProfileEditViewControllerTest, AFailedPhotoSaveStoresNoPhoto) {
  server.setJSONReply(builderPath("user/updateWithImage"), {{"status", "ERROR"}});
  auto screen = showProfile();
  pick(screen, libraryPicture("harbour.png", 64, 64));
  save(screen);
  EXPECT_EQ(topAlertText(), kNotSaved);
  // A refused upload stores no photo and posts no notification.
  EXPECT_FALSE(DWUserManager::sharedManager()->getUserPhoto());
  EXPECT_EQ(posted(kDWUserImageUpdatedNotification), 0);
}

TEST_F(DWProfileEditViewControllerTest, ACancelledPickerChangesNothing) {
  auto screen = showProfile();
  libraryPicture("harbour.png", 64, 64);
  const auto before = screen->buttonPhoto()->imageForState(ui::ControlState::Normal);
  tap(screen->buttonPhoto());
  advance(ui::ViewController::kTransitionDuration);
  ASSERT_EQ(presented(), std::static_pointer_cast<ui::ViewController>(screen->picker()));
  // The picker lists exactly the one file written to the library.
  EXPECT_EQ(ui::ImagePickerControllerTestPeer::fileNames(*screen->picker()), std::vector<std::string>{"harbour.png"});
  tap(screen->picker()->cancelButton());
  advance(ui::ViewController::kTransitionDuration);
  EXPECT_FALSE(presented());
  EXPECT_FALSE(screen->fieldUserPhoto());
  EXPECT_EQ(screen->buttonPhoto()->imageForState(ui::ControlState::Normal), before);
}

TEST_F(DWProfileEditViewControllerTest, AFacebookUsersKnownPhotoCannotBeChangedHere) {
  auto user = DWUserManager::sharedManager();
  user->setLoginType(std::string("FACEBOOK"));
  // Each round sets the Facebook photo, shows a fresh screen and pops it at the end. The picker
  // appears only when no Facebook photo is known.
  for (const bool known : {true, false}) {
    SCOPED_TRACE(known ? "Facebook photo known" : "no Facebook photo");
    user->setFacebookProfilePhoto(known ? gfx::Image::make(50, 50, gfx::Color::whiteColor()) : nullptr);
    auto screen = showProfile();
    tap(screen->buttonPhoto());
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(presented() != nullptr, !known);
    if (presented()) screen->picker()->cancel();
    advance(ui::ViewController::kTransitionDuration);
    container->contentController()->popViewControllerAnimated(false);
  }
}

TEST_F(DWProfileEditViewControllerTest, TheBackendsPhotoIsFetchedOnlyFromAWebAddress) {
  auto photo = gfx::Image::make(30, 30, gfx::Color::whiteColor())->pngData();
  server.setReply("/photos/ann.png", devserver::Reply::text(std::string(photo->begin(), photo->end()), 200, "image/png"));
  struct Case {
    std::string thumb;
    bool fetched;
  };
  // Only the server URL is fetched; an empty thumb or a file URL leads to no request and no
  // background image.
  const Case cases[] = {{"", false}, {"file:///etc/passwd", false}, {server.baseURL() + "/photos/ann.png", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.thumb);
    // Requests are cleared per case so the fetch count belongs to this case alone.
    server.clearRequests();
    auto profile = kStoredProfile;
    profile["thumb"] = c.thumb;
    DWUserManager::sharedManager()->storeUserProfile(DWUserProfile(profile));
    auto screen = showProfile();
    settle();
    EXPECT_EQ(server.requestsForPath("/photos/ann.png").size(), c.fetched ? 1u : 0u);
    EXPECT_EQ(screen->buttonPhoto()->backgroundImageForState(ui::ControlState::Normal) != nullptr, c.fetched);
    container->contentController()->popViewControllerAnimated(false);
  }
}

TEST_F(DWProfileEditViewControllerTest, AFieldNearTheBottomMovesEveryViewUpAboveTheKeyboard) {
  auto screen = showProfile();
  const double height = screen->view()->bounds().height();
  struct Case {
    double fieldBottom;
    double shift;
  };
  // The shift is fieldBottom - (height - 225.5) when positive, else 0. A bottom of 100 gives 0,
  // height - 225.5 is the boundary and gives 0, and height - 100 gives 125.5.
  const Case cases[] = {{100, 0}, {height - 215.5 - 10, 0}, {height - 100, 215.5 + 10 - 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fieldBottom);
    auto field = screen->locationField();
    field->setFrame(gfx::Rect(0, c.fieldBottom - 30, 100, 30));
    // Activating a field only computes the shift; the views move when the keyboard is announced.
    screen->responderDidBecomeActive(field);
    EXPECT_DOUBLE_EQ(screen->shiftValue(), c.shift);
  }
  const double saveY = screen->buttonSave()->frame().minY();
  screen->keyboardWillShow();
  advance(kDWKeyboardMoveDuration + 0.01);
  // Every view moves up by the last computed shift, here 125.5, and comes back when the keyboard
  // hides.
  EXPECT_DOUBLE_EQ(screen->buttonSave()->frame().minY(), saveY - screen->shiftValue());
  screen->keyboardWillHide();
  advance(kDWKeyboardMoveDuration + 0.01);
  EXPECT_DOUBLE_EQ(screen->buttonSave()->frame().minY(), saveY);
}

// Two fields in one keyboard session: the second is measured where it stands
// without the lift, and the form comes back to its place whether or not the
// keyboard was announced again for it.
TEST_F(DWProfileEditViewControllerTest, TwoFieldsInOneKeyboardSessionLeaveTheFormWhereItWas) {
  auto screen = showProfile();
  const double height = screen->view()->bounds().height();
  const double saveY = screen->buttonSave()->frame().minY();
  // The second round starts from the place the first left, so it also checks the form returned
  // exactly.
  for (bool announcedAgain : {false, true}) {
    SCOPED_TRACE(announcedAgain ? "announced again" : "announced once");
    auto first = screen->locationField();
    auto second = screen->firstNameField();
    first->setFrame(gfx::Rect(0, height - 130, 100, 30));   // 125.5 up
    second->setFrame(gfx::Rect(0, height - 80, 100, 30));   // 175.5 up
    screen->responderDidBecomeActive(first);
    screen->keyboardWillShow();
    advance(kDWKeyboardMoveDuration + 0.01);
    EXPECT_DOUBLE_EQ(screen->buttonSave()->frame().minY(), saveY - 125.5);
    screen->responderDidBecomeActive(second);
    // The shift is absolute, the full 175.5 from the unlifted frame, not the 50 beyond the current
    // lift.
    EXPECT_DOUBLE_EQ(screen->shiftValue(), 175.5);
    if (announcedAgain) {
      screen->keyboardWillShow();
      advance(kDWKeyboardMoveDuration + 0.01);
      EXPECT_DOUBLE_EQ(screen->buttonSave()->frame().minY(), saveY - 175.5);
      EXPECT_DOUBLE_EQ(second->frame().maxY() + 10, height - 215.5) << "just above the keyboard";
    }
    // Hiding restores the original place whether the lift was 125.5 or 175.5.
    screen->keyboardWillHide();
    advance(kDWKeyboardMoveDuration + 0.01);
    EXPECT_DOUBLE_EQ(screen->buttonSave()->frame().minY(), saveY);
  }
}

}  // namespace
