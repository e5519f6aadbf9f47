/*
 * A one-line label that scrolls its text when the text plus the leading buffer is wider than the
 * bounds. Position comes from the monotonic clock: startedAt_ marks the start of scrolling and
 * pausedAt_ freezes the reading. restartLabel, pauseLabel and unpauseLabel move those marks rather
 * than any stored offset.
 */
#include "ui/MarqueeLabel.h"

#include <cmath>

#include "fnd/Clock.h"

namespace ui {

MarqueeLabel::MarqueeLabel() { restartLabel(); }

MarqueeLabel::MarqueeLabel(const gfx::Rect& frame) : Label(frame) { restartLabel(); }

void MarqueeLabel::setText(const std::string& text) {
  const bool changed = text != this->text();
  Label::setText(text);
  if (changed) restartLabel();
}

double MarqueeLabel::textWidth() const { return TextMetrics::widthOfLine(text(), font()); }

bool MarqueeLabel::labelShouldScroll() const {
  return !text().empty() && leadingBuffer_ + textWidth() > bounds().size.width;
}

void MarqueeLabel::restartLabel() {
  startedAt_ = fnd::clock()->monotonic();
  // While paused, the frozen reading moves to the new start, so the label stays at offset 0 until
  // unpaused.
  if (pausedAt_) pausedAt_ = startedAt_;
  setNeedsDisplay();
}

void MarqueeLabel::pauseLabel() {
  if (!pausedAt_) pausedAt_ = fnd::clock()->monotonic();
}

void MarqueeLabel::unpauseLabel() {
  if (!pausedAt_) return;
  // The time spent paused does not count.
  startedAt_ += fnd::clock()->monotonic() - *pausedAt_;
  pausedAt_.reset();
  setNeedsDisplay();
}

double MarqueeLabel::scrollOffset() const {
  if (!labelShouldScroll() || scrollDuration_ <= 0) return 0;
  const double now = pausedAt_ ? *pausedAt_ : fnd::clock()->monotonic();
  // Example: a 4 s duration with 5 s elapsed gives phase 0.25, so a 200-point text with a 20-point
  // trailing buffer is shifted 55 points.
  const double phase = std::fmod(std::max(0.0, now - startedAt_), scrollDuration_) / scrollDuration_;
  return phase * (textWidth() + trailingBuffer_);
}

void MarqueeLabel::drawRect(GraphicsContext& ctx, const gfx::Rect& rect) {
  if (!labelShouldScroll()) return Label::drawRect(ctx, rect);
  const gfx::Rect b = bounds();
  const double width = textWidth();
  const double lineHeight = font().lineHeight();
  const double y = b.origin.y + (b.size.height - lineHeight) / 2;
  const double x = b.origin.x + leadingBuffer_ - scrollOffset();
  ctx.saveState();
  ctx.clipToRect(b);
  ctx.drawText(text(), {x, y, width, lineHeight}, font(), textColor(), TextAlignment::Left);
  // The second copy trails by width plus buffer, so at the end of a cycle it sits where the first
  // one started and the loop has no jump.
  ctx.drawText(text(), {x + width + trailingBuffer_, y, width, lineHeight}, font(), textColor(), TextAlignment::Left);
  ctx.restoreState();
}

std::string MarqueeLabel::dumpDescription() const {
  std::string out = Label::dumpDescription();
  if (labelShouldScroll()) out += isPaused() ? " scroll paused" : " scrolling";
  return out;
}

}  // namespace ui
