/*
 * Runs alert dialogs and records them. show and dismissWithClickedButtonIndex flip visibility,
 * with delegate calls around the change, and clickButton delivers a tap as delegate call, then
 * handler, then dismissal. Showing an alert records it in the shared AlertJournal. The journal
 * keeps alerts and action sheets in order of their last showing, stamps each alert with a running
 * count, and answers which are visible, newest, or shown since a mark.
 */
#include "ui/AlertView.h"

#include <algorithm>

#include "fnd/ProcessState.h"
#include "fnd/RunLoop.h"
#include "ui/ActionSheet.h"
#include "ui/TextField.h"

namespace ui {

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
                     std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)), delegate_(std::move(delegate)) {
  // Without a cancel title, cancelIndex_ stays -1.
  if (cancelButtonTitle) cancelIndex_ = buttons_.add(*cancelButtonTitle);
  for (auto& t : otherButtonTitles) buttons_.add(t);
}

std::shared_ptr<AlertView> AlertView::make(std::string title, std::string message,
                                           std::optional<std::string> cancelButtonTitle,
                                           std::vector<std::string> otherButtonTitles, Handler handler) {
  auto a = std::make_shared<AlertView>(std::move(title), std::move(message), std::weak_ptr<AlertViewDelegate>{},
                                       std::move(cancelButtonTitle), std::move(otherButtonTitles));
  a->handler_ = std::move(handler);
  return a;
}

void AlertView::setAlertViewStyle(AlertViewStyle s) {
  style_ = s;
  // A style change drops the earlier fields and their text; Default leaves none.
  fields_.clear();
  if (s == AlertViewStyle::Default) return;
  auto first = std::make_shared<TextField>();
  // Only SecureTextInput masks the single field, so PlainTextInput and the login name stay plain
  // while the password field is masked.
  first->setSecureTextEntry(s == AlertViewStyle::SecureTextInput);
  fields_.push_back(first);
  if (s == AlertViewStyle::LoginAndPasswordInput) {
    auto second = std::make_shared<TextField>();
    second->setSecureTextEntry(true);
    fields_.push_back(second);
  }
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(std::size_t index) const {
  return index < fields_.size() ? fields_[index] : nullptr;
}

long AlertView::firstOtherButtonIndex() const {
  // With cancel at 0 and two others this gives 1; with no cancel it gives 0; with only a cancel
  // button it gives -1.
  for (long i = 0; i < numberOfButtons(); ++i)
    if (i != cancelIndex_) return i;
  return -1;
}

void AlertView::show() {
  // Showing an alert that is already visible does nothing, so the delegate and the journal see one
  // showing.
  if (visible_) return;
  // Keeps the alert alive across delegate calls that may drop its other owners.
  auto self = shared_from_this();
  if (auto d = delegate()) d->willPresentAlertView(*this);
  visible_ = true;
  dismissedIndex_ = -1;
  // Recorded between the will and did callbacks, so the journal already counts it when didPresent
  // runs.
  AlertJournal::shared()->recordShown(self);
  if (auto d = delegate()) d->didPresentAlertView(*this);
}

void AlertView::dismissWithClickedButtonIndex(long index, bool) {
  if (!visible_) return;
  auto self = shared_from_this();
  if (auto d = delegate()) d->alertViewWillDismissWithButtonIndex(*this, index);
  visible_ = false;
  dismissedIndex_ = index;
  if (auto d = delegate()) d->alertViewDidDismissWithButtonIndex(*this, index);
}

void AlertView::closeByItselfAfter(double seconds, std::function<void(AlertView&)> close) {
  closesByItself_ = true;
  // A negative delay becomes 0, and the closure owns the alert until it runs.
  fnd::RunLoop::main().postAfter(std::max(0.0, seconds), [alert = shared_from_this(), close = std::move(close)] {
    if (close)
      close(*alert);
    else
      alert->dismissWithClickedButtonIndex(0, true);
  });
}

bool AlertView::clickButton(long index) {
  if (!visible_ || !buttons_.contains(index)) return false;
  auto self = shared_from_this();
  if (auto d = delegate()) d->alertViewClickedButtonAtIndex(*this, index);
  // Both callbacks run before the dismissal, with the same index.
  if (handler_) handler_(*this, index);
  dismissWithClickedButtonIndex(index, true);
  return true;
}

std::string AlertView::describe() const {
  std::string out = title_;
  if (!message_.empty()) out += " \u2014 " + message_;
  for (auto& b : buttons_.titles()) out += " [" + b + "]";
  return out;
}

// ---------------------------------------------------------------- journal

std::shared_ptr<AlertJournal> AlertJournal::shared() { return fnd::shared<AlertJournal>(); }

namespace {

template <class Dialog>
std::vector<std::shared_ptr<Dialog>> visibleOnes(const std::vector<std::shared_ptr<Dialog>>& shown) {
  std::vector<std::shared_ptr<Dialog>> out;
  for (auto& d : shown)
    if (d->isVisible()) out.push_back(d);
  return out;
}

template <class Dialog>
std::shared_ptr<Dialog> newestVisible(const std::vector<std::shared_ptr<Dialog>>& shown) {
  // Scans from the end, where the latest showing sits.
  for (auto it = shown.rbegin(); it != shown.rend(); ++it)
    if ((*it)->isVisible()) return *it;
  return nullptr;
}

// A dialog shown again moves to the end.
template <class Dialog>
void moveToEnd(std::vector<std::shared_ptr<Dialog>>& shown, const std::shared_ptr<Dialog>& d) {
  // Removes any earlier entry, so each dialog appears once, at the place of its last showing.
  shown.erase(std::remove(shown.begin(), shown.end(), d), shown.end());
  shown.push_back(d);
}

}  // namespace

std::vector<std::shared_ptr<AlertView>> AlertJournal::visibleAlerts() const { return visibleOnes(alerts_); }

std::shared_ptr<AlertView> AlertJournal::topAlert() const { return newestVisible(alerts_); }

std::vector<std::shared_ptr<ActionSheet>> AlertJournal::visibleActionSheets() const { return visibleOnes(sheets_); }

std::shared_ptr<ActionSheet> AlertJournal::topActionSheet() const { return newestVisible(sheets_); }

std::vector<std::shared_ptr<AlertView>> AlertJournal::alertsShownSince(std::uint64_t mark) const {
  std::vector<std::shared_ptr<AlertView>> out;
  // Walks back from the newest while the stamp exceeds the mark, inserting at the front to keep
  // showing order. Since moveToEnd keeps the stamps rising, the first older alert ends the walk.
  // With mark 3 and stamps 2, 4, 5, it returns the last two.
  for (auto it = alerts_.rbegin(); it != alerts_.rend() && (*it)->showing_ > mark; ++it) out.insert(out.begin(), *it);
  return out;
}

void AlertJournal::recordShown(const std::shared_ptr<AlertView>& a) {
  // The count rises before the move, so the newest alert holds the largest stamp.
  a->showing_ = ++showings_;
  moveToEnd(alerts_, a);
  if (alertShown_) {
    // Copied before the call, so the handler can replace itself through setAlertShownHandler while
    // it runs.
    auto handler = alertShown_;
    handler(a);
  }
}

// Sheets get no stamp, only their place in the order.
void AlertJournal::recordShown(const std::shared_ptr<ActionSheet>& s) { moveToEnd(sheets_, s); }

void AlertJournal::clear() {
  // Drops the journal's ownership; a visible alert held nowhere else ends here.
  alerts_.clear();
  sheets_.clear();
}

}  // namespace ui
