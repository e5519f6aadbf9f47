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
