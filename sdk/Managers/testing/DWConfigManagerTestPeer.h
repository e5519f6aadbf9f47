/*
 * Exposes DWConfigManager's internal fields to tests as static readers that take the manager and
 * return the field directly. Flags and counters come back by value as a snapshot. Optionals and
 * images come back as references into the manager: they stay valid only while that manager lives,
 * and they show any later change to it. Nothing here writes to the manager, and nothing here
 * interprets the values.
 */
#pragma once
// What tests read of DWConfigManager beyond what callers use.
// Application code never includes this header.
#include "sdk/Managers/DWConfigManager.h"

class DWConfigManagerTestPeer {
public:
  static bool hideSignupScreen(const DWConfigManager& manager) { return manager.areHideSignUp_; }
  static bool disableFBLoginForATV(const DWConfigManager& manager) { return manager.disableFBLoginForATV_; }
  static bool atvAutoplayEnabled(const DWConfigManager& manager) { return manager.atvAutoplayEnabled_; }
  static bool isAtvSliderEnabled(const DWConfigManager& manager) { return manager.isAtvSliderEnabled_; }
  // A reference into the manager; copy it if the test keeps it after the manager is gone.
  static const std::optional<nlohmann::json>& timeUntilNextVideo(const DWConfigManager& manager) {
    return manager.timeUntilNextVideo_;
  }
  static std::int32_t rateMeLater(const DWConfigManager& manager) { return manager.rateMeLater_; }
  // Returns a reference to the manager's own shared_ptr, so it adds no ownership of the image.
  static const std::shared_ptr<gfx::Image>& homeBackgroundImage(const DWConfigManager& manager) {
    return manager.homeBackgroundImage_;
  }
  static bool areAdsEnabled(const DWConfigManager& manager) { return manager.areAdsEnabled_; }
  static const std::optional<std::string>& dwioAppIdBanner(const DWConfigManager& manager) {
    return manager.dwioAppIdBanner_;
  }
  static std::uint64_t dwioAdFrequencyInterstitial(const DWConfigManager& manager) {
    return manager.dwioAdFrequencyInterstitial_;
  }
  static std::uint64_t dwioAdFrequencyPreroll(const DWConfigManager& manager) {
    return manager.dwioAdFrequencyPreroll_;
  }
  static std::uint64_t dwioCurrentViewInterstitialCount(const DWConfigManager& manager) {
    return manager.dwioCurrentViewInterstitialCount_;
  }
  static std::uint64_t dwioCurrentViewPrerollCount(const DWConfigManager& manager) {
    return manager.dwioCurrentViewPrerollCount_;
  }
  static bool isInterstitialPlaying(const DWConfigManager& manager) { return manager.isInterstitialPlaying_; }
  static bool didInterstitialStartPlaying(const DWConfigManager& manager) {
    return manager.didInterstitialStartPlaying_;
  }
};
