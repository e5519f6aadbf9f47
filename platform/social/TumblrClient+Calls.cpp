/*
 * Sends signed Tumblr API calls. authorizationHeader copies the four credentials under mutex_ and
 * signs outside the lock. userInfo sends a signed GET through a JSON operation. like, unlike and
 * reblog all go through postSigned, which form-encodes the fields and signs over those same
 * fields. postSigned accepts every HTTP status and decides success from the status itself. All
 * requests run on one queue that is made on first use.
 */
#include "social/TumblrClient.h"

#include <vector>

#include "fnd/Data.h"
#include "fnd/Json.h"
#include "fnd/RunLoop.h"
#include "net/HTTPRequestOperation.h"
#include "net/OperationQueue.h"
#include "net/QueryString.h"
#include "social/OAuth1.h"

namespace social {

std::string TumblrClient::authorizationHeader(const std::string& method, const std::string& url,
                                              const std::vector<std::pair<std::string, std::string>>& query) const {
  oauth1::Credentials credentials;
  {
    std::lock_guard lock(mutex_);
    // An unset value signs as an empty string, and an empty token leaves "oauth_token" out of the
    // header.
    credentials = {consumerKey_.value_or(""), consumerSecret_.value_or(""), token_.value_or(""),
                   tokenSecret_.value_or("")};
  }
  return oauth1::authorizationHeader(method, url, query, credentials);
}

void TumblrClient::userInfo(UserInfoCallback callback) {
  std::string url = baseURL();
  if (!url.empty() && url.back() != '/') url += '/';
  url += "user/info";
  net::URLRequest request;
  request.method = "GET";
  request.url = url;
  request.setValueForHTTPHeaderField(authorizationHeader("GET", url, {}), "Authorization");
  auto operation = net::JSONRequestOperation::make(std::move(request));
  // The callback is held in a shared pointer so that both completion lambdas reach the same one.
  // An empty callback is skipped.
  auto done = std::make_shared<UserInfoCallback>(std::move(callback));
  operation->setCompletionBlockWithSuccess(
      [done](const net::OperationPtr&, const nlohmann::json& reply) {
        // The API wraps its answer: {"meta": {...}, "response": {...}}.
        const nlohmann::json* response = reply.is_object() && reply.contains("response") ? &reply["response"] : nullptr;
        // A reply that is not an object or has no "response" reports no result and no error.
        if (*done) (*done)(response ? std::optional<nlohmann::json>(*response) : std::nullopt, std::nullopt);
      },
      [done](const net::OperationPtr&, const fnd::Error& error) {
        if (*done) (*done)(std::nullopt, error);
      });
  queue()->addOperation(operation);
}

std::shared_ptr<net::OperationQueue> TumblrClient::queue() {
  std::lock_guard lock(mutex_);
  // The queue is made once and shared by every later call.
  if (!queue_) queue_ = net::OperationQueue::make(2);
  return queue_;
}

void TumblrClient::like(const std::string& postID, const std::string& reblogKey, Callback callback) {
  postSigned("user/like", {{"id", postID}, {"reblog_key", reblogKey}}, std::move(callback));
}

void TumblrClient::unlike(const std::string& postID, const std::string& reblogKey, Callback callback) {
  postSigned("user/unlike", {{"id", postID}, {"reblog_key", reblogKey}}, std::move(callback));
}

void TumblrClient::reblog(const std::string& blogName, const std::vector<std::pair<std::string, std::string>>& parameters,
                          Callback callback) {
  // The blog name is escaped, so a "/" or "?" in it cannot change the path.
  postSigned("blog/" + oauth1::escape(blogName) + "/post/reblog", parameters, std::move(callback));
}

void TumblrClient::postSigned(const std::string& path, const std::vector<std::pair<std::string, std::string>>& form,
                              Callback callback) {
  std::string url = baseURL();
  if (!url.empty() && url.back() != '/') url += '/';
  url += path;
  // The same form pairs go into the body and into the signature, so the signature covers the body
  // fields.
  const std::string body = net::formText(form);
  net::URLRequest request;
  request.method = "POST";
  request.url = url;
  request.timeoutInterval = kRequestTimeout;
  request.body = fnd::dataFromString(body);
  request.setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
  request.setValueForHTTPHeaderField(authorizationHeader("POST", url, form), "Authorization");
  auto operation = net::HTTPRequestOperation::make(std::move(request));
  // Every status comes back here: a refusal is told by its status.
  operation->setAcceptableStatusCodes(100, 599);
  auto done = std::make_shared<Callback>(std::move(callback));
  operation->setCompletionBlockWithSuccess(
      [done](const net::OperationPtr& op, const nlohmann::json&) {
        const auto reply = fnd::parseJson(op->responseString());
        // A completion without any response counts as status 0 and is reported as a refusal.
        const int status = op->response() ? op->response()->statusCode : 0;
        if (status < 200 || status > 299) {
          std::string message = "Tumblr refused the call with status " + std::to_string(status);
          if (reply && reply->is_object()) {
            // The API's "meta.msg" replaces the default message when it is present.
            if (auto meta = fnd::jsonObject(*reply, "meta")) message = fnd::jsonString(*meta, "msg").value_or(message);
          }
          if (*done) (*done)(std::nullopt, fnd::Error(kErrorDomain, status, message));
          return;
        }
        // A 2xx reply whose body does not parse, or that has no "response", reports neither a
        // result nor an error.
        const nlohmann::json* response = reply && reply->is_object() ? fnd::jsonValue(*reply, "response") : nullptr;
        if (*done) (*done)(response ? std::optional<nlohmann::json>(*response) : std::nullopt, std::nullopt);
      },
      [done](const net::OperationPtr&, const fnd::Error& error) {
        if (*done) (*done)(std::nullopt, error);
      });
  queue()->addOperation(operation);
}

}  // namespace social
