/*
 * Gathers the helpers the login landing, e-mail login, sign-up, password-reset and profile screens
 * share. DWKeyboardShift turns a field's bottom edge and the device's keyboard room into a lift.
 * That lift moves either the whole view, measured from its screen place, or only its subviews,
 * through DWSubviewKeyboardLift. DWSlidePickerIn and DWSlidePickerOut coordinate through the
 * mask's alpha, so a later call decides what the earlier one's completion does. After a login,
 * DWReloadMenuAndRouteBack and the welcome alert run. The Facebook hand-off and guest exit reach
 * the landing screen through DWWindowRootPresentedScreen.
 */
#include "sdk/ViewControllers/accounts/DWAccountScreens.h"

#include <exception>

#include "fnd/Device.h"
#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "net/URL.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWAlertFunctions.h"
#include "sdk/Common/DWColorFunctions.h"
#include "sdk/Common/DWInputValidator.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/DataObjects/DWChannel.h"
#include "sdk/DataObjects/DWVideo.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/Routing/DWContentContainer.h"
#include "sdk/ViewControllers/accounts/DWLoginViewController.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Window.h"

DWKeyboardRoom DWKeyboardRoomForDevice() { return DWIsPad() ? kDWPadKeyboardRoom : kDWPhoneKeyboardRoom; }

// Only an exact height of 480 counts; every other height, taller or shorter, is false.
bool DWIsShortScreen() { return fnd::Device::current().screenBounds.height == 480; }

// For example, the phone room {215.5, 10} in a view 480 tall gives a limit of 264.5. A field
// ending at 300 needs 310, so the shift is 45.5. A field ending at 200 needs 210, so the shift is
// 0. The result is never negative.
double DWKeyboardShift(double fieldBottom, double viewHeight, DWKeyboardRoom room) {
  const double limit = viewHeight - room.allowance;
  const double bottom = fieldBottom + room.margin;
  return bottom <= limit ? 0 : bottom - limit;
}

namespace {

// The full main-screen bounds at origin (0, 0), independent of the view's current frame, so
// repeated lifts do not add up.
gfx::Rect screenPlace() {
  const auto screen = fnd::Device::current().screenBounds;
  return gfx::Rect(0, 0, screen.width, screen.height);
}

}  // namespace

// A negative y offset moves the view up; the animation block holds the view until it runs.
void DWMoveViewUpForKeyboard(const std::shared_ptr<ui::View>& view, double shift) {
  const gfx::Rect moved = screenPlace().offset(0, -shift);
  ui::View::animate(kDWKeyboardMoveDuration, [view, moved] { view->setFrame(moved); });
}

void DWMoveViewBackToScreen(const std::shared_ptr<ui::View>& view) {
  const gfx::Rect place = screenPlace();
  ui::View::animate(kDWKeyboardMoveDuration, [view, place] { view->setFrame(place); });
}

std::string DWFailureMessage(const fnd::Error& error, const std::string& refusal) {
  return DWIsBackendRefusal(error) ? refusal : kDWConnectionFailedMessage;
}

void DWSubviewKeyboardLift::liftTo(const std::shared_ptr<ui::View>& view, double shift) {
  // For example, with 0 applied, a shift of 40 gives dy -40 and the subviews rise 40. A later
  // shift of 25 gives dy 15 and they drop 15. lower() then gives 25 and brings them back.
  const double dy = applied_ - shift;
  // Recorded before the null and zero checks, so a null view still updates the applied shift.
  applied_ = shift;
  if (!view || dy == 0) return;
  // Only direct subviews move; the view's own frame stays put.
  for (const auto& subview : view->subviews()) {
    const gfx::Rect moved = subview->frame().offset(0, dy);
    ui::View::animate(kDWKeyboardMoveDuration, [subview, moved] { subview->setFrame(moved); });
  }
}

double DWTopBarBottom(ui::ViewController& screen) {
  auto nav = screen.navigationController();
  // 0 with no navigation controller, a bar the controller hides, or a bar view that is itself
  // hidden.
  if (!nav || nav->isNavigationBarHidden()) return 0;
  auto bar = nav->navigationBar();
  return bar && !bar->isHidden() ? bar->frame().maxY() : 0;
}

void DWSlidePickerIn(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::View>& mask,
                     const std::shared_ptr<ui::View>& picker, double maskAlpha, double duration,
                     std::function<void()> shown) {
  // The mask comes forward first and the picker second, so the picker ends up above the mask.
  view->bringSubviewToFront(mask);
  view->bringSubviewToFront(picker);
  std::weak_ptr<ui::View> weakView = view;
  ui::View::animate(duration, [mask, maskAlpha] { mask->setAlpha(maskAlpha); },
                    [mask, picker, weakView, duration, shown = std::move(shown)](bool) {
                      // Held weakly so a pending completion does not keep the screen's view alive;
                      // a view already gone stops the slide.
                      auto v = weakView.lock();
                      if (!v) return;
                      // Closed again while the mask faded in: it stays closed.
                      if (mask->alpha() <= 0) return;
                      picker->setUserInteractionEnabled(true);
                      picker->becomeFirstResponder();
                      // Full width, bottom-aligned; for example, bounds 568 tall and a picker 216
                      // tall put it at y 352.
                      const gfx::Rect open(0, v->bounds().height() - picker->frame().height(), v->bounds().width(),
                                           picker->frame().height());
                      ui::View::animate(duration, [picker, open] { picker->setFrame(open); }, [shown](bool) {
                        if (shown) shown();
                      });
                    });
}

void DWSlidePickerOut(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::View>& mask,
                      const std::shared_ptr<ui::View>& picker, double closedY, double duration) {
  // Keyboard role and touches go before the slide, so a leaving picker cannot be used.
  picker->resignFirstResponder();
  picker->setUserInteractionEnabled(false);
  gfx::Rect closed = picker->frame();
  closed.origin.y = closedY;
  std::weak_ptr<ui::View> weakView = view;
  // The mask fade and the slide run in one animation of the same duration.
  ui::View::animate(duration, [mask, picker, closed] {
    mask->setAlpha(0);
    picker->setFrame(closed);
  }, [mask, weakView](bool) {
    // A wheel opened meanwhile keeps the mask in front of the form.
    if (auto v = weakView.lock(); v && mask->alpha() <= 0) v->sendSubviewToBack(mask);
  });
}

void DWAddKeyboardNotifications(const void* owner,
                                std::function<void(const std::shared_ptr<ui::TextField>&)> didBeginEditing,
                                std::function<void()> willShow, std::function<void()> willHide) {
  auto& center = fnd::NotificationCenter::defaultCenter();
  // Each block is moved into its observer; didBeginEditing runs only when the notification's
  // object is a text field.
  center.addObserver(owner, ui::kTextFieldTextDidBeginEditingNotification,
                     [didBeginEditing = std::move(didBeginEditing)](const fnd::Notification& n) {
                       if (auto field = n.objectAs<ui::TextField>()) didBeginEditing(field);
                     });
  center.addObserver(owner, ui::kKeyboardWillShowNotification,
                     [willShow = std::move(willShow)](const fnd::Notification&) { willShow(); });
  center.addObserver(owner, ui::kKeyboardWillHideNotification,
                     [willHide = std::move(willHide)](const fnd::Notification&) { willHide(); });
}

std::string DWWelcomeTitle(const std::optional<DWUserProfile>& profile) {
  const auto firstName = profile ? profile->firstName() : std::nullopt;
  // A missing profile, a missing first name and an empty first name all give the plain title.
  if (!firstName || firstName->empty()) return "Welcome Back!";
  return "Welcome Back, " + *firstName + "!";
}

bool DWReloadMenuAndRouteBack() {
  // Posted first, whether or not a route back follows.
  fnd::NotificationCenter::defaultCenter().post(kDWNotificationReloadMenu);
  try {
    auto container = DWRootContentContainer();
    // True here means nothing failed: there was simply nothing to route back to.
    if (!container || !container->needToBackToLastController() || IsEmpty(container->tempRoutingInfo()))
      return true;
    // Copied before the container's routing is cleared below.
    const auto info = *container->tempRoutingInfo();
    // A missing or mistyped key hands a null channel or video to the switch.
    auto channel = info.value<std::shared_ptr<DWChannel>>("channel").value_or(nullptr);
    auto video = info.value<std::shared_ptr<DWVideo>>("video").value_or(nullptr);
    container->switchToSelectedChannelWithVideo(channel, video);
    // Both flags are cleared only after the switch returns. An exception thrown before then leaves
    // them set, and the function returns false.
    container->setNeedToBackToLastController(false);
    container->setTempRoutingInfo(std::nullopt);
    return true;
  } catch (const std::exception& e) {
    DWLog("routing back after the login failed: %s", e.what());
    return false;
  }
}

void DWShowWelcomeAlert(const std::string& title) {
  auto alert = ui::AlertView::make(title, "You have been logged in.");
  alert->show();
  // Shown first, then dismissal is scheduled after kDWWelcomeAlertSeconds; the cast is to float.
  showAlertAndDismiss(alert, static_cast<float>(kDWWelcomeAlertSeconds));
}

void setShadowForObject(ui::View& view) {
  auto& layer = view.layer();
  layer.setShadowOpacity(0.75);
  layer.setShadowRadius(2);
  layer.setShadowColor(gfx::Color::blackColor());
  layer.setShadowOffset(gfx::Size(0, 0.5));
}

std::shared_ptr<gfx::Image> DWCachedLogoImage() {
  const auto data = DWConfigManager::sharedManager()->logoImageData();
  // Missing or empty data returns null without attempting to decode.
  if (!data || data->empty()) return nullptr;
  auto image = gfx::Image::imageWithData(*data);
  return image && !image->isEmpty() ? image : nullptr;
}

std::shared_ptr<ui::ViewController> DWWindowRootPresentedScreen() {
  auto root = DWRootViewController();
  return root ? root->presentedViewController() : nullptr;
}

std::string DWDescribeFacebookFailure(const std::optional<fnd::Dictionary>& report) {
  if (!report) return "(null)";
  // "error" is read first as text, then as an error object; a report with neither gives "(no
  // error)".
  if (auto text = report->value<std::string>("error")) return *text;
  if (auto error = report->value<fnd::Error>("error")) return error->localizedDescription;
  return "(no error)";
}

void DWShowOKAlert(const std::string& title, const std::string& message, std::function<void()> onOK) {
  ui::AlertView::Handler handler;
  // Without onOK no handler is set, so tapping OK only closes the alert.
  if (onOK)
    handler = [onOK = std::move(onOK)](ui::AlertView&, long) { onOK(); };
  ui::AlertView::make(title, message, std::string("OK"), {}, std::move(handler))->show();
}

bool DWIsWebAddress(const std::string& address) {
  const auto url = net::URL::parse(address);
  // The parse must succeed, the scheme must pass isHTTP and the host must be non-empty.
  return url && url->isHTTP() && !url->host.empty();
}

void DWColorTitleForForm(ui::Button& button, const std::string& email, const std::string& password) {
  // Both checks must pass; the password needs at least kDWMinimumPasswordLength characters.
  const bool complete = DWInputValidator::validateEmailAddress(email) &&
                        DWInputValidator::validatePassword(password, kDWMinimumPasswordLength);
  button.setTitleColor(complete ? colorWithHexString(kDWCompleteFormTitleColor) : gfx::Color::whiteColor());
}

void DWHandFacebookLoginToLanding(ui::ViewController& screen) {
  // The landing screen is looked up only after this screen has gone. If the presented screen is
  // not a DWLoginViewController, nothing happens.
  screen.dismissViewControllerAnimated(false, [] {
    if (auto landing = std::dynamic_pointer_cast<DWLoginViewController>(DWWindowRootPresentedScreen()))
      landing->facebookLogin();
  });
}

void DWLeaveLoginAsGuest(ui::ViewController& screen) {
  // The login type is cleared before either screen closes.
  DWUserManager::sharedManager()->setLoginType(std::nullopt);
  screen.dismissViewControllerAnimated(false, [] {
    // This screen closes without animation, then the landing screen under it closes animated.
    if (auto landing = DWWindowRootPresentedScreen()) landing->dismissViewControllerAnimated(true);
  });
}

std::shared_ptr<ui::Button> DWMakeFacebookLoginButton() {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setBackgroundImage(DWGetImageFromBundle("FBSignInButton.png"));
  button->setTitle("Log in with Facebook");
  button->titleLabel()->setFont(ui::Font::fontWithName("SFUIText-Light", 18));
  button->setTitleEdgeInsets(gfx::EdgeInsets(0, 20, 0, 0));
  button->setTitleShadowColor(gfx::Color::darkGrayColor());
  button->titleLabel()->setShadowOffset(gfx::Size(1, 1));
  return button;
}

void DWStyleFormField(ui::TextField& field, const std::string& placeholder, double minimumFontSize) {
  field.setBackgroundColor(gfx::Color::whiteColor());
  field.layer().setBorderWidth(1);
  field.layer().setBorderColor(colorWithHexString("7a7a7a"));
  field.layer().setCornerRadius(4);
  field.setTextAlignment(ui::TextAlignment::Center);
  field.setFont(ui::Font::fontWithName("SFUIText-Light", 18));
  field.setTextColor(gfx::Color::darkGrayColor());
  field.setAdjustsFontSizeToFitWidth(true);
  // The floor the text may shrink to while adjustsFontSizeToFitWidth fits it into the field.
  field.setMinimumFontSize(minimumFontSize);
  field.setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
  field.setPlaceholder(placeholder);
}
