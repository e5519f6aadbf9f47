/*
 * Serves the ad server's paths on a StubServer: install() registers handlers for the ad reply,
 * tracking, video, click page, pictures and beacon, and the control methods script what those
 * handlers answer. All mutable state sits in one State behind a shared_ptr. Each handler captures
 * its own copy of that pointer and locks its mutex, so the test thread and the server's handlers
 * can both change and read it. install() must run after the server has started, because every
 * address in the replies is built from server_.baseURL(). The query methods only filter the
 * StubServer's recorded requests.
 */
#include "devserver/AdServer.h"

#include "gfx/Color.h"
#include "gfx/Image.h"
#include "media/MediaClip.h"

namespace devserver {

namespace {

// A transparent 1 x 1 GIF, as measurement partners answer a beacon.
const std::string& pixelGIF() {
  // The length 43 is passed explicitly because the bytes contain zeros, where a constructor taking
  // only a C string would stop.
  static const std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                               "!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"
                               "D\x01\x00;",
                               43);
  return gif;
}


std::string solidPNG(int width, int height, const gfx::Color& color) {
  gfx::Image image(width, height);
  image.fill(color);
  auto data = image.pngData();
  // Gives an empty string when the image has no PNG data.
  return data ? std::string(data->begin(), data->end()) : std::string();
}

const char* kClickPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Harbour Boats</title></head>
<body><h1>Harbour Boats</h1><p>Day trips along the coast, every morning at nine.</p></body></html>
)";

}  // namespace

// Only the length varies; the size and frame rate are fixed, and an empty string means makeClip
// failed.
std::string encodeBarClip(double seconds) {
  media::ClipSpec spec;
  spec.seconds = seconds;
  spec.width = 320;
  spec.height = 180;
  spec.framesPerSecond = 10;
  auto bytes = media::makeClip(spec);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

const std::vector<std::string>& AdServer::trackingEvents() {
  static const std::vector<std::string> events = {"Start",         "Impression", "FirstQuartile",
                                                  "MidPoint",      "ThirdQuartile", "Complete",
                                                  "ClickTracking"};
  return events;
}

AdServer::AdServer(StubServer& server) : server_(server) {}

std::string AdServer::url(const std::string& path) const { return server_.baseURL() + path; }

std::string AdServer::trackingURL(const std::string& event) const { return url(kTrackingPrefix + event); }

nlohmann::json AdServer::infoSettings() const {
  return {{"DWIOAdServerURL", server_.baseURL()},
          {"DWIOMeasurementHost", server_.baseURL()},
          {"DWIOWebURL", server_.baseURL() + "/"}};
}

nlohmann::json AdServer::adReply(bool interactive) const {
  nlohmann::json reply = {{"Result", "OK"},
                          {"MediaFiles", {url(kMediaPath)}},
                          {"ClickThrough", {url(kClickPath)}},
                          {"Duration", kClipSeconds},
                          {"CloseDelay", 5},
                          {"IsInteractive", interactive ? 1 : 0},
                          {"Background", "{}"}};
  // Each event gets a one-element list, e.g. "Start" becomes [baseURL + "/ads/track/Start"].
  for (const auto& event : trackingEvents()) reply[event] = {trackingURL(event)};
  if (interactive) {
    reply["InteractiveElements"] = {
        {{"Type", "phone"},
         {"ActionUrl", "555-0100"},
         {"Text", "Call us"},
         {"Tracking", {trackingURL("ElementCall")}},
         {"IconUrl", url("/ads/icon/1.png")}},
        {{"Type", "web"},
         {"ActionUrl", url(kClickPath)},
         {"Text", "Book a trip"},
         {"Tracking", {trackingURL("ElementWeb")}},
         {"IconUrl", url("/ads/icon/2.png")}}};
    // Background is a JSON text inside the JSON, a dumped string, as the "{}" default is.
    reply["Background"] =
        nlohmann::json{{"iphone_high_both", url("/ads/endcard.png")}, {"src", url("/ads/endcard.png")}}.dump();
  }
  return reply;
}

void AdServer::install() {
  {
    // Set before any handler exists, so the first request already gets adReply(). Calling
    // install() replaces any standing reply set before it.
    std::lock_guard lock(state_->mutex);
    state_->standing = Reply::json(adReply());
  }
  // The handlers hold their own copy of the pointer, so they do not depend on `this` to reach the
  // state.
  auto state = state_;
  server_.setHandler(kGetAdPath, [state](const RecordedRequest&) {
    std::lock_guard lock(state->mutex);
    // A copy is returned, so the standing reply answers every later request too; queued replies
    // are consumed first, in FIFO order.
    if (state->queued.empty()) return state->standing;
    Reply next = std::move(state->queued.front());
    state->queued.pop_front();
    return next;
  });
  for (const auto& event : trackingEvents())
    server_.setHandler(kTrackingPrefix + event, [state](const RecordedRequest&) {
      std::lock_guard lock(state->mutex);
      // One counter serves all events, e.g. failNextTrackingCalls(2, 503) makes the next two
      // tracking calls of any events answer 503 and the third answer 200.
      if (state->failingTracking > 0) {
        --state->failingTracking;
        return Reply::text("", state->failingStatus);
      }
      return Reply::text("", 200);
    });
  // These two element paths are fixed replies, so failNextTrackingCalls does not reach them.
  for (const char* element : {"ElementCall", "ElementWeb"})
    server_.setReply(kTrackingPrefix + std::string(element), Reply::text("", 200));
  server_.setHandler(kMediaPath, [state](const RecordedRequest&) {
    std::lock_guard lock(state->mutex);
    // Encoded once under the lock; if encoding fails the clip stays empty and is tried again at
    // the next request.
    if (state->clip.empty()) state->clip = encodeBarClip(kClipSeconds);
    return Reply::text(state->clip, 200, "video/mp4");
  });
  server_.setReply(kClickPath, Reply::text(kClickPage, 200, "text/html; charset=utf-8"));
  // Pictures are drawn when first asked for, then kept.
  auto picture = [this, state](const std::string& path, int width, int height, gfx::Color color) {
    server_.setHandler(path, [state, path, width, height, color](const RecordedRequest&) {
      std::lock_guard lock(state->mutex);
      auto it = state->pictures.find(path);
      // Whatever solidPNG returns, an empty string included, is kept and served for that path from
      // then on.
      if (it == state->pictures.end()) it = state->pictures.emplace(path, solidPNG(width, height, color)).first;
      return Reply::text(it->second, 200, "image/png");
    });
  };
  picture("/ads/icon/1.png", 34, 34, gfx::Color::rgba8(0x2E, 0x86, 0xAB));
  picture("/ads/icon/2.png", 34, 34, gfx::Color::rgba8(0xF7, 0xC9, 0x48));
  picture("/ads/endcard.png", 320, 480, gfx::Color::rgba8(0x10, 0x2A, 0x43));
  server_.setReply(kBeaconPath, Reply::text(pixelGIF(), 200, "image/gif"));
}

void AdServer::queueReply(Reply reply) {
  std::lock_guard lock(state_->mutex);
  state_->queued.push_back(std::move(reply));
}

void AdServer::queueJSON(const nlohmann::json& body) { queueReply(Reply::json(body)); }

void AdServer::setStandingReply(Reply reply) {
  std::lock_guard lock(state_->mutex);
  state_->standing = std::move(reply);
}

// Replaces any earlier count and status rather than adding to them.
void AdServer::failNextTrackingCalls(int count, int status) {
  std::lock_guard lock(state_->mutex);
  state_->failingTracking = count;
  state_->failingStatus = status;
}

std::vector<RecordedRequest> AdServer::adRequests() const { return server_.requestsForPath(kGetAdPath); }

std::vector<RecordedRequest> AdServer::beacons() const { return server_.requestsForPath(kBeaconPath); }

std::vector<RecordedRequest> AdServer::trackingCalls(const std::string& event) const {
  std::vector<RecordedRequest> out;
  // rfind(prefix, 0) tests for a prefix. An empty event keeps every tracking path, ElementCall and
  // ElementWeb included, in the order requests() gives.
  for (const auto& r : server_.requests())
    if (r.path.rfind(kTrackingPrefix, 0) == 0 && (event.empty() || r.path == kTrackingPrefix + event))
      out.push_back(r);
  return out;
}

}  // namespace devserver
