#pragma once
// What tests read of DWColorSchemes beyond what callers use.
// Application code never includes this header.
#include "sdk/Managers/DWColorSchemes.h"

class DWColorSchemesTestPeer {
public:
  // The schemes parsed in this run (nullopt before parseColorSchema).
  static const std::optional<nlohmann::json>& headerColors(const DWColorSchemes& schemes) {
    return schemes.headerColors_;
  }
  static const std::optional<nlohmann::json>& menuColors(const DWColorSchemes& schemes) { return schemes.menuColors_; }
  static const std::optional<nlohmann::json>& videoColors(const DWColorSchemes& schemes) {
    return schemes.videoColors_;
  }
  static const std::optional<nlohmann::json>& videoListColors(const DWColorSchemes& schemes) {
    return schemes.videoListColors_;
  }
  static const std::optional<nlohmann::json>& settingsColors(const DWColorSchemes& schemes) {
    return schemes.settingsColors_;
  }
};
