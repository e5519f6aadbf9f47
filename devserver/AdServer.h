#pragma once
// A local stand-in of the video-ad server and of the measurement partner's
// beacon, installed on a StubServer (127.0.0.1):
//
// - "/getAd": the ad reply, scripted per request: queued replies answer the
//   next requests in order, then the standing reply (a complete ad whose
//   addresses all lead to this server) answers every further one;
// - "/ads/media/spot.mp4": the ad's video file, a real clip of kClipSeconds
//   encoded when first asked for;
// - "/ads/track/<event>": the tracking addresses (an empty 200; the next
//   calls can be made to fail);
// - "/ads/click": the click-through page; "/ads/icon/<n>.png" and
//   "/ads/endcard.png": the interactive icons and the end-card background;
// - "/cgi-bin/m": the beacon, answered with a 1 x 1 GIF.
//
// The application reaches it through the Info settings "DWIOAdServerURL" and
// "DWIOMeasurementHost" (infoSettings()).
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devserver/StubServer.h"

namespace devserver {

// The MP4 bytes of a short clip of a moving bar (320 x 180, 10 frames a
// second) for the stub servers' videos; empty when encoding fails.
std::string encodeBarClip(double seconds);

class AdServer {
public:
  static constexpr const char* kGetAdPath = "/getAd";
  static constexpr const char* kBeaconPath = "/cgi-bin/m";
  static constexpr const char* kMediaPath = "/ads/media/spot.mp4";
  static constexpr const char* kClickPath = "/ads/click";
  static constexpr const char* kTrackingPrefix = "/ads/track/";
  // The length of the ad's video, which the replies announce too.
  static constexpr int kClipSeconds = 8;
  // The tracking events of an ad reply, one list each.
  static const std::vector<std::string>& trackingEvents();

  explicit AdServer(StubServer& server);
  AdServer(const AdServer&) = delete;
  AdServer& operator=(const AdServer&) = delete;

  // Installs the paths; call it once the server has started (the replies
  // name its port).
  void install();
  // "DWIOAdServerURL" and "DWIOMeasurementHost" pointing here.
  nlohmann::json infoSettings() const;

  // A complete "OK" reply: every tracking list, the video, a click-through,
  // its duration (kClipSeconds) and a 5 s close delay; an interactive one also carries
  // two action icons (a call and a page) and the end-card background.
  nlohmann::json adReply(bool interactive = false) const;
  std::string url(const std::string& path) const;
  std::string trackingURL(const std::string& event) const;

  // The replies of the next "getAd" requests, in order.
  void queueReply(Reply reply);
  void queueJSON(const nlohmann::json& body);
  // The reply once the queue is empty (at first: Reply::json(adReply())).
  void setStandingReply(Reply reply);
  // The next `count` tracking calls answer with `status`.
  void failNextTrackingCalls(int count, int status = 500);

  std::vector<RecordedRequest> adRequests() const;
  std::vector<RecordedRequest> beacons() const;
  // Tracking calls of one event ("" for every event), in order.
  std::vector<RecordedRequest> trackingCalls(const std::string& event = {}) const;

private:
  struct State {
    std::mutex mutex;
    std::deque<Reply> queued;
    Reply standing;
    int failingTracking = 0;
    int failingStatus = 500;
    std::map<std::string, std::string> pictures;  // PNG bytes by path
    std::string clip;                             // the video, once encoded
  };
  StubServer& server_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace devserver
