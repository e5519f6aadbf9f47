#include "devserver/DemoBackend.h"
#include "devserver/DemoTwitterFeed.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "devserver/DemoEnvelope.h"
#include "fnd/Crypto.h"
#include "fnd/Device.h"
#include "fnd/Text.h"
#include "gfx/Color.h"
#include "gfx/Image.h"

namespace devserver {

namespace {

// Prefix of the builder routes registered below; the Instagram and Tumblr stubs and
// routeSocialFeeds use it too.
constexpr const char* kBuilder = "/dwbbuilder/client/";
// Prefix of the analytics routes, which the counters in install() answer under.
constexpr const char* kAnalytics = "/analytics/metric/";
// Each of these paths is both a route key on the server and, joined to the base URL, the address
// handed to the client.
constexpr const char* kLogoPath = "/assets/tidewater/logo.png";
constexpr const char* kAboutPath = "/pages/tidewater/about.html";
constexpr const char* kPrivacyPath = "/pages/tidewater/privacy.html";

// One catalogue entry. channelVideos turns it into the JSON record the client lists and derives
// duration, dislikes and remote id from these fields.
struct DemoVideo {
  int id;
  std::string title;
  std::string description;
  int minutes, seconds;
  std::string published;  // yyyy-MM-ddTHH:mm:ss, UTC
  long long views;
  int likes;
  int comments;
  bool featured;
};

// A menu channel with its videos. Its id doubles as the menu contentId and, as decimal text, as
// the channel_id a request names.
struct DemoChannel {
  int id;
  const char* name;
  double hue;  // of its thumbnails
  long long subscribers;
  std::vector<DemoVideo> videos;
};

// Declared ahead of catalogue() because the static initializer there passes its literal list
// through this function.
std::vector<DemoChannel> withSessionArchive(std::vector<DemoChannel> channels);

// Built once, on the first call, as a function-local static. The whole program therefore shares
// one list, and pointers into it, such as the ones findVideo returns, stay valid. C++ initialises
// such statics exactly once, even when server threads race to the first call.
const std::vector<DemoChannel>& catalogue() {
  static const std::vector<DemoChannel> channels = withSessionArchive({
      {101,
       "Coastal Journeys",
       0.55,
       48200,
       {{5101, "Lighthouses of the Outer Banks",
         "Five lighthouses, one road and the keepers' stories from Currituck to Ocracoke.", 14, 32,
         "2026-03-02T09:00:00", 182340, 5120, 214, true},
        {5102, "Sea Kayaking the Fjord Coast", "Three days paddling between islands with a folding kayak and a tent.",
         22, 5, "2026-02-23T09:00:00", 96410, 3380, 121, false},
        {5103, "Tide Pools at Dawn", "What the low tide leaves behind: anemones, sea stars and a very patient crab.",
         8, 47, "2026-02-16T09:00:00", 61877, 2904, 88, false},
        {5104, "The Last Ferry to Inishmore", "An island of stone walls, wind and a bicycle with one gear.", 18, 20,
         "2026-02-09T09:00:00", 143990, 4410, 176, true},
        {5105, "Storm Season on the Point", "A winter on the headland, filmed from the same window every morning.",
         11, 3, "2026-02-02T09:00:00", 38150, 1760, 64, false},
        {5106, "Salt Marsh Birds", "Herons, egrets and oystercatchers along a marsh that floods twice a day.", 9, 58,
         "2026-01-26T09:00:00", 27403, 1290, 37, false}}},
      {102,
       "Harbour Kitchens",
       0.07,
       31750,
       {{5201, "Fish Stew the Fishermen's Way", "A pot, the catch of the day and forty minutes on a working boat.",
         16, 12, "2026-03-04T12:00:00", 120554, 6210, 302, true},
        {5202, "Oysters Three Ways", "Raw with mignonette, grilled with garlic butter, and fried in a light batter.",
         12, 41, "2026-02-25T12:00:00", 84021, 3975, 158, false},
        {5203, "Bread from the Harbour Bakery", "The four o'clock shift at a bakery that feeds a whole quay.", 10, 9,
         "2026-02-18T12:00:00", 45210, 2230, 71, false},
        {5204, "Smoked Mackerel Pâté", "Ten minutes, five ingredients and a loaf of brown bread.", 6, 30,
         "2026-02-11T12:00:00", 39987, 1840, 49, false},
        {5205, "Night Market Street Food", "Grilled squid, crab buns and sweet corn at the harbour night market.", 19,
         54, "2026-02-04T12:00:00", 157300, 7045, 266, true}}},
      {103,
       "Sea Shanty Sessions",
       0.78,
       22960,
       {{5301, "Wellerman at the Anchor Inn", "A full pub, a fiddle and a chorus that nobody needed to learn.", 4, 18,
         "2026-03-06T20:00:00", 211870, 9902, 431, true},
        {5302, "Drunken Sailor, Slow and Low", "The old tune at half the speed, with a cello and two voices.", 5, 2,
         "2026-02-27T20:00:00", 74312, 3650, 119, false},
        {5303, "Songs of the Whaling Ports", "A singer from the islands on the songs her grandfather taught her.", 26,
         40, "2026-02-20T20:00:00", 33045, 1920, 58, false},
        {5304, "Shanty Choir Rehearsal", "Thirty voices, one rowing boat's worth of harmony, and a lot of laughing.",
         13, 15, "2026-02-13T20:00:00", 28677, 1404, 40, false}}},
  });
  return channels;
}

// The back catalogue of the shanty sessions: with it the channel holds 30
// videos, more than one page of "api/get_channelvideos" (24).
std::vector<DemoChannel> withSessionArchive(std::vector<DemoChannel> channels) {
  // 26 titles, each becoming one archive video, so the archive ids run from 5305 to 5330.
  static const char* const songs[] = {
      "Leave Her, Johnny",     "South Australia",     "Haul Away Joe",         "Blow the Man Down",
      "Roll the Old Chariot",  "Spanish Ladies",      "Santiana",              "Bully in the Alley",
      "The Leaving of Liverpool", "Rolling Down to Old Maui", "Whiskey Johnny", "Shenandoah",
      "Randy Dandy-O",         "John Kanaka",         "Hanging Johnny",        "Strike the Bell",
      "Sally Brown",           "Mingulay Boat Song",  "Paddy Doyle's Boots",   "Hilo Town",
      "Lowlands Away",         "Pay Me My Money Down", "Rio Grande",           "Ten Thousand Miles Away",
      "Good Morning, Ladies All", "Heave Away, My Johnny"};
  // Five venues, picked in turn by n % 5 for each description.
  static const char* const venues[] = {"the harbour wall", "the lifeboat station", "the fish market",
                                       "the old rope works", "the ferry terminal"};
  for (auto& c : channels) {
    // Only the shanty channel (103) gets the archive; the other channels pass through unchanged.
    if (c.id != 103) continue;
    int n = 0;
    for (const char* song : songs) {
      // One a day, going back from 12 February.
      const int month = n < 12 ? 2 : 1;
      // Days count down within month 02 for n = 0..11 (12 down to 1), then from 31 within month
      // 01: n = 12 gives 31 and n = 25 gives 18.
      const int day = n < 12 ? 12 - n : 31 - (n - 12);
      char published[24];
      // The text is 19 characters plus the terminator, well inside the 24-byte buffer. It has the
      // same fixed-width shape as the hand-written entries, so text order matches time order.
      std::snprintf(published, sizeof published, "2026-%02d-%02dT20:00:00", month, day);
      // Stats derived from n, for example n = 4: id 5309, length 7 min 8 s (3 + 4, and 68 % 60),
      // venue the ferry terminal, views 9000 + 2924 = 11924, likes 368, comments 5 + 4 = 9.
      c.videos.push_back({5305 + n, std::string(song) + " (Session Archive)",
                          std::string("From the session archive: recorded live at ") + venues[n % 5] + ".",
                          3 + n % 5, (17 * n) % 60, published, 9000 + 731LL * n, 300 + 17 * n, 5 + n % 9, false});
      ++n;
    }
  }
  return channels;
}

// Encodes an image as PNG bytes held in a std::string. When pngData yields nothing, the result is
// an empty string, which the picture handlers would serve as an empty body.
std::string png(const gfx::Image& image) {
  auto data = image.pngData();
  return data ? std::string(data->begin(), data->end()) : std::string();
}

// The logo: a lighthouse beam over three rows of waves, white on deep blue.
std::string drawLogo() {
  // Draws a 480 x 160 picture on a deep blue fill, then the tower, lamp, beam and sea in that
  // order, so later shapes paint over earlier ones.
  const int w = 480, h = 160;
  gfx::Image image(w, h);
  image.fill(gfx::Color::rgba8(0x10, 0x2A, 0x43));
  const auto beam = gfx::Pixel::fromColor(gfx::Color::rgba8(0xF7, 0xC9, 0x48));
  const auto foam = gfx::Pixel::fromColor(gfx::Color::rgba8(0xF0, 0xF4, 0xF8));
  const auto sea = gfx::Pixel::fromColor(gfx::Color::rgba8(0x2E, 0x86, 0xAB));
  // The tower and its light.
  image.fillRect(gfx::Rect(60, 40, 24, 80), gfx::Color::rgba8(0xF0, 0xF4, 0xF8));
  // The lamp is 32 wide, so it overlaps the top 2 rows of the 24-wide tower and sticks out 4
  // pixels on each side.
  image.fillRect(gfx::Rect(56, 28, 32, 14), gfx::Color::rgba8(0xF7, 0xC9, 0x48));
  // The beam starts at the lamp's right edge (x = 88) and widens linearly. At x = 188 the spread
  // is 18, so it covers y = 17 to 41; it reaches further up than down because the lower bound
  // grows at 0.35 of the rate.
  for (int x = 88; x < w; ++x) {
    const double spread = (x - 88) * 0.18;
    // Skipping pixels where (x + y) % 7 is zero leaves diagonal gaps in the beam. The bounds check
    // matters because 35 - spread drops below zero near the right edge of the picture.
    for (int y = static_cast<int>(35 - spread); y <= static_cast<int>(35 + spread * 0.35); ++y)
      if (y >= 0 && y < h && ((x + y) % 7 != 0)) image.setPixel(x, y, beam);
  }
  // The sea: filled below the first crest, with three lines of foam.
  for (int x = 0; x < w; ++x) {
    // Three foam lines, based 12 pixels apart at y = 120, 132 and 144. Each is a sine of amplitude
    // 4 and a period of about 88 pixels, shifted 23 pixels per row. They stay within 116..148,
    // inside the 160-pixel height.
    for (int row = 0; row < 3; ++row) {
      const int crest = static_cast<int>(120 + row * 12 + 4 * std::sin((x + row * 23) / 14.0));
      // Only the top row fills the water down to the bottom edge. Rows 1 and 2 lie below it, so
      // their foam is set over the sea that row 0 laid down in the same column.
      if (row == 0)
        for (int y = crest; y < h; ++y) image.setPixel(x, y, sea);
      image.setPixel(x, crest, foam);
    }
  }
  return png(image);
}

// A thumbnail: a gradient in the channel's hue with a horizon and a sun whose
// place depends on the video.
std::string drawThumbnail(double hue, int videoID) {
  // Draws a 320 x 180 picture. The hue is the channel's, so a channel's thumbnails share a colour
  // and differ only in where the sun sits.
  const int w = 320, h = 180;
  gfx::Image image(w, h);
  for (int y = 0; y < h; ++y) {
    // Brightness falls from 0.95 at the top row to about 0.45 at the bottom (0.95 - 0.5 * 179 /
    // 180). Because 0.5 * y is a double, this is not integer division.
    const auto c = gfx::Pixel::fromColor(gfx::Color::hsb(hue, 0.55, 0.95 - 0.5 * y / h));
    for (int x = 0; x < w; ++x) image.setPixel(x, y, c);
  }
  // A darker, more saturated band over the bottom 60 rows (y 120..179) forms the horizon.
  image.fillRect(gfx::Rect(0, 120, w, 60), gfx::Color::hsb(hue, 0.7, 0.35));
  // The sun's centre moves with the id, somewhere from x = 40 to 279. For 5101: 5101 * 37 =
  // 188737, and 188737 % 240 = 97, so cx = 137. With r = 22 the disc stays inside the picture.
  const double cx = 40 + (videoID * 37) % 240, cy = 70, r = 22;
  const auto sun = gfx::Pixel::fromColor(gfx::Color::rgba8(0xFF, 0xE0, 0x8A));
  // Scans the disc's bounding square and keeps the points within distance r of the centre.
  for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
    for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) image.setPixel(x, y, sun);
  return png(image);
}

// Route and address path of a video's MP4; for example, 5101 gives /media/tidewater/5101.mp4. In
// install(), every such path is bound to the same clip.
std::string mediaPath(int videoID) { return "/media/tidewater/" + std::to_string(videoID) + ".mp4"; }

// Videos that live on a video site: their records name the site and the
// video's id there, the backend names no stream for them, and the player
// finds the stream on the site's own pages (the stand-ins on this server),
// which lead to the demo clip.
struct SiteVideo {
  int id;
  const char* sourceType;
  const char* remoteID;
};
// The youtube entry is matched by its exact lower-case sourceType. Any other entry, such as this
// VIMEO one, takes the Vimeo branch in install() and the slash-plus-remote-id address form in
// channelVideos.
constexpr SiteVideo kSiteVideos[] = {{5102, "youtube", "tWKayak5102"}, {5104, "VIMEO", "76905104"}};

// Linear search over kSiteVideos; nullptr means the video is served as a plain mp4 from this
// server.
const SiteVideo* siteVideo(int videoID) {
  for (const auto& v : kSiteVideos)
    if (v.id == videoID) return &v;
  return nullptr;
}

// Looks a video up across all channels and returns a pointer into the static catalogue, or nullptr
// for an id that no channel holds.
const DemoVideo* findVideo(int videoID) {
  for (const auto& c : catalogue())
    for (const auto& v : c.videos)
      if (v.id == videoID) return &v;
  return nullptr;
}

// The clip every demo video plays: a bar moving across a dark picture.
std::string encodeClip() { return encodeBarClip(DemoBackend::kClipSeconds); }

// The home page's banner picture.
constexpr const char* kBannerPath = "/assets/tidewater/home/banner.png";

// Thumbnail route for a video; the same string is the cache key in Pictures.
std::string thumbnailPath(int videoID) { return "/assets/tidewater/thumbs/" + std::to_string(videoID) + ".png"; }

// The page "urlapi/generate" answers for a video, which "urlapi/fetchURL"
// expects back as its body.
std::string streamPage(const std::string& remoteID) {
  // fetchURL compares a posted body character for character with this text for the same key, so
  // both sides must keep coming from this one function.
  return "<!DOCTYPE html><html><body><div class=\"stream\" data-key=\"" + remoteID + "\"></div></body></html>";
}

const char* kPrivacyPage = R"(<!DOCTYPE html>
<html>
<head><meta charset="utf-8"><title>Tidewater TV privacy policy</title></head>
<body>
<h1>Privacy policy</h1>
<p>The demo channel keeps its accounts, likes and comments in memory on this computer while it runs,
and forgets them when it stops. Nothing is sent anywhere else.</p>
</body>
</html>
)";

// Duration as total seconds in decimal text; for example, 14 min 32 s gives 872.
std::string durationText(const DemoVideo& v) { return std::to_string(v.minutes * 60 + v.seconds); }

const char* kAboutPage = R"(<!DOCTYPE html>
<html>
<head><meta charset="utf-8"><title>About Tidewater TV</title>
<style>
body { font-family: sans-serif; margin: 16px; color: #102A43; background: #F0F4F8; }
h1 { color: #2E86AB; font-size: 22px; }
p { font-size: 15px; line-height: 1.4; }
</style></head>
<body>
<h1>About Tidewater TV</h1>
<p>Tidewater TV is a small channel about life on the coast: journeys along it, the kitchens of its
harbours and the songs of the people who work the sea.</p>
<p>New films every week. Choose a channel from the menu to start watching.</p>
<p>This is the demo channel that ships with the application; it is served from this computer.</p>
</body>
</html>
)";

}  // namespace

// PNG bytes by path, drawn on first request (server threads ask).
struct DemoBackend::Pictures {
  std::mutex mutex;
  std::map<std::string, std::string> pngs;
  // Returns the cached bytes for path and draws them on the first call. The lock is held while
  // draw() runs, so each path is drawn once even when several threads ask at once, while other
  // picture requests wait. The bytes are returned by value.
  std::string get(const std::string& path, const std::function<std::string()>& draw) {
    std::lock_guard lock(mutex);
    auto it = pngs.find(path);
    // find just showed the key is absent, so emplace inserts, and its iterator points at the new
    // entry.
    if (it == pngs.end()) it = pngs.emplace(path, draw()).first;
    return it->second;
  }
};

// The demo Vine account's likes, comments and follow.
struct DemoBackend::VineState {
  // Declared mutable so that the const readers vineAccount and vinePosts can lock it.
  mutable std::mutex mutex;
  // Post ids in the tw-vine-<id> form that vinePosts uses; each member adds one to that post's
  // reported like count.
  std::set<std::string> liked;
  // Comments added per post id, which vinePosts adds to the catalogue-derived count.
  std::map<std::string, int> comments;
  bool following = false;
};

// Both shared objects are held by shared_ptr so that route handlers can capture copies and keep
// them alive.
DemoBackend::DemoBackend() : pictures_(std::make_shared<Pictures>()), vine_(std::make_shared<VineState>()) {}

DemoBackend::~DemoBackend() { stop(); }

// Calling this while the server is running returns true without reinstalling anything.
bool DemoBackend::start() {
  if (server_.isRunning()) return true;
  if (!server_.start()) return false;
  server_.setAppKey(kAppKey);
  server_.setPreviewKey(kPreviewKey);
  // Runs after the server starts because many replies are built right here and embed addresses
  // from baseURL() and mediaURL(), and the latter is built from server_.port().
  install();
  // The Facebook, Instagram and Tumblr stubs are made only once. install() and routeSocialFeeds
  // run again on each fresh start and re-register routes on the same server.
  if (!facebook_) {
    facebook_ = std::make_unique<FacebookPageStub>(server_);
    // Facebook's login dialog signs in a demo Facebook user, whose token the
    // accounts take for a Facebook registration.
    facebook_->setLoginApplication(kFacebookAppID);
    facebook_->setMe({{"id", kFacebookUserID},
                      {"name", "Morgan Reed"},
                      {"first_name", "Morgan"},
                      {"last_name", "Reed"},
                      {"email", kFacebookUserEmail},
                      {"gender", "female"}});
    // The check keeps the raw stub pointer, which stays valid because nothing here resets
    // facebook_ after creating it.
    accounts_.setFacebookTokenCheck(
        [facebook = facebook_.get()](const std::string& token) { return facebook->knowsAccessToken(token); });
  }
  // Follows the creation of facebook_, since both social routes fall back to it for any feed that
  // is neither Vine nor Twitter.
  routeSocialFeeds();
  if (!instagram_) instagram_ = std::make_unique<DemoInstagram>(server_, kBuilder);
  if (!tumblr_) tumblr_ = std::make_unique<DemoTumblr>(server_, kBuilder);
  return true;
}

void DemoBackend::stop() { server_.stop(); }

bool DemoBackend::isRunning() const { return server_.isRunning(); }

std::string DemoBackend::baseURL() const { return server_.baseURL(); }

std::string DemoBackend::url(const std::string& path) const { return baseURL() + path; }

// Unlike url(), builds the address from the literal loopback host and the server's port. Video
// records, thumbnails and Vine media use this form.
std::string DemoBackend::mediaURL(const std::string& path) const {
  return "HTTP://127.0.0.1:" + std::to_string(server_.port()) + path;
}

std::string DemoBackend::logoURL() const { return url(kLogoPath); }

// Shares the Pictures cache with the logo route, so the logo is drawn at most once, whichever asks
// first.
std::string DemoBackend::logoPNG() const { return pictures_->get(kLogoPath, drawLogo); }

// Settings the client reads. Every service host points back to this server's base URL; Tumblr's
// hosts add its path prefix, and the privacy policy is under kPrivacyPath.
nlohmann::json DemoBackend::infoDictionary() const {
  const std::string base = baseURL();
  return {
      {"CFBundleIdentifier", "tv.tidewater.demo"},
      {"CFBundleName", "Tidewater"},
      {"CFBundleDisplayName", kChannelName},
      {"CFBundleVersion", kBundleVersion},
      {"CFBundleShortVersionString", "1.0"},
      {"DWAppBundleKey", kAppKey},
      {"DWAppBundleId", kBuildID},
      {"DWPreviewKey", kPreviewKey},
      {"DW_DEBUG", false},
      {"DWBuilderProductionHost", base},
      {"DWBuilderDevelopmentHost", base},
      {"DWAnalyticsProductionHost", base},
      {"DWAnalyticsDevelopmentHost", base},
      // Outside services the demo does not offer: still the local host, so
      // nothing leaves this computer.
      {"DWAppStoreLookupURL", base + "/lookup"},
      {"DWInstagramAPIHost", base},
      {"DWVineAPIHost", base},
      {"DWTwitterAPIHost", base},
      {"DWYouTubeDataAPIHost", base},
      {"DWYouTubeVideoInfoHost", base},
      {"DWVimeoMobileHost", base},
      {"DWMefeediaDomain", "127.0.0.1"},
      {"DWTumblrWebHost", base + DemoTumblr::kPathPrefix},
      {"DWTumblrAPIHost", base + DemoTumblr::kPathPrefix},
      {"DWIOAdServerURL", base},
      {"DWIOMeasurementHost", base},
      {"DWFacebookGraphHost", base},
      {"DWFacebookWebHost", base},
      {"DWPrivacyPolicyURL", base + kPrivacyPath},
      {"DWNetworkStatus", "wifi"},
      {"APPLE_ID", ""},
      {"FacebookAppID", kFacebookAppID},
  };
}

// Builds the single project that the owner's listing and search can return.
nlohmann::json DemoBackend::ownerProjects() const {
  // The app key enciphered as the backend hands it out: AES-128 (PKCS#7)
  // under the first 16 characters of the preview key, in Base64.
  const fnd::Data key = fnd::dataFromString(std::string(kPreviewKey).substr(0, 16));
  // The key is the first 16 characters of kPreviewKey (substr keeps the whole string if it is
  // shorter). If encryption yields nothing, appkey goes out empty.
  const auto cipher = fnd::aes128EcbEncrypt(fnd::dataFromString(kAppKey), key);
  return nlohmann::json::array({{{"id", std::stol(kBuildID)},
                                 {"name", kChannelName},
                                 {"description", "The demo channel: coastal travel, cooking and music"},
                                 {"thumb", logoURL()},
                                 {"appkey", cipher ? fnd::base64Encode(*cipher) : std::string()}}});
}

nlohmann::json DemoBackend::buildDescription() const {
  // The share list starts with Instagram's entries, then Tumblr's and Facebook's are appended in
  // that order.
  nlohmann::json shareInfo = DemoInstagram::shareInfo(kAppKey);
  shareInfo.push_back(DemoTumblr::shareInfoEntry(kAppKey));
  // The Facebook application the stand-in's login page knows, so that the
  // settings show the Facebook row and link it through that page.
  shareInfo.push_back(shareKeyEntry(kAppKey, "FACEBOOK", kFacebookAppID, kFacebookAppSecret));
  // install() turns this into a fixed reply, so it is built once per install; logoURL() in it
  // depends on the running server's address.
  return {
      {"status", "SUCCESS"},
      {"name", kChannelName},
      {"homeEnabled", 1},
      {"hideSignUp", 0},
      {"loginDisabled", false},
      {"watchLaterEnabled", 1},
      {"ytNativeEnabled", false},
      {"twitter", {{"app_id", DemoTwitterFeed::kConsumerKey}, {"app_secret", DemoTwitterFeed::kConsumerSecret}}},
      {"ratingEnabled", false},
      {"shareInfoV2", shareInfo},
      {"ui", {{"leadingColor", "#2E86AB"}, {"backgroundColor", "#102A43"}, {"logoImageUrl", logoURL()}}},
      {"androidUI",
       {{"header_background", "#102A43"},
        {"header_text", "#F0F4F8"},
        {"menu_background", "#0B1F33"},
        {"menu_background_selected", "#2E86AB"},
        {"menu_group_text", "#9FB3C8"},
        {"menu_group_background", "#0B1F33"},
        {"menu_channel_text", "#F0F4F8"},
        {"menu_channel_separator", "#243B53"},
        {"menu_sticky", "#102A43"},
        {"menu_sticky_selected", "#2E86AB"},
        {"menu_sticky_separator", "#243B53"},
        {"video_detail_background", "#F0F4F8"},
        {"video_detail_text", "#102A43"},
        {"video_detail_link", "#2E86AB"},
        {"video_detail_description", "#334E68"},
        {"video_detail_tab", "#D9E2EC"},
        {"video_detail_tab_selected", "#2E86AB"},
        {"video_detail_tab_text", "#102A43"},
        {"video_detail_comment_text", "#334E68"},
        {"video_detail_comment_user_text", "#102A43"},
        {"video_detail_comment_date_text", "#829AB1"},
        {"video_list_background", "#F0F4F8"},
        {"video_list_text", "#102A43"},
        {"video_list_opacity", "100"},
        {"settings_background", "#F0F4F8"},
        {"settings_text", "#102A43"}}},
  };
}

// Served through a per-request handler, so a change to adsEnabled_ shows on the next request,
// unlike the snapshot replies.
nlohmann::json DemoBackend::adConfiguration() const {
  const nlohmann::json off = {{"status", "DISABLED"}};
  // When ads are on, three units are enabled with frequencies 3, 1 and 5; the banner stays
  // disabled in both branches.
  if (adsEnabled_) {
    auto on = [](const char* unit, int frequency) {
      return nlohmann::json{{"status", "ENABLED"}, {"appId", "tidewater-demo"}, {"id", unit}, {"frequency", frequency}};
    };
    return {{"status", "SUCCESS"},
            {"adStatus", "ENABLED"},
            {"interstitial", on("tidewater-interstitial", 3)},
            {"preRoll", on("tidewater-preroll", 1)},
            {"inFeed", on("tidewater-infeed", 5)},
            {"banner", {{"status", "DISABLED"}, {"provider", "MOPUB"}}},
            {"iAdsEnabled", false}};
  }
  return {{"status", "SUCCESS"},
          {"adStatus", "DISABLED"},
          {"interstitial", off},
          {"preRoll", off},
          {"inFeed", off},
          {"banner", {{"status", "DISABLED"}, {"provider", "MOPUB"}}},
          {"iAdsEnabled", false}};
}

// Two groups whose order numbers run on across both: the three video channels take 1 to 3, then
// About 4, Facebook 5, Vine 6, Instagram 7, RSS 8, Twitter 9 and Tumblr 10.
nlohmann::json DemoBackend::channelGroups() const {
  nlohmann::json channels = nlohmann::json::array();
  int order = 1;
  for (const auto& c : catalogue())
    channels.push_back({{"contentId", c.id},
                        {"contentType", "CHANNEL"},
                        {"subType", "VIDEOS"},
                        {"name", c.name},
                        {"thumb", ""},
                        {"order", order++}});
  // The page's contentId 201 is distinct from the channel ids 101 to 103; the Facebook feed id is
  // text, converted with std::stol.
  nlohmann::json about = nlohmann::json::array({{{"contentId", 201},
                                                 {"contentType", "PAGE"},
                                                 {"subType", ""},
                                                 {"name", "About Tidewater"},
                                                 {"pageAction", "INTERNAL"},
                                                 {"pageContentUrl", url(kAboutPath)},
                                                 {"thumb", ""},
                                                 {"order", order++}},
                                                {{"contentId", std::stol(kFacebookFeedID)},
                                                 {"contentType", "FEED"},
                                                 {"subType", "FACEBOOK"},
                                                 {"name", "Tidewater on Facebook"},
                                                 {"thumb", ""},
                                                 {"order", order++}}});
  about.push_back({{"contentId", kVineFeedID},
                   {"contentType", "FEED"},
                   {"subType", "VINES"},
                   {"name", kVineFeedName},
                   {"thumb", ""},
                   {"order", order++}});
  about.push_back(DemoInstagram::menuEntry(order++));
  about.push_back({{"contentId", kRSSFeedID},
                   {"contentType", "RSS"},
                   {"subType", ""},
                   {"name", kRSSFeedName},
                   {"thumb", ""},
                   {"order", order++}});
  about.push_back(DemoTwitterFeed::menuEntry(order++));
  about.push_back(DemoTumblr::menuEntry(order++));
  return {{"status", "SUCCESS"},
          {"groups", {{{"name", "Channels"}, {"children", channels}}, {{"name", "The channel"}, {"children", about}}}}};
}

// Home rows come straight from the catalogue, so their order matches the menu.
nlohmann::json DemoBackend::homePage() const {
  // One home row for each video channel, in menu order.
  nlohmann::json children = nlohmann::json::array();
  for (const auto& c : catalogue())
    children.push_back({{"channelId", c.id}, {"channelName", c.name}, {"contentType", "CHANNEL"}, {"subType", "VIDEOS"}});
  // homeJSON is itself JSON serialised into a string field. direct_source is the first channel's
  // id (101 here), or null if there were no channels.
  return {{"status", "SUCCESS"},
          {"children", children},
          {"landingImage", ""},
          {"thumb", url(kBannerPath)},
          // An image banner whose tap opens the first channel.
          {"homeJSON", nlohmann::json{{"banner",
                                       {{"status", "ENABLED"},
                                        {"type", "IMAGE"},
                                        {"direct_type", "CHANNEL"},
                                        {"direct_source", children.empty() ? nlohmann::json() : children[0]["channelId"]}}}}
                           .dump()},
          {"headerType", "TEXT"},
          {"headerImage", ""},
          {"headerText", kChannelName}};
}

// Records for one channel, matched by its decimal id as text; an unknown id, or one written
// differently such as 0101, yields an empty list.
std::vector<nlohmann::json> DemoBackend::channelVideos(const std::string& channelID) const {
  std::vector<nlohmann::json> out;
  for (const auto& c : catalogue()) {
    if (std::to_string(c.id) != channelID) continue;
    // Summed over the channel and repeated in each record; for channel 101 the six view counts
    // give 550170.
    long long channelViews = 0;
    for (const auto& v : c.videos) channelViews += v.views;
    for (const auto& v : c.videos) {
      const SiteVideo* site = siteVideo(v.id);
      // A site video's address is its page there, as a link to it reads.
      std::string address = mediaURL(mediaPath(v.id));
      // A site video gets its site page address on this server: /watch?v= plus the remote id for
      // the youtube entry, otherwise a slash plus the remote id.
      if (site)
        address = mediaURL(std::string(site->sourceType) == "youtube" ? std::string("/watch?v=") + site->remoteID
                                                                      : std::string("/") + site->remoteID);
      // dislikes is likes / 40 in integer division (5120 gives 128), and remoteId is tw<id> for
      // local mp4s. isWatchLater starts at 0 and is set per request by the likes lookup in
      // install().
      out.push_back({{"id", v.id},
                     {"title", v.title},
                     {"description", v.description},
                     {"url", address},
                     {"thumbnail", mediaURL(thumbnailPath(v.id))},
                     {"embed", ""},
                     {"membed", ""},
                     {"publishdate", v.published},
                     {"added", v.published},
                     {"views", v.views},
                     {"likes", v.likes},
                     {"dislikes", v.likes / 40},
                     {"comments", v.comments},
                     {"etc", ""},
                     {"remoteId", site ? std::string(site->remoteID) : "tw" + std::to_string(v.id)},
                     {"remoteStatus", "READY"},
                     {"sourceType", site ? site->sourceType : "mp4"},
                     {"duration", durationText(v)},
                     {"share_url", url("/watch/" + std::to_string(v.id))},
                     {"featured", v.featured ? 1 : 0},
                     {"isWatchLater", 0},
                     {"channelName", c.name},
                     {"channelImage", ""},
                     {"channelTotalSubscribers", c.subscribers},
                     {"channelTotalViews", channelViews}});
    }
  }
  return out;
}

// Concatenates the channels in catalogue order; the featured and recent lists later sort a
// filtered copy of it.
std::vector<nlohmann::json> DemoBackend::allVideos() const {
  std::vector<nlohmann::json> out;
  for (const auto& c : catalogue()) {
    auto videos = channelVideos(std::to_string(c.id));
    out.insert(out.end(), videos.begin(), videos.end());
  }
  return out;
}

// Handlers outlive this call, so they capture shared_ptrs to the state they need, or this for
// members, rather than referring to install's locals.
void DemoBackend::install() {
  auto& s = server_;
  const std::string b = kBuilder;
  const std::string a = kAnalytics;

  // ---- analytics: plain-text replies
  auto installs = std::make_shared<std::atomic<int>>(0);
  // The counters are atomics shared by the copies of the handlers, so concurrent requests each get
  // a distinct number, starting at 1.
  auto sessions = std::make_shared<std::atomic<int>>(0);
  auto plays = std::make_shared<std::atomic<int>>(0);
  // Zero-pads to six digits: the first install reply is TWD-000001 and the third play is P000003,
  // while larger numbers just take more digits.
  auto numbered = [](const char* prefix, int n) {
    char text[48];
    std::snprintf(text, sizeof text, "%s%06d", prefix, n);
    return std::string(text);
  };
  s.setHandler(a + "log/register_noid",
               [installs, numbered](const RecordedRequest&) { return Reply::text(numbered("TWD-", ++*installs)); });
  s.setHandler(a + "session/start",
               [sessions, numbered](const RecordedRequest&) { return Reply::text(numbered("S", ++*sessions)); });
  s.setHandler(a + "video/play",
               [plays, numbered](const RecordedRequest&) { return Reply::text(numbered("P", ++*plays)); });
  // These analytics calls only need a fixed OK body.
  for (const char* p : {"session/end", "log/updated", "log/event", "share", "video/end", "log/notification",
                        "log/notification_success"})
    s.setReply(a + p, Reply::text("OK"));

  // ---- builder: preview mode (the owner's token is made at each login)
  auto ownerToken = std::make_shared<std::string>();
  // One token for the owner, replaced at each successful login so that an older token stops
  // working. The mutex orders the write here against the reads in ownerPage.
  auto tokenMutex = std::make_shared<std::mutex>();
  s.setHandler(b + "clientadmin/login", [ownerToken, tokenMutex](const RecordedRequest& r) {
    // Both fields must match exactly; a failed login leaves the stored token as it was.
    if (r.param("username") != kOwnerEmail || r.param("password") != kOwnerPassword)
      return refused("Invalid username or password");
    std::lock_guard lock(*tokenMutex);
    *ownerToken = fnd::makeUUIDString();
    return ok({{"authToken", *ownerToken}});
  });
  // Shared by the list and search routes. It checks the token, then filters projects by
  // case-insensitive substring and pages the result. An empty keyword matches every project,
  // because searching for an empty string finds it at 0.
  auto ownerPage = [this, ownerToken, tokenMutex](const RecordedRequest& r, const std::string& keyword) {
    {
      std::lock_guard lock(*tokenMutex);
      // An empty token means no login has happened yet, so even a request carrying an empty
      // authToken is refused.
      if (ownerToken->empty() || r.param("authToken") != *ownerToken) return refused("Invalid authToken");
    }
    std::vector<nlohmann::json> matching;
    for (const auto& project : ownerProjects())
      if (fnd::asciiLowercase(project["name"].get<std::string>()).find(fnd::asciiLowercase(keyword)) != std::string::npos)
        matching.push_back(project);
    // pn and rpp choose the page, with 1 and 20 passed to positive alongside them.
    const auto page = pageOf(matching, positive(r.param("pn"), 1), positive(r.param("rpp"), 20));
    // Only a search whose requested page is empty is refused; the plain listing returns ok with an
    // empty page instead.
    if (page.empty() && !keyword.empty()) return refused("No Projects Found");
    return ok({{"projects", page}, {"total", matching.size()}});
  };
  s.setHandler(b + "clientadmin/getProjectsPaginated",
               [ownerPage](const RecordedRequest& r) { return ownerPage(r, ""); });
  s.setHandler(b + "clientadmin/searchProjects",
               [ownerPage](const RecordedRequest& r) { return ownerPage(r, r.param("search_keyword")); });

  // ---- builder: configuration
  s.setJSONReply(b + "api/get_build_info", buildDescription());
  // A handler rather than a fixed reply, so adConfiguration() is read afresh on each request.
  s.setHandler(b + "api/get_adConfig_v2", [this](const RecordedRequest&) { return Reply::json(adConfiguration()); });
  // These replies are computed once here and stay as they are until the next install.
  s.setJSONReply(b + "groups/get", channelGroups());
  s.setJSONReply(b + "api/get_home", homePage());
  s.setReply(b + "api/get_project_properties", ok({{"name", kChannelName}, {"appBuildId", kBuildID}}));
  {
    // getChannels lists only the CHANNEL children of the menu, which are the three video channels,
    // in menu order.
    nlohmann::json channels = nlohmann::json::array();
    const nlohmann::json groups = channelGroups();
    for (const auto& group : groups["groups"])
      for (const auto& child : group["children"])
        if (child["contentType"] == "CHANNEL") channels.push_back(child);
    s.setReply(b + "api/getChannels", ok({{"channels", channels}}));
  }

  // ---- builder: catalogue
  auto all = std::make_shared<std::vector<nlohmann::json>>(allVideos());
  // Per-channel record lists keyed by decimal id and computed once, separate from the combined
  // list all.
  auto byChannel = std::make_shared<std::map<std::string, std::vector<nlohmann::json>>>();
  for (const auto& c : catalogue()) (*byChannel)[std::to_string(c.id)] = channelVideos(std::to_string(c.id));

  // Each account's likes (none to begin with, then what it adds and
  // removes while the demo runs), found by the login key a request carries;
  // refused without a login.
  struct Likes {
    std::mutex mutex;
    std::map<std::string, std::set<std::string>> byAccount;
  };
  // Accounts are keyed by whatever accountWithLoginKey returns, and video ids are stored as the
  // content_id text the client sent.
  auto likes = std::make_shared<Likes>();
  // Resolves the request's login_key through the accounts service; an empty result means not
  // signed in.
  auto account = [this](const RecordedRequest& r) { return accounts_.accountWithLoginKey(r.param("login_key")); };
  // Video records tell a signed-in user whether they are among the likes.
  auto marked = [likes, account](nlohmann::json videos, const RecordedRequest& r) {
    const auto who = account(r);
    // Without a login, the records go out as stored, with isWatchLater 0.
    if (!who) return videos;
    std::lock_guard lock(likes->mutex);
    // operator[] inserts an empty set for a first-time account, which is one reason even this read
    // takes the lock.
    const auto& ids = likes->byAccount[*who];
    // dump() of an integer id is its decimal text (5101 gives 5101), and that text is compared
    // with the stored content_id strings.
    for (auto& v : videos) v["isWatchLater"] = ids.count(v["id"].dump()) ? 1 : 0;
    return videos;
  };

  // Serves the prebuilt per-channel list. The page comes from p and rpp, with 1 and
  // kDefaultPageSize passed alongside.
  s.setHandler(b + "api/get_channelvideos", [byChannel, marked](const RecordedRequest& r) {
    auto it = byChannel->find(r.param("channel_id"));
    if (it == byChannel->end()) return refused("No Videos Found");
    const auto& videos = it->second;
    auto data = pageOf(videos, positive(r.param("p"), 1), positive(r.param("rpp"), kDefaultPageSize));
    // A page past the end is refused with the same message as an unknown channel.
    if (data.empty()) return refused("No Videos Found");
    return ok({{"total", videos.size()}, {"data", marked(data, r)}});
  });
  // Linear search by decimal id text in i. The single record is marked by wrapping it in an array
  // and taking element 0 back out.
  s.setHandler(b + "api/get_video", [all, marked](const RecordedRequest& r) {
    for (const auto& v : *all)
      if (std::to_string(v["id"].get<int>()) == r.param("i")) return ok(marked(nlohmann::json::array({v}), r)[0]);
    return refused("Video not found");
  });
  // Lists of every channel: featured first for the featured list, newest
  // first for the others; pages of "rpp" (10 when not given).
  auto listing = [all, marked](bool featuredOnly) {
    // Makes one handler per list kind, each capturing featuredOnly by value.
    return [all, marked, featuredOnly](const RecordedRequest& r) {
      std::vector<nlohmann::json> videos;
      for (const auto& v : *all)
        if (!featuredOnly || v["featured"] == 1) videos.push_back(v);
      // publishdate strings have fixed-width fields, so comparing the text orders them by time;
      // stable_sort keeps catalogue order among equal timestamps.
      std::stable_sort(videos.begin(), videos.end(), [](const nlohmann::json& x, const nlohmann::json& y) {
        return x["publishdate"].get<std::string>() > y["publishdate"].get<std::string>();
      });
      // Unlike the channel route, the page size defaults to 10 here.
      auto data = pageOf(videos, positive(r.param("p"), 1), positive(r.param("rpp"), 10));
      return ok({{"total", videos.size()}, {"data", marked(data, r)}});
    };
  };
  s.setHandler(b + "api/get_featured_videos", listing(true));
  s.setHandler(b + "api/get_recent_videos", listing(false));
  // The recent list and the general list share the same handler and ordering, newest first.
  s.setHandler(b + "api/get_videos", listing(false));
  // ---- builder: stream addresses. "urlapi/generate" answers a small page
  // for the video named by "key" (its remote id); "urlapi/fetchURL" reads
  // the posted page back and names the video's stream address, except for a
  // video on a video site, whose stream the player then finds on the site.
  auto byRemoteID = std::make_shared<std::map<std::string, nlohmann::json>>();
  // Local videos are keyed tw<id> and site videos by their remote id; a later duplicate key would
  // overwrite an earlier one.
  for (const auto& v : *all) (*byRemoteID)[v["remoteId"].get<std::string>()] = v;
  s.setHandler(b + "urlapi/generate", [byRemoteID](const RecordedRequest& r) {
    auto it = byRemoteID->find(r.param("key"));
    // An unknown key gets an HTML 404 page rather than the JSON refusal the other routes use.
    if (it == byRemoteID->end()) return Reply::text("<html><body>Video not found</body></html>", 404, "text/html");
    return Reply::text(streamPage(it->first), 200, "text/html; charset=utf-8");
  });
  s.setHandler(b + "urlapi/fetchURL", [byRemoteID](const RecordedRequest& r) {
    auto it = byRemoteID->find(r.param("key"));
    // The posted body must equal the page generated for the same key, character for character.
    if (it == byRemoteID->end() || r.body != streamPage(it->first)) return refused("Video not found");
    // Site videos stop here; the player resolves them through the site stubs installed below.
    if (it->second["sourceType"] != "mp4") return refused("No stream address for this source");
    // The address returned is the record's url, which is the mediaURL form of the MP4 path.
    return ok({{"data", nlohmann::json::array({{{"url", it->second["url"]}}})}});
  });
  s.setHandler(b + "api/search", [all, marked](const RecordedRequest& r) {
    const std::string query = fnd::asciiLowercase(r.param("query"));
    nlohmann::json data = nlohmann::json::array();
    // An empty query matches nothing and so is refused, instead of listing everything.
    if (!query.empty())
      for (const auto& v : *all)
        if (fnd::asciiLowercase(v["title"].get<std::string>()).find(query) != std::string::npos ||
            fnd::asciiLowercase(v["description"].get<std::string>()).find(query) != std::string::npos)
          data.push_back(v);
    if (data.empty()) return refused("No Entry Found");
    return ok({{"data", marked(data, r)}});
  });

  // Lists the signed-in account's liked videos in catalogue order, each marked with isWatchLater
  // 1.
  s.setHandler(b + "user/getWatchLaterVideos", [all, likes, account](const RecordedRequest& r) {
    const auto who = account(r);
    if (!who) return refused("Login Required");
    std::lock_guard lock(likes->mutex);
    const auto& ids = likes->byAccount[*who];
    nlohmann::json data = nlohmann::json::array();
    // Each record is taken by value, so setting isWatchLater changes only the copy sent back, not
    // the shared snapshot.
    for (auto v : *all) {
      if (!ids.count(v["id"].dump())) continue;
      v["isWatchLater"] = 1;
      data.push_back(std::move(v));
    }
    return ok({{"data", data}});
  });
  // Installs two handlers from one body; each captures its own value of add.
  for (const bool add : {true, false})
    s.setHandler(b + (add ? "user/addContent" : "user/removeContent"), [likes, account, add](const RecordedRequest& r) {
      const auto who = account(r);
      if (!who) return refused("Login Required");
      const std::string id = r.param("content_id");
      // Only VIDEO content is accepted. The id is stored as sent, so it shows as liked only if it
      // equals a real id's decimal text. Adding twice or removing an absent id is harmless because
      // the set absorbs both.
      if (id.empty() || r.param("content_type") != "VIDEO") return refused("No Entry Found");
      std::lock_guard lock(likes->mutex);
      auto& ids = likes->byAccount[*who];
      if (add)
        ids.insert(id);
      else
        ids.erase(id);
      return ok({});
    });

  // ---- files: each picture drawn and encoded when first asked for
  auto picture = [pictures = pictures_](const std::string& path, std::function<std::string()> draw) {
    // The returned handler copies path and draw; drawing happens inside Pictures::get on the first
    // request for that path.
    return [pictures, path, draw](const RecordedRequest&) {
      return Reply::text(pictures->get(path, draw), 200, "image/png");
    };
  };
  s.setHandler(kLogoPath, picture(kLogoPath, drawLogo));
  // The banner reuses the thumbnail drawing with hue 0.55 and id 3, so its sun sits at x = 40 +
  // 111 = 151.
  s.setHandler(kBannerPath, picture(kBannerPath, [] { return drawThumbnail(0.55, 3); }));
  // One thumbnail route per catalogue video, archive included; each captures its channel's hue and
  // its own id.
  for (const auto& c : catalogue())
    for (const auto& v : c.videos)
      s.setHandler(thumbnailPath(v.id), picture(thumbnailPath(v.id), [hue = c.hue, id = v.id] {
                     return drawThumbnail(hue, id);
                   }));
  // Every video path shares one cached clip under the key clip, so the clip is encoded once and
  // the same bytes serve every video.
  auto clip = [pictures = pictures_](const RecordedRequest&) {
    return Reply::text(pictures->get("clip", encodeClip), 200, "video/mp4");
  };
  for (const auto& c : catalogue())
    for (const auto& v : c.videos) s.setHandler(mediaPath(v.id), clip);
  // ---- the video sites: YouTube's video-info reply and Vimeo's mobile page
  // with its redirecting player source, each leading to the clip
  videoSites_ = std::make_unique<VideoSiteStubs>(s);
  // The youtube entry gets one medium stream at this server's MP4 path, its thumbnail and, when
  // the catalogue holds the video, its duration. Any other entry is set up as a Vimeo video
  // pointing at the same stream.
  for (const auto& site : kSiteVideos) {
    const auto* video = findVideo(site.id);
    // Built with url(), which is based on baseURL(), unlike the mediaURL addresses in the records.
    const std::string stream = url(mediaPath(site.id));
    if (std::string(site.sourceType) == "youtube")
      videoSites_->setYoutubeVideo(site.remoteID, {VideoInfoStream("medium", stream)}, url(thumbnailPath(site.id)),
                                   video ? std::optional(durationText(*video)) : std::nullopt);
    else
      videoSites_->setVimeoVideo(site.remoteID, stream);
  }
  // The About and privacy pages are fixed HTML, served as they are.
  s.setReply(kAboutPath, Reply::text(kAboutPage, 200, "text/html; charset=utf-8"));
  s.setReply(kPrivacyPath, Reply::text(kPrivacyPage, 200, "text/html; charset=utf-8"));

  // ---- builder: user accounts
  accounts_.install(s, b);
  installVine();
  {
    // comments_ receives the decimal id of every catalogue video, in catalogue order.
    std::vector<std::string> ids;
    for (const auto& v : *all) ids.push_back(std::to_string(v["id"].get<int>()));
    comments_.install(s, b, ids);
  }
  installRSS();

  // ---- Twitter itself (the feeds' routes are installed with the Facebook page)
  twitter_ = std::make_unique<TwitterStub>(s);
  twitter_->setConsumer(DemoTwitterFeed::kConsumerKey, DemoTwitterFeed::kConsumerSecret);
  // A demo Twitter user whose token is the reader token that routeSocialFeeds checks; the same
  // token is also the web login user.
  twitter_->addUser("tidewaterfan", "7001", DemoTwitterFeed::kReaderToken, DemoTwitterFeed::kReaderSecret);
  twitter_->setWebLoginUser(DemoTwitterFeed::kReaderToken);
  // Every tweet of the feed can be retweeted there.
  for (const auto& tweet : DemoTwitterFeed::tweets()) twitter_->addTweet(tweet["id"].get<std::string>());

  // ---- ads (asked for only when the ad configuration is on)
  adServer_.install();
}

// ---- the Vine feed: the account, its posts (the demo videos as Vine posts,
// playing the demo clip) and the backend's Vine service, with the likes,
// comments and follow of the demo Vine account kept in memory.

namespace {

constexpr const char* kVineUserKey = "tidewater-vine-user-key";
constexpr const char* kVineAccountID = "930417";

}  // namespace

// Reads following under the Vine lock, so it reflects the latest follow or unfollow.
nlohmann::json DemoBackend::vineAccount() const {
  std::lock_guard lock(vine_->mutex);
  return {{"id", kVineAccountID},      {"name", "Tidewater Kitchen"}, {"loopCount", 1284310},
          {"following", vine_->following}, {"thumbnailBig", logoURL()}};
}

// Turns the first 14 catalogue videos into Vine posts: six from channel 101, five from 102 and
// three from 103.
std::vector<nlohmann::json> DemoBackend::vinePosts() const {
  std::vector<nlohmann::json> posts;
  std::lock_guard lock(vine_->mutex);
  for (const auto& c : catalogue()) {
    for (const auto& v : c.videos) {
      // Returns from inside both loops once 14 posts are built; the guard releases the lock on the
      // way out.
      if (posts.size() == 14) return posts;
      // Post ids take the tw-vine-<video id> form that the like and comment routes must send back.
      const std::string id = "tw-vine-" + std::to_string(v.id);
      const bool liked = vine_->liked.count(id) != 0;
      const auto comments = vine_->comments.find(id);
      // Counts scale the catalogue figures down by ten and add the account's own actions. Video
      // 5101 has 5120 likes, so its post shows 512, or 513 once liked; loops reuse the view count.
      posts.push_back(
          {{"id", id},
           {"user", {{"user", "tidewaterkitchen"}, {"user_screen_name", "Tidewater Kitchen"},
                     {"profile_thumbnail", logoURL()}}},
           {"createdAt", v.published},
           {"description", v.title},
           {"isLiked", liked},
           {"stats", {{"likes", v.likes / 10 + (liked ? 1 : 0)},
                      {"comments", v.comments / 10 + (comments == vine_->comments.end() ? 0 : comments->second)},
                      {"loops", v.views}}},
           // A query after ".mp4", as Vine's addresses carry one.
           {"media", {{{"mediaType", "VIDEO"},
                       {"thumb", mediaURL(thumbnailPath(v.id))},
                       {"sourceURL", mediaURL(mediaPath(v.id)) + "?versionId=1"}}}}});
    }
  }
  return posts;
}

// Registers the two social proxy routes; start() calls it once the Facebook stub exists.
void DemoBackend::routeSocialFeeds() {
  // The social proxy answers for the feed its "feed_id" names: the Vine feed
  // and the Twitter feed here, any other the Facebook page.
  const std::string vine = std::to_string(kVineFeedID);
  server_.setHandler(std::string(kBuilder) + "social/getInfo", [this, vine](const RecordedRequest& r) {
    // The feed id is compared as decimal text.
    if (r.param("feed_id") == vine) return ok({{"info", vineAccount()}});
    // The demo reader follows the account once Twitter has it so.
    auto followedBy = [this](const std::string& token) {
      // True only for the demo reader's token, and only while the Twitter stub reports following
      // the feed's screen name; twitter_ is checked for null first.
      return token == DemoTwitterFeed::kReaderToken && twitter_ && twitter_->isFollowing(DemoTwitterFeed::kScreenName);
    };
    // DemoTwitterFeed decides whether the request is for the Twitter feed; an empty result passes
    // the request on to the Facebook page.
    if (auto twitter = DemoTwitterFeed::info(r, followedBy)) return *twitter;
    return facebook_->info(r);
  });
  server_.setHandler(std::string(kBuilder) + "social/getContent", [this, vine](const RecordedRequest& r) {
    // Vine posts are paged by pn and limit, with 1 and kVinePostsPerPage passed alongside. The
    // posts are rebuilt on every request, so likes and comments are current.
    if (r.param("feed_id") == vine)
      return ok({{"result", pageOf(vinePosts(), positive(r.param("pn"), 1),
                                        positive(r.param("limit"), kVinePostsPerPage))}});
    // What the demo reader did on Twitter shows in the feed the reader reads.
    auto marks = [this](const std::string& token) {
      // Any other token gets empty marks, so only the demo reader sees its own retweets and
      // favourites.
      DemoTwitterFeed::ReaderMarks reader;
      if (token == DemoTwitterFeed::kReaderToken && twitter_) {
        reader.retweeted = twitter_->retweeted();
        reader.favourites = twitter_->favorites();
      }
      return reader;
    };
    if (auto twitter = DemoTwitterFeed::content(r, marks)) return *twitter;
    return facebook_->content(r);
  });
}

// Every Vine route except login needs the fixed user key, and every change runs under the Vine
// mutex.
void DemoBackend::installVine() {
  auto& s = server_;
  const std::string b = kBuilder;
  // The Vine service: the demo Vine account logs in; the rest needs its key.
  s.setHandler(b + "vineService/vineLogin", [](const RecordedRequest& r) {
    // The fields come from a quoted body, not query parameters; a missing field is refused the
    // same way as a wrong one.
    const auto fields = parseQuotedBody(r.body);
    const auto name = fields.find("userName");
    const auto password = fields.find("password");
    // The user name is lower-cased before comparison, so any capitalisation matches provided
    // kVineEmail is stored in lower case; the password must match exactly.
    if (name == fields.end() || password == fields.end() || fnd::asciiLowercase(name->second) != kVineEmail ||
        password->second != kVinePassword)
      return refused("Not Valid Credentials");
    // Every successful login gets the same fixed key, which then authorises the other Vine calls.
    return ok({{"userKey", kVineUserKey}});
  });
  // Wraps a state change with the key check and the lock; the change returns nothing, and every
  // authorised call answers ok with an empty object.
  auto withKey = [vine = vine_](std::function<void(VineState&, const RecordedRequest&)> change) {
    return [vine, change](const RecordedRequest& r) {
      if (r.param("userKey") != kVineUserKey) return refused("Not Valid Credentials");
      std::lock_guard lock(vine->mutex);
      change(*vine, r);
      return ok({});
    };
  };
  s.setHandler(b + "vineService/vineLike",
               withKey([](VineState& v, const RecordedRequest& r) { v.liked.insert(r.param("postId")); }));
  s.setHandler(b + "vineService/vineUnlike",
               withKey([](VineState& v, const RecordedRequest& r) { v.liked.erase(r.param("postId")); }));
  // operator[] starts an unseen post at 0, so the first comment makes it 1; the post id is not
  // checked against the real posts.
  s.setHandler(b + "vineService/vineComment",
               withKey([](VineState& v, const RecordedRequest& r) { ++v.comments[r.param("postId")]; }));
  // Follow and unfollow answer ok for any user id but change state only for the demo account's id.
  s.setHandler(b + "vineService/vineFollow", withKey([](VineState& v, const RecordedRequest& r) {
                 if (r.param("userId") == kVineAccountID) v.following = true;
               }));
  s.setHandler(b + "vineService/vineUnfollow", withKey([](VineState& v, const RecordedRequest& r) {
                 if (r.param("userId") == kVineAccountID) v.following = false;
               }));
}

// ---- the RSS feed: the harbour's news, read by the backend and served as
// ready-made items, twenty a page, with the header's settings as JSON text.

namespace {

struct DemoStory {
  const char* title;
  const char* description;
  const char* body;  // the article's HTML; empty: the description stands alone
};

// Five stories that rssItems cycles through; the third has an empty body.
const DemoStory kStories[] = {
    {"Spring tides bring the old pier back into view",
     "At the lowest spring tide in years the piles of the 1890 pier stood clear of the water.",
     "<p>At the lowest spring tide in years the piles of the 1890 pier stood clear of the water for almost two "
     "hours.</p><p>Walkers counted <b>forty-two</b> of them, each still capped with its iron band.</p>"
     "<p><a href=\"https://tidewater.example/pier\">The pier's story</a></p>"},
    {"Harbour kitchens: a week of mackerel",
     "Seven cooks, one fish, and a quayside full of smoke.",
     "<p>Seven cooks took over the quay for a week of mackerel: smoked, grilled, soused and raw.</p>"
     "<ul><li>Monday: smoked over oak</li><li>Wednesday: soused in cider</li><li>Friday: on the grill</li></ul>"},
    {"Lifeboat crew answers its hundredth call of the year",
     "The volunteers were out before dawn for a yacht that lost its rudder off the point.", ""},
    {"The shanty sessions return to the Anchor Inn",
     "Every Thursday through the winter, with a new verse for the Wellerman.",
     "<p>The sessions are back every Thursday through the winter.</p><p>Bring a voice; the pub brings the "
     "chorus.</p>"},
    {"New moorings for the fishing fleet",
     "Twelve berths along the east wall are ready for the spring.",
     "<p>Twelve new berths along the east wall are ready for the spring, each with fresh water and power.</p>"},
};

// 24 items from 5 stories: the first four stories appear five times each and the last appears four
// times.
constexpr int kRSSStoryCount = 24;

}  // namespace

std::vector<nlohmann::json> DemoBackend::rssItems() const {
  std::vector<nlohmann::json> items;
  const int count = static_cast<int>(std::size(kStories));
  // Rebuilds every item on each call; with 24 items and 20 per page, page 2 holds 4.
  for (int n = 0; n < kRSSStoryCount; ++n) {
    const DemoStory& story = kStories[n % count];
    // Repeats get a numbered suffix. Round 0 has none, and n = 23 is the fourth story in round 4,
    // so it gets (5).
    const int round = n / count;
    std::string title = story.title;
    if (round > 0) title += " (" + std::to_string(round + 1) + ")";
    // One story a day, the newest first.
    char date[32];
    // The day falls from 30 at n = 0 to 7 at n = 23, so the items run newest first; minutes are
    // (7n) % 60, so n = 9 gives 03.
    std::snprintf(date, sizeof date, "2026-11-%02dT09:%02d:00", 30 - n, (7 * n) % 60);
    // Ids run from 9000 to 9023, and each item's url ends in its own id.
    items.push_back({{"id", 9000 + n},
                     {"title", title},
                     {"description", story.description},
                     {"content", story.body},
                     {"publishdate", date},
                     {"url", "https://tidewater.example/news/" + std::to_string(9000 + n)}});
  }
  return items;
}

nlohmann::json DemoBackend::rssSettings() const {
  // The background colour is hex without a leading #, unlike the UI colours in buildDescription.
  return {{"title_rss", kRSSFeedName},
          {"icon_rss", logoURL()},
          {"rss_background_type", "color"},
          {"rss_background_color", "1B4F72"}};
}

void DemoBackend::installRSS() {
  // feed_id must be the RSS feed's decimal id; anything else is refused with the video-list
  // message.
  server_.setHandler(std::string(kBuilder) + "rss/list", [this](const RecordedRequest& r) {
    if (r.param("feed_id") != std::to_string(kRSSFeedID)) return refused("No Videos Found");
    const auto page = pageOf(rssItems(), positive(r.param("p"), 1), positive(r.param("rpp"), 20));
    // Past the last item the backend says so, as it does for an empty channel.
    if (page.empty()) return refused("No Videos Found");
    // settings is serialised to a JSON string inside the JSON reply.
    return ok({{"content", page}, {"settings", rssSettings().dump()}});
  });
}

}  // namespace devserver
