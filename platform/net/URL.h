#pragma once
// A parsed absolute URL and relative-reference resolution. The query is kept
// exactly as written (already escaped), because signatures are computed over it.
//
// Addresses are read the way browsers read them (the URL standard), or not at
// all: where a browser would see another host than a simple reading would,
// the address is refused rather than read differently. So in the web schemes
// (http, https, ws, wss, ftp, file) a backslash separates path segments as a
// slash does ("http://evil.example\@good.example/" has the host
// evil.example); an address with user info ("user@host"), a control
// character, bytes that are not UTF-8 or more than kMaxURLLength bytes is
// refused; numeric hosts ("0x7f.1", "2130706433") read as the IPv4 address a
// browser reads, and a host ending in a number that is no such address is
// refused.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace net {

// The longest address read (and the longest one opened outside).
inline constexpr std::size_t kMaxURLLength = 8192;

struct URL {
  std::string scheme;  // lower case, "http" or "https" for every request we send
  // Lower case, without brackets for IPv6 literals, international names in
  // their ASCII form, IPv4 addresses in dotted decimal; a host a URL parser
  // would refuse (a blank, "%", ":" outside brackets, "]", ...) makes the
  // whole URL invalid.
  std::string host;
  int port = -1;       // -1: the scheme's default
  std::string path;    // "/" at least for an http(s) URL; a backslash reads as "/" in a web scheme
  std::optional<std::string> query;     // text after "?", raw
  std::optional<std::string> fragment;  // text after "#", raw

  // Absolute URLs only ("scheme://host[:port][/path][?query][#fragment]").
  static std::optional<URL> parse(std::string_view text);

  // Resolves a reference against this URL: an absolute URL replaces it, a path
  // with a leading slash replaces the path, a relative path is merged with the
  // directory of this path, an empty reference gives this URL (without fragment).
  std::optional<URL> resolve(std::string_view reference) const;

  std::string absoluteString() const;
  // absoluteString().size(), without writing it.
  std::size_t absoluteStringLength() const;
  // "host" or "host:port" as it goes in the Host header.
  std::string hostAndPort() const;
  int effectivePort() const;
  bool isHTTP() const { return scheme == "http" || scheme == "https"; }
};

// The schemes whose addresses browsers read with a backslash as "/" and a host that
// must be a domain or an IP address: http, https, ws, wss, ftp and file.
bool isSpecialScheme(std::string_view scheme);

// True for 127.0.0.0/8, ::1, "localhost" and the names under it
// ("api.tidewater.localhost"), which the transfer resolves to the loopback
// address itself. A name written with a closing dot ("localhost.") is not:
// the transfer asks the name server for it.
bool isLoopbackHost(std::string_view host);

// The two addresses have one origin: the same scheme, host and port (the
// scheme's default port when none is written).
bool sameOrigin(const URL& a, const URL& b);

}  // namespace net
