/*
 * Names the keys of the slide-out menu's option dictionary and declares DW_QXSlideOutGlobals,
 * whose static functions build a dictionary of defaults and read single keys back as typed values.
 * The text of each constant is the dictionary key, so a value written and read through the same
 * constant always meets; the identifier itself is never stored. The menu container sets options
 * such as the cell font colour and reads them back through these readers while it lays out the
 * bottom bar, the menu button and the icons. A reader reports a missing value, or one of another
 * kind, as absent and leaves the fallback to the caller, for example value_or(false) for the
 * bordered-button flag.
 */
#pragma once
// The option keys of the slide-out menu, their defaults, and typed reading of
// an option dictionary. Values are stored as: bool, long long (integers),
// double, float, gfx::Color, ui::Font, std::shared_ptr<gfx::Image> and
// std::string; lengths are read back as 32-bit floats from any number.
#include <memory>
#include <optional>
#include <string>

#include "fnd/Dictionary.h"
#include "gfx/Color.h"
#include "ui/Font.h"

namespace gfx {
// Only declared here: imageOption names it through std::shared_ptr, which needs no complete type.
class Image;
}

// Offest is spelled this way in the key text too, so a dictionary key spelled Offset would not be
// found through this constant.
inline constexpr const char* QXOptionsTableOffestY = "QXOptionsTableOffestY";
inline constexpr const char* QXOptionsEnableGesture = "QXOptionsEnableGesture";
inline constexpr const char* QXOptionsEnableShadow = "QXOptionsEnableShadow";
inline constexpr const char* QXOptionsSetButtonDone = "QXOptionsSetButtonDone";
inline constexpr const char* QXOptionsUseBorderedButton = "QXOptionsUseBorderedButton";
inline constexpr const char* QXOptionsButtonIcon = "QXOptionsButtonIcon";
inline constexpr const char* QXOptionsUseDefaultTitles = "QXOptionsUseDefaultTitles";
inline constexpr const char* QXOptionsSlideValue = "QXOptionsSlideValue";
inline constexpr const char* QXOptionsBackground = "QXOptionsBackground";
inline constexpr const char* QXOptionsSelectionBackground = "QXOptionsSelectionBackground";
inline constexpr const char* QXOptionsImagePadding = "QXOptionsImagePadding";
// The identifier reads ImageLeftPadding but the key text is LeftImagePadding; lookups must use the
// constant, because the two spellings are different keys.
inline constexpr const char* QXOptionsImageLeftPadding = "QXOptionsLeftImagePadding";
inline constexpr const char* QXOptionsTextPadding = "QXOptionsTextPadding";
inline constexpr const char* QXOptionsBadgePosition = "QXOptionsBadgePosition";
inline constexpr const char* QXOptionsHeaderHeight = "QXOptionsHeaderHeight";
inline constexpr const char* QXOptionsHeaderFont = "QXOptionsHeaderFont";
inline constexpr const char* QXOptionsHeaderFontColor = "QXOptionsHeaderFontColor";
inline constexpr const char* QXOptionsHeaderShadowColor = "QXOptionsHeaderShadowColor";
inline constexpr const char* QXOptionsHeaderPadding = "QXOptionsHeaderPadding";
inline constexpr const char* QXOptionsHeaderGradientUp = "QXOptionsHeaderGradientUp";
inline constexpr const char* QXOptionsHeaderGradientDown = "QXOptionsHeaderGradientDown";
inline constexpr const char* QXOptionsHeaderSeparatorUpper = "QXOptionsHeaderSeparatorUpper";
inline constexpr const char* QXOptionsHeaderSeparatorLower = "QXOptionsHeaderSeparatorLower";
inline constexpr const char* QXOptionsCellFont = "QXOptionsCellFont";
inline constexpr const char* QXOptionsCellBadgeFont = "QXOptionsCellBadgeFont";
// updateMenuWithResponse writes the build's tint here, and tintedBundleIcon and accessoryIcon tint
// bundle icons with it.
inline constexpr const char* QXOptionsCellFontColor = "QXOptionsCellFontColor";
inline constexpr const char* QXOptionsCellBackground = "QXOptionsCellBackground";
inline constexpr const char* QXOptionsCellSeparatorUpper = "QXOptionsCellSeparatorUpper";
inline constexpr const char* QXOptionsCellSeparatorLower = "QXOptionsCellSeparatorLower";
// Read by bottomViewInit and recolourBottomBar for the bottom bar's background; the Selected key
// colours the cell behind the chosen bar button, and the StickySeparator key colours the
// half-point dividers between cells.
inline constexpr const char* QXOptionsTableMenuSticky = "QXOptionsTableMenuSticky";
inline constexpr const char* QXOptionsTableMenuStickySelected = "QXOptionsTableMenuStickySelected";
inline constexpr const char* QXOptionsTableSeparator = "QXOptionsTableSeparator";
inline constexpr const char* QXOptionsTableMenuStickySeparator = "QXOptionsTableMenuStickySeparator";
inline constexpr const char* QXOptionsCellShadowColor = "QXOptionsCellShadowColor";
inline constexpr const char* QXOptionsImageHeight = "QXOptionsImageHeight";
inline constexpr const char* QXOptionsImageOffsetByY = "QXOptionsImageOffsetByY";
inline constexpr const char* QXOptionsDisableMenuScroll = "QXOptionsDisableMenuScroll";
inline constexpr const char* QXOptionsAnimationShrink = "QXOptionsAnimationShrink";
inline constexpr const char* QXOptionsAnimationShrinkValue = "QXOptionsAnimationShrinkValue";
inline constexpr const char* QXOptionsAnimationDarken = "QXOptionsAnimationDarken";
inline constexpr const char* QXOptionsAnimationDarkenValue = "QXOptionsAnimationDarkenValue";
inline constexpr const char* QXOptionsAnimationDarkenColor = "QXOptionsAnimationDarkenColor";
inline constexpr const char* QXOptionsAnimationSlide = "QXOptionsAnimationSlide";
inline constexpr const char* QXOptionsAnimationSlidePercentage = "QXOptionsAnimationSlidePercentage";
inline constexpr const char* QXOptionsTableHeaderClass = "QXOptionsTableHeaderClass";
inline constexpr const char* QXOptionsTableCellClass = "QXOptionsTableCellClass";
inline constexpr const char* QXOptionsTableCellHeight = "QXOptionsTableCellHeight";
inline constexpr const char* QXOptionsTableIconMaxSize = "QXOptionsTableIconMaxSize";
inline constexpr const char* QXOptionsSlideoutTime = "QXOptionsSlideoutTime";
inline constexpr const char* QXOptionsTableBadgeHeight = "QXOptionsTableBadgeHeight";
inline constexpr const char* QXOptionsTableBackground = "QXOptionsTableBackground";

// Height of the menu's bottom bar; the menu table is shortened by it.
inline constexpr float QXOptionsTableMenuStickyHeight = 50.0f;

// Holds no state; every member is a static function over a dictionary the caller passes in.
class DW_QXSlideOutGlobals {
public:
  // A new dictionary of the fifty defaults; colours are looked up now in the
  // menu colour scheme.
  static fnd::Dictionary defaultOptions();

  // Typed reading of one option; nullopt when absent or of another kind.
  static std::optional<bool> boolOption(const fnd::Dictionary& o, const std::string& key);
  // Any number (bool, int, long long, double, float) as a 32-bit float.
  static std::optional<float> floatOption(const fnd::Dictionary& o, const std::string& key);
  // Callers pass the optional straight to setBackgroundColor, so an absent colour reaches the view
  // as nullopt rather than as a fallback.
  static std::optional<gfx::Color> colorOption(const fnd::Dictionary& o, const std::string& key);
  static std::optional<ui::Font> fontOption(const fnd::Dictionary& o, const std::string& key);
  // Unlike its siblings it returns a pointer, not an optional; setSlideMenuButton passes the
  // result straight to DWImageWithOverlayColor.
  static std::shared_ptr<gfx::Image> imageOption(const fnd::Dictionary& o, const std::string& key);
  static std::optional<std::string> stringOption(const fnd::Dictionary& o, const std::string& key);
};
