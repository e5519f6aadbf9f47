/*
 * Reads the options that shape a row once into a DW_QXMenuStyle, then measures titles with it.
 * fromOptions starts from the struct's defaults. It overwrites a field only when its option is
 * present and readable as the expected type, so a partial dictionary keeps the other defaults.
 */
#include "sdk/QXSlideOut/DW_QXMenuStyle.h"

#include "sdk/QXSlideOut/DW_QXSlideOutGlobals.h"

std::shared_ptr<const DW_QXMenuStyle> DW_QXMenuStyle::fromOptions(const fnd::Dictionary& o) {
  using G = DW_QXSlideOutGlobals;
  auto s = std::make_shared<DW_QXMenuStyle>();
  auto number = [&o](const char* key, double& out) {
    if (auto v = G::floatOption(o, key)) out = *v;
  };
  auto color = [&o](const char* key, gfx::Color& out) {
    if (auto c = G::colorOption(o, key)) out = *c;
  };
  if (auto name = G::stringOption(o, QXOptionsTableCellClass)) s->cellClass = *name;
  number(QXOptionsTableCellHeight, s->cellHeight);
  number(QXOptionsSlideValue, s->slideValue);
  number(QXOptionsImagePadding, s->imagePadding);
  number(QXOptionsTextPadding, s->textPadding);
  number(QXOptionsTableIconMaxSize, s->iconMaxSize);
  number(QXOptionsImageLeftPadding, s->imageLeftPadding);
  number(QXOptionsImageOffsetByY, s->imageOffsetByY);
  number(QXOptionsImageHeight, s->imageHeight);
  number(QXOptionsTableBadgeHeight, s->badgeHeight);
  number(QXOptionsBadgePosition, s->badgePosition);
  s->cellFont = G::fontOption(o, QXOptionsCellFont);
  // A cell font option replaces titleFont and is also kept in cellFont, so callers can tell
  // whether the option was set. The badge font and the separator color follow the same pattern.
  if (s->cellFont) s->titleFont = *s->cellFont;
  s->cellBadgeFont = G::fontOption(o, QXOptionsCellBadgeFont);
  if (s->cellBadgeFont) s->badgeFont = *s->cellBadgeFont;
  s->shadowColor = G::colorOption(o, QXOptionsCellShadowColor);
  s->selectionBackground = G::colorOption(o, QXOptionsSelectionBackground);
  color(QXOptionsCellBackground, s->cellBackground);
  s->separator = G::colorOption(o, QXOptionsTableSeparator);
  if (s->separator) s->separatorColor = *s->separator;
  color(QXOptionsCellFontColor, s->fontColor);
  return s;
}

double DW_QXMenuStyle::titleHeight(const std::string& title) const {
  // With the defaults the box is 270 - 50 - 30 = 190 wide. A width of zero or less is raised to 1.
  const double width = slideValue - imagePadding - 30;
  return ui::TextMetrics::boundingRectWithSize(title, titleFont, gfx::Size(width > 0 ? width : 1, 999)).size.height;
}
