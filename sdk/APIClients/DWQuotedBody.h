#pragma once
// Values inside the single-quoted pseudo-JSON bodies of the registration,
// login and Vine login requests: a quote or backslash in a value is escaped
// with a backslash, so a value can neither end its field early nor add one.
#include <string>

namespace dw {

inline std::string quoted(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    if (c == '\'' || c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace dw
