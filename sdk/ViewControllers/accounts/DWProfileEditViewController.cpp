/*
 * Edits the signed-in user's profile from the user manager's stored values: photo, first and last
 * name, country, birth date and gender. viewDidLoad builds the form, a date picker that slides up
 * over a dimming mask, and an image picker. viewDidLayoutSubviews stacks everything below the top
 * bar and reapplies the stored gender. saveButtonPressed reads the fields, runs the checks in
 * order and stops at the first failure. It then merges the changes into the stored profile and
 * sends it, with a PNG of a newly chosen photo if there is one, to the builder backend. On a
 * successful reply the accepted values are stored in the user manager, and saveReplied runs if the
 * screen still exists. saving_ blocks a second save until that reply comes. Keyboard notifications
 * compute a shift from the field being edited and lift the view by it.
 */
#include "sdk/ViewControllers/accounts/DWProfileEditViewController.h"

#include <algorithm>

#include "fnd/Calendar.h"
#include "fnd/Device.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWAlertFunctions.h"
#include "sdk/Common/DWColorFunctions.h"
#include "sdk/Common/DWImageFunctions.h"
#include "sdk/Common/DWInputValidator.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/ViewControllers/accounts/DWAccountScreens.h"
#include "sdk/Views/DWFindAndResignFirstResponder.h"
#include "ui/GestureRecognizer.h"

namespace {

// These gender values are what is stored in fieldGender_, sent as "gender" and compared with the
// stored value on layout.
constexpr const char* kMale = "MALE";
constexpr const char* kFemale = "FEMALE";
// Day-month-year. It is used both for the "dob" value sent to the backend and for the birth-date
// button's title.
constexpr const char* kDateFormat = "dd-MM-yyyy";
constexpr double kPhoneMargin = 10;
constexpr double kPadMargin = 24;
// The form is split into four rows of 155 / 4 = 38.75 points each.
constexpr double kFormHeight = 155;

// A form field shrinks its font from 16 down to 10 when the text is too wide.
std::shared_ptr<ui::TextField> formField(const std::string& placeholder, const std::string& text) {
  auto field = ui::make<ui::TextField>();
  field->setTextAlignment(ui::TextAlignment::Left);
  field->setFont(ui::Font::systemFontOfSize(16));
  field->setMinimumFontSize(10);
  field->setAdjustsFontSizeToFitWidth(true);
  field->setTextColor(gfx::Color::darkGrayColor());
  field->setPlaceholder(placeholder);
  field->setText(text);
  return field;
}

std::shared_ptr<ui::Button> genderButton(const std::string& title) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setTitle(title);
  button->titleLabel()->setFont(ui::Font::systemFontOfSize(16));
  button->setTitleColor(gfx::Color::lightGrayColor());
  return button;
}

std::shared_ptr<ui::Label> wrappingLabel(const gfx::Rect& frame, const std::string& text, double fontSize,
                                         ui::TextAlignment alignment, const gfx::Color& color) {
  auto label = ui::make<ui::Label>(frame);
  label->setFont(ui::Font::systemFontOfSize(fontSize));
  label->setText(text);
  label->setNumberOfLines(0);
  label->setLineBreakMode(ui::LineBreakMode::WordWrap);
  label->setTextAlignment(alignment);
  label->setTextColor(color);
  label->setBackgroundColor(gfx::Color::clearColor());
  // Sized to the wrapped text here; viewDidLayoutSubviews sets the final frames later.
  label->sizeToFit();
  return label;
}

// The width of a bundle picture as drawn, 0 when the bundle has none.
double naturalWidth(const char* picture) { return DWGetImageFromBundle(picture)->size().width; }

std::string formatted(const fnd::Date& date) {
  // Formatted in the device's current time zone, so the text shows the same day the picker showed.
  return fnd::DateFormatter(kDateFormat, fnd::currentTimeZoneName()).format(date);
}

}  // namespace

namespace ResizableImage {

// Redraws the picture onto a canvas of size × scale pixels, with the scale at least 1. For
// example, 100×100 at scale 2 gives a 200×200 canvas, which is wrapped with scale 2 so it measures
// 100×100 points again.
std::shared_ptr<gfx::Image> imageWithImage(const std::shared_ptr<gfx::Image>& image, gfx::Size size) {
  const double scale = std::max(1.0, fnd::Device::current().scale);
  auto canvas = gfx::Image::make(static_cast<int>(size.width * scale), static_cast<int>(size.height * scale));
  // An empty source or canvas skips the drawing, and the blank canvas is returned instead.
  if (image && !image->isEmpty() && !canvas->isEmpty()) {
    gfx::DrawOptions options;
    options.interpolation = gfx::Interpolation::High;
    canvas->drawImage(*image, gfx::Rect(0, 0, canvas->pixelWidth(), canvas->pixelHeight()), options);
  }
  canvas->setHasAlpha(true);
  return gfx::Image::imageWithImage(*canvas, scale, gfx::ImageOrientation::Up);
}

}  // namespace ResizableImage

DWProfileEditViewController::DWProfileEditViewController() = default;

DWProfileEditViewController::~DWProfileEditViewController() {
  // Unregisters the screen from the default centre so no notification reaches it after
  // destruction.
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- loading ----------------------------------------------------------------------------

void DWProfileEditViewController::viewDidLoad() {
  DWViewController::viewDidLoad();
  auto v = view();
  v->setBackgroundColor(DWBackgroundColor());
  setTitle("Profile");
  auto user = DWUserManager::sharedManager();
  std::weak_ptr<DWProfileEditViewController> weak =
      std::static_pointer_cast<DWProfileEditViewController>(shared_from_this());
  // Turns a member function into a control handler that does nothing once the screen is gone.
  auto on = [weak](void (DWProfileEditViewController::*method)()) {
    return [weak, method](ui::Control&) {
      if (auto self = weak.lock()) ((*self).*method)();
    };
  };
  auto delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());

  formBG_ = ui::make<ui::ImageView>(v->bounds());
  formBG_->setImage(DWGetImageFromBundle("DWProfileFormBG.png"));
  v->addSubview(formBG_);
  profileImageBG_ = ui::make<ui::ImageView>();
  profileImageBG_->setImage(DWGetImageFromBundle("DWProfileAvatarBG.png"));
  v->addSubview(profileImageBG_);

  buttonPhoto_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  buttonPhoto_->setContentMode(ui::ContentMode::Center);
  buttonPhoto_->setAccessibilityLabel("Photo");
  buttonPhoto_->addTarget(this, on(&DWProfileEditViewController::photoButtonPressed), ui::ControlEvents::TouchUpInside);
  v->addSubview(buttonPhoto_);
  // Runs after buttonPhoto_ exists, because showPhoto sets its picture and may remove its target.
  showPhoto();

  firstNameField_ = formField("First Name", user->getUserValueByKey("firstName"));
  lastNameField_ = formField("Last Name", user->getUserValueByKey("lastName"));
  locationField_ = formField("Location", user->getUserValueByKey("country"));
  for (const auto& field : {firstNameField_, lastNameField_, locationField_}) {
    field->setDelegate(delegate);
    v->addSubview(field);
  }

  buttonBirthdate_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  buttonBirthdate_->setTitle("Your Birthdate");
  buttonBirthdate_->titleLabel()->setFont(ui::Font::systemFontOfSize(16));
  buttonBirthdate_->titleLabel()->setAdjustsFontSizeToFitWidth(true);
  buttonBirthdate_->titleLabel()->setMinimumScaleFactor(12 / ui::Font::labelFontSize());
  buttonBirthdate_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  buttonBirthdate_->setTitleColor(gfx::Color::darkGrayColor());
  buttonBirthdate_->addTarget(this, on(&DWProfileEditViewController::birthdateButtonPressed),
                              ui::ControlEvents::TouchUpInside);
  // The date is taken over only when a non-empty formatted date is stored. Otherwise the button
  // keeps "Your Birthdate" and fieldBirthdate_ keeps its default value until the picker changes
  // it.
  if (auto stored = user->getFormattedBirthdate(); stored && !stored->empty()) {
    fieldBirthdate_ = user->getBirthdate();
    fieldBirthdateString_ = user->getUserValueByKey("dob");
    buttonBirthdate_->setTitle(*stored);
  }
  v->addSubview(buttonBirthdate_);

  labelGender_ = ui::make<ui::Label>();
  labelGender_->setText("Gender");
  labelGender_->setFont(ui::Font::systemFontOfSize(16));
  labelGender_->setNumberOfLines(0);
  labelGender_->setLineBreakMode(ui::LineBreakMode::WordWrap);
  labelGender_->setTextAlignment(ui::TextAlignment::Left);
  labelGender_->setTextColor(gfx::Color::darkGrayColor());
  labelGender_->sizeToFit();
  v->addSubview(labelGender_);

  genderButtonBG_ = ui::make<ui::ImageView>();
  genderButtonBG_->setImage(DWGetImageFromBundle("DWRegisterGender.png"));
  // The highlight behind the gender buttons stays invisible until selectGender shows it.
  genderButtonBG_->setAlpha(0);
  v->addSubview(genderButtonBG_);
  buttonMale_ = genderButton("Male");
  buttonMale_->addTarget(this, on(&DWProfileEditViewController::selectedMale), ui::ControlEvents::TouchUpInside);
  v->addSubview(buttonMale_);
  buttonFemale_ = genderButton("Female");
  buttonFemale_->addTarget(this, on(&DWProfileEditViewController::selectedFemale), ui::ControlEvents::TouchUpInside);
  v->addSubview(buttonFemale_);

  buttonSave_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  buttonSave_->setFrame(gfx::Rect(0, 0, 245, 44));
  buttonSave_->setImage(DWGetImageFromBundle("DWProfileSave.png"));
  buttonSave_->setAccessibilityLabel("Save");
  buttonSave_->addTarget(this, on(&DWProfileEditViewController::saveButtonPressed), ui::ControlEvents::TouchUpInside);
  v->addSubview(buttonSave_);

  labelInstructions_ = wrappingLabel(
      gfx::Rect(0, 0, 260, 100), "Edit the desired fields and press save. Your changes will be applied immediately.",
      14, ui::TextAlignment::Center, gfx::Color::lightGrayColor());
  v->addSubview(labelInstructions_);
  emailLabel_ = wrappingLabel(gfx::Rect(0, 0, 260, 40), user->getEmail(), 14, ui::TextAlignment::Center,
                              gfx::Color::lightGrayColor());
  v->addSubview(emailLabel_);

  datePicker_ = ui::make<ui::DatePicker>();
  datePicker_->setDatePickerMode(ui::DatePickerMode::Date);
  datePicker_->setBackgroundColor(gfx::Color::whiteColor());
  datePicker_->setUserInteractionEnabled(false);
  datePicker_->addTarget(this, on(&DWProfileEditViewController::dateChanged), ui::ControlEvents::ValueChanged);
  v->addSubview(datePicker_);

  // Covers the whole view but is transparent and at the back while idle. A recognised tap on it
  // closes the picker through touchedBlackMask.
  blackMask_ = ui::make<ui::View>(v->bounds());
  blackMask_->setBackgroundColor(gfx::Color::blackColor());
  blackMask_->setAlpha(0);
  blackMask_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
    if (g.state() != ui::GestureRecognized) return;
    if (auto self = weak.lock()) self->touchedBlackMask();
  }));
  v->addSubview(blackMask_);
  v->sendSubviewToBack(blackMask_);

  picker_ = ui::make<ui::ImagePickerController>();
  picker_->setDelegate(std::dynamic_pointer_cast<ui::ImagePickerControllerDelegate>(shared_from_this()));
  // The camera is set up only when the device has one; otherwise the picker keeps its default
  // source.
  if (ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerControllerSourceType::Camera)) {
    picker_->setSourceType(ui::ImagePickerControllerSourceType::Camera);
    picker_->setCameraCaptureMode(ui::ImagePickerControllerCameraCaptureMode::Photo);
    picker_->setCameraDevice(ui::ImagePickerControllerCameraDevice::Rear);
    picker_->setShowsCameraControls(true);
  }
  picker_->setNavigationBarHidden(true);

  addKeyboardNotifications();
}

// The photo: a Facebook user's Facebook photo (which cannot be changed
// here), else the stored photo, else the backend's photo once downloaded
// (behind the default picture).
void DWProfileEditViewController::showPhoto() {
  auto user = DWUserManager::sharedManager();
  std::shared_ptr<gfx::Image> photo = DWGetImageFromBundle("DWProfileAvatarDefault.png");
  // With no stored login type the optional differs from "FACEBOOK", so the stored photo and the
  // download paths are tried.
  if (user->getLoginType() == std::optional<std::string>("FACEBOOK")) {
    if (auto facebook = user->getFacebookProfilePhoto()) {
      photo = facebook;
      // A Facebook user's photo button loses its target here, so tapping it no longer opens the
      // picker.
      buttonPhoto_->removeTarget(this);
    }
  } else if (auto stored = user->getUserPhoto()) {
    photo = stored;
  } else if (const std::string thumb = user->getUserValueByKey("thumb"); !thumb.empty() && DWIsWebAddress(thumb)) {
    std::weak_ptr<ui::Button> button = buttonPhoto_;
    // The button is held weakly; an answer with no image, or one that arrives after the button is
    // gone, is ignored.
    user->downloadUserImageWithURL(thumb, [button](bool, std::shared_ptr<gfx::Image> image) {
      auto b = button.lock();
      if (b && image) b->setBackgroundImage(DWImageByScalingAndCroppingForSize(image, kPhotoButtonSize));
    });
  }
  buttonPhoto_->setImage(DWImageByScalingAndCroppingForSize(photo, kPhotoButtonSize));
}

// --- layout -----------------------------------------------------------------------------

void DWProfileEditViewController::viewDidLayoutSubviews() {
  DWViewController::viewDidLayoutSubviews();
  auto v = view();
  const gfx::Rect bounds = v->bounds();
  const bool pad = DWIsPad();
  const double m = pad ? kPadMargin : kPhoneMargin;
  // On a pad the form is centred on the view; on a phone it starts at the left edge.
  const double x0 = pad ? bounds.midX() - formBG_->frame().width() / 2 : 0;
  const double formImageWidth = naturalWidth("DWProfileFormBG.png");
  auto centred = [&](gfx::Rect r) {
    r.origin.x = bounds.midX() - r.width() / 2;
    return r;
  };

  // Worked stack on a phone (m = 10), with the top bar ending at B: photo background B+10 to
  // B+120, e-mail label to B+160, save button to B+193, form from B+203.
  profileImageBG_->setFrame(gfx::Rect(bounds.midX() - 55, DWTopBarBottom(*this) + m, 110, 110));
  buttonPhoto_->setFrame(gfx::Rect(profileImageBG_->frame().midX() - 50.5, profileImageBG_->frame().midY() - 50.5,
                                   kPhotoButtonSize.width, kPhotoButtonSize.height));
  emailLabel_->setFrame(centred(gfx::Rect(0, profileImageBG_->frame().maxY(), formImageWidth, 40)));
  buttonSave_->setFrame(centred(gfx::Rect(0, emailLabel_->frame().maxY(), 98.5, 33)));
  formBG_->setFrame(
      gfx::Rect(x0, buttonSave_->frame().maxY() + m, fnd::Device::current().screenBounds.width, kFormHeight));
  const gfx::Rect form = formBG_->frame();
  const double row = form.height() / 4;
  // The four rows hold the two name halves, then location, then the birth-date button, then the
  // gender label (a third) and the two gender buttons.
  firstNameField_->setFrame(gfx::Rect(form.minX() + 4, form.minY(), form.width() / 2 - 4, row));
  lastNameField_->setFrame(gfx::Rect(firstNameField_->frame().maxX() + 4, form.minY(), form.width() / 2 - 4, row));
  locationField_->setFrame(gfx::Rect(form.minX() + 4, firstNameField_->frame().maxY(), form.width() - 4, row));
  buttonBirthdate_->setFrame(gfx::Rect(form.minX() + 4, locationField_->frame().maxY(), form.width() - 4, row));
  const double genderY = buttonBirthdate_->frame().maxY();
  labelGender_->setFrame(gfx::Rect(form.minX() + 4, genderY, form.width() / 3 + 4, row));
  buttonMale_->setFrame(gfx::Rect(labelGender_->frame().maxX(), genderY, form.width() / 3 - 4, row));
  buttonFemale_->setFrame(gfx::Rect(buttonMale_->frame().maxX(), genderY, form.width() / 3 - 4, row));
  // The picker is parked just below the bottom edge until showDatePicker slides it in.
  datePicker_->setFrame(gfx::Rect(0, bounds.height(), bounds.width(), kPickerHeight));
  labelInstructions_->setFrame(gfx::Rect(form.minX(), form.maxY(), formImageWidth, 50));

  // Reapplied on each layout so the highlight follows the buttons' new centres; this also sets
  // fieldGender_ from the stored value.
  const std::string stored = DWUserManager::sharedManager()->getUserValueByKey("gender");
  if (stored == kMale) selectedMale();
  if (stored == kFemale) selectedFemale();
}

void DWProfileEditViewController::resetGenderControl() {
  const gfx::Rect bounds = view()->bounds();
  const double half = buttonMale_->frame().width() / 2;
  buttonMale_->setCenter(gfx::Point(bounds.midX() - half, bounds.midY()));
  buttonFemale_->setCenter(gfx::Point(bounds.midX() + half, bounds.midY()));
}

// --- gender and birth date ----------------------------------------------------------------

void DWProfileEditViewController::selectedMale() { selectGender(true); }

void DWProfileEditViewController::selectedFemale() { selectGender(false); }

void DWProfileEditViewController::selectGender(bool male) {
  const auto& chosen = male ? buttonMale_ : buttonFemale_;
  const auto& other = male ? buttonFemale_ : buttonMale_;
  genderButtonBG_->setAlpha(1);
  // The highlight is centred on the chosen button.
  genderButtonBG_->setCenter(chosen->center());
  chosen->setTitleColor(gfx::Color::whiteColor());
  other->setTitleColor(gfx::Color::lightGrayColor());
  // The choice is also the buttons' state, for what reads the screen.
  chosen->setSelected(true);
  other->setSelected(false);
  // This string is what validateGender checks and what is sent as "gender".
  fieldGender_ = male ? kMale : kFemale;
}

void DWProfileEditViewController::birthdateButtonPressed() { showDatePicker(); }

void DWProfileEditViewController::showDatePicker() {
  // The latest date allowed is today minus kMinimumAgeYears, so the picker cannot reach a younger
  // age.
  datePicker_->setMaximumDate(fnd::dateByAddingYears(fnd::Date::now(), -kMinimumAgeYears));
  DWSlidePickerIn(view(), blackMask_, datePicker_, kMaskAlpha, kPickerShowDuration);
}

void DWProfileEditViewController::hideDatePicker() {
  // The picker slides out to the view's bottom edge.
  DWSlidePickerOut(view(), blackMask_, datePicker_, view()->frame().maxY(), kPickerHideDuration);
}

void DWProfileEditViewController::dateChanged() {
  const fnd::Date date = datePicker_->date();
  fieldBirthdate_ = date;
  // Both the date and its text are kept: the date for validation, the text sent as "dob".
  fieldBirthdateString_ = formatted(date);
  buttonBirthdate_->setTitle(fieldBirthdateString_);
}

void DWProfileEditViewController::touchedBlackMask() { deselectAllFieldsAndDisable(false); }

// Always hides the picker. disable = true locks save and the birth-date button during a save.
void DWProfileEditViewController::deselectAllFieldsAndDisable(bool disable) {
  hideDatePicker();
  buttonSave_->setUserInteractionEnabled(!disable);
  buttonBirthdate_->setUserInteractionEnabled(!disable);
}

// --- photo --------------------------------------------------------------------------------

void DWProfileEditViewController::photoButtonPressed() { presentViewController(picker_, true); }

void DWProfileEditViewController::imagePickerControllerDidCancel(ui::ImagePickerController& picker) {
  picker.dismissViewControllerAnimated(true);
}

void DWProfileEditViewController::imagePickerControllerDidFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
                                                                                   const ui::PickedMedia& info) {
  // The picture is redrawn by our own codecs (never its file's bytes): at
  // the photo button's size, turned upright.
  const gfx::Size size = buttonPhoto_->frame().size.width > 0 ? buttonPhoto_->frame().size : kPhotoButtonSize;
  // Scaled to the button's size, or kPhotoButtonSize before the first layout, then turned upright.
  // A null result leaves everything as it was, with the picker still showing.
  auto photo = DWGetOrientedImage(DWGetImageWithImage(info.originalImage, size));
  if (!photo) return;
  fieldUserPhoto_ = photo;
  const auto png = photo->pngData();
  // The photo is kept for upload even if writing the file fails; the button shows it only when the
  // PNG was written.
  const bool written = png && DWSaveFileAtPath(fnd::Data(png->begin(), png->end()), DWGetFilePath("userPhoto", "png"));
  picker.dismissViewControllerAnimated(true);
  if (written) buttonPhoto_->setImage(photo);
}

// --- saving -------------------------------------------------------------------------------

void DWProfileEditViewController::saveButtonPressed() {
  // A second tap while a request is out does nothing.
  if (saving_) return;
  fieldFirstName_ = firstNameField_->text();
  fieldLastName_ = lastNameField_->text();
  fieldLocation_ = locationField_->text();
  const std::string ageMessage = "Please complete your birth year and make sure you are at least " +
                                 std::to_string(kMinimumAgeYears) + " years old.";
  // The checks run in this order; only the first failure is shown, and nothing is sent.
  const std::pair<bool, std::string> checks[] = {
      {DWInputValidator::validateName(fieldFirstName_),
       "Please complete your First Name and make sure it contains only alphabetic characters."},
      {DWInputValidator::validateName(fieldLastName_),
       "Please complete your Last Name and make sure it contains only alphabetic characters."},
      {!IsEmpty(fieldLocation_), "Please enter your Country."},
      {DWInputValidator::validateBirthdate(fieldBirthdate_, kMinimumAgeYears), ageMessage},
      {DWInputValidator::validateGender(fieldGender_), "Please select your gender"},
  };
  for (const auto& [passed, message] : checks) {
    if (passed) continue;
    DWShowOKAlert("Error", message);
    deselectAllFieldsAndDisable(false);
    return;
  }

  // The whole profile as it will stand once the backend has taken it.
  auto user = DWUserManager::sharedManager();
  // Starts from the stored profile entry, or that of an empty DWUserProfile, so keys outside these
  // five are sent unchanged.
  nlohmann::json profile = user->userProfile().value_or(DWUserProfile()).entry();
  const nlohmann::json values = {{"firstName", fieldFirstName_},
                                 {"lastName", fieldLastName_},
                                 {"country", fieldLocation_},
                                 {"dob", fieldBirthdateString_},
                                 {"gender", fieldGender_}};
  profile.update(values);

  auto client = DWBuilderClient::sharedClient();
  if (!client) return didFail();
  std::weak_ptr<DWProfileEditViewController> weak =
      std::static_pointer_cast<DWProfileEditViewController>(shared_from_this());
  std::shared_ptr<gfx::Image> upload =
      fieldUserPhoto_ ? ResizableImage::imageWithImage(fieldUserPhoto_, imageSizeToSaving) : nullptr;
  // What the backend accepted is stored, whether or not the screen is still there.
  auto replied = [weak, values, upload](bool ok) {
    if (ok) {
      auto user = DWUserManager::sharedManager();
      for (const char* key : {"firstName", "lastName", "country", "dob", "gender"}) user->setUserValue(values[key], key);
      if (upload) {
        user->storeUserPhoto(upload);
        fnd::NotificationCenter::defaultCenter().post(kDWUserImageUpdatedNotification);
      }
    }
    if (auto self = weak.lock()) self->saveReplied(ok, upload);
  };
  auto success = [replied](const nlohmann::json&) { replied(true); };
  auto failure = [replied](const fnd::Error& error) {
    // The failure is logged before it is handled as an unsuccessful reply.
    DWLog("Profile update failed: %s", error.localizedDescription.c_str());
    replied(false);
  };
  // Set before the request goes out, so a reply arriving at once still finds the guard set.
  saving_ = true;
  if (upload) {
    const auto png = upload->pngData();
    // If PNG encoding fails, the guard is released before reporting the failure.
    if (!png) {
      saving_ = false;
      return didFail();
    }
    client->updateUserWithDictImageSuccessFailure(profile, fnd::Data(png->begin(), png->end()), success,
                                                  DWAlertingConnectionFailures(failure));
  } else {
    client->updateUserWithDictSuccessFailure(profile, success, DWAlertingConnectionFailures(failure));
  }
  // Save and the birth-date button stay locked until saveReplied or didFail unlocks them.
  deselectAllFieldsAndDisable(true);
}

void DWProfileEditViewController::saveReplied(bool ok, const std::shared_ptr<gfx::Image>&) {
  // The guard is cleared before the outcome is handled, so a failed save can be tried again.
  saving_ = false;
  if (!ok) return didFail();
  didSucceed();
  deselectAllFieldsAndDisable(false);
}

void DWProfileEditViewController::didSucceed() { DWShowOKAlert("Profile Updated", "Your changes have been saved."); }

void DWProfileEditViewController::didFail() {
  deselectAllFieldsAndDisable(false);
  DWShowOKAlert("Error", "We could not save your profile. Please try again later.");
}

// --- keyboard -----------------------------------------------------------------------------

bool DWProfileEditViewController::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

void DWProfileEditViewController::touchesBegan(const ui::Touch&) { findAndResignFirstResponder(*view()); }

void DWProfileEditViewController::addKeyboardNotifications() {
  DWAddKeyboardNotifications(
      this, [this](const std::shared_ptr<ui::TextField>& field) { responderDidBecomeActive(field); },
      [this] { keyboardWillShow(); }, [this] { keyboardWillHide(); });
}

void DWProfileEditViewController::responderDidBecomeActive(const std::shared_ptr<ui::TextField>& field) {
  // Ignored before the view loads or when no field is given.
  if (!isViewLoaded() || !field) return;
  // Measured where the field stands without the keyboard's move.
  const double bottom = lift_.restBottom(field->convertRectToView(field->bounds(), view().get()).maxY());
  shiftValue_ = DWKeyboardShift(bottom, view()->bounds().height(), kDWPhoneKeyboardRoom);
}

void DWProfileEditViewController::keyboardWillShow() {
  // The view is lifted by the shift that the last field to begin editing computed.
  if (isViewLoaded()) lift_.liftTo(view(), shiftValue_);
}

// Back by what was moved, whichever field set the last shift.
void DWProfileEditViewController::keyboardWillHide() {
  if (isViewLoaded()) lift_.lower(view());
}
