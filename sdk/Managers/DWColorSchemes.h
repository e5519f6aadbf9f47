#pragma once
// The colour schemes of the build description: the leading and background
// colours and five schemes (header, menu, video detail, video list, settings)
// kept as hex texts in the user defaults, and the lookups every screen uses.
//
// DWConfigManager offers these operations as its own (it derives from this
// class); they are kept here so that the colour rules live in one place.
//
// Stored hex texts are corrected first: "000000" becomes "191919", "FFFFFF"
// becomes "FEFEFE" (upper case only), otherwise the first "#" is removed.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "gfx/Color.h"

class DWColorSchemes {
public:
  virtual ~DWColorSchemes() = default;

  // "000000" → "191919", "FFFFFF" → "FEFEFE"; otherwise the first "#" is
  // removed wherever it stands; otherwise the text as it is.
  std::string correctedHexColorForColor(const std::string& hex) const;

  // Write "DWLeadingColor" / "DWBackgroundColor".
  void setLeadingColor(const std::string& hex);
  void setBackgroundColor(const std::string& hex);
  gfx::Color leadingColor() const;
  gfx::Color backgroundColor() const;

  // Sorts every key of the build description's "androidUI" object into its
  // scheme by the first prefix it contains ("header_", "menu_",
  // "video_detail_", "video_list_", "settings_"), corrects the values (not
  // "video_list_opacity", kept as it came) and replaces the five stored
  // schemes. Keys with none of the prefixes are ignored. A value that is not
  // an object changes nothing.
  void parseColorSchema(const nlohmann::json& androidUI);

  // The schemes parsed in this run (nullopt before parseColorSchema); the
  // lookups below read the user defaults instead.
  const std::optional<nlohmann::json>& headerColors() const { return headerColors_; }
  const std::optional<nlohmann::json>& menuColors() const { return menuColors_; }
  const std::optional<nlohmann::json>& videoColors() const { return videoColors_; }
  const std::optional<nlohmann::json>& videoListColors() const { return videoListColors_; }
  const std::optional<nlohmann::json>& settingsColors() const { return settingsColors_; }
  // Write the scheme to the user defaults only (the fields above are not
  // touched).
  void setHeaderColors(const nlohmann::json& colors);
  void setMenuColors(const nlohmann::json& colors);
  void setVideoColors(const nlohmann::json& colors);
  void setVideoListColors(const nlohmann::json& colors);
  void setSettingsColors(const nlohmann::json& colors);

  // The stored colour of prefix + specifier in the scheme, 333333 when none.
  gfx::Color headerColorForSpecifier(const std::string& specifier) const;
  gfx::Color menuColorForSpecifier(const std::string& specifier) const;
  gfx::Color videoColorForSpecifier(const std::string& specifier) const;
  gfx::Color videoListColorForSpecifier(const std::string& specifier) const;
  gfx::Color settingsColorForSpecifier(const std::string& specifier) const;
  // DWColorForUIElement of a scheme key and a full element key.
  gfx::Color colorForUIElement(const std::string& schemeKey, const std::string& elementKey) const;

  // This run's "video_list_opacity" read as an integer and divided by 100
  // (truncating): 100 → 1, 99 → 0; -1 when missing or empty.
  long long videoListOpacity() const;

  // Shades: dark colours get lighter (brightness × (1 + m)), light colours
  // darker, more so for larger multipliers. nullopt stands for
  // DWBackgroundColor().
  gfx::Color shiftOneShadeWithColor(const std::optional<gfx::Color>& color) const;    // m = 0.125
  gfx::Color shiftTwoShadesWithColor(const std::optional<gfx::Color>& color) const;   // m = 0.25
  gfx::Color shiftThreeShadesWithColor(const std::optional<gfx::Color>& color) const; // m = 0.5
  gfx::Color shiftFourShadesWithColor(const std::optional<gfx::Color>& color) const;  // m = 0.75
  gfx::Color shiftFiveShadesWithColor(const std::optional<gfx::Color>& color) const;  // m = 0.99
  gfx::Color shiftShadeWithMultiplier(float multiplier, const std::optional<gfx::Color>& color) const;

private:
  std::optional<nlohmann::json> headerColors_;
  std::optional<nlohmann::json> menuColors_;
  std::optional<nlohmann::json> videoColors_;
  std::optional<nlohmann::json> videoListColors_;
  std::optional<nlohmann::json> settingsColors_;
};
