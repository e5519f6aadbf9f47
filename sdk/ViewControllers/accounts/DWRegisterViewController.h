#pragma once
// The sign-up screen the login landing screen presents: an e-mail address
// and a password, optionally names, a birth date (at least 13 years back)
// and a gender, sent to the builder backend, which mails the user how to
// activate the account (signing up does not log in). It also hands over to
// the landing screen's Facebook sign-in, lets the user go on without an
// account and opens the privacy policy. Portrait only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fnd/Clock.h"
#include "fnd/Error.h"
#include "sdk/ViewControllers/accounts/DWAccountScreens.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PickerView.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

class DWRegisterViewController : public ui::ViewController,
                                 public ui::TextFieldDelegate,
                                 public ui::PickerViewDataSource,
                                 public ui::PickerViewDelegate {
  friend class DWRegisterViewControllerTestPeer;
public:
  static constexpr unsigned kMinimumPasswordLength = kDWMinimumPasswordLength;
  // The backend's "responseCode" of an address already registered.
  static constexpr long kEmailAlreadyRegisteredCode = 10002;
  // The youngest user the birth-date wheel lets through, in calendar years.
  static constexpr int kMinimumAgeYears = 13;
  // The Info setting naming the privacy-policy page.
  static constexpr const char* kPrivacyPolicyURLKey = "DWPrivacyPolicyURL";
  // The message when that page cannot be opened (the setting is missing, or
  // its address is refused).
  static constexpr const char* kPrivacyPolicyUnavailable = "Could not open the privacy policy page.";
  static constexpr double kMaskAlpha = 0.85;
  static constexpr double kPickerShowDuration = 0.25;
  static constexpr double kPickerHideDuration = 0.5;

  DWRegisterViewController() = default;
  ~DWRegisterViewController() override;

  const std::shared_ptr<ui::View>& headerView() const { return headerView_; }
  const std::shared_ptr<ui::Button>& buttonCancel() const { return buttonCancel_; }
  const std::shared_ptr<ui::Button>& buttonSend() const { return buttonSend_; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<ui::View>& requiredDataView() const { return requiredDataView_; }
  const std::shared_ptr<ui::View>& optionalDataView() const { return optionalDataView_; }
  const std::shared_ptr<ui::Button>& buttonFB() const { return buttonFB_; }
  const std::shared_ptr<ui::TextField>& emailField() const { return emailField_; }
  const std::shared_ptr<ui::TextField>& passwordField() const { return passwordField_; }
  const std::shared_ptr<ui::Label>& labelOptional() const { return labelOptional_; }
  const std::shared_ptr<ui::TextField>& firstNameField() const { return firstNameField_; }
  const std::shared_ptr<ui::TextField>& lastNameField() const { return lastNameField_; }
  const std::shared_ptr<ui::Button>& buttonBirthdate() const { return buttonBirthdate_; }
  const std::shared_ptr<ui::Button>& buttonGender() const { return buttonGender_; }
  const std::shared_ptr<ui::Label>& labelInstructions() const { return labelInstructions_; }
  const std::shared_ptr<ui::Button>& privacyButton() const { return privacyButton_; }
  const std::shared_ptr<ui::Button>& buttonTryAsGuest() const { return buttonTryAsGuest_; }
  const std::shared_ptr<ui::View>& formBackground() const { return formBackground_; }
  const std::shared_ptr<ui::DatePicker>& datePicker() const { return datePicker_; }
  const std::shared_ptr<ui::PickerView>& genderPicker() const { return genderPicker_; }
  const std::shared_ptr<ui::View>& blackMask() const { return blackMask_; }
  const std::shared_ptr<ui::ImageView>& bgImage() const { return bgImage_; }
  // The return-key order: e-mail, password, first name, last name.
  const std::vector<std::shared_ptr<ui::TextField>>& textfieldsArray() const { return textfieldsArray_; }

  const std::string& fieldFirstName() const { return fieldFirstName_; }
  const std::string& fieldLastName() const { return fieldLastName_; }
  const std::string& fieldEmail() const { return fieldEmail_; }
  const std::string& fieldPassword() const { return fieldPassword_; }
  // "dd-MM-yyyy"; unset until the date wheel has turned once.
  const std::optional<std::string>& fieldBirthdateString() const { return fieldBirthdateString_; }
  const std::optional<fnd::Date>& fieldBirthdate() const { return fieldBirthdate_; }
  // "MALE" or "FEMALE"; unset until the gender wheel has been opened.
  const std::optional<std::string>& fieldGender() const { return fieldGender_; }
  // How far the view moves up while the keyboard shows.
  double shiftValue() const { return shiftValue_; }

  // Builds the form, the pickers, the dimming mask and the keyboard observers.
  void loadView() override;
  // Lays the form out once.
  void viewDidLoad() override;
  bool shouldAutorotate() override { return false; }
  unsigned supportedInterfaceOrientations() override { return ui::InterfaceOrientationMask::Portrait; }
  void layoutForIPhone();

  void cancelButtonPressed();
  // Checks the address and the password and sends the registration; while
  // one runs a press sends nothing.
  void sendButtonPressed();
  void facebookLogin();
  void guestButtonPressed();
  void birthdateButtonPressed();
  void genderButtonPressed();
  void goPrivacy();
  void dateChanged();
  void textFieldDidChange();
  void touchedBlackMask();
  // Closes the keyboard and both pickers; with `disable` the e-mail field,
  // "Sign Me Up" and the birth-date button also stop taking touches.
  void deselectAllFieldsAndDisable(bool disable);

  void showDatePicker();
  void showGenderPicker();
  void hideDatePicker();
  void hideGenderPicker();

  void didSuceed();
  void didFail();
  void didFailRepeated();

  // Keyboard: a field beginning to edit sets how far the view moves up when
  // the keyboard shows; it returns to the screen's bounds when it hides.
  void addKeyboardNotifications();
  void responderDidBecomeActive(const std::shared_ptr<ui::TextField>& field);
  void keyboardWillShow();
  void keyboardWillHide();
  // The field resigns and the next empty field of the form takes the keyboard.
  bool textFieldShouldReturn(ui::TextField& field) override;
  void touchesBegan(const ui::Touch& touch) override;

  // The gender wheel: one column, "Male" and "Female".
  long numberOfComponentsInPickerView(const ui::PickerView&) override { return 1; }
  long numberOfRowsInComponent(const ui::PickerView&, long) override { return 2; }
  std::optional<std::string> titleForRow(const ui::PickerView&, long row, long) override;
  void didSelectRow(ui::PickerView&, long row, long) override;

private:
  void registerReplied(const std::optional<fnd::Error>& error);
  void setSendingControlsEnabled(bool enabled);
  void showPicker(const std::shared_ptr<ui::View>& picker, std::function<void()> shown);
  void hidePicker(const std::shared_ptr<ui::View>& picker);
  void setGender(long row);

  std::shared_ptr<ui::View> headerView_;
  std::shared_ptr<ui::Button> buttonCancel_;
  std::shared_ptr<ui::Button> buttonSend_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::View> requiredDataView_;
  std::shared_ptr<ui::View> optionalDataView_;
  std::shared_ptr<ui::Button> buttonFB_;
  std::shared_ptr<ui::TextField> emailField_;
  std::shared_ptr<ui::TextField> passwordField_;
  std::shared_ptr<ui::Label> labelOptional_;
  std::shared_ptr<ui::TextField> firstNameField_;
  std::shared_ptr<ui::TextField> lastNameField_;
  std::shared_ptr<ui::Button> buttonBirthdate_;
  std::shared_ptr<ui::Button> buttonGender_;
  std::shared_ptr<ui::Label> labelInstructions_;
  std::shared_ptr<ui::Button> privacyButton_;
  std::shared_ptr<ui::Button> buttonTryAsGuest_;
  std::shared_ptr<ui::View> formBackground_;
  std::shared_ptr<ui::DatePicker> datePicker_;
  std::shared_ptr<ui::PickerView> genderPicker_;
  std::shared_ptr<ui::View> blackMask_;
  std::shared_ptr<ui::ImageView> bgImage_;
  std::vector<std::shared_ptr<ui::TextField>> textfieldsArray_;

  std::string fieldFirstName_;
  std::string fieldLastName_;
  std::string fieldEmail_;
  std::string fieldPassword_;
  std::optional<std::string> fieldBirthdateString_;
  std::optional<fnd::Date> fieldBirthdate_;
  std::optional<std::string> fieldGender_;
  double shiftValue_ = 0;
  bool registering_ = false;
};
