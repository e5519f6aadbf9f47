/*
 * Builds a DWVinePost from one feed entry through the shared field readers. The top-level texts
 * are read first, then the nested "user" object, the first "media" element and the "stats" object,
 * each only when it is present.
 */
#include "sdk/DataObjects/DWVinePost.h"

#include "fnd/Json.h"
#include "sdk/DataObjects/DWRecordReading.h"

using namespace dw::records;

// isLiked_ is set in the initialiser list, so it already holds its value before the readers below
// run.
DWVinePost::DWVinePost(const nlohmann::json& entry) : isLiked_(fnd::jsonTruthy(entry, "isLiked")) {
  readFields<DWVinePost>(*this, entry,
                         {{"id", &DWVinePost::postID_},
                          {"subType", &DWVinePost::subType_},
                          {"description", &DWVinePost::postDescription_},
                          {"createdAt", &DWVinePost::createdAt_}});
  if (const nlohmann::json* user = fnd::jsonValue(entry, "user")) {
    readFields<DWVinePost>(*this, *user,
                           {{"user_screen_name", &DWVinePost::userScreenName_},
                            {"profile_thumbnail", &DWVinePost::userThumbnail_}});
  }
  const nlohmann::json* media = fnd::jsonValue(entry, "media");
  // Only element 0 is looked at. An empty array, a non-array or a non-object first element leaves
  // hasMedia_ false and the three media fields empty.
  if (media && media->is_array() && !media->empty() && (*media)[0].is_object()) {
    hasMedia_ = true;
    readFields<DWVinePost>(*this, (*media)[0],
                           {{"mediaType", &DWVinePost::mediaType_},
                            {"sourceURL", &DWVinePost::mediaSourceURL_},
                            {"thumb", &DWVinePost::mediaThumb_}});
  }
  // Without a "stats" object, likes_ keeps its default-constructed DWCount.
  if (const nlohmann::json* stats = fnd::jsonValue(entry, "stats")) likes_ = DWCount::read(*stats, "likes");
}
