#include <limits>

#include "fnd/Data.h"
#include "fnd/Json.h"
#include "support/PlatformTest.h"

namespace {

using fnd::json;
using testing_support::PlatformTest;

class JsonTest : public PlatformTest {
protected:
  json obj = json::parse(R"({
    "s": "text", "empty": "", "n": null, "i": 42, "neg": -7, "u": 18446744073709551615,
    "f": 2.5, "whole": 3.0, "big": 1e300, "t": true, "fl": false,
    "a": [1, "x"], "o": {"k": 1}
  })");
};

TEST_F(JsonTest, ParseKeepsNullApartFromFailure) {
  EXPECT_EQ(fnd::parseJson("{\"a\":1}"), json({{"a", 1}}));
  auto null = fnd::parseJson("null");
  ASSERT_TRUE(null.has_value());
  EXPECT_TRUE(null->is_null());
  EXPECT_FALSE(fnd::parseJson(""));
  EXPECT_FALSE(fnd::parseJson("{\"a\":"));
  EXPECT_FALSE(fnd::parseJson("{} trailing"));
  EXPECT_FALSE(fnd::parseJson("{'a':1}"));
}

std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A reply nested 50,000 deep once crashed whoever printed or copied it.
TEST_F(JsonTest, RefusesTextNestedTooDeeply) {
  EXPECT_TRUE(fnd::parseJson(nested(fnd::kMaxJsonDepth)));
  EXPECT_FALSE(fnd::parseJson(nested(fnd::kMaxJsonDepth + 1)));
  EXPECT_FALSE(fnd::parseJson(nested(100000)));
  EXPECT_FALSE(fnd::parseJson(std::string(50000, '{')));
  // Brackets inside texts are not nesting; escaped quotes do not end a text.
  const std::string inText = "[\"" + std::string(500, '[') + "\\\"" + std::string(500, '{') + "\"]";
  EXPECT_EQ(fnd::parseJson(inText), json::array({std::string(500, '[') + "\"" + std::string(500, '{')}));
  // A caller may ask for less.
  EXPECT_FALSE(fnd::parseJson("{\"a\":{\"b\":[]}}", 2));
  EXPECT_TRUE(fnd::parseJson("{\"a\":{\"b\":[]}}", 3));
  const fnd::Data bytes = fnd::dataFromString(nested(fnd::kMaxJsonDepth + 1));
  EXPECT_FALSE(fnd::parseJson(bytes));
}

TEST_F(JsonTest, WritableValuesAndTheirText) {
  EXPECT_TRUE(fnd::jsonIsWritable(obj));
  EXPECT_FALSE(fnd::jsonIsWritable(json("\xFF")));
  EXPECT_FALSE(fnd::jsonIsWritable(json{{"a", {1, "ok", "bad\xC3"}}}));
  EXPECT_FALSE(fnd::jsonIsWritable(json{{"bad\xFF", 1}}));
  EXPECT_TRUE(fnd::jsonIsWritable(*fnd::parseJson(nested(3)), 3));
  EXPECT_FALSE(fnd::jsonIsWritable(*fnd::parseJson(nested(4)), 3));
  EXPECT_EQ(fnd::jsonDepth(json(1)), 0);
  EXPECT_EQ(fnd::jsonDepth(json::object()), 1);
  EXPECT_EQ(fnd::jsonDepth(json{{"a", {1, {2}}}}), 3);
  EXPECT_GT(fnd::jsonDepth(*fnd::parseJson(nested(20)), 5), 5);
  // Compact, and never throwing.
  EXPECT_EQ(fnd::jsonText(json{{"a", {1, 2}}}), "{\"a\":[1,2]}");
  EXPECT_EQ(fnd::jsonText(json("x\xFFy")), "\"x\xEF\xBF\xBDy\"");
}

TEST_F(JsonTest, PresentNullIsNotMissing) {
  EXPECT_TRUE(fnd::jsonHas(obj, "n"));
  EXPECT_TRUE(fnd::jsonIsNull(obj, "n"));
  ASSERT_NE(fnd::jsonValue(obj, "n"), nullptr);
  EXPECT_FALSE(fnd::jsonHas(obj, "missing"));
  EXPECT_FALSE(fnd::jsonIsNull(obj, "missing"));
  EXPECT_EQ(fnd::jsonValue(obj, "missing"), nullptr);
  EXPECT_FALSE(fnd::jsonIsNull(obj, "s"));
  // Typed getters see neither.
  EXPECT_FALSE(fnd::jsonString(obj, "n"));
  EXPECT_FALSE(fnd::jsonObject(obj, "n"));
  EXPECT_FALSE(fnd::jsonString(obj, "missing"));
}

TEST_F(JsonTest, TypedGettersCheckKind) {
  EXPECT_EQ(fnd::jsonString(obj, "s"), "text");
  EXPECT_EQ(fnd::jsonString(obj, "empty"), "");
  EXPECT_FALSE(fnd::jsonString(obj, "i"));

  EXPECT_EQ(fnd::jsonNumber(obj, "i"), 42.0);
  EXPECT_EQ(fnd::jsonNumber(obj, "f"), 2.5);
  EXPECT_FALSE(fnd::jsonNumber(obj, "t"));
  EXPECT_FALSE(fnd::jsonNumber(obj, "s"));

  EXPECT_EQ(fnd::jsonInt(obj, "i"), 42);
  EXPECT_EQ(fnd::jsonInt(obj, "neg"), -7);
  EXPECT_EQ(fnd::jsonInt(obj, "whole"), 3);
  EXPECT_FALSE(fnd::jsonInt(obj, "f"));
  EXPECT_FALSE(fnd::jsonInt(obj, "u"));    // beyond long long
  EXPECT_FALSE(fnd::jsonInt(obj, "big"));  // whole but beyond long long
  EXPECT_FALSE(fnd::jsonInt(obj, "t"));
  EXPECT_FALSE(fnd::jsonInt(json{{"x", "2"}}, "x"));

  EXPECT_EQ(fnd::jsonBool(obj, "t"), true);
  EXPECT_EQ(fnd::jsonBool(obj, "fl"), false);
  EXPECT_FALSE(fnd::jsonBool(obj, "i"));

  EXPECT_EQ(fnd::jsonArray(obj, "a"), json::parse(R"([1, "x"])"));
  EXPECT_FALSE(fnd::jsonArray(obj, "o"));
  EXPECT_EQ(fnd::jsonObject(obj, "o"), json::parse(R"({"k": 1})"));
  EXPECT_FALSE(fnd::jsonObject(obj, "a"));
}

TEST_F(JsonTest, NonObjectHasNoKeys) {
  for (const json& notObject : {json(nullptr), json::array({1}), json("s"), json(3)}) {
    EXPECT_FALSE(fnd::jsonHas(notObject, "s"));
    EXPECT_FALSE(fnd::jsonString(notObject, "s"));
    EXPECT_FALSE(fnd::jsonTruthy(notObject, "s"));
    EXPECT_EQ(fnd::jsonIntegerValue(notObject, "s"), 0);
  }
}

TEST_F(JsonTest, Truthy) {
  struct Case {
    json value;
    bool truthy;
  };
  const Case cases[] = {
      {true, true},   {false, false},  {1, true},        {0, false},       {-3, true},
      {0.0, false},   {0.5, true},     {"1", true},      {"0", false},     {"true", true},
      {"Yes", true},  {"7", true},     {"", false},      {"01", false},    {" 1", false},
      {"no", false},  {"false", false}, {nullptr, false}, {json::array({1}), false},
      {json::object({{"a", 1}}), false},
  };
  for (const auto& c : cases) EXPECT_EQ(fnd::jsonTruthy(c.value), c.truthy) << c.value.dump();
  EXPECT_TRUE(fnd::jsonTruthy(obj, "t"));
  EXPECT_FALSE(fnd::jsonTruthy(obj, "missing"));
  EXPECT_FALSE(fnd::jsonTruthy(obj, "n"));
}

TEST_F(JsonTest, IntegerValueReadsLoosely) {
  constexpr long long kMax = std::numeric_limits<long long>::max();
  constexpr long long kMin = std::numeric_limits<long long>::min();
  struct Case {
    json value;
    long long result;
  };
  const Case cases[] = {
      {12, 12},
      {-2.9, -2},
      {true, 0},
      {"12abc", 12},
      {"  -5", -5},
      {"+8", 8},
      {"abc", 0},
      {"", 0},
      {nullptr, 0},
      {"99999999999999999999", kMax},
      {"-9223372036854775808", kMin},
      {1e300, kMax},
      {18446744073709551615ull, kMax},
  };
  for (const auto& c : cases) EXPECT_EQ(fnd::jsonIntegerValue(c.value), c.result) << c.value.dump();
  EXPECT_EQ(fnd::jsonIntegerValue(obj, "i"), 42);
  EXPECT_EQ(fnd::jsonIntegerValue(obj, "missing"), 0);
}

}  // namespace
