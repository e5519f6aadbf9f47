#pragma once
// The Vine login sheet: a dimmed layer over the whole application with a box
// holding an e-mail field, a password field, "Login" and "Cancel". It checks
// the two fields and hands them to its delegate, which logs in through the
// builder backend; the sheet itself sends nothing and keeps nothing.
//
// The sheet is not presented: show() lays its view over the view of the
// window's root screen, and "Login" (after the checks) or "Cancel" takes it
// away again. While it is shown it follows the keyboard (on the smaller
// phones the sheet sits 60 points higher so that the box stays above it).
#include <memory>
#include <string>

#include "ui/Button.h"
#include "ui/TextField.h"
#include "ui/View.h"
#include "ui/ViewController.h"

// The screens that log in to Vine with the sheet's credentials.
class DWVineLoginViewControllerDelegate {
public:
  virtual ~DWVineLoginViewControllerDelegate() = default;
  // The e-mail address and the password as typed.
  virtual void vineLoginWithUsername(const std::string& username, const std::string& password) = 0;
};

class DWVineLoginViewController : public ui::ViewController, public ui::TextFieldDelegate {
public:
  static constexpr double kBoxHeight = 159;
  static constexpr double kSmallPhoneLift = 60;
  static constexpr double kKeyboardMoveDuration = 0.5;

  // The view takes the main screen's bounds, with a clear background.
  DWVineLoginViewController() = default;
  ~DWVineLoginViewController() override;

  std::shared_ptr<DWVineLoginViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DWVineLoginViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  // The dimming layer, the box with the fields and buttons, the e-mail and
  // password fields, "Login" and "Cancel".
  const std::shared_ptr<ui::View>& backView() const { return backView_; }
  const std::shared_ptr<ui::View>& loginBox() const { return loginBox_; }
  const std::shared_ptr<ui::TextField>& loginTextField() const { return loginTextField_; }
  const std::shared_ptr<ui::TextField>& passwordTextField() const { return passwordTextField_; }
  const std::shared_ptr<ui::Button>& loginButton() const { return loginButton_; }
  const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }

  // Whether the sheet's view lies in a view tree now.
  bool isShown() const;

  void loadView() override;
  void viewDidLayoutSubviews() override;

  // Empties both fields, lays the sheet over the root screen's view (60
  // points higher on the smaller phones) and gives the e-mail field the
  // keyboard.
  void show();
  // "Login": the three checks (an "Error" alert each), then the delegate
  // gets the texts and the sheet goes away, whatever the login's outcome.
  void loginButtonPressed();
  // "Cancel": the sheet goes away; the delegate hears nothing.
  void cancelButtonPressed();

  bool textFieldShouldReturn(ui::TextField& field) override;
  void touchesBegan(const ui::Touch& touch) override;

  // The keyboard's announcements while the sheet is shown.
  void keyboardWillShow();
  void keyboardWillHide();

  // True where the sheet is not lifted: a tablet, a screen 568 points high,
  // or a phone whose native height over its native scale is 667 or 736.
  static bool keepsSheetAtTop();

private:
  void layoutBox();
  void dismissSheet();
  void moveSheetTo(double y, double duration);
  void stopObservingKeyboard();

  std::weak_ptr<DWVineLoginViewControllerDelegate> delegate_;
  std::shared_ptr<ui::View> backView_;
  std::shared_ptr<ui::View> loginBox_;
  std::shared_ptr<ui::TextField> loginTextField_;
  std::shared_ptr<ui::TextField> passwordTextField_;
  std::shared_ptr<ui::Button> loginButton_;
  std::shared_ptr<ui::Button> cancelButton_;
  bool observingKeyboard_ = false;
};
