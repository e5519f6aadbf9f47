/*
 * Builds and reads query text. queryString sorts each object's members with queryKeyLess and
 * flattens nested objects and arrays through forEachPair into "a[b]" and "a[]" names, escaping
 * each name and value; queryPairs yields the same flattened pairs unescaped. On the reading side,
 * forEachQueryPiece cuts text into raw pieces, parseQuery decodes them, parseQueryText drops pairs
 * that are not UTF-8, and queryValues and redirectParameters fold the pairs into maps.
 */
#include "net/QueryString.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cstdio>

#include "fnd/Text.h"

namespace net {

namespace {

using Member = nlohmann::json::object_t::value_type;

// An object's members in query order.
std::vector<const Member*> sortedMembers(const nlohmann::json& object) {
  // Pointers are sorted instead of copies of the members, so they are valid only while `object`
  // lives and is not changed.
  std::vector<const Member*> members;
  members.reserve(object.size());
  for (const auto& member : object.get_ref<const nlohmann::json::object_t&>()) members.push_back(&member);
  // Object keys are unique and queryKeyLess falls back to byte order, so no two members compare
  // equal and the order is fixed even though std::sort is not stable.
  std::sort(members.begin(), members.end(), [](const Member* a, const Member* b) { return queryKeyLess(a->first, b->first); });
  return members;
}

// Walks the parameters in query order, naming nested values "a[b]" and
// "a[]"; `name` is restored on return.
template <typename Visit>
void forEachPair(std::string& name, const nlohmann::json& value, const Visit& visit) {
  // `keep` marks where the caller's prefix ends, so each branch can cut `name` back to it before
  // the next sibling and before returning.
  const std::size_t keep = name.size();
  if (value.is_object()) {
    for (const Member* m : sortedMembers(value)) {
      // With an empty prefix a member's key is the whole name; below that it is bracketed, so
      // {"user":{"name":"x"}} through queryPairs gives "user[name]".
      if (keep == 0) {
        name = m->first;
      } else {
        name += '[';
        name += m->first;
        name += ']';
      }
      forEachPair(name, m->second, visit);
      name.resize(keep);
    }
  } else if (value.is_array()) {
    // Every array element is reported under the same "[]" name, so "tags":["a","b"] gives two
    // "tags[]" pairs; an element that is itself an array adds another "[]".
    name += "[]";
    for (const auto& element : value) forEachPair(name, element, visit);
    name.resize(keep);
  } else {
    visit(name, value);
  }
}

}  // namespace

bool queryKeyLess(const std::string& a, const std::string& b) {
  // Only ASCII A to Z are folded to lower case; every other byte, including the bytes of UTF-8
  // sequences, compares by its unsigned value.
  auto lower = [](char c) { return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); };
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = lower(a[i]);
    const int cb = lower(b[i]);
    if (ca != cb) return ca < cb;
  }
  // When the folded bytes match up to the shorter length, the shorter key sorts first. Keys that
  // differ only in case fall to byte order, so "B" (66) sorts before "b" (98).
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
      // "%.15g" drops the last, noisy digits, so 0.1 reads "0.1" and not the 17-digit form used in
      // property lists.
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
    // Objects and arrays that reach here are written as their JSON text.
    default: return value.dump();
  }
}

std::vector<QueryPair> queryPairs(const Parameters& parameters) {
  std::vector<QueryPair> out;
  std::string name;
  if (parameters.is_object())
    forEachPair(name, parameters, [&](const std::string& n, const nlohmann::json& v) { out.push_back(QueryPair{n, v}); });
  return out;
}

std::string queryString(const Parameters& parameters) {
  std::string out;
  if (!parameters.is_object()) return out;
  // The reservation is only an estimate of 24 bytes per top-level member; the text may grow past
  // it.
  out.reserve(24 * parameters.size());
  auto write = [&out](std::string_view n, const nlohmann::json& value) {
    if (!out.empty()) out += '&';
    fnd::appendPercentEscapeQuery(out, n);
    // A null value writes the name alone, with no "=".
    if (value.is_null()) return;
    out += '=';
    if (value.is_string()) {
      fnd::appendPercentEscapeQuery(out, value.get_ref<const std::string&>());
    } else if (value.is_number_integer()) {
      char digits[24];
      const auto end = value.is_number_unsigned()
                           ? std::to_chars(digits, digits + sizeof digits, value.get<unsigned long long>()).ptr
                           : std::to_chars(digits, digits + sizeof digits, value.get<long long>()).ptr;
      out.append(digits, end);  // digits and "-" need no escape
    } else {
      fnd::appendPercentEscapeQuery(out, parameterText(value));
    }
  };
  // Top-level scalars (most parameters) are written under their own key;
  // nested values get their "a[b]" and "a[]" names built.
  std::string name;
  for (const Member* m : sortedMembers(parameters)) {
    // The member key is given as the prefix, so forEachPair brackets even the first nested level,
    // as in "a[b]".
    if (m->second.is_object() || m->second.is_array()) {
      name = m->first;
      forEachPair(name, m->second, [&write](const std::string& n, const nlohmann::json& v) { write(n, v); });
    } else {
      write(m->first, m->second);
    }
  }
  return out;
}

std::string formText(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string out;
  for (const auto& [name, value] : pairs) {
    if (!out.empty()) out += '&';
    out += fnd::percentEscape(name, fnd::kURLUnreservedChars) + "=" + fnd::percentEscape(value, fnd::kURLUnreservedChars);
  }
  return out;
}

void forEachQueryPiece(std::string_view query, std::string_view separators, const QueryPieceTaker& take) {
  std::size_t i = 0;
  // The loop runs while i is at most the length, so the text after the last separator is still
  // read. Tracing "a=1&": i=0 gives the piece "a=1", i=4 gives an empty piece that is skipped, and
  // i=5 ends the loop. An empty query yields nothing.
  while (i <= query.size()) {
    auto cut = query.find_first_of(separators, i);
    if (cut == std::string_view::npos) cut = query.size();
    const std::string_view piece = query.substr(i, cut - i);
    if (!piece.empty()) {
      // Only the first "=" splits a piece, so "a=b=c" gives the name "a" and the value "b=c".
      const auto eq = piece.find('=');
      if (eq == std::string_view::npos) take(piece, std::nullopt);
      else take(piece.substr(0, eq), piece.substr(eq + 1));
    }
    i = cut + 1;
  }
}

namespace {

// A name or value as a query or form carries it: valid escapes decoded
// ("+" a blank first, in form encoding).
std::string queryDecoded(std::string_view text, bool plusIsBlank) {
  if (!plusIsBlank) return fnd::percentUnescapeLenient(text);
  // "+" becomes a blank before unescaping, so an escaped "%2B" still decodes to a literal "+".
  std::string plain(text);
  std::replace(plain.begin(), plain.end(), '+', ' ');
  return fnd::percentUnescapeLenient(plain);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> parseQuery(std::string_view query, bool plusIsBlank) {
  std::vector<std::pair<std::string, std::string>> out;
  forEachQueryPiece(query, "&", [&](std::string_view name, std::optional<std::string_view> value) {
    out.emplace_back(queryDecoded(name, plusIsBlank), queryDecoded(value.value_or(""), plusIsBlank));
  });
  return out;
}

std::vector<std::pair<std::string, std::string>> parseQueryText(std::string_view query, bool plusIsBlank) {
  auto out = parseQuery(query, plusIsBlank);
  // The check runs on the decoded text, so an escape such as "%FF" that decodes to a byte that is
  // not UTF-8 removes the whole pair.
  std::erase_if(out, [](const auto& pair) { return !fnd::isValidUtf8(pair.first) || !fnd::isValidUtf8(pair.second); });
  return out;
}

std::map<std::string, std::string> queryValues(std::vector<std::pair<std::string, std::string>> pairs,
                                               RepeatedName repeated) {
  std::map<std::string, std::string> out;
  for (auto& [name, value] : pairs) {
    // KeepLast overwrites earlier values; KeepFirst relies on emplace leaving an existing name
    // untouched.
    if (repeated == RepeatedName::KeepLast) out.insert_or_assign(std::move(name), std::move(value));
    else out.emplace(std::move(name), std::move(value));
  }
  return out;
}

std::string_view urlQuery(std::string_view url) {
  // The "#" cut comes first, so a "?" inside the fragment never starts a query: "x#a?b" has no
  // query.
  const std::string_view head = url.substr(0, url.find('#'));
  const std::size_t q = head.find('?');
  return q == std::string_view::npos ? std::string_view() : head.substr(q + 1);
}

std::string_view urlFragment(std::string_view url) {
  const std::size_t hash = url.find('#');
  return hash == std::string_view::npos ? std::string_view() : url.substr(hash + 1);
}

std::map<std::string, std::string> redirectParameters(std::string_view url, bool plusIsBlank,
                                                      RepeatedName repeated) {
  // Fragment pairs go in first. emplace then adds only the query names the fragment lacks, so
  // "?code=1#code=2" gives code "2".
  auto out = queryValues(parseQueryText(urlFragment(url), plusIsBlank), repeated);
  for (auto& [name, value] : queryValues(parseQueryText(urlQuery(url), plusIsBlank), repeated))
    out.emplace(std::move(name), std::move(value));
  return out;
}

}  // namespace net
