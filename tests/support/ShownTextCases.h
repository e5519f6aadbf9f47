#pragma once
// The kinds of value a feed may send where a record keeps a text field read
// through a ShownTextField table, and the text the field then holds: a text
// as it stands, a number in its decimal form, nothing for anything else.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace testing_support {

struct ShownTextCase {
  const char* name;
  std::optional<nlohmann::json> value;  // none: the key is missing
  std::string expected;
};

inline const std::vector<ShownTextCase>& shownTextCases() {
  using nlohmann::json;
  static const std::vector<ShownTextCase> cases = {
      {"missing", std::nullopt, ""},
      {"null", json(nullptr), ""},
      {"empty text", json(""), ""},
      {"text", json("<i>x</i> y"), "<i>x</i> y"},
      {"whole number", json(17), "17"},
      {"large id", json(9007199254740993ULL), "9007199254740993"},
      {"fraction", json(2.5), "2.5"},
      {"flag", json(true), ""},
      {"array", json::array({"a"}), ""},
      {"object", json{{"a", 1}}, ""},
  };
  return cases;
}

// Calls `check(entry, key, expected)` for every case under every key, the
// entry holding that one value (or nothing), traced by case and key.
template <class Check>
void forEachShownTextCase(const std::vector<const char*>& keys, Check check) {
  for (const auto& c : shownTextCases()) {
    for (const char* key : keys) {
      SCOPED_TRACE(std::string(c.name) + " under " + key);
      nlohmann::json entry = nlohmann::json::object();
      if (c.value) entry[key] = *c.value;
      check(entry, key, c.expected);
    }
  }
}

}  // namespace testing_support
