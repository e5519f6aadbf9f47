/*
 * Implements the text view on top of the scroll view: each change of text, attributed text, font
 * or inset recomputes the content size from the text wrapped to the width inside the insets.
 * Editing goes through becomeFirstResponder, replace and resignFirstResponder, each asking the
 * delegate first and telling it afterwards. Links are detected anew on every query and placed on
 * the lines wrapped inside the inset content rectangle. A tap on a view that is not editable opens
 * the link under it through the outside-address check.
 */
#include "ui/TextView.h"

#include "ui/OpenOutside.h"
#include "ui/Touch.h"
#include "ui/Window.h"

namespace ui {

TextView::TextView() = default;

TextView::TextView(const gfx::Rect& frame) : ScrollView(frame) { updateContentSize(); }

void TextView::setText(const std::string& t) {
  text_ = t;
  attributed_.reset();
  updateContentSize();
  setNeedsDisplay();
}

void TextView::setAttributedText(std::optional<AttributedString> a) {
  attributed_ = std::move(a);
  // text_ holds the attributed string's plain characters, and nullopt clears both to empty.
  text_ = attributed_ ? attributed_->string : std::string();
  updateContentSize();
  setNeedsDisplay();
}

void TextView::setFont(const Font& f) {
  font_ = f;
  updateContentSize();
}

void TextView::setTextContainerInset(gfx::EdgeInsets i) {
  inset_ = i;
  updateContentSize();
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> d) {
  textDelegate_ = d;
  // The scroll view is given the same object, through a lock taken now; if d has already expired,
  // it gets an empty pointer.
  ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(d.lock()));
}

gfx::Size TextView::sizeThatFits(gfx::Size size) const {
  // A width of zero or less means the current bounds width.
  const double width = size.width > 0 ? size.width : bounds().size.width;
  // Clamped at zero, so insets wider than the view never give a negative wrap width.
  const double inner = std::max(0.0, width - inset_.left - inset_.right);
  auto r = TextMetrics::boundingRectWithSize(text_, font_, {inner, 0});
  // A wrapped height of 48 with top and bottom insets of 8 gives 64.
  return {width, r.size.height + inset_.top + inset_.bottom};
}

void TextView::updateContentSize() { setContentSize(sizeThatFits({bounds().size.width, 0})); }

void TextView::boundsSizeDidChange(gfx::Size) { updateContentSize(); }

bool TextView::becomeFirstResponder() {
  // Already editing: returns true without asking the delegate again.
  if (editing_) return true;
  if (auto d = textDelegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
  KeyboardAnnouncementHold hold(*this);
  // editing_ and textViewDidBeginEditing follow only once the scroll view accepts; a refusal
  // leaves editing_ false.
  if (!ScrollView::becomeFirstResponder()) return false;
  editing_ = true;
  if (auto d = textDelegate()) d->textViewDidBeginEditing(*this);
  return true;
}

bool TextView::resignFirstResponder() {
  if (!editing_) return ScrollView::resignFirstResponder();
  if (auto d = textDelegate(); d && !d->textViewShouldEndEditing(*this)) return false;
  // The scroll view's answer is ignored, so editing ends once the delegate agrees.
  ScrollView::resignFirstResponder();
  editing_ = false;
  if (auto d = textDelegate()) d->textViewDidEndEditing(*this);
  return true;
}

bool TextView::replace(TextRange range, const std::string& replacement) {
  if (!editable_) return false;
  // Tries to start editing, but the edit goes ahead even if that is refused.
  if (!editing_) becomeFirstResponder();
  // For a 5-byte text, {7,3} becomes {5,0}, an insertion at the end, and {2,10} becomes {2,3}; the
  // delegate sees the clamped range.
  range.location = std::min(range.location, text_.size());
  range.length = std::min(range.length, text_.size() - range.location);
  if (auto d = textDelegate(); d && !d->textViewShouldChangeTextInRange(*this, range, replacement)) return false;
  text_.replace(range.location, range.length, replacement);
  // Any edit drops the attributed text.
  attributed_.reset();
  updateContentSize();
  setNeedsDisplay();
  if (auto d = textDelegate()) d->textViewDidChange(*this);
  return true;
}

bool TextView::insertText(const std::string& s) { return replace({text_.size(), 0}, s); }

bool TextView::deleteBackward() {
  if (text_.empty()) return false;
  std::size_t start = text_.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(text_[start]) & 0xC0) == 0x80) --start;
  return replace({start, text_.size() - start}, "");
}

ShownTextLines TextView::shownLines() const {
  const gfx::Size c = contentSize();
  // The same rectangle drawRect draws into, so hit tests and link rectangles line up with the
  // drawing.
  const gfx::Rect textRect = gfx::insetRect({0, 0, c.width, c.height}, inset_);
  return ShownTextLines(text_, TextMetrics::wrap(text_, font_, textRect.width()), font_, textRect, alignment_);
}

std::vector<TextLink> TextView::links() const {
  // Editable views and views with no detector types have no links, so their taps never open one.
  if (editable_ || text_.empty() || dataDetectors_ == DataDetectorTypes::None) return {};
  return detectTextLinks(text_, dataDetectors_);
}

std::optional<TextLink> TextView::linkAtPoint(gfx::Point p) const {
  const auto found = links();
  if (found.empty()) return std::nullopt;
  return shownLines().linkAtPoint(found, p);
}

std::vector<gfx::Rect> TextView::rectsForLink(const TextLink& link) const {
  return shownLines().rectsForRange(link.location, link.length);
}

void TextView::touchesEnded(const Touch& touch) {
  // In an editable view a tap only starts editing and never reaches links or the scroll view.
  if (editable_) {
    becomeFirstResponder();
    return;
  }
  const auto link = linkAtPoint(touch.locationInView(this));
  if (!link) {
    ScrollView::touchesEnded(touch);
    return;
  }
  if (auto d = textDelegate(); d && !d->textViewShouldInteractWithURL(*this, link->url)) return;
  // As the platform opens what its detectors find: web and mail addresses
  // and numbers to dial, each through the check of addresses opened outside.
  openOutsideAddress(link->url, {"mailto", "tel"});
}

void TextView::drawRect(GraphicsContext& ctx, const gfx::Rect&) {
  if (text_.empty()) return;
  const gfx::Size c = contentSize();
  ctx.drawText(text_, gfx::insetRect({0, 0, c.width, c.height}, inset_), font_, textColor_, alignment_);
}

std::string TextView::dumpDescription() const {
  std::string t = text_;
  if (t.size() > 40) {
    std::size_t cut = 40;
    while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;  // whole code points
    t = t.substr(0, cut) + "...";
  }
  return "'" + t + "'" + (editing_ ? " editing" : "");
}

}  // namespace ui
