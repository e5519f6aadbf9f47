/*
 * Draws text as a label. displayedLines decides which lines fit a size, textRectForBounds centres
 * their height in the bounds, and drawRect joins them with newlines and draws them in the chosen
 * colour. Setting plain text drops attributed text, while setting attributed text copies its
 * string into text_, so text_ is what gets measured and drawn.
 */
#include "ui/Label.h"

#include <algorithm>
#include <cmath>

namespace ui {

Label::Label() { setUserInteractionEnabled(false); }

Label::Label(const gfx::Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::setText(const std::string& t) {
  text_ = t;
  attributed_.reset();
  setNeedsDisplay();
}

void Label::setAttributedText(std::optional<AttributedString> a) {
  attributed_ = std::move(a);
  text_ = attributed_ ? attributed_->string : std::string();
  setNeedsDisplay();
}

void Label::setFont(const Font& f) {
  font_ = f;
  setNeedsDisplay();
}

void Label::setTextColor(const gfx::Color& c) {
  textColor_ = c;
  setNeedsDisplay();
}

void Label::setNumberOfLines(std::size_t n) {
  numberOfLines_ = n;
  setNeedsDisplay();
}

std::vector<std::string> Label::displayedLines(gfx::Size size) const {
  if (text_.empty()) return {};
  // One line: newlines become spaces and nothing wraps, however wide the text.
  if (numberOfLines_ == 1) {
    std::string one = text_;
    std::replace(one.begin(), one.end(), '\n', ' ');
    return {one};
  }
  auto lines = TextMetrics::wrap(text_, font_, size.width);
  std::size_t n = lines.size();
  if (numberOfLines_ > 0) n = std::min(n, numberOfLines_);
  if (size.height > 0) {
    // Example: height 50 with 20-point lines fits floor(2.5) = 2 lines. The small epsilon keeps a
    // quotient such as 60/20 that lands just under 3 from dropping a line, and at least one line
    // is kept even in a shorter rect.
    auto fit = static_cast<std::size_t>(std::floor(size.height / font_.lineHeight() + 1e-9));
    n = std::min(n, std::max<std::size_t>(fit, 1));
  }
  lines.resize(n);
  return lines;
}

gfx::Size Label::sizeThatFits(gfx::Size size) const {
  if (text_.empty()) return {};
  if (numberOfLines_ == 1) return {TextMetrics::widthOfLine(text_, font_), font_.lineHeight()};
  double width = preferredMaxLayoutWidth_ > 0 ? preferredMaxLayoutWidth_ : size.width;
  auto r = TextMetrics::boundingRectWithSize(text_, font_, {width, 0}, numberOfLines_);
  return r.size;
}

gfx::Rect Label::textRectForBounds(const gfx::Rect& b) const {
  auto lines = displayedLines(b.size);
  double h = std::min(b.size.height, lines.size() * font_.lineHeight());
  // Example: bounds 100 high with two 20-point lines gives h 40, placed 30 below the top.
  return {b.origin.x, b.origin.y + (b.size.height - h) / 2, b.size.width, h};
}

void Label::drawRect(GraphicsContext& ctx, const gfx::Rect&) {
  auto lines = displayedLines(bounds().size);
  if (lines.empty()) return;
  std::string shown;
  for (std::size_t i = 0; i < lines.size(); ++i) shown += (i ? "\n" : "") + lines[i];
  gfx::Color color = highlighted_ && highlightedTextColor_ ? *highlightedTextColor_ : textColor_;
  if (attributed_) {
    // The first character's foreground colour, when the attributed text has one, wins over the
    // highlighted and plain colours.
    if (auto a = attributed_->attributesAt(0); a.foregroundColor) color = *a.foregroundColor;
  }
  ctx.drawText(shown, textRectForBounds(bounds()), font_, color, alignment_);
}

std::string Label::dumpDescription() const { return "'" + text_ + "'"; }

}  // namespace ui
