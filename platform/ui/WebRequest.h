#pragma once
// A request a web view loads or is asked about: an address and, for loads
// over HTTP, the method, the header fields and the body (a form sent by
// POST).
#include <map>
#include <string>

namespace ui {

struct WebRequest {
  std::string url;
  std::string method = "GET";
  std::map<std::string, std::string> headers;
  std::string body;

  WebRequest() = default;
  WebRequest(std::string u) : url(std::move(u)) {}  // NOLINT: an address reads as a request

  // The scheme as written ("http", "open", ...); empty for a relative address.
  std::string scheme() const;
  // Everything after the scheme and its colon ("//host/path" for "http://host/path");
  // the whole address when there is no scheme.
  std::string resourceSpecifier() const;
  // The host of a "scheme://host[:port]/..." address, else empty.
  std::string host() const;
  // `link` made absolute against this request's address.
  std::string resolve(const std::string& link) const;
};

}  // namespace ui
