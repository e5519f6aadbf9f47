/*
 * Runs the e-mail login screen. loadView builds a header with Go Back and Sign Me In, a Facebook
 * button, the e-mail and password fields, a forgot-password button and a guest button, and wires
 * each one through a weak pointer. Sign Me In validates the form, sets loggingIn_ and sends the
 * credentials. loginReplied turns a complete reply into a PendingLogin, and a profile fetch made
 * with that login's id and key is the only step that commits it to the user session. Every ending
 * of a sent login passes through loginEnded. The keyboard handlers share shiftValue_ and lift_.
 */
#include "sdk/ViewControllers/accounts/DWEmailLoginViewController.h"

#include <algorithm>

#include "fnd/Device.h"
#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWAlertFunctions.h"
#include "sdk/Common/DWColorFunctions.h"
#include "sdk/Common/DWInputValidator.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/Common/DWSDKValues.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/Routing/DWContentContainer.h"
#include "sdk/ViewControllers/accounts/DWAccountScreens.h"
#include "sdk/ViewControllers/accounts/DWLoginViewController.h"
#include "sdk/ViewControllers/accounts/DWPasswordResetViewController.h"

namespace {

// Login type written to the session only in the reply handler of requestUserProfile, after the
// commit.
constexpr const char* kLoginTypeDirect = "DIRECT";
// Alert text used when the reply's responseCode is one of kAccountDisabledCodes.
constexpr const char* kDisabledMessage = "Your account has been disabled.";
// Fallback text handed to DWFailureMessage when the login request itself fails.
constexpr const char* kCredentialsMessage =
    "Your login credientials are incorrect.\n Please try a valid email address and password or create a new account.";
// A login the backend accepted but could not be finished: nothing of it is kept.
constexpr const char* kIncompleteReplyMessage =
    "The server's answer was incomplete, so you have not been logged in. Please try again.";
// Fallback text handed to DWFailureMessage by profileFailed, after the backend has accepted the
// login but the profile fetch failed.
constexpr const char* kProfileFailedMessage =
    "Your profile could not be loaded, so you have not been logged in. Please try again.";

using dw::user;


// Makes one of the screen's text buttons: a white, bold, 18-point title on a button of the given
// type. Callers set the frame and the target.
std::shared_ptr<ui::Button> titleButton(ui::ButtonType type, const std::string& title) {
  auto button = ui::Button::buttonWithType(type);
  button->setTitle(title);
  button->setTitleColor(gfx::Color::whiteColor());
  button->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(18));
  return button;
}

bool isAccountDisabled(double responseCode) {
  return std::any_of(std::begin(DWEmailLoginViewController::kAccountDisabledCodes),
                     std::end(DWEmailLoginViewController::kAccountDisabledCodes),
                     [responseCode](long disabled) { return responseCode == static_cast<double>(disabled); });
}

}  // namespace

DWEmailLoginViewController::~DWEmailLoginViewController() {
  // Removes whatever the default centre holds for this object, so no notification reaches it after
  // destruction.
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void DWEmailLoginViewController::loadView() {
  DWViewController::loadView();
  auto v = view();
  // Without a cached logo, no image view is made and logoView_ stays null.
  if (auto logo = DWCachedLogoImage()) {
    logoView_ = ui::make<ui::ImageView>(v->bounds());
    logoView_->setImage(logo);
    v->addSubview(logoView_);
    // Sent to the back so that the header and form controls draw over the full-view logo.
    v->sendSubviewToBack(logoView_);
  }
  // Must run before the shadow loop below, which dereferences buttonCancel_ and buttonLogin_ that
  // this call creates.
  headerTopView();
  addKeyboardNotifications();
  UIInit();
  // Runs after headerTopView and UIInit because it dereferences all four buttons those two calls
  // create.
  for (const auto& button : {buttonCancel_, buttonLogin_, buttonTryAsGuest_, buttonForgot_})
    setShadowForObject(*button->titleLabel());
  setShadowForObject(*separatorView_);
}

void DWEmailLoginViewController::headerTopView() {
  auto v = view();
  // A weak pointer keeps the button targets from holding the screen alive; a tap after the screen
  // is gone does nothing.
  std::weak_ptr<DWEmailLoginViewController> weak =
      std::static_pointer_cast<DWEmailLoginViewController>(shared_from_this());
  // A 44-point bar starting 20 points below the view's top, spanning the full width.
  headerView_ = ui::make<ui::View>(gfx::Rect(0, 20, v->bounds().width(), 44));
  buttonLogin_ = titleButton(ui::ButtonType::System, "Sign Me In");
  // A 90-point button that ends 10 points from the header's right edge. With a 320-point header it
  // spans x from 220 to 310.
  buttonLogin_->setFrame(gfx::Rect(headerView_->bounds().width() - 100, 0, 90, 44));
  buttonLogin_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Right);
  buttonLogin_->addTarget(this, [weak](ui::Control&) {
    if (auto self = weak.lock()) self->loginButtonPressed();
  }, ui::ControlEvents::TouchUpInside);
  headerView_->addSubview(buttonLogin_);
  buttonCancel_ = titleButton(ui::ButtonType::System, "Go Back");
  buttonCancel_->setFrame(gfx::Rect(10, 0, 80, 44));
  buttonCancel_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  buttonCancel_->addTarget(this, [weak](ui::Control&) {
    if (auto self = weak.lock()) self->cancelButtonPressed();
  }, ui::ControlEvents::TouchUpInside);
  headerView_->addSubview(buttonCancel_);
  v->addSubview(headerView_);
}

void DWEmailLoginViewController::UIInit() {
  auto v = view();
  // Every control below is positioned from these bounds or from the frame of the control placed
  // before it.
  const double W = v->bounds().width(), H = v->bounds().height();
  std::weak_ptr<DWEmailLoginViewController> weak =
      std::static_pointer_cast<DWEmailLoginViewController>(shared_from_this());
  // Turns a member function into a control target that calls it only while the screen still
  // exists.
  auto on = [weak](void (DWEmailLoginViewController::*method)()) {
    return [weak, method](ui::Control&) {
      if (auto self = weak.lock()) ((*self).*method)();
    };
  };
  // The screen itself is the fields' delegate, so textFieldShouldReturn handles Return in both
  // fields.
  auto delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());

  buttonFB_ = DWMakeFacebookLoginButton();
  // A 280-point button centred horizontally, whose top sits 22 points above mid-height, or 45
  // points more on short screens. With H = 600 on a short screen, the top is 300 - 22 - 45 = 233.
  buttonFB_->setFrame(gfx::Rect(W / 2 - 140, H / 2 - 22 - (DWIsShortScreen() ? 45 : 0), 280, 50));
  buttonFB_->addTarget(this, on(&DWEmailLoginViewController::facebookLogin), ui::ControlEvents::TouchUpInside);
  v->addSubview(buttonFB_);

  // Makes a 280-by-50 field aligned with the Facebook button's left edge at the given top.
  // Autocapitalisation and autocorrection are off, and every edit calls textFieldDidChange.
  auto field = [&](double top, const std::string& placeholder) {
    auto f = ui::make<ui::TextField>(gfx::Rect(buttonFB_->frame().minX(), top, 280, 50));
    DWStyleFormField(*f, placeholder, 16);
    f->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    f->setAutocorrectionType(ui::TextAutocorrectionType::No);
    f->setDelegate(delegate);
    f->addTarget(this, on(&DWEmailLoginViewController::textFieldDidChange), ui::ControlEvents::EditingChanged);
    v->addSubview(f);
    return f;
  };
  emailField_ = field(buttonFB_->frame().maxY() + 15, "Enter Your Email");
  // Prefilled with the session's stored e-mail.
  emailField_->setText(user()->getEmail());
  passwordField_ = field(emailField_->frame().maxY() + 15, "Enter Your Password");
  passwordField_->setSecureTextEntry(true);

  const gfx::Rect password = passwordField_->frame();
  buttonForgot_ = titleButton(ui::ButtonType::System, "Forgot password?");
  // The forgot button is as wide as the password field and sits 25 points below it.
  buttonForgot_->setFrame(gfx::Rect(password.minX(), password.maxY() + 25, password.width(), 30));
  buttonForgot_->addTarget(this, on(&DWEmailLoginViewController::passwordResetButtonPressed),
                           ui::ControlEvents::TouchUpInside);
  v->addSubview(buttonForgot_);

  const gfx::Rect forgot = buttonForgot_->frame();
  // A 120-point line, centred, 5 points below the forgot button.
  separatorView_ = ui::make<ui::View>(gfx::Rect(W / 2 - 60, forgot.maxY() + 5, 120, 1));
  separatorView_->setBackgroundColor(gfx::Color::whiteColor());
  v->addSubview(separatorView_);

  buttonTryAsGuest_ = titleButton(ui::ButtonType::System, "I want to try it out first");
  // Placed 10 points below the forgot button, so the separator at 5 points falls inside the gap.
  buttonTryAsGuest_->setFrame(gfx::Rect(forgot.minX(), forgot.maxY() + 10, forgot.width(), 30));
  buttonTryAsGuest_->addTarget(this, on(&DWEmailLoginViewController::guestButtonPressed),
                               ui::ControlEvents::TouchUpInside);
  v->addSubview(buttonTryAsGuest_);
}

// --- the form ---------------------------------------------------------------------------

void DWEmailLoginViewController::textFieldDidChange() {
  // Recolours Sign Me In from the current text of both fields after each edit.
  DWColorTitleForForm(*buttonLogin_, emailField_->text(), passwordField_->text());
}

bool DWEmailLoginViewController::textFieldShouldReturn(ui::TextField& field) {
  // Return hides the keyboard of whichever field is active.
  field.resignFirstResponder();
  return true;
}

void DWEmailLoginViewController::deselectAllFieldsAndDisable(bool disable) {
  // Only the login button is toggled; the fields stay editable while a login runs.
  buttonLogin_->setUserInteractionEnabled(!disable);
}

void DWEmailLoginViewController::cancelButtonPressed() { dismissViewControllerAnimated(true); }

void DWEmailLoginViewController::passwordResetButtonPressed() {
  presentViewController(std::make_shared<DWPasswordResetViewController>(), true);
}

// --- sending ----------------------------------------------------------------------------

void DWEmailLoginViewController::loginButtonPressed() {
  // A press during a running login returns before reading the fields, so at most one login request
  // is outstanding.
  if (loggingIn_) return;  // the running login answers first
  // The reply handlers use these copies, not whatever is typed in the fields afterwards.
  fieldEmail_ = emailField_->text();
  fieldPassword_ = passwordField_->text();
  // Disabled before the checks; each early return below re-enables the button.
  deselectAllFieldsAndDisable(true);
  // In preview mode the e-mail check is skipped, but the password check still applies.
  if (!DWInputValidator::validateEmailAddress(fieldEmail_) && !DWSDKIsInPreviewMode()) {
    DWShowOKAlert("Error", "Please complete the email address field and make sure there are no mistakes.");
    deselectAllFieldsAndDisable(false);
    return;
  }
  if (!DWInputValidator::validatePassword(passwordField_->text(), kMinimumPasswordLength)) {
    DWShowOKAlert("Error", "Please complete the password field.");
    deselectAllFieldsAndDisable(false);
    return;
  }
  auto client = DWBuilderClient::sharedClient();
  // Nothing is sent and loggingIn_ is still false, so the button only needs re-enabling.
  if (!client) {
    deselectAllFieldsAndDisable(false);
    return;
  }
  // The login keeps the screen until it has ended: a login that succeeded
  // always stores its profile and rebuilds the menu.
  auto self = std::static_pointer_cast<DWEmailLoginViewController>(shared_from_this());
  // Set only after every check has passed; loginEnded clears it on each later ending.
  loggingIn_ = true;
  client->loginWithEmail(
      fieldEmail_, fieldPassword_,
      [self](const nlohmann::json& reply) {
        DWLog("loginWithEmail request %s", fnd::jsonShape(reply).c_str());
        self->loginReplied(DWLoginReply(reply));
      },
      DWAlertingConnectionFailures([self](const fnd::Error& error) {
        DWLog("%s", error.localizedDescription.c_str());
        // DWFailureMessage chooses between the error and kCredentialsMessage. An empty result
        // makes didFailWithMessage fall back to the session's text.
        self->didFailWithMessage(DWFailureMessage(error, kCredentialsMessage));
      }));
}

// Checks the reply in order. A reply that is not a dictionary ends with no alert. A
// disabled-account code alerts. A missing id or key alerts. Only a complete reply goes on to fetch
// the profile.
void DWEmailLoginViewController::loginReplied(const DWLoginReply& reply) {
  if (!reply.isDictionary()) {
    loginEnded();
    return;
  }
  // A reply without a responseCode skips the disabled check.
  if (reply.responseCode() && isAccountDisabled(*reply.responseCode())) {
    didFailWithMessage(kDisabledMessage);
    return;
  }
  if (!reply.userID() || !reply.loginKey()) {
    DWLog("ERROR!!!! WRONG DATA FROM API!!!!");
    didFailWithMessage(kIncompleteReplyMessage);
    return;
  }
  // The session takes the login only once the profile has come: a login
  // whose profile cannot be fetched leaves nothing behind.
  pending_ = PendingLogin{*reply.userID(), *reply.loginKey(), fieldEmail_, fieldPassword_};
  // From here the password is held only in pending_, until commitLogin or a drop.
  fieldPassword_.clear();
  requestUserProfile();
}

bool DWEmailLoginViewController::commitLogin() {
  // pending_ is emptied before the session is touched, so a second call returns false and stores
  // nothing.
  if (!pending_) return false;
  PendingLogin login = std::move(*pending_);
  pending_.reset();
  auto session = user();
  session->setEmail(login.email);
  session->setPassword(login.password);  // kept in the secret store for the re-login at start
  // The id is stored as a JSON string built from the pending text.
  session->loginSucceededWithId(nlohmann::json(login.userID), login.loginKey);
  return true;
}

void DWEmailLoginViewController::profileFailed(const fnd::Error& error) {
  // The login is given up: the session never held it.
  pending_.reset();
  // By this point pending_ is already empty, so loginID and loginKey fall back to the session's
  // values.
  didFailWithMessage(DWFailureMessage(error, kProfileFailedMessage));
}

void DWEmailLoginViewController::requestUserProfile() {
  // Without an analytics unique identifier, the login takes the other fetch. That path commits the
  // login but stores no profile or login type.
  if (!DWAnalyticsManager::sharedManager()->haveUniqueIdentifier()) {
    requestUUIDAndThenRequestProfile();
    return;
  }
  auto client = DWBuilderClient::sharedClient();
  if (!client) {
    // With no client, the accepted login is dropped and the screen becomes usable again without an
    // alert.
    pending_.reset();
    loginEnded();
    return;
  }
  DWLog("requestUserProfile");
  auto self = std::static_pointer_cast<DWEmailLoginViewController>(shared_from_this());
  client->getUserWithUserLoginId(
      loginID(), loginKey(),
      [self](const nlohmann::json& reply) {
        DWLog("login userProfile --- %s", fnd::jsonShape(reply).c_str());
        // The commit comes first so that the login type and profile are written to a session that
        // already holds the new login.
        self->commitLogin();
        auto session = user();
        session->setLoginType(std::string(kLoginTypeDirect));
        session->storeUserProfile(DWUserProfile(reply));
        self->profileStored();
      },
      DWAlertingConnectionFailures([self](const fnd::Error& error) {
        DWLog("profile request failed: %s", error.localizedDescription.c_str());
        self->profileFailed(error);
      }));
}

void DWEmailLoginViewController::profileStored() {
  // Runs after the profile is stored, so it reads the profile just saved.
  auto session = user();
  const auto profile = session->userProfile();
  const std::string thumb = profile ? profile->thumb().value_or("") : "";
  // No profile, or no thumb, goes straight to success without fetching anything.
  if (thumb.empty()) {
    didSuceed();
    return;
  }
  if (!DWIsWebAddress(thumb)) {
    DWLog("the profile photo's address is not a web address; it is not fetched");
    didSuceed();
    return;
  }
  auto self = std::static_pointer_cast<DWEmailLoginViewController>(shared_from_this());
  // The flag is ignored. didSuceed runs in every case, and only a returned image updates the menu
  // icon.
  session->downloadUserImageWithURL(thumb, [self](bool, std::shared_ptr<gfx::Image> image) {
    if (image)
      if (auto container = DWRootContentContainer())
        container->updateProfileIconWithImage(image);
    self->didSuceed();
  });
}

void DWEmailLoginViewController::requestUUIDAndThenRequestProfile() {
  auto client = DWBuilderClient::sharedClient();
  if (!client) {
    pending_.reset();
    loginEnded();
    return;
  }
  auto self = std::static_pointer_cast<DWEmailLoginViewController>(shared_from_this());
  // Makes the same request as requestUserProfile, but the reply's content is not read. The login
  // is committed and the screen succeeds, with no profile stored here.
  client->getUserWithUserLoginId(
      loginID(), loginKey(),
      [self](const nlohmann::json&) {
        self->commitLogin();
        self->didSuceed();
      },
      DWAlertingConnectionFailures([self](const fnd::Error& error) { self->profileFailed(error); }));
}

std::string DWEmailLoginViewController::loginID() const {
  // While a login waits for its profile, the pending id is used; otherwise the session's stored
  // id.
  return pending_ ? pending_->userID : user()->getId();
}

std::string DWEmailLoginViewController::loginKey() const {
  return pending_ ? pending_->loginKey : user()->getLoginKey();
}

void DWEmailLoginViewController::loginEnded() {
  // The single ending point: it clears loggingIn_ and the password copy and re-enables Sign Me In.
  loggingIn_ = false;
  fieldPassword_.clear();
  deselectAllFieldsAndDisable(false);
}

void DWEmailLoginViewController::didFailWithMessage(const std::string& message) {
  // The text is chosen first and the alert is shown after loginEnded, so the button is already
  // usable when the alert appears.
  const std::string text = message.empty() ? user()->registerFacebookAppErrorMessage() : message;
  loginEnded();
  DWShowOKAlert("Error", text);
}

void DWEmailLoginViewController::didSuceed() {
  loginEnded();
  // The title is taken before the screens close, from the profile just stored.
  const std::string title = DWWelcomeTitle(user()->userProfile());
  // If the menu reload and route back returns false, the loading indicator is hidden at once.
  if (!DWReloadMenuAndRouteBack()) showLoading(false);
  auto self = std::static_pointer_cast<DWEmailLoginViewController>(shared_from_this());
  // Closes this screen without animation, then the landing screen presented on the window root
  // with animation. The loading indicator is hidden at the end of either branch.
  dismissViewControllerAnimated(false, [self] {
    auto landing = DWWindowRootPresentedScreen();
    if (!landing) {
      self->showLoading(false);
      return;
    }
    landing->dismissViewControllerAnimated(true, [self] { self->showLoading(false); });
  });
  // Requested right away, without waiting for the dismissals to finish.
  DWShowWelcomeAlert(title);
}

// --- hand-overs -------------------------------------------------------------------------

void DWEmailLoginViewController::facebookLogin() { DWHandFacebookLoginToLanding(*this); }

// Hands this screen to DWLeaveLoginAsGuest.
void DWEmailLoginViewController::guestButtonPressed() { DWLeaveLoginAsGuest(*this); }

// --- keyboard ---------------------------------------------------------------------------

void DWEmailLoginViewController::addKeyboardNotifications() {
  // Routes field activation, keyboard show and keyboard hide to this screen's handlers.
  DWAddKeyboardNotifications(
      this, [this](const std::shared_ptr<ui::TextField>& field) { responderDidBecomeActive(field); },
      [this] { keyboardWillShow(); }, [this] { keyboardWillHide(); });
}

// Only stores the shift, computed from the field's resting bottom, the view height and
// kDWPhoneKeyboardRoom. keyboardWillShow applies it.
void DWEmailLoginViewController::responderDidBecomeActive(const std::shared_ptr<ui::TextField>& field) {
  // Measured where the field stands without the keyboard's move.
  shiftValue_ =
      DWKeyboardShift(lift_.restBottom(field->frame().maxY()), view()->frame().height(), kDWPhoneKeyboardRoom);
}

// lift_ records how far the subviews moved, so keyboardWillHide can undo exactly that amount.
void DWEmailLoginViewController::keyboardWillShow() { lift_.liftTo(view(), shiftValue_); }

// Back by what was moved, whichever field set the last shift.
void DWEmailLoginViewController::keyboardWillHide() { lift_.lower(view()); }
