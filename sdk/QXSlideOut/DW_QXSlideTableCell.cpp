#include "sdk/QXSlideOut/DW_QXSlideTableCell.h"

#include <algorithm>

#include "sdk/QXSlideOut/DW_QXSlideOutGlobals.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"

namespace {

gfx::Color colorOr(const fnd::Dictionary& o, const char* key) {
  return DW_QXSlideOutGlobals::colorOption(o, key).value_or(gfx::Color::clearColor());
}

double number(const fnd::Dictionary& o, const char* key, double fallback) {
  return DW_QXSlideOutGlobals::floatOption(o, key).value_or(static_cast<float>(fallback));
}

}  // namespace

DW_QXSlideTableCell::DW_QXSlideTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

double DW_QXSlideTableCell::titleHeight(const std::string& title, const fnd::Dictionary& o) {
  const double S = number(o, QXOptionsSlideValue, 270);
  const double P = number(o, QXOptionsImagePadding, 50);
  const ui::Font font =
      DW_QXSlideOutGlobals::fontOption(o, QXOptionsCellFont).value_or(ui::Font::fontWithName("Helvetica", 18));
  const double width = S - P - 30;
  return ui::TextMetrics::boundingRectWithSize(title, font, gfx::Size(width > 0 ? width : 1, 999)).size.height;
}

std::shared_ptr<ui::Label> DW_QXSlideTableCell::badge() {
  if (!badgeValue_) {
    badgeValue_ = ui::make<ui::Label>();
    badgeValue_->setAlpha(0);
    addSubview(badgeValue_);
  }
  return badgeValue_;
}

void DW_QXSlideTableCell::setBadge(std::shared_ptr<ui::Label> badge) {
  if (badgeValue_ && badgeValue_->superview().get() == this) badgeValue_->removeFromSuperview();
  badgeValue_ = std::move(badge);
  if (badgeValue_) addSubview(badgeValue_);
}

void DW_QXSlideTableCell::setBadgeText(const std::optional<std::string>& text) {
  auto label = badge();
  if (!text || text->empty()) {
    label->setAlpha(0);
    return;
  }
  auto o = options();
  const fnd::Dictionary fallback = o ? fnd::Dictionary() : DW_QXSlideOutGlobals::defaultOptions();
  const fnd::Dictionary& opts = o ? *o : fallback;
  const ui::Font font =
      DW_QXSlideOutGlobals::fontOption(opts, QXOptionsCellBadgeFont).value_or(ui::Font::fontWithName("Helvetica", 12));
  const double width = ui::TextMetrics::widthOfLine(*text, font) + 15;
  const double CH = number(opts, QXOptionsTableCellHeight, 44);
  const double badgeHeight = number(opts, QXOptionsTableBadgeHeight, 20);
  label->setFrame(gfx::Rect(number(opts, QXOptionsBadgePosition, 220) - width * 0.5, CH * 0.5 - badgeHeight * 0.5,
                            width, badgeHeight));
  label->setText(*text);
  label->setAlpha(1);
}

void DW_QXSlideTableCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  auto o = options();
  if (!o) return;
  auto text = textLabel();
  text->setBackgroundColor(gfx::Color::clearColor());
  text->setShadowOffset(gfx::Size(0, 1));
  text->setShadowColor(DW_QXSlideOutGlobals::colorOption(*o, QXOptionsCellShadowColor));
  if (auto font = DW_QXSlideOutGlobals::fontOption(*o, QXOptionsCellFont)) text->setFont(*font);
  setBackgroundColor(colorOr(*o, QXOptionsCellBackground));
  const double h = titleHeight(text->text(), *o);
  const double S = number(*o, QXOptionsSlideValue, 270);
  const double P = number(*o, QXOptionsImagePadding, 50);

  auto image = imageView();
  if (image->image()) {
    const double w = needTrimm_ ? number(*o, QXOptionsTableIconMaxSize, 25) : 44;
    image->setFrame(gfx::Rect((44 - w) * 0.5 + number(*o, QXOptionsImageLeftPadding, 0),
                              number(*o, QXOptionsImageOffsetByY, 0), w,
                              std::min(number(*o, QXOptionsImageHeight, 44), w)));
    text->setFrame(gfx::Rect(P, 0, S - P - 30, h));
  } else {
    const double padding = number(*o, QXOptionsTextPadding, 20);
    text->setFrame(gfx::Rect(padding, 0, S - padding, h));
  }
  const double midY = bounds().size.height * 0.5;
  image->setCenter(gfx::Point(image->center().x, midY));
  text->setCenter(gfx::Point(text->center().x, midY));
  image->setContentMode(ui::ContentMode::ScaleAspectFit);

  auto b = badge();
  if (auto font = DW_QXSlideOutGlobals::fontOption(*o, QXOptionsCellBadgeFont)) b->setFont(*font);
  b->setTextColor(colorOr(*o, QXOptionsCellFontColor));
  b->setAdjustsFontSizeToFitWidth(true);
  b->setTextAlignment(ui::TextAlignment::Center);
  b->setOpaque(true);
  b->setShadowOffset(gfx::Size(0, 1));
  b->setShadowColor(DW_QXSlideOutGlobals::colorOption(*o, QXOptionsCellShadowColor));
  // The label's own background is clear; its layer is a black rounded plate.
  b->setBackgroundColor(gfx::Color::blackColor());
  b->layer().setCornerRadius(8);
  bringSubviewToFront(b);
}

void DW_QXSlideTableCell::recolourSeparator() {
  auto o = options();
  if (!o) return;
  for (const auto& v : contentView()->subviews()) {
    if (v->tag() == kDWMenuDecorationTag && v->frame().size.height < 2) {
      v->setBackgroundColor(colorOr(*o, QXOptionsTableSeparator));
      return;
    }
  }
}

void DW_QXSlideTableCell::showSelectedBackground() {
  // The selected-background view shows behind the content while the row is
  // selected or highlighted.
  auto selectedView = selectedBackgroundView();
  if (!selectedView) return;
  if (isSelected() || isHighlighted()) {
    if (selectedView->superview().get() != this) insertSubviewAtIndex(selectedView, 0);
  } else if (selectedView->superview().get() == this) {
    selectedView->removeFromSuperview();
  }
}

void DW_QXSlideTableCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  showSelectedBackground();
  if (highlighted) recolourSeparator();
}

void DW_QXSlideTableCell::setSelected(bool selected, bool animated) {
  ui::TableViewCell::setSelected(selected, animated);
  showSelectedBackground();
  if (selected) recolourSeparator();
}

void DW_QXSlideTableCell::drawRect(ui::GraphicsContext& ctx, const gfx::Rect& rect) {
  (void)rect;
  auto o = options();
  if (!o) return;
  const gfx::Color background = colorOr(*o, QXOptionsCellBackground);
  setBackgroundColor(background);
  const gfx::Rect b = bounds();
  ctx.fillRect(b, background);
  const double left = b.origin.x, right = b.origin.x + b.size.width;
  ctx.strokeLine(gfx::Point(left, 0), gfx::Point(right, 0), colorOr(*o, QXOptionsCellSeparatorUpper), 2);
  ctx.strokeLine(gfx::Point(left, b.size.height), gfx::Point(right, b.size.height),
                 colorOr(*o, QXOptionsCellSeparatorLower), 2);
}
