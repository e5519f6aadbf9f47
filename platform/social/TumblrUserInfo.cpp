/*
 * Asks the API for the signed-in user's information. The GET is signed with the current
 * credentials and runs on the client's queue, which is made on first use, and only the reply's
 * "response" object is handed to the callback.
 */
#include "social/TumblrClient.h"

#include <vector>

#include "fnd/RunLoop.h"
#include "net/HTTPRequestOperation.h"
#include "net/OperationQueue.h"
#include "social/OAuth1.h"

namespace social {

std::string TumblrClient::authorizationHeader(const std::string& method, const std::string& url,
                                              const std::vector<std::pair<std::string, std::string>>& query) const {
  oauth1::Credentials credentials;
  {
    std::lock_guard lock(mutex_);
    // Unset credentials sign as empty strings, and an empty token drops "oauth_token".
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
  // Both completion paths share one callback through this pointer and skip it when it is empty.
  auto done = std::make_shared<UserInfoCallback>(std::move(callback));
  operation->setCompletionBlockWithSuccess(
      [done](const net::OperationPtr&, const nlohmann::json& reply) {
        // The API wraps its answer: {"meta": {...}, "response": {...}}.
        const nlohmann::json* response = reply.is_object() && reply.contains("response") ? &reply["response"] : nullptr;
        // A reply without "response" gives neither a result nor an error.
        if (*done) (*done)(response ? std::optional<nlohmann::json>(*response) : std::nullopt, std::nullopt);
      },
      [done](const net::OperationPtr&, const fnd::Error& error) {
        if (*done) (*done)(std::nullopt, error);
      });
  // The queue is made or fetched under mutex_ and then used outside it.
  std::shared_ptr<net::OperationQueue> queue;
  {
    std::lock_guard lock(mutex_);
    if (!queue_) queue_ = net::OperationQueue::make(2);
    queue = queue_;
  }
  queue->addOperation(operation);
}

}  // namespace social
