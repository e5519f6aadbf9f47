#pragma once
// The site of a host: its registrable domain, the public suffix and the one
// label before it as the public-suffix list decides ("www.facebook.example"
// and "api.facebook.example" are the site "facebook.example";
// "facebook.example.evil.example" is "evil.example"; "a.example.co.uk" is
// "example.co.uk"). A host that has none (an IP address, or a name that is a
// public suffix itself, such as "localhost") is its own site. The list is
// the system's (libpsl: the newest of its built-in copy and the one the
// system keeps up to date).
#include <string>
#include <string_view>

namespace net {

struct URL;

// The site of a host as net::URL keeps it (lower case, ASCII form, an IPv6
// address without brackets).
std::string siteOfHost(std::string_view host);

// The two addresses' hosts belong to one site (schemes and ports aside).
bool sameSite(const URL& a, const URL& b);

}  // namespace net
