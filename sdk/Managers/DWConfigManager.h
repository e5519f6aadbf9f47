#pragma once
// The process-wide store of everything the application learns about itself
// at run time: the build description and the flags derived from it, the logo
// and rating settings, the social networks' application keys (deciphered
// from the build description, kept in memory only), the colour schemes
// (DWColorSchemes), the ad settings and view counters, the channel list, the
// push queue, the glue to the Instagram, Tumblr and Facebook clients, and a
// few images kept in the documents folder.
//
// Everything runs on the main thread. Values that survive a restart (logo
// address and data, rating count, colours, home page content, the Tumblr
// blog host) are kept in the user defaults, one key each.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "fnd/Data.h"
#include "gfx/Color.h"
#include "gfx/Image.h"
#include "sdk/DataObjects/DWChannel.h"
#include "sdk/Managers/DWColorSchemes.h"
#include "social/Instagram.h"
#include "social/TumblrClient.h"

class DWConfigManager : public DWColorSchemes,
                        public social::InstagramSessionDelegate,
                        public social::InstagramRequestDelegate,
                        public std::enable_shared_from_this<DWConfigManager> {
public:
  // Notification names and user-defaults keys.
  static constexpr const char* kContentFinishedLoadingNotification = "content has finished loading";
  static constexpr const char* kInstagramDidLoginNotification = "DWInstagramDidLoginNotification";
  static constexpr const char* kLogoImageUrlKey = "DWLogoImageUrl";
  static constexpr const char* kLogoImageDataKey = "logoImageData";
  static constexpr const char* kRateMeCountKey = "rateMeCount";
  static constexpr const char* kTumblrBaseHostnameKey = "TUMBLR_BASE_HOSTNAME";
  static constexpr const char* kHomePageContentKey = "homePageContent";
  static constexpr std::uint64_t kStartAdFrequency = 9999;
  static constexpr std::uint64_t kDefaultInFeedFrequency = 20;

  DWConfigManager();
  ~DWConfigManager() override;

  static std::shared_ptr<DWConfigManager> sharedManager();

  // --- Build description ----------------------------------------------------
  // Stores the reply and recomputes every flag, the logo address, the colours
  // and the social keys from it.
  void setBuildInfo(const nlohmann::json& reply);
  nlohmann::json& storedBuildInfo() { return storedBuildInfo_; }
  nlohmann::json& getBuildInfo() { return storedBuildInfo_; }
  void setStoredBuildInfo(nlohmann::json info) { storedBuildInfo_ = std::move(info); }

  // The first 16 characters of the application key.
  std::string decryptKey() const;
  // A social key of the build description deciphered (AES-128 ECB, key from
  // decryptKey(), junk outside ASCII 32...126 dropped); "" for nullopt or for
  // anything that does not decipher. The result is a secret: never log it.
  std::string decrypt(const std::optional<std::string>& text) const;
  // The enciphered text (standard Base64; other characters skipped)
  // deciphered with AES-128 in ECB mode without padding removal, the key
  // being the key text's UTF-8 bytes, at most 16, zero-filled to 16; read as
  // UTF-8. Nothing when it does not decipher or is no UTF-8 text. With
  // `checkPadding` the PKCS#7 padding is checked and removed: a wrong key or
  // a damaged text then gives nothing rather than garbage.
  static std::optional<std::string> AES128DecryptWithKey(const std::string& text, const std::string& key,
                                                         bool checkPadding = false);
  // The text without any character outside the printable ASCII range 32...126.
  static std::string removeJunkFromString(const std::string& text);

  // A TV background: an image address, a colour, or nothing (monostate).
  using Background = std::variant<std::monostate, std::string, gfx::Color>;
  Background getBackgroundForScreen(const std::string& screen, const std::string& imageScreen) const;

  // Posts "content has finished loading" with the store as object.
  void finish();
  bool DWIOSVersionIsAtLeast(int majorVersion) const;

  nlohmann::json& landingPageContent() { return landingPageContent_; }
  void setLandingPageContent(nlohmann::json value) { landingPageContent_ = std::move(value); }
  const std::shared_ptr<DWChannel>& defaultChannel() const { return defaultChannel_; }
  void setDefaultChannel(std::shared_ptr<DWChannel> channel) { defaultChannel_ = std::move(channel); }
  const std::optional<std::string>& appKey() const { return appKey_; }
  void setAppKey(std::optional<std::string> key) { appKey_ = std::move(key); }
  const std::optional<std::string>& applicationName() const { return applicationName_; }
  void setApplicationName(std::optional<std::string> name) { applicationName_ = std::move(name); }
  const std::optional<std::string>& simulatorAccessToken() const { return simulatorAccessToken_; }
  void setSimulatorAccessToken(std::optional<std::string> token) { simulatorAccessToken_ = std::move(token); }

  // Flags of the build description.
  bool homeEnabled() const { return areHomeEnabled_; }
  void setAreHomeEnabled(bool v) { areHomeEnabled_ = v; }
  bool hideSignUp() const { return areHideSignUp_; }
  // The same flag under the name the launch asks it by.
  bool hideSignupScreen() const { return areHideSignUp_; }
  void setAreHideSignUp(bool v) { areHideSignUp_ = v; }
  bool watchLaterEnabled() const { return areWatchLaterEnabled_; }
  void setAreWatchLaterEnabled(bool v) { areWatchLaterEnabled_ = v; }
  bool disableLogin() const { return disableLogin_; }
  void setDisableLogin(bool v) { disableLogin_ = v; }
  bool nativeYoutubeEnabled() const { return nativeYoutubeEnabled_; }
  void setNativeYoutubeEnabled(bool v) { nativeYoutubeEnabled_ = v; }
  const std::optional<std::string>& chromecastID() const { return chromecastID_; }
  void setChromecastID(std::optional<std::string> v) { chromecastID_ = std::move(v); }
  bool hasFullscreenLogoImage() const { return hasFullscreenLogoImage_; }
  void setHasFullscreenLogoImage(bool v) { hasFullscreenLogoImage_ = v; }
  // TV-edition settings ("appleTvInfo"); no screen of this application reads
  // them.
  bool disableFBLoginForATV() const { return disableFBLoginForATV_; }
  void setDisableFBLoginForATV(bool v) { disableFBLoginForATV_ = v; }
  bool atvAutoplayEnabled() const { return atvAutoplayEnabled_; }
  void setAtvAutoplayEnabled(bool v) { atvAutoplayEnabled_ = v; }
  bool isAtvSliderEnabled() const { return isAtvSliderEnabled_.load(); }
  void setIsAtvSliderEnabled(bool v) { isAtvSliderEnabled_ = v; }
  const std::optional<nlohmann::json>& timeUntilNextVideo() const { return timeUntilNextVideo_; }
  void setTimeUntilNextVideo(std::optional<nlohmann::json> v) { timeUntilNextVideo_ = std::move(v); }

  // Rating prompt.
  bool rateMeEnabled() const { return rateMeEnabled_; }
  void setRateMeEnabled(bool v) { rateMeEnabled_ = v; }
  std::int32_t rateMeCountNeeded() const { return rateMeCountNeeded_; }
  void setRateMeCountNeeded(std::int32_t v) { rateMeCountNeeded_ = v; }
  std::int32_t rateMeCount() const { return rateMeCount_; }
  // In memory only.
  void setRateMeCount(std::int32_t v) { rateMeCount_ = v; }
  // Sets the count and keeps it in the user default "rateMeCount".
  void saveRateMeCount(std::int32_t count);
  // A copy of the plays needed.
  std::int32_t rateMeLater() const { return rateMeLater_; }
  void setRateMeLater(std::int32_t v) { rateMeLater_ = v; }

  // Logo.
  void setLogoImageUrl(const std::optional<std::string>& url);
  std::optional<std::string> logoImageUrl() const;
  // "1536x2048" on a tablet, "640x1136" on a phone screen higher than 480
  // points, "640x960" otherwise.
  std::optional<std::string> logoImageUrlFromList(const nlohmann::json& loginImages) const;
  void saveLogoImageData(const std::optional<fnd::Data>& data);
  std::optional<fnd::Data> logoImageData() const;
  std::shared_ptr<gfx::Image> logoImage() const;
  // The name an image of this address is stored under: the parent folder's
  // name, "_", the file name (".../a1b2/logo.png" → "a1b2_logo.png"),
  // reduced to safe characters.
  static std::string storedImageNameForAddress(const std::string& address);

  // Images the facade sets; nothing else writes the last four.
  const std::shared_ptr<gfx::Image>& homeBackgroundImage() const { return homeBackgroundImage_; }
  void setHomeBackgroundImage(std::shared_ptr<gfx::Image> v) { homeBackgroundImage_ = std::move(v); }
  const std::shared_ptr<gfx::Image>& watchVideoImage() const { return watchVideoImage_; }
  void setWatchVideoImage(std::shared_ptr<gfx::Image> v) { watchVideoImage_ = std::move(v); }
  const std::shared_ptr<gfx::Image>& nextVideoImage() const { return nextVideoImage_; }
  void setNextVideoImage(std::shared_ptr<gfx::Image> v) { nextVideoImage_ = std::move(v); }
  const std::shared_ptr<gfx::Image>& searchBackgroundImage() const { return searchBackgroundImage_; }
  void setSearchBackgroundImage(std::shared_ptr<gfx::Image> v) { searchBackgroundImage_ = std::move(v); }
  const std::shared_ptr<gfx::Image>& loginBackgroundImage() const { return loginBackgroundImage_; }
  void setLoginBackgroundImage(std::shared_ptr<gfx::Image> v) { loginBackgroundImage_ = std::move(v); }

  // --- Ad settings and view counters ---------------------------------------------
  // Applies an ad configuration reply. Sections that are absent or not
  // "ENABLED" leave their values as they were.
  void setDWIOConfigWithInfo(const nlohmann::json& reply);
  const std::optional<nlohmann::json>& configInfo() const { return configInfo_; }
  void setConfigInfo(std::optional<nlohmann::json> info) { configInfo_ = std::move(info); }

  // Ads switched on for the application ("adStatus").
  bool areAdsEnabled() const { return areAdsEnabled_; }
  void setAreAdsEnabled(bool v) { areAdsEnabled_ = v; }
  // Ads switched on AND the interstitial section enabled with both ids.
  bool interstitialAdsEnabled() const { return areAdsEnabled_ && areInterstitialAdsEnabled_; }
  void setAreInterstitialAdsEnabled(bool v) { areInterstitialAdsEnabled_ = v; }
  bool prerollAdsEnabled() const { return arePrerollAdsEnabled_; }
  void setArePrerollAdsEnabled(bool v) { arePrerollAdsEnabled_ = v; }
  bool areInFeedAdsEnabled() const { return areInFeedAdsEnabled_; }
  void setAreInFeedAdsEnabled(bool v) { areInFeedAdsEnabled_ = v; }
  bool areBannerAdsEnabled() const { return areBannerAdsEnabled_; }
  void setAreBannerAdsEnabled(bool v) { areBannerAdsEnabled_ = v; }
  bool iAdPrerollEnable() const { return iAdPrerollEnable_; }
  void setIAdPrerollEnable(bool v) { iAdPrerollEnable_ = v; }

  const std::optional<std::string>& dwioAppIdInterstitial() const { return dwioAppIdInterstitial_; }
  void setDwioAppIdInterstitial(std::optional<std::string> v) { dwioAppIdInterstitial_ = std::move(v); }
  const std::optional<std::string>& dwioAdUnitIdInterstitial() const { return dwioAdUnitIdInterstitial_; }
  void setDwioAdUnitIdInterstitial(std::optional<std::string> v) { dwioAdUnitIdInterstitial_ = std::move(v); }
  const std::optional<std::string>& dwioAppIdPreroll() const { return dwioAppIdPreroll_; }
  void setDwioAppIdPreroll(std::optional<std::string> v) { dwioAppIdPreroll_ = std::move(v); }
  const std::optional<std::string>& dwioAdUnitIdPreroll() const { return dwioAdUnitIdPreroll_; }
  void setDwioAdUnitIdPreroll(std::optional<std::string> v) { dwioAdUnitIdPreroll_ = std::move(v); }
  const std::optional<std::string>& dwioAppIdInFeed() const { return dwioAppIdInFeed_; }
  void setDwioAppIdInFeed(std::optional<std::string> v) { dwioAppIdInFeed_ = std::move(v); }
  const std::optional<std::string>& dwioAdUnitIdInFeed() const { return dwioAdUnitIdInFeed_; }
  void setDwioAdUnitIdInFeed(std::optional<std::string> v) { dwioAdUnitIdInFeed_ = std::move(v); }
  const std::optional<std::string>& dwioAppIdBanner() const { return dwioAppIdBanner_; }
  void setDwioAppIdBanner(std::optional<std::string> v) { dwioAppIdBanner_ = std::move(v); }
  const std::optional<std::string>& dwioAdUnitIdBanner() const { return dwioAdUnitIdBanner_; }
  void setDwioAdUnitIdBanner(std::optional<std::string> v) { dwioAdUnitIdBanner_ = std::move(v); }

  // Content views between two interstitials, plays between two pre-rolls,
  // list positions between two in-list ads; and the views and plays counted
  // since the last interstitial and pre-roll.
  std::uint64_t dwioAdFrequencyInterstitial() const { return dwioAdFrequencyInterstitial_; }
  void setDwioAdFrequencyInterstitial(std::uint64_t v) { dwioAdFrequencyInterstitial_ = v; }
  std::uint64_t dwioAdFrequencyPreroll() const { return dwioAdFrequencyPreroll_; }
  void setDwioAdFrequencyPreroll(std::uint64_t v) { dwioAdFrequencyPreroll_ = v; }
  std::uint64_t dwioAdFrequencyInFeed() const { return dwioAdFrequencyInFeed_; }
  void setDwioAdFrequencyInFeed(std::uint64_t v) { dwioAdFrequencyInFeed_ = v; }
  std::uint64_t dwioCurrentViewInterstitialCount() const { return dwioCurrentViewInterstitialCount_; }
  void setDwioCurrentViewInterstitialCount(std::uint64_t v) { dwioCurrentViewInterstitialCount_ = v; }
  std::uint64_t dwioCurrentViewPrerollCount() const { return dwioCurrentViewPrerollCount_; }
  void setDwioCurrentViewPrerollCount(std::uint64_t v) { dwioCurrentViewPrerollCount_ = v; }

  void dwioInterstitialIncrementViewCount() { ++dwioCurrentViewInterstitialCount_; }
  // Due when the count has reached the frequency.
  bool dwioInterstitialViewCountReached() const {
    return dwioCurrentViewInterstitialCount_ >= dwioAdFrequencyInterstitial_;
  }
  void dwioInterstitialResetViewCount() { dwioCurrentViewInterstitialCount_ = 0; }
  void dwioPrerollIncrementViewCount() { ++dwioCurrentViewPrerollCount_; }
  bool dwioPrerollViewCountReached() const { return dwioCurrentViewPrerollCount_ >= dwioAdFrequencyPreroll_; }
  void dwioPrerollResetViewCount() { dwioCurrentViewPrerollCount_ = 0; }

  // Interstitial state the facade writes.
  bool isInterstitialPlaying() const { return isInterstitialPlaying_; }
  void setIsInterstitialPlaying(bool v) { isInterstitialPlaying_ = v; }
  bool didInterstitialStartPlaying() const { return didInterstitialStartPlaying_; }
  void setDidInterstitialStartPlaying(bool v) { didInterstitialStartPlaying_ = v; }

  // --- Channel list and push queue --------------------------------------------
  // Every child of every group of the reply, in order; nullopt removes the list.
  void setChannelsWithData(const std::optional<nlohmann::json>& reply);
  const std::optional<std::vector<std::shared_ptr<DWChannel>>>& channels() const { return channels_; }
  void setChannels(std::optional<std::vector<std::shared_ptr<DWChannel>>> channels) { channels_ = std::move(channels); }

  // Received push payloads; the newest is the last.
  nlohmann::json& pushes() { return pushes_; }
  void setPushes(nlohmann::json pushes) { pushes_ = std::move(pushes); }
  bool appWasntLaunchedWithPush() const { return appWasntLaunchedWithPush_.load(); }
  void setAppWasntLaunchedWithPush(bool v) { appWasntLaunchedWithPush_.store(v); }

  // --- Instagram ---------------------------------------------------------------
  // Made on first use with the build description's Instagram "app_id".
  std::shared_ptr<social::Instagram> instagram();
  void setInstagram(std::shared_ptr<social::Instagram> client) { instagram_ = std::move(client); }
  bool instagramHandleOpenURL(const std::string& url);
  void igDidLogin() override;
  void igDidNotLogin(bool cancelled) override;
  void igDidLogout() override;
  void igSessionInvalidated() override;

  // --- Tumblr ------------------------------------------------------------------
  std::shared_ptr<social::TumblrClient> tumblr();
  void setTumblr(std::shared_ptr<social::TumblrClient> client) { tumblr_ = std::move(client); }
  bool tumblrHandleOpenURL(const std::string& url);
  // Keeps the client's tokens with the user session and looks up the host
  // name of the user's first blog ("TUMBLR_BASE_HOSTNAME").
  void tumblrStoreAccessTokens();
  void tumblrLogout();
  // Restores the stored tokens into the client; YES when it holds both.
  bool tumblrIsAuthenticated();
  // Tumblr's web origin (the Info setting "DWTumblrWebHost", without a
  // trailing slash): the login pages and the base of post pages shown inline.
  static std::string tumblrWebHost();

  // --- Facebook ---------------------------------------------------------------
  // Hands a "fb..." address to the Facebook client; YES when it was a login answer.
  bool facebookHandleOpenURL(const std::string& url, const std::string& sourceApplication);

  // --- Stored images and home page content ---------------------------------
  // Writes the image as PNG into the documents folder under the (safe form
  // of the) name; an existing file is never overwritten.
  void saveImage(const std::shared_ptr<gfx::Image>& image, const std::string& name);
  std::shared_ptr<gfx::Image> getImageByName(const std::string& name) const;
  void setHomePageContent(const std::optional<nlohmann::json>& content);
  std::optional<nlohmann::json> homePageContent() const;

private:
  nlohmann::json storedBuildInfo_ = nlohmann::json::object();
  nlohmann::json landingPageContent_ = nlohmann::json::array();
  std::shared_ptr<DWChannel> defaultChannel_;
  std::optional<std::vector<std::shared_ptr<DWChannel>>> channels_;
  std::optional<std::string> appKey_;
  std::optional<std::string> applicationName_;
  std::optional<std::string> simulatorAccessToken_;

  std::optional<std::string> dwioAppIdInterstitial_, dwioAdUnitIdInterstitial_;
  std::uint64_t dwioAdFrequencyInterstitial_ = kStartAdFrequency;
  std::uint64_t dwioCurrentViewInterstitialCount_ = 0;
  std::optional<std::string> dwioAppIdPreroll_, dwioAdUnitIdPreroll_;
  std::uint64_t dwioAdFrequencyPreroll_ = kStartAdFrequency;
  std::uint64_t dwioCurrentViewPrerollCount_ = 0;
  std::optional<std::string> dwioAppIdInFeed_, dwioAdUnitIdInFeed_;
  std::uint64_t dwioAdFrequencyInFeed_ = 0;
  std::optional<std::string> dwioAppIdBanner_, dwioAdUnitIdBanner_;
  std::optional<nlohmann::json> configInfo_;
  bool areAdsEnabled_ = false;
  bool areInterstitialAdsEnabled_ = false;
  bool arePrerollAdsEnabled_ = false;
  bool areBannerAdsEnabled_ = false;
  bool areInFeedAdsEnabled_ = false;
  bool iAdPrerollEnable_ = false;
  bool isInterstitialPlaying_ = false;
  bool didInterstitialStartPlaying_ = false;

  bool areHomeEnabled_ = false;
  bool areHideSignUp_ = false;
  bool areWatchLaterEnabled_ = false;
  bool hasFullscreenLogoImage_ = false;
  bool nativeYoutubeEnabled_ = false;
  bool disableLogin_ = false;
  bool disableFBLoginForATV_ = false;
  bool atvAutoplayEnabled_ = false;
  bool rateMeEnabled_ = false;
  std::int32_t rateMeCountNeeded_ = 0;
  std::int32_t rateMeCount_ = 0;
  std::int32_t rateMeLater_ = 0;
  std::optional<std::string> chromecastID_;
  nlohmann::json pushes_ = nlohmann::json::array();
  std::atomic<bool> appWasntLaunchedWithPush_{true};
  std::optional<nlohmann::json> timeUntilNextVideo_;
  std::atomic<bool> isAtvSliderEnabled_{false};

  std::shared_ptr<social::Instagram> instagram_;
  std::shared_ptr<social::TumblrClient> tumblr_;

  std::shared_ptr<gfx::Image> homeBackgroundImage_, watchVideoImage_, nextVideoImage_, searchBackgroundImage_,
      loginBackgroundImage_;
};

namespace dw {
// The short name files take into their anonymous namespace (`using dw::config;`).
inline std::shared_ptr<DWConfigManager> config() { return DWConfigManager::sharedManager(); }
}  // namespace dw
