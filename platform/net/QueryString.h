#pragma once
// The query text of request parameters, byte for byte as the backends sign it.
//
// Parameters are a JSON object: texts, numbers (sent in decimal), booleans
// (sent as 1 or 0), null (the name alone), objects ("key[sub]" items), arrays
// ("key[]" items) and binary values (raw bytes). Items are sorted by key,
// compared without regard to case; names and values are percent-escaped in
// UTF-8, leaving only ASCII letters, digits and "-_.[]" as they are.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace net {

using Parameters = nlohmann::json;

// Case-insensitive ascending key order (ties: plain byte order).
bool queryKeyLess(const std::string& a, const std::string& b);

// The text form of a parameter value: a text as it is, an integer in decimal,
// a boolean as 1 or 0, a binary value's bytes.
std::string parameterText(const nlohmann::json& value);

struct QueryPair {
  std::string name;      // unescaped, e.g. "user[name]"
  nlohmann::json value;  // a scalar, null or binary
};
// The flattened items in query order (the multipart builder uses them unescaped).
std::vector<QueryPair> queryPairs(const Parameters& parameters);
// "a=1&b=x%20y" (empty for no parameters).
std::string queryString(const Parameters& parameters);
// The form text of name/value pairs as the OAuth and Graph calls send them:
// in their order, each name and value escaped leaving only the unreserved
// characters of RFC 3986 (letters, digits, "-._~"), "name=value" joined by
// "&" (empty for no pairs).
std::string formText(const std::vector<std::pair<std::string, std::string>>& pairs);

// The one reading of a query text, which every parser below builds on: the
// text is cut at each of `separators` ("&"; "&;" for the older form that
// also splits at ";"), empty pieces are skipped, and `take` gets each
// piece's name and value as they stand, undecoded: the value is what
// follows the first "=", and none for a piece without "=".
using QueryPieceTaker = std::function<void(std::string_view name, std::optional<std::string_view> value)>;
void forEachQueryPiece(std::string_view query, std::string_view separators, const QueryPieceTaker& take);

// Splits a raw query text into unescaped name/value pairs, in order (a piece
// without "=" has an empty value; valid %XX escapes are decoded, others stay
// as they are). "+" is left as it is, or, with `plusIsBlank`, reads as a
// blank, as in form encoding. Bytes come out as they were escaped, UTF-8 or
// not, so every pair is kept as it was sent (a signature covers them all).
std::vector<std::pair<std::string, std::string>> parseQuery(std::string_view query, bool plusIsBlank = false);
// The same for a query or fragment that comes from outside (an opened URL, a
// login redirect) and is used as text: a pair whose name or value does not
// decode to valid UTF-8 is dropped. With `plusIsBlank` a "+" reads as a
// blank, as in form encoding.
std::vector<std::pair<std::string, std::string>> parseQueryText(std::string_view query, bool plusIsBlank);

// Which value a name keeps when it comes more than once. The login redirects
// of Instagram and Tumblr keep the first; Facebook's login redirect and the
// stub server's query and form fields keep the last. The stub server's
// ordered query items and the query of a Facebook graph path keep every pair.
enum class RepeatedName { KeepFirst, KeepLast };
std::map<std::string, std::string> queryValues(std::vector<std::pair<std::string, std::string>> pairs,
                                               RepeatedName repeated);

// The query (after "?", before "#") and the fragment (after "#") of an address.
std::string_view urlQuery(std::string_view url);
std::string_view urlFragment(std::string_view url);

// The parameters of a login redirect, read with parseQueryText: those of the
// fragment (where a grant comes), then those of the query (where an error
// comes) whose names the fragment lacks.
std::map<std::string, std::string> redirectParameters(std::string_view url, bool plusIsBlank,
                                                      RepeatedName repeated);

}  // namespace net
