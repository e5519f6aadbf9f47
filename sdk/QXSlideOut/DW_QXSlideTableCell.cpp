/*
 * Lays out and draws one menu row. Its look comes from the style the menu set for its build, else
 * from a style made from the weakly held option dictionary; with neither, layout leaves the row as
 * the base cell made it. Layout places the icon and title, centres both vertically and styles a
 * badge label that is made on first use. Title heights are cached per cell. Selection and
 * highlight show the selected-background view and recolour a thin decoration line, while drawing
 * reads colours straight from the dictionary.
 */
#include "sdk/QXSlideOut/DW_QXSlideTableCell.h"

#include <algorithm>

#include "sdk/QXSlideOut/DW_QXSlideOutGlobals.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"


namespace {

// A missing or unreadable colour option becomes clear, so drawing works on a partial dictionary.
gfx::Color colorOr(const fnd::Dictionary& o, const char* key) {
  return DW_QXSlideOutGlobals::colorOption(o, key).value_or(gfx::Color::clearColor());
}

}  // namespace

DW_QXSlideTableCell::DW_QXSlideTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

// Measures with the style taken from the given dictionary, not with any style set on a cell.
double DW_QXSlideTableCell::titleHeight(const std::string& title, const fnd::Dictionary& o) {
  return DW_QXMenuStyle::fromOptions(o)->titleHeight(title);
}

// The set style wins over the dictionary. A null result makes layoutSubviews return early, and
// setBadgeText falls back to the default options.
std::shared_ptr<const DW_QXMenuStyle> DW_QXSlideTableCell::currentStyle() const {
  if (style_) return style_;
  if (auto o = options()) return DW_QXMenuStyle::fromOptions(*o);
  return nullptr;
}

double DW_QXSlideTableCell::measuredTitleHeight(const std::string& title,
                                                const std::shared_ptr<const DW_QXMenuStyle>& style) {
  // The key compares the style pointer, so a new style object with equal values still causes a new
  // measurement.
  if (!measured_ || measured_->style != style || measured_->title != title)
    measured_ = Measure{style, title, style->titleHeight(title)};
  return measured_->height;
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
  // The old badge is detached only while it is still this cell's subview, so a label moved
  // elsewhere stays where it is.
  if (badgeValue_ && badgeValue_->superview().get() == this) badgeValue_->removeFromSuperview();
  badgeValue_ = std::move(badge);
  if (badgeValue_) addSubview(badgeValue_);
}

void DW_QXSlideTableCell::setBadgeText(const std::optional<std::string>& text) {
  auto label = badge();
  // Hiding changes only alpha, so the old frame and text stay on the label.
  if (!text || text->empty()) {
    label->setAlpha(0);
    return;
  }
  auto style = currentStyle();
  if (!style) style = DW_QXMenuStyle::fromOptions(DW_QXSlideOutGlobals::defaultOptions());
  const double width = ui::TextMetrics::widthOfLine(*text, style->badgeFont) + 15;
  const double CH = style->cellHeight;
  const double badgeHeight = style->badgeHeight;
  label->setFrame(gfx::Rect(style->badgePosition - width * 0.5, CH * 0.5 - badgeHeight * 0.5, width, badgeHeight));
  label->setText(*text);
  label->setAlpha(1);
}

void DW_QXSlideTableCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const auto style = currentStyle();
  if (!style) return;
  const DW_QXMenuStyle& st = *style;
  auto text = textLabel();
  text->setBackgroundColor(gfx::Color::clearColor());
  text->setShadowOffset(gfx::Size(0, 1));
  text->setShadowColor(st.shadowColor);
  if (st.cellFont) text->setFont(*st.cellFont);
  setBackgroundColor(st.cellBackground);
  // The key is the label's text at layout time, so a title changed later is measured again at the
  // next layout.
  const double h = measuredTitleHeight(text->text(), style);
  const double S = st.slideValue;
  const double P = st.imagePadding;

  auto image = imageView();
  if (image->image()) {
    // Example: with needTrimm and iconMaxSize 24, x is 10 + imageLeftPadding. A picture is 44 wide
    // at imageLeftPadding. With S 260 and P 50, the title box is 180 wide.
    const double w = needTrimm_ ? st.iconMaxSize : 44;
    image->setFrame(gfx::Rect((44 - w) * 0.5 + st.imageLeftPadding, st.imageOffsetByY, w, std::min(st.imageHeight, w)));
    text->setFrame(gfx::Rect(P, 0, S - P - 30, h));
  } else {
    text->setFrame(gfx::Rect(st.textPadding, 0, S - st.textPadding, h));
  }
  // Both views are centred on the row's real height, which may differ from cellHeight.
  const double midY = bounds().size.height * 0.5;
  image->setCenter(gfx::Point(image->center().x, midY));
  text->setCenter(gfx::Point(text->center().x, midY));
  image->setContentMode(ui::ContentMode::ScaleAspectFit);

  auto b = badge();
  if (st.cellBadgeFont) b->setFont(*st.cellBadgeFont);
  b->setTextColor(st.fontColor);
  b->setAdjustsFontSizeToFitWidth(true);
  b->setTextAlignment(ui::TextAlignment::Center);
  b->setOpaque(true);
  b->setShadowOffset(gfx::Size(0, 1));
  b->setShadowColor(st.shadowColor);
  // The label's own background is clear; its layer is a black rounded plate.
  b->setBackgroundColor(gfx::Color::blackColor());
  b->layer().setCornerRadius(8);
  // Keeps the badge above the image and title after the base class lays them out.
  bringSubviewToFront(b);
}

void DW_QXSlideTableCell::recolourSeparator() {
  const auto style = currentStyle();
  if (!style) return;
  for (const auto& v : contentView()->subviews()) {
    // Only the first decoration under 2 points high counts as the separator.
    if (v->tag() == kDWMenuDecorationTag && v->frame().size.height < 2) {
      v->setBackgroundColor(style->separatorColor);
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
    // Index 0 puts the view behind every other subview.
    if (selectedView->superview().get() != this) insertSubviewAtIndex(selectedView, 0);
  } else if (selectedView->superview().get() == this) {
    selectedView->removeFromSuperview();
  }
}

void DW_QXSlideTableCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  showSelectedBackground();
  // The separator is recoloured only when highlighting turns on, and turning it off leaves that
  // colour.
  if (highlighted) recolourSeparator();
}

void DW_QXSlideTableCell::setSelected(bool selected, bool animated) {
  ui::TableViewCell::setSelected(selected, animated);
  showSelectedBackground();
  if (selected) recolourSeparator();
}

// Drawing ignores the set style and reads the dictionary, so a cell without options draws nothing.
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
