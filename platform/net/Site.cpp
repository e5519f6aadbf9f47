#include "net/Site.h"

#include <arpa/inet.h>
#include <libpsl.h>

#include "net/URL.h"

namespace net {

namespace {

// Loaded once and kept for the process; lookups only read it.
const psl_ctx_t* suffixList() {
  static const psl_ctx_t* list = [] {
    const psl_ctx_t* latest = psl_latest(nullptr);
    return latest ? latest : psl_builtin();
  }();
  return list;
}

bool isIPAddress(const std::string& host) {
  in6_addr v6{};
  in_addr v4{};
  return ::inet_pton(AF_INET6, host.c_str(), &v6) == 1 || ::inet_pton(AF_INET, host.c_str(), &v4) == 1;
}

}  // namespace

std::string siteOfHost(std::string_view host) {
  std::string name(host);
  if (name.empty() || isIPAddress(name)) return name;
  const psl_ctx_t* list = suffixList();
  // Points into `name`: the registrable part at its end.
  const char* domain = list ? psl_registrable_domain(list, name.c_str()) : nullptr;
  return domain ? std::string(domain) : name;
}

bool sameSite(const URL& a, const URL& b) { return siteOfHost(a.host) == siteOfHost(b.host); }

}  // namespace net
