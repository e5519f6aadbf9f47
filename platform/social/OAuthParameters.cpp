#include "social/OAuthParameters.h"

#include "fnd/Text.h"

namespace social {

namespace {

std::string decode(std::string_view text) {
  std::string plus(text);
  for (char& c : plus)
    if (c == '+') c = ' ';
  return fnd::percentUnescapeLenient(plus);
}

}  // namespace

std::map<std::string, std::string> parseURLParameters(std::string_view text) {
  std::map<std::string, std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('&', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view piece = text.substr(start, end - start);
    if (!piece.empty()) {
      const std::size_t eq = piece.find('=');
      if (eq == std::string_view::npos) out.emplace(decode(piece), std::string());
      else out.emplace(decode(piece.substr(0, eq)), decode(piece.substr(eq + 1)));
    }
    start = end + 1;
  }
  return out;
}

std::string_view urlQuery(std::string_view url) {
  const std::size_t hash = url.find('#');
  std::string_view head = url.substr(0, hash);
  const std::size_t q = head.find('?');
  return q == std::string_view::npos ? std::string_view() : head.substr(q + 1);
}

std::string_view urlFragment(std::string_view url) {
  const std::size_t hash = url.find('#');
  return hash == std::string_view::npos ? std::string_view() : url.substr(hash + 1);
}

}  // namespace social
