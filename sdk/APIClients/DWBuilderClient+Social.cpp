// Social feed, RSS, Vine, outside-service and stream-address endpoints.
//
// Outside-service hosts are Info settings: "DWInstagramAPIHost",
// "DWTumblrAPIHost", "DWYouTubeDataAPIHost" and "DWVineAPIHost" (origins such
// as "https://api.example.com").
#include "fnd/Bundle.h"
#include "fnd/Device.h"
#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/Text.h"
#include "net/Fetch.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/APIClients/DWClientSession.h"
#include "sdk/APIClients/DWQuotedBody.h"
#include "sdk/APIClients/DWTwitterCredentials.h"
#include "sdk/Common/DWSDKValues.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/DataObjects/DWChannel.h"
#include "sdk/DataObjects/DWVideo.h"
#include "social/TumblrClient.h"

namespace {

std::string host(const char* setting) {
  auto value = fnd::Bundle::main()->infoString(setting);
  if (!value || value->empty()) DWLog("DWBuilderClient: the host setting \"%s\" is missing", setting);
  std::string h = value.value_or("");
  while (!h.empty() && h.back() == '/') h.pop_back();
  return h;
}

// Percent-escapes a value so it can sit in a path segment or a query value.
std::string segment(const std::string& s) { return fnd::percentEscapeQuery(s); }

std::shared_ptr<DWClientSession> session() { return DWCurrentClientSession(); }
std::string appVersion() { return DWAppVersion(); }
std::string vendorID() { return fnd::Device::current().identifierForVendor; }

// Missing tokens, or tokens that are not strings, stay as empty strings. The Tumblr calls below
// still send both keys, empty.
std::pair<std::string, std::string> tumblrTokens() {
  std::pair<std::string, std::string> out;
  auto tokens = session()->tumblrAccessTokens();
  if (tokens && tokens->is_object()) {
    if (tokens->contains("OAuthToken") && (*tokens)["OAuthToken"].is_string()) out.first = (*tokens)["OAuthToken"];
    if (tokens->contains("OAuthTokenSecret") && (*tokens)["OAuthTokenSecret"].is_string())
      out.second = (*tokens)["OAuthTokenSecret"];
  }
  return out;
}

// Both the token and the secret must be non-empty. Otherwise `p` is left as it was.
void addFacebookTokens(nlohmann::json& p) {
  auto u = session();
  const std::string token = u->facebookToken(), secret = u->facebookSecret();
  if (!token.empty() && !secret.empty()) {
    p["device_token"] = token;
    p["device_secret"] = secret;
  }
}

// When credentials exist, `first` goes in as the token and `second` as the secret. These are the
// same keys the Facebook helper writes.
void addTwitterTokens(nlohmann::json& p) {
  if (auto credentials = DWTwitterCredentials()) {
    p["device_token"] = credentials->first;
    p["device_secret"] = credentials->second;
  }
}

}  // namespace

// ---- feed content

DWBuilderClient::Operation DWBuilderClient::getFeedWithIdPageLimitSuccessFailure(const std::string& feedID, long page,
                                                                                 long limit, Success success,
                                                                                 Failure failure) {
  // The caller chooses the limit, and no device tokens are added.
  return enqueueDWBuilderRequestOperationWithMethod("GET", "social/getContent",
                                                    {{"limit", limit}, {"feed_id", feedID}, {"pn", page}},
                                                    std::move(success), std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::getFeedWithIdPageSuccessFailure(const std::string& feedID, long page,
                                                                            Success success, Failure failure) {
  // The limit is fixed at 10. The Vine key goes in as device_token only when it is present and
  // non-empty.
  nlohmann::json p = {{"limit", 10}, {"feed_id", feedID}, {"pn", page}};
  auto vineKey = session()->vineKey();
  if (vineKey && !vineKey->empty()) p["device_token"] = *vineKey;
  return enqueueDWBuilderRequestOperationWithMethod("GET", "social/getContent", p, std::move(success),
                                                    std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::getTumblrFeedWithId(const std::string& feedID, long page, long limit,
                                                                Success success, Failure failure) {
  // The Tumblr token and secret are always sent, even when they are empty.
  auto [token, secret] = tumblrTokens();
  return enqueueDWBuilderRequestOperationWithMethod(
      "GET", "social/getContent",
      {{"limit", limit}, {"feed_id", feedID}, {"pn", page}, {"device_token", token}, {"device_secret", secret}},
      std::move(success), std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::getFeedWithIdBeforeItemLimitSuccessFailure(const std::string& feedID,
                                                                                       const nlohmann::json& beforeItem,
                                                                                       long limit, Success success,
                                                                                       Failure failure) {
  // Pages backwards from `beforeItem`. Which tokens are sent depends on the subtype the session
  // holds for the feed, and an unknown feed counts as "TWITTER".
  nlohmann::json p = {{"feed_id", feedID}, {"before", beforeItem}, {"limit", limit}};
  auto u = session();
  std::string subtype = u->channelSubtype(feedID);
  if (subtype.empty()) subtype = "TWITTER";
  // Example: a "FACEBOOK" feed with an empty secret fails this test and matches no other branch,
  // so the request goes out with no tokens.
  if (subtype == "FACEBOOK" && !u->facebookToken().empty() && !u->facebookSecret().empty()) {
    addFacebookTokens(p);
  } else if (subtype == "INSTAGRAM" && !IsEmpty(u->instagramAccessToken())) {
    // IsEmpty rules out both a missing token and an empty one before it is read.
    p["device_token"] = *u->instagramAccessToken();
  } else if (subtype == "TWITTER") {
    addTwitterTokens(p);
  }
  return enqueueDWBuilderRequestOperationWithMethod("GET", "social/getContent", p, std::move(success),
                                                    std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::getFeedWithIdBeforeItemLimitTypeSuccessFailure(
    const std::string& feedID, const nlohmann::json& beforeItem, long limit, const std::string& /*type*/,
    Success success, Failure failure) {
  // The type is ignored. The call is the same as the one without a type.
  return getFeedWithIdBeforeItemLimitSuccessFailure(feedID, beforeItem, limit, std::move(success), std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::getFeedWithIdAfterItemLimitSuccessFailure(const std::string& feedID,
                                                                                      const nlohmann::json& afterItem,
                                                                                      long limit, Success success,
                                                                                      Failure failure) {
  // Pages forwards from `afterItem`, with no device tokens.
  return enqueueDWBuilderRequestOperationWithMethod("GET", "social/getContent",
                                                    {{"feed_id", feedID}, {"after", afterItem}, {"limit", limit}},
                                                    std::move(success), std::move(failure));
}

// ---- feed information

DWBuilderClient::Operation DWBuilderClient::getFeedInfoWithIdSuccessFailure(const std::string& feedID,
                                                                            Success success, Failure failure) {
  // Only the feed id is sent. getRSSInfoWithId sends exactly the same request.
  return enqueueDWBuilderRequestOperationWithMethod("GET", "social/getInfo", {{"feed_id", feedID}}, std::move(success),
                                                    std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::getFeedInfoWithIdVineKeySuccessFailure(
    const std::string& feedID, const std::optional<std::string>& vineKey, Success success, Failure failure) {
  nlohmann::json p = {{"feed_id", feedID}};
  // A Vine key that is present is sent even when empty. Only absence leaves it out, which differs
  // from the paging call above.
  if (vineKey) p["device_token"] = *vineKey;
  return enqueueDWBuilderRequestOperationWithMethod("GET", "social/getInfo", p, std::move(success),
                                                    std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::getTwitterFeedInfoWithId(const std::string& feedID, Success success,
                                                                     Failure failure) {
  nlohmann::json p = {{"feed_id", feedID}};
  // Twitter credentials are added only when DWTwitterCredentials returns some.
  addTwitterTokens(p);
  return enqueueDWBuilderRequestOperationWithMethod("GET", "social/getInfo", p, std::move(success),
                                                    std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::getTumblrFeedInfoWithId(const std::string& feedID, Success success,
                                                                    Failure failure) {
  auto [token, secret] = tumblrTokens();
  // Sends the Tumblr token and secret, empty when the session holds none.
  return enqueueDWBuilderRequestOperationWithMethod(
      "GET", "social/getInfo", {{"feed_id", feedID}, {"device_token", token}, {"device_secret", secret}},
      std::move(success), std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::getRSSInfoWithId(const std::string& feedID, Success success,
                                                             Failure failure) {
  return enqueueDWBuilderRequestOperationWithMethod("GET", "social/getInfo", {{"feed_id", feedID}}, std::move(success),
                                                    std::move(failure));
}

// ---- posts, comments, news feeds

DWBuilderClient::Operation DWBuilderClient::getPostDetailsWithId(const std::string& postID, const std::string& feedID,
                                                                 Success success, Failure failure) {
  // Facebook tokens are tried whatever the feed's type, and added when the session holds both.
  nlohmann::json p = {{"content_id", postID}, {"feed_id", feedID}};
  addFacebookTokens(p);
  return enqueueDWBuilderRequestOperationWithMethod("GET", "social/getPostDetail", p, std::move(success),
                                                    std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::getCommentsWithId(const std::string& postID, const std::string& feedType,
                                                              long page, Success success, Failure failure) {
  // Comments come 25 per page. Facebook tokens are added only when the feed type is exactly
  // "FACEBOOK".
  nlohmann::json p = {{"content_id", postID}, {"content_type", feedType}, {"pn", page}, {"rpp", 25}};
  if (feedType == "FACEBOOK") addFacebookTokens(p);
  return enqueueDWBuilderRequestOperationWithMethod("GET", "social/getComments", p, std::move(success),
                                                    std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::getRSSContentWithRSSID(const std::string& rssID, long page, long count,
                                                                   std::function<void(const DWRSSContent&)> success,
                                                                   Failure failure) {
  // The user id is added only for a logged-in user.
  nlohmann::json p = {{"feed_id", rssID}, {"p", page}, {"rpp", count}};
  auto u = session();
  if (u->isUserLoggedIn()) p["user_id"] = u->userID();
  return enqueueDWBuilderRequestOperationWithMethod(
      "GET", "rss/list", p,
      [success](const nlohmann::json& reply) {
        DWRSSContent out;
        const nlohmann::json* content = fnd::jsonValue(reply, "content");
        // Settings are read only when the content is present and not null. A reply with settings
        // but null content gives an empty DWRSSContent.
        if (content && !content->is_null()) {
          out.content = *content;
          const nlohmann::json* settings = fnd::jsonValue(reply, "settings");
          if (settings && !settings->is_null()) out.settings = *settings;
        }
        if (success) success(out);
      },
      [success, failure](const fnd::Error& error) {
        // An empty list comes back from the builder as the error "No Videos Found", and it is
        // turned into empty content. Any other error goes to `failure`.
        if (error.domain == DWBuilderAPIErrorDomain && error.localizedDescription == "No Videos Found") {
          if (success) success(DWRSSContent{});
        } else if (failure) {
          failure(error);
        }
      });
}

// ---- Vine service

void DWBuilderClient::ensureVineUserKey() {
  // The session's key is taken only when none is held or the held one is empty. A non-empty held
  // key wins over the session's key.
  if (!vineUserKey_ || vineUserKey_->empty()) vineUserKey_ = session()->vineKey();
}

DWBuilderClient::Operation DWBuilderClient::vineLogin(const std::string& userName, const std::string& password,
                                                      Success success, Failure failure) {
  // Each value is passed through dw::quoted before it goes between the single quotes. The
  // resulting text is sent as the "httpPostBody" parameter.
  const std::string body = "{'userName':'" + dw::quoted(userName) + "', 'password':'" + dw::quoted(password) + "'} ";
  std::weak_ptr<DWBuilderClient> weak = std::static_pointer_cast<DWBuilderClient>(shared_from_this());
  return enqueueDWBuilderRequestOperationWithMethod(
      "POST", "vineService/vineLogin",
      {{"httpPostBody", body}, {"device_token", vendorID()}, {"version", appVersion()}},
      [weak, userName, password, success](const nlohmann::json& reply) {
        // A "userKey" that is missing or not a string gives no key.
        const std::optional<std::string> key = fnd::jsonString(reply, "userKey");
        if (key) {
          // A reply without a key keeps the key held so far.
          if (auto self = weak.lock()) self->vineUserKey_ = key;
        }
        // The session is told of the login even when the reply has no key and the client is gone.
        session()->vineLoggedIn(userName, password, key);
        if (success) success(reply);
      },
      std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::vineFollow(const std::string& vineUserID, bool follow, Success success,
                                                       Failure failure) {
  // This runs before the parameters are built, so "userKey" holds the held key or the session's.
  // It is an empty string when neither has one.
  ensureVineUserKey();
  // The flag picks the endpoint: follow or unfollow. vineLike below works the same way for like
  // and unlike.
  return enqueueDWBuilderRequestOperationWithMethod(
      "GET", follow ? "vineService/vineFollow" : "vineService/vineUnfollow",
      {{"userId", vineUserID}, {"userKey", vineUserKey_.value_or("")}, {"device_token", vendorID()},
       {"version", appVersion()}},
      std::move(success), std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::vineLike(const std::string& postID, bool like, Success success,
                                                     Failure failure) {
  ensureVineUserKey();
  return enqueueDWBuilderRequestOperationWithMethod(
      "GET", like ? "vineService/vineLike" : "vineService/vineUnlike",
      {{"postId", postID}, {"userKey", vineUserKey_.value_or("")}, {"device_token", vendorID()},
       {"version", appVersion()}},
      std::move(success), std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::vineComment(const std::string& postID, const std::string& commentText,
                                                        Success success, Failure failure) {
  ensureVineUserKey();
  // Sends the comment text with the Vine user key, the vendor identifier and the app version.
  return enqueueDWBuilderRequestOperationWithMethod(
      "GET", "vineService/vineComment",
      {{"postId", postID}, {"comment", commentText}, {"userKey", vineUserKey_.value_or("")},
       {"device_token", vendorID()}, {"version", appVersion()}},
      std::move(success), std::move(failure));
}

// ---- outside services

DWBuilderClient::Operation DWBuilderClient::instagramLike(bool like, const std::string& mediaID, Success success,
                                                          Failure failure) {
  // The request is a POST carrying the wanted verb in "instagram_method": "POST" to like, "DELETE"
  // to unlike. A missing token is sent as "".
  return enqueueDWBuilderPostRequestOperationWithPath(
      host("DWInstagramAPIHost") + "/v1/media/" + segment(mediaID) + "/likes",
      {{"access_token", session()->instagramAccessToken().value_or("")}, {"instagram_method", like ? "POST" : "DELETE"}},
      std::move(success), std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::instagramLikeWithId(const std::string& mediaID, Success success,
                                                                Failure failure) {
  // No method parameter is sent here, unlike instagramLike.
  return enqueueDWBuilderPostRequestOperationWithPath(
      host("DWInstagramAPIHost") + "/v1/media/" + segment(mediaID) + "/likes",
      {{"access_token", session()->instagramAccessToken().value_or("")}}, std::move(success), std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::instagramCommentWithId(const std::string& mediaID,
                                                                   const std::string& comment, Success success,
                                                                   Failure failure) {
  // The media id is escaped into the path, and the comment is sent as "text".
  return enqueueDWBuilderPostRequestOperationWithPath(
      host("DWInstagramAPIHost") + "/v1/media/" + segment(mediaID) + "/comments",
      {{"access_token", session()->instagramAccessToken().value_or("")}, {"text", comment}}, std::move(success),
      std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::instagramFollowWithId(const std::string& userID, bool follow,
                                                                  Success success, Failure failure) {
  // The action is "follow" or "unfollow", taken from the flag.
  return enqueueDWBuilderPostRequestOperationWithPath(
      host("DWInstagramAPIHost") + "/v1/users/" + segment(userID) + "/relationship",
      {{"access_token", session()->instagramAccessToken().value_or("")}, {"action", follow ? "follow" : "unfollow"}},
      std::move(success), std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::tumblrReblogWithHostname(const std::string& hostname,
                                                                     const std::string& contentID,
                                                                     const std::string& reblogKey,
                                                                     const std::string& comment, Success success,
                                                                     Failure failure) {
  // Posts the reblog with no Tumblr tokens added here.
  return enqueueDWBuilderPostRequestOperationWithPath(
      host("DWTumblrAPIHost") + "/v2/blog/" + segment(hostname) + "/post/reblog",
      {{"id", contentID}, {"comment", comment}, {"reblog_key", reblogKey}}, std::move(success), std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::tumblrGetInfoWithHostname(const std::string& hostname,
                                                                      const std::optional<std::string>& postID,
                                                                      Success success, Failure failure) {
  // A missing consumer key is sent as an empty api_key. The query string is built into the path by
  // hand, each value escaped.
  const std::string apiKey = social::TumblrClient::sharedInstance()->OAuthConsumerKey().value_or("");
  std::string path = host("DWTumblrAPIHost") + "/v2/blog/" + segment(hostname) + "/posts/text?api_key=" + segment(apiKey);
  // The post id is joined with "&" because the path already carries "?api_key=".
  if (postID) path += "&id=" + segment(*postID);
  return enqueueDWBuilderGetRequestOperationWithPath(path, nullptr, std::move(success), std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::getYoutubeVideoData(const std::string& videoID, Success success,
                                                                Failure failure) {
  // The query is part of the path, and no parameters are passed.
  return enqueueDWBuilderGetRequestOperationWithPath(
      host("DWYouTubeDataAPIHost") + "/feeds/api/videos/" + segment(videoID) + "?v=2&alt=jsonc", nullptr,
      std::move(success), std::move(failure));
}

// Goes outside the builder queue with a direct fetch. A body that does not parse reaches `success`
// as JSON null, not `failure`.
void DWBuilderClient::getVineSinglePost(const std::string& postID, std::function<void(const nlohmann::json&)> success,
                                        Failure failure) {
  net::URLRequest request;
  request.url = host("DWVineAPIHost") + "/timelines/posts/s/" + segment(postID);
  net::fetch(std::move(request), [success, failure](const net::FetchResult& result) {
    if (result.error) {
      if (failure) failure(*result.error);
      return;
    }
    auto value = fnd::parseJson(result.body);
    if (success) success(value.value_or(nullptr));
  });
}

// ---- stream addresses

std::optional<net::URLRequest> DWBuilderClient::getVideoURLGenerationRequestforVideo(
    const std::shared_ptr<DWVideo>& video) const {
  // A null video gives no request.
  if (!video) return std::nullopt;
  const bool wifi = networkReachabilityStatus() == net::ReachabilityStatus::ReachableViaWiFi;
  // "connection_type" is "wifi" only on WiFi and "3g" for any other status, including no
  // connection.
  return requestForMethod("GET", "urlapi/generate",
                          {{"type", video->sourceType().value_or("")},
                           {"key", video->remoteId().value_or("")},
                           {"connection_type", wifi ? "wifi" : "3g"}},
                          false);
}

std::optional<net::URLRequest> DWBuilderClient::getVideoURLFetchRequestforVideo(const std::shared_ptr<DWVideo>& video,
                                                                                const fnd::Data& htmlData) const {
  const bool wifi = networkReachabilityStatus() == net::ReachabilityStatus::ReachableViaWiFi;
  nlohmann::json p = {{"connection_type", wifi ? "3g" : "2g"}};
  // A null video still gives a request, just without "type" and "key".
  if (video) {
    p["type"] = video->sourceType().value_or("");
    p["key"] = video->remoteId().value_or("");
  }
  net::URLRequest request = requestForMethod("GET", "urlapi/fetchURL", p, false);
  // The request is built as a GET by requestForMethod, then changed to a POST that carries
  // `htmlData` as its body.
  request.method = "POST";
  request.body = htmlData;
  return request;
}
