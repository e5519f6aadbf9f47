/*
 * Checks DWColorSchemes, which corrects colour hex texts and splits a flat description into
 * header, menu, video-detail, video-list and settings schemes by key prefix. The schemes are kept
 * in the standard user defaults, and colour lookups by specifier fall back to fixed defaults. Each
 * test gets a fresh member, and a second instance read from the same defaults stands for the next
 * run. Writes are batched, so one description plus its colour setters reach the defaults file in a
 * single atomic write once the run-loop turn ends.
 */
#include "sdk/Managers/DWColorSchemes.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "fnd/AtomicFile.h"
#include "fnd/UserDefaults.h"
#include "sdk/Common/DWColorFunctions.h"
#include "support/PlatformTest.h"

namespace {

class DWColorSchemesTest : public testing_support::PlatformTest {
protected:
  DWColorSchemes schemes;
};

TEST_F(DWColorSchemesTest, CorrectsHexTexts) {
  // Pure black and white are nudged ("000000" becomes "191919", "FFFFFF" becomes "FEFEFE"), but
  // lower-case "ffffff" is kept, so the match is case-sensitive. Only the first '#' is dropped,
  // and a "#FFFFFF" is not nudged after that, while "ab#cd#ef" keeps its second '#'.
  const std::pair<const char*, const char*> cases[] = {
      {"000000", "191919"}, {"FFFFFF", "FEFEFE"}, {"ffffff", "ffffff"}, {"#FFFFFF", "FFFFFF"},
      {"#000000", "000000"}, {"ab#cd#ef", "abcd#ef"}, {"123456", "123456"}, {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(schemes.correctedHexColorForColor(in), out) << in;
}

TEST_F(DWColorSchemesTest, SortsAndStoresSchemesByContainedPrefix) {
  // Keys are sorted into schemes by the prefix they contain; "background" contains none and is
  // dropped. The numeric opacity 80 is kept as a number beside the colour texts.
  schemes.parseColorSchema({
      {"header_background", "#102030"},
      {"video_detail_header_x", "000000"},  // contains "header_" first
      {"menu_channel_text", "FFFFFF"},
      {"video_detail_tab", "ab#cd#ef"},
      {"video_list_text", "445566"},
      {"video_list_opacity", 80},
      {"settings_background", "778899"},
      {"background", "111111"},
  });
  // The stored values are the corrected texts: the leading '#' is gone and "000000" has become
  // "191919".
  const nlohmann::json header = {{"header_background", "102030"}, {"video_detail_header_x", "191919"}};
  EXPECT_EQ(*schemes.headerColors(), header);
  EXPECT_EQ(*schemes.menuColors(), nlohmann::json({{"menu_channel_text", "FEFEFE"}}));
  EXPECT_EQ(*schemes.videoColors(), nlohmann::json({{"video_detail_tab", "abcd#ef"}}));
  EXPECT_EQ(*schemes.videoListColors(),
            nlohmann::json({{"video_list_text", "445566"}, {"video_list_opacity", 80}}));
  EXPECT_EQ(*schemes.settingsColors(), nlohmann::json({{"settings_background", "778899"}}));

  auto defaults = fnd::UserDefaults::standard();
  EXPECT_EQ(*defaults->objectForKey("DWHeaderColors"), header);
  // A specifier lookup puts the scheme's prefix in front, so "background" reads
  // "header_background".
  EXPECT_EQ(schemes.headerColorForSpecifier("background"), colorWithHexString("102030"));
  EXPECT_EQ(schemes.menuColorForSpecifier("channel_text"), colorWithHexString("FEFEFE"));
  // The stored "abcd#ef" gives gray rather than a parsed colour.
  EXPECT_EQ(schemes.videoColorForSpecifier("tab"), gfx::Color::grayColor());
  EXPECT_EQ(schemes.videoListColorForSpecifier("text"), colorWithHexString("445566"));
  EXPECT_EQ(schemes.settingsColorForSpecifier("background"), colorWithHexString("778899"));
  // The general lookup takes the defaults key of the scheme and the full element key.
  EXPECT_EQ(schemes.colorForUIElement("DWSettingsColors", "settings_background"), colorWithHexString("778899"));

  // A later description replaces every scheme whole.
  schemes.parseColorSchema({{"menu_background", "222222"}});
  // The header scheme is now an empty object, so its lookup falls back to the default 333333.
  EXPECT_EQ(*defaults->objectForKey("DWHeaderColors"), nlohmann::json::object());
  EXPECT_EQ(schemes.headerColorForSpecifier("background"), colorWithHexString("333333"));
  EXPECT_EQ(schemes.menuColorForSpecifier("background"), colorWithHexString("222222"));
}

TEST_F(DWColorSchemesTest, LookupsWithoutSchemesGiveTheDefaults) {
  EXPECT_EQ(schemes.headerColorForSpecifier("text"), colorWithHexString("333333"));
  EXPECT_EQ(schemes.leadingColor(), colorWithHexString("333333"));
  EXPECT_EQ(schemes.backgroundColor(), colorWithHexString("5C5C5C"));
  // No description was parsed, so no scheme is held in memory.
  EXPECT_FALSE(schemes.headerColors().has_value());
  schemes.setLeadingColor("ABCDEF");
  schemes.setBackgroundColor("FEDCBA");
  EXPECT_EQ(schemes.leadingColor(), colorWithHexString("ABCDEF"));
  EXPECT_EQ(schemes.backgroundColor(), colorWithHexString("FEDCBA"));
}

TEST_F(DWColorSchemesTest, SettersWriteDefaultsButNotThisRunsFields) {
  schemes.setMenuColors({{"menu_background", "010203"}});
  // The setter writes only the defaults; the in-memory scheme stays empty, while lookups that read
  // the defaults see the colour.
  EXPECT_FALSE(schemes.menuColors().has_value());
  EXPECT_EQ(DWColorForUIElement("DWMenuColors", "menu_background"), colorWithHexString("010203"));
  // A fresh store (next run) still sees the stored colours.
  DWColorSchemes next;
  EXPECT_EQ(next.menuColorForSpecifier("background"), colorWithHexString("010203"));
}

// Every scheme and colour one description sets reaches the defaults file in
// one write, however many keys it has.
TEST_F(DWColorSchemesTest, OneDescriptionIsWrittenOnce) {
  int writes = 0;
  // Counts each replacement of the defaults file; the hook returns true every time.
  fnd::AtomicFile::setBeforeRenameHook([&](const std::filesystem::path&) {
    ++writes;
    return true;
  });
  nlohmann::json description = nlohmann::json::object();
  const char* prefixes[] = {"header_", "menu_", "video_detail_", "video_list_", "settings_"};
  // Ten rows under five prefixes give 50 keys, with values "102030" through "102039".
  for (int row = 0; row < 10; ++row)
    for (const char* prefix : prefixes) description[prefix + std::to_string(row)] = "10203" + std::to_string(row);
  schemes.parseColorSchema(description);
  schemes.setLeadingColor("ABCDEF");
  schemes.setBackgroundColor("FEDCBA");
  // The parse and both setters are queued, with no write yet.
  EXPECT_EQ(writes, 0);  // not before the turn ends
  runUntilIdle();
  EXPECT_EQ(writes, 1);

  // A separate store over the same file reads what actually reached the disk, not the in-memory
  // copy.
  fnd::UserDefaults stored(fnd::UserDefaults::standard()->path());
  EXPECT_EQ(stored.objectForKey("DWMenuColors")->size(), 10u);
  EXPECT_EQ(stored.objectForKey("DWSettingsColors")->size(), 10u);
  EXPECT_EQ(stored.stringForKey(kDWBackgroundColorKey), "FEDCBA");
}

TEST_F(DWColorSchemesTest, VideoListOpacity) {
  // -1 stands for no opacity given.
  EXPECT_EQ(schemes.videoListOpacity(), -1);
  struct Case {
    nlohmann::json value;
    long long expected;
  };
  // Numbers and numeric texts are divided by 100 and truncated, so "80" gives 0, 199 gives 1, 250
  // gives 2 and -150 gives -1. Text that is not a number reads as 0, while empty text and null
  // give -1.
  const Case cases[] = {{"80", 0}, {"100", 1}, {100, 1}, {99, 0}, {250, 2}, {199, 1},
                        {"", -1}, {nullptr, -1}, {"abc", 0}, {-150, -1}};
  for (const auto& c : cases) {
    schemes.parseColorSchema({{"video_list_opacity", c.value}});
    EXPECT_EQ(schemes.videoListOpacity(), c.expected) << c.value.dump();
  }
  // A description without the opacity key resets it to -1.
  schemes.parseColorSchema({{"video_list_text", "123456"}});
  EXPECT_EQ(schemes.videoListOpacity(), -1);
  // Stored opacity of an earlier run does not count.
  DWColorSchemes next;
  // Opacity is never restored from the defaults.
  EXPECT_EQ(next.videoListOpacity(), -1);
}

TEST_F(DWColorSchemesTest, ShadesBrightenDarkColoursAndDarkenLightOnes) {
  // nil stands for the background colour 5C5C5C (dark): brightened by 1.75.
  const gfx::Color four = schemes.shiftFourShadesWithColor(std::nullopt);
  EXPECT_NEAR(four.brightness(), 0x5C / 255.0 * 1.75, 1e-6);
  // 0x5C is 92, and 92 × 1.75 = 161, which is 0xA1.
  EXPECT_NEAR(four.red8(), 0xA1, 1);
  // A brightness that would pass 1 stays at 1.
  EXPECT_NEAR(schemes.shiftFiveShadesWithColor(colorWithHexString("7A7A7A")).brightness(), 0x7A / 255.0 * 1.99,
              1e-6);
  // 124 × 1.99 ≈ 246.8 out of 255, just under 1, so nothing is capped.
  EXPECT_NEAR(schemes.shiftFiveShadesWithColor(colorWithHexString("7C0000")).brightness(), 0x7C / 255.0 * 1.99,
              1e-6);
  // 192/255 × 1.99 ≈ 1.50, so the result is capped at 1.
  EXPECT_DOUBLE_EQ(schemes.shiftFiveShadesWithColor(colorWithHexString("0000C0")).brightness(), 1.0);

  // Light colours: one to five shades give darker and darker results.
  const gfx::Color light = colorWithHexString("E0C0A0");
  const double shades[] = {
      schemes.shiftOneShadeWithColor(light).brightness(),   schemes.shiftTwoShadesWithColor(light).brightness(),
      schemes.shiftThreeShadesWithColor(light).brightness(), schemes.shiftFourShadesWithColor(light).brightness(),
      schemes.shiftFiveShadesWithColor(light).brightness(),
  };
  double previous = light.brightness();
  for (double b : shades) {
    EXPECT_LT(b, previous);
    previous = b;
  }
  // Shading changes brightness only; the hue is kept.
  EXPECT_NEAR(schemes.shiftThreeShadesWithColor(light).hue(), light.hue(), 1e-9);
}

}  // namespace
