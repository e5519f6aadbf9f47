#pragma once
// Host names for the stub servers: names under "localhost", which the
// transfer resolves to the loopback address itself, so that one stub server
// answers as several hosts of one site ("api.tidewater.localhost" and
// "www.tidewater.localhost", of the site "tidewater.localhost") and another
// one as a host of another site ("elsewhere.localhost", or the look-alike
// "tidewater.localhost.elsewhere.localhost").
#include <string>

#include "devserver/StubServer.h"

namespace testing_support {

inline constexpr const char* kSiteAPIHost = "api.tidewater.localhost";
inline constexpr const char* kSiteWebHost = "www.tidewater.localhost";
inline constexpr const char* kOtherSiteHost = "elsewhere.localhost";
inline constexpr const char* kLookAlikeHost = "tidewater.localhost.elsewhere.localhost";

// "http://<host>:<the server's port>".
inline std::string addressAt(const devserver::StubServer& server, const std::string& host) {
  return "http://" + host + ":" + std::to_string(server.port());
}

// `address` (a host's address, "http://host:port"), a backslash and the
// other site's host on `other` before `path`: the check reads the first
// host, and so must the transfer; a reader that takes the backslash for
// user info would go to `other`.
inline std::string backslashForm(const std::string& address, const devserver::StubServer& other,
                                 const std::string& path) {
  return address + "\\@" + kOtherSiteHost + ":" + std::to_string(other.port()) + path;
}
// The path that form asks its own host for.
inline std::string backslashFormPath(const devserver::StubServer& other, const std::string& path) {
  return "/@" + std::string(kOtherSiteHost) + ":" + std::to_string(other.port()) + path;
}

// From now on the page at `path`, asked for on the site's API host, sends
// the browser to the same address on its web host, as providers move from
// their API host to their login host during a login; asked for on any other
// host, it answers as before.
inline void moveToTheWebHost(devserver::StubServer& server, const std::string& path) {
  auto page = server.handlerFor(path);
  const std::string api = std::string(kSiteAPIHost) + ":" + std::to_string(server.port());
  const std::string web = addressAt(server, kSiteWebHost);
  server.setHandler(path, [page, api, web](const devserver::RecordedRequest& request) {
    if (request.header("Host") == api) return devserver::Reply::redirect(web + request.target);
    return page ? page(request) : devserver::Reply::text("", 404);
  });
}

}  // namespace testing_support
