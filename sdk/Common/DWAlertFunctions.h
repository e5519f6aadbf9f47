#pragma once
// A self-dismissing alert, the "Login Required" question, and the
// "Connection Error" alert of failed backend requests.
#include <functional>
#include <memory>
#include <string>

#include "sdk/Common/DWConnectionFailure.h"

namespace ui {
class AlertView;
}

// For an alert already shown: after `delaySeconds`, on the main loop, clears
// the alert's delegate, dismisses the alert as if button 0 were pressed
// (animated) and then tells the former delegate that button 0 was clicked.
// The alert reads as one that closes by itself meanwhile
// (ui::AlertView::closeByItselfAfter). Returns at once (always 0). Callable
// from any thread; the alert is kept alive until the dismissal has run.
int showAlertAndDismiss(const std::shared_ptr<ui::AlertView>& alert, float delaySeconds);

// Shows a new alert without buttons and dismisses it after `delaySeconds`.
void DWShowSelfDismissingAlert(const std::string& title, const std::string& message, float delaySeconds);

// The message of the prompts that offer a Facebook login before an action
// that needs one (the Facebook and RSS feeds).
inline constexpr const char* loginRequiredMessage =
    "You need to be logged in Facebook to do this action. Do you want to log in now?";

// Shows "Login Required" with the message and the buttons "Cancel" and
// "Log in"; "Log in" runs `logIn`, "Cancel" nothing. Returns the alert.
std::shared_ptr<ui::AlertView> DWShowLoginRequiredAlert(const std::string& message, std::function<void()> logIn);

// Shows "Connection Error" with the reconnect message and `button`, unless
// one is in sight already: requests that fail together leave the user one
// alert to dismiss, not a stack of them. `dismissed` (when given) runs when
// the user dismisses the alert in sight, whether it was shown here or was up
// already (each caller's, in the order they came).
void DWShowConnectionErrorAlert(std::function<void()> dismissed = nullptr, const std::string& button = "OK");

// The failure callback to hand a backend client: an error the client marked
// as a connection failure (DWIsConnectionFailure) first shows "Connection
// Error" (none more while one is in sight), then every error goes on to
// `failure` (when there is one). A caller
// with nothing to do on failure passes nullptr and still gets the alert.
std::function<void(const fnd::Error&)> DWAlertingConnectionFailures(std::function<void(const fnd::Error&)> failure);
// The same for a page request of a paged list: no alert when `toldBefore`
// (asked with the error before `failure` runs) says the same page failed
// the same way before and the user was told then
// (DWPageRequests::failsAgain).
std::function<void(const fnd::Error&)> DWAlertingConnectionFailures(
    std::function<void(const fnd::Error&)> failure, std::function<bool(const fnd::Error&)> toldBefore);
