/*
 * Tests the shared DWConfigManager. It reads a build description into flags, colours, rating, logo
 * and deciphered social keys, and an ad description into per-section IDs, frequencies and view
 * counters. It also holds channels, pushes, home content and stored images. Each setBuildInfo call
 * replaces the stored description, but some values are set only when present and survive a later
 * description without them. Social tests tie the store to the Instagram, Tumblr and Facebook
 * helpers and to DWUserManager's stored tokens, and useScreen swaps the device profile to steer
 * logo choice.
 */
#include "sdk/Managers/DWConfigManager.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "fnd/Device.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/Paths.h"
#include "fnd/UserDefaults.h"
#include "sdk/Managers/DWUserManager.h"
#include "social/testing/InstagramTestPeer.h"
#include "support/PlatformTest.h"
#include "ui/AlertView.h"
#include "ui/testing/AlertViewTestPeer.h"

namespace {

using nlohmann::json;

class DWConfigManagerTest : public testing_support::PlatformTest {
protected:
  std::shared_ptr<DWConfigManager> config() { return DWConfigManager::sharedManager(); }
  std::shared_ptr<fnd::UserDefaults> defaults() { return fnd::UserDefaults::standard(); }
  // Logo choice depends on both the idiom and the screen height, so the profile's bounds are
  // overridden here.
  static void useScreen(fnd::DeviceIdiom idiom, double width, double height) {
    auto profile = idiom == fnd::DeviceIdiom::Pad ? fnd::DeviceProfile::pad() : fnd::DeviceProfile::phone();
    profile.screenBounds = {width, height};
    fnd::Device::setCurrent(profile);
  }
};

TEST_F(DWConfigManagerTest, StartState) {
  auto c = config();
  EXPECT_EQ(c, DWConfigManager::sharedManager());
  EXPECT_TRUE(c->storedBuildInfo().is_object());
  EXPECT_TRUE(c->storedBuildInfo().empty());
  EXPECT_TRUE(c->landingPageContent().empty());
  // Without an ad description, interstitial and pre-roll frequencies start at 9999 and in-feed at
  // 0; ViewCounters relies on the 9999.
  EXPECT_EQ(c->dwioAdFrequencyInterstitial(), 9999u);
  EXPECT_EQ(c->dwioAdFrequencyPreroll(), 9999u);
  EXPECT_EQ(c->dwioAdFrequencyInFeed(), 0u);
  EXPECT_EQ(c->dwioCurrentViewInterstitialCount(), 0u);
  EXPECT_TRUE(c->pushes().is_array());
  EXPECT_TRUE(c->appWasntLaunchedWithPush());
  EXPECT_FALSE(c->channels());
  EXPECT_FALSE(c->homeEnabled());
  EXPECT_FALSE(c->interstitialAdsEnabled());
}

TEST_F(DWConfigManagerTest, FlagsFromEveryKindOfValue) {
  struct Case {
    json value;
    bool expected;
  } cases[] = {{1, true}, {"1", true}, {true, true}, {2, false}, {"2", false},
               {0, false}, {false, false}, {nullptr, false}, {"yes", false}, {1.0, true}};
  for (const auto& c : cases) {
    config()->setBuildInfo({{"homeEnabled", c.value}, {"watchLaterEnabled", c.value}, {"hideSignUp", c.value}});
    EXPECT_EQ(config()->homeEnabled(), c.expected) << c.value;
    EXPECT_EQ(config()->watchLaterEnabled(), c.expected) << c.value;
    EXPECT_EQ(config()->hideSignUp(), c.expected) << c.value;
  }
  config()->setBuildInfo(json::object());
  EXPECT_FALSE(config()->homeEnabled());

  // Booleans read loosely: "ytNativeEnabled" as a text starting with Y/T/1-9.
  for (const auto& [value, expected] : std::vector<std::pair<json, bool>>{
           {true, true}, {"YES", true}, {"true", true}, {"7", true}, {"0", false}, {"no", false}, {2, true}}) {
    config()->setBuildInfo({{"ytNativeEnabled", value}});
    EXPECT_EQ(config()->nativeYoutubeEnabled(), expected) << value;
  }
}

TEST_F(DWConfigManagerTest, LoginDisabledHidesSignUp) {
  // A disabled login forces hideSignUp on even when the description gives it as 0; without
  // loginDisabled both are off.
  config()->setBuildInfo({{"loginDisabled", true}, {"hideSignUp", 0}});
  EXPECT_TRUE(config()->disableLogin());
  EXPECT_TRUE(config()->hideSignUp());
  EXPECT_TRUE(config()->hideSignupScreen());
  config()->setBuildInfo({{"hideSignUp", 0}});
  EXPECT_FALSE(config()->disableLogin());
  EXPECT_FALSE(config()->hideSignUp());
}

TEST_F(DWConfigManagerTest, PlainValuesOfTheDescription) {
  // The unknown "extra" entry is kept verbatim in the stored description.
  json reply = {{"name", "My Channel"},
                {"chromeStoreId", "ABCD1234"},
                {"atvAutoplayEnabled", true},
                {"appleTvInfo", {{"fbLoginDisabled", 1}, {"nextVideoStartTime", 15}}},
                {"isAtvSliderEnabled", "true"},
                {"androidUI", {{"header_background", "112233"}}},
                {"extra", {1, 2}}};
  config()->setBuildInfo(reply);
  EXPECT_EQ(config()->applicationName(), "My Channel");
  EXPECT_EQ(config()->chromecastID(), "ABCD1234");
  EXPECT_TRUE(config()->atvAutoplayEnabled());
  // Both come from appleTvInfo: fbLoginDisabled as the flag and nextVideoStartTime as the delay.
  EXPECT_TRUE(config()->disableFBLoginForATV());
  EXPECT_EQ(config()->timeUntilNextVideo(), json(15));
  EXPECT_TRUE(config()->isAtvSliderEnabled());
  EXPECT_EQ(config()->storedBuildInfo()["extra"], json({1, 2}));
  EXPECT_EQ(config()->getBuildInfo()["androidUI"], reply["androidUI"]);
  // The androidUI colours are handed to the colour schemes, which gives header colours.
  ASSERT_TRUE(config()->headerColors());

  // A later reply without them: the set-only-when-present values stay.
  config()->setBuildInfo(json::object());
  EXPECT_FALSE(config()->applicationName());
  EXPECT_FALSE(config()->chromecastID());
  EXPECT_FALSE(config()->atvAutoplayEnabled());
  EXPECT_FALSE(config()->disableFBLoginForATV());
  // The delay and the slider flag are among the values kept from the earlier description.
  EXPECT_EQ(config()->timeUntilNextVideo(), json(15));
  EXPECT_TRUE(config()->isAtvSliderEnabled());
  EXPECT_FALSE(config()->storedBuildInfo().contains("extra"));
}

TEST_F(DWConfigManagerTest, Colours) {
  // Colour texts are corrected as in DWColorSchemes. The leading colour only loses its '#', while
  // the background "FFFFFF" is nudged to "FEFEFE".
  config()->setBuildInfo({{"ui", {{"leadingColor", "#FFFFFF"}, {"backgroundColor", "FFFFFF"}}}});
  EXPECT_EQ(defaults()->stringForKey("DWLeadingColor"), "FFFFFF");
  EXPECT_EQ(defaults()->stringForKey("DWBackgroundColor"), "FEFEFE");
  config()->setBuildInfo({{"ui", json::object()}});
  // An empty ui object leaves the stored leading colour alone.
  EXPECT_EQ(defaults()->stringForKey("DWLeadingColor"), "FFFFFF");
}

TEST_F(DWConfigManagerTest, Rating) {
  // With rating off, the needed and later counts are both 0.
  config()->setBuildInfo({{"ratingEnabled", false}, {"rateCount", 5}});
  EXPECT_FALSE(config()->rateMeEnabled());
  EXPECT_EQ(config()->rateMeCountNeeded(), 0);
  EXPECT_EQ(config()->rateMeLater(), 0);
  // The first run stores 0.
  ASSERT_TRUE(defaults()->hasKey("rateMeCount"));
  EXPECT_EQ(defaults()->integerForKey("rateMeCount"), 0);

  // The count is taken from text as well as from numbers.
  config()->setBuildInfo({{"ratingEnabled", true}, {"rateCount", "5"}});
  EXPECT_TRUE(config()->rateMeEnabled());
  EXPECT_EQ(config()->rateMeCountNeeded(), 5);
  EXPECT_EQ(config()->rateMeLater(), 5);
  config()->setBuildInfo({{"ratingEnabled", true}});
  EXPECT_EQ(config()->rateMeCountNeeded(), 5);  // kept

  // Saving writes the defaults as well as memory.
  config()->saveRateMeCount(3);
  config()->setRateMeCount(9);  // memory only
  EXPECT_EQ(defaults()->integerForKey("rateMeCount"), 3);
  config()->setBuildInfo(json::object());
  // The next description reloads the count from the defaults, so the saved 3 replaces the
  // in-memory 9.
  EXPECT_EQ(config()->rateMeCount(), 3);  // the stored count wins
}

TEST_F(DWConfigManagerTest, LogoAddressByIdiomAndScreenHeight) {
  // Keys are pixel sizes. Phone height 480 picks 640x960 and 568 picks 640x1136, while a pad picks
  // 1536x2048 in either orientation.
  const json images = {{"640x960", "https://l.example/a/960.png"},
                       {"640x1136", "https://l.example/a/1136.png"},
                       {"1536x2048", "https://l.example/a/pad.png"}};
  struct Case {
    fnd::DeviceIdiom idiom;
    double width, height;
    const char* expected;
  } cases[] = {{fnd::DeviceIdiom::Phone, 320, 480, "https://l.example/a/960.png"},
               {fnd::DeviceIdiom::Phone, 320, 568, "https://l.example/a/1136.png"},
               {fnd::DeviceIdiom::Pad, 768, 1024, "https://l.example/a/pad.png"},
               {fnd::DeviceIdiom::Pad, 1024, 768, "https://l.example/a/pad.png"}};
  for (const auto& c : cases) {
    useScreen(c.idiom, c.width, c.height);
    EXPECT_EQ(config()->logoImageUrlFromList(images), c.expected);
    // The same list inside a description also sets the fullscreen flag and the logo address.
    config()->setBuildInfo({{"loginImages", images}});
    EXPECT_TRUE(config()->hasFullscreenLogoImage());
    EXPECT_EQ(config()->logoImageUrl(), c.expected);
  }
  // Without login images the header logo is used; without both, the stored
  // address stays.
  config()->setBuildInfo({{"ui", {{"logoImageUrl", "https://l.example/b/logo.png"}}}});
  EXPECT_FALSE(config()->hasFullscreenLogoImage());
  EXPECT_EQ(config()->logoImageUrl(), "https://l.example/b/logo.png");
  config()->setBuildInfo(json::object());
  EXPECT_FALSE(config()->hasFullscreenLogoImage());
  EXPECT_EQ(config()->logoImageUrl(), "https://l.example/b/logo.png");

  // Saving no data clears the stored logo data.
  config()->saveLogoImageData(std::nullopt);
  EXPECT_FALSE(config()->logoImageData());
  config()->saveLogoImageData(fnd::Data{1, 2, 3});
  EXPECT_EQ(config()->logoImageData(), (fnd::Data{1, 2, 3}));
}

json shareEntry(const char* type, json key, json secret) {
  // Key or secret is left out when null, so tests can feed entries that lack a field.
  json e = {{"type", type}};
  if (!key.is_null()) e["key_encrypted"] = key;
  if (!secret.is_null()) e["secret_encrypted"] = secret;
  return e;
}

TEST_F(DWConfigManagerTest, SocialKeysAreDeciphered) {
  // Vectors made with `openssl enc -aes-128-ecb -K <hex of key> -base64`.
  config()->setAppKey(std::string("0123456789abcdefTAIL"));
  // Only the first 16 characters of the application key are used.
  EXPECT_EQ(config()->decryptKey(), "0123456789abcdef");
  // Types match only in upper case, so the "facebook" entry is ignored. Of the TWITTER entries,
  // the second wins, and the later ones without a secret or with a broken key do not replace it.
  // The non-object entry is skipped, and the Facebook key, with a line break and a stray character
  // inside, is still expected to decipher.
  json reply = {{"shareInfoV2",
                 {shareEntry("FACEBOOK", "6vyq6z9r\n3p81tt*Ido3cSPA==", "fQm98waiab3/l0SIn55w2w=="),
                  shareEntry("TWITTER", "Smrx4WWteA2ei1rUr3UAIP==", "tqwV+MSooHrf6ZirbufjqQ=="),
                  shareEntry("TWITTER", "EQbqXkyHOtlgGrNm/fnwLQ==",
                             "2V8JIU/HNDBekUY+GpTBFTdyIuBhqSTFkc2cJ+oWPtQ="),
                  shareEntry("INSTAGRAM", "3A9FE5J8SgjgLgzkjHSpDm==", "N3Rv8SGkVJOBnTxa2rH+6Y=="),  // empty secret
                  shareEntry("facebook", "Smrx4WWteA2ei1rUr3UAIP==", "tqwV+MSooHrf6ZirbufjqQ=="),   // lower case
                  shareEntry("TUMBLR", "NpUO/fLBInP8r7KELo13Ug==",
                             "KWj9BwbJ+PwinVAdQdQjC4jaPuERO5xJ6ZN9/AmBoXM="),
                  shareEntry("TWITTER", "Smrx4WWteA2ei1rUr3UAIP==", nullptr),  // no secret
                  shareEntry("TWITTER", "not base64 at all", "tqwV+MSooHrf6ZirbufjqQ=="),
                  json("not an object")}}};
  // Cleared so the log check below sees only what this setBuildInfo wrote.
  fnd::clearLogJournal();
  config()->setBuildInfo(reply);
  const json& info = config()->storedBuildInfo();
  EXPECT_EQ(info["facebook"], json({{"app_id", "fbkey123"}, {"app_secret", "fbsecret456"}}));
  EXPECT_EQ(info["twitter"], json({{"app_id", "tw-second"}, {"app_secret", "tw-second-secret"}}));
  EXPECT_FALSE(info.contains("instagram"));
  EXPECT_EQ(info["tumblr"], json({{"app_id", "tumblr-consumer"}, {"app_secret", "tumblr-consumer-secret"}}));
  // The Tumblr client receives the deciphered consumer pair.
  EXPECT_EQ(config()->tumblr()->OAuthConsumerKey(), "tumblr-consumer");
  EXPECT_EQ(config()->tumblr()->OAuthConsumerSecret(), "tumblr-consumer-secret");
  // Deciphered keys never reach the log.
  const std::string log = fnd::logJournal();
  for (const char* secret : {"fbkey123", "fbsecret456", "tw-second", "tumblr-consumer"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }

  // No text and empty text both decipher to an empty string.
  EXPECT_EQ(config()->decrypt(std::nullopt), "");
  EXPECT_EQ(config()->decrypt(std::string("")), "");
}

// Deciphered keys keep printable ASCII only, both ends of 32...126 included.
TEST(DWConfigManagerJunkTest, KeepsPrintableAsciiOnly) {
  struct Case {
    std::string text;
    const char* kept;
  };
  // Bytes below 32 and 127 are dropped, as are NULs, tabs, line ends and the bytes of a non-ASCII
  // character; space and tilde stay.
  for (const Case& c : {Case{"key-1", "key-1"}, Case{" ~", " ~"}, Case{"a\x1f" "b", "ab"}, Case{"a\x7f" "b", "ab"},
                        Case{std::string("k\0\0\0", 4), "k"}, Case{"\t\r\nk", "k"}, Case{"k\xC3\xA9", "k"}}) {
    EXPECT_EQ(DWConfigManager::removeJunkFromString(c.text), c.kept) << testing::PrintToString(c.text);
  }
}

TEST_F(DWConfigManagerTest, ShortApplicationKeyIsZeroFilled) {
  config()->setAppKey(std::string("short"));
  // A key under 16 characters comes back unchanged, and the vectors below still decipher with it.
  EXPECT_EQ(config()->decryptKey(), "short");
  EXPECT_EQ(config()->decrypt(std::string("+Q1ngJpJ595ctJNMHpFj8g==")), "short-key-id");
  config()->setBuildInfo({{"shareInfoV2",
                           {shareEntry("INSTAGRAM", "+Q1ngJpJ595ctJNMHpFj8g==",
                                       "ohiihYSQGrWV+iktBsu1CkU0iqVWUbs150z6GMtDOHM=")}}});
  // The Instagram entry here has a non-empty secret, so unlike the earlier one it is stored.
  EXPECT_EQ(config()->storedBuildInfo()["instagram"]["app_id"], "short-key-id");
  EXPECT_EQ(config()->storedBuildInfo()["instagram"]["app_secret"], "short-key-secret");
  // Without an application key nothing deciphers to these values.
  config()->setAppKey(std::nullopt);
  EXPECT_NE(config()->decrypt(std::string("+Q1ngJpJ595ctJNMHpFj8g==")), "short-key-id");
}

TEST_F(DWConfigManagerTest, TvBackground) {
  using Bg = DWConfigManager::Background;
  // With no description, no background is returned.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(config()->getBackgroundForScreen("background_screen", "appleTvBackground")));
  config()->setBuildInfo({{"appleTvInfo", {{"appleTvBackground", {{"1280x720", "x"}}}}}});
  // Only a 1920x1080 image counts; with just a 1280x720 entry the result is an empty address.
  EXPECT_EQ(config()->getBackgroundForScreen("background_screen", "appleTvBackground"), Bg(std::string()));
  config()->setBuildInfo({{"appleTvInfo", {{"appleTvBackground", {{"1920x1080", "https://b.example/1.png"}}}}}});
  EXPECT_EQ(config()->getBackgroundForScreen("background_screen", "appleTvBackground"),
            Bg(std::string("https://b.example/1.png")));
  config()->setBuildInfo({{"appleTvAssetType", {{"background_screen", "color"}}},
                          {"appleTvUi", {{"background_screen", "FF0000"}}}});
  // An asset type of "color" reads the screen's hex colour from appleTvUi instead, and "FF0000" is
  // pure red.
  auto colour = config()->getBackgroundForScreen("background_screen", "appleTvBackground");
  ASSERT_TRUE(std::holds_alternative<gfx::Color>(colour));
  EXPECT_EQ(std::get<gfx::Color>(colour), gfx::Color::rgb(1, 0, 0));
  config()->setBuildInfo({{"appleTvAssetType", {{"background_screen", "color"}}}});
  // A colour type with no colour given yields no background.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(config()->getBackgroundForScreen("background_screen", "x")));
}

TEST_F(DWConfigManagerTest, FinishPostsWithTheStore) {
  std::shared_ptr<DWConfigManager> sender;
  fnd::NotificationCenter::defaultCenter().addObserver(this, "content has finished loading",
                                                       [&](const fnd::Notification& n) {
                                                         // The notification carries the store itself as its
                                                         // object.
                                                         sender = n.objectAs<DWConfigManager>();
                                                       });
  config()->finish();
  EXPECT_EQ(sender, config());
}

// --- Ad settings -------------------------------------------------------------------

json section(const char* status, json appId, json id, json frequency = nullptr) {
  // Fields are left out when null, so tests can build sections that lack an app ID, unit ID or
  // frequency.
  json s = {{"status", status}};
  if (!appId.is_null()) s["appId"] = appId;
  if (!id.is_null()) s["id"] = id;
  if (!frequency.is_null()) s["frequency"] = frequency;
  return s;
}

TEST_F(DWConfigManagerTest, AdStatusOffKeepsInterstitialsOff) {
  // adStatus DISABLED turns interstitials off, but their IDs and frequency are still read.
  // Pre-roll is unaffected and takes its frequency from the text "4".
  config()->setDWIOConfigWithInfo({{"adStatus", "DISABLED"},
                                   {"interstitial", section("ENABLED", "app", "unit", 3)},
                                   {"preRoll", section("ENABLED", "papp", "punit", "4")}});
  EXPECT_FALSE(config()->areAdsEnabled());
  EXPECT_FALSE(config()->interstitialAdsEnabled());
  EXPECT_EQ(config()->dwioAppIdInterstitial(), "app");
  EXPECT_EQ(config()->dwioAdFrequencyInterstitial(), 3u);
  EXPECT_TRUE(config()->prerollAdsEnabled());
  EXPECT_EQ(config()->dwioAdFrequencyPreroll(), 4u);

  // Enabling adStatus alone brings back interstitials from the section read earlier.
  config()->setDWIOConfigWithInfo({{"adStatus", "ENABLED"}});
  EXPECT_TRUE(config()->interstitialAdsEnabled());
}

TEST_F(DWConfigManagerTest, AdSections) {
  config()->setDWIOConfigWithInfo({{"adStatus", "ENABLED"},
                                   {"interstitial", section("ENABLED", "app", "unit")},
                                   {"preRoll", section("ENABLED", "papp", "")},
                                   {"inFeed", section("ENABLED", "fapp", "funit")},
                                   {"banner", section("ENABLED", "bapp", "bunit")},
                                   {"iAdsEnabled", true}});
  // Interstitial without frequency: 0, so every check is due.
  EXPECT_TRUE(config()->interstitialAdsEnabled());
  EXPECT_EQ(config()->dwioAdFrequencyInterstitial(), 0u);
  EXPECT_TRUE(config()->dwioInterstitialViewCountReached());
  // Pre-roll with an empty id stays on with the platform pre-roll allowed.
  EXPECT_TRUE(config()->prerollAdsEnabled());
  EXPECT_TRUE(config()->iAdPrerollEnable());
  // In-feed without frequency: 20.
  EXPECT_TRUE(config()->areInFeedAdsEnabled());
  EXPECT_EQ(config()->dwioAdFrequencyInFeed(), 20u);
  // Banner of another provider: off, ids untouched.
  EXPECT_FALSE(config()->areBannerAdsEnabled());
  // A banner without a provider stays off, and its IDs are not read.
  EXPECT_FALSE(config()->dwioAppIdBanner());

  config()->setDWIOConfigWithInfo({{"inFeed", section("ENABLED", "fapp", "funit", 5)},
                                   {"banner", {{"status", "ENABLED"}, {"provider", "MOPUB"}, {"appId", "b"}, {"id", "u"}}}});
  EXPECT_EQ(config()->dwioAdFrequencyInFeed(), 5u);
  EXPECT_FALSE(config()->iAdPrerollEnable());  // read again with the in-list section
  EXPECT_TRUE(config()->areBannerAdsEnabled());
  EXPECT_EQ(config()->dwioAdUnitIdBanner(), "u");

  // A section that is not enabled changes nothing.
  config()->setDWIOConfigWithInfo({{"interstitial", section("DISABLED", "x", "y", 1)}});
  EXPECT_EQ(config()->dwioAppIdInterstitial(), "app");
  EXPECT_TRUE(config()->interstitialAdsEnabled());
}

TEST_F(DWConfigManagerTest, PlatformPrerollFlag) {
  // The platform pre-roll flag is taken only when an in-feed section comes with it. A pre-roll
  // section is still absent, so pre-roll is off.
  config()->setDWIOConfigWithInfo({{"iAdsEnabled", true}, {"inFeed", section("ENABLED", "a", "b")}});
  EXPECT_TRUE(config()->iAdPrerollEnable());
  EXPECT_FALSE(config()->prerollAdsEnabled());
  config()->setIAdPrerollEnable(false);
  config()->setDWIOConfigWithInfo({{"iAdsEnabled", true}});
  // Without an in-feed section, iAdsEnabled leaves the flag as last set.
  EXPECT_FALSE(config()->iAdPrerollEnable());
  // Enabled pre-roll with an id missing and no platform pre-roll: off.
  config()->setDWIOConfigWithInfo({{"preRoll", section("ENABLED", "a", nullptr)}});
  EXPECT_FALSE(config()->prerollAdsEnabled());
}

TEST_F(DWConfigManagerTest, ViewCounters) {
  // Start frequency 9999: due at the 9999th view and not one before.
  for (int i = 0; i < 9998; ++i) config()->dwioInterstitialIncrementViewCount();
  EXPECT_FALSE(config()->dwioInterstitialViewCountReached());
  config()->dwioInterstitialIncrementViewCount();
  EXPECT_TRUE(config()->dwioInterstitialViewCountReached());
  config()->dwioInterstitialResetViewCount();
  EXPECT_EQ(config()->dwioCurrentViewInterstitialCount(), 0u);
  EXPECT_FALSE(config()->dwioInterstitialViewCountReached());

  // Frequency 3: the third view makes it due.
  config()->setDWIOConfigWithInfo({{"preRoll", section("ENABLED", "a", "b", 3)}});
  config()->dwioPrerollIncrementViewCount();
  config()->dwioPrerollIncrementViewCount();
  EXPECT_FALSE(config()->dwioPrerollViewCountReached());
  config()->dwioPrerollIncrementViewCount();
  EXPECT_TRUE(config()->dwioPrerollViewCountReached());
  config()->dwioPrerollIncrementViewCount();
  EXPECT_EQ(config()->dwioCurrentViewPrerollCount(), 4u);  // not capped
  config()->dwioPrerollResetViewCount();
  EXPECT_FALSE(config()->dwioPrerollViewCountReached());
}

// --- Channels, pushes, images ----------------------------------------------------

TEST_F(DWConfigManagerTest, ChannelsFromGroups) {
  // Children of all groups are joined in order, and a group without children adds none.
  auto child = [](int id) { return json{{"contentId", id}, {"name", "c" + std::to_string(id)}}; };
  config()->setChannelsWithData(json{{"groups",
                                      {{{"children", {child(1), child(2), child(3)}}},
                                       {{"children", {child(4), child(5)}}},
                                       {{"name", "no children"}}}}});
  ASSERT_TRUE(config()->channels());
  ASSERT_EQ(config()->channels()->size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ((*config()->channels())[i]->channelID(), std::to_string(i + 1));

  // A description without groups gives an empty list, and only no data at all clears it.
  config()->setChannelsWithData(json::object());
  ASSERT_TRUE(config()->channels());
  EXPECT_TRUE(config()->channels()->empty());
  config()->setChannelsWithData(json{{"groups", json::array()}});
  EXPECT_TRUE(config()->channels()->empty());
  config()->setChannelsWithData(std::nullopt);
  EXPECT_FALSE(config()->channels());
}

TEST_F(DWConfigManagerTest, PushQueueNewestLast) {
  auto c = config();
  // pushes() returns the stored array itself, so edits here change the store.
  c->pushes().push_back(json{{"aps", {{"alert", "first"}}}});
  c->setAppWasntLaunchedWithPush(false);
  c->pushes().push_back(json{{"aps", {{"alert", "second"}}}});
  c->setAppWasntLaunchedWithPush(true);
  ASSERT_EQ(c->pushes().size(), 2u);
  // The newest payload is handled first: the last element, then removed.
  EXPECT_EQ(c->pushes().back()["aps"]["alert"], "second");
  c->pushes().erase(c->pushes().end() - 1);
  EXPECT_EQ(c->pushes().back()["aps"]["alert"], "first");
  EXPECT_TRUE(c->appWasntLaunchedWithPush());
}

TEST_F(DWConfigManagerTest, StoredImagesAreNeverOverwritten) {
  auto red = gfx::Image::make(4, 3, gfx::Color::redColor());
  auto blue = gfx::Image::make(8, 8, gfx::Color::blueColor());
  // The second save under the same name is ignored, so the 4-pixel image stays.
  config()->saveImage(red, "a1b2_logo.png");
  config()->saveImage(blue, "a1b2_logo.png");
  auto stored = config()->getImageByName("a1b2_logo.png");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->pixelWidth(), 4);
  EXPECT_TRUE(std::filesystem::exists(fnd::Paths::documents() / "a1b2_logo.png"));
  EXPECT_FALSE(config()->getImageByName("missing.png"));
}

TEST_F(DWConfigManagerTest, StoredImageNamesStayInsideTheDocumentsFolder) {
  // The stored name is the last folder, an underscore and the file name, with the query dropped.
  EXPECT_EQ(DWConfigManager::storedImageNameForAddress("https://cdn.example/x/a1b2/logo.png"), "a1b2_logo.png");
  EXPECT_EQ(DWConfigManager::storedImageNameForAddress("https://cdn.example/x/a1b2/logo.png?v=2"), "a1b2_logo.png");
  // Names built from climbing, root or empty addresses hold no '/' and do not start with '.'.
  for (const char* address : {"https://evil.example/../../etc/passwd", "../..", "/", "", "https://h/%2e%2e/a b"}) {
    const std::string name = DWConfigManager::storedImageNameForAddress(address);
    EXPECT_EQ(name.find('/'), std::string::npos) << address;
    EXPECT_NE(name.front(), '.') << address;
  }
  // A caller's own name can't leave the folder either.
  config()->saveImage(gfx::Image::make(2, 2, gfx::Color::redColor()), "../escaped.png");
  EXPECT_FALSE(std::filesystem::exists(fnd::Paths::documents().parent_path() / "escaped.png"));
  EXPECT_TRUE(config()->getImageByName("../escaped.png"));

  // The logo is read back under the stored name of its address.
  config()->setLogoImageUrl(std::string("https://cdn.example/q/logo.png"));
  config()->saveImage(gfx::Image::make(5, 5, gfx::Color::redColor()), "q_logo.png");
  ASSERT_TRUE(config()->logoImage());
  EXPECT_EQ(config()->logoImage()->pixelWidth(), 5);
}

TEST_F(DWConfigManagerTest, HomePageContent) {
  EXPECT_FALSE(config()->homePageContent());
  // Setting nothing keeps no content.
  config()->setHomePageContent(std::nullopt);
  EXPECT_FALSE(config()->homePageContent());
  config()->setHomePageContent(json{{{"id", 1}}, {{"id", 2}}});
  EXPECT_EQ(config()->homePageContent(), json({{{"id", 1}}, {{"id", 2}}}));
}

// --- Social glue -----------------------------------------------------------------

TEST_F(DWConfigManagerTest, InstagramLoginAndLogout) {
  // The Instagram client is made from app_id on first use; a later description does not replace
  // it.
  config()->setBuildInfo({{"instagram", {{"app_id", "igclient"}}}});
  auto ig = config()->instagram();
  EXPECT_EQ(social::InstagramTestPeer::clientId(*ig), "igclient");
  config()->setBuildInfo({{"instagram", {{"app_id", "other"}}}});
  EXPECT_EQ(config()->instagram(), ig);  // made once

  int logins = 0;
  fnd::NotificationCenter::defaultCenter().addObserver(this, "DWInstagramDidLoginNotification",
                                                       [&](const fnd::Notification&) { ++logins; });
  // A link of another scheme is not handled.
  EXPECT_FALSE(config()->instagramHandleOpenURL("fb123://authorize#access_token=x"));
  // The authorization URL is built first so a pending state exists; the comma operator then takes
  // that state.
  const std::string state = "&state=" + (ig->authorizationURL("https://ig.example/oauth/authorize/", "likes"), social::InstagramTestPeer::pendingState(*ig));
  // The scheme is "ig" followed by the client ID. An error reply is handled, but it logs nobody in
  // and shows no alert.
  EXPECT_TRUE(config()->instagramHandleOpenURL("igigclient://authorize#error=access_denied" + state));
  EXPECT_EQ(logins, 0);
  EXPECT_FALSE(DWUserManager::sharedManager()->instagramAccessToken());

  EXPECT_TRUE(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).empty());

  // Each outcome shows a button-less alert for one second.
  auto expectBriefAlert = [&](const char* title, const char* message) {
    auto alert = ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), title);
    EXPECT_EQ(alert->message(), message);
    EXPECT_EQ(alert->numberOfButtons(), 0);
    // 0.9 and then 0.1 seconds: the alert hides at exactly one second.
    advance(0.9);
    EXPECT_TRUE(alert->isVisible());
    advance(0.1);
    EXPECT_FALSE(alert->isVisible());
  };
  // Each authorization makes a new pending state, which the next link must carry.
  ig->authorizationURL("https://ig.example/oauth/authorize/", "likes");
  EXPECT_TRUE(config()->instagramHandleOpenURL("igigclient://authorize#access_token=tok%2B1&state=" + social::InstagramTestPeer::pendingState(*ig)));
  EXPECT_EQ(logins, 1);
  // The token is percent-decoded, so "tok%2B1" becomes "tok+1".
  EXPECT_EQ(DWUserManager::sharedManager()->instagramAccessToken(), "tok+1");
  expectBriefAlert("Logged In", "You have logged in with Instagram");

  // Logging out clears the stored token and shows the second alert.
  config()->instagram()->logout();
  EXPECT_FALSE(DWUserManager::sharedManager()->instagramAccessToken());
  expectBriefAlert("Logged Out", "You have logged out with Instagram");
}

TEST_F(DWConfigManagerTest, TumblrTokens) {
  auto users = DWUserManager::sharedManager();
  auto client = config()->tumblr();
  // The store's Tumblr client is the shared instance.
  EXPECT_EQ(client, social::TumblrClient::sharedInstance());
  EXPECT_FALSE(config()->tumblrIsAuthenticated());

  // A client that still holds a pair counts even without stored tokens.
  client->setOAuthToken(std::string("t"));
  client->setOAuthTokenSecret(std::string("s"));
  EXPECT_TRUE(config()->tumblrIsAuthenticated());

  // Stored tokens are restored into the client.
  users->setTumblrWithTokenAndTokenSecret(std::string("T2"), std::string("S2"));
  EXPECT_TRUE(config()->tumblrIsAuthenticated());
  EXPECT_EQ(client->OAuthToken(), "T2");

  // Logging out empties the client's token and stores both tokens as empty strings.
  config()->tumblrLogout();
  EXPECT_EQ(client->OAuthToken(), "");
  EXPECT_EQ(users->tumblrAccessTokens(), json({{"OAuthToken", ""}, {"OAuthTokenSecret", ""}}));
  EXPECT_FALSE(config()->tumblrIsAuthenticated());
}

TEST_F(DWConfigManagerTest, TumblrOpenURL) {
  // With no authorization pending, even a matching link is not handled.
  EXPECT_FALSE(config()->tumblrHandleOpenURL("tumblrapp://cb?oauth_token=a&oauth_verifier=b"));
  std::map<std::string, std::string> got;
  config()->tumblr()->awaitAuthorization("tumblrapp", [&](const auto& p) { got = p; });
  // Only links of the awaited scheme are handled.
  EXPECT_FALSE(config()->tumblrHandleOpenURL("other://cb?oauth_token=a"));
  // Query values are percent-decoded, so "b%20c" arrives as "b c".
  EXPECT_TRUE(config()->tumblrHandleOpenURL("tumblrapp://cb?oauth_token=a&oauth_verifier=b%20c"));
  EXPECT_EQ(got["oauth_token"], "a");
  EXPECT_EQ(got["oauth_verifier"], "b c");
}

TEST_F(DWConfigManagerTest, FacebookOpenURLWithoutALoginIsNotHandled) {
  // With no Facebook login in progress, the link is not handled.
  EXPECT_FALSE(config()->facebookHandleOpenURL("fb123://authorize#access_token=x", "com.example.browser"));
}

}  // namespace
