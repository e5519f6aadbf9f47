/*
 * Builds the default option dictionary and reads typed values back out of any option dictionary.
 * defaultOptions takes its colors from the menu color schemes by specifier. It stores numbers as a
 * mix of double, long long and float. floatOption therefore tries each numeric type in turn, and
 * boolOption falls back to floatOption.
 */
#include "sdk/QXSlideOut/DW_QXSlideOutGlobals.h"

#include "gfx/Image.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Managers/DWColorSchemes.h"

fnd::Dictionary DW_QXSlideOutGlobals::defaultOptions() {
  // One scheme object serves every menu color lookup below; the lambda only passes the specifier
  // through.
  const DWColorSchemes schemes;
  auto menu = [&](const char* specifier) { return schemes.menuColorForSpecifier(specifier); };
  const gfx::Color clear = gfx::Color::clearColor();
  const ui::Font helvetica18 = ui::Font::fontWithName("Helvetica", 18);
  fnd::Dictionary o;
  o.set(QXOptionsTableOffestY, 0.0);
  o.set(QXOptionsEnableGesture, true);
  o.set(QXOptionsEnableShadow, true);
  o.set(QXOptionsSetButtonDone, false);
  o.set(QXOptionsUseBorderedButton, false);
  o.set(QXOptionsButtonIcon, DWGetImageFromBundle("DWIconSlide.png"));
  o.set(QXOptionsUseDefaultTitles, true);
  // Whole numbers are stored as long long and fractions as double, but the slide percentage is
  // stored as float. Numeric options therefore have to be read through floatOption, not through
  // one typed get.
  o.set(QXOptionsSlideValue, 270LL);
  o.set(QXOptionsBackground, menu("background"));
  o.set(QXOptionsSelectionBackground, menu("background_selected"));
  o.set(QXOptionsImagePadding, 50LL);
  o.set(QXOptionsImageLeftPadding, 0LL);
  o.set(QXOptionsTextPadding, 20LL);
  o.set(QXOptionsBadgePosition, 220LL);
  o.set(QXOptionsHeaderHeight, 30LL);
  o.set(QXOptionsHeaderFont, helvetica18);
  o.set(QXOptionsHeaderFontColor, menu("group_text"));
  o.set(QXOptionsHeaderShadowColor, clear);
  o.set(QXOptionsHeaderPadding, 10LL);
  o.set(QXOptionsHeaderGradientUp, menu("group_background"));
  o.set(QXOptionsHeaderGradientDown, menu("group_background"));
  o.set(QXOptionsHeaderSeparatorUpper, clear);
  o.set(QXOptionsHeaderSeparatorLower, clear);
  o.set(QXOptionsCellFont, helvetica18);
  o.set(QXOptionsCellBadgeFont, ui::Font::fontWithName("Helvetica", 12));
  o.set(QXOptionsCellFontColor, menu("channel_text"));
  o.set(QXOptionsCellBackground, menu("background"));
  o.set(QXOptionsCellSeparatorUpper, clear);
  o.set(QXOptionsCellSeparatorLower, clear);
  o.set(QXOptionsTableMenuSticky, menu("sticky"));
  o.set(QXOptionsTableMenuStickySelected, menu("sticky_selected"));
  o.set(QXOptionsTableSeparator, menu("channel_separator"));
  o.set(QXOptionsTableMenuStickySeparator, menu("sticky_separator"));
  o.set(QXOptionsCellShadowColor, clear);
  o.set(QXOptionsImageHeight, 44LL);
  o.set(QXOptionsImageOffsetByY, 0LL);
  o.set(QXOptionsDisableMenuScroll, false);
  o.set(QXOptionsAnimationShrink, true);
  o.set(QXOptionsAnimationShrinkValue, 0.3);
  o.set(QXOptionsAnimationDarken, true);
  o.set(QXOptionsAnimationDarkenValue, 0.7);
  o.set(QXOptionsAnimationDarkenColor, gfx::Color::blackColor());
  o.set(QXOptionsAnimationSlide, false);
  o.set(QXOptionsAnimationSlidePercentage, 0.3f);
  o.set(QXOptionsTableHeaderClass, std::string("DW_QXSlideTableHeader"));
  o.set(QXOptionsTableCellClass, std::string("DW_QXSlideTableCell"));
  o.set(QXOptionsTableCellHeight, 44LL);
  o.set(QXOptionsTableIconMaxSize, 25LL);
  o.set(QXOptionsSlideoutTime, 0.15);
  o.set(QXOptionsTableBadgeHeight, 20LL);
  return o;
}

std::optional<bool> DW_QXSlideOutGlobals::boolOption(const fnd::Dictionary& o, const std::string& key) {
  // A stored bool wins. Otherwise any number reads as true unless it is zero: 0.3 gives true and
  // 0LL gives false.
  if (auto b = o.get<bool>(key)) return *b;
  if (auto f = floatOption(o, key)) return *f != 0;
  return std::nullopt;
}

std::optional<float> DW_QXSlideOutGlobals::floatOption(const fnd::Dictionary& o, const std::string& key) {
  // The types are tried in a fixed order, and the first one found is converted to float. A bool
  // reads as 1 or 0, and a long long beyond float precision loses its low digits.
  if (auto v = o.get<double>(key)) return static_cast<float>(*v);
  if (auto v = o.get<float>(key)) return *v;
  if (auto v = o.get<long long>(key)) return static_cast<float>(*v);
  if (auto v = o.get<int>(key)) return static_cast<float>(*v);
  if (auto v = o.get<long>(key)) return static_cast<float>(*v);
  if (auto v = o.get<bool>(key)) return *v ? 1.0f : 0.0f;
  return std::nullopt;
}

std::optional<gfx::Color> DW_QXSlideOutGlobals::colorOption(const fnd::Dictionary& o, const std::string& key) {
  return o.value<gfx::Color>(key);
}

std::optional<ui::Font> DW_QXSlideOutGlobals::fontOption(const fnd::Dictionary& o, const std::string& key) {
  return o.value<ui::Font>(key);
}

std::shared_ptr<gfx::Image> DW_QXSlideOutGlobals::imageOption(const fnd::Dictionary& o, const std::string& key) {
  // An absent key gives a null pointer, not an empty optional, so callers test the pointer itself.
  if (auto p = o.get<std::shared_ptr<gfx::Image>>(key)) return *p;
  return nullptr;
}

std::optional<std::string> DW_QXSlideOutGlobals::stringOption(const fnd::Dictionary& o, const std::string& key) {
  return o.value<std::string>(key);
}
