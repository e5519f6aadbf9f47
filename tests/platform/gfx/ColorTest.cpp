/*
 * Checks that gfx::Color keeps grey (white plus alpha) and RGB colours as separate spaces.
 * Equality compares the space as well as the values, and grey answers RGB and HSB queries by
 * conversion. HSB values rebuilt through Color::hsb give back RGB colours, and out-of-range
 * components are clamped. ColorTestPeer::space reads the stored space, which has no public getter
 * here.
 */
#include <gtest/gtest.h>

#include "gfx/Color.h"
#include "gfx/testing/ColorTestPeer.h"

namespace {

using gfx::Color;

// Equal-looking colours differ when one is grey and one is RGB. A default-constructed Color equals
// clearColor.
TEST(ColorTest, GreyIsNotEqualToSameLookingRgb) {
  EXPECT_NE(Color::white(0.5), Color::rgb(0.5, 0.5, 0.5));
  EXPECT_EQ(Color::white(0.5), Color::grayColor());
  EXPECT_EQ(Color::rgb(1, 0, 0), Color::redColor());
  EXPECT_NE(Color::rgb(1, 0, 0), Color::rgb(1, 0, 0, 0.5));
  EXPECT_EQ(Color::blackColor(), Color::white(0));
  EXPECT_EQ(Color(), Color::clearColor());
}

TEST(ColorTest, GreyConvertsToRgbAndHsb) {
  double r, g, b, a;
  ASSERT_TRUE(Color::white(0.25, 0.5).getRed(r, g, b, a));
  EXPECT_EQ(r, 0.25);
  EXPECT_EQ(g, 0.25);
  EXPECT_EQ(b, 0.25);
  EXPECT_EQ(a, 0.5);
  double h, s, v;
  ASSERT_TRUE(Color::white(0.25).getHue(h, s, v, a));
  EXPECT_EQ(h, 0);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(v, 0.25);
  double w = -1;
  EXPECT_TRUE(Color::white(0.75, 0.1).getWhite(w, a));
  EXPECT_EQ(w, 0.75);
  w = -1;
  // An RGB colour with equal channels still is not grey: getWhite fails and leaves w at -1. Null
  // output pointers are skipped, as the last getRed call shows.
  EXPECT_FALSE(Color::rgb(0.75, 0.75, 0.75).getWhite(&w, nullptr));
  EXPECT_EQ(w, -1);
  EXPECT_TRUE(Color::rgb(1, 0, 0).getRed(nullptr, nullptr, nullptr, &a));
}

// Hue is in turns (0..1), not degrees: pure green is 1/3.
struct HsbCase {
  double r, g, b;
  double h, s, v;
};

TEST(ColorTest, HsbRgbRoundTrips) {
  // Traced row {0.2, 0.4, 0.6}: v = max = 0.6. s = (0.6 - 0.2) / 0.6 = 2/3. Blue is the max, so h
  // = (4 + (0.2 - 0.4) / 0.4) / 6 = 7/12. Black gives hue and saturation 0.
  const HsbCase cases[] = {
      {1, 0, 0, 0, 1, 1},
      {0, 1, 0, 1.0 / 3, 1, 1},
      {0, 0, 1, 2.0 / 3, 1, 1},
      {1, 1, 0, 1.0 / 6, 1, 1},
      {1, 0, 1, 5.0 / 6, 1, 1},
      {0.5, 0.25, 0.25, 0, 0.5, 0.5},
      {0x5C / 255.0, 0x5C / 255.0, 0x5C / 255.0, 0, 0, 0x5C / 255.0},
      {0.2, 0.4, 0.6, 7.0 / 12, 2.0 / 3, 0.6},
      {0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Color::rgb(c.r, c.g, c.b).toString());
    double h, s, v, a;
    ASSERT_TRUE(Color::rgb(c.r, c.g, c.b, 0.3).getHue(h, s, v, a));
    EXPECT_NEAR(h, c.h, 1e-12);
    EXPECT_NEAR(s, c.s, 1e-12);
    EXPECT_NEAR(v, c.v, 1e-12);
    EXPECT_EQ(a, 0.3);
    Color back = Color::hsb(h, s, v, a);
    EXPECT_EQ(gfx::ColorTestPeer::space(back), gfx::ColorSpace::RGB);
    EXPECT_NEAR(back.red(), c.r, 1e-12);
    EXPECT_NEAR(back.green(), c.g, 1e-12);
    EXPECT_NEAR(back.blue(), c.b, 1e-12);
    EXPECT_EQ(back.alpha(), 0.3);
  }
}

TEST(ColorTest, BrightnessShiftKeepsHueSaturationAlpha) {
  // The shade helpers multiply the HSB brightness: 5C5C5C by 1.75 is A1A1A1.
  Color c = Color::rgb(0x5C / 255.0, 0x5C / 255.0, 0x5C / 255.0);
  double h, s, v, a;
  ASSERT_TRUE(c.getHue(h, s, v, a));
  Color lighter = Color::hsb(h, s, std::min(v * 1.75, 1.0), a);
  EXPECT_EQ(lighter.red8(), 0xA1);
  Color teal = Color::rgb(0.1, 0.5, 0.4, 0.8);
  ASSERT_TRUE(teal.getHue(h, s, v, a));
  Color darker = Color::hsb(h, s, v * 0.6, a);
  EXPECT_NEAR(darker.hue(), teal.hue(), 1e-12);
  EXPECT_NEAR(darker.saturation(), teal.saturation(), 1e-12);
  EXPECT_NEAR(darker.brightness(), 0.3, 1e-12);
  EXPECT_EQ(darker.alpha(), 0.8);
}

// rgb clamps each component to 0..1, so (2, -1, 0.5, 3) becomes (1, 0, 0.5, 1). withAlphaComponent
// keeps a grey colour grey.
TEST(ColorTest, AlphaAndClamping) {
  Color c = Color::rgb(0.1, 0.2, 0.3).withAlphaComponent(0.4);
  EXPECT_EQ(c, Color::rgb(0.1, 0.2, 0.3, 0.4));
  EXPECT_EQ(gfx::ColorTestPeer::space(Color::white(1).withAlphaComponent(0)), gfx::ColorSpace::Grey);
  EXPECT_EQ(Color::rgb(2, -1, 0.5, 3), Color::rgb(1, 0, 0.5, 1));
  EXPECT_EQ(Color::rgba8(255, 128, 0).green8(), 128);
  EXPECT_EQ(Color::rgb(1, 0.5, 0).alpha8(), 255);
}

}  // namespace
