/*
 * Implements a single-line text field whose editing session is tied to first-responder status.
 * Becoming first responder sets editing_, and resigning clears it; a touch or an edit made while
 * not editing starts the session. Every text change goes through replace, which clamps the range,
 * lets the delegate veto, then redraws and sends EditingChanged. insertText and deleteBackward are
 * thin wrappers over it.
 */
#include "ui/TextField.h"

#include "fnd/NotificationCenter.h"
#include "ui/Window.h"

namespace ui {

TextField::TextField() = default;

TextField::TextField(const gfx::Rect& frame) : Control(frame) {}

void TextField::setText(const std::string& t) {
  text_ = t;
  setNeedsDisplay();
}

bool TextField::becomeFirstResponder() {
  // Already editing counts as success, without asking the delegate again.
  if (editing_) return true;
  if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
  {
    // The hold spans the responder change, the delegate call and the notification, and is released
    // before EditingDidBegin actions are sent.
    KeyboardAnnouncementHold hold(*this);
    if (!Control::becomeFirstResponder()) return false;
    editing_ = true;
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
    fnd::NotificationCenter::defaultCenter().post(kTextFieldTextDidBeginEditingNotification,
                                                  std::static_pointer_cast<TextField>(shared_from_this()));
  }
  sendActionsForControlEvents(ControlEvents::EditingDidBegin);
  return true;
}

bool TextField::resignFirstResponder() {
  // Outside an editing session the delegate is not consulted.
  if (!editing_) return Control::resignFirstResponder();
  if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
  Control::resignFirstResponder();
  editing_ = false;
  if (auto d = delegate()) d->textFieldDidEndEditing(*this);
  sendActionsForControlEvents(ControlEvents::EditingDidEnd);
  return true;
}

bool TextField::replace(TextRange range, const std::string& replacement) {
  if (!isEnabled()) return false;
  if (!editing_) becomeFirstResponder();
  // Out-of-range values are clamped rather than rejected: with text of size 3, range {5, 4}
  // becomes {3, 0}, an append, and the delegate sees the clamped range.
  range.location = std::min(range.location, text_.size());
  range.length = std::min(range.length, text_.size() - range.location);
  if (auto d = delegate(); d && !d->textFieldShouldChangeCharactersInRange(*this, range, replacement)) return false;
  text_.replace(range.location, range.length, replacement);
  setNeedsDisplay();
  sendActionsForControlEvents(ControlEvents::EditingChanged);
  return true;
}

bool TextField::insertText(const std::string& s) { return replace({text_.size(), 0}, s); }

bool TextField::deleteBackward() {
  if (text_.empty()) return false;
  // Back over one UTF-8 code point.
  std::size_t start = text_.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(text_[start]) & 0xC0) == 0x80) --start;
  return replace({start, text_.size() - start}, "");
}

bool TextField::returnKey() {
  if (auto d = delegate(); d && !d->textFieldShouldReturn(*this)) return false;
  sendActionsForControlEvents(ControlEvents::EditingDidEndOnExit);
  return true;
}

bool TextField::clear() {
  if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return false;
  text_.clear();
  setNeedsDisplay();
  sendActionsForControlEvents(ControlEvents::EditingChanged);
  return true;
}

void TextField::touchesEnded(const Touch& touch) {
  Control::touchesEnded(touch);
  if (isEnabled()) becomeFirstResponder();
}

gfx::Size TextField::sizeThatFits(gfx::Size size) const {
  const std::string& shown = text_.empty() ? placeholder_ : text_;
  // Measures the placeholder when the text is empty; the width never drops below the offered
  // width, and the height is one line.
  return {std::max(size.width, TextMetrics::widthOfLine(shown, font_)), font_.lineHeight()};
}

void TextField::drawRect(GraphicsContext& ctx, const gfx::Rect&) {
  if (text_.empty()) {
    if (!placeholder_.empty())
      ctx.drawText(placeholder_, placeholderRectForBounds(bounds()), font_, gfx::Color::white(0.7), alignment_);
    return;
  }
  // Secure fields draw one asterisk per unit counted by TextMetrics::length, never the text
  // itself.
  std::string shown = secure_ ? std::string(TextMetrics::length(text_), '*') : text_;
  const gfx::Rect area = editing_ ? editingRectForBounds(bounds()) : textRectForBounds(bounds());
  ctx.drawText(shown, area, font_, textColor_, alignment_);
}

std::string TextField::dumpDescription() const {
  std::string shown = secure_ ? std::string(TextMetrics::length(text_), '*') : text_;
  std::string out = "'" + shown + "'";
  if (text_.empty() && !placeholder_.empty()) out += " placeholder '" + placeholder_ + "'";
  if (editing_) out += " editing";
  return out;
}

}  // namespace ui
