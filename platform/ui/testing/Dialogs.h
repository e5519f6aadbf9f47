#pragma once
// A user's taps on the buttons of alerts and action sheets, for tests.
// Application code never includes this header.
//
// A tap calls the delegate's clickedButtonAtIndex and the handler, then
// dismisses the dialog. It is refused (false) when the dialog is null or not
// visible, or has no such button.
#include <memory>
#include <string>

namespace ui {
class ActionSheet;
class AlertView;
namespace testing {

bool tapButton(const std::shared_ptr<AlertView>& alert, long index);
bool tapButton(const std::shared_ptr<AlertView>& alert, const std::string& title);
bool tapButton(const std::shared_ptr<ActionSheet>& sheet, long index);
bool tapButton(const std::shared_ptr<ActionSheet>& sheet, const std::string& title);
// A tap on a button of the newest visible alert (AlertJournal::topAlert).
bool tapAlertButton(long index);
bool tapAlertButton(const std::string& title);

// The dialogs' side of a tap.
class DialogInput {
public:
  static bool tap(AlertView& alert, long index);
  static bool tap(ActionSheet& sheet, long index);
};

}  // namespace testing
}  // namespace ui
