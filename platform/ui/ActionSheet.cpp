/*
 * Keeps an action sheet's buttons, which cancel and destructive indices they carry, and whether
 * the sheet is visible. The constructor adds buttons in a fixed order and records the special
 * indices from the indices that add returns. show and dismissWithClickedButtonIndex change the
 * visibility between their will/did delegate calls, and show also records the sheet in the alert
 * journal. clickButton is the tap path: it reports the click to the delegate, runs the handler,
 * then dismisses the sheet with that index. Both show and clickButton need the sheet to be owned
 * by a shared_ptr.
 */
#include "ui/ActionSheet.h"

#include "ui/AlertView.h"
#include "ui/View.h"

namespace ui {

ActionSheet::ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
                         std::optional<std::string> cancelButtonTitle,
                         std::optional<std::string> destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), delegate_(std::move(delegate)) {
  if (destructiveButtonTitle) destructiveIndex_ = addButtonWithTitle(*destructiveButtonTitle);
  for (auto& t : otherButtonTitles) addButtonWithTitle(t);
  if (cancelButtonTitle) cancelIndex_ = addButtonWithTitle(*cancelButtonTitle);
}

// Example: destructive "Delete", others "A" and "B", cancel "Cancel" gives indices 0–3, and this
// returns 1. A sheet with only a cancel button returns -1.
long ActionSheet::firstOtherButtonIndex() const {
  for (long i = 0; i < numberOfButtons(); ++i)
    if (i != cancelIndex_ && i != destructiveIndex_) return i;
  return -1;
}

void ActionSheet::show() {
  if (visible_) return;
  // Holding a strong reference keeps the sheet alive if a delegate drops its last reference during
  // a callback.
  auto self = shared_from_this();
  if (auto d = delegate()) d->willPresentActionSheet(*this);
  visible_ = true;
  // Clears the previous dismissal so that a shown sheet reports no clicked index.
  dismissedIndex_ = -1;
  AlertJournal::shared()->recordShown(self);
  if (auto d = delegate()) d->didPresentActionSheet(*this);
}

void ActionSheet::showInView(const std::shared_ptr<View>& view) {
  shownIn_ = view;
  show();
}

// The item and the animation flag are ignored; the sheet is shown the same way as in a view.
void ActionSheet::showFromBarButtonItem(const std::shared_ptr<BarButtonItem>&, bool) { show(); }

void ActionSheet::dismissWithClickedButtonIndex(long index, bool) {
  // A sheet that is not showing ignores this, so a second dismissal fires no delegate calls.
  if (!visible_) return;
  auto self = shared_from_this();
  if (auto d = delegate()) d->actionSheetWillDismissWithButtonIndex(*this, index);
  visible_ = false;
  dismissedIndex_ = index;
  if (auto d = delegate()) d->actionSheetDidDismissWithButtonIndex(*this, index);
}

bool ActionSheet::clickButton(long index) {
  // A tap on a hidden sheet or on an index that is not a button does nothing and returns false.
  if (!visible_ || !buttons_.contains(index)) return false;
  auto self = shared_from_this();
  if (auto d = delegate()) d->actionSheetClickedButtonAtIndex(*this, index);
  if (handler_) handler_(*this, index);
  dismissWithClickedButtonIndex(index, true);
  return true;
}

// Example: "Title [Delete (destructive)] [OK] [Cancel (cancel)]".
std::string ActionSheet::describe() const {
  std::string out = title_;
  for (long i = 0; i < numberOfButtons(); ++i) {
    out += " [" + buttons_.titleAt(i);
    if (i == cancelIndex_) out += " (cancel)";
    if (i == destructiveIndex_) out += " (destructive)";
    out += "]";
  }
  return out;
}

}  // namespace ui
