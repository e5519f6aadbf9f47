#pragma once
// The login landing screen the menu presents: the channel's logo and four
// ways on (Facebook sign-in run here through the user session, the sign-up
// screen, the e-mail login screen, going on as a guest). After a login it
// welcomes the user, has the menu rebuilt and returns to the channel and
// video the login was asked for. Portrait only; no banner ad over it.
#include <memory>

#include "sdk/Common/DWReplyGuard.h"
#include "sdk/ViewControllers/DWViewController.h"
#include "sdk/ViewControllers/accounts/DWAccountScreens.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"

class DWLoginViewController : public DWViewController, public ui::TextFieldDelegate {
  friend class DWLoginViewControllerTestPeer;
public:
  // A Facebook sign-in that has reported neither success nor failure after
  // this long takes its loading indicator down; a later answer still counts.
  static constexpr double kFacebookLoginTimeLimit = 30;

  // Observes "content has finished loading" (a new chance for the logo).
  DWLoginViewController();
  ~DWLoginViewController() override;

  const std::shared_ptr<ui::ImageView>& logoImage() const { return logoImage_; }
  const std::shared_ptr<ui::Button>& buttonFB() const { return buttonFB_; }
  const std::shared_ptr<ui::Label>& signInLabel() const { return signInLabel_; }
  const std::shared_ptr<ui::Button>& buttonSignup() const { return buttonSignup_; }
  const std::shared_ptr<ui::Button>& buttonLogin() const { return buttonLogin_; }
  const std::shared_ptr<ui::View>& separatorView() const { return separatorView_; }
  const std::shared_ptr<ui::Button>& buttonGuest() const { return buttonGuest_; }
  double shiftValue() const { return shiftValue_; }

  // Builds the view: the logo (transparent until one is shown), the buttons
  // and the keyboard observers; the frame is the main screen's bounds and the
  // background DWBackgroundColor().
  void loadView() override;
  void viewDidLayoutSubviews() override;
  void viewDidDisappear(bool animated) override;
  ui::InterfaceOrientation preferredInterfaceOrientationForPresentation() override;
  void layoutForIPhone();

  // The logo is set once per screen, from the cached logo data, and faded in
  // over 0.8 s; the picture is also saved in the documents folder.
  void reloadLogo();

  void facebookLogin();
  void signupButtonPressed();
  void loginButtonPressed();
  void guestButtonPressed();
  // The sign-up screen offers the registered address; nothing to fill here.
  void fillEmailFieldWithEmail(const std::string&) {}
  // Finishes a login: welcome, menu rebuilt, route back, dismissal.
  void didSuceed();

  // Keyboard: any field of the application beginning to edit sets the shift;
  // the view moves up by it and back to the screen's bounds.
  void addKeyboardNotifications();
  void responderDidBecomeActive(const std::shared_ptr<ui::TextField>& field);
  void keyboardWillShow();
  void keyboardWillHide();
  bool textFieldShouldReturn(ui::TextField& field) override;
  void touchesBegan(const ui::Touch& touch) override;

  static constexpr double kLogoFadeDuration = 0.8;

protected:
  bool placesBannerOnAppearing() const override { return false; }

private:
  void facebookUpdateView();
  void facebookLoginEnded(DWReplyGuard::Ticket attempt);

  std::shared_ptr<ui::ImageView> logoImage_;
  std::shared_ptr<ui::Button> buttonFB_;
  std::shared_ptr<ui::Label> signInLabel_;
  std::shared_ptr<ui::Button> buttonSignup_;
  std::shared_ptr<ui::Button> buttonLogin_;
  std::shared_ptr<ui::View> separatorView_;
  std::shared_ptr<ui::Button> buttonGuest_;
  double shiftValue_ = 0;
  bool waitingForFacebook_ = false;
  // Answers to a Facebook login before the last one are dropped.
  DWReplyGuard facebookAttempt_;
};
