#pragma once
// A parsed absolute URL and relative-reference resolution. The query is kept
// exactly as written (already escaped), because signatures are computed over it.
#include <optional>
#include <string>
#include <string_view>

namespace net {

struct URL {
  std::string scheme;  // lower case, "http" or "https" for every request we send
  // Lower case, without brackets for IPv6 literals, international names in
  // their ASCII form; a host a URL parser would refuse (a blank, "%", ":"
  // outside brackets, "]", ...) makes the whole URL invalid.
  std::string host;
  int port = -1;       // -1: the scheme's default
  std::string path;    // "/" at least for an http(s) URL
  std::optional<std::string> query;     // text after "?", raw
  std::optional<std::string> fragment;  // text after "#", raw

  // Absolute URLs only ("scheme://host[:port][/path][?query][#fragment]").
  static std::optional<URL> parse(std::string_view text);

  // Resolves a reference against this URL: an absolute URL replaces it, a path
  // with a leading slash replaces the path, a relative path is merged with the
  // directory of this path, an empty reference gives this URL (without fragment).
  std::optional<URL> resolve(std::string_view reference) const;

  std::string absoluteString() const;
  // "host" or "host:port" as it goes in the Host header.
  std::string hostAndPort() const;
  int effectivePort() const;
  bool isHTTP() const { return scheme == "http" || scheme == "https"; }
};

// True for 127.0.0.0/8, ::1 and "localhost".
bool isLoopbackHost(std::string_view host);

}  // namespace net
