#pragma once
// The alerts a test found, in words for its failure messages. (Every test on
// PlatformTest also has its failing checks followed by the alerts and action
// sheets shown so far, so a failure caused by an alert names it.)
#include <memory>
#include <ostream>
#include <string>

namespace ui {
class AlertView;
// A failure message shows an alert as its title and message, not as a pointer.
void PrintTo(const std::shared_ptr<AlertView>& alert, std::ostream* os);
}  // namespace ui

namespace testing_support {

// "title / message" of the alert, or "<none>".
std::string alertText(const std::shared_ptr<ui::AlertView>& alert);
// Every alert and action sheet shown in this test, oldest first:
// alert "title / message", action sheet "title" (each marked when dismissed),
// separated by "; ", or "no alert".
std::string alertsShown();

}  // namespace testing_support
