/*
 * Serves the demo Instagram feed on the stub server. posts() turns a fixed post table into
 * backend-style JSON. The constructor registers the client, account and post ids with the owned
 * InstagramStub. It then layers this feed's getInfo, getContent and comment answers over the
 * builder routes already present, handing other requests to those earlier handlers. Generated PNGs
 * are served for the avatar and each post.
 */
#include "devserver/DemoInstagram.h"

#include <functional>

#include "devserver/DemoEnvelope.h"

namespace devserver {

namespace {

// The access token registered with the stub's client alongside kClientID.
constexpr const char* kToken = "tidewater-instagram-demo-token";
// Posts per getContent page: with the eight posts below, the first page holds six and the second
// holds two.
constexpr int kPageSize = 6;

struct Post {
  const char* id;
  const char* subtype;
  const char* caption;
  const char* createdAt;
  int likes;
  double hue;
};

// Newest first, the order in which pages are cut. A "text" post gets no media entry, and an empty
// caption leaves an empty title.
const Post kPosts[] = {
    {"ig-1001", "PICTURE", "First light over the harbour wall.", "2026-12-12T07:45:00", 1284, 0.08},
    {"ig-1002", "VIDEO", "The 6 a.m. crab boats heading out.", "2026-12-11T06:10:00", 2301, 0.55},
    {"ig-1003", "PICTURE", "", "2026-12-10T16:20:00", 812, 0.62},
    {"ig-1004", "text", "New episode of Harbour Kitchens on Friday: smoked mackerel pâté.", "2026-12-09T12:00:00", 97, 0},
    {"ig-1005", "PICTURE", "Foam lines at Gull Point.", "2026-12-08T15:30:00", 1930, 0.5},
    {"ig-1006", "PICTURE", "Shanty night at the Anchor Inn.", "2026-12-06T21:15:00", 3120, 0.1},
    {"ig-1007", "PICTURE", "Nets drying on the quay.", "2026-12-04T11:05:00", 455, 0.35},
    {"ig-1008", "PICTURE", "Low tide, long shadows.", "2026-12-02T15:50:00", 1022, 0.58},
};

std::string picturePath(const std::string& id) { return "/instagram/" + id + ".png"; }
constexpr const char* kAvatarPath = "/instagram/avatar.png";


}  // namespace

nlohmann::json DemoInstagram::menuEntry(int order) {
  return {{"contentId", kFeedID}, {"contentType", "FEED"}, {"subType", "INSTAGRAM"},
          {"name", kFeedName},    {"thumb", ""},           {"order", order}};
}

nlohmann::json DemoInstagram::shareInfo(const std::string& appKey) {
  return nlohmann::json::array({shareKeyEntry(appKey, "INSTAGRAM", kClientID, "demo-secret")});
}

nlohmann::json DemoInstagram::account(const std::string& base) {
  return {{"id", "tidewater-ig"},
          {"name", "Tidewater TV"},
          {"followers", 12840},
          {"thumbnailBig", base + kAvatarPath},
          {"link", base + "/instagram/tidewater"}};
}

// Rebuilt on each call, with `base` prefixed to every link. A VIDEO post's "url" points at a
// shared clip while its images still use the post's picture.
nlohmann::json DemoInstagram::posts(const std::string& base) {
  nlohmann::json out = nlohmann::json::array();
  for (const Post& p : kPosts) {
    const std::string subtype = p.subtype;
    nlohmann::json media = nlohmann::json::array();
    if (subtype != "text") {
      media.push_back({{"mediaType", subtype},
                       {"fullImage", base + picturePath(p.id)},
                       {"thumb", base + picturePath(p.id)},
                       {"url", subtype == "VIDEO" ? base + "/media/tidewater/5101.mp4" : base + picturePath(p.id)},
                       {"sourceURL", ""},
                       {"title", p.caption},
                       {"description", ""}});
    }
    out.push_back({{"id", p.id},
                   {"type", "INSTAGRAM"},
                   {"subType", subtype},
                   {"title", p.caption},
                   {"createdAt", p.createdAt},
                   {"source", base + "/instagram/p/" + p.id},
                   {"user", {{"user", "tidewater"}, {"profile_thumbnail", base + kAvatarPath}}},
                   {"stats", {{"likes", p.likes}, {"comments", 3}}},
                   {"media", media}});
  }
  return out;
}

DemoInstagram::DemoInstagram(StubServer& server, const std::string& builder)
    : stub_(std::make_unique<InstagramStub>(server)) {
  stub_->setClient(kClientID, kToken);
  stub_->addAccount("tidewater-ig");
  for (const Post& p : kPosts) stub_->addMedia(p.id);

  // The builder's feed routes answer for this feed, other feeds pass through.
  const std::string feed = std::to_string(kFeedID);
  // Installs each route over whatever handler the path held, keeping that handler as the fallback
  // for requests this feed does not claim.
  auto chain = [&server](const std::string& path, std::function<bool(const RecordedRequest&)> mine, Handler answer) {
    answerFeedRequests(server, path, std::move(mine), std::move(answer));
  };
  auto isFeed = [feed](const RecordedRequest& r) { return r.param("feed_id") == feed; };
  chain(builder + "social/getInfo", isFeed,
        [&server](const RecordedRequest&) { return ok({{"info", account(server.baseURL())}}); });
  // Two pages: the newest six, then the rest ("maxId" names where the next
  // page starts, empty at the end).
  chain(builder + "social/getContent", isFeed, [&server](const RecordedRequest& r) {
    const nlohmann::json all = posts(server.baseURL());
    // Any non-empty "before" selects the second page; its value is never compared, so there are
    // only two pages.
    const std::size_t first = r.param("before").empty() ? 0 : kPageSize;
    nlohmann::json page = nlohmann::json::array();
    for (std::size_t i = first; i < all.size() && i < first + kPageSize; ++i) page.push_back(all[i]);
    const bool more = first + kPageSize < all.size();
    // Worked: with eight posts the first page is items 0–5, and 6 < 8 gives maxId "ig-1007". The
    // second page is items 6–7, and 12 < 8 fails, so maxId is empty.
    return ok({{"result", page}, {"maxId", more ? all[kPageSize]["id"].get<std::string>() : ""}});
  });
  // Comments are claimed by content type rather than feed id, and every post gets the same three.
  chain(builder + "social/getComments", [](const RecordedRequest& r) { return r.param("content_type") == "INSTAGRAM"; },
        [](const RecordedRequest&) {
          nlohmann::json comments = nlohmann::json::array(
              {{{"id", "c1"}, {"userName", "harbourfan"}, {"message", "Beautiful light!"}, {"createdTime", "2026-12-12T09:00:00"}},
               {{"id", "c2"}, {"userName", ""}, {"message", "Where is this? https://tidewater.example/map"}, {"createdTime", "2026-12-12T10:30:00"}},
               {{"id", "c3"}, {"userName", "salty_jo"}, {"message", "Can't wait for Friday"}, {"createdTime", "2026-12-12T11:45:00"}}});
          return ok({{"count", comments.size()}, {"result", comments}});
        });
  server.setReply(kAvatarPath, Reply::text(demoPicturePNG(0.58), 200, "image/png"));
  // Every post, the text one included, gets a picture route tinted by its hue.
  for (const Post& p : kPosts) server.setReply(picturePath(p.id), Reply::text(demoPicturePNG(p.hue), 200, "image/png"));
}

}  // namespace devserver
