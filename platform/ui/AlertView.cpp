#include "ui/AlertView.h"

#include "fnd/ProcessState.h"
#include "ui/ActionSheet.h"
#include "ui/TextField.h"

namespace ui {

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
                     std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)), delegate_(std::move(delegate)) {
  if (cancelButtonTitle) {
    buttons_.push_back(*cancelButtonTitle);
    cancelIndex_ = 0;
  }
  for (auto& t : otherButtonTitles) buttons_.push_back(t);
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
  fields_.clear();
  if (s == AlertViewStyle::Default) return;
  auto first = std::make_shared<TextField>();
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

long AlertView::addButtonWithTitle(const std::string& title) {
  buttons_.push_back(title);
  return static_cast<long>(buttons_.size()) - 1;
}

std::string AlertView::buttonTitleAtIndex(long index) const {
  return index >= 0 && index < numberOfButtons() ? buttons_[static_cast<std::size_t>(index)] : std::string();
}

long AlertView::firstOtherButtonIndex() const {
  for (long i = 0; i < numberOfButtons(); ++i)
    if (i != cancelIndex_) return i;
  return -1;
}

long AlertView::indexOfButton(const std::string& title) const {
  for (long i = 0; i < numberOfButtons(); ++i)
    if (buttons_[static_cast<std::size_t>(i)] == title) return i;
  return -1;
}

void AlertView::show() {
  if (visible_) return;
  auto self = shared_from_this();
  if (auto d = delegate()) d->willPresentAlertView(*this);
  visible_ = true;
  dismissedIndex_ = -1;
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

bool AlertView::tapButton(long index) {
  if (!visible_ || index < 0 || index >= numberOfButtons()) return false;
  auto self = shared_from_this();
  if (auto d = delegate()) d->alertViewClickedButtonAtIndex(*this, index);
  if (handler_) handler_(*this, index);
  dismissWithClickedButtonIndex(index, true);
  return true;
}

bool AlertView::tapButton(const std::string& title) { return tapButton(indexOfButton(title)); }

std::string AlertView::describe() const {
  std::string out = title_;
  if (!message_.empty()) out += " \u2014 " + message_;
  for (auto& b : buttons_) out += " [" + b + "]";
  return out;
}

// ---------------------------------------------------------------- journal

std::shared_ptr<AlertJournal> AlertJournal::shared() { return fnd::shared<AlertJournal>(); }

std::vector<std::shared_ptr<AlertView>> AlertJournal::visibleAlerts() const {
  std::vector<std::shared_ptr<AlertView>> out;
  for (auto& a : alerts_)
    if (a->isVisible()) out.push_back(a);
  return out;
}

std::shared_ptr<AlertView> AlertJournal::topAlert() const {
  for (auto it = alerts_.rbegin(); it != alerts_.rend(); ++it)
    if ((*it)->isVisible()) return *it;
  return nullptr;
}

bool AlertJournal::tapButton(long index) {
  auto a = topAlert();
  return a && a->tapButton(index);
}

bool AlertJournal::tapButton(const std::string& title) {
  auto a = topAlert();
  return a && a->tapButton(title);
}

std::vector<std::shared_ptr<ActionSheet>> AlertJournal::visibleActionSheets() const {
  std::vector<std::shared_ptr<ActionSheet>> out;
  for (auto& s : sheets_)
    if (s->isVisible()) out.push_back(s);
  return out;
}

std::shared_ptr<ActionSheet> AlertJournal::topActionSheet() const {
  for (auto it = sheets_.rbegin(); it != sheets_.rend(); ++it)
    if ((*it)->isVisible()) return *it;
  return nullptr;
}

void AlertJournal::recordShown(const std::shared_ptr<AlertView>& a) {
  alerts_.erase(std::remove(alerts_.begin(), alerts_.end(), a), alerts_.end());
  alerts_.push_back(a);
}

void AlertJournal::recordShown(const std::shared_ptr<ActionSheet>& s) {
  sheets_.erase(std::remove(sheets_.begin(), sheets_.end(), s), sheets_.end());
  sheets_.push_back(s);
}

void AlertJournal::clear() {
  alerts_.clear();
  sheets_.clear();
}

}  // namespace ui
