/*
 * The registration screen. loadView builds a header with back and send buttons, and a scroll view
 * holding a required section (Facebook button, email, password) and an optional section (names,
 * birth date, gender, privacy note, guest entry), plus a dimming mask and two pickers parked off
 * screen; viewDidLoad then sizes and places all of them. Every control reaches the controller
 * through a weak pointer. Sending checks the email and then the password, calls the shared builder
 * client and locks the sending controls until registerReplied runs. On success the email goes to a
 * presenting login screen and an activation alert follows; on failure the controls unlock and the
 * alert says whether the address was already registered.
 */
#include "sdk/ViewControllers/accounts/DWRegisterViewController.h"

#include "fnd/Bundle.h"
#include "fnd/Calendar.h"
#include "fnd/Device.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/RunLoop.h"
#include "fnd/Text.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWAlertFunctions.h"
#include "sdk/Common/DWColorFunctions.h"
#include "sdk/Common/DWInputValidator.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/ViewControllers/accounts/DWAccountScreens.h"
#include "sdk/ViewControllers/accounts/DWLoginViewController.h"
#include "sdk/Views/DWFindAndResignFirstResponder.h"
#include "ui/Application.h"
#include "ui/GestureRecognizer.h"
#include "ui/OpenOutside.h"
#include "ui/Window.h"

namespace {

// Indexed by the gender wheel's row, 0 or 1: the title is shown on the button and wheel, the
// matching value is what gets sent.
constexpr const char* kGenderTitles[] = {"Male", "Female"};
constexpr const char* kGenderValues[] = {"MALE", "FEMALE"};
// The link text must occur inside the privacy text, because its position there is the start of the
// underlined range.
constexpr const char* kPrivacyText = "By registering, I accept the\n privacy policy.";
constexpr const char* kPrivacyLink = "privacy policy";


// The header sits this far down: 20 points while the status bar shows, 0 when it is hidden.
double statusBarHeight() { return ui::Application::shared()->isStatusBarHidden() ? 0 : 20; }

// White bold 17-point title with the shared label shadow, for the two header buttons.
std::shared_ptr<ui::Button> headerButton(const std::string& title) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::System);
  button->setTitle(title);
  button->setTitleColor(gfx::Color::whiteColor());
  button->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(17));
  setShadowForLabel(*button->titleLabel());
  return button;
}

// White rounded box with a gray border and a centred dark title, used for the birth-date and
// gender buttons whose titles later show the chosen value.
std::shared_ptr<ui::Button> pickerButton(const std::string& title) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setBackgroundColor(gfx::Color::whiteColor());
  button->layer().setCornerRadius(4);
  button->layer().setBorderWidth(1);
  button->layer().setBorderColor(gfx::Color::grayColor());
  button->setTitle(title);
  button->titleLabel()->setFont(ui::Font::fontWithName("SFUIText-Light", 18));
  button->setTitleColor(gfx::Color::darkGrayColor());
  button->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Center);
  return button;
}

// The key window's first subview: the root the keyboard rule measures in.
std::shared_ptr<ui::View> windowRootView(const std::shared_ptr<ui::View>& fallback) {
  auto window = ui::Application::shared()->keyWindow();
  if (!window) return fallback;
  const auto& subviews = window->subviews();
  // A key window with no subviews is itself the root.
  return subviews.empty() ? std::static_pointer_cast<ui::View>(window) : subviews.front();
}

// True when the failed registration's reply carries "responseCode" 10002 as
// a number (the client hands the whole reply over as the description).
bool isAddressAlreadyRegistered(const fnd::Error& error) {
  // Anything but a JSON object, either the user info or the reply under the description key,
  // counts as a different failure.
  if (!error.userInfo.is_object()) return false;
  const auto reply = error.userInfo.find(DWBuilderErrorDescriptionKey);
  if (reply == error.userInfo.end() || !reply->is_object()) return false;
  const auto code = reply->find("responseCode");
  return code != reply->end() && code->is_number() &&
         code->get<double>() == static_cast<double>(DWRegisterViewController::kEmailAlreadyRegisteredCode);
}

}  // namespace

// The keyboard callbacks registered in addKeyboardNotifications capture a raw this, so the
// controller leaves the default centre before it is destroyed.
DWRegisterViewController::~DWRegisterViewController() {
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- the form ---------------------------------------------------------------------------

void DWRegisterViewController::loadView() {
  ui::ViewController::loadView();
  auto v = view();
  v->setBackgroundColor(DWBackgroundColor());
  // Closures stored in controls and recognizers hold only this weak pointer, so they never keep
  // the controller alive; shared_from_this requires that a shared_ptr owns the controller.
  std::weak_ptr<DWRegisterViewController> weak =
      std::static_pointer_cast<DWRegisterViewController>(shared_from_this());
  // Wraps a member function as a control action that does nothing once the controller is gone.
  auto on = [weak](void (DWRegisterViewController::*method)()) {
    return [weak, method](ui::Control&) {
      if (auto self = weak.lock()) ((*self).*method)();
    };
  };
  // A factory rather than one recognizer because a recognizer belongs to a single view; the scroll
  // view and the mask each get their own, and both act only in the recognized state.
  auto tapOnMask = [weak] {
    return std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
      if (g.state() != ui::GestureRecognized) return;
      if (auto self = weak.lock()) self->touchedBlackMask();
    });
  };
  auto delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());

  // A translucent layer of the background colour over the whole view, beneath everything added
  // after it.
  auto veil = ui::make<ui::View>(v->bounds());
  veil->setBackgroundColor(DWBackgroundColor());
  veil->setAlpha(0.8);
  v->addSubview(veil);

  headerView_ = ui::make<ui::View>();
  headerView_->setBackgroundColor(gfx::Color::clearColor());
  buttonCancel_ = headerButton("Go Back");
  buttonCancel_->addTarget(this, on(&DWRegisterViewController::cancelButtonPressed), ui::ControlEvents::TouchUpInside);
  headerView_->addSubview(buttonCancel_);
  buttonSend_ = headerButton("Sign Me Up");
  buttonSend_->addTarget(this, on(&DWRegisterViewController::sendButtonPressed), ui::ControlEvents::TouchUpInside);
  headerView_->addSubview(buttonSend_);
  v->addSubview(headerView_);

  scrollView_ = ui::make<ui::ScrollView>();
  scrollView_->setBackgroundColor(gfx::Color::clearColor());
  scrollView_->addGestureRecognizer(tapOnMask());
  v->addSubview(scrollView_);
  requiredDataView_ = ui::make<ui::View>();
  scrollView_->addSubview(requiredDataView_);
  optionalDataView_ = ui::make<ui::View>();
  scrollView_->addSubview(optionalDataView_);

  buttonFB_ = DWMakeFacebookLoginButton();
  buttonFB_->addTarget(this, on(&DWRegisterViewController::facebookLogin), ui::ControlEvents::TouchUpInside);
  requiredDataView_->addSubview(buttonFB_);

  // Every form field gets the shared styling, this controller as delegate, and a place in the
  // given section.
  auto field = [&](ui::View& parent, const std::string& placeholder, double minimumFontSize) {
    auto f = ui::make<ui::TextField>();
    DWStyleFormField(*f, placeholder, minimumFontSize);
    f->setDelegate(delegate);
    parent.addSubview(f);
    return f;
  };
  emailField_ = field(*requiredDataView_, "Email", 14);
  passwordField_ = field(*requiredDataView_, "Password", 14);
  passwordField_->setSecureTextEntry(true);
  // Email and password get no capitalisation or correction, and each edit recolours the send
  // button.
  for (const auto& f : {emailField_, passwordField_}) {
    f->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    f->setAutocorrectionType(ui::TextAutocorrectionType::No);
    f->addTarget(this, on(&DWRegisterViewController::textFieldDidChange), ui::ControlEvents::EditingChanged);
  }

  labelOptional_ = ui::make<ui::Label>();
  labelOptional_->setText("(Optional)");
  labelOptional_->setFont(ui::Font::fontWithName("SFUIText-Light", 13));
  labelOptional_->setTextColor(gfx::Color::lightGrayColor());
  labelOptional_->setTextAlignment(ui::TextAlignment::Center);
  labelOptional_->setNumberOfLines(1);
  optionalDataView_->addSubview(labelOptional_);
  firstNameField_ = field(*optionalDataView_, "First Name", 10);
  lastNameField_ = field(*optionalDataView_, "Last Name", 10);

  buttonBirthdate_ = pickerButton("Birthdate");
  buttonBirthdate_->addTarget(this, on(&DWRegisterViewController::birthdateButtonPressed),
                              ui::ControlEvents::TouchUpInside);
  optionalDataView_->addSubview(buttonBirthdate_);
  buttonGender_ = pickerButton("Gender");
  buttonGender_->addTarget(this, on(&DWRegisterViewController::genderButtonPressed), ui::ControlEvents::TouchUpInside);
  optionalDataView_->addSubview(buttonGender_);

  labelInstructions_ = ui::make<ui::Label>();
  ui::AttributedString privacy(kPrivacyText);
  const std::string text = kPrivacyText;
  ui::TextAttributes underlined;
  underlined.underline = true;
  // Underlines only the link's characters, found by their position in the text.
  privacy.addAttributes(text.find(kPrivacyLink), std::string(kPrivacyLink).size(), underlined);
  labelInstructions_->setAttributedText(privacy);
  labelInstructions_->setFont(ui::Font::systemFontOfSize(13));
  labelInstructions_->setTextColor(gfx::Color::lightGrayColor());
  labelInstructions_->setTextAlignment(ui::TextAlignment::Center);
  labelInstructions_->setNumberOfLines(0);
  optionalDataView_->addSubview(labelInstructions_);
  // Has no title; layout gives it the instructions label's frame and brings it to the front, so a
  // tap anywhere on the privacy note opens the policy.
  privacyButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  privacyButton_->addTarget(this, on(&DWRegisterViewController::goPrivacy), ui::ControlEvents::TouchUpInside);
  optionalDataView_->addSubview(privacyButton_);

  buttonTryAsGuest_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  buttonTryAsGuest_->setTitle("I want to try it out first");
  buttonTryAsGuest_->setTitleColor(gfx::Color::whiteColor());
  buttonTryAsGuest_->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(18));
  buttonTryAsGuest_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Center);
  setShadowForLabel(*buttonTryAsGuest_->titleLabel());
  buttonTryAsGuest_->addTarget(this, on(&DWRegisterViewController::guestButtonPressed),
                               ui::ControlEvents::TouchUpInside);
  optionalDataView_->addSubview(buttonTryAsGuest_);

  // Takes no touches, so it never blocks the form.
  formBackground_ = ui::make<ui::View>();
  formBackground_->setBackgroundColor(gfx::Color::clearColor());
  formBackground_->setUserInteractionEnabled(false);
  v->addSubview(formBackground_);

  // Starts fully transparent and behind every other subview; a tap on it closes the keyboard and
  // both pickers.
  blackMask_ = ui::make<ui::View>(v->bounds());
  blackMask_->setBackgroundColor(gfx::Color::blackColor());
  blackMask_->setAlpha(0);
  blackMask_->addGestureRecognizer(tapOnMask());
  v->addSubview(blackMask_);
  v->sendSubviewToBack(blackMask_);

  // Both pickers start taking no touches; layout parks them just below the view's bottom edge.
  datePicker_ = ui::make<ui::DatePicker>();
  datePicker_->setBackgroundColor(gfx::Color::whiteColor());
  datePicker_->setDatePickerMode(ui::DatePickerMode::Date);
  datePicker_->setUserInteractionEnabled(false);
  datePicker_->addTarget(this, on(&DWRegisterViewController::dateChanged), ui::ControlEvents::ValueChanged);
  v->addSubview(datePicker_);
  genderPicker_ = ui::make<ui::PickerView>();
  genderPicker_->setBackgroundColor(gfx::Color::whiteColor());
  genderPicker_->setDataSource(std::dynamic_pointer_cast<ui::PickerViewDataSource>(shared_from_this()));
  genderPicker_->setDelegate(std::dynamic_pointer_cast<ui::PickerViewDelegate>(shared_from_this()));
  genderPicker_->setUserInteractionEnabled(false);
  v->addSubview(genderPicker_);

  // This order drives the return key: each return moves to the first other empty field in this
  // list.
  textfieldsArray_ = {emailField_, passwordField_, firstNameField_, lastNameField_};
  addKeyboardNotifications();
}

void DWRegisterViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  layoutForIPhone();
}

void DWRegisterViewController::layoutForIPhone() {
  auto v = view();
  const gfx::Rect bounds = v->bounds();
  const double viewW = bounds.width(), viewH = bounds.height();
  const bool isShort = DWIsShortScreen();
  // Row height h and gap g: 44 and 8 on short screens, otherwise 50 and 16.
  const double h = isShort ? 44 : 50, g = isShort ? 8 : 16;

  // The logo background is added only once and sent to the back, so a second layout pass does not
  // stack another image.
  if (!bgImage_)
    if (auto logo = DWCachedLogoImage()) {
      bgImage_ = ui::make<ui::ImageView>(bounds);
      bgImage_->setImage(logo);
      v->addSubview(bgImage_);
      v->sendSubviewToBack(bgImage_);
    }

  // On iPad the form is a centred 320 by 550 box; elsewhere it fills the whole view.
  const gfx::Rect B =
      DWIsPad() ? gfx::Rect(bounds.midX() - 160, bounds.midY() - 275, 320, 550) : bounds;
  formBackground_->setFrame(B);

  headerView_->setFrame(gfx::Rect(0, statusBarHeight(), viewW, h));
  const double sideButtonWidth = isShort ? 88 : 100;
  buttonCancel_->setFrame(gfx::Rect(5, 0, sideButtonWidth, h));
  buttonSend_->setFrame(gfx::Rect(headerView_->frame().width() - sideButtonWidth - 45, 0, isShort ? 132 : 150, h));

  // The form width minus a 20-point margin on each side; on a 375-point-wide phone W is 335.
  const double W = B.width() - 40;
  requiredDataView_->setFrame(gfx::Rect(B.minX() + 20, B.minY() + g, W, isShort ? 142 : 160));
  buttonFB_->setFrame(gfx::Rect(0, 0, W, h));
  emailField_->setFrame(gfx::Rect(0, buttonFB_->frame().maxY() + g, W, h));
  passwordField_->setFrame(gfx::Rect(0, emailField_->frame().maxY() + g, W, h));

  optionalDataView_->setFrame(
      gfx::Rect(B.minX() + 20, requiredDataView_->frame().maxY() + 20, W, isShort ? 224 : 280));
  labelOptional_->setFrame(gfx::Rect(20, 9, W - 40, isShort ? 22 : 25));
  // Two columns with a 10-point gap: 2 times half plus 10 equals W, so with W 335 each half is
  // 162.5.
  const double half = W / 2 - 5;
  firstNameField_->setFrame(gfx::Rect(0, labelOptional_->frame().maxY() + 3, half, h));
  lastNameField_->setFrame(gfx::Rect(firstNameField_->frame().maxX() + 10, firstNameField_->frame().minY(), half, h));
  buttonBirthdate_->setFrame(gfx::Rect(0, firstNameField_->frame().maxY() + g, half, h));
  buttonGender_->setFrame(gfx::Rect(buttonBirthdate_->frame().maxX() + 10, buttonBirthdate_->frame().minY(), half, h));
  labelInstructions_->setFrame(gfx::Rect(0, buttonBirthdate_->frame().maxY() + g, W, isShort ? 34 : 40));
  // The invisible privacy button covers the label exactly and must stay in front of it to get the
  // taps.
  privacyButton_->setFrame(labelInstructions_->frame());
  optionalDataView_->bringSubviewToFront(privacyButton_);
  buttonTryAsGuest_->setFrame(gfx::Rect(0, labelInstructions_->frame().maxY() + 10, W, 30));

  // Both pickers wait with their top edge at the view's bottom, out of sight until slid in.
  datePicker_->setFrame(gfx::Rect(0, viewH, viewW, ui::DatePicker::kHeight));
  genderPicker_->setFrame(gfx::Rect(0, viewH, viewW, ui::PickerView::kHeight));

  // Worked case, tall phone 667 high: the required section ends at 16+160=176, the optional one at
  // 196+280=476, so content is 476-64+20=432, the scroll height 603 is capped to 432+30=462, and
  // setCenter below places its centre at 333.5+0.32*205≈399.1.
  const double formBottom = optionalDataView_->frame().maxY();
  const double contentHeight = formBottom - 64 + 20;
  double scrollHeight = viewH - 64;
  if (scrollHeight > contentHeight + 30) scrollHeight = contentHeight + 30;
  // setCenter below replaces this frame's position, so only its size survives.
  scrollView_->setFrame(gfx::Rect(0, viewH - formBottom, viewW, scrollHeight));
  scrollView_->setContentSize(gfx::Size(viewW, contentHeight));
  // On phones the scroll view is pushed down by about a third of the height it leaves unused; on
  // iPad it stays centred.
  const double drop = DWIsPad() ? 0 : 0.32 * (viewH - scrollHeight);
  scrollView_->setCenter(gfx::Point(bounds.midX(), bounds.midY() + drop));
}

void DWRegisterViewController::textFieldDidChange() {
  // The send button's title colour follows whatever the email and password currently hold.
  DWColorTitleForForm(*buttonSend_, emailField_->text(), passwordField_->text());
}

// If every other field already has text, no field takes focus and the keyboard stays down.
// Returning true lets the field's default return behaviour go ahead.
bool DWRegisterViewController::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  for (const auto& next : textfieldsArray_)
    if (next.get() != &field && next->text().empty()) {
      next->becomeFirstResponder();
      break;
    }
  return true;
}

// A touch on the view ends any editing, whichever subview holds the focus.
void DWRegisterViewController::touchesBegan(const ui::Touch&) { findAndResignFirstResponder(*view()); }

void DWRegisterViewController::touchedBlackMask() { deselectAllFieldsAndDisable(false); }

// Only email and password resign here; both pickers slide out, and with disable the sending
// controls lock until a reply unlocks them.
void DWRegisterViewController::deselectAllFieldsAndDisable(bool disable) {
  emailField_->resignFirstResponder();
  passwordField_->resignFirstResponder();
  hideDatePicker();
  hideGenderPicker();
  if (disable) setSendingControlsEnabled(false);
}

void DWRegisterViewController::setSendingControlsEnabled(bool enabled) {
  // Only the email field, send button and birth-date button are locked or freed; the other fields
  // and buttons keep taking touches.
  for (const auto& control : std::initializer_list<std::shared_ptr<ui::View>>{emailField_, buttonSend_,
                                                                              buttonBirthdate_})
    control->setUserInteractionEnabled(enabled);
}

// --- pickers ----------------------------------------------------------------------------

void DWRegisterViewController::birthdateButtonPressed() {
  // Any open keyboard closes before the wheel slides in, so the two never overlap.
  for (const auto& field : textfieldsArray_) field->resignFirstResponder();
  showDatePicker();
}

void DWRegisterViewController::genderButtonPressed() {
  for (const auto& field : textfieldsArray_) field->resignFirstResponder();
  showGenderPicker();
}

void DWRegisterViewController::showDatePicker() {
  // The latest date is recomputed on each showing as today minus 13 years, so the wheel never
  // offers a younger age.
  datePicker_->setMaximumDate(fnd::dateByAddingYears(fnd::Date::now(), -kMinimumAgeYears));
  showPicker(datePicker_, {});
}

void DWRegisterViewController::showGenderPicker() {
  std::weak_ptr<DWRegisterViewController> weak =
      std::static_pointer_cast<DWRegisterViewController>(shared_from_this());
  // The callback runs once the wheel has slid in.
  showPicker(genderPicker_, [weak] {
    auto self = weak.lock();
    // The wheel shows its first row: an untouched wheel means "Male".
    if (self && self->fieldGender_ != kGenderValues[0] && self->fieldGender_ != kGenderValues[1]) self->setGender(0);
  });
}

void DWRegisterViewController::showPicker(const std::shared_ptr<ui::View>& picker, std::function<void()> shown) {
  DWSlidePickerIn(view(), blackMask_, picker, kMaskAlpha, kPickerShowDuration, std::move(shown));
}

void DWRegisterViewController::hideDatePicker() { hidePicker(datePicker_); }

void DWRegisterViewController::hideGenderPicker() { hidePicker(genderPicker_); }

void DWRegisterViewController::hidePicker(const std::shared_ptr<ui::View>& picker) {
  // Slides the picker back to the view's bottom edge and clears the mask.
  DWSlidePickerOut(view(), blackMask_, picker, view()->bounds().maxY(), kPickerHideDuration);
}

void DWRegisterViewController::dateChanged() {
  const fnd::Date date = datePicker_->date();
  const std::string zone = fnd::currentTimeZoneName();
  // Two formats in the current time zone: 5 March 2000 is sent as "05-03-2000" and shown on the
  // button as "Mar 5, 2000" in an English locale.
  fieldBirthdateString_ = fnd::DateFormatter("dd-MM-yyyy", zone).format(date);
  fieldBirthdate_ = date;
  buttonBirthdate_->setTitle(fnd::DateFormatter("MMM d, yyyy", zone, fnd::currentLocaleName()).format(date));
  buttonBirthdate_->setTitleColor(gfx::Color::darkGrayColor());
}

// Rows other than 0 and 1 have no title.
std::optional<std::string> DWRegisterViewController::titleForRow(const ui::PickerView&, long row, long) {
  if (row < 0 || row > 1) return std::nullopt;
  return kGenderTitles[row];
}

void DWRegisterViewController::didSelectRow(ui::PickerView&, long row, long) {
  // Out-of-range rows are ignored, since setGender indexes the arrays directly.
  if (row == 0 || row == 1) setGender(row);
}

void DWRegisterViewController::setGender(long row) {
  // The row must be 0 or 1; every caller checks or passes a constant.
  fieldGender_ = kGenderValues[row];
  buttonGender_->setTitle(kGenderTitles[row]);
}

// --- sending ----------------------------------------------------------------------------

void DWRegisterViewController::sendButtonPressed() {
  if (registering_) return;  // the running registration answers first
  // The form is copied into the fields first, so the checks and the request both see the same
  // values.
  fieldFirstName_ = firstNameField_->text();
  fieldLastName_ = lastNameField_->text();
  fieldEmail_ = emailField_->text();
  fieldPassword_ = passwordField_->text();
  // Email is checked before password; each failure alerts, closes the keyboard and pickers, and
  // leaves the controls usable.
  if (!DWInputValidator::validateEmailAddress(fieldEmail_)) {
    DWShowOKAlert("Error", "Please enter a valid email and password to register.");
    deselectAllFieldsAndDisable(false);
    return;
  }
  if (!DWInputValidator::validatePassword(fieldPassword_, kMinimumPasswordLength)) {
    DWShowOKAlert("Error", "Password must be at least 6 characters long.");
    deselectAllFieldsAndDisable(false);
    return;
  }
  auto client = DWBuilderClient::sharedClient();
  // Without a client the same failure path runs as for a backend failure, before registering_ is
  // set.
  if (!client) {
    didFail();
    return;
  }
  // The reply callbacks hold a strong pointer, so the controller lives until the backend answers.
  auto self = std::static_pointer_cast<DWRegisterViewController>(shared_from_this());
  registering_ = true;
  // What was never chosen goes out as the text "(null)", as the backend knows it.
  client->registerUserWithFirstName(
      fieldFirstName_, fieldLastName_, fieldEmail_, fieldPassword_, fieldBirthdateString_.value_or("(null)"),
      fieldGender_.value_or("(null)"), [self](const nlohmann::json&) { self->registerReplied(std::nullopt); },
      DWAlertingConnectionFailures([self](const fnd::Error& error) { self->registerReplied(error); }));
  fieldPassword_.clear();  // the password lives in the request only
  // The sending controls lock here; only a failure reply unlocks them.
  deselectAllFieldsAndDisable(true);
}

void DWRegisterViewController::registerReplied(const std::optional<fnd::Error>& error) {
  // Cleared first, so any later send is accepted again whichever way the reply went.
  registering_ = false;
  if (!error) {
    // The address goes back only to a presenting login screen; it is copied and posted to the main
    // run loop, so the login screen gets it after this call returns.
    auto presenting = std::dynamic_pointer_cast<DWLoginViewController>(presentingViewController());
    if (presenting) {
      const std::string email = fieldEmail_;
      fnd::RunLoop::main().post([presenting, email] { presenting->fillEmailFieldWithEmail(email); });
    }
    // The success alert dismisses the screen on OK; the locked controls are never freed.
    didSuceed();
    return;
  }
  // Error code 10002 under the reply's "responseCode" picks the already-registered message; every
  // other error takes the general one.
  if (isAddressAlreadyRegistered(*error))
    didFailRepeated();
  else
    didFail();
}

void DWRegisterViewController::didSuceed() {
  auto self = std::static_pointer_cast<DWRegisterViewController>(shared_from_this());
  DWShowOKAlert("Check Your Email",
                "You have been sent an email with instructions on how to activate your account.",
                [self] { self->dismissViewControllerAnimated(true); });
}

void DWRegisterViewController::didFail() {
  // Failure frees the controls locked by sendButtonPressed so the user can try again.
  setSendingControlsEnabled(true);
  DWShowOKAlert("Error", "We could not register your account. Please try again later.");
}

void DWRegisterViewController::didFailRepeated() {
  setSendingControlsEnabled(true);
  DWShowOKAlert("Error", "We could not register your account. Email address is already exist.");
}

// --- leaving ----------------------------------------------------------------------------

void DWRegisterViewController::cancelButtonPressed() { dismissViewControllerAnimated(true); }

// Both exits hand the screen to shared account flows that take this controller as their argument.
void DWRegisterViewController::facebookLogin() { DWHandFacebookLoginToLanding(*this); }

void DWRegisterViewController::guestButtonPressed() { DWLeaveLoginAsGuest(*this); }

void DWRegisterViewController::goPrivacy() {
  // A missing key gives an empty address, which skips opening and goes straight to the alert.
  const std::string address = fnd::Bundle::main()->infoString(kPrivacyPolicyURLKey).value_or("");
  const std::string escaped = fnd::percentEscape(address, fnd::kURLAllowedChars);
  if (!escaped.empty() && ui::openOutsideAddress(escaped)) return;
  // The message names the page that could not be opened (no video is
  // involved here, whatever other screens say for theirs).
  DWShowOKAlert("Error", kPrivacyPolicyUnavailable);
}

// --- keyboard ---------------------------------------------------------------------------

void DWRegisterViewController::addKeyboardNotifications() {
  // Each callback captures a raw this; the destructor removes this observer before it goes away.
  DWAddKeyboardNotifications(
      this, [this](const std::shared_ptr<ui::TextField>& field) { responderDidBecomeActive(field); },
      [this] { keyboardWillShow(); }, [this] { keyboardWillHide(); });
}

void DWRegisterViewController::responderDidBecomeActive(const std::shared_ptr<ui::TextField>& field) {
  // The field's bottom edge on the screen, where it stands without the
  // keyboard's lift (the view's place is the screen's bounds).
  const auto root = windowRootView(view());
  const gfx::Rect inRoot = field->convertRectToView(field->bounds(), root.get());
  // While the view is lifted its minY is negative, so this adds the lift back: a field bottom at
  // 300 in the root with the view raised 100 counts as 400.
  const double lift = root == view() ? 0 : -view()->frame().minY();
  shiftValue_ = DWKeyboardShift(inRoot.maxY() + lift, view()->frame().height(), DWKeyboardRoomForDevice());
}

// Moves the view up by the shift computed when the field began editing.
void DWRegisterViewController::keyboardWillShow() { DWMoveViewUpForKeyboard(view(), shiftValue_); }

// Puts the view back in its unlifted place.
void DWRegisterViewController::keyboardWillHide() { DWMoveViewBackToScreen(view()); }
