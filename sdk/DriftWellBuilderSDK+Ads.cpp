// Full-screen ad requests relayed to the ad SDK, the relay of its outcomes,
// and the process-wide cast state.
#include <cstdio>

#include "adsdk/DWIOSDK.h"
#include "fnd/Bundle.h"
#include "fnd/Calendar.h"
#include "fnd/Clock.h"
#include "fnd/NotificationCenter.h"
#include "fnd/ProcessState.h"
#include "fnd/Text.h"
#include "sdk/Common/DWCastFunctions.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "ui/Window.h"

namespace {

// Cast state that lives outside cast::CastState: only the volume kept by saveVolume.
struct CastExtras {
  float lastSavedVolume = 0;
};

// Dereferences the object that fnd::shared<CastExtras>() returns, so lastSavedVolume and
// saveVolume read and write that same object.
CastExtras& castExtras() { return *fnd::shared<CastExtras>(); }

// Posts a bare notification (no user info) on the default centre; used below to report ad
// failures.
void post(const char* name) { fnd::NotificationCenter::defaultCenter().post(name); }

// The logged-in user's profile when there is one worth targeting.
std::optional<nlohmann::json> targetingProfile() {
  auto user = DWUserManager::sharedManager();
  // A logged-out user gives nullopt, so the ad is requested without gender and age.
  if (!user->isUserLoggedIn()) return std::nullopt;
  auto profile = user->userProfile();
  // A missing or empty profile also counts as none, so the untargeted call is made.
  if (!profile || profile->isEmpty()) return std::nullopt;
  return profile->entry();
}

// Returns a copy of the value under key, or nullopt when the key is absent. For a non-object
// argument, find returns end(), so that also gives nullopt; a JSON null that is present is
// returned as a present null.
std::optional<nlohmann::json> field(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  return *it;
}

}  // namespace

// ===== Ad requests =====================================================================

void DriftWellBuilderSDK::showInterstitialAd(const fnd::Notification&) {
  auto config = DWConfigManager::sharedManager();
  // When ads are disabled, it returns silently without posting the error notification.
  if (!config->interstitialAdsEnabled()) return;
  const auto& appID = config->dwioAppIdInterstitial();
  const auto& unitID = config->dwioAdUnitIdInterstitial();
  // Missing or empty IDs post the show error instead of calling the ad SDK, and
  // isInterstitialPlaying is left untouched.
  if (IsEmpty(appID) || IsEmpty(unitID)) {
    post(kDWInterstitialShowVideoError);
    return;
  }
  // Set before the ad SDK is called; interstitialDidFinish clears it together with
  // didInterstitialStartPlaying.
  config->setIsInterstitialPlaying(true);
  if (auto profile = targetingProfile()) {
    DWIOSDK::showInterstitialAdWithAppIDAdUnitIDUserGenderUserAge(
        *appID, *unitID, genderSimbolFromGender(field(*profile, "gender")), ageFromBirthday(field(*profile, "dob")));
  } else {
    DWIOSDK::showInterstitialAdWithAppIDAdUnitID(*appID, *unitID);
  }
}

void DriftWellBuilderSDK::showPrerollAd(const fnd::Notification& notification) {
  auto config = DWConfigManager::sharedManager();
  if (!config->prerollAdsEnabled()) return;
  const auto& appID = config->dwioAppIdPreroll();
  const auto& unitID = config->dwioAdUnitIdPreroll();
  // The player's rectangle in the window, in the platform's text form; a
  // text that does not read as one gives the empty rectangle.
  const auto text = notification.userInfo.value<std::string>("rect");
  const gfx::Rect rect = text ? gfx::rectFromString(*text).value_or(gfx::Rect()) : gfx::Rect();
  // The rectangle is computed before this check but only used after it. Unlike the interstitial
  // path, no playing flag is set for pre-roll ads.
  if (IsEmpty(appID) || IsEmpty(unitID)) {
    post(kDWPrerollShowVideoError);
    return;
  }
  // The delegate window is the host view the pre-roll is placed in, at rect.
  std::shared_ptr<ui::View> host = delegateWindow();
  if (auto profile = targetingProfile()) {
    DWIOSDK::showPrerollAdInViewInRectAppIDAdUnitIDUserGenderUserAge(
        host, rect, *appID, *unitID, genderSimbolFromGender(field(*profile, "gender")),
        ageFromBirthday(field(*profile, "dob")));
  } else {
    DWIOSDK::showPrerollAdInViewInRectAppIDAdUnitID(host, rect, *appID, *unitID);
  }
}

void DriftWellBuilderSDK::interstitialDidStartPlaying() {
  auto config = DWConfigManager::sharedManager();
  // The view count is reset when the ad reports that it started playing, not when it is requested.
  config->setDidInterstitialStartPlaying(true);
  config->dwioInterstitialResetViewCount();
}

void DriftWellBuilderSDK::interstitialDidFinish() {
  auto config = DWConfigManager::sharedManager();
  // Both flags are cleared here, returning the config to its state before showInterstitialAd.
  config->setIsInterstitialPlaying(false);
  config->setDidInterstitialStartPlaying(false);
}

// Failure only posts the notification; neither playing flag is changed here.
void DriftWellBuilderSDK::interstitialDidFailed() { post(kDWInterstitialShowVideoError); }

void DriftWellBuilderSDK::prerollDidFailed() { post(kDWPrerollShowVideoError); }

// ===== Targeting ========================================================================

std::string DriftWellBuilderSDK::genderSimbolFromGender(const std::optional<nlohmann::json>& gender) {
  // A nullopt gender (no "gender" key in the profile) is passed to DWAdTargetingGender as it is.
  return DWAdTargetingGender(gender);
}

long DriftWellBuilderSDK::ageFromBirthday(const std::optional<nlohmann::json>& birthday) {
  return DWAdTargetingAge(birthday);
}

// ===== Cast state ==========================================================================

void DriftWellBuilderSDK::initChromecast() {
  // A missing Chromecast ID becomes the empty text, and the new scanner replaces any scanner
  // already in CastState.
  auto id = DWConfigManager::sharedManager()->chromecastID().value_or("");
  cast::CastState::current().deviceScanner = std::make_shared<cast::DeviceScanner>(id);
}

std::shared_ptr<cast::DeviceScanner> DriftWellBuilderSDK::deviceScanner() {
  // This getter and the setters below only read or replace shared pointers in
  // cast::CastState::current(), so every SDK instance sees the same cast state.
  return cast::CastState::current().deviceScanner;
}

std::shared_ptr<cast::DeviceManager> DriftWellBuilderSDK::deviceManager() {
  return cast::CastState::current().deviceManager;
}

void DriftWellBuilderSDK::setDeviceManager(std::shared_ptr<cast::DeviceManager> manager) {
  cast::CastState::current().deviceManager = std::move(manager);
}

std::shared_ptr<cast::Device> DriftWellBuilderSDK::selectedDevice() {
  return cast::CastState::current().selectedDevice;
}

void DriftWellBuilderSDK::setSelectedDevice(std::shared_ptr<cast::Device> device) {
  cast::CastState::current().selectedDevice = std::move(device);
}

std::shared_ptr<cast::MediaControlChannel> DriftWellBuilderSDK::mediaControlChannel() {
  return cast::CastState::current().mediaControlChannel;
}

void DriftWellBuilderSDK::setMediaControlChannel(std::shared_ptr<cast::MediaControlChannel> channel) {
  cast::CastState::current().mediaControlChannel = std::move(channel);
}

void DriftWellBuilderSDK::connectToDevice(const std::weak_ptr<cast::DeviceManagerDelegate>& delegate) {
  // The delegate is passed on as a weak_ptr, so this call does not keep it alive.
  DWConnectToSelectedCastDevice(delegate);
}

float DriftWellBuilderSDK::lastSavedVolume() { return castExtras().lastSavedVolume; }

// Only stores the value; nothing here applies it to a device.
void DriftWellBuilderSDK::saveVolume(float volume) { castExtras().lastSavedVolume = volume; }

void DriftWellBuilderSDK::stopChromecast() {
  // The local copy keeps the channel alive through the check and stop(), even if
  // setMediaControlChannel replaces the shared pointer.
  auto channel = cast::CastState::current().mediaControlChannel;
  // Without a connected channel, nothing happens. In either case, the channel and the other cast
  // pointers stay in CastState.
  if (channel && channel->isConnected()) channel->stop();
}

std::optional<cast::MediaInformation> DriftWellBuilderSDK::mediaInformation() const {
  // Returns a copy of the stored optional, so later setMediaInformation calls do not change it.
  return cast::CastState::current().mediaInformation;
}

void DriftWellBuilderSDK::setMediaInformation(std::optional<cast::MediaInformation> information) {
  cast::CastState::current().mediaInformation = std::move(information);
}
