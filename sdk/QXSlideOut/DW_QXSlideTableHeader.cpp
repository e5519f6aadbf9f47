/*
 * Styles and draws a menu section header from an option dictionary that it holds only weakly.
 * layoutSubviews styles the title label and places it. drawRect paints a top-to-bottom gradient
 * with a separator line on the top and bottom edges. Both return without doing anything once the
 * dictionary is gone, so the header keeps its last look. Missing colour options become clear,
 * except the shadow colour.
 */
#include "sdk/QXSlideOut/DW_QXSlideTableHeader.h"

#include <cstdio>

#include "sdk/QXSlideOut/DW_QXSlideOutGlobals.h"
#include "ui/GraphicsContext.h"

namespace {

// A missing colour option gives clear, so an unset gradient end or separator draws nothing
// visible.
gfx::Color colorOr(const fnd::Dictionary& o, const char* key) {
  return DW_QXSlideOutGlobals::colorOption(o, key).value_or(gfx::Color::clearColor());
}

}  // namespace

DW_QXSlideTableHeader::DW_QXSlideTableHeader() {
  titleLabel_ = ui::make<ui::Label>();
  addSubview(titleLabel_);
}

void DW_QXSlideTableHeader::setTitleLabel(std::shared_ptr<ui::Label> label) {
  // The old label leaves the view before it is replaced. Passing null leaves no title, and
  // layoutSubviews then returns early.
  if (titleLabel_) titleLabel_->removeFromSuperview();
  titleLabel_ = std::move(label);
  if (titleLabel_) addSubview(titleLabel_);
}

void DW_QXSlideTableHeader::layoutSubviews() {
  auto o = options();
  if (!o || !titleLabel_) return;
  titleLabel_->setBackgroundColor(gfx::Color::clearColor());
  if (auto font = DW_QXSlideOutGlobals::fontOption(*o, QXOptionsHeaderFont)) titleLabel_->setFont(*font);
  titleLabel_->setTextColor(colorOr(*o, QXOptionsHeaderFontColor));
  // The optional goes straight to setShadowColor, without the clear fallback used for the text
  // colour.
  titleLabel_->setShadowColor(DW_QXSlideOutGlobals::colorOption(*o, QXOptionsHeaderShadowColor));
  titleLabel_->setShadowOffset(gfx::Size(0, 1));
  const double padding = DW_QXSlideOutGlobals::floatOption(*o, QXOptionsHeaderPadding).value_or(10);
  // The label ends at the slide value, not at the header's width. With the defaults 10 and 270 the
  // frame starts at x 10, is 260 wide and is as tall as the header.
  const double S = DW_QXSlideOutGlobals::floatOption(*o, QXOptionsSlideValue).value_or(270);
  titleLabel_->setFrame(gfx::Rect(padding, 0, S - padding, bounds().size.height));
}

void DW_QXSlideTableHeader::drawRect(ui::GraphicsContext& ctx, const gfx::Rect& rect) {
  auto o = options();
  if (!o) return;
  const double top = rect.origin.y, bottom = rect.origin.y + rect.size.height;
  const double left = rect.origin.x, right = rect.origin.x + rect.size.width;
  ctx.saveState();
  // The clip keeps the gradient inside the dirty rectangle. Restoring the state before the
  // separators leaves the 2-point lines unclipped.
  ctx.clipToRect(rect);
  // The gradient runs down the left edge from top to bottom: stop 0 takes the up colour and stop 1
  // the down colour.
  ctx.drawLinearGradient(rect, {colorOr(*o, QXOptionsHeaderGradientUp), colorOr(*o, QXOptionsHeaderGradientDown)},
                         {0, 1}, gfx::Point(left, top), gfx::Point(left, bottom));
  ctx.restoreState();
  ctx.strokeLine(gfx::Point(left, top), gfx::Point(right, top), colorOr(*o, QXOptionsHeaderSeparatorUpper), 2);
  ctx.strokeLine(gfx::Point(left, bottom), gfx::Point(right, bottom), colorOr(*o, QXOptionsHeaderSeparatorLower), 2);
}

std::string DW_QXSlideTableHeader::hexStringForColor(const gfx::Color& color) {
  // Each channel is scaled by 255, truncated and masked to 8 bits, so 0.5 gives 127 (7F) and 1.0
  // gives FF. The buffer holds six digits plus the terminator.
  auto component = [](double v) { return static_cast<int>(v * 255); };
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", component(color.red()) & 0xFF, component(color.green()) & 0xFF,
                component(color.blue()) & 0xFF);
  return text;
}
