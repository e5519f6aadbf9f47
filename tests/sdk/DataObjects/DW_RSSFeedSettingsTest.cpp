/*
 * Tests how DW_RSSFeedSettings reads each setting from a JSON object, placing each value of
 * kValues under one key and checking the result at the same index of an expected table.
 */
#include "sdk/DataObjects/DW_RSSFeedSettings.h"

#include <gtest/gtest.h>

#include "support/PlatformTest.h"

namespace {

using nlohmann::json;

class DW_RSSFeedSettingsTest : public testing_support::PlatformTest {};

// The value of one key in each kind a backend may send.
struct SettingValue {
  const char* name;
  std::optional<json> value;
};
// The expected arrays in the tests below are indexed in this order, so adding or reordering a
// value means changing every table with it.
const SettingValue kValues[] = {{"missing", std::nullopt},  {"null", json(nullptr)},         {"empty text", json("")},
                         {"text", json("tide")},     {"number", json(12)},            {"flag", json(true)},
                         {"empty object", json::object()}, {"object", json({{"a", 1}})}};

json settingsWith(const char* key, const SettingValue& v) {
  json settings = json::object();
  if (v.value) settings[key] = *v.value;
  return settings;
}

TEST_F(DW_RSSFeedSettingsTest, TitleIsATextOrTheJSONFormOfAnyOtherValue) {
  // title turns a number into "12", a flag into "true" and a non-empty object into compact JSON,
  // but gives "" for a missing key, null, an empty text or an empty object.
  const std::string expected[] = {"", "", "", "tide", "12", "true", "", R"({"a":1})"};
  for (std::size_t i = 0; i < std::size(kValues); ++i)
    EXPECT_EQ(DW_RSSFeedSettings(settingsWith("title_rss", kValues[i])).title(), expected[i]) << kValues[i].name;
}

TEST_F(DW_RSSFeedSettingsTest, IconIsNoneOnlyWhenMissingOrNull) {
  // icon is a text for every present non-null value, with "" for any kind that is not a text.
  const std::optional<std::string> expected[] = {std::nullopt, std::nullopt, "", "tide", "", "", "", ""};
  for (std::size_t i = 0; i < std::size(kValues); ++i)
    EXPECT_EQ(DW_RSSFeedSettings(settingsWith("icon_rss", kValues[i])).icon(), expected[i]) << kValues[i].name;
}

TEST_F(DW_RSSFeedSettingsTest, CoverFieldsAreKeptOnlyAsTexts) {
  using Field = const std::optional<std::string>& (DW_RSSFeedSettings::*)() const;
  const std::pair<const char*, Field> fields[] = {{"rss_background_type", &DW_RSSFeedSettings::backgroundType},
                                                   {"rss_background_image", &DW_RSSFeedSettings::backgroundImage},
                                                   {"rss_background_color", &DW_RSSFeedSettings::backgroundColor}};
  const std::optional<std::string> expected[] = {std::nullopt, std::nullopt, "",           "tide",
                                                 std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  for (const auto& [key, field] : fields)
    for (std::size_t i = 0; i < std::size(kValues); ++i)
      EXPECT_EQ((DW_RSSFeedSettings(settingsWith(key, kValues[i])).*field)(), expected[i])
          << key << ": " << kValues[i].name;
}

// Settings that are not a JSON object compare equal to default-constructed settings.
TEST_F(DW_RSSFeedSettingsTest, AnythingButAnObjectIsEmptySettings) {
  for (const json& given : {json(), json("title_rss"), json::array({1}), json(3)})
    EXPECT_EQ(DW_RSSFeedSettings(given), DW_RSSFeedSettings()) << given.dump();
}

}  // namespace
