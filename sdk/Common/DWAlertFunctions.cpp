/*
 * Shows alerts through ui::AlertView: a self-dismissing alert, the "Login Required" question and
 * the shared "Connection Error" alert. The connection alert's state is process-shared and holds a
 * weak pointer to the alert in sight plus a queue of callbacks. A call made while that alert is
 * visible only adds its callback to the queue. The alert's tap handler empties the queue and runs
 * each callback once, in the order they were added.
 */
#include "sdk/Common/DWAlertFunctions.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "fnd/ProcessState.h"
#include "ui/AlertView.h"

namespace {

// The "Connection Error" alert in sight, and what runs when the user
// dismisses it.
struct ConnectionErrorAlert {
  std::weak_ptr<ui::AlertView> alert;
  std::vector<std::function<void()>> dismissed;
};

ConnectionErrorAlert& connectionErrorAlert() { return *fnd::shared<ConnectionErrorAlert>(); }

}  // namespace

int showAlertAndDismiss(const std::shared_ptr<ui::AlertView>& alert, float delaySeconds) {
  if (!alert) return 0;
  // A negative delay is treated as 0. The delegate is detached before the dismissal and then told
  // of button 0 directly.
  alert->closeByItselfAfter(std::max(0.0f, delaySeconds), [](ui::AlertView& shown) {
    std::shared_ptr<ui::AlertViewDelegate> delegate = shown.delegate();
    shown.setDelegate({});
    shown.dismissWithClickedButtonIndex(0, true);
    if (delegate) delegate->alertViewClickedButtonAtIndex(shown, 0);
  });
  return 0;
}

std::shared_ptr<ui::AlertView> DWShowLoginRequiredAlert(const std::string& message, std::function<void()> logIn) {
  auto alert = ui::AlertView::make("Login Required", message, std::string("Cancel"), {"Log in"},
                                   [logIn = std::move(logIn)](ui::AlertView& a, long index) {
                                     // Any button but cancel runs logIn; "Log in" is the only
                                     // other button.
                                     if (index != a.cancelButtonIndex() && logIn) logIn();
                                   });
  alert->show();
  return alert;
}

void DWShowSelfDismissingAlert(const std::string& title, const std::string& message, float delaySeconds) {
  auto alert = ui::AlertView::make(title, message);
  alert->show();
  showAlertAndDismiss(alert, delaySeconds);
}

void DWShowConnectionErrorAlert(std::function<void()> dismissed, const std::string& button) {
  auto& state = connectionErrorAlert();
  // An alert that is still held but no longer visible counts as gone, and a new one replaces it.
  if (auto shown = state.alert.lock(); shown && shown->isVisible()) {
    if (dismissed) state.dismissed.push_back(std::move(dismissed));
    return;
  }
  // An alert taken away without a tap leaves nothing to run.
  state.dismissed.clear();
  if (dismissed) state.dismissed.push_back(std::move(dismissed));
  auto alert = ui::AlertView::make(kDWConnectionErrorTitle, kDWReconnectMessage, button, {},
                                   [](ui::AlertView& tapped, long) {
                                     auto& state = connectionErrorAlert();
                                     // A tap on an older alert, replaced since, runs nothing: only
                                     // the alert held in the state owns the queue.
                                     if (state.alert.lock().get() != &tapped) return;
                                     state.alert.reset();
                                     // The alert is forgotten and the queue swapped out before any
                                     // callback runs. A callback that calls
                                     // DWShowConnectionErrorAlert therefore gets a new alert and a
                                     // fresh queue, not a place in this loop.
                                     auto callbacks = std::exchange(state.dismissed, {});
                                     for (auto& callback : callbacks) callback();
                                   });
  state.alert = alert;
  alert->show();
}

std::function<void(const fnd::Error&)> DWAlertingConnectionFailures(std::function<void(const fnd::Error&)> failure) {
  return [failure = std::move(failure)](const fnd::Error& error) {
    if (DWIsConnectionFailure(error)) DWShowConnectionErrorAlert();
    if (failure) failure(error);
  };
}

std::function<void(const fnd::Error&)> DWAlertingConnectionFailures(
    std::function<void(const fnd::Error&)> failure, std::function<bool(const fnd::Error&)> toldBefore) {
  return [failure = std::move(failure), toldBefore = std::move(toldBefore)](const fnd::Error& error) {
    // The alert is skipped only when toldBefore exists and says yes. failure runs for every error
    // either way, after the alert decision.
    if (DWIsConnectionFailure(error) && !(toldBefore && toldBefore(error))) DWShowConnectionErrorAlert();
    if (failure) failure(error);
  };
}
