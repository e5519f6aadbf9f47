#pragma once
// Stand-ins for the outside video sites that the stream-address extraction
// reads, served by a StubServer: YouTube's video-info endpoint, the video
// aggregator's pages, Vimeo's mobile pages with their player source that
// redirects to a content-delivery address. Also the bodies in each site's
// format, for tests and benchmarks that parse them directly.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devserver/StubServer.h"

namespace devserver {

// One entry of a video-info reply's stream map.
struct VideoInfoStream {
  VideoInfoStream(std::string quality, std::string url,
                  std::string type = "video/mp4; codecs=\"avc1.42001E, mp4a.40.2\"",
                  std::optional<std::string> sig = std::nullopt)
      : quality(std::move(quality)), url(std::move(url)), type(std::move(type)), sig(std::move(sig)) {}
  std::string quality;  // "small", "medium", "hd270", "hd720", ...
  std::string url;
  std::string type;
  std::optional<std::string> sig;
};

// A video-info reply body ("application/x-www-form-urlencoded"): the stream
// map (each entry a query text, the map escaped as one value), then the
// thumbnail address and the length in seconds when given, and "status=ok".
std::string youtubeVideoInfoBody(const std::vector<VideoInfoStream>& streams,
                                 const std::optional<std::string>& thumbnailURL = std::nullopt,
                                 const std::optional<std::string>& lengthSeconds = std::nullopt);
// YouTube's refusal: no stream map, "status=fail" and the reason.
std::string youtubeVideoInfoRefusal(const std::string& reason);
// An aggregator video page with the embedded YouTube frame when `frameSource`
// is given, after about `fillerBytes` of listing markup.
std::string mefeediaPage(const std::optional<std::string>& frameSource, std::size_t fillerBytes = 0);
// Vimeo's mobile page for a video: the player element, with its "data-src"
// when `dataSource` is given.
std::string vimeoMobilePage(const std::optional<std::string>& dataSource);

class VideoSiteStubs {
public:
  // Installs the routes on the (started) server.
  explicit VideoSiteStubs(StubServer& server);

  // Info settings that point the extraction's hosts at the server (the
  // aggregator domain is "127.0.0.1"; the YouTube host names stay the
  // site's own, as they are only matched in addresses).
  nlohmann::json infoSettings() const;
  std::string url(const std::string& path) const { return server_.baseURL() + path; }

  // "/get_video_info?video_id=<id>": the reply for that id; an id without
  // one gets the refusal.
  void setVideoInfo(const std::string& videoID, Reply reply);
  void setYoutubeVideo(const std::string& videoID, const std::vector<VideoInfoStream>& streams,
                       const std::optional<std::string>& thumbnailURL = std::nullopt,
                       const std::optional<std::string>& lengthSeconds = std::nullopt);
  // "/m/<id>": Vimeo's mobile page.
  void setVimeoPage(const std::string& vimeoID, Reply reply);
  // A Vimeo video: its mobile page names the scheme-relative source
  // "//<server>/vimeo/play/<id>", which answers 302 to `streamURL`.
  void setVimeoVideo(const std::string& vimeoID, const std::string& streamURL);
  // The source path of a Vimeo video set above.
  static std::string vimeoSourcePath(const std::string& vimeoID) { return "/vimeo/play/" + vimeoID; }
  // An aggregator page at `path`.
  void setMefeediaPage(const std::string& path, const std::string& html);

private:
  StubServer& server_;
  struct VideoInfos {
    std::mutex mutex;
    std::map<std::string, Reply> replies;
  };
  std::shared_ptr<VideoInfos> videoInfos_ = std::make_shared<VideoInfos>();
};

}  // namespace devserver
