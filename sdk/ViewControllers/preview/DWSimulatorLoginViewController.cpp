/*
 * Runs the preview sign-in screen: it builds an email and password form, sends the entered or
 * stored credentials to the builder client, and on success saves the returned token in the config
 * manager and dismisses itself. Each time the view appears, it forces portrait and tries a login
 * with the credentials kept in the secret store. Both the button path and the automatic path end
 * in loginToSimulator. The loggingIn_ flag stays set from the request until loginReplied or
 * didFailWithMessage clears it, so only one request runs at a time. Keyboard callbacks shift the
 * view up by the amount computed when a field becomes active.
 */
#include "sdk/ViewControllers/preview/DWSimulatorLoginViewController.h"

#include <nlohmann/json.hpp>

#include "fnd/Bundle.h"
#include "fnd/Device.h"
#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/SecretStore.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWAlertFunctions.h"
#include "sdk/Common/DWInputValidator.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/Common/DWSDKValues.h"
#include "sdk/Routing/DWPreviewHost.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/ViewControllers/accounts/DWAccountScreens.h"
#include "sdk/ViewControllers/preview/DWSimulatorProjectsListViewController.h"
#include "sdk/Views/DWFindAndResignFirstResponder.h"
#include "ui/AlertView.h"
#include "ui/Application.h"

namespace {

// Space between the logo and the box, and between the password field and the button.
constexpr double kBoxGap = 18;
constexpr double kFieldGap = 5;
constexpr double kButtonHeight = 33.5;

gfx::Rect screenBounds() {
  const auto screen = fnd::Device::current().screenBounds;
  return gfx::Rect(0, 0, screen.width, screen.height);
}

}  // namespace

// The keyboard callbacks capture a raw this, so observation must end before the object goes away.
DWSimulatorLoginViewController::~DWSimulatorLoginViewController() {
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- the owner's credentials -------------------------------------------------------------

std::string DWSimulatorLoginViewController::credentialsItemName() {
  return fnd::Bundle::main()->infoString("DWAppBundleId").value_or("");
}

// Returns nothing when no item exists, the text is not a JSON object, or the account is empty. A
// missing password still returns, e.g. {"account":"a@b"} gives account "a@b" with an empty
// password.
std::optional<DWSimulatorLoginViewController::OwnerCredentials> DWSimulatorLoginViewController::storedCredentials() {
  const auto text = fnd::SecretStore::shared()->get(credentialsItemName());
  if (!text) return std::nullopt;
  const auto item = fnd::parseJson(*text);
  if (!item || !item->is_object()) return std::nullopt;
  OwnerCredentials credentials;
  credentials.account = fnd::jsonString(*item, "account").value_or("");
  credentials.password = fnd::jsonString(*item, "password").value_or("");
  if (credentials.account.empty()) return std::nullopt;
  return credentials;
}

// Writes the same two keys that storedCredentials reads back, and returns whether the store
// accepted the item.
bool DWSimulatorLoginViewController::storeCredentials(const OwnerCredentials& credentials) {
  const nlohmann::json item{{"account", credentials.account}, {"password", credentials.password}};
  return fnd::SecretStore::shared()->set(credentialsItemName(), item.dump());
}

// --- the form ----------------------------------------------------------------------------

void DWSimulatorLoginViewController::loadView() {
  ui::ViewController::loadView();
  auto v = view();
  v->setFrame(screenBounds());
  v->setBackgroundColor(gfx::Color::rgba8(59, 89, 152));
  v->setOpaque(true);

  addKeyboardNotifications();

  logo_ = DWGetImageFromBundle("builder_logo.png");
  logoImage_ = ui::make<ui::ImageView>();
  logoImage_->setImage(logo_);
  v->addSubview(logoImage_);

  // The box stays hidden; only its image size decides where the fields and the button go.
  loginBox_ = ui::make<ui::ImageView>();
  loginBox_->setImage(DWGetImageFromBundle("DWLoginFields.png"));
  loginBox_->setHidden(true);
  v->addSubview(loginBox_);

  // The button holds only a weak reference, so it never keeps the controller alive.
  // shared_from_this needs the controller to be owned by a shared_ptr.
  std::weak_ptr<DWSimulatorLoginViewController> weak =
      std::static_pointer_cast<DWSimulatorLoginViewController>(shared_from_this());
  buttonLogin_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  buttonLogin_->setTitle("Login");
  buttonLogin_->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
  buttonLogin_->setBackgroundImage(DWGetImageFromBundle("DWLoginGreenButton.png"));
  buttonLogin_->addTarget(this, [weak](ui::Control&) {
    if (auto self = weak.lock()) self->loginButtonPressed();
  }, ui::ControlEvents::TouchUpInside);
  v->addSubview(buttonLogin_);

  // This is null unless the controller is a text field delegate; textFieldShouldReturn below
  // handles Return.
  auto delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());
  auto field = [&](const std::string& placeholder) {
    auto f = ui::make<DWLoginSimTextField>();
    f->setTextAlignment(ui::TextAlignment::Left);
    f->setFont(ui::Font::systemFontOfSize(20));
    f->setTextColor(gfx::Color::darkGrayColor());
    f->setBackgroundColor(gfx::Color::whiteColor());
    f->setMinimumFontSize(16);
    f->setAdjustsFontSizeToFitWidth(true);
    f->layer().setCornerRadius(4);
    f->setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
    f->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    f->setAutocorrectionType(ui::TextAutocorrectionType::No);
    f->setDelegate(delegate);
    f->setPlaceholder(placeholder);
    v->addSubview(f);
    return f;
  };
  emailField_ = field("Email");
  emailField_->setText(DWUserManager::sharedManager()->getEmail());
  passwordField_ = field("Password");
  passwordField_->setSecureTextEntry(true);
}

ui::InterfaceOrientation DWSimulatorLoginViewController::preferredInterfaceOrientationForPresentation() {
  return ui::InterfaceOrientation::Portrait;
}

// This runs on every appearance, so a stored login is retried each time unless one is already
// running.
void DWSimulatorLoginViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  auto device = fnd::Device::current();
  device.orientation = fnd::DeviceOrientation::Portrait;
  fnd::Device::setCurrent(device);
  ui::Application::shared()->setStatusBarOrientation(ui::InterfaceOrientation::Portrait, false);
  automaticLogin();
}

void DWSimulatorLoginViewController::viewDidLayoutSubviews() {
  ui::ViewController::viewDidLayoutSubviews();
  if (DWIsPad()) layoutForIPad();
  else layoutForIPhone();
}

namespace {

// The box, the fields and the button under a logo whose frame is placed.
void layoutForm(const gfx::Rect& logo, double W, ui::ImageView& box, ui::View& email, ui::View& password,
                ui::View& button) {
  // Centres the box under the logo, then gives each field half the box height. For a box 100 high
  // at y=200, email spans 200–250, password 255–305, and the button 323–356.5. A box without an
  // image has zero size, so everything stacks at the logo's bottom plus the gaps.
  const gfx::Size boxSize = box.image() ? box.image()->size() : gfx::Size();
  box.setFrame(gfx::Rect((W - boxSize.width) / 2, logo.maxY() + kBoxGap, boxSize.width, boxSize.height));
  const gfx::Rect b = box.frame();
  email.setFrame(gfx::Rect(b.minX(), b.minY(), b.width(), b.height() / 2));
  password.setFrame(gfx::Rect(b.minX(), email.frame().maxY() + kFieldGap, b.width(), b.height() / 2));
  button.setFrame(gfx::Rect(b.minX(), password.frame().maxY() + kBoxGap, b.width(), kButtonHeight));
}

}  // namespace

void DWSimulatorLoginViewController::layoutForIPhone() {
  const auto bounds = view()->bounds();
  const gfx::Size logo = logo_ ? logo_->size() : gfx::Size();
  // The logo is drawn at half its image size, with its top at 20% of the height. For bounds 320
  // wide and a logo 200 wide, the frame is 100 wide at x=110.
  logoImage_->setFrame(
      gfx::Rect((bounds.width() - logo.width / 2) / 2, bounds.height() * 0.2, logo.width / 2, logo.height / 2));
  layoutForm(logoImage_->frame(), bounds.width(), *loginBox_, *emailField_, *passwordField_, *buttonLogin_);
}

void DWSimulatorLoginViewController::layoutForIPad() {
  const auto bounds = view()->bounds();
  const gfx::Size logo = logo_ ? logo_->size() : gfx::Size();
  // The logo keeps its full image size, with its top at 30% of the height.
  logoImage_->setFrame(gfx::Rect((bounds.width() - logo.width) / 2, bounds.height() * 0.3, logo.width, logo.height));
  layoutForm(logoImage_->frame(), bounds.width(), *loginBox_, *emailField_, *passwordField_, *buttonLogin_);
}

void DWSimulatorLoginViewController::fillEmailFieldWithEmail(const std::string& email) {
  // An empty email leaves whatever the field already shows.
  if (!email.empty()) emailField_->setText(email);
}

// Passing false leaves the button enabled after dropping the keyboard. Passing true turns off both
// fields and the button; only didFailWithMessage turns them back on.
void DWSimulatorLoginViewController::deselectAllFieldsAndDisable(bool disable) {
  emailField_->resignFirstResponder();
  passwordField_->resignFirstResponder();
  buttonLogin_->setUserInteractionEnabled(true);
  if (!disable) return;
  emailField_->setUserInteractionEnabled(false);
  passwordField_->setUserInteractionEnabled(false);
  buttonLogin_->setUserInteractionEnabled(false);
}

// --- sending -----------------------------------------------------------------------------

void DWSimulatorLoginViewController::loginButtonPressed() {
  if (loggingIn_) return;  // the running login answers first
  fieldEmail_ = emailField_->text();
  fieldPassword_ = passwordField_->text();
  // Any validation failure below turns the button back on through
  // deselectAllFieldsAndDisable(false).
  buttonLogin_->setUserInteractionEnabled(false);
  // The email check is skipped in preview mode, but the password check runs in every mode.
  if (!DWInputValidator::validateEmailAddress(fieldEmail_) && !DWSDKIsInPreviewMode()) {
    DWShowOKAlert("Error", "Please complete the email address field and make sure there are no mistakes.");
    deselectAllFieldsAndDisable(false);
    return;
  }
  if (!DWInputValidator::validatePassword(fieldPassword_, 1)) {
    DWShowOKAlert("Error", "Please complete the password field.");
    deselectAllFieldsAndDisable(false);
    return;
  }
  loginToSimulator();
}

// Both the button and automaticLogin reach this. The deselect call turns the button on, and it is
// turned off again only once a client exists.
void DWSimulatorLoginViewController::loginToSimulator() {
  if (loggingIn_) return;
  deselectAllFieldsAndDisable(false);
  auto client = DWBuilderClient::sharedClient();
  if (!client) {
    didFailWithMessage(kCredentialsMessage);
    return;
  }
  // The button stays off until the answer: a second press sends nothing.
  loggingIn_ = true;
  buttonLogin_->setUserInteractionEnabled(false);
  // The strong capture keeps the controller alive until the client answers, even after it is
  // dismissed.
  auto self = std::static_pointer_cast<DWSimulatorLoginViewController>(shared_from_this());
  client->loginToSimulatorWithEmail(
      fieldEmail_, fieldPassword_, [self](const nlohmann::json& reply) { self->loginReplied(fnd::jsonString(reply, "authToken")); },
      DWAlertingConnectionFailures([self](const fnd::Error& error) {
        DWLog("preview login failed: %s", error.localizedDescription.c_str());
        self->didFailWithMessage(DWFailureMessage(error, kCredentialsMessage));
      }));
}

// A missing or empty token is a failure, and didFailWithMessage clears loggingIn_ for it.
void DWSimulatorLoginViewController::loginReplied(const std::optional<std::string>& token) {
  if (!token || token->empty()) {
    // Without a token the project list could not load a single page.
    fieldPassword_.clear();
    didFailWithMessage(kMissingTokenMessage);
    return;
  }
  // Credentials are kept only on systems below the threshold. A failed save is just logged, and
  // the login still succeeds.
  if (fnd::Device::systemVersionNumber() < kCredentialsStoredBelowSystem) {
    if (!storeCredentials({fieldEmail_, fieldPassword_})) DWLog("preview login: the credentials were not kept");
  }
  fieldPassword_.clear();
  loggingIn_ = false;
  buttonLogin_->setUserInteractionEnabled(true);
  // The token is stored before the host reloads, so the reload can use it.
  DWConfigManager::sharedManager()->setSimulatorAccessToken(*token);
  if (auto host = DWCurrentPreviewHost()) host->reloadSimulatorProjects();
  dismissViewControllerAnimated(true);
  auto alert = ui::AlertView::make("Login successfully", "");
  alert->show();
  showAlertAndDismiss(alert, static_cast<float>(kSuccessAlertSeconds));
}

// Uses the stored account directly without the form's validation, and leaves the visible fields
// unchanged.
void DWSimulatorLoginViewController::automaticLogin() {
  if (loggingIn_) return;
  const auto stored = storedCredentials();
  if (!stored) return;
  fieldEmail_ = stored->account;
  fieldPassword_ = stored->password;
  loginToSimulator();
}

void DWSimulatorLoginViewController::didFailWithMessage(const std::string& message) {
  // An empty message falls back to the user manager's error text.
  const std::string text = message.empty() ? DWUserManager::sharedManager()->registerFacebookAppErrorMessage() : message;
  loggingIn_ = false;
  fieldPassword_.clear();
  // Re-enables everything that deselectAllFieldsAndDisable(true) may have turned off.
  emailField_->setUserInteractionEnabled(true);
  passwordField_->setUserInteractionEnabled(true);
  buttonLogin_->setUserInteractionEnabled(true);
  DWShowOKAlert("Error", text);
}

// --- keyboard ----------------------------------------------------------------------------

void DWSimulatorLoginViewController::addKeyboardNotifications() {
  // These callbacks capture a raw this; the destructor's observer removal is what ends them.
  DWAddKeyboardNotifications(
      this, [this](const std::shared_ptr<ui::TextField>& field) { responderDidBecomeActive(field); },
      [this] { keyboardWillShow(); }, [this] { keyboardWillHide(); });
}

void DWSimulatorLoginViewController::responderDidBecomeActive(const std::shared_ptr<ui::TextField>& field) {
  // The shift is computed from the active field's bottom edge, the view height, and the device's
  // keyboard room. keyboardWillShow applies it later.
  shiftValue_ = DWKeyboardShift(field->frame().maxY(), view()->bounds().height(), DWKeyboardRoomForDevice());
}

void DWSimulatorLoginViewController::keyboardWillShow() { DWMoveViewUpForKeyboard(view(), shiftValue_); }

void DWSimulatorLoginViewController::keyboardWillHide() { DWMoveViewBackToScreen(view()); }

// Return only drops the keyboard; it never submits the form.
bool DWSimulatorLoginViewController::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

// A touch outside the fields dismisses whichever field holds the keyboard.
void DWSimulatorLoginViewController::touchesBegan(const ui::Touch&) { findAndResignFirstResponder(*view()); }
