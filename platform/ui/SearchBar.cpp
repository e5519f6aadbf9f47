/*
 * Implements the search bar's editing and text handling, reporting each step to an optional
 * delegate. Appearance getters take the bar's own value and otherwise fall back to the shared
 * appearance bar. The `this != &a` check stops the appearance bar from reading itself. Editing
 * starts through becomeFirstResponder, which insertText and a tap also call, and ends through
 * resignFirstResponder. Both guard the editing_ flag so each delegate notice fires once per
 * session.
 */
#include "ui/SearchBar.h"

#include "fnd/ProcessState.h"
#include "ui/Window.h"

namespace ui {

namespace {
struct SearchAppearance {
  SearchBar bar;
};
}  // namespace

SearchBar::SearchBar() { setFrame({0, 0, 320, 44}); }

SearchBar::SearchBar(const gfx::Rect& frame) : View(frame) {}

// The appearance bar lives inside a process-wide shared object, so every bar reads the same
// defaults.
SearchBar& SearchBar::appearance() { return fnd::shared<SearchAppearance>()->bar; }

std::optional<gfx::Color> SearchBar::barTintColor() const {
  // The set flag lets an explicit nullopt override the appearance instead of falling back.
  if (barTintSet_) return barTint_;
  const auto& a = appearance();
  return this != &a ? a.barTint_ : std::nullopt;
}

std::shared_ptr<gfx::Image> SearchBar::backgroundImage() const {
  if (backgroundSet_) return background_;
  const auto& a = appearance();
  return this != &a ? a.background_ : nullptr;
}

std::shared_ptr<gfx::Image> SearchBar::searchFieldBackgroundImageForState(unsigned state) const {
  if (auto it = fieldBackgrounds_.find(state); it != fieldBackgrounds_.end()) return it->second;
  const auto& a = appearance();
  if (this != &a)
    if (auto it = a.fieldBackgrounds_.find(state); it != a.fieldBackgrounds_.end()) return it->second;
  return nullptr;
}

std::optional<TextAttributes> SearchBar::searchFieldTextAttributes() const {
  if (fieldAttributes_) return fieldAttributes_;
  const auto& a = appearance();
  return this != &a ? a.fieldAttributes_ : std::nullopt;
}

// Already editing returns true without asking the delegate again. A delegate refusal returns false
// before the base responder is touched.
bool SearchBar::becomeFirstResponder() {
  if (editing_) return true;
  if (auto d = delegate(); d && !d->searchBarShouldBeginEditing(*this)) return false;
  KeyboardAnnouncementHold hold(*this);
  if (!View::becomeFirstResponder()) return false;
  editing_ = true;
  if (auto d = delegate()) d->searchBarTextDidBeginEditing(*this);
  return true;
}

void SearchBar::touchesEnded(const Touch&) { becomeFirstResponder(); }

// The base responder is resigned even when not editing. The end notice fires only if editing was
// on.
bool SearchBar::resignFirstResponder() {
  View::resignFirstResponder();
  if (!editing_) return true;
  editing_ = false;
  if (auto d = delegate()) d->searchBarTextDidEndEditing(*this);
  return true;
}

void SearchBar::changed() {
  if (auto d = delegate()) d->searchBarTextDidChange(*this, text_);
}

void SearchBar::insertText(const std::string& s) {
  // Typing into a bar that is not editing first tries to start editing, and appends even when that
  // is refused.
  if (!editing_) becomeFirstResponder();
  text_ += s;
  changed();
}

void SearchBar::deleteBackward() {
  if (text_.empty()) return;
  std::size_t start = text_.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(text_[start]) & 0xC0) == 0x80) --start;
  text_.erase(start);
  changed();
}

void SearchBar::clickSearchButton() {
  if (auto d = delegate()) d->searchBarSearchButtonClicked(*this);
}

void SearchBar::clickCancelButton() {
  if (auto d = delegate()) d->searchBarCancelButtonClicked(*this);
}

std::string SearchBar::dumpDescription() const {
  std::string out = "'" + text_ + "'";
  // The placeholder shows only for empty text.
  if (text_.empty() && !placeholder_.empty()) out += " placeholder '" + placeholder_ + "'";
  return out;
}

}  // namespace ui
