/*
 * Forwards a test's taps on alert and action-sheet buttons to the dialogs' own clickButton,
 * through DialogInput. The shared-pointer overloads refuse a null dialog before touching it. The
 * title overloads look up the index first. The alert-only pair acts on the journal's newest
 * visible alert.
 */
#include "ui/testing/Dialogs.h"

#include "ui/ActionSheet.h"
#include "ui/AlertView.h"

namespace ui::testing {

bool DialogInput::tap(AlertView& alert, long index) { return alert.clickButton(index); }

bool DialogInput::tap(ActionSheet& sheet, long index) { return sheet.clickButton(index); }

bool tapButton(const std::shared_ptr<AlertView>& alert, long index) {
  return alert && DialogInput::tap(*alert, index);
}

bool tapButton(const std::shared_ptr<AlertView>& alert, const std::string& title) {
  return alert && DialogInput::tap(*alert, alert->indexOfButton(title));
}

bool tapButton(const std::shared_ptr<ActionSheet>& sheet, long index) {
  return sheet && DialogInput::tap(*sheet, index);
}

bool tapButton(const std::shared_ptr<ActionSheet>& sheet, const std::string& title) {
  return sheet && DialogInput::tap(*sheet, sheet->indexOfButton(title));
}

// When topAlert gives null, tapButton answers false without tapping.
bool tapAlertButton(long index) { return tapButton(AlertJournal::shared()->topAlert(), index); }

bool tapAlertButton(const std::string& title) { return tapButton(AlertJournal::shared()->topAlert(), title); }

}  // namespace ui::testing
