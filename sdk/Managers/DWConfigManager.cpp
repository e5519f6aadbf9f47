/*
 * Holds the app's build description and the settings derived from it, shared through one instance.
 * setBuildInfo copies the server's description, reads rating, TV, login, logo and colour settings
 * from it (colours through the DWColorSchemes base) and decrypts the social keys with the first 16
 * characters of appKey_; setDWIOConfigWithInfo and setChannelsWithData take the ad and channel
 * replies in the same way. Counts, logo, home content and the Tumblr host persist in the user
 * defaults, images as PNG files in the documents folder named through safeFileName. The Instagram
 * and Tumblr clients are made on first use, and their login callbacks pass tokens to
 * DWUserManager.
 */
#include "sdk/Managers/DWConfigManager.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <limits>

#include "facebook/AppCall.h"
#include "fnd/Bundle.h"
#include "fnd/Crypto.h"
#include "fnd/Device.h"
#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/Paths.h"
#include "fnd/ProcessState.h"
#include "fnd/Text.h"
#include "fnd/UserDefaults.h"
#include "ui/AlertView.h"
#include "sdk/Common/DWAlertFunctions.h"
#include "sdk/Common/DWColorFunctions.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/Managers/DWManagerClientSession.h"
#include "sdk/Managers/DWUserManager.h"

namespace {

using nlohmann::json;

// A static null lets valueOf return a reference for absent keys without pointing at a temporary.
const json kNull;

// The value under `key`, or null when `obj` has none.
const json& valueOf(const json& obj, const std::string& key) {
  const json* v = fnd::jsonValue(obj, key);
  return v ? *v : kNull;
}

// A value read as a flag: a boolean or number as it is, a text by its first
// character; anything else (absent included) NO.
bool boolValue(const json& v) { return fnd::jsonTruthy(v); }

// A value read as an integer: a number's integer part (true counts as 1), a
// text's leading decimal number, 0 otherwise.
long long integerValue(const json& v) {
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  return fnd::jsonIntegerValue(v);
}

// Narrows through the unsigned types, keeping the low 32 bits instead of clamping.
std::int32_t int32Value(const json& v) {
  const long long n = integerValue(v);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned long long>(n)));
}

std::optional<std::string> textValue(const json& obj, const std::string& key) { return fnd::jsonString(obj, key); }

// Absent and empty texts both count as missing; the ad setup uses this to switch off a section
// whose ids are blank.
bool hasText(const std::optional<std::string>& text) { return text && !text->empty(); }

std::shared_ptr<fnd::UserDefaults> defaults() { return fnd::UserDefaults::standard(); }

// A file name that stays inside its folder: letters, digits, ".", "-" and
// "_" are kept, every other byte becomes "_", and a name that would be empty
// or start with "." gets a leading "_".
std::string safeFileName(const std::string& name) {
  std::string out;
  out.reserve(name.size() + 1);
  for (unsigned char c : name) {
    out += (std::isalnum(c) || c == '.' || c == '-' || c == '_') ? static_cast<char>(c) : '_';
  }
  if (out.empty() || out.front() == '.') out.insert(out.begin(), '_');
  return out;
}

}  // namespace

DWConfigManager::DWConfigManager() = default;
DWConfigManager::~DWConfigManager() = default;

std::shared_ptr<DWConfigManager> DWConfigManager::sharedManager() {
  return DWSharedManager<DWConfigManager>();
}

// --- Build description --------------------------------------------------------

void DWConfigManager::setBuildInfo(const json& reply) {
  // 1. The whole description.
  storedBuildInfo_ = json::object();
  // A reply that is not an object leaves the stored description empty; this copy is what later
  // lookups (backgrounds, Instagram's app id) read.
  if (reply.is_object()) {
    for (const auto& [key, value] : reply.items()) storedBuildInfo_[key] = value;
  }
  const json& info = storedBuildInfo_;

  // 2. The values read below.
  const json& ui = valueOf(reply, "ui");
  const json& androidUI = valueOf(reply, "androidUI");
  const json& leadingColor = valueOf(ui, "leadingColor");
  const json& backgroundColor = valueOf(ui, "backgroundColor");
  // Copied rather than referenced so that step 8 can force it to 1 without touching the stored
  // description.
  json hideSignUpValue = valueOf(info, "hideSignUp");
  const json& homeEnabledValue = valueOf(info, "homeEnabled");
  const json& watchLaterValue = valueOf(info, "watchLaterEnabled");
  const json& ytNativeValue = valueOf(info, "ytNativeEnabled");
  const json& loginImages = valueOf(reply, "loginImages");

  // 3. Rating.
  rateMeEnabled_ = boolValue(valueOf(info, "ratingEnabled"));
  // Without rating enabled, or without a rateCount, the needed count keeps its earlier value.
  if (rateMeEnabled_ && !IsEmpty(valueOf(info, "rateCount"))) {
    rateMeCountNeeded_ = int32Value(valueOf(info, "rateCount"));
  }
  // 4, 5. TV edition.
  const json& appleTvInfo = valueOf(info, "appleTvInfo");
  // Both TV values are overwritten only when present, so a description without them keeps the
  // previous ones.
  if (!IsEmpty(appleTvInfo) && !IsEmpty(valueOf(appleTvInfo, "nextVideoStartTime"))) {
    timeUntilNextVideo_ = valueOf(appleTvInfo, "nextVideoStartTime");
  }
  if (!IsEmpty(valueOf(info, "isAtvSliderEnabled"))) {
    isAtvSliderEnabled_ = boolValue(valueOf(info, "isAtvSliderEnabled"));
  }
  // 6, 7. Plays counted so far.
  if (defaults()->hasKey(kRateMeCountKey)) {
    // The play count survives launches in the user defaults; the first launch seeds it with 0
    // through saveRateMeCount, which also stores it.
    rateMeCount_ = static_cast<std::int32_t>(defaults()->integerForKey(kRateMeCountKey));
  } else {
    saveRateMeCount(0);
  }
  // Takes the needed count as left by step 3, so it must stay after that step.
  rateMeLater_ = rateMeCountNeeded_;
  // 8. Login switched off hides sign-up too.
  disableLogin_ = boolValue(valueOf(info, "loginDisabled"));
  if (disableLogin_) hideSignUpValue = 1;
  // 9-13.
  atvAutoplayEnabled_ = false;
  // Reset to false first, so a description without the key turns autoplay off rather than keeping
  // the old value; the next two settings are reset the same way.
  if (!IsEmpty(valueOf(info, "atvAutoplayEnabled"))) atvAutoplayEnabled_ = boolValue(valueOf(info, "atvAutoplayEnabled"));
  disableFBLoginForATV_ = false;
  if (!IsEmpty(appleTvInfo) && !IsEmpty(valueOf(appleTvInfo, "fbLoginDisabled"))) {
    disableFBLoginForATV_ = boolValue(valueOf(appleTvInfo, "fbLoginDisabled"));
  }
  chromecastID_.reset();
  if (!IsEmpty(valueOf(info, "chromeStoreId"))) chromecastID_ = textValue(info, "chromeStoreId");
  nativeYoutubeEnabled_ = boolValue(ytNativeValue);
  applicationName_ = textValue(info, "name");
  // 14. Logo: a full-screen image chosen by screen size, or the header logo.
  std::optional<std::string> logoAddress;
  // Without loginImages the header logo address of "ui" is used; otherwise the entry for this
  // device's screen, which may be absent.
  if (IsEmpty(loginImages)) {
    hasFullscreenLogoImage_ = false;
    logoAddress = textValue(ui, "logoImageUrl");
  } else {
    hasFullscreenLogoImage_ = true;
    logoAddress = logoImageUrlFromList(loginImages);
  }
  // 15.
  areHomeEnabled_ = integerValue(homeEnabledValue) == 1;
  areHideSignUp_ = integerValue(hideSignUpValue) == 1;
  areWatchLaterEnabled_ = integerValue(watchLaterValue) == 1;
  // 16, 17. Colours.
  if (leadingColor.is_string()) setLeadingColor(correctedHexColorForColor(leadingColor.get<std::string>()));
  if (backgroundColor.is_string()) setBackgroundColor(correctedHexColorForColor(backgroundColor.get<std::string>()));
  if (!IsEmpty(androidUI)) parseColorSchema(androidUI);
  // 18.
  if (logoAddress) setLogoImageUrl(logoAddress);

  // 19. Social keys; a later entry of a type replaces an earlier one.
  if (const json* shareInfo = fnd::jsonValue(reply, "shareInfoV2"); shareInfo && shareInfo->is_array()) {
    // Key and secret are decrypted with a key derived from appKey_ at this moment, so appKey_ must
    // already hold the app key when setBuildInfo runs.
    for (const json& entry : *shareInfo) {
      if (!entry.is_object()) continue;
      const std::string key = decrypt(textValue(entry, "key_encrypted"));
      const std::string secret = decrypt(textValue(entry, "secret_encrypted"));
      // An entry whose key or secret decrypts to nothing (missing, undecodable or only
      // non-printable bytes) is skipped and does not replace an earlier one.
      if (key.empty() || secret.empty()) continue;
      const std::string type = textValue(entry, "type").value_or("");
      const json pair = {{"app_id", key}, {"app_secret", secret}};
      if (type == "FACEBOOK") {
        storedBuildInfo_["facebook"] = pair;
      } else if (type == "TWITTER") {
        storedBuildInfo_["twitter"] = pair;
      } else if (type == "INSTAGRAM") {
        storedBuildInfo_["instagram"] = pair;
      } else if (type == "TUMBLR") {
        // The Tumblr client gets the consumer pair at once; the other types are only stored in the
        // description, where instagram() later reads its app_id.
        tumblr()->setOAuthConsumerKey(key);
        tumblr()->setOAuthConsumerSecret(secret);
        storedBuildInfo_["tumblr"] = pair;
      }
    }
  }
}

std::string DWConfigManager::decryptKey() const {
  const std::string key = appKey_.value_or("");
  // The first 16 characters (a character of several UTF-8 bytes counts once).
  std::size_t end = 0;
  // Counts characters, not bytes: a byte of the form 10xxxxxx continues the previous character, so
  // a two-byte "é" takes one of the 16 places; a shorter key is returned whole.
  for (int characters = 0; end < key.size() && characters < 16; ++characters) {
    ++end;
    while (end < key.size() && (static_cast<unsigned char>(key[end]) & 0xC0) == 0x80) ++end;
  }
  return key.substr(0, end);
}

std::string DWConfigManager::decrypt(const std::optional<std::string>& text) const {
  // A missing text gives "", which the share loop treats as a missing key or secret.
  if (!text) return "";
  // Only printable ASCII survives: this drops the padding of the last block.
  return removeJunkFromString(AES128DecryptWithKey(*text, decryptKey()).value_or(""));
}

std::optional<std::string> DWConfigManager::AES128DecryptWithKey(const std::string& text, const std::string& keyText,
                                                                 bool checkPadding) {
  fnd::Data key = fnd::dataFromString(keyText);
  // The key text's bytes are cut or padded with zero bytes to exactly 16, the AES-128 key size: a
  // 10-byte key gets six zero bytes.
  key.resize(16, 0);
  const std::optional<fnd::Data> plain = fnd::aes128EcbDecrypt(fnd::base64Decode(text), key, checkPadding);
  // A text that fails to decrypt, or decrypts to invalid UTF-8, gives nullopt, which decrypt turns
  // into "".
  if (!plain) return std::nullopt;
  std::string decoded = fnd::stringFromData(*plain);
  if (!fnd::isValidUtf8(decoded)) return std::nullopt;
  return decoded;
}

std::string DWConfigManager::removeJunkFromString(const std::string& text) {
  std::string clean;
  clean.reserve(text.size());
  // Bytes 32 to 126 only: tabs, newlines and every byte of a multi-byte character are dropped as
  // well.
  for (unsigned char c : text)
    if (c >= 32 && c <= 126) clean += static_cast<char>(c);
  return clean;
}

// Three outcomes: monostate when the description has nothing for the screen, a text (the 1920x1080
// image address, possibly empty), or a colour parsed from the "appleTvUi" hex text.
DWConfigManager::Background DWConfigManager::getBackgroundForScreen(const std::string& screen,
                                                                    const std::string& imageScreen) const {
  std::string assetType = "image";
  const json& assetTypes = valueOf(storedBuildInfo_, "appleTvAssetType");
  if (!IsEmpty(assetTypes) && !IsEmpty(valueOf(assetTypes, screen))) {
    // A non-text asset type is compared in its JSON form, which never equals "image", so it takes
    // the colour branch.
    if (auto text = textValue(assetTypes, screen)) assetType = *text;
    else assetType = valueOf(assetTypes, screen).dump();
  }
  if (assetType == "image") {
    const json& tvInfo = valueOf(storedBuildInfo_, "appleTvInfo");
    if (IsEmpty(tvInfo) || IsEmpty(valueOf(tvInfo, imageScreen))) return std::monostate{};
    const json& sizes = valueOf(tvInfo, imageScreen);
    // The screen's image entry exists but has no 1920x1080 address: an empty text rather than
    // monostate.
    if (IsEmpty(valueOf(sizes, "1920x1080"))) return std::string();
    return textValue(sizes, "1920x1080").value_or("");
  }
  const json& tvUi = valueOf(storedBuildInfo_, "appleTvUi");
  if (IsEmpty(tvUi) || IsEmpty(valueOf(tvUi, screen))) return std::monostate{};
  return colorWithHexString(textValue(tvUi, screen).value_or(""));
}

void DWConfigManager::finish() {
  // The manager itself is the notification's object; shared_from_this requires it to be owned by a
  // shared_ptr, as sharedManager's instance is.
  fnd::NotificationCenter::defaultCenter().post(kContentFinishedLoadingNotification, shared_from_this());
}

// The qualified call reaches the free function; unqualified it would name this member and call
// itself.
bool DWConfigManager::DWIOSVersionIsAtLeast(int majorVersion) const { return ::DWIOSVersionIsAtLeast(majorVersion); }

// --- Rating and logo ------------------------------------------------------------

void DWConfigManager::saveRateMeCount(std::int32_t count) {
  rateMeCount_ = count;
  defaults()->setInteger(kRateMeCountKey, count);
  defaults()->synchronize();
}

void DWConfigManager::setLogoImageUrl(const std::optional<std::string>& url) {
  // nullopt leaves the stored address as it is; this setter cannot clear it.
  if (!url) return;
  defaults()->setString(kLogoImageUrlKey, *url);
  defaults()->synchronize();
}

std::optional<std::string> DWConfigManager::logoImageUrl() const { return defaults()->stringForKey(kLogoImageUrlKey); }

std::optional<std::string> DWConfigManager::logoImageUrlFromList(const json& loginImages) const {
  const fnd::DeviceProfile device = fnd::Device::current();
  // Pads use the 1536x2048 image; other devices use 640x1136 when the screen is taller than 480,
  // else 640x960.
  if (device.idiom == fnd::DeviceIdiom::Pad) return textValue(loginImages, "1536x2048");
  return textValue(loginImages, device.screenBounds.height > 480 ? "640x1136" : "640x960");
}

void DWConfigManager::saveLogoImageData(const std::optional<fnd::Data>& data) {
  if (!data) return;
  defaults()->setData(kLogoImageDataKey, *data);
  defaults()->synchronize();
}

std::optional<fnd::Data> DWConfigManager::logoImageData() const { return defaults()->dataForKey(kLogoImageDataKey); }

std::shared_ptr<gfx::Image> DWConfigManager::logoImage() const {
  const auto url = logoImageUrl();
  if (!url) return nullptr;
  // The file name is derived from the stored address, so the logo is found only after saveImage
  // stored it under that same derived name.
  return getImageByName(storedImageNameForAddress(*url));
}

std::string DWConfigManager::storedImageNameForAddress(const std::string& address) {
  // Path components of the address (the query and fragment are not part of it).
  std::string path = address.substr(0, address.find_first_of("?#"));
  std::vector<std::string> components;
  std::size_t start = 0;
  // The bound includes the end so that the piece after the last slash is taken; the empty piece
  // after a trailing slash is dropped by the length check.
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) components.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  const std::string last = components.empty() ? std::string() : components.back();
  const std::string parent = components.size() >= 2 ? components[components.size() - 2] : std::string();
  return safeFileName(parent + "_" + last);
}

// --- Ad settings ----------------------------------------------------------------

void DWConfigManager::setDWIOConfigWithInfo(const json& reply) {
  // Each section applies only when its status is "ENABLED"; a disabled or absent section keeps its
  // flags and ids from an earlier call, and areAdsEnabled_ is only ever set to true here.
  const json& interstitial = valueOf(reply, "interstitial");
  const json& preRoll = valueOf(reply, "preRoll");
  const json& banner = valueOf(reply, "banner");
  const json& inFeed = valueOf(reply, "inFeed");
  auto enabled = [](const json& section) {
    return !IsEmpty(section) && textValue(section, "status") == std::optional<std::string>("ENABLED");
  };
  auto frequency = [](const json& section) {
    // An absent or non-numeric frequency reads as 0.
    return static_cast<std::uint64_t>(integerValue(valueOf(section, "frequency")));
  };

  if (textValue(reply, "adStatus") == std::optional<std::string>("ENABLED")) areAdsEnabled_ = true;

  if (enabled(interstitial)) {
    areInterstitialAdsEnabled_ = true;
    dwioAppIdInterstitial_ = textValue(interstitial, "appId");
    dwioAdUnitIdInterstitial_ = textValue(interstitial, "id");
    dwioAdFrequencyInterstitial_ = frequency(interstitial);
    // Overrides the flag set above: interstitials stay on only when both the app id and the unit
    // id are non-empty.
    areInterstitialAdsEnabled_ = hasText(dwioAppIdInterstitial_) && hasText(dwioAdUnitIdInterstitial_);
  }
  if (enabled(preRoll)) {
    arePrerollAdsEnabled_ = true;
    dwioAppIdPreroll_ = textValue(preRoll, "appId");
    dwioAdUnitIdPreroll_ = textValue(preRoll, "id");
    dwioAdFrequencyPreroll_ = frequency(preRoll);
    iAdPrerollEnable_ = boolValue(valueOf(reply, "iAdsEnabled"));
    // Pre-roll stays on despite missing ids when "iAdsEnabled" is set; no other section has that
    // fallback.
    if ((!hasText(dwioAppIdPreroll_) || !hasText(dwioAdUnitIdPreroll_)) && !iAdPrerollEnable_) {
      arePrerollAdsEnabled_ = false;
    }
  }
  if (enabled(inFeed)) {
    areInFeedAdsEnabled_ = true;
    dwioAppIdInFeed_ = textValue(inFeed, "appId");
    dwioAdUnitIdInFeed_ = textValue(inFeed, "id");
    // An absent or empty frequency falls back to kDefaultInFeedFrequency, where the other sections
    // read it as 0.
    dwioAdFrequencyInFeed_ = IsEmpty(valueOf(inFeed, "frequency")) ? kDefaultInFeedFrequency : frequency(inFeed);
    // In-feed sets iAdPrerollEnable_ from the same reply key as pre-roll does, so the value is the
    // same whichever section ran.
    iAdPrerollEnable_ = boolValue(valueOf(reply, "iAdsEnabled"));
    if (!hasText(dwioAppIdInFeed_) || !hasText(dwioAdUnitIdInFeed_)) areInFeedAdsEnabled_ = false;
  }
  // Banners are taken only when the "provider" text also matches.
  if (enabled(banner) && textValue(banner, "provider") == std::optional<std::string>("MOPUB")) {
    areBannerAdsEnabled_ = true;
    dwioAppIdBanner_ = textValue(banner, "appId");
    dwioAdUnitIdBanner_ = textValue(banner, "id");
    areBannerAdsEnabled_ = hasText(dwioAppIdBanner_) && hasText(dwioAdUnitIdBanner_);
  }
}

// --- Channel list ---------------------------------------------------------------

void DWConfigManager::setChannelsWithData(const std::optional<json>& reply) {
  std::vector<std::shared_ptr<DWChannel>> list;
  if (reply) {
    // Channels of every group are flattened into one list in reply order; a group without a
    // "children" array adds nothing.
    if (const json* groups = fnd::jsonValue(*reply, "groups"); groups && groups->is_array()) {
      for (const json& group : *groups) {
        const json* children = fnd::jsonValue(group, "children");
        if (!children || !children->is_array()) continue;
        for (const json& entry : *children) list.push_back(DWChannel::initWithEntry(entry));
      }
    }
  }
  // A reply without a "groups" array leaves an empty list, while no reply at all clears channels_
  // to nullopt.
  if (reply) channels_ = std::move(list);
  else channels_.reset();
}

// --- Instagram ------------------------------------------------------------------

std::shared_ptr<social::Instagram> DWConfigManager::instagram() {
  // Made once, with the app_id stored by setBuildInfo at that moment; a later description with
  // another id does not reach an existing client. It keeps only a weak reference back to the
  // manager.
  if (!instagram_) {
    std::string clientId;
    if (const json* ig = fnd::jsonValue(storedBuildInfo_, "instagram")) clientId = textValue(*ig, "app_id").value_or("");
    instagram_ = std::make_shared<social::Instagram>(clientId, weak_from_this());
  }
  return instagram_;
}

bool DWConfigManager::instagramHandleOpenURL(const std::string& url) { return instagram()->handleOpenURL(url); }

void DWConfigManager::igDidLogin() {
  DWUserManager::sharedManager()->setInstagramAccessToken(instagram()->accessToken());
  fnd::NotificationCenter::defaultCenter().post(kInstagramDidLoginNotification);
  auto alert = ui::AlertView::make("Logged In", "You have logged in with Instagram");
  alert->show();
  showAlertAndDismiss(alert, 1);
}

void DWConfigManager::igDidNotLogin(bool) {}

void DWConfigManager::igDidLogout() {
  DWUserManager::sharedManager()->setInstagramAccessToken(std::nullopt);
  auto alert = ui::AlertView::make("Logged Out", "You have logged out with Instagram");
  alert->show();
  showAlertAndDismiss(alert, 1);
}

void DWConfigManager::igSessionInvalidated() {}

// --- Tumblr ---------------------------------------------------------------------

std::shared_ptr<social::TumblrClient> DWConfigManager::tumblr() {
  if (!tumblr_) tumblr_ = social::TumblrClient::sharedInstance();
  return tumblr_;
}

bool DWConfigManager::tumblrHandleOpenURL(const std::string& url) { return tumblr()->handleOpenURL(url); }

void DWConfigManager::tumblrStoreAccessTokens() {
  auto client = tumblr();
  const auto token = client->OAuthToken();
  const auto secret = client->OAuthTokenSecret();
  // Tokens reach the user manager even when empty; only a complete pair goes on to fetch the blog
  // host.
  DWUserManager::sharedManager()->setTumblrWithTokenAndTokenSecret(token, secret);
  if (IsEmpty(token) || IsEmpty(secret)) return;
  // A failed reply or one without a blog removes the stored host instead of keeping an old one.
  client->userInfo([](const std::optional<json>& result, const std::optional<fnd::Error>&) {
    // The host of the user's first blog: its address without "http:" and "/".
    std::optional<std::string> address;
    if (result) {
      const json& blogs = valueOf(valueOf(*result, "user"), "blogs");
      if (blogs.is_array() && !blogs.empty()) address = textValue(blogs[0], "url");
    }
    if (address) {
      std::string host = *address;
      for (const char* drop : {"http:", "/"}) {
        for (std::size_t pos; (pos = host.find(drop)) != std::string::npos;) host.erase(pos, std::strlen(drop));
      }
      defaults()->setString(kTumblrBaseHostnameKey, host);
    } else {
      defaults()->removeObjectForKey(kTumblrBaseHostnameKey);
    }
    defaults()->synchronize();
  });
}

std::string DWConfigManager::tumblrWebHost() {
  std::string origin = fnd::Bundle::main()->infoString("DWTumblrWebHost").value_or("");
  while (!origin.empty() && origin.back() == '/') origin.pop_back();
  return origin;
}

void DWConfigManager::tumblrLogout() {
  auto client = tumblr();
  // The client's tokens are cleared to empty texts, and the same empty pair goes to the user
  // manager.
  client->setOAuthToken(std::string());
  client->setOAuthTokenSecret(std::string());
  DWUserManager::sharedManager()->setTumblrWithTokenAndTokenSecretAllowEmpty(std::string(), std::string(), true);
}

bool DWConfigManager::tumblrIsAuthenticated() {
  auto client = tumblr();
  const std::optional<json> tokens = DWUserManager::sharedManager()->tumblrAccessTokens();
  // Stored tokens, when there are any, are loaded into the client first, so the answer reflects
  // what the user manager kept and not only the client's current state.
  if (tokens && !IsEmpty(*tokens)) {
    client->setOAuthToken(textValue(*tokens, "OAuthToken"));
    client->setOAuthTokenSecret(textValue(*tokens, "OAuthTokenSecret"));
  }
  return !IsEmpty(client->OAuthToken()) && !IsEmpty(client->OAuthTokenSecret());
}

// --- Facebook -------------------------------------------------------------------

bool DWConfigManager::facebookHandleOpenURL(const std::string& url, const std::string& sourceApplication) {
  return fb::AppCall::handleOpenURL(url, sourceApplication);
}

// --- Stored images and home page content ---------------------------------------

void DWConfigManager::saveImage(const std::shared_ptr<gfx::Image>& image, const std::string& name) {
  if (!image) return;
  const std::filesystem::path file = fnd::Paths::documents() / safeFileName(name);
  std::error_code ec;
  // An existing file is never overwritten, so a new image under the same name keeps the old file;
  // a missing image, or one without PNG data, writes nothing.
  if (std::filesystem::exists(file, ec)) return;
  const auto png = image->pngData();
  if (!png) return;
  DWSaveFileAtPath(*png, file.string());
}

std::shared_ptr<gfx::Image> DWConfigManager::getImageByName(const std::string& name) const {
  const std::filesystem::path file = fnd::Paths::documents() / safeFileName(name);
  std::error_code ec;
  // Anything but a regular file, including an error from the check, gives nullptr.
  if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
  return gfx::Image::imageWithContentsOfFile(file);
}

void DWConfigManager::setHomePageContent(const std::optional<json>& content) {
  // nullopt leaves the stored content untouched.
  if (!content) return;
  defaults()->setObject(kHomePageContentKey, *content);
  defaults()->synchronize();
}

std::optional<json> DWConfigManager::homePageContent() const { return defaults()->objectForKey(kHomePageContentKey); }
