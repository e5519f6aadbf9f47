/*
 * Header look-up and replacement on an ordered list of header fields, matching names without
 * regard to case. Also derives the request's raw query and the response's bare MIME type from the
 * Content-Type header.
 */
#include "net/URLRequest.h"

#include <algorithm>
#include <cctype>

#include "net/QueryString.h"

namespace net {

namespace {
bool equalsIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The cast to unsigned char keeps bytes above 127 valid arguments for std::tolower.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

// The first match in list order wins, so a later duplicate of the field is never returned.
std::optional<std::string> headerValue(const HeaderFields& headers, const std::string& field) {
  for (const auto& [k, v] : headers)
    if (equalsIgnoringCase(k, field)) return v;
  return std::nullopt;
}

// Only the first matching field is replaced or removed; later duplicates stay. A replaced field
// keeps its original spelling and position, and a new field goes at the end with the caller's
// spelling.
void setHeaderValue(HeaderFields& headers, const std::string& field, std::optional<std::string> value) {
  auto it = std::find_if(headers.begin(), headers.end(), [&](const auto& h) { return equalsIgnoringCase(h.first, field); });
  if (!value) {
    if (it != headers.end()) headers.erase(it);
    return;
  }
  if (it != headers.end()) it->second = std::move(*value);
  else headers.emplace_back(field, std::move(*value));
}

std::string URLRequest::query() const { return std::string(urlQuery(url)); }

std::string HTTPURLResponse::mimeType() const {
  auto type = valueForHTTPHeaderField("Content-Type");
  if (!type) return {};
  // Example: "Application/JSON ; charset=utf-8" is cut at ";", trimmed of blanks and lower-cased
  // to "application/json". A value that is blank or starts with ";" gives "".
  std::string t = type->substr(0, type->find(';'));
  auto b = t.find_first_not_of(" \t");
  auto e = t.find_last_not_of(" \t");
  t = b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
  return t;
}

}  // namespace net
