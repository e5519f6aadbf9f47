/*
 * Keeps the colour schemes in the user defaults and answers colour and shade lookups from them.
 * parseColorSchema rebuilds five in-memory schemes from the description, corrects each hex text
 * and writes every scheme to the user defaults. The leading and background colours and the scheme
 * lookups then read only the user defaults through the shared colour functions, so they do not
 * depend on parseColorSchema having run in this process. videoListOpacity alone reads the
 * in-memory video list scheme. The shade helpers pick lighter or darker by whether the colour
 * counts as dark.
 */
#include "sdk/Managers/DWColorSchemes.h"

#include "fnd/Json.h"
#include "fnd/UserDefaults.h"
#include "sdk/Common/DWColorFunctions.h"

namespace {

// The one video-list key whose value is not a colour: parseColorSchema stores it uncorrected and
// videoListOpacity reads it as a number.
constexpr const char* kOpacityKey = "video_list_opacity";

// Every scheme write goes through here, so each value is synchronized right after it is set.
void store(const char* key, const nlohmann::json& value) {
  auto defaults = fnd::UserDefaults::standard();
  defaults->setObject(key, value);
  defaults->synchronize();
}

// Null, "", [] and {} count as empty; numbers and booleans never do, so a stored 0 gives opacity 0
// rather than -1.
bool isEmptyValue(const nlohmann::json& value) {
  if (value.is_null()) return true;
  if (value.is_string()) return value.get_ref<const std::string&>().empty();
  if (value.is_array() || value.is_object()) return value.empty();
  return false;
}

}  // namespace

// Only exact matches are replaced, and this is checked before "#" is removed: "#000000" comes back
// as "000000", and lower-case "ffffff" passes through unchanged.
std::string DWColorSchemes::correctedHexColorForColor(const std::string& hex) const {
  if (hex == "000000") return "191919";
  if (hex == "FFFFFF") return "FEFEFE";
  std::string text = hex;
  if (auto pos = text.find('#'); pos != std::string::npos) text.erase(pos, 1);
  return text;
}

void DWColorSchemes::setLeadingColor(const std::string& hex) {
  auto defaults = fnd::UserDefaults::standard();
  defaults->setString(kDWLeadingColorKey, hex);
  defaults->synchronize();
}

void DWColorSchemes::setBackgroundColor(const std::string& hex) {
  auto defaults = fnd::UserDefaults::standard();
  defaults->setString(kDWBackgroundColorKey, hex);
  defaults->synchronize();
}

gfx::Color DWColorSchemes::leadingColor() const { return DWLeadingColor(); }
gfx::Color DWColorSchemes::backgroundColor() const { return DWBackgroundColor(); }

void DWColorSchemes::parseColorSchema(const nlohmann::json& androidUI) {
  if (!androidUI.is_object()) return;
  // Each call starts the five schemes afresh, so keys from an earlier description do not survive
  // into the stored schemes.
  headerColors_ = nlohmann::json::object();
  menuColors_ = nlohmann::json::object();
  videoColors_ = nlohmann::json::object();
  videoListColors_ = nlohmann::json::object();
  settingsColors_ = nlohmann::json::object();

  auto corrected = [this](const nlohmann::json& value) {
    // Only texts are colours; anything else is kept as it came and reads as
    // the default colour.
    return value.is_string() ? nlohmann::json(correctedHexColorForColor(value.get<std::string>())) : value;
  };
  for (const auto& [key, value] : androidUI.items()) {
    // Prefixes are found anywhere in the key and tried in this order, so "menu_header_bg" lands in
    // the header scheme, and a key containing both "video_detail_" and "video_list_" goes to video
    // detail.
    if (key.find("header_") != std::string::npos) {
      (*headerColors_)[key] = corrected(value);
    } else if (key.find("menu_") != std::string::npos) {
      (*menuColors_)[key] = corrected(value);
    } else if (key.find("video_detail_") != std::string::npos) {
      (*videoColors_)[key] = corrected(value);
    } else if (key.find("video_list_") != std::string::npos) {
      (*videoListColors_)[key] = key == kOpacityKey ? value : corrected(value);
    } else if (key.find("settings_") != std::string::npos) {
      (*settingsColors_)[key] = corrected(value);
    }
  }
  // Each stored scheme is replaced whole, with an empty object when the description had no key for
  // it.
  setHeaderColors(*headerColors_);
  setMenuColors(*menuColors_);
  setVideoColors(*videoColors_);
  setVideoListColors(*videoListColors_);
  setSettingsColors(*settingsColors_);
}

void DWColorSchemes::setHeaderColors(const nlohmann::json& colors) { store(kDWHeaderColorsKey, colors); }
void DWColorSchemes::setMenuColors(const nlohmann::json& colors) { store(kDWMenuColorsKey, colors); }
void DWColorSchemes::setVideoColors(const nlohmann::json& colors) { store(kDWVideoColorsKey, colors); }
void DWColorSchemes::setVideoListColors(const nlohmann::json& colors) { store(kDWVideoListColorsKey, colors); }
void DWColorSchemes::setSettingsColors(const nlohmann::json& colors) { store(kDWSettingsColorsKey, colors); }

gfx::Color DWColorSchemes::headerColorForSpecifier(const std::string& specifier) const {
  // The specifier comes without its prefix: "title" looks up "header_title" in the stored header
  // scheme.
  return DWColorForUIElement(kDWHeaderColorsKey, "header_" + specifier);
}
gfx::Color DWColorSchemes::menuColorForSpecifier(const std::string& specifier) const {
  return DWColorForUIElement(kDWMenuColorsKey, "menu_" + specifier);
}
gfx::Color DWColorSchemes::videoColorForSpecifier(const std::string& specifier) const {
  return DWColorForUIElement(kDWVideoColorsKey, "video_detail_" + specifier);
}
gfx::Color DWColorSchemes::videoListColorForSpecifier(const std::string& specifier) const {
  return DWColorForUIElement(kDWVideoListColorsKey, "video_list_" + specifier);
}
gfx::Color DWColorSchemes::settingsColorForSpecifier(const std::string& specifier) const {
  return DWColorForUIElement(kDWSettingsColorsKey, "settings_" + specifier);
}
gfx::Color DWColorSchemes::colorForUIElement(const std::string& schemeKey, const std::string& elementKey) const {
  return DWColorForUIElement(schemeKey, elementKey);
}

long long DWColorSchemes::videoListOpacity() const {
  // Reads only the scheme parsed in this run, so before parseColorSchema it is -1 even when the
  // user defaults hold an opacity.
  if (!videoListColors_) return -1;
  const nlohmann::json* value = fnd::jsonValue(*videoListColors_, kOpacityKey);
  if (!value || isEmptyValue(*value)) return -1;
  // Integer division: a stored 250 gives 2.
  return fnd::jsonIntegerValue(*value) / 100;
}

gfx::Color DWColorSchemes::shiftOneShadeWithColor(const std::optional<gfx::Color>& color) const {
  return shiftShadeWithMultiplier(0.125f, color);
}
gfx::Color DWColorSchemes::shiftTwoShadesWithColor(const std::optional<gfx::Color>& color) const {
  return shiftShadeWithMultiplier(0.25f, color);
}
gfx::Color DWColorSchemes::shiftThreeShadesWithColor(const std::optional<gfx::Color>& color) const {
  return shiftShadeWithMultiplier(0.5f, color);
}
gfx::Color DWColorSchemes::shiftFourShadesWithColor(const std::optional<gfx::Color>& color) const {
  return shiftShadeWithMultiplier(0.75f, color);
}
gfx::Color DWColorSchemes::shiftFiveShadesWithColor(const std::optional<gfx::Color>& color) const {
  return shiftShadeWithMultiplier(0.99f, color);
}

gfx::Color DWColorSchemes::shiftShadeWithMultiplier(float multiplier, const std::optional<gfx::Color>& color) const {
  const gfx::Color c = color ? *color : DWBackgroundColor();
  // Dark colours are brightened by 1 + m, so three shades (0.5) multiply brightness by 1.5; a
  // light colour shifted three shades is darkened by 1 - 0.25 = 0.75.
  if (DWIsDarkColor(c)) return DWLighterColorFromColor(c, 1 + multiplier);
  // Light colours: half the multiplier comes off the brightness, so five
  // shades (0.99) take it to about half.
  return DWDarkerColorFromColor(c, 1 - multiplier / 2);
}
