#pragma once
// Links of a stand-in's page, as a test follows them.
#include <cstddef>
#include <string>

namespace testing_support {

// The address a page's link (found by its id) points at, as the page writes
// it with "&amp;" read as "&"; empty when the page has no such link.
inline std::string linkOnPage(const std::string& html, const std::string& id) {
  const std::string marker = "id=\"" + id + "\" href=\"";
  const std::size_t start = html.find(marker);
  if (start == std::string::npos) return {};
  std::string href = html.substr(start + marker.size(), html.find('"', start + marker.size()) - start - marker.size());
  for (std::size_t at; (at = href.find("&amp;")) != std::string::npos;) href.replace(at, 5, "&");
  return href;
}

}  // namespace testing_support
