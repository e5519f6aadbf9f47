#include "fnd/Json.h"

#include <cmath>
#include <limits>

#include "fnd/Text.h"

namespace fnd {

namespace {

// True when the brackets of `text` (outside strings) never nest deeper than
// `maxDepth`. Malformed text is left to the parser.
bool nestsWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

int depthOf(const json& value, int limit) {
  if (!value.is_structured() || value.empty()) return value.is_structured() ? 1 : 0;
  if (limit <= 0) return 1;  // one level already counts past the limit
  int deepest = 0;
  for (const auto& child : value) {
    deepest = std::max(deepest, depthOf(child, limit - 1));
    if (deepest >= limit) break;
  }
  return 1 + deepest;
}

bool textsAreValid(const json& value, int depthLeft) {
  if (value.is_string()) return isValidUtf8(value.get_ref<const std::string&>());
  if (!value.is_structured()) return true;
  if (depthLeft <= 0) return false;
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it)
      if (!isValidUtf8(it.key()) || !textsAreValid(it.value(), depthLeft - 1)) return false;
    return true;
  }
  for (const auto& child : value)
    if (!textsAreValid(child, depthLeft - 1)) return false;
  return true;
}

}  // namespace

std::optional<json> parseJson(std::string_view text, int maxDepth) {
  if (!nestsWithin(text, maxDepth)) return std::nullopt;
  json parsed = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

std::optional<json> parseJson(const std::vector<std::uint8_t>& bytes, int maxDepth) {
  return parseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), maxDepth);
}

int jsonDepth(const json& value, int limit) { return depthOf(value, limit); }

bool jsonIsWritable(const json& value, int maxDepth) { return textsAreValid(value, maxDepth); }

std::string jsonText(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

const json* jsonValue(const json& obj, const std::string& key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  if (it == obj.end()) return nullptr;
  return &*it;
}

bool jsonHas(const json& obj, const std::string& key) { return jsonValue(obj, key) != nullptr; }

bool jsonIsNull(const json& obj, const std::string& key) {
  const json* v = jsonValue(obj, key);
  return v && v->is_null();
}

std::optional<std::string> jsonString(const json& value) {
  if (!value.is_string()) return std::nullopt;
  return value.get_ref<const std::string&>();
}

std::optional<double> jsonNumber(const json& value) {
  if (!value.is_number()) return std::nullopt;
  return value.get<double>();
}

std::optional<long long> jsonInt(const json& value) {
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<long long>();
  if (value.is_number_unsigned()) {
    auto u = value.get<unsigned long long>();
    if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return std::nullopt;
    return static_cast<long long>(u);
  }
  if (value.is_number_float()) {
    double d = value.get<double>();
    // 2^63 is exactly representable; everything below it converts safely.
    if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
      return std::nullopt;
    return static_cast<long long>(d);
  }
  return std::nullopt;
}

std::optional<bool> jsonBool(const json& value) {
  if (!value.is_boolean()) return std::nullopt;
  return value.get<bool>();
}

std::optional<std::string> jsonString(const json& obj, const std::string& key) {
  const json* v = jsonValue(obj, key);
  return v ? jsonString(*v) : std::nullopt;
}

std::optional<double> jsonNumber(const json& obj, const std::string& key) {
  const json* v = jsonValue(obj, key);
  return v ? jsonNumber(*v) : std::nullopt;
}

std::optional<long long> jsonInt(const json& obj, const std::string& key) {
  const json* v = jsonValue(obj, key);
  return v ? jsonInt(*v) : std::nullopt;
}

std::optional<bool> jsonBool(const json& obj, const std::string& key) {
  const json* v = jsonValue(obj, key);
  return v ? jsonBool(*v) : std::nullopt;
}

std::optional<json> jsonArray(const json& obj, const std::string& key) {
  const json* v = jsonValue(obj, key);
  if (!v || !v->is_array()) return std::nullopt;
  return *v;
}

std::optional<json> jsonObject(const json& obj, const std::string& key) {
  const json* v = jsonValue(obj, key);
  if (!v || !v->is_object()) return std::nullopt;
  return *v;
}

bool jsonTruthy(const json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number_float()) return value.get<double>() != 0.0;
  if (value.is_number_unsigned()) return value.get<unsigned long long>() != 0;
  if (value.is_number_integer()) return value.get<long long>() != 0;
  if (value.is_string()) {
    const auto& s = value.get_ref<const std::string&>();
    if (s.empty()) return false;
    char c = s.front();
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
  }
  return false;
}

bool jsonTruthy(const json& obj, const std::string& key) {
  const json* v = jsonValue(obj, key);
  return v && jsonTruthy(*v);
}

long long jsonIntegerValue(const json& value) {
  constexpr long long kMax = std::numeric_limits<long long>::max();
  constexpr long long kMin = std::numeric_limits<long long>::min();
  if (value.is_number_unsigned()) {
    auto u = value.get<unsigned long long>();
    return u > static_cast<unsigned long long>(kMax) ? kMax : static_cast<long long>(u);
  }
  if (value.is_number_integer()) return value.get<long long>();
  if (value.is_number_float()) {
    double d = std::trunc(value.get<double>());
    if (std::isnan(d)) return 0;
    if (d >= 9223372036854775808.0) return kMax;
    if (d <= -9223372036854775808.0) return kMin;
    return static_cast<long long>(d);
  }
  if (value.is_string()) {
    const auto& s = value.get_ref<const std::string&>();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // Accumulate negatively so that the minimum value fits.
    long long acc = 0;
    bool overflow = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      int digit = s[i] - '0';
      if (acc < (kMin + digit) / 10) {
        overflow = true;
        break;
      }
      acc = acc * 10 - digit;
    }
    if (overflow) return negative ? kMin : kMax;
    if (negative) return acc;
    return acc == kMin ? kMax : -acc;
  }
  return 0;
}

long long jsonIntegerValue(const json& obj, const std::string& key) {
  const json* v = jsonValue(obj, key);
  return v ? jsonIntegerValue(*v) : 0;
}

namespace {

const char* kindOf(const json& value) {
  switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "boolean";
    case json::value_t::string: return "text";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return "number";
    case json::value_t::array: return "list";
    case json::value_t::object: return "object";
    default: return "other";
  }
}

}  // namespace

std::string jsonShape(const json& value) {
  if (!value.is_object()) return kindOf(value);
  std::string out = "{";
  for (const auto& [key, member] : value.items()) {
    if (out.size() > 1) out += ", ";
    out += jsonText(json(key));
    out += ": ";
    out += kindOf(member);
  }
  return out + "}";
}

}  // namespace fnd
