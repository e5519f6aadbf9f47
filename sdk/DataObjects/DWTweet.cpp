/*
 * Turns a Twitter feed entry into a DWTweet, its first media entry into a DWTweetMedia, and a
 * search status into a DWTweetReply. Plain text fields go through readFields, which takes a table
 * pairing each key with the member it fills. Numbers, flags and nested objects are picked out one
 * by one with the fnd JSON readers. Identifiers are kept as text, and are turned into 64-bit
 * numbers only when a caller asks for them.
 */
#include "sdk/DataObjects/DWTweet.h"

#include "fnd/Json.h"
#include "sdk/DataObjects/DWRecordReading.h"

using namespace dw::records;

DWTweetMedia::DWTweetMedia(const nlohmann::json& entry) {
  readFields<DWTweetMedia>(*this, entry,
                           {{"mediaType", &DWTweetMedia::mediaType},
                            {"sourceType", &DWTweetMedia::sourceType},
                            {"url", &DWTweetMedia::url},
                            {"sourceURL", &DWTweetMedia::sourceURL},
                            {"thumb", &DWTweetMedia::thumb},
                            {"fullImage", &DWTweetMedia::fullImage},
                            {"title", &DWTweetMedia::title},
                            {"description", &DWTweetMedia::description}});
  // The size counts only when both numbers are there and above zero, so {"width": 640, "height":
  // 0} leaves fullImageSize empty.
  if (auto size = fnd::jsonObject(entry, "fullImageSize")) {
    auto w = fnd::jsonNumber(*size, "width"), h = fnd::jsonNumber(*size, "height");
    if (w && h && *w > 0 && *h > 0) fullImageSize = gfx::Size{*w, *h};
  }
}

// A missing "isUserReTweeted" or "isLiked", or one that is not a flag, reads as false.
DWTweet::DWTweet(const nlohmann::json& entry)
    : tweetID_(identifierText(entry, "id")),
      isUserReTweeted_(fnd::jsonBool(entry, "isUserReTweeted").value_or(false)),
      isLiked_(fnd::jsonBool(entry, "isLiked").value_or(false)) {
  readFields<DWTweet>(*this, entry,
                      {{"subType", &DWTweet::subType_},
                       {"title", &DWTweet::title_},
                       {"description", &DWTweet::tweetDescription_},
                       {"createdAt", &DWTweet::createdAt_}});
  // Without a "user" object, the author fields and userID_ all stay empty.
  if (auto user = fnd::jsonObject(entry, "user")) {
    readFields<DWTweet>(*this, *user,
                        {{"user", &DWTweet::userName_},
                         {"user_screen_name", &DWTweet::userScreenName_},
                         {"profile_thumbnail", &DWTweet::userThumbnail_}});
    userID_ = identifierText(*user, "user_id");
  }
  // hasMedia_ follows the array and firstMedia_ follows its first entry, so "media": [42] gives
  // hasMedia true but no firstMedia.
  if (auto media = fnd::jsonArray(entry, "media"); media && !media->empty()) {
    hasMedia_ = true;
    if ((*media)[0].is_object()) firstMedia_ = DWTweetMedia((*media)[0]);
  }
  if (auto stats = fnd::jsonObject(entry, "stats")) {
    reTweets_ = DWCount::read(*stats, "reTweets");
    favourites_ = DWCount::read(*stats, "favourites");
  }
}

// The number is worked out on each call from the stored text through wholeInt64; the record keeps
// and compares only the text form.
std::optional<std::int64_t> DWTweet::userID() const { return wholeInt64(userID_); }

std::optional<std::int64_t> DWTweet::numericID() const { return wholeInt64(tweetID_); }

DWTweetReply::DWTweetReply(const nlohmann::json& status) {
  readFields<DWTweetReply>(*this, status, {{"text", &DWTweetReply::text_}, {"created_at", &DWTweetReply::createdAt_}});
  if (auto user = fnd::jsonObject(status, "user")) {
    readFields<DWTweetReply>(*this, *user,
                             {{"name", &DWTweetReply::userName_},
                              {"screen_name", &DWTweetReply::userScreenName_},
                              {"profile_image_url", &DWTweetReply::userImageURL_}});
  }
  // Only an integer is taken; an id sent as text or as a fraction leaves the field empty.
  if (const nlohmann::json* to = fnd::jsonValue(status, "in_reply_to_status_id"); to && to->is_number_integer())
    inReplyToStatusID_ = to->get<std::int64_t>();
}
