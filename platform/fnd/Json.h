#pragma once
// Checked access to JSON values. Every reply and stored dictionary is read
// through these helpers: a value is used only when it is present and of the
// expected kind. None of them throws.
//
// A key that is present with the value null is not a missing key:
// `jsonHas(obj, k)` and `jsonValue(obj, k)` see it, `jsonIsNull(obj, k)` is
// true for it, and every typed getter returns nullopt for it (null is not a
// text, a number, ...). A value of the wrong kind also gives nullopt. When
// `obj` is not an object at all, every key counts as missing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace fnd {

using json = nlohmann::json;

// How deeply arrays and objects may nest in a parsed text. Our deepest
// replies and files nest a dozen levels; a peer that sends thousands only
// tries to exhaust the stack of whoever copies or prints the value.
inline constexpr int kMaxJsonDepth = 128;

// Parses JSON text; nullopt for malformed text (trailing garbage included)
// and for text whose arrays and objects nest deeper than `maxDepth`.
// The text "null" parses to a present null value, not to nullopt. Every
// reply, stored file and resource is parsed here.
std::optional<json> parseJson(std::string_view text, int maxDepth = kMaxJsonDepth);
// The same for a body of bytes.
std::optional<json> parseJson(const std::vector<std::uint8_t>& bytes, int maxDepth = kMaxJsonDepth);

// How deeply `value` nests: 0 for a scalar, 1 for [] or {}, 2 for [[]], ...
// Counting stops at `limit` + 1.
int jsonDepth(const json& value, int limit = kMaxJsonDepth);
// True when `value` can be written out: every text and key is valid UTF-8
// and it nests no deeper than `maxDepth`. The stores check what they are
// given with this before they keep it.
bool jsonIsWritable(const json& value, int maxDepth = kMaxJsonDepth);
// The compact text of `value` (no blanks), never throwing: text that is not
// valid UTF-8 is written with U+FFFD in place of the bad bytes.
std::string jsonText(const json& value);
// What a reply looks like without what it says, for the log: an object's
// keys with the kind of each value ({"email": text, "id": number}), the kind
// of anything else. For replies that carry a person's profile or account.
std::string jsonShape(const json& value);

// The value under `key`, null included; nullptr when `obj` is not an object
// or has no such key. The pointer lives as long as `obj` is not modified.
const json* jsonValue(const json& obj, const std::string& key);
bool jsonHas(const json& obj, const std::string& key);
// True only for a present key whose value is null.
bool jsonIsNull(const json& obj, const std::string& key);

// Typed getters: nullopt when missing, null or of another kind.
std::optional<std::string> jsonString(const json& obj, const std::string& key);
// Any JSON number (integer, unsigned or float). Booleans are not numbers.
std::optional<double> jsonNumber(const json& obj, const std::string& key);
// A JSON integer that fits a long long, or a float with no fractional part
// inside the long long range. 2.0 gives 2; 2.5, "2" and true give nullopt.
std::optional<long long> jsonInt(const json& obj, const std::string& key);
// Only a JSON boolean (not 0/1, not "true").
std::optional<bool> jsonBool(const json& obj, const std::string& key);
// Copies of an array or object value.
std::optional<json> jsonArray(const json& obj, const std::string& key);
std::optional<json> jsonObject(const json& obj, const std::string& key);

// The same kind checks on a value itself (array elements, for instance).
std::optional<std::string> jsonString(const json& value);
std::optional<double> jsonNumber(const json& value);
std::optional<long long> jsonInt(const json& value);
std::optional<bool> jsonBool(const json& value);

// A flag read loosely, as stored flags come as true, 1 or "1":
//   - a boolean: its value;
//   - a number: true when it is not zero;
//   - a text: true when its first character is 'Y', 'y', 'T', 't' or a digit
//     1 to 9 ("1", "true", "Yes", "7" are true; "", "0", "01", "no", " 1",
//     "false" are false);
//   - null, an array, an object, or a missing key: false.
bool jsonTruthy(const json& value);
bool jsonTruthy(const json& obj, const std::string& key);

// An integer read loosely: a number's integer part (truncated toward zero,
// clamped to the long long range), a text's leading decimal number (optional
// leading blanks and sign, then digits; "12abc" gives 12), 0 otherwise.
long long jsonIntegerValue(const json& value);
long long jsonIntegerValue(const json& obj, const std::string& key);

}  // namespace fnd
