#include "net/QueryString.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "fnd/Text.h"

namespace net {

namespace {

void appendPairs(const std::string& name, const nlohmann::json& value, std::vector<QueryPair>& out) {
  if (value.is_object()) {
    std::vector<std::string> keys;
    for (auto it = value.begin(); it != value.end(); ++it) keys.push_back(it.key());
    std::sort(keys.begin(), keys.end(), queryKeyLess);
    for (const auto& k : keys) appendPairs(name.empty() ? k : name + "[" + k + "]", value.at(k), out);
  } else if (value.is_array()) {
    for (const auto& element : value) appendPairs(name + "[]", element, out);
  } else {
    out.push_back(QueryPair{name, value});
  }
}

}  // namespace

std::string percentEscape(std::string_view text) { return fnd::percentEscapeQuery(text); }

std::string percentUnescape(std::string_view text) { return fnd::percentUnescapeLenient(text); }

bool queryKeyLess(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    int ca = std::tolower(static_cast<unsigned char>(a[i]));
    int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

std::string parameterText(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::string: return value.get_ref<const std::string&>();
    case nlohmann::json::value_t::number_integer: return std::to_string(value.get<long long>());
    case nlohmann::json::value_t::number_unsigned: return std::to_string(value.get<unsigned long long>());
    case nlohmann::json::value_t::number_float: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.15g", value.get<double>());
      return buf;
    }
    case nlohmann::json::value_t::boolean: return value.get<bool>() ? "1" : "0";
    case nlohmann::json::value_t::binary: {
      const auto& bin = value.get_binary();
      return std::string(bin.begin(), bin.end());
    }
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded: return "";
    default: return value.dump();
  }
}

std::vector<QueryPair> queryPairs(const Parameters& parameters) {
  std::vector<QueryPair> out;
  if (parameters.is_object()) appendPairs("", parameters, out);
  return out;
}

std::string queryString(const Parameters& parameters) {
  std::string out;
  for (const auto& pair : queryPairs(parameters)) {
    if (!out.empty()) out += '&';
    out += percentEscape(pair.name);
    if (!pair.value.is_null()) {
      out += '=';
      out += percentEscape(parameterText(pair.value));
    }
  }
  return out;
}

namespace {

// Calls `take(name, value)` for each "&"-separated piece, undecoded.
template <typename Take>
void forEachPiece(std::string_view query, Take take) {
  std::size_t i = 0;
  while (i <= query.size()) {
    auto amp = query.find('&', i);
    if (amp == std::string_view::npos) amp = query.size();
    std::string_view piece = query.substr(i, amp - i);
    if (!piece.empty()) {
      auto eq = piece.find('=');
      if (eq == std::string_view::npos) take(piece, std::string_view());
      else take(piece.substr(0, eq), piece.substr(eq + 1));
    }
    i = amp + 1;
  }
}

}  // namespace

std::vector<std::pair<std::string, std::string>> parseQuery(std::string_view query) {
  std::vector<std::pair<std::string, std::string>> out;
  forEachPiece(query, [&](std::string_view name, std::string_view value) {
    out.emplace_back(percentUnescape(name), percentUnescape(value));
  });
  return out;
}

std::vector<std::pair<std::string, std::string>> parseQueryText(std::string_view query, bool plusIsBlank) {
  std::vector<std::pair<std::string, std::string>> out;
  auto decode = [plusIsBlank](std::string_view text) {
    std::string plain(text);
    if (plusIsBlank) std::replace(plain.begin(), plain.end(), '+', ' ');
    return fnd::percentUnescapeLenient(plain);
  };
  forEachPiece(query, [&](std::string_view rawName, std::string_view rawValue) {
    std::string name = decode(rawName);
    std::string value = decode(rawValue);
    if (fnd::isValidUtf8(name) && fnd::isValidUtf8(value)) out.emplace_back(std::move(name), std::move(value));
  });
  return out;
}

}  // namespace net
