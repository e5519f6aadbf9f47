#pragma once
// What the login landing, e-mail login, sign-up and password-reset screens
// share: the keyboard allowance and how far a form moves above it, the
// welcome and the route back after a login, the title shadow, the cached
// logo, the screen presented on the window's root, and the alerts they show.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "fnd/Dictionary.h"
#include "fnd/Error.h"
#include "gfx/Image.h"
#include "sdk/Common/DWConnectionFailure.h"
#include "sdk/DataObjects/DWUserProfile.h"
#include "ui/Button.h"
#include "ui/TextField.h"
#include "ui/View.h"
#include "ui/ViewController.h"

inline constexpr const char* kDWNotificationReloadMenu = "DWNotificationReloadMenu";

// The height kept free for the keyboard at the bottom of a form's view, and
// the margin a field being edited keeps above it.
struct DWKeyboardRoom {
  double allowance = 0;
  double margin = 0;
};
inline constexpr DWKeyboardRoom kDWPhoneKeyboardRoom{215.5, 10};
inline constexpr DWKeyboardRoom kDWPadKeyboardRoom{352, 20};
inline constexpr double kDWKeyboardMoveDuration = 0.5;

// The pad's room on a device that reports the pad idiom, else the phone's.
DWKeyboardRoom DWKeyboardRoomForDevice();

// A screen 480 points tall (the smallest phone), where the forms sit higher.
bool DWIsShortScreen();

// How far a view `viewHeight` tall moves up so that a field whose bottom edge
// lies at `fieldBottom` keeps the margin above the allowance: 0 when it does
// already, else fieldBottom + margin - (viewHeight - allowance).
double DWKeyboardShift(double fieldBottom, double viewHeight, DWKeyboardRoom room);

// The view's frame `shift` above its place on the screen (the main screen's
// bounds), and back to that place, each animated over the keyboard's move
// duration. The lift is taken from the view's place, not from where it
// stands, so a keyboard announced again for another field lifts the view by
// that field's shift alone.
void DWMoveViewUpForKeyboard(const std::shared_ptr<ui::View>& view, double shift);
void DWMoveViewBackToScreen(const std::shared_ptr<ui::View>& view);

// The lift of a form whose subviews move up for the keyboard (the e-mail
// login and the profile): a field being edited is measured where it stands
// without the lift (restBottom), the subviews move by the difference between
// the new shift and the one applied, and they come back by the one applied,
// whichever field set the last shift.
class DWSubviewKeyboardLift {
public:
  double applied() const { return applied_; }
  // Where a field's bottom edge, now at `bottomNow`, stands without the lift.
  double restBottom(double bottomNow) const { return bottomNow + applied_; }
  void liftTo(const std::shared_ptr<ui::View>& view, double shift);
  void lower(const std::shared_ptr<ui::View>& view) { liftTo(view, 0); }

private:
  double applied_ = 0;
};

// Where a screen's content starts below the navigation bar it is shown
// under (its views run under the bar): the bar's bottom edge, 0 without a
// shown bar. The profile and settings screens keep their content below it.
double DWTopBarBottom(ui::ViewController& screen);

// A picker wheel over a dimming mask, as the sign-up and profile forms show
// their wheels: the mask and then the wheel come to the front, the mask
// fades to `maskAlpha` over `duration`, then the wheel takes touches and the
// keyboard role and slides over `duration` to the bottom of `view`
// (`shown` runs at the end). Hiding: the wheel gives them up, the mask fades
// out and the wheel slides to `closedY` over `duration`; the mask then goes
// to the back. A wheel closed before its mask has faded in does not slide in,
// and a mask a wheel has taken again meanwhile stays in front.
void DWSlidePickerIn(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::View>& mask,
                     const std::shared_ptr<ui::View>& picker, double maskAlpha, double duration,
                     std::function<void()> shown = {});
void DWSlidePickerOut(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::View>& mask,
                      const std::shared_ptr<ui::View>& picker, double closedY, double duration);

// Registers `owner` for the beginning of editing of any text field
// ("UITextFieldTextDidBeginEditingNotification") and for the keyboard's
// will-show and will-hide announcements, whoever sends them. The owner
// removes them (removeObserver(owner)) no later than when it goes away.
void DWAddKeyboardNotifications(const void* owner,
                                std::function<void(const std::shared_ptr<ui::TextField>&)> didBeginEditing,
                                std::function<void()> willShow, std::function<void()> willHide);

// "Welcome Back, <firstName>!" with the profile's "firstName", or
// "Welcome Back!" when the profile has none.
std::string DWWelcomeTitle(const std::optional<DWUserProfile>& profile);

// After a login: posts "DWNotificationReloadMenu", then, when the menu
// container waits to return (needToBackToLastController with a non-empty
// tempRoutingInfo), switches to the routing's channel and video and clears
// both. False when the route back failed (the login still goes on).
bool DWReloadMenuAndRouteBack();

// The error of a failed Facebook sign-in's report, as its log line shows it.
std::string DWDescribeFacebookFailure(const std::optional<fnd::Dictionary>& report);

// The welcome: "You have been logged in." under the title, no button, closed
// after 1.5 s.
void DWShowWelcomeAlert(const std::string& title);
inline constexpr double kDWWelcomeAlertSeconds = 1.5;

// The shadow of titles and lines on the account screens: black, opacity
// 0.75, radius 2, offset (0, 0.5).
void setShadowForObject(ui::View& view);
// The same shadow on a button's title label.
inline void setShadowForLabel(ui::View& label) { setShadowForObject(label); }

// The logo the configuration store keeps, as an image; null when none is
// cached or its data is no picture.
std::shared_ptr<gfx::Image> DWCachedLogoImage();

// The screen presented on the application window's root view controller
// (while a login runs: the login landing screen), or null.
std::shared_ptr<ui::ViewController> DWWindowRootPresentedScreen();

// `refusal` when the backend refused the request, else the message above.
std::string DWFailureMessage(const fnd::Error& error, const std::string& refusal);

// An alert with the one button "OK" (its tap runs `onOK`), shown at once.
void DWShowOKAlert(const std::string& title, const std::string& message, std::function<void()> onOK = {});

// True for an http or https address: the only ones a stored photo address
// is fetched from.
bool DWIsWebAddress(const std::string& address);

// "Log in with Facebook" on "FBSignInButton.png": "SFUIText-Light" 18, the
// title 20 pt in from the left with a dark-grey shadow offset (1, 1).
std::shared_ptr<ui::Button> DWMakeFacebookLoginButton();

// The send button's title of the e-mail login and sign-up forms: "00aced"
// while the address passes the validator and the password has at least 6
// characters, white otherwise.
inline constexpr unsigned kDWMinimumPasswordLength = 6;
inline constexpr const char* kDWCompleteFormTitleColor = "00aced";
void DWColorTitleForForm(ui::Button& button, const std::string& email, const std::string& password);

// From a screen presented over the login landing screen: closes it at once,
// then has the landing screen run its Facebook sign-in.
void DWHandFacebookLoginToLanding(ui::ViewController& screen);
// From a screen presented over the login landing screen: forgets the stored
// login type, closes it at once and then the landing screen, animated.
void DWLeaveLoginAsGuest(ui::ViewController& screen);

// The look of the account forms' text fields: white, a 1-pt "7a7a7a" border
// with corner radius 4, centred dark-grey "SFUIText-Light" 18 that shrinks
// to fit down to `minimumFontSize`, content centred, the placeholder.
void DWStyleFormField(ui::TextField& field, const std::string& placeholder, double minimumFontSize);
