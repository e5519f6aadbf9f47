#pragma once
// A mutable HTTP request and the response head that comes back.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "fnd/Data.h"

namespace net {

using HeaderFields = std::vector<std::pair<std::string, std::string>>;

// The most a reply body may hold (after decoding a compressed body) unless a
// request asks for more: every reply we read is a JSON text, a small page or
// a picture, and the largest of those stays well under it.
inline constexpr std::size_t kDefaultMaximumReplySize = 16 * 1024 * 1024;

// Case-insensitive header look-up and replacement on an ordered list.
std::optional<std::string> headerValue(const HeaderFields& headers, const std::string& field);
void setHeaderValue(HeaderFields& headers, const std::string& field, std::optional<std::string> value);

// Whether a reply kept in a local cache may stand in for the network.
enum class URLRequestCachePolicy {
  UseProtocolCachePolicy,        // caches are asked first
  ReloadIgnoringLocalCacheData,  // always from the network
};

struct URLRequest {
  std::string method = "GET";
  std::string url;  // absolute text
  HeaderFields headers;
  fnd::Data body;
  double timeoutInterval = 60;  // seconds of real time for the whole transfer
  URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::UseProtocolCachePolicy;
  // Values the sender keeps with the request (a retry count, for instance);
  // never sent.
  std::map<std::string, nlohmann::json> properties;
  // A reply whose body (decoded) would be larger fails with
  // kURLErrorDataLengthExceedsMaximum; nothing past the limit is kept.
  std::size_t maximumReplySize = kDefaultMaximumReplySize;

  std::optional<std::string> valueForHTTPHeaderField(const std::string& field) const {
    return headerValue(headers, field);
  }
  // An empty optional removes the field.
  void setValueForHTTPHeaderField(std::optional<std::string> value, const std::string& field) {
    setHeaderValue(headers, field, std::move(value));
  }
  // The raw query of `url` as it stands (after "?", before "#"), empty when
  // there is none.
  std::string query() const;
};

struct HTTPURLResponse {
  std::string url;
  int statusCode = 0;
  HeaderFields headers;

  std::optional<std::string> valueForHTTPHeaderField(const std::string& field) const {
    return headerValue(headers, field);
  }
  // The Content-Type without parameters, lower case ("application/json").
  std::string mimeType() const;
};

}  // namespace net
