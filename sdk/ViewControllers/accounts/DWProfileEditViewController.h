#pragma once
// The profile screen of the menu's first entry, for a logged-in user: the
// photo (from Facebook, the stored one, or the backend's "thumb"), the
// e-mail address, first and last name, location, birth date (a wheel over a
// dimming mask, at least 13 years back) and gender. "Save" checks the form
// in a fixed order, sends the whole profile to the backend ("user/update",
// or "user/updateWithImage" with a newly picked photo as multipart PNG data)
// and stores the new values only once the backend has accepted them: a
// failed save leaves the stored profile as it was and the form as typed, for
// another try. A saved photo is stored as the user's photo and announced
// with "UserImageUpdated" (object nil).
#include <memory>
#include <optional>
#include <string>

#include "fnd/Clock.h"
#include "gfx/Image.h"
#include "sdk/ViewControllers/DWViewController.h"
#include "sdk/ViewControllers/accounts/DWAccountScreens.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/ImagePickerController.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"

inline constexpr const char* kDWUserImageUpdatedNotification = "UserImageUpdated";

// Pictures drawn at a given size.
namespace ResizableImage {
// The image drawn to fill a new transparent bitmap of `size` points at the
// main screen's scale.
std::shared_ptr<gfx::Image> imageWithImage(const std::shared_ptr<gfx::Image>& image, gfx::Size size);
}  // namespace ResizableImage

class DWProfileEditViewController : public DWViewController,
                                    public ui::TextFieldDelegate,
                                    public ui::ImagePickerControllerDelegate {
public:
  // The photo as uploaded and stored.
  static constexpr gfx::Size imageSizeToSaving{200, 200};
  // The photo as the button shows it.
  static constexpr gfx::Size kPhotoButtonSize{101, 101};
  static constexpr int kMinimumAgeYears = 13;
  static constexpr double kMaskAlpha = 0.85;
  static constexpr double kPickerShowDuration = 0.25;
  static constexpr double kPickerHideDuration = 0.5;
  static constexpr double kPickerHeight = 216;

  // Base initialisation only; everything is read when the view loads.
  DWProfileEditViewController();
  ~DWProfileEditViewController() override;

  const std::shared_ptr<ui::ImageView>& formBG() const { return formBG_; }
  const std::shared_ptr<ui::ImageView>& profileImageBG() const { return profileImageBG_; }
  const std::shared_ptr<ui::ImageView>& genderButtonBG() const { return genderButtonBG_; }
  const std::shared_ptr<ui::Label>& labelInstructions() const { return labelInstructions_; }
  const std::shared_ptr<ui::Button>& buttonBirthdate() const { return buttonBirthdate_; }
  const std::shared_ptr<ui::Button>& buttonSave() const { return buttonSave_; }
  const std::shared_ptr<ui::Button>& buttonMale() const { return buttonMale_; }
  const std::shared_ptr<ui::Button>& buttonFemale() const { return buttonFemale_; }
  const std::shared_ptr<ui::Button>& buttonPhoto() const { return buttonPhoto_; }
  const std::shared_ptr<ui::Label>& emailLabel() const { return emailLabel_; }
  const std::shared_ptr<ui::TextField>& firstNameField() const { return firstNameField_; }
  const std::shared_ptr<ui::TextField>& lastNameField() const { return lastNameField_; }
  const std::shared_ptr<ui::TextField>& locationField() const { return locationField_; }
  const std::shared_ptr<ui::DatePicker>& datePicker() const { return datePicker_; }
  const std::shared_ptr<ui::View>& blackMask() const { return blackMask_; }
  const std::shared_ptr<ui::Label>& labelGender() const { return labelGender_; }
  double shiftValue() const { return shiftValue_; }
  // Made once when the view loads; presented for every photo choice.
  const std::shared_ptr<ui::ImagePickerController>& picker() const { return picker_; }

  const std::string& fieldFirstName() const { return fieldFirstName_; }
  const std::string& fieldLastName() const { return fieldLastName_; }
  const std::string& fieldLocation() const { return fieldLocation_; }
  const std::string& fieldBirthdateString() const { return fieldBirthdateString_; }
  const std::optional<fnd::Date>& fieldBirthdate() const { return fieldBirthdate_; }
  const std::string& fieldGender() const { return fieldGender_; }
  // The newly picked photo; null until one is picked.
  const std::shared_ptr<gfx::Image>& fieldUserPhoto() const { return fieldUserPhoto_; }
  // True from "Save" until the backend has answered.
  bool isSaving() const { return saving_; }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  void photoButtonPressed();
  void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override;
  void imagePickerControllerDidFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
                                                          const ui::PickedMedia& info) override;
  void birthdateButtonPressed();
  void showDatePicker();
  void hideDatePicker();
  void dateChanged();
  void touchedBlackMask();
  void selectedMale();
  void selectedFemale();
  // Checks the form and sends it; nothing is stored before the backend
  // accepts it.
  void saveButtonPressed();
  void didSucceed();
  void didFail();
  // Hides the date wheel; with `disable` the save and birth-date buttons
  // stop taking touches, without it they take them again.
  void deselectAllFieldsAndDisable(bool disable);
  bool textFieldShouldReturn(ui::TextField& field) override;
  void touchesBegan(const ui::Touch& touch) override;

  // Keyboard: a field beginning to edit sets how far every subview moves up
  // while the keyboard shows (215.5 points stand for the keyboard, 10 for
  // the margin above it).
  void addKeyboardNotifications();
  void responderDidBecomeActive(const std::shared_ptr<ui::TextField>& field);
  void keyboardWillShow();
  void keyboardWillHide();
  // Puts the two gender buttons side by side at the view's centre.
  void resetGenderControl();

private:
  void showPhoto();
  void selectGender(bool male);
  void saveReplied(bool ok, const std::shared_ptr<gfx::Image>& uploadedPhoto);

  std::shared_ptr<ui::ImageView> formBG_;
  std::shared_ptr<ui::ImageView> profileImageBG_;
  std::shared_ptr<ui::ImageView> genderButtonBG_;
  std::shared_ptr<ui::Label> labelInstructions_;
  std::shared_ptr<ui::Button> buttonBirthdate_;
  std::shared_ptr<ui::Button> buttonSave_;
  std::shared_ptr<ui::Button> buttonMale_;
  std::shared_ptr<ui::Button> buttonFemale_;
  std::shared_ptr<ui::Button> buttonPhoto_;
  std::shared_ptr<ui::Label> emailLabel_;
  std::shared_ptr<ui::TextField> firstNameField_;
  std::shared_ptr<ui::TextField> lastNameField_;
  std::shared_ptr<ui::TextField> locationField_;
  std::shared_ptr<ui::DatePicker> datePicker_;
  std::shared_ptr<ui::View> blackMask_;
  std::shared_ptr<ui::Label> labelGender_;
  std::shared_ptr<ui::ImagePickerController> picker_;
  double shiftValue_ = 0;
  DWSubviewKeyboardLift lift_;

  std::string fieldFirstName_;
  std::string fieldLastName_;
  std::string fieldLocation_;
  std::string fieldBirthdateString_;
  std::optional<fnd::Date> fieldBirthdate_;
  std::string fieldGender_;
  std::shared_ptr<gfx::Image> fieldUserPhoto_;
  bool saving_ = false;
};
