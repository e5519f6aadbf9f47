#pragma once
// Colour helpers every screen uses: hex parsing, the application's leading
// and background colours, scheme lookups, shades and the text colour that
// reads on a background.
//
// The colours themselves live in the user defaults (see DWColorSchemes), so a
// lookup works at any time and falls back to the defaults below.
#include <string>
#include <string_view>

#include "gfx/Color.h"

// User-defaults keys of the colours.
inline constexpr const char* kDWLeadingColorKey = "DWLeadingColor";
inline constexpr const char* kDWBackgroundColorKey = "DWBackgroundColor";
inline constexpr const char* kDWHeaderColorsKey = "DWHeaderColors";
inline constexpr const char* kDWMenuColorsKey = "DWMenuColors";
inline constexpr const char* kDWVideoColorsKey = "DWVideoColors";
inline constexpr const char* kDWVideoListColorsKey = "DWVideoListColors";
inline constexpr const char* kDWSettingsColorsKey = "DWSettingsColors";

// Defaults when nothing is stored.
inline constexpr const char* kDWDefaultLeadingHex = "333333";
inline constexpr const char* kDWDefaultBackgroundHex = "5C5C5C";
inline constexpr const char* kDWDefaultElementHex = "333333";

// An opaque colour from a six-digit hex text ("38536E"). White space around
// the text is trimmed and case ignored; a leading "0x" is dropped; a shorter
// text made of one repeated character is widened to six ("F", "333"). Any
// other text (a leading "#" included) gives the system grey colour. Each pair
// is read as far as its hex digits go ("1G" reads 1).
gfx::Color colorWithHexString(std::string_view hex);

// The stored leading / background colour, or 333333 / 5C5C5C.
gfx::Color DWLeadingColor();
gfx::Color DWBackgroundColor();
// The colour stored under [schemeKey][elementKey] in the user defaults, or
// 333333 when either is missing (or not a text).
gfx::Color DWColorForUIElement(const std::string& schemeKey, const std::string& elementKey);

// The colour with its HSB brightness multiplied by `factor`, capped at 1;
// hue, saturation and alpha kept.
gfx::Color DWLighterColorFromColor(const gfx::Color& color, float factor);
// The colour with its HSB brightness multiplied by `factor` (below 1 darkens).
gfx::Color DWDarkerColorFromColor(const gfx::Color& color, float factor);

// Perceived brightness on 0...255: (299 R + 587 G + 114 B) / 1000 with the
// components on 0...255. Grey colours use their level for all three.
double DWPerceivedBrightness(const gfx::Color& color);
// True when the perceived brightness is below 125.
bool DWIsDarkColor(const gfx::Color& color);
// Black on backgrounds of brightness 125 or more, white otherwise.
gfx::Color DWTextColorFromBackgroundColor(const gfx::Color& color);

// Whether two colours are the same once grey ones are read as RGB.
bool DWIsEqualColorToColor(const gfx::Color& color, const gfx::Color& otherColor);
// The status bar style that reads on a header of this colour: 0 (dark text),
// or for white text 1 (from system 7 on) or 2.
int DWStatusBarStyleForHeaderColor(const gfx::Color& headerBackground);
