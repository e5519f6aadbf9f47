#pragma once
// The e-mail login, presented by the login landing screen: an address and a
// password sent to the builder backend; once the backend has accepted them
// and the user's profile has come, the credentials, the login type and the
// profile are stored (the password through the user session, in the secret
// store), the menu's profile icon takes the profile photo, and the screen
// closes with the landing screen under it, welcoming the user and returning
// to where the login was asked for. A login that cannot be finished (a reply
// without the user's id or key, a profile that cannot be fetched) leaves the
// session as it was and says so. It also hands over to the landing screen's
// Facebook sign-in, opens the password reset and lets the user go on as a
// guest.
#include <memory>
#include <optional>
#include <string>

#include "sdk/DataObjects/DWLoginReply.h"
#include "sdk/ViewControllers/DWViewController.h"
#include "sdk/ViewControllers/accounts/DWAccountScreens.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/TextField.h"

class DWEmailLoginViewController : public DWViewController, public ui::TextFieldDelegate {
public:
  static constexpr unsigned kMinimumPasswordLength = kDWMinimumPasswordLength;
  // The backend's "responseCode" values of a disabled account.
  static constexpr long kAccountDisabledCodes[] = {10015, 10020};

  DWEmailLoginViewController() = default;
  ~DWEmailLoginViewController() override;

  const std::shared_ptr<ui::View>& headerView() const { return headerView_; }
  const std::shared_ptr<ui::Button>& buttonCancel() const { return buttonCancel_; }
  const std::shared_ptr<ui::Button>& buttonLogin() const { return buttonLogin_; }
  const std::shared_ptr<ui::Button>& buttonFB() const { return buttonFB_; }
  const std::shared_ptr<ui::TextField>& emailField() const { return emailField_; }
  const std::shared_ptr<ui::TextField>& passwordField() const { return passwordField_; }
  const std::shared_ptr<ui::Button>& buttonForgot() const { return buttonForgot_; }
  const std::shared_ptr<ui::Button>& buttonTryAsGuest() const { return buttonTryAsGuest_; }
  const std::shared_ptr<ui::ImageView>& logoView() const { return logoView_; }
  const std::string& fieldEmail() const { return fieldEmail_; }
  const std::string& fieldPassword() const { return fieldPassword_; }
  double shiftValue() const { return shiftValue_; }
  // True from "Sign Me In" until the login has succeeded or failed.
  bool isLoggingIn() const { return loggingIn_; }

  void loadView() override;
  void headerTopView();
  void UIInit();

  void cancelButtonPressed();
  // Checks the form and sends the login; while one runs a press sends nothing.
  void loginButtonPressed();
  void facebookLogin();
  void passwordResetButtonPressed();
  void guestButtonPressed();
  void textFieldDidChange();
  bool textFieldShouldReturn(ui::TextField& field) override;
  // "Sign Me In" takes touches exactly when `disable` is false.
  void deselectAllFieldsAndDisable(bool disable);

  // Fetch the profile of the login the backend has just accepted (else of
  // the stored one); the session takes the login with the profile.
  void requestUserProfile();
  void requestUUIDAndThenRequestProfile();
  void didSuceed();
  // An empty message stands for the user session's Facebook-permission text.
  void didFailWithMessage(const std::string& message);

  // Keyboard: any field of the application beginning to edit sets the
  // shift; the subviews move up by it while the keyboard shows.
  void addKeyboardNotifications();
  void responderDidBecomeActive(const std::shared_ptr<ui::TextField>& field);
  void keyboardWillShow();
  void keyboardWillHide();

private:
  // The login reply, read as a record where it arrives.
  void loginReplied(const DWLoginReply& reply);
  // The profile that arrived is stored: its picture is fetched, then done.
  void profileStored();
  void loginEnded();
  // The accepted login goes to the user session; false when none waits.
  bool commitLogin();
  // The profile could not be fetched: the accepted login is dropped.
  void profileFailed(const fnd::Error& error);
  // The id and key the profile is asked with: the accepted login's, else
  // the session's.
  std::string loginID() const;
  std::string loginKey() const;

  // A login the backend accepted, kept until its profile has come.
  struct PendingLogin {
    std::string userID;
    std::string loginKey;
    std::string email;
    std::string password;
  };
  std::optional<PendingLogin> pending_;

  std::shared_ptr<ui::View> headerView_;
  std::shared_ptr<ui::Button> buttonCancel_;
  std::shared_ptr<ui::Button> buttonLogin_;
  std::shared_ptr<ui::Button> buttonFB_;
  std::shared_ptr<ui::TextField> emailField_;
  std::shared_ptr<ui::TextField> passwordField_;
  std::shared_ptr<ui::Button> buttonForgot_;
  std::shared_ptr<ui::View> separatorView_;
  std::shared_ptr<ui::Button> buttonTryAsGuest_;
  std::shared_ptr<ui::ImageView> logoView_;
  std::string fieldEmail_;
  std::string fieldPassword_;
  double shiftValue_ = 0;
  // How far the subviews stand moved up now.
  DWSubviewKeyboardLift lift_;
  bool loggingIn_ = false;
};
