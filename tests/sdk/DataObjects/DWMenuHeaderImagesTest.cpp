/*
 * Checks that DWMenuHeaderImages takes the 540x140 entry of an images object only when it is a
 * string. It returns none for other sizes, for other kinds, and for input that is no object.
 */
#include "sdk/DataObjects/DWMenuHeaderImages.h"

#include <gtest/gtest.h>

#include "support/PlatformTest.h"

namespace {

using nlohmann::json;

class DWMenuHeaderImagesTest : public testing_support::PlatformTest {};

TEST_F(DWMenuHeaderImagesTest, TakesTheWideHeaderOnlyAsAText) {
  struct Case {
    const char* name;
    json images;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"text", json{{"540x140", "http://img.example/a/b.png"}, {"320x80", "x"}}, "http://img.example/a/b.png"},
      {"empty text", json{{"540x140", ""}}, ""},
      {"other sizes only", json{{"320x80", "http://img.example/a/b.png"}}, std::nullopt},
      {"number", json{{"540x140", 540}}, std::nullopt},
      {"null", json{{"540x140", nullptr}}, std::nullopt},
      {"array", json::array({"http://img.example/a/b.png"}), std::nullopt},
      {"text entry", json("http://img.example/a/b.png"), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(DWMenuHeaderImages(c.images).header540x140(), c.expected) << c.name;
}

}  // namespace
