#pragma once
// The preview login: in preview mode the channel owner signs in with the
// builder account to see their projects. The address and password go to the
// backend's preview login; the access token it returns is kept in memory by
// the configuration store, and on older systems the credentials are kept in
// the secret store under the current Info "DWAppBundleId", from which every
// appearance of the screen signs in again by itself. On success the project
// list loads its first page and the screen closes. Portrait only, one layout
// for phones and one for pads.
#include <memory>
#include <optional>
#include <string>

#include "gfx/Image.h"
#include "sdk/Views/accounts/DWLoginTextField.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

// The preview login's fields: 20 points of room on either side of the text.
class DWLoginSimTextField : public DWLoginTextField {
public:
  using DWLoginTextField::DWLoginTextField;
};

class DWSimulatorLoginViewController : public ui::ViewController, public ui::TextFieldDelegate {
public:
  // The owner's credentials as the secret store keeps them.
  struct OwnerCredentials {
    std::string account;
    std::string password;
  };

  static constexpr const char* kCredentialsMessage =
      "Your login credientials are incorrect.\n Please try a valid email address and password or create a new "
      "account.";
  // A login that succeeded without handing out an access token.
  static constexpr const char* kMissingTokenMessage =
      "The login did not return an access token, so your projects cannot be loaded. Please try again.";
  static constexpr double kSuccessAlertSeconds = 1.0;
  // Below this system version the credentials are kept for the next login.
  static constexpr double kCredentialsStoredBelowSystem = 9.0;

  DWSimulatorLoginViewController() = default;
  ~DWSimulatorLoginViewController() override;

  // The secret-store item that holds the owner's credentials: the current
  // Info "DWAppBundleId".
  static std::string credentialsItemName();
  // The stored credentials; none when no item holds an account.
  static std::optional<OwnerCredentials> storedCredentials();
  // Writes the item; false when the store refused it.
  static bool storeCredentials(const OwnerCredentials& credentials);

  const std::shared_ptr<ui::ImageView>& logoImage() const { return logoImage_; }
  const std::shared_ptr<ui::ImageView>& loginBox() const { return loginBox_; }
  const std::shared_ptr<ui::TextField>& emailField() const { return emailField_; }
  const std::shared_ptr<ui::TextField>& passwordField() const { return passwordField_; }
  const std::shared_ptr<ui::Button>& buttonLogin() const { return buttonLogin_; }
  const std::string& fieldEmail() const { return fieldEmail_; }
  const std::string& fieldPassword() const { return fieldPassword_; }
  double shiftValue() const { return shiftValue_; }
  // True from sending the login until its answer.
  bool isLoggingIn() const { return loggingIn_; }

  // Builds the form (frame: the main screen's bounds; background 59, 89, 152).
  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;
  bool shouldAutorotate() override { return false; }
  ui::InterfaceOrientation preferredInterfaceOrientationForPresentation() override;
  void layoutForIPhone();
  void layoutForIPad();

  // Checks the form and sends the login; while one runs a press sends nothing.
  void loginButtonPressed();
  // Sends fieldEmail and fieldPassword.
  void loginToSimulator();
  // A non-empty address goes into the e-mail field.
  void fillEmailFieldWithEmail(const std::string& email);
  // Both fields resign and the button takes touches; with `disable` the
  // fields and the button then stop taking touches.
  void deselectAllFieldsAndDisable(bool disable);
  // An empty message stands for the user session's Facebook-permission text.
  void didFailWithMessage(const std::string& message);

  // Keyboard: a field beginning to edit sets the shift; the view moves up by
  // it while the keyboard shows and back to the screen's bounds after.
  void addKeyboardNotifications();
  void responderDidBecomeActive(const std::shared_ptr<ui::TextField>& field);
  void keyboardWillShow();
  void keyboardWillHide();
  bool textFieldShouldReturn(ui::TextField& field) override;
  void touchesBegan(const ui::Touch& touch) override;

private:
  // The reply's "authToken", when a text.
  void loginReplied(const std::optional<std::string>& token);
  void automaticLogin();

  std::shared_ptr<gfx::Image> logo_;
  std::shared_ptr<ui::ImageView> logoImage_;
  std::shared_ptr<ui::ImageView> loginBox_;
  std::shared_ptr<ui::TextField> emailField_;
  std::shared_ptr<ui::TextField> passwordField_;
  std::shared_ptr<ui::Button> buttonLogin_;
  std::string fieldEmail_;
  std::string fieldPassword_;
  double shiftValue_ = 0;
  bool loggingIn_ = false;
};
