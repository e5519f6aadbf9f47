/*
 * Splits "name=value&..." texts into a map and finds the query and fragment of an address without
 * copying.
 */
#include "social/OAuthParameters.h"

#include "net/QueryString.h"

namespace social {

std::map<std::string, std::string> parseURLParameters(std::string_view text) {
  std::map<std::string, std::string> out;
  // map::emplace ignores a name that is already present, so the first of a repeated name wins.
  for (auto& [name, value] : net::parseQueryText(text, /*plusIsBlank=*/true)) out.emplace(std::move(name), std::move(value));
  return out;
}

std::string_view urlQuery(std::string_view url) {
  const std::size_t hash = url.find('#');
  std::string_view head = url.substr(0, hash);
  const std::size_t q = head.find('?');
  // The query ends at "#", and an address without "?" gives an empty view. Both results point into
  // the caller's text.
  return q == std::string_view::npos ? std::string_view() : head.substr(q + 1);
}

std::string_view urlFragment(std::string_view url) {
  const std::size_t hash = url.find('#');
  return hash == std::string_view::npos ? std::string_view() : url.substr(hash + 1);
}

}  // namespace social
