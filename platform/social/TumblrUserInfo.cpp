#include "social/TumblrClient.h"

#include <algorithm>
#include <vector>

#include "fnd/Clock.h"
#include "fnd/Crypto.h"
#include "fnd/Device.h"
#include "fnd/RunLoop.h"
#include "fnd/Text.h"
#include "net/HTTPRequestOperation.h"
#include "net/OperationQueue.h"

namespace social {

namespace {

std::string oauthEscape(std::string_view text) { return fnd::percentEscape(text, fnd::kURLUnreservedChars); }

}  // namespace

std::string TumblrClient::authorizationHeader(const std::string& method, const std::string& url,
                                              const std::vector<std::pair<std::string, std::string>>& query) const {
  std::optional<std::string> consumerKey, consumerSecret, token, tokenSecret;
  {
    std::lock_guard lock(mutex_);
    consumerKey = consumerKey_;
    consumerSecret = consumerSecret_;
    token = token_;
    tokenSecret = tokenSecret_;
  }
  std::vector<std::pair<std::string, std::string>> oauth = {
      {"oauth_consumer_key", consumerKey.value_or("")},
      {"oauth_nonce", fnd::makeUUIDString()},
      {"oauth_signature_method", "HMAC-SHA1"},
      {"oauth_timestamp", std::to_string(static_cast<long long>(fnd::clock()->wallTime().secondsSince1970))},
      {"oauth_version", "1.0"},
  };
  if (token && !token->empty()) oauth.emplace_back("oauth_token", *token);

  // Signature base: method, address without query, and every parameter
  // escaped and sorted.
  std::vector<std::pair<std::string, std::string>> all;
  for (const auto& [k, v] : oauth) all.emplace_back(oauthEscape(k), oauthEscape(v));
  for (const auto& [k, v] : query) all.emplace_back(oauthEscape(k), oauthEscape(v));
  std::sort(all.begin(), all.end());
  std::string parameters;
  for (const auto& [k, v] : all) {
    if (!parameters.empty()) parameters += '&';
    parameters += k + "=" + v;
  }
  const std::string base = method + "&" + oauthEscape(url) + "&" + oauthEscape(parameters);
  const std::string key = oauthEscape(consumerSecret.value_or("")) + "&" + oauthEscape(tokenSecret.value_or(""));
  oauth.emplace_back("oauth_signature", fnd::base64Encode(fnd::hmacSha1(key, base)));

  std::string header = "OAuth ";
  for (std::size_t i = 0; i < oauth.size(); ++i) {
    if (i) header += ", ";
    header += oauthEscape(oauth[i].first) + "=\"" + oauthEscape(oauth[i].second) + "\"";
  }
  return header;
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
  auto done = std::make_shared<UserInfoCallback>(std::move(callback));
  operation->setCompletionBlockWithSuccess(
      [done](const net::OperationPtr&, const nlohmann::json& reply) {
        // The API wraps its answer: {"meta": {...}, "response": {...}}.
        const nlohmann::json* response = reply.is_object() && reply.contains("response") ? &reply["response"] : nullptr;
        if (*done) (*done)(response ? std::optional<nlohmann::json>(*response) : std::nullopt, std::nullopt);
      },
      [done](const net::OperationPtr&, const fnd::Error& error) {
        if (*done) (*done)(std::nullopt, error);
      });
  std::shared_ptr<net::OperationQueue> queue;
  {
    std::lock_guard lock(mutex_);
    if (!queue_) queue_ = net::OperationQueue::make(2);
    queue = queue_;
  }
  queue->addOperation(operation);
}

}  // namespace social
