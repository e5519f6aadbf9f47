// User, comment and watch-later endpoints.
#include <cstdio>
#include <limits>

#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/Text.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/APIClients/DWClientSession.h"
#include "sdk/APIClients/DWQuotedBody.h"
#include "sdk/Common/DWPagedList.h"
#include "sdk/Common/DWSDKValues.h"
#include "sdk/DataObjects/DWComment.h"
#include "sdk/DataObjects/DWReply.h"
#include "sdk/DataObjects/DWVideo.h"

namespace {

// Each helper reads the current session or SDK value every time it is called. Parameters therefore
// reflect the session at the moment a request is built, not when the client was created.
std::string userID() { return DWCurrentClientSession()->userID(); }
std::string loginKey() { return DWCurrentClientSession()->loginKey(); }
std::string analyticsID() { return DWCurrentClientSession()->analyticsID(); }
std::string userAppVersion() { return DWAppVersion(); }
std::string deviceDetail() { return DWDeviceDetail(); }

std::string field(const nlohmann::json& dict, const char* key) {
  // Every requested key always yields a string. A non-object dict, an absent key or a null value
  // gives the empty string, so update requests send each field even when it is blank.
  if (!dict.is_object()) return {};
  auto it = dict.find(key);
  if (it == dict.end() || it->is_null()) return {};
  return net::parameterText(*it);
}

// The identity and content keys shared by the comment and watch-later rows.
nlohmann::json identity() {
  // The user is sent here under "id". The update endpoints use "user_id" instead.
  return {{"id", userID()}, {"login_key", loginKey()}, {"uuid", analyticsID()}, {"platform", "iOS"}};
}

// The identity and a content's id, type and subtype (comments and watch later).
nlohmann::json contentParameters(const std::string& contentID, const std::string& type,
                                    const std::string& subtype) {
  // This builds on identity, so comment and watch-later calls carry the login key as well as the
  // content triple.
  nlohmann::json p = identity();
  p["content_id"] = contentID;
  p["content_type"] = type;
  p["content_subtype"] = subtype;
  return p;
}

// The result holds only the records that Record::initWithEntry accepts. For example, an array of
// three entries with one rejected gives a vector of two. A missing key or a non-array value gives
// an empty vector. The callers here get their replies from enqueueJSON, which has already made
// sure each reply is an object.
template <class Record>
std::vector<std::shared_ptr<Record>> recordsFrom(const nlohmann::json& reply, const char* key) {
  std::vector<std::shared_ptr<Record>> out;
  auto it = reply.find(key);
  if (it == reply.end() || !it->is_array()) return out;
  for (const auto& entry : *it)
    if (auto r = Record::initWithEntry(entry)) out.push_back(r);
  return out;
}

// The reply's "total" as a list's success hands it on: -1 when the reply
// names none (or not as a whole number or a text of digits).
long listTotal(const nlohmann::json& reply) {
  const nlohmann::json* total = fnd::jsonValue(reply, "total");
  const auto n = DWPageRequests::totalFrom(total ? std::optional<nlohmann::json>(*total) : std::nullopt);
  // Only values from 0 up to the long maximum pass through. For example, a total of "25" gives 25,
  // -3 gives -1, and no total gives -1.
  return n && *n >= 0 && *n <= std::numeric_limits<long>::max() ? static_cast<long>(*n) : -1;
}

}  // namespace

DWBuilderClient::Operation DWBuilderClient::getUserWithUserLoginId(const std::string& loginID,
                                                                   const std::string& key, Success success,
                                                                   Failure failure) {
  // The login id and key come from the arguments rather than the session, although the uuid still
  // comes from the session.
  return enqueueDWBuilderRequestOperationWithMethod(
      "GET", "user/get", {{"id", loginID}, {"login_key", key}, {"uuid", analyticsID()}, {"platform", "iOS"}},
      std::move(success), std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::updateUserWithDictSuccessFailure(const nlohmann::json& dict,
                                                                             Success success, Failure failure) {
  // All fields go out as GET query parameters. The dict keys are camelCase, and each one is
  // renamed to its snake_case request key.
  nlohmann::json p = {{"user_id", userID()},
                      {"login_key", loginKey()},
                      {"uuid", analyticsID()},
                      {"first_name", field(dict, "firstName")},
                      {"last_name", field(dict, "lastName")},
                      {"country", field(dict, "country")},
                      {"gender", field(dict, "gender")},
                      {"dob", field(dict, "dob")},
                      {"platform", "iOS"}};
  // This is a status-checked, signed request, so a reply whose status is not the success value
  // reaches failure as a backend refusal.
  return enqueueDWBuilderRequestOperationWithMethod("GET", "user/update", p, std::move(success), std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::updateUserWithDictImageSuccessFailure(
    const nlohmann::json& dict, const std::optional<fnd::Data>& pngData, Success success, Failure failure) {
  // Without image data, the method returns a null operation at once and never calls success or
  // failure.
  if (!pngData) return nullptr;
  nlohmann::json p = {{"first_name", field(dict, "firstName")},
                      {"last_name", field(dict, "lastName")},
                      {"dob", field(dict, "dob")},
                      {"gender", field(dict, "gender")},
                      {"country", field(dict, "country")},
                      {"user_id", userID()},
                      {"login_key", loginKey()},
                      {"uuid", analyticsID()},
                      {"platform", "iOS"},
                      {"app_build_id", appBuildID()},
                      {"timestamp", DWBuilderTimestampString()}};
  // Phone is added only when the dict has a non-null value for it. Unlike the other fields, it is
  // not sent as an empty string.
  if (dict.is_object() && dict.contains("phone") && !dict["phone"].is_null()) p["phone"] = field(dict, "phone");
  // The query is built and signed here because enqueueSigned's multipart branch does not sign. The
  // timestamp and app_build_id above are part of what gets signed.
  const std::string query = net::queryString(p);
  const std::string signature = DWBuilderSignature(appKey(), query);
  // access_key is added to p after the query was built, so it goes out as a form part but is not
  // covered by the signature. The path repeats it after the signed query.
  p["access_key"] = signature;
  // The image is stored under the key that enqueueSigned looks for. If pngData is present but
  // empty, the binary is empty and the request takes the non-multipart branch instead.
  p["httpPostBodyImageData"] = nlohmann::json::binary(std::vector<std::uint8_t>(pngData->begin(), pngData->end()));
  return enqueueDWBuilderRequestOperationWithMethod("POST", "user/updateWithImage?" + query + "&access_key=" + signature,
                                                    p, std::move(success), std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::registerUserWithFirstName(
    const std::string& firstName, const std::string& lastName, const std::string& email, const std::string& password,
    const std::string& birthdate, const std::string& gender, Success success, Failure failure) {
  using dw::quoted;
  // The body is single-quoted text built by concatenation, not a serialised JSON value. Each
  // variable value goes through dw::quoted before it is spliced in. Country, phone, notification
  // token and source type are fixed.
  const std::string body = "{'firstName':'" + quoted(firstName) + "','lastName':'" + quoted(lastName) +
                           "', 'email':'" + quoted(email) + "','password':'" + quoted(password) + "','birthday':'" +
                           quoted(birthdate) + "','gender':'" + quoted(gender) +
                           "','country':'(unknown)','platform':'" + quoted("iOS") +
                           "','phone':'(unknown)','uuid':'" + quoted(analyticsID()) +
                           "','notificationToken':'','deviceDetail':'" + quoted(deviceDetail()) +
                           "','sourceType':'DIRECT', 'sourceScreenName':'" + quoted("unknown_field") + "'}";
  // The path equals kRegisterPath, so a refusal gives failure an error whose description is the
  // whole reply object.
  return enqueueDWBuilderRequestOperationWithMethod("POST", "user/register", {{"httpPostBody", body}},
                                                    std::move(success), std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::registerUserWithInfo(const nlohmann::json& info, Success success,
                                                                 Failure failure) {
  // The caller's info is serialised with dump() as the body. Because the path is the same register
  // path, refusals also carry the whole reply.
  return enqueueDWBuilderRequestOperationWithMethod(
      "POST", "user/register", {{"httpPostBody", info.dump()}, {"version", userAppVersion()}}, std::move(success),
      std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::loginWithEmail(const std::string& email, const std::string& password,
                                                           Success success, Failure failure) {
  using dw::quoted;
  const std::string body = "{'email':'" + quoted(email) + "', 'password':'" + quoted(password) + "', 'platform':'" +
                           quoted("iOS") + "', 'deviceDetail':'(unknown)', 'uuid':'" + quoted(analyticsID()) + "'} ";
  // The wrapped callbacks log the login reply or error, then call the originals. Logging happens
  // whether or not the caller passed a callback.
  auto [logged, loggedFailure] = loggingLoginReplies(std::move(success), std::move(failure));
  return enqueueDWBuilderRequestOperationWithMethod("POST", "user/login",
                                                    {{"httpPostBody", body}, {"version", userAppVersion()}},
                                                    std::move(logged), std::move(loggedFailure));
}

DWBuilderClient::Operation DWBuilderClient::requestPasswordResetWithEmail(const std::string& email,
                                                                          const std::string& /*userToken*/,
                                                                          Success success, Failure failure) {
  // No login key or user id is sent; only the email, uuid and platform.
  return enqueueDWBuilderRequestOperationWithMethod(
      "GET", "user/resetPassword", {{"email", email}, {"uuid", analyticsID()}, {"platform", "iOS"}},
      std::move(success), std::move(failure));
}

// ---- comments

DWBuilderClient::Operation DWBuilderClient::getCommentListForId(const std::string& contentID, const std::string& type,
                                                                const std::string& subtype, unsigned long pageNumber,
                                                                unsigned long resultsPerPage, CommentsSuccess success,
                                                                Failure failure) {
  // No identity keys are sent. The page number and page size travel as decimal text under "pn" and
  // "rpp".
  nlohmann::json p = {{"content_id", contentID},
                      {"content_type", type},
                      {"content_subtype", subtype},
                      {"pn", std::to_string(pageNumber)},
                      {"rpp", std::to_string(resultsPerPage)},
                      {"platform", "iOS"}};
  return enqueueDWBuilderRequestOperationWithMethod(
      "GET", "user/comment/list", p,
      [success](const nlohmann::json& reply) {
        // The first value handed to success is always 0. The total comes from listTotal, so it is
        // -1 when the reply gives no usable total.
        if (success) success(0, listTotal(reply), recordsFrom<DWComment>(reply, "comments"));
      },
      std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::createCommentForId(const std::string& contentID, const std::string& type,
                                                               const std::string& subtype,
                                                               const std::string& commentText, Success success,
                                                               Failure failure) {
  nlohmann::json p = contentParameters(contentID, type, subtype);
  // The comment text is added to the shared identity and content keys.
  p["text"] = commentText;
  return enqueueDWBuilderRequestOperationWithMethod("GET", "user/comment/create", p, std::move(success),
                                                    std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::deleteCommentWithId(const std::string& commentID, Success success,
                                                                Failure failure) {
  nlohmann::json p = identity();
  // Deletion identifies only the comment and the caller, not the content it belongs to.
  p["comment_id"] = commentID;
  return enqueueDWBuilderRequestOperationWithMethod("GET", "user/comment/delete", p, std::move(success),
                                                    std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::getReplyListForComment(const std::string& commentID,
                                                                   unsigned long pageNumber,
                                                                   unsigned long resultsPerPage,
                                                                   RepliesSuccess success, Failure failure) {
  // As with comments, the reply list is requested without identity keys.
  nlohmann::json p = {{"comment_id", commentID},
                      {"pn", std::to_string(pageNumber)},
                      {"rpp", std::to_string(resultsPerPage)},
                      {"platform", "iOS"}};
  return enqueueDWBuilderRequestOperationWithMethod(
      "GET", "user/comment/listReplies", p,
      [success](const nlohmann::json& reply) {
        // Replies are read from the reply's "replies" array, and entries rejected by
        // DWReply::initWithEntry are dropped.
        if (success) success(0, listTotal(reply), recordsFrom<DWReply>(reply, "replies"));
      },
      std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::createReplyForComment(const std::string& commentID,
                                                                  const std::string& replyText, Success success,
                                                                  Failure failure) {
  nlohmann::json p = identity();
  p["comment_id"] = commentID;
  // Replies are attached only by comment id, together with the caller's identity.
  p["text"] = replyText;
  return enqueueDWBuilderRequestOperationWithMethod("GET", "user/comment/addReply", p, std::move(success),
                                                    std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::deleteReplyWithId(const std::string& replyID, Success success,
                                                              Failure failure) {
  nlohmann::json p = identity();
  // A reply is deleted under the key "comment_reply_id", not "comment_id".
  p["comment_reply_id"] = replyID;
  return enqueueDWBuilderRequestOperationWithMethod("GET", "user/comment/deleteReply", p, std::move(success),
                                                    std::move(failure));
}

// ---- watch later

DWBuilderClient::Operation DWBuilderClient::addWatchLaterContentWithID(const std::string& contentID,
                                                                       const std::string& type,
                                                                       const std::string& subtype, Success success,
                                                                       Failure failure) {
  // Adding and removing use identical parameters and differ only in their endpoint path.
  return enqueueDWBuilderRequestOperationWithMethod("GET", "user/addContent", contentParameters(contentID, type, subtype),
                                                    std::move(success), std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::removeWatchLaterContentWithID(const std::string& contentID,
                                                                          const std::string& type,
                                                                          const std::string& subtype, Success success,
                                                                          Failure failure) {
  return enqueueDWBuilderRequestOperationWithMethod("GET", "user/removeContent", contentParameters(contentID, type, subtype),
                                                    std::move(success), std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::getWatchLaterVideosWithSuccess(
    std::function<void(const std::vector<std::shared_ptr<DWVideo>>&)> success, Failure failure) {
  nlohmann::json p = identity();
  // The state is a fixed text value added to the identity keys.
  p["state"] = "0";
  return enqueueDWBuilderRequestOperationWithMethod(
      "GET", "user/getWatchLaterVideos", p,
      [success](const nlohmann::json& reply) {
        // Videos are read from the reply's "data" array. A missing or non-array value gives
        // success an empty vector rather than a failure.
        if (success) success(recordsFrom<DWVideo>(reply, "data"));
      },
      std::move(failure));
}
