#include "sdk/Common/DWColorFunctions.h"

#include <gtest/gtest.h>

#include "fnd/Device.h"
#include "fnd/UserDefaults.h"
#include "support/PlatformTest.h"

namespace {

class DWColorFunctionsTest : public testing_support::PlatformTest {};

gfx::Color hex8(unsigned r, unsigned g, unsigned b) {
  return gfx::Color::rgb(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                         static_cast<float>(b) / 255.0f, 1);
}

struct HexCase {
  const char* text;
  bool grey;
  unsigned r, g, b;
};

TEST_F(DWColorFunctionsTest, ParsesHexTexts) {
  const HexCase cases[] = {
      {"38536E", false, 0x38, 0x53, 0x6E},
      {"38536e", false, 0x38, 0x53, 0x6E},
      {" 0x38536E ", false, 0x38, 0x53, 0x6E},
      {"\n0X0a0B0c\t", false, 0x0A, 0x0B, 0x0C},
      {"F", false, 0xFF, 0xFF, 0xFF},
      {"333", false, 0x33, 0x33, 0x33},
      {"aaa", false, 0xAA, 0xAA, 0xAA},
      {"1G2H3Z", false, 0x01, 0x02, 0x03},  // each pair read as far as its digits go
      {"G11111", false, 0x00, 0x11, 0x11},  // a pair starting with no digit is 0
      {"abc", true, 0, 0, 0},
      {"", true, 0, 0, 0},
      {"   ", true, 0, 0, 0},
      {"#FFFFFF", true, 0, 0, 0},  // "#" is not removed here
      {"1234567", true, 0, 0, 0},
      {"0x", true, 0, 0, 0},
      {"0x1234", true, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    gfx::Color expected = c.grey ? gfx::Color::grayColor() : hex8(c.r, c.g, c.b);
    EXPECT_EQ(colorWithHexString(c.text), expected);
  }
}

TEST_F(DWColorFunctionsTest, LeadingAndBackgroundColoursFallBackToDefaults) {
  EXPECT_EQ(DWLeadingColor(), hex8(0x33, 0x33, 0x33));
  EXPECT_EQ(DWBackgroundColor(), hex8(0x5C, 0x5C, 0x5C));
  auto defaults = fnd::UserDefaults::standard();
  defaults->setString("DWLeadingColor", "102030");
  defaults->setString("DWBackgroundColor", "A0B0C0");
  EXPECT_EQ(DWLeadingColor(), hex8(0x10, 0x20, 0x30));
  EXPECT_EQ(DWBackgroundColor(), hex8(0xA0, 0xB0, 0xC0));
}

TEST_F(DWColorFunctionsTest, ElementLookupFallsBackWhenSchemeOrElementIsMissing) {
  EXPECT_EQ(DWColorForUIElement("DWMenuColors", "menu_background"), hex8(0x33, 0x33, 0x33));
  fnd::UserDefaults::standard()->setObject(
      "DWMenuColors", {{"menu_background", "ABCDEF"}, {"menu_sticky", 12}});
  EXPECT_EQ(DWColorForUIElement("DWMenuColors", "menu_background"), hex8(0xAB, 0xCD, 0xEF));
  EXPECT_EQ(DWColorForUIElement("DWMenuColors", "menu_text"), hex8(0x33, 0x33, 0x33));
  EXPECT_EQ(DWColorForUIElement("DWMenuColors", "menu_sticky"), hex8(0x33, 0x33, 0x33));
  EXPECT_EQ(DWColorForUIElement("DWHeaderColors", "menu_background"), hex8(0x33, 0x33, 0x33));
}

TEST_F(DWColorFunctionsTest, BrightnessThresholdChoosesTextColour) {
  struct Case {
    gfx::Color background;
    bool dark;
  };
  const Case cases[] = {
      {colorWithHexString("808080"), false},  // 128
      {colorWithHexString("7D7D7D"), false},  // exactly 125
      {colorWithHexString("7C7C7C"), true},   // 124
      {colorWithHexString("000000"), true},
      {colorWithHexString("FFFFFF"), false},
      {colorWithHexString("FFFF00"), false},  // (299 + 587) × 255 / 1000 = 225.9
      {colorWithHexString("0000FF"), true},   // 29.07
      {gfx::Color::white(0.5), false},        // grey level used for all three
      {gfx::Color::white(0.2), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.background.toString());
    EXPECT_EQ(DWIsDarkColor(c.background), c.dark);
    EXPECT_EQ(DWTextColorFromBackgroundColor(c.background),
              c.dark ? gfx::Color::whiteColor() : gfx::Color::blackColor());
  }
  EXPECT_DOUBLE_EQ(DWPerceivedBrightness(colorWithHexString("808080")), 128);
}

// The status bar over the header: dark text (0) on a light header; white
// text on a dark one, 1 from system 7 on and 2 before it.
TEST_F(DWColorFunctionsTest, StatusBarStyleFromTheHeaderColour) {
  struct Case {
    const char* name;
    gfx::Color header;
    const char* system;
    int style;
  };
  const Case cases[] = {
      {"white", gfx::Color::whiteColor(), "9.3", 0},
      {"light grey as RGB", colorWithHexString("D0D0D0"), "9.3", 0},
      {"yellow", colorWithHexString("FFFF00"), "9.3", 0},
      {"brightness 125", colorWithHexString("7D7D7D"), "9.3", 0},
      {"brightness 124", colorWithHexString("7C7C7C"), "9.3", 1},
      {"black", gfx::Color::blackColor(), "9.3", 1},
      {"navy", colorWithHexString("14285A"), "7.0", 1},
      {"dark grey level", gfx::Color::white(0.1), "8.4", 1},
      {"black before system 7", gfx::Color::blackColor(), "6.1", 2},
      {"white before system 7", gfx::Color::whiteColor(), "6.1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto profile = fnd::DeviceProfile::phone();
    profile.systemVersion = c.system;
    fnd::Device::setCurrent(profile);
    EXPECT_EQ(DWStatusBarStyleForHeaderColor(c.header), c.style);
  }
}

TEST_F(DWColorFunctionsTest, LighterAndDarkerScaleBrightnessOnly) {
  const gfx::Color c = gfx::Color::hsb(0.6, 0.5, 0.4, 0.7);
  const gfx::Color lighter = DWLighterColorFromColor(c, 1.5f);
  EXPECT_NEAR(lighter.brightness(), 0.6, 1e-9);
  EXPECT_NEAR(lighter.hue(), 0.6, 1e-9);
  EXPECT_NEAR(lighter.saturation(), 0.5, 1e-9);
  EXPECT_DOUBLE_EQ(lighter.alpha(), 0.7);
  EXPECT_NEAR(DWLighterColorFromColor(c, 4.0f).brightness(), 1.0, 1e-12);  // capped
  const gfx::Color darker = DWDarkerColorFromColor(c, 0.6f);
  EXPECT_NEAR(darker.brightness(), 0.24, 1e-6);
  EXPECT_NEAR(darker.hue(), 0.6, 1e-9);
  EXPECT_DOUBLE_EQ(darker.alpha(), 0.7);
}

}  // namespace
