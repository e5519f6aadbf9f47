/*
 * Shows an email and password sheet over the root controller's view: a dimmed back view and a
 * centred box holding two fields and two buttons, built in loadView and placed by layoutBox. show
 * clears the fields, adds the view to the root view and starts keyboard observers that slide the
 * sheet. Login validates the input, hands it to the delegate and closes the sheet; cancel only
 * closes it. Closing the sheet and destroying the controller both stop keyboard observation, and
 * observingKeyboard_ ensures the observers are added once per showing and removed once.
 */
#include "sdk/ViewControllers/social/DWVineLoginViewController.h"

#include "fnd/Device.h"
#include "fnd/NotificationCenter.h"
#include "sdk/Common/DWColorFunctions.h"
#include "sdk/Common/DWInputValidator.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Routing/DWContentContainer.h"
#include "sdk/ViewControllers/accounts/DWAccountScreens.h"
#include "ui/Font.h"
#include "ui/Window.h"

namespace {

constexpr double kFieldHeight = 40;
constexpr double kButtonHeight = 44;
constexpr double kFieldMarginWidth = 7;

std::shared_ptr<ui::TextField> makeField(const std::string& placeholder) {
  auto field = ui::make<ui::TextField>();
  field->setTextAlignment(ui::TextAlignment::Left);
  field->setFont(ui::Font::systemFontOfSize(20));
  field->setAdjustsFontSizeToFitWidth(true);
  field->setMinimumFontSize(16);
  field->setTextColor(gfx::Color::darkGrayColor());
  field->setBackgroundColor(gfx::Color::whiteColor());
  field->layer().setCornerRadius(4);
  field->setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
  field->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
  field->setAutocorrectionType(ui::TextAutocorrectionType::No);
  // A blank left view, kFieldMarginWidth (7) points wide, keeps the text off the field's left
  // edge.
  field->setLeftView(ui::make<ui::View>(gfx::Rect(0, 0, kFieldMarginWidth, 20)));
  field->setLeftViewMode(ui::TextFieldViewMode::Always);
  field->setPlaceholder(placeholder);
  return field;
}

std::shared_ptr<ui::Button> makeButton(const std::string& title, const char* background) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setTitle(title);
  button->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
  button->setBackgroundImage(DWGetImageFromBundle(background));
  return button;
}

}  // namespace

DWVineLoginViewController::~DWVineLoginViewController() { stopObservingKeyboard(); }

bool DWVineLoginViewController::keepsSheetAtTop() {
  const auto device = fnd::Device::current();
  // Pads and screens 568 points tall keep the sheet at y 0. Otherwise the native height in points
  // decides: 1334 / 2 = 667 and 2208 / 3 = 736 also keep it there.
  if (device.idiom == fnd::DeviceIdiom::Pad || device.screenBounds.height == 568) return true;
  // A device reporting a scale of zero or less skips the division and gets the lifted sheet.
  if (device.nativeScale <= 0) return false;
  const double height = device.nativeBounds.height / device.nativeScale;
  return height == 667 || height == 736;
}

bool DWVineLoginViewController::isShown() const {
  // Being shown means the loaded view sits in a superview; show adds it there and dismissSheet
  // removes it.
  auto v = viewIfLoaded();
  return v && v->superview() != nullptr;
}

void DWVineLoginViewController::loadView() {
  const auto screen = fnd::Device::current().screenBounds;
  // The screen-sized view itself is clear; the dimming comes from backView_, which is black at
  // 0.75 alpha.
  auto v = ui::make<ui::View>(gfx::Rect(0, 0, screen.width, screen.height));
  v->setBackgroundColor(gfx::Color::clearColor());
  setView(v);

  backView_ = ui::make<ui::View>();
  backView_->setBackgroundColor(gfx::Color::blackColor());
  backView_->setAlpha(0.75);
  v->addSubview(backView_);

  loginBox_ = ui::make<ui::View>();
  loginBox_->setBackgroundColor(DWBackgroundColor());
  loginBox_->layer().setCornerRadius(5);
  v->addSubview(loginBox_);

  // Fields and buttons hold only a weak pointer to the controller, so they do not keep it alive.
  std::weak_ptr<DWVineLoginViewController> weak =
      std::static_pointer_cast<DWVineLoginViewController>(shared_from_this());
  loginTextField_ = makeField("Email");
  passwordTextField_ = makeField("Password");
  passwordTextField_->setSecureTextEntry(true);
  for (const auto& field : {loginTextField_, passwordTextField_}) {
    field->setDelegate(weak);
    loginBox_->addSubview(field);
  }

  loginButton_ = makeButton("Login", "DWLoginGreenButton.png");
  loginButton_->addTarget(
      this,
      [weak](ui::Control&) {
        if (auto self = weak.lock()) self->loginButtonPressed();
      },
      ui::ControlEvents::TouchUpInside);
  cancelButton_ = makeButton("Cancel", "DWLoginGender@2x.png");
  cancelButton_->addTarget(
      this,
      [weak](ui::Control&) {
        if (auto self = weak.lock()) self->cancelButtonPressed();
      },
      ui::ControlEvents::TouchUpInside);
  loginBox_->addSubview(loginButton_);
  loginBox_->addSubview(cancelButton_);
  // The box is placed at once, and viewDidLayoutSubviews places it again on every layout pass.
  layoutBox();
}

void DWVineLoginViewController::viewDidLayoutSubviews() { layoutBox(); }

void DWVineLoginViewController::layoutBox() {
  // Before loadView has built the box there is nothing to place.
  if (!loginBox_) return;
  auto v = view();
  const auto frame = v->frame();
  // The back view is twice the view's height, so it reaches below the view.
  backView_->setFrame(gfx::Rect(frame.minX(), frame.minY(), frame.width(), frame.height() * 2));

  // The box is half the width on a pad, else the width less 5 points on each side, e.g. 320 gives
  // 310.
  const double width = fnd::Device::isPad() ? frame.width() * 0.5 : frame.width() - 10;
  const auto bounds = v->bounds();
  loginBox_->setFrame(gfx::Rect(bounds.midX() - width / 2, bounds.midY() - kBoxHeight / 2, width, kBoxHeight));

  loginTextField_->setFrame(gfx::Rect(5, 10, width - 10, kFieldHeight));
  passwordTextField_->setFrame(gfx::Rect(5, loginTextField_->frame().maxY() + 5, width - 10, kFieldHeight));
  // At a box width of 310 each button is 140 wide: login at x 10, cancel at x 160, with 10 points
  // left on the right.
  const double buttonWidth = width * 0.5 - 15;
  loginButton_->setFrame(gfx::Rect(10, passwordTextField_->frame().maxY() + 10, buttonWidth, kButtonHeight));
  cancelButton_->setFrame(
      gfx::Rect(loginButton_->frame().maxX() + 10, loginButton_->frame().minY(), buttonWidth, kButtonHeight));
}

void DWVineLoginViewController::show() {
  // view() is read first so that loadView has made the fields before they are cleared.
  auto v = view();
  loginTextField_->setText("");
  passwordTextField_->setText("");

  auto root = DWRootViewController();
  // Without a root controller the sheet is not shown and no observers start.
  if (!root) return;
  auto frame = v->frame();
  // The sheet is placed at y 0 or lifted by kSmallPhoneLift, the same choice keyboardWillShow
  // makes.
  frame.origin.y = keepsSheetAtTop() ? 0 : -kSmallPhoneLift;
  v->setFrame(frame);
  root->view()->addSubview(v);
  layoutBox();

  // observingKeyboard_ stops repeated shows from adding the observers twice.
  if (!observingKeyboard_) {
    observingKeyboard_ = true;
    std::weak_ptr<DWVineLoginViewController> weak =
        std::static_pointer_cast<DWVineLoginViewController>(shared_from_this());
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::kKeyboardWillShowNotification, [weak](const fnd::Notification&) {
      if (auto self = weak.lock()) self->keyboardWillShow();
    });
    center.addObserver(this, ui::kKeyboardWillHideNotification, [weak](const fnd::Notification&) {
      if (auto self = weak.lock()) self->keyboardWillHide();
    });
  }
  loginTextField_->becomeFirstResponder();
}

void DWVineLoginViewController::loginButtonPressed() {
  const std::string email = loginTextField_->text();
  const std::string password = passwordTextField_->text();
  // The checks run in order; the first that fails shows an alert and keeps the sheet open with its
  // text.
  if (email.empty()) {
    DWShowOKAlert("Error", "Please enter your email address");
    return;
  }
  if (!DWInputValidator::validateEmailAddress(email)) {
    DWShowOKAlert("Error", "Please enter valid email address");
    return;
  }
  if (!DWInputValidator::validatePassword(password, 1)) {
    DWShowOKAlert("Error", "Please enter the Password");
    return;
  }
  // With no delegate the input is dropped, but the sheet still closes.
  if (auto delegate = this->delegate()) delegate->vineLoginWithUsername(email, password);
  dismissSheet();
}

void DWVineLoginViewController::cancelButtonPressed() { dismissSheet(); }

void DWVineLoginViewController::dismissSheet() {
  // Observation stops before editing ends, so a keyboard notification that follows no longer moves
  // the sheet.
  stopObservingKeyboard();
  auto v = viewIfLoaded();
  if (!v) return;
  v->endEditing(true);
  v->removeFromSuperview();
}

bool DWVineLoginViewController::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

void DWVineLoginViewController::touchesBegan(const ui::Touch& /*touch*/) {
  // Any touch on the sheet takes the keyboard away from either field.
  loginTextField_->resignFirstResponder();
  passwordTextField_->resignFirstResponder();
}

void DWVineLoginViewController::keyboardWillShow() {
  moveSheetTo(keepsSheetAtTop() ? 0 : -kSmallPhoneLift, kKeyboardMoveDuration);
}

// The keyboard going away returns the sheet to y 0, even on a device where show lifted it.
void DWVineLoginViewController::keyboardWillHide() { moveSheetTo(0, kKeyboardMoveDuration); }

void DWVineLoginViewController::moveSheetTo(double y, double duration) {
  auto v = viewIfLoaded();
  if (!v) return;
  // The view is captured by shared pointer, so it lives until the animation block has run.
  ui::View::animate(duration, [v, y] {
    auto frame = v->frame();
    frame.origin.y = y;
    v->setFrame(frame);
  });
}

void DWVineLoginViewController::stopObservingKeyboard() {
  // A second call, such as the destructor after dismissSheet, does nothing.
  if (!observingKeyboard_) return;
  observingKeyboard_ = false;
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
}
