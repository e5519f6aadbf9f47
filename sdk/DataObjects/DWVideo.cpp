/*
 * Builds DWVideo records from two JSON shapes, a backend video entry and a YouTube data entry, and
 * prints a record for debugging. Each key's kind is checked before its setter runs, so a value
 * that is missing or of the wrong kind leaves the field at its default instead of clearing it. The
 * backend path then rewrites the url and the thumbnail to https. The YouTube path instead sets the
 * source type to "youtube" and marks the video as coming from a YouTube link.
 */
#include "sdk/DataObjects/DWVideo.h"

#include "fnd/Json.h"
#include "sdk/Common/DWTextFunctions.h"
#include "sdk/Common/DWTimeFunctions.h"
#include "sdk/DataObjects/DWRecordReading.h"

using namespace dw::records;

namespace {

// A JSON number or boolean (the backend sends flags either way) read as a flag.
std::optional<bool> optionalNumberFlag(const nlohmann::json& entry, const std::string& key) {
  const nlohmann::json* v = fnd::jsonValue(entry, key);
  if (!v) return std::nullopt;
  // A flag is taken as it stands. A number counts as true unless it is 0, so 2 or 0.5 read as
  // true. A text such as "1" gives no value.
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number()) return v->get<double>() != 0;
  return std::nullopt;
}

std::optional<std::string> httpsAddress(const std::optional<std::string>& address) {
  // A missing address stays missing instead of turning into an empty text.
  if (!address) return address;
  return replacingAll(*address, "http://", "https://");
}

}  // namespace

std::shared_ptr<DWVideo> DWVideo::initWithEntry(const nlohmann::json& entry) {
  auto video = std::make_shared<DWVideo>();
  // Each helper takes a pointer to a setter member function and calls it on the new video only
  // when the key holds the expected kind.
  auto text = [&](const char* key, auto setter) {
    if (auto v = fnd::jsonString(entry, key)) (video.get()->*setter)(std::move(*v));
  };
  auto number = [&](const char* key, auto setter) {
    if (auto v = fnd::jsonNumber(entry, key)) (video.get()->*setter)(*v);
  };
  auto date = [&](const char* key, auto setter) {
    if (auto v = fnd::jsonString(entry, key)) (video.get()->*setter)(DWDateFromUTCDateString(*v));
  };

  // Only a numeric id is kept, as decimal text; a text id is ignored on this path.
  if (const nlohmann::json* id = fnd::jsonValue(entry, "id"); id && id->is_number()) {
    video->setVideoID(numberText(*id));
  }
  text("title", &DWVideo::setTitle);
  text("url", &DWVideo::setUrl);
  text("description", &DWVideo::setVideoDescription);
  text("thumbnail", &DWVideo::setThumbnail);
  text("embed", &DWVideo::setEmbed);
  date("publishdate", &DWVideo::setPublishDate);
  date("added", &DWVideo::setAdded);
  text("membed", &DWVideo::setMembed);
  number("views", &DWVideo::setViews);
  number("likes", &DWVideo::setLikes);
  text("etc", &DWVideo::setEtc);
  text("remoteId", &DWVideo::setRemoteId);
  text("remoteStatus", &DWVideo::setRemoteStatus);
  text("sourceType", &DWVideo::setSourceType);
  // The duration arrives as text and is converted with DWDecimalNumberFromString, unlike the
  // numeric keys read through number().
  if (auto duration = fnd::jsonString(entry, "duration")) video->setDuration(DWDecimalNumberFromString(*duration));
  text("share_url", &DWVideo::setShareURL);
  number("dislikes", &DWVideo::setDislikes);
  number("comments", &DWVideo::setComments);
  // An absent value, or one that is not a flag or number, leaves featured and isWatchLater unset.
  if (auto featured = optionalNumberFlag(entry, "featured")) video->setFeatured(*featured);
  if (auto watchLater = optionalNumberFlag(entry, "isWatchLater")) video->setIsWatchLater(*watchLater);
  text("channelName", &DWVideo::setChannelName);
  text("channelImage", &DWVideo::setChannelImage);
  number("channelTotalSubscribers", &DWVideo::setChannelTotalSubscribers);
  number("channelTotalViews", &DWVideo::setChannelTotalViews);

  video->setIsFromYoutubeLink(false);
  // This runs after all the reads, so the addresses set above are rewritten in place.
  video->setUrl(httpsAddress(video->url()));
  video->setThumbnail(httpsAddress(video->thumbnail()));
  return video;
}

std::shared_ptr<DWVideo> DWVideo::initWithYoutubeData(const nlohmann::json& data) {
  auto video = std::make_shared<DWVideo>();
  auto nested = [&](const char* outer, const char* inner) -> std::optional<std::string> {
    if (const nlohmann::json* o = fnd::jsonValue(data, outer)) return fnd::jsonString(*o, inner);
    return std::nullopt;
  };

  // A numeric id goes to videoID and a text id goes to remoteId, so "id": "abc123" sets remoteId
  // only.
  if (const nlohmann::json* id = fnd::jsonValue(data, "id")) {
    if (id->is_number()) video->setVideoID(numberText(*id));
    if (id->is_string()) video->setRemoteId(id->get<std::string>());
  }
  if (auto v = fnd::jsonString(data, "title")) video->setTitle(std::move(*v));
  if (auto v = nested("player", "mobile")) video->setUrl(std::move(*v));
  if (auto v = nested("thumbnail", "hqDefault")) video->setThumbnail(std::move(*v));
  if (auto v = fnd::jsonString(data, "description")) video->setVideoDescription(std::move(*v));
  if (auto v = nested("accessControl", "embed")) video->setEmbed(std::move(*v));
  // One "uploaded" value feeds both publishDate and added.
  if (auto v = fnd::jsonString(data, "uploaded")) {
    video->setPublishDate(DWDateFromYoutubeDateString(*v));
    video->setAdded(DWDateFromYoutubeDateString(*v));
  }
  if (auto v = fnd::jsonNumber(data, "viewCount")) video->setViews(*v);
  // likeCount is expected as text, while viewCount and commentCount must be numbers.
  if (auto v = fnd::jsonString(data, "likeCount")) video->setLikes(DWDecimalNumberFromString(*v));
  video->setSourceType(std::string("youtube"));
  if (auto v = fnd::jsonNumber(data, "duration")) video->setDuration(*v);
  if (auto v = nested("player", "default")) video->setShareURL(std::move(*v));
  if (auto v = fnd::jsonNumber(data, "commentCount")) video->setComments(*v);
  // Any non-zero favoriteCount marks the video featured, and 0 sets featured to false.
  if (auto v = fnd::jsonNumber(data, "favoriteCount")) video->setFeatured(*v != 0);
  if (auto v = fnd::jsonString(data, "uploader")) video->setChannelName(std::move(*v));
  video->setIsFromYoutubeLink(true);
  return video;
}

std::string DWVideo::description() const {
  // Lists every stored field under its member name through describeObject.
  return describeObject("DWVideo", this, {
      {"videoID", describe(videoID_)},
      {"title", describe(title_)},
      {"url", describe(url_)},
      {"thumbnail", describe(thumbnail_)},
      {"videoDescription", describe(videoDescription_)},
      {"embed", describe(embed_)},
      {"membed", describe(membed_)},
      {"publishDate", describe(publishDate_)},
      {"added", describe(added_)},
      {"views", describe(views_)},
      {"likes", describe(likes_)},
      {"dislikes", describe(dislikes_)},
      {"comments", describe(comments_)},
      {"etc", describe(etc_)},
      {"remoteId", describe(remoteId_)},
      {"remoteStatus", describe(remoteStatus_)},
      {"sourceType", describe(sourceType_)},
      {"duration", describe(duration_)},
      {"shareURL", describe(shareURL_)},
      {"featured", describe(featured_)},
      {"isWatchLater", describe(isWatchLater_)},
      {"channelName", describe(channelName_)},
      {"channelImage", describe(channelImage_)},
      {"channelTotalSubscribers", describe(channelTotalSubscribers_)},
      {"channelTotalViews", describe(channelTotalViews_)},
      {"isFromYoutubeLink", describe(isFromYoutubeLink_)}

  });
}
