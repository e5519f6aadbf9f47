#include "sdk/Common/DWAlertFunctions.h"

#include <algorithm>

#include "fnd/RunLoop.h"
#include "ui/AlertView.h"

int showAlertAndDismiss(const std::shared_ptr<ui::AlertView>& alert, float delaySeconds) {
  if (!alert) return 0;
  fnd::RunLoop::main().postAfter(std::max(0.0f, delaySeconds), [alert] {
    std::shared_ptr<ui::AlertViewDelegate> delegate = alert->delegate();
    alert->setDelegate({});
    alert->dismissWithClickedButtonIndex(0, true);
    if (delegate) delegate->alertViewClickedButtonAtIndex(*alert, 0);
  });
  return 0;
}

std::shared_ptr<ui::AlertView> DWShowLoginRequiredAlert(const std::string& message, std::function<void()> logIn) {
  auto alert = ui::AlertView::make("Login Required", message, std::string("Cancel"), {"Log in"},
                                   [logIn = std::move(logIn)](ui::AlertView& a, long index) {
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

void DWShowConnectionErrorAlert() {
  ui::AlertView::make(kDWConnectionErrorTitle, kDWReconnectMessage, std::string("OK"))->show();
}

std::function<void(const fnd::Error&)> DWAlertingConnectionFailures(std::function<void(const fnd::Error&)> failure) {
  return [failure = std::move(failure)](const fnd::Error& error) {
    if (DWIsConnectionFailure(error)) DWShowConnectionErrorAlert();
    if (failure) failure(error);
  };
}
