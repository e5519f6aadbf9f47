#include "ui/WebRequest.h"

#include <cctype>

namespace ui {

namespace {

// Length of the scheme at the start of `url` (before ':'), or 0 when the
// address has none.
std::size_t schemeLength(const std::string& url) {
  if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0]))) return 0;
  for (std::size_t i = 1; i < url.size(); ++i) {
    const char c = url[i];
    if (c == ':') return i;
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return 0;
  }
  return 0;
}

}  // namespace

std::string WebRequest::scheme() const { return url.substr(0, schemeLength(url)); }

std::string WebRequest::resourceSpecifier() const {
  const auto n = schemeLength(url);
  // Skips the ':' itself, so "mailto:x" gives "x".
  return n == 0 ? url : url.substr(n + 1);
}

std::string WebRequest::host() const {
  const std::string rest = resourceSpecifier();
  if (scheme().empty() || rest.rfind("//", 0) != 0) return {};
  // Example: "//u@[::1]:8080/x" gives authority "u@[::1]:8080"; dropping the user part and the
  // port then leaves "[::1]".
  const auto end = rest.find_first_of("/?#", 2);
  std::string authority = rest.substr(2, end == std::string::npos ? std::string::npos : end - 2);
  if (auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
  if (!authority.empty() && authority[0] == '[') {
    const auto close = authority.find(']');
    return close == std::string::npos ? authority : authority.substr(0, close + 1);
  }
  return authority.substr(0, authority.find(':'));
}

std::string WebRequest::resolve(const std::string& link) const {
  if (link.empty()) return url;
  // A link with its own scheme is already absolute.
  if (schemeLength(link) > 0) return link;
  const std::string sch = scheme();
  if (link.rfind("//", 0) == 0) return sch.empty() ? link : sch + ":" + link;
  const std::string rest = resourceSpecifier();
  if (sch.empty() || rest.rfind("//", 0) != 0) return link;
  const auto pathStart = rest.find_first_of("/?#", 2);
  const std::string origin = sch + ":" + rest.substr(0, pathStart);
  if (link[0] == '/') return origin + link;
  std::string path = pathStart == std::string::npos ? "/" : rest.substr(pathStart);
  if (link[0] == '?' || link[0] == '#') {
    // Example: base path "/a/b?q" with link "#f" gives "/a/b?q#f"; with link "?z" it gives
    // "/a/b?z".
    const auto cut = path.find(link[0] == '?' ? "?" : "#");
    return origin + path.substr(0, cut) + link;
  }
  path = path.substr(0, path.find_first_of("?#"));
  return origin + path.substr(0, path.rfind('/') + 1) + link;
}

}  // namespace ui
