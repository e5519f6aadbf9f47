/*
 * Parses hex colour text and derives colours from it for the screens. The stored colours are read
 * from the user defaults on each call and fall back to fixed hex defaults; every lookup goes
 * through colorWithHexString. The brightness helpers share DWPerceivedBrightness and its threshold
 * of 125, so DWIsDarkColor, DWTextColorFromBackgroundColor and DWStatusBarStyleForHeaderColor
 * agree: a dark colour gets white text.
 */
#include "sdk/Common/DWColorFunctions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "fnd/Device.h"
#include "fnd/Json.h"
#include "fnd/UserDefaults.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of the leading hex digits of a pair (0 when it starts with none).
unsigned pairValue(std::string_view pair) {
  unsigned value = 0;
  for (char c : pair) {
    int d = hexDigit(c);
    if (d < 0) break;
    value = value * 16 + static_cast<unsigned>(d);
  }
  return value;
}

float component(unsigned value) { return static_cast<float>(value) / 255.0f; }

}  // namespace

gfx::Color colorWithHexString(std::string_view hex) {
  const gfx::Color grey = gfx::Color::grayColor();
  std::size_t begin = 0;
  std::size_t end = hex.size();
  while (begin < end && isBlank(hex[begin])) ++begin;
  while (end > begin && isBlank(hex[end - 1])) --end;
  std::string text(hex.substr(begin, end - begin));
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  if (text.empty()) return grey;
  // The widening comes before the prefix check. "333" becomes "333333", and "ABC" is grey because
  // its characters differ.
  if (text.size() < 6) {
    if (!std::all_of(text.begin(), text.end(), [&](char c) { return c == text[0]; })) return grey;
    text = std::string(6, text[0]);
  }
  // The prefix is stripped only after widening, so "0x38536E" works, while "0X333" (five
  // characters, not all the same) is grey. "#333333" keeps seven characters and is grey too.
  if (text.rfind("0X", 0) == 0) text.erase(0, 2);
  if (text.size() != 6) return grey;

  const std::string_view digits(text);
  return gfx::Color::rgb(component(pairValue(digits.substr(0, 2))), component(pairValue(digits.substr(2, 2))),
                         component(pairValue(digits.substr(4, 2))), 1);
}

gfx::Color DWLeadingColor() {
  auto stored = fnd::UserDefaults::standard()->stringForKey(kDWLeadingColorKey);
  return colorWithHexString(stored ? *stored : kDWDefaultLeadingHex);
}

gfx::Color DWBackgroundColor() {
  auto stored = fnd::UserDefaults::standard()->stringForKey(kDWBackgroundColorKey);
  return colorWithHexString(stored ? *stored : kDWDefaultBackgroundHex);
}

gfx::Color DWColorForUIElement(const std::string& schemeKey, const std::string& elementKey) {
  std::optional<std::string> hex;
  // A missing scheme, or an element that fnd::jsonString gives nothing for, leaves hex empty, and
  // the default is used.
  if (auto scheme = fnd::UserDefaults::standard()->objectForKey(schemeKey)) hex = fnd::jsonString(*scheme, elementKey);
  return colorWithHexString(hex ? *hex : kDWDefaultElementHex);
}

gfx::Color DWLighterColorFromColor(const gfx::Color& color, float factor) {
  double h = 0, s = 0, b = 0, a = 0;
  // A colour that cannot give HSB values is returned unchanged.
  if (!color.getHue(h, s, b, a)) return color;
  return gfx::Color::hsb(h, s, std::min(b * factor, 1.0), a);
}

gfx::Color DWDarkerColorFromColor(const gfx::Color& color, float factor) {
  double h = 0, s = 0, b = 0, a = 0;
  if (!color.getHue(h, s, b, a)) return color;
  return gfx::Color::hsb(h, s, b * factor, a);
}

double DWPerceivedBrightness(const gfx::Color& color) {
  double r = 0, g = 0, b = 0, a = 0;
  color.getRed(r, g, b, a);
  // For 7D7D7D each component is 125/255, so this gives 125 × (299 + 587 + 114) / 1000 = 125. That
  // is not dark, and it gets black text.
  const double brightness = (r * 255 * 299 + g * 255 * 587 + b * 255 * 114) / 1000;
  // Hex colours are stored as 32-bit fractions of 255: round away the noise so
  // that 7D7D7D is exactly 125.
  return std::round(brightness * 1e3) / 1e3;
}

bool DWIsDarkColor(const gfx::Color& color) { return DWPerceivedBrightness(color) < 125; }

gfx::Color DWTextColorFromBackgroundColor(const gfx::Color& color) {
  return DWPerceivedBrightness(color) >= 125 ? gfx::Color::blackColor() : gfx::Color::whiteColor();
}

bool DWIsEqualColorToColor(const gfx::Color& color, const gfx::Color& otherColor) {
  auto toRGB = [](const gfx::Color& c) {
    // A grey colour is turned into RGB with the same levels before comparing, so a grey and an RGB
    // colour of equal levels compare equal.
    if (!c.isGrey()) return c;
    double r = 0, g = 0, b = 0, a = 0;
    c.getRed(r, g, b, a);
    return gfx::Color::rgb(r, g, b, a);
  };
  return toRGB(color) == toRGB(otherColor);
}

int DWStatusBarStyleForHeaderColor(const gfx::Color& headerBackground) {
  if (DWIsEqualColorToColor(DWTextColorFromBackgroundColor(headerBackground), gfx::Color::whiteColor())) {
    // White text gives 1 from system version 7 on and 2 before it; black text gives 0.
    return fnd::Device::systemVersionNumber() >= 7.0 ? 1 : 2;
  }
  return 0;
}
