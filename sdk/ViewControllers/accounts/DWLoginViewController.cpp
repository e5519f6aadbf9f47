/*
 * Runs the login landing screen: a logo, Facebook and sign-up image buttons, a Log In button that
 * presents the e-mail login, and a guest button. The constructor subscribes to the
 * content-finished-loading notification so that reloadLogo can fade in a logo cached later.
 * layoutForIPhone places every control on each layout pass. Facebook sign-in tags each attempt
 * with a DWReplyGuard ticket and sets waitingForFacebook_ with a time limit. A timeout or failure
 * belonging to an older attempt then changes nothing. The keyboard handlers share shiftValue_.
 */
#include "sdk/ViewControllers/accounts/DWLoginViewController.h"

#include <algorithm>

#include "fnd/Device.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/RunLoop.h"
#include "sdk/Common/DWColorFunctions.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/Routing/DWContentContainer.h"
#include "sdk/ViewControllers/accounts/DWAccountScreens.h"
#include "sdk/ViewControllers/accounts/DWEmailLoginViewController.h"
#include "sdk/ViewControllers/accounts/DWRegisterViewController.h"
#include "sdk/Views/DWFindAndResignFirstResponder.h"

namespace {

// Layout sets this title again on every pass.
constexpr const char* kGuestTitle = "I want to try it out first";
// The buttons' block, from the top of the Facebook and sign-up buttons to
// the bottom of the guest button, and what it keeps from the screen's bottom.
constexpr double kButtonsHeight = 90 + 26 + 33.5 + 20 + 26;
// kButtonsHeight adds up to 195.5 points. On a 568-point view, the block's top is capped at 568 -
// 10 - 195.5 = 362.5.
constexpr double kButtonsBottomMargin = 10;



}  // namespace

DWLoginViewController::DWLoginViewController() {
  // reloadLogo returns early until loadView has made the image view.
  fnd::NotificationCenter::defaultCenter().addObserver(
      this, DWConfigManager::kContentFinishedLoadingNotification, [this](const fnd::Notification&) { reloadLogo(); });
}

DWLoginViewController::~DWLoginViewController() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

void DWLoginViewController::loadView() {
  DWViewController::loadView();
  auto v = view();
  const auto screen = fnd::Device::current().screenBounds;
  // The view always takes the device's full screen size.
  v->setFrame(gfx::Rect(0, 0, screen.width, screen.height));
  v->setBackgroundColor(DWBackgroundColor());
  std::weak_ptr<DWLoginViewController> weak = std::static_pointer_cast<DWLoginViewController>(shared_from_this());
  auto action = [weak](void (DWLoginViewController::*method)()) {
    return [weak, method](ui::Control&) {
      if (auto self = weak.lock()) ((*self).*method)();
    };
  };

  addKeyboardNotifications();

  logoImage_ = ui::make<ui::ImageView>(v->bounds());
  // Starts invisible so that reloadLogo can fade the logo in.
  logoImage_->setAlpha(0);
  reloadLogo();
  v->addSubview(logoImage_);

  // Frames for these controls are set only in layoutForIPhone.
  buttonFB_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  buttonFB_->setImage(DWGetImageFromBundle("DWLoginFacebook.png"));
  buttonFB_->setTitle("Sign in with Facebook");
  buttonFB_->setTitleEdgeInsets(gfx::EdgeInsets(0, 20, 0, 0));
  buttonFB_->setTitleShadowColor(gfx::Color::darkGrayColor());
  buttonFB_->titleLabel()->setShadowOffset(gfx::Size(1, 1));
  buttonFB_->addTarget(this, action(&DWLoginViewController::facebookLogin), ui::ControlEvents::TouchUpInside);
  v->addSubview(buttonFB_);

  signInLabel_ = ui::make<ui::Label>();
  signInLabel_->setText("Join With");
  signInLabel_->setFont(ui::Font::boldSystemFontOfSize(18));
  signInLabel_->setTextColor(gfx::Color::whiteColor());
  signInLabel_->setTextAlignment(ui::TextAlignment::Center);
  setShadowForObject(*signInLabel_);
  v->addSubview(signInLabel_);

  separatorView_ = ui::make<ui::View>();
  separatorView_->setBackgroundColor(gfx::Color::whiteColor());
  setShadowForObject(*separatorView_);
  v->addSubview(separatorView_);

  buttonSignup_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  buttonSignup_->setImage(DWGetImageFromBundle("DWLoginRegisterButton.png"));
  buttonSignup_->addTarget(this, action(&DWLoginViewController::signupButtonPressed), ui::ControlEvents::TouchUpInside);
  v->addSubview(buttonSignup_);

  buttonLogin_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  buttonLogin_->setTitle("Log In");
  buttonLogin_->setTitleColor(gfx::Color::whiteColor());
  buttonLogin_->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(18));
  setShadowForObject(*buttonLogin_->titleLabel());
  buttonLogin_->addTarget(this, action(&DWLoginViewController::loginButtonPressed), ui::ControlEvents::TouchUpInside);
  v->addSubview(buttonLogin_);

  buttonGuest_ = ui::Button::buttonWithType(ui::ButtonType::System);
  buttonGuest_->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(18));
  buttonGuest_->setTitleColor(gfx::Color::whiteColor());
  buttonGuest_->setTitle(kGuestTitle);
  // The same string serves as both the accessibility identifier and the label.
  buttonGuest_->setAccessibilityIdentifier("TRY_LOGIN_BTN");
  buttonGuest_->setAccessibilityLabel("TRY_LOGIN_BTN");
  setShadowForObject(*buttonGuest_->titleLabel());
  buttonGuest_->addTarget(this, action(&DWLoginViewController::guestButtonPressed), ui::ControlEvents::TouchUpInside);
  v->addSubview(buttonGuest_);
}

void DWLoginViewController::viewDidLayoutSubviews() {
  DWViewController::viewDidLayoutSubviews();
  // Relays out on every pass, so frames follow any change of bounds or logo.
  layoutForIPhone();
}

void DWLoginViewController::viewDidDisappear(bool animated) {
  DWViewController::viewDidDisappear(animated);
  // Clears the container's about-to-show-login flag whenever this screen leaves.
  if (auto container = DWRootContentContainer()) container->setAboutToShowLogin(false);
}

ui::InterfaceOrientation DWLoginViewController::preferredInterfaceOrientationForPresentation() {
  return ui::InterfaceOrientation::Portrait;
}

void DWLoginViewController::layoutForIPhone() {
  auto v = view();
  const double W = v->bounds().width(), H = v->bounds().height();
  double base = 10, logoBottom = 0;
  if (DWConfigManager::sharedManager()->hasFullscreenLogoImage()) {
    logoImage_->setFrame(v->bounds());
    // With a full-screen logo and H = 600: base = 240 - 20 = 220, top = 220 + 150 = 370, which is
    // under the cap of 394.5.
    base = H * 0.4 - 20;
  } else {
    auto image = logoImage_->image();
    // The square logo is at most half the width, or 0 with no image. For a 200-point image on a
    // 320-point view, side = 160, the centre sits 80 points above mid-height, and logoBottom =
    // H/2.
    const double side = image ? std::min(image->size().width, W / 2) : 0;
    logoImage_->setFrame(gfx::Rect(18, 18, side, side));
    logoImage_->setCenter(gfx::Point(W / 2, H / 2 - side / 2));
    logoBottom = logoImage_->frame().maxY();
  }
  double top = base + H * 0.25 + logoBottom;
  if (DWIsShortScreen()) top -= 45;
  // Below a square logo the formula leaves the lower buttons off a phone's
  // screen: the block moves up until the guest button fits.
  top = std::min(top, H - kButtonsBottomMargin - kButtonsHeight);

  // Facebook sits left of centre and sign-up right of centre, 90 points each with a 20-point gap.
  buttonFB_->setFrame(gfx::Rect(W / 2 - 100, top, 90, 90));
  // The Join With label sits 60 points above the two image buttons.
  signInLabel_->setFrame(gfx::Rect(W / 2 - 50, top - 60, 100, 34));
  buttonSignup_->setFrame(gfx::Rect(W / 2 + 10, top, 90, 90));
  buttonLogin_->setFrame(gfx::Rect(W / 2 - 100, buttonSignup_->frame().maxY() + 26, 200, 33.5));
  separatorView_->setFrame(gfx::Rect(W / 2 - 60, buttonLogin_->frame().maxY() + 10, 120, 1));
  buttonGuest_->setFrame(gfx::Rect(W / 2 - 100, buttonLogin_->frame().maxY() + 20, 200, 26));
  buttonGuest_->setTitle(kGuestTitle);
}

void DWLoginViewController::reloadLogo() {
  // Nothing happens when no logo is cached or one is already shown, so later notifications change
  // nothing once an image is set.
  if (!logoImage_) return;  // the view is not built yet; building it loads the logo
  auto image = DWCachedLogoImage();
  if (!image || logoImage_->image()) return;
  auto config = DWConfigManager::sharedManager();
  // The image is saved under a name derived from the logo address, only when that address exists
  // and is non-empty.
  if (auto address = config->logoImageUrl(); address && !address->empty())
    config->saveImage(image, DWConfigManager::storedImageNameForAddress(*address));
  logoImage_->setAlpha(0);
  logoImage_->setImage(image);
  // The logo's frame depends on the image size, so the layout must run again.
  view()->setNeedsLayout();
  auto logo = logoImage_;
  ui::View::animate(kLogoFadeDuration, [logo] { logo->setAlpha(1); });
}

// --- the four ways on -------------------------------------------------------------------

void DWLoginViewController::facebookLogin() {
  showLoading(true);
  auto user = DWUserManager::sharedManager();
  // These session flags are reset before each new attempt.
  user->setWorkaroundOneTimeRunFlag(false);
  user->setIsUIDisallowed(false);  // the login page may show
  user->setIsFacebookBusy(false);
  user->setIsFallbackForBuiltin(false);
  user->setFacebookLoginType(std::nullopt);

  // A new ticket. Callbacks and the timeout compare against it, so those of an earlier attempt see
  // it is no longer current.
  const auto attempt = facebookAttempt_.next();
  waitingForFacebook_ = true;
  std::weak_ptr<DWLoginViewController> weak = std::static_pointer_cast<DWLoginViewController>(shared_from_this());
  // If no answer comes within the limit, the loading indicator is hidden and waiting stops.
  fnd::RunLoop::main().postAfter(kFacebookLoginTimeLimit, [weak, attempt] {
    auto self = weak.lock();
    if (!self || !self->waitingForFacebook_ || !self->facebookAttempt_.isCurrent(attempt)) return;
    DWLog("Facebook login gave no answer in %.0f s", kFacebookLoginTimeLimit);
    self->waitingForFacebook_ = false;
    self->showLoading(false);
  });
  user->facebookLoginWithSuccess(
      [weak, attempt](const std::optional<fnd::Dictionary>&) {
        auto self = weak.lock();
        if (!self) return;
        self->facebookLoginEnded(attempt);
        self->facebookUpdateView();
      },
      [weak, attempt](const std::optional<fnd::Dictionary>& result) {
        DWLog("Facebook failure RESPONSE %s", DWDescribeFacebookFailure(result).c_str());
        auto self = weak.lock();
        // A failure from a superseded attempt leaves the loading indicator alone.
        if (!self || !self->facebookAttempt_.isCurrent(attempt)) return;
        self->facebookLoginEnded(attempt);
        self->showLoading(false);
      });
}

void DWLoginViewController::facebookLoginEnded(DWReplyGuard::Ticket attempt) {
  if (facebookAttempt_.isCurrent(attempt)) waitingForFacebook_ = false;
}

void DWLoginViewController::facebookUpdateView() {
  // An open session counts as a completed login; anything else only hides the loading indicator.
  if (DWUserManager::sharedManager()->facebookSessionIsOpen())
    didSuceed();
  else
    showLoading(false);
}

void DWLoginViewController::signupButtonPressed() {
  presentViewController(std::make_shared<DWRegisterViewController>(), true);
}

void DWLoginViewController::loginButtonPressed() {
  // Presents the e-mail login over this screen, which stays beneath it.
  presentViewController(std::make_shared<DWEmailLoginViewController>(), true, [] {});
}

void DWLoginViewController::guestButtonPressed() {
  // Clears the login type before closing the screen.
  DWUserManager::sharedManager()->setLoginType(std::nullopt);
  dismissViewControllerAnimated(true);
}

void DWLoginViewController::didSuceed() {
  // The welcome title is read before dismissing. The indicator is hidden at once if routing back
  // fails, and otherwise when the animated dismissal completes.
  const std::string title = DWWelcomeTitle(DWUserManager::sharedManager()->userProfile());
  if (!DWReloadMenuAndRouteBack()) showLoading(false);
  auto self = std::static_pointer_cast<DWLoginViewController>(shared_from_this());
  dismissViewControllerAnimated(true, [self] { self->showLoading(false); });
  DWShowWelcomeAlert(title);
}

// --- keyboard ---------------------------------------------------------------------------

void DWLoginViewController::addKeyboardNotifications() {
  DWAddKeyboardNotifications(
      this, [this](const std::shared_ptr<ui::TextField>& field) { responderDidBecomeActive(field); },
      [this] { keyboardWillShow(); }, [this] { keyboardWillHide(); });
}

void DWLoginViewController::responderDidBecomeActive(const std::shared_ptr<ui::TextField>& field) {
  // Uses the field's current bottom and the device's keyboard room; keyboardWillShow applies the
  // result.
  shiftValue_ = DWKeyboardShift(field->frame().maxY(), view()->frame().height(), DWKeyboardRoomForDevice());
}

void DWLoginViewController::keyboardWillShow() { DWMoveViewUpForKeyboard(view(), shiftValue_); }

void DWLoginViewController::keyboardWillHide() { DWMoveViewBackToScreen(view()); }

bool DWLoginViewController::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

// A touch on the background ends editing in whichever field is active.
void DWLoginViewController::touchesBegan(const ui::Touch&) { findAndResignFirstResponder(*view()); }
