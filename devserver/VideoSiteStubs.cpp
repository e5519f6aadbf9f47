/*
 * Builds the video sites' reply bodies and serves them from a StubServer. The constructor installs
 * the one video-info route, which reads a map that setVideoInfo and setYoutubeVideo fill under
 * that map's mutex, so replies can be added or changed after the route exists. Vimeo pages, their
 * player sources and aggregator pages are instead fixed replies set on the server for each path.
 * The free functions only build text, so they can be used with no server at all.
 */
#include "devserver/VideoSiteStubs.h"

#include "fnd/Text.h"

namespace devserver {

namespace {

constexpr const char* kFormType = "application/x-www-form-urlencoded";
constexpr const char* kHTMLType = "text/html; charset=utf-8";

std::string escape(const std::string& text) { return fnd::percentEscapeQuery(text); }

}  // namespace

std::string youtubeVideoInfoBody(const std::vector<VideoInfoStream>& streams,
                                 const std::optional<std::string>& thumbnailURL,
                                 const std::optional<std::string>& lengthSeconds) {
  std::string map;
  // Entries are joined with ",", each a query text of its own. For example, two streams give
  // "url=…&type=…&quality=…,url=…&type=…&quality=…&sig=…", where only the second stream has a
  // signature.
  for (const auto& s : streams) {
    if (!map.empty()) map += ",";
    map += "url=" + escape(s.url) + "&type=" + escape(s.type) + "&quality=" + escape(s.quality);
    if (s.sig) map += "&sig=" + escape(*s.sig);
  }
  // The whole map is escaped again as one value, so its own "&" and "=" do not split the outer
  // body.
  std::string body = "url_encoded_fmt_stream_map=" + escape(map);
  if (thumbnailURL) body += "&thumbnail_url=" + escape(*thumbnailURL);
  if (lengthSeconds) body += "&length_seconds=" + escape(*lengthSeconds);
  // "status=ok" always comes last, after the optional fields.
  return body + "&status=ok";
}

std::string youtubeVideoInfoRefusal(const std::string& reason) {
  return "status=fail&errorcode=150&reason=" + escape(reason);
}

std::string mefeediaPage(const std::optional<std::string>& frameSource, std::size_t fillerBytes) {
  std::string page =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Videos</title></head><body>\n"
      "<div id=\"header\"><a href=\"/\">Home</a> <form action=\"/search\"><input name=\"q\"></form></div>\n"
      "<ul class=\"listing\">\n";
  // Whole entries are added until the page reaches `fillerBytes`, so it can overshoot by up to one
  // entry; 0 adds none. The listing comes before the player div, so the frame lies after the
  // filler.
  for (int i = 0; page.size() < fillerBytes; ++i)
    page += "<li class=\"entry\"><a href=\"/watch/" + std::to_string(i) + "\"><img src=\"/thumbs/" +
            std::to_string(i) + ".jpg\" alt=\"\"></a><div class=\"title\">Video number " + std::to_string(i) +
            " &amp; more</div><p>A few words about this video and where it came from.</p></li>\n";
  page += "</ul>\n<div name=\"VideoEntryDiv\" class=\"player\">\n";
  // The frame source goes into the attribute as given, without escaping.
  if (frameSource) page += "<iframe width=\"640\" height=\"360\" src=\"" + *frameSource + "\" frameborder=\"0\"></iframe>\n";
  page += "</div>\n</body></html>\n";
  return page;
}

std::string vimeoMobilePage(const std::optional<std::string>& dataSource) {
  std::string page =
      "<!DOCTYPE html>\n<html><head><meta name=\"viewport\" content=\"width=device-width\"><title>Vimeo</title>"
      "</head><body>\n<div id=\"wrapper\"><div class=\"video_container\">\n<div class=\"faux_player\">\n<video";
  // With no data source, the video element has no "data-src" attribute at all.
  if (dataSource) page += " data-src=\"" + *dataSource + "\"";
  page += " poster=\"/poster.jpg\"></video>\n</div></div>\n<h1>A video</h1></div>\n</body></html>\n";
  return page;
}

VideoSiteStubs::VideoSiteStubs(StubServer& server) : server_(server) {
  // The lambda captures a copy of the shared pointer, not `this`. The handler therefore keeps the
  // map alive and sees every later setVideoInfo.
  auto infos = videoInfos_;
  server_.setHandler("/get_video_info", [infos](const RecordedRequest& request) {
    std::lock_guard lock(infos->mutex);
    // An id that has no reply, including a request without "video_id", gets the refusal body with
    // status 200, not an HTTP error.
    auto it = infos->replies.find(request.param("video_id"));
    if (it != infos->replies.end()) return it->second;
    return Reply::text(youtubeVideoInfoRefusal("This video is unavailable."), 200, kFormType);
  });
}

nlohmann::json VideoSiteStubs::infoSettings() const {
  return {{"DWYouTubeVideoInfoHost", server_.baseURL()},
          {"DWVimeoMobileHost", server_.baseURL()},
          {"DWMefeediaDomain", "127.0.0.1"}};
}

void VideoSiteStubs::setVideoInfo(const std::string& videoID, Reply reply) {
  std::lock_guard lock(videoInfos_->mutex);
  // Replaces any earlier reply for the same id.
  videoInfos_->replies[videoID] = std::move(reply);
}

void VideoSiteStubs::setYoutubeVideo(const std::string& videoID, const std::vector<VideoInfoStream>& streams,
                                     const std::optional<std::string>& thumbnailURL,
                                     const std::optional<std::string>& lengthSeconds) {
  setVideoInfo(videoID, Reply::text(youtubeVideoInfoBody(streams, thumbnailURL, lengthSeconds), 200, kFormType));
}

void VideoSiteStubs::setVimeoPage(const std::string& vimeoID, Reply reply) {
  server_.setReply("/m/" + vimeoID, std::move(reply));
}

void VideoSiteStubs::setVimeoVideo(const std::string& vimeoID, const std::string& streamURL) {
  const std::string source = "//127.0.0.1:" + std::to_string(server_.port()) + vimeoSourcePath(vimeoID);
  setVimeoPage(vimeoID, Reply::text(vimeoMobilePage(source), 200, kHTMLType));
  // The source path answers with a redirect to `streamURL`.
  server_.setReply(vimeoSourcePath(vimeoID), Reply::redirect(streamURL));
}

void VideoSiteStubs::setMefeediaPage(const std::string& path, const std::string& html) {
  server_.setReply(path, Reply::text(html, 200, kHTMLType));
}

}  // namespace devserver
