#pragma once
// The client of the builder backend: signs every request with the
// application key, sends it on the HTTP client's queue, judges the reply
// envelope, and reports offline and refused requests. It shows nothing: the
// error of a request refused while offline (at once, code 3) and of a signed
// or preview request whose transfer failed (not cancelled, with a
// description) is marked as a connection failure (DWIsConnectionFailure), and
// the caller shows "Connection Error" by handing in its failure callback
// wrapped in DWAlertingConnectionFailures (sdk/Common/DWAlertFunctions.h);
// the other errors of unsigned sends carry no mark. The endpoint operations
// (catalogue, user, comments, watch later, social feeds, Vine, preview) each
// build a path and parameters and hand them to the send operations here.
//
// Request signature: the application key followed by the request's query text
// exactly as it stands in the URL, hashed with SHA-256, in Base64, escaped,
// and appended as the last item "access_key".
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fnd/Error.h"
#include "fnd/Log.h"
#include "fnd/RunLoop.h"
#include "net/HTTPClient.h"
#include "sdk/Common/DWConnectionFailure.h"
#include "sdk/Common/DWReplyGuard.h"

class DWVideo;
class DWChannel;
class DWComment;
class DWReply;

inline constexpr const char* DWBuilderAPIErrorDomain = "com.rodidiv.builderapierror";
// The "status" of a reply that succeeded (compared exactly).
inline constexpr const char* DWBuilderApiStatusSucess = "SUCCESS";
inline constexpr long DWBuilderApiError = 0;
inline constexpr long DWBuilderApiErrorInvalidResponse = 2;
inline constexpr long DWBuilderApiErrorOffline = 3;
// The key of the one user-information entry of a builder error.
inline constexpr const char* DWBuilderErrorDescriptionKey = "NSLocalizedDescription";

inline constexpr const char* kDWBuilderReconnectMessage = kDWReconnectMessage;
inline constexpr const char* kDWBuilderInvalidDataMessage = "Request received invalid data";
inline constexpr const char* kDWBuilderUnknownFailureMessage = "Request did not succeed for an unknown reason";

// An error of the builder domain with `code` whose only user-information entry
// is `description` (as a rule a text; a caller that asks for the whole reply
// of a refusal gets the reply itself). The error's localized description is the text itself, or the
// compact JSON text of any other value.
fnd::Error DWBuilderAPIErrorWithDescription(const nlohmann::json& description, long code);

// Whether the backend itself refused the request (a readable reply whose
// "status" is not "SUCCESS"); any other failure (offline, a transport error,
// a reply that is no JSON object) never reached the backend's judgement.
bool DWIsBackendRefusal(const fnd::Error& error);

// "<whole seconds, rounded half away from zero>000", computed in 64 bits.
std::string DWBuilderTimestampString();
// The percent-escaped Base64 SHA-256 of key + query.
std::string DWBuilderSignature(std::string_view key, std::string_view query);

// The paged videos of a channel: both entries absent for the empty result of
// a "No Videos Found" refusal.
struct DWVideoPage {
  std::optional<nlohmann::json> total;
  std::optional<std::vector<std::shared_ptr<DWVideo>>> videos;
  bool empty() const { return !total && !videos; }
};

// The reply of "rss/list": "content" and "settings" of the reply, each only
// when present (and settings only after content).
struct DWRSSContent {
  std::optional<nlohmann::json> content;
  std::optional<nlohmann::json> settings;
  bool empty() const { return !content && !settings; }
};

class DWBuilderClient : public net::HTTPClient {
public:
  using Success = std::function<void(const nlohmann::json& reply)>;
  using Failure = std::function<void(const fnd::Error& error)>;
  using Operation = net::OperationPtr;

  // The shared client, or null while the application key or build id is empty.
  static std::shared_ptr<DWBuilderClient> sharedClient();
  // The host is the Info setting "DWBuilderDevelopmentHost" when "DW_DEBUG"
  // is true, else "DWBuilderProductionHost"; null when it is not a URL.
  static std::shared_ptr<DWBuilderClient> initWithAppKey(const std::string& appKey, const std::string& appBuildID);
  static std::shared_ptr<DWBuilderClient> initWithAppKey(const std::string& appKey, const std::string& appBuildID,
                                                         const std::string& baseURL);
  // The builder host chosen by "DW_DEBUG" now (empty when unset).
  static std::string builderHost();
  // The Info setting builderHost reads.
  static std::string builderHostSetting();

  DWBuilderClient(const std::string& baseURL, std::string appKey, std::string appBuildID);
  ~DWBuilderClient() override;

  const std::string& appKey() const { return appKey_; }
  void setAppKey(std::string key) { appKey_ = std::move(key); }
  const std::string& appBuildID() const { return appBuildID_; }
  void setAppBuildID(std::string id) { appBuildID_ = std::move(id); }
  const std::shared_ptr<fnd::Timer>& fbCheckTimer() const { return fbCheckTimer_; }
  void setFbCheckTimer(std::shared_ptr<fnd::Timer> t) { fbCheckTimer_ = std::move(t); }
  const Operation& storedOperation() const { return storedOperation_; }
  void setStoredOperation(Operation op) { storedOperation_ = std::move(op); }

  // Suspends the queue while the base host is not reachable, resumes it otherwise.
  void changeConnectionStatus();

  // ---- signing and sending

  net::URLRequest requestForMethod(const std::string& method, const std::string& path,
                                   const nlohmann::json& parameters, bool paging) const;
  net::URLRequest requestForAppID(const std::string& appID, const std::string& appKey, const std::string& method,
                                  const std::string& path, const nlohmann::json& parameters, bool paging) const;
  Operation enqueueDWBuilderRequestOperationWithMethod(const std::string& method, const std::string& path,
                                                       const nlohmann::json& parameters, Success success,
                                                       Failure failure);
  Operation enqueueDWBuilderRequestOperationForAppID(const std::string& appID, const std::string& appKey,
                                                     const std::string& method, const std::string& path,
                                                     const nlohmann::json& parameters, Success success,
                                                     Failure failure);
  // Unsigned sends to absolute URLs (outside services): no common parameters,
  // no signature, no envelope; a reply that is not an object fails with code 2.
  Operation enqueueDWBuilderGetRequestOperationWithPath(const std::string& path, const nlohmann::json& parameters,
                                                        Success success, Failure failure);
  Operation enqueueDWBuilderPostRequestOperationWithPath(const std::string& path, const nlohmann::json& parameters,
                                                         Success success, Failure failure);

  // Algorithm 3 on the builder host chosen by "DW_DEBUG" at this call.
  net::URLRequest requestSimulatorWithMethod(const std::string& method, const std::string& path,
                                             const nlohmann::json& parameters) const;

  // ---- preview requests (signed with the Info setting "DWPreviewKey")

  net::URLRequest requestSimulatorForMethod(const std::string& method, const std::string& path,
                                            const nlohmann::json& parameters, bool paging) const;
  Operation enqueueDWBuilderRequestOperationForSimulatorWithMethod(const std::string& method, const std::string& path,
                                                                   const nlohmann::json& parameters, Success success,
                                                                   Failure failure);
  Operation loginToSimulatorWithEmail(const std::string& email, const std::string& password, Success success,
                                      Failure failure);
  Operation getProjectsWithAccessToken(const std::string& accessToken, long page, long limit, Success success,
                                       Failure failure);
  Operation searchProjectsWithAccessToken(const std::string& accessToken, long page, long limit,
                                          const std::string& sortBy, const std::string& searchKeyword,
                                          Success success, Failure failure);

  // ---- catalogue and configuration

  Operation getBuildInfowithSuccess(Success success, Failure failure);
  Operation getGroupsWithSuccess(Success success, Failure failure);
  Operation getAdConfigWithSuccess(Success success, Failure failure);
  Operation getHomewithSuccess(Success success, Failure failure);
  Operation getFeatureVideosWithPage(long page, Success success, Failure failure);
  Operation getRecentVideosWithPage(long page, Success success, Failure failure);
  Operation getVideosWithPage(long page, Success success, Failure failure);
  Operation getChannelVideosWithChannelIDPageSuccessFailure(const std::string& channelID, long page,
                                                            std::function<void(const DWVideoPage&)> success,
                                                            Failure failure);
  Operation getChannelVideosWithChannelIDPageItemsPerPageSuccessFailure(
      const std::string& channelID, long page, long itemsPerPage, std::function<void(const DWVideoPage&)> success,
      Failure failure);
  Operation getVideoDetailsWithVideoID(const std::string& videoID,
                                       std::function<void(const std::shared_ptr<DWVideo>&)> success, Failure failure);
  Operation searchVideosWithQuery(const std::string& query,
                                  std::function<void(const std::vector<std::shared_ptr<DWVideo>>&)> success,
                                  Failure failure);
  Operation getChannelswithSuccess(std::function<void(const std::vector<std::shared_ptr<DWChannel>>&)> success,
                                   Failure failure);
  Operation getProjectSettingsWithSuccess(Success success, Failure failure);
  Operation getProjectSettingsForAppID(const std::string& appID, const std::string& appKey, Success success,
                                       Failure failure);
  // Sends nothing and calls back nothing.
  Operation reportFailedVideoWithVideoID(const std::string& videoID, const std::string& reason, Success success,
                                         Failure failure);
  // Indexes the videos in the device search index: the records are read at
  // once (on the main loop), thumbnails come through the network layer, and
  // the index is written on a worker once they are all back.
  void addVideosToSpotlight(const std::vector<std::shared_ptr<DWVideo>>& videos);

  // ---- user, comments and watch later

  Operation getUserWithUserLoginId(const std::string& loginID, const std::string& loginKey, Success success,
                                   Failure failure);
  Operation updateUserWithDictSuccessFailure(const nlohmann::json& dict, Success success, Failure failure);
  // Without a picture: sends nothing and calls back nothing.
  Operation updateUserWithDictImageSuccessFailure(const nlohmann::json& dict, const std::optional<fnd::Data>& pngData,
                                                  Success success, Failure failure);
  Operation registerUserWithFirstName(const std::string& firstName, const std::string& lastName,
                                      const std::string& email, const std::string& password,
                                      const std::string& birthdate, const std::string& gender, Success success,
                                      Failure failure);
  Operation registerUserWithInfo(const nlohmann::json& info, Success success, Failure failure);
  Operation loginWithEmail(const std::string& email, const std::string& password, Success success, Failure failure);
  Operation requestPasswordResetWithEmail(const std::string& email, const std::string& userToken, Success success,
                                          Failure failure);

  // The comment and reply lists: the first number is always 0, the second
  // the reply's "total" (how many there are in all), -1 when it names none.
  using CommentsSuccess =
      std::function<void(long, long total, const std::vector<std::shared_ptr<DWComment>>& comments)>;
  using RepliesSuccess =
      std::function<void(long, long total, const std::vector<std::shared_ptr<DWReply>>& replies)>;
  Operation getCommentListForId(const std::string& contentID, const std::string& type, const std::string& subtype,
                                unsigned long pageNumber, unsigned long resultsPerPage, CommentsSuccess success,
                                Failure failure);
  Operation createCommentForId(const std::string& contentID, const std::string& type, const std::string& subtype,
                               const std::string& commentText, Success success, Failure failure);
  Operation deleteCommentWithId(const std::string& commentID, Success success, Failure failure);
  Operation getReplyListForComment(const std::string& commentID, unsigned long pageNumber,
                                   unsigned long resultsPerPage, RepliesSuccess success, Failure failure);
  Operation createReplyForComment(const std::string& commentID, const std::string& replyText, Success success,
                                  Failure failure);
  Operation deleteReplyWithId(const std::string& replyID, Success success, Failure failure);
  Operation addWatchLaterContentWithID(const std::string& contentID, const std::string& type,
                                       const std::string& subtype, Success success, Failure failure);
  Operation removeWatchLaterContentWithID(const std::string& contentID, const std::string& type,
                                          const std::string& subtype, Success success, Failure failure);
  // Success receives {"videos": [...]} as records.
  Operation getWatchLaterVideosWithSuccess(
      std::function<void(const std::vector<std::shared_ptr<DWVideo>>& videos)> success, Failure failure);

  // ---- social feeds, RSS, Vine, outside services, stream addresses

  Operation getFeedWithIdPageLimitSuccessFailure(const std::string& feedID, long page, long limit, Success success,
                                                 Failure failure);
  Operation getFeedWithIdPageSuccessFailure(const std::string& feedID, long page, Success success, Failure failure);
  Operation getTumblrFeedWithId(const std::string& feedID, long page, long limit, Success success, Failure failure);
  Operation getFeedWithIdBeforeItemLimitSuccessFailure(const std::string& feedID, const nlohmann::json& beforeItem,
                                                       long limit, Success success, Failure failure);
  Operation getFeedWithIdBeforeItemLimitTypeSuccessFailure(const std::string& feedID, const nlohmann::json& beforeItem,
                                                           long limit, const std::string& type, Success success,
                                                           Failure failure);
  Operation getFeedWithIdAfterItemLimitSuccessFailure(const std::string& feedID, const nlohmann::json& afterItem,
                                                      long limit, Success success, Failure failure);
  Operation getFeedInfoWithIdSuccessFailure(const std::string& feedID, Success success, Failure failure);
  Operation getFeedInfoWithIdVineKeySuccessFailure(const std::string& feedID, const std::optional<std::string>& vineKey,
                                                   Success success, Failure failure);
  Operation getTwitterFeedInfoWithId(const std::string& feedID, Success success, Failure failure);
  Operation getTumblrFeedInfoWithId(const std::string& feedID, Success success, Failure failure);
  Operation getRSSInfoWithId(const std::string& feedID, Success success, Failure failure);
  Operation getPostDetailsWithId(const std::string& postID, const std::string& feedID, Success success,
                                 Failure failure);
  Operation getCommentsWithId(const std::string& postID, const std::string& feedType, long page, Success success,
                              Failure failure);
  Operation getRSSContentWithRSSID(const std::string& rssID, long page, long count,
                                   std::function<void(const DWRSSContent&)> success, Failure failure);

  Operation vineLogin(const std::string& userName, const std::string& password, Success success, Failure failure);
  Operation vineFollow(const std::string& vineUserID, bool follow, Success success, Failure failure);
  Operation vineLike(const std::string& postID, bool like, Success success, Failure failure);
  Operation vineComment(const std::string& postID, const std::string& commentText, Success success, Failure failure);
  // The Vine user key of the last Vine login (or of the user session, taken
  // by the first Vine action); empty until then.
  const std::optional<std::string>& vineUserKey() const { return vineUserKey_; }
  void setVineUserK(std::optional<std::string> key) { vineUserKey_ = std::move(key); }

  Operation instagramLike(bool like, const std::string& mediaID, Success success, Failure failure);
  Operation instagramLikeWithId(const std::string& mediaID, Success success, Failure failure);
  Operation instagramCommentWithId(const std::string& mediaID, const std::string& comment, Success success,
                                   Failure failure);
  Operation instagramFollowWithId(const std::string& userID, bool follow, Success success, Failure failure);
  Operation tumblrReblogWithHostname(const std::string& hostname, const std::string& contentID,
                                     const std::string& reblogKey, const std::string& comment, Success success,
                                     Failure failure);
  Operation tumblrGetInfoWithHostname(const std::string& hostname, const std::optional<std::string>& postID,
                                      Success success, Failure failure);
  Operation getYoutubeVideoData(const std::string& videoID, Success success, Failure failure);
  // Not through the client's queue (nor signed): the reply (any JSON, null
  // when not JSON, whatever the status) or the transport error, delivered on
  // the main loop.
  void getVineSinglePost(const std::string& postID, std::function<void(const nlohmann::json&)> success,
                         Failure failure);

  // ---- Facebook device login and direct Graph calls (unsigned, to the
  // Graph host of the Info setting "DWFacebookGraphHost")

  static constexpr double kFacebookDevicePollInterval = 5.0;
  // The tag of the view of the host's code screen, dismissed when polling ends.
  static constexpr long kFacebookDeviceCodeScreenTag = 33;
  // Posted (object nil) when polling has obtained a token.
  static constexpr const char* kFacebookDeviceLoginNotification = "facebookDeviceLogin";
  // Info setting: the profile whose feed facebookPostNative posts to ("me" when unset).
  static constexpr const char* kFacebookFeedProfileInfoKey = "DWFacebookFeedProfile";

  // Asks Graph for a device code; the reply (a dictionary, {} when not JSON)
  // goes to success and polling starts at once, then every 5 s, until a token
  // arrives, the code expires ("expires_in"), the code screen goes away or
  // stopFacebookDeviceLogin() is called. A transport error goes to failure and
  // starts nothing.
  void facebookDeviceLoginWithappId(const std::string& appId, Success success, Failure failure);
  // One poll step (the timer's action).
  void fbCheckDeviceLogin(fnd::Timer& timer);
  // The token request: the reply body as a dictionary ({} when not JSON), or
  // the transport error.
  void fbCheckDeviceLoginWithAppID(const std::string& appId, const std::string& code, Success success,
                                   Failure failure);
  // Ends a running device login (its screen went away).
  void stopFacebookDeviceLogin();
  // Turns the user session's Facebook token into a builder account: Graph
  // profile, then registration (skipped while login is switched off).
  // A registration that fails goes to `failure` (when there is one) before
  // the session hears of the refusal.
  void tryLoginViaFacebookTV(Failure failure = nullptr);
  // Posts `message` to the configured profile's feed with the stored token;
  // without a token nothing is sent and failure says so.
  void facebookPostNative(const std::string& message, Success success, Failure failure);

  // Built, not sent (the player sends them): null for a null video.
  std::optional<net::URLRequest> getVideoURLGenerationRequestforVideo(const std::shared_ptr<DWVideo>& video) const;
  std::optional<net::URLRequest> getVideoURLFetchRequestforVideo(const std::shared_ptr<DWVideo>& video,
                                                                 const fnd::Data& htmlData) const;

private:
  net::URLRequest signedRequest(const std::string& key, const std::string& appID, const std::string& method,
                                const std::string& path, const nlohmann::json& parameters, bool paging) const;
  Operation enqueueSigned(const std::string& appID, const std::string& key, const std::string& method,
                          const std::string& path, const nlohmann::json& parameters, Success success,
                          Failure failure);
  // A refusal's error describes itself with the reply's "error_details"
  // text (or a stock text), or, with `wholeReplyOnRefusal`, with the whole
  // reply (the registration screens read the backend's fields from it).
  Operation enqueueJSON(const net::URLRequest& request, Success success, Failure failure,
                        bool wholeReplyOnRefusal = false);
  Operation enqueueUnsigned(const std::string& method, const std::string& path, const nlohmann::json& parameters,
                            Success success, Failure failure);
  // The callbacks of a login request, each logging the reply or the error
  // before passing it on (the log redacts the reply's keys).
  static std::pair<Success, Failure> loggingLoginReplies(Success success, Failure failure);
  struct FacebookDeviceLogin {
    std::string appId;
    std::optional<double> deadline;  // monotonic time at which the code expires
    bool sawCodeScreen = false;
    DWReplyGuard polls;  // tells a late poll reply from a stopped login
  };
  void resetFacebookDeviceLogin();   // timer and state only
  void stopFacebookDevicePolling();  // and the code screen
  bool facebookCodeScreenWentAway();
  bool refuseWhileOffline(const Failure& failure);
  void ensureVineUserKey();

  std::string appKey_;
  // The application key and the preview key last signed with, held as
  // secrets while the client lives.
  fnd::HeldSecret heldAppKey_{appKey_};
  mutable fnd::HeldSecret heldPreviewKey_;
  std::string appBuildID_;
  std::optional<std::string> vineUserKey_;
  std::shared_ptr<fnd::Timer> fbCheckTimer_;
  Operation storedOperation_;
  FacebookDeviceLogin fbDeviceLogin_;
};
