/*
 * Serves the demo Tumblr blog on the stub server. posts() turns a fixed post table into
 * backend-style JSON. The constructor gives the owned TumblrStub the consumer pair, the blog
 * address and each post's reblog key. It then layers this feed's getInfo and getContent answers
 * over the builder routes already installed. Each post's "isLiked" is read from the stub on every
 * request, so likes made through the stub show in the next page fetched.
 */
#include "devserver/DemoTumblr.h"

#include "devserver/DemoEnvelope.h"

namespace devserver {

namespace {

// Page size used when the request's "limit" is missing or not a positive number.
constexpr int kTumblrPageSize = 6;
constexpr const char* kTumblrAvatarPath = "/tumblr/avatar.png";

struct TumblrPost {
  long long id;
  const char* subtype;  // "PICTURE", "VIDEO", "text" or "LINK"
  const char* title;
  const char* description;
  const char* createdAt;
  int notes;
  double hue;
};

// Newest first. Titles and descriptions are HTML fragments, and "text" posts get neither a picture
// nor a media entry.
const TumblrPost kTumblrPosts[] = {
    {71001, "PICTURE", "<p>Harbour lights</p>", "<p>The quay after the last ferry, from the sea wall.</p>",
     "2026-12-12T18:40:00", 1284, 0.62},
    {71002, "VIDEO", "<p>Crab boats at dawn</p>", "<p>Six seconds of the <b>6 a.m.</b> fleet.</p>",
     "2026-12-12T06:20:00", 512, 0.08},
    {71003, "text", "<p>Shanty night is back</p>",
     "<p>Friday at the Anchor Inn: bring a voice, leave the ropes.</p><blockquote>Haul away, Joe!</blockquote>",
     "2026-12-11T20:00:00", 97, 0},
    {71004, "PICTURE", "", "<p>Nets drying on the quay.</p>", "2026-12-10T11:05:00", 2301, 0.35},
    {71005, "LINK", "<p>Tide tables for December</p>", "", "2026-12-09T09:00:00", 44, 0.55},
    {71006, "PICTURE", "<p>Gull Point</p>", "<p>Foam lines and a low sun.</p>", "2026-12-08T15:30:00", 1930, 0.5},
    {71007, "PICTURE", "<p>Smoked mackerel</p>", "<p>This week on Harbour Kitchens.</p>", "2026-12-06T12:00:00", 812,
     0.1},
    {71008, "text", "<p>Thank you, 10,000 followers!</p>", "", "2026-12-04T10:00:00", 3120, 0},
    {71009, "PICTURE", "<p>Low tide, long shadows</p>", "", "2026-12-02T15:50:00", 455, 0.58},
};

std::string tumblrPicturePath(long long id) { return "/tumblr/media/" + std::to_string(id) + ".png"; }
std::string postPath(long long id) { return "/tumblr/post/" + std::to_string(id); }
// Derived from the id so the stub and the JSON agree without storing the key: 71001 × 7 = 497007,
// and mod 100000 gives "rk97007".
std::string reblogKeyOf(long long id) { return "rk" + std::to_string(id * 7 % 100000); }

}  // namespace

nlohmann::json DemoTumblr::menuEntry(int order) {
  return {{"contentId", kFeedID}, {"contentType", "FEED"}, {"subType", "TUMBLR"},
          {"name", kFeedName},    {"thumb", ""},           {"order", order}};
}

nlohmann::json DemoTumblr::shareInfoEntry(const std::string& appKey) {
  return shareKeyEntry(appKey, "TUMBLR", kConsumerKey, kConsumerSecret);
}

nlohmann::json DemoTumblr::account(const std::string& base) {
  return {{"screenName", "tidewater"},
          {"name", "Tidewater TV"},
          {"posts", static_cast<int>(std::size(kTumblrPosts))},
          {"thumbnailBig", base + kTumblrAvatarPath}};
}

// Not static because each post's "isLiked" comes from the stub's current like state.
std::vector<nlohmann::json> DemoTumblr::posts(const std::string& base) const {
  std::vector<nlohmann::json> out;
  for (const TumblrPost& p : kTumblrPosts) {
    const std::string subtype = p.subtype;
    nlohmann::json media = nlohmann::json::array();
    if (subtype != "text") {
      const std::string picture = base + tumblrPicturePath(p.id);
      // VIDEO media links to the shared clip and other media to the post's page. All image fields
      // use the same 96×72 picture.
      media.push_back({{"mediaType", subtype},
                       {"fullImage", picture},
                       {"thumb", picture},
                       // The size the picture is drawn at, as the backend names it.
                       {"meta", {{"96_72", picture}}},
                       {"url", subtype == "VIDEO" ? base + "/media/tidewater/5101.mp4" : base + postPath(p.id)},
                       {"sourceURL", subtype == "VIDEO" ? base + "/media/tidewater/5101.mp4" : base + postPath(p.id)},
                       {"title", ""},
                       {"description", ""}});
    }
    // The id stays a number in the JSON, while the stub and isLiked key it by its decimal string.
    out.push_back({{"id", p.id},
                   {"key", reblogKeyOf(p.id)},
                   {"type", "TUMBLR"},
                   {"subType", subtype},
                   {"title", p.title},
                   {"description", p.description},
                   {"createdAt", p.createdAt},
                   {"url", base + postPath(p.id)},
                   {"source", base + postPath(p.id)},
                   {"user", {{"user_screen_name", "tidewater"}, {"profile_thumbnail", base + kTumblrAvatarPath}}},
                   {"stats", {{"likes", p.notes}}},
                   {"isLiked", stub_->isLiked(std::to_string(p.id))},
                   {"media", media}});
  }
  return out;
}

DemoTumblr::DemoTumblr(StubServer& server, const std::string& builder)
    : stub_(std::make_unique<TumblrStub>(server, kPathPrefix)) {
  stub_->setConsumer(kConsumerKey, kConsumerSecret);
  stub_->setBlogURL("http://tidewater-reader.tumblr.example/");
  // Each post's string id and reblog key go to the stub, matching the "key" that posts() reports.
  for (const TumblrPost& p : kTumblrPosts) stub_->addPost(std::to_string(p.id), reblogKeyOf(p.id));

  const std::string feed = std::to_string(kFeedID);
  auto isFeed = [feed](const RecordedRequest& r) { return r.param("feed_id") == feed; };
  answerFeedRequests(server, builder + "social/getInfo", isFeed,
                     [&server](const RecordedRequest&) { return ok({{"info", account(server.baseURL())}}); });
  // Captures `this` and the server, so both must outlive the route. Example: pn=2 with no limit
  // gives items 6–8 (71007–71009). A pn of "0" or "x" falls back to page 1, and a page past the
  // end is empty.
  answerFeedRequests(server, builder + "social/getContent", isFeed, [this, &server](const RecordedRequest& r) {
    return ok({{"result", pageOf(posts(server.baseURL()), positive(r.param("pn"), 1),
                                 positive(r.param("limit"), kTumblrPageSize))}});
  });
  server.setReply(kTumblrAvatarPath, Reply::text(demoPicturePNG(0.6), 200, "image/png"));
  // Only non-text posts get a picture route, drawn at 96×72 to match the "96_72" meta key.
  for (const TumblrPost& p : kTumblrPosts)
    if (std::string(p.subtype) != "text")
      server.setReply(tumblrPicturePath(p.id), Reply::text(demoPicturePNG(p.hue, 96, 72), 200, "image/png"));
}

}  // namespace devserver
