/*
 * Checks the pure arithmetic behind dragging the slide-out menu. It covers when a release opens
 * the menu, how the content position is clamped, and how table scale, darkening and table offset
 * follow that position, with the slide value as divisor.
 */
#include "sdk/QXSlideOut/DW_QXSlideMechanics.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using M = DW_QXSlideMechanics;

TEST(DW_QXSlideMechanicsTest, ReleaseThresholds) {
  struct Case { double x; bool visible; bool opens; };
  // While closed, a release opens at half the divisor: 135 of 270 opens and 134 does not. While
  // open, it takes the full 270.
  const std::vector<Case> cases = {
      {134, false, false}, {135, false, true}, {0, false, false},  {320, false, true},
      {269, true, false},  {270, true, true},  {320, true, true},   {1, true, false},
  };
  for (const auto& c : cases) EXPECT_EQ(M::releaseOpens(c.x, 270, c.visible), c.opens) << c.x << " " << c.visible;
  EXPECT_TRUE(M::releaseOpens(100, 200, false));
  EXPECT_FALSE(M::releaseOpens(199, 200, true));
}

TEST(DW_QXSlideMechanicsTest, ContentIsClampedToZeroAndThreeHundredTwenty) {
  EXPECT_EQ(M::clampContentX(-15), 0);
  EXPECT_EQ(M::clampContentX(135), 135);
  EXPECT_EQ(M::clampContentX(400), 320);
  // NaN clamps to 0, the same as a negative value.
  EXPECT_EQ(M::clampContentX(std::nan("")), 0);
}

TEST(DW_QXSlideMechanicsTest, DragEffectsFollowTheContent) {
  DW_QXAnimationSettings a;
  a.slide = true;
  struct Case { double x; double scale; double alpha; double tableX; };
  // The values fit scale = 0.7 + 0.3 x / 270, capped at 1, and offset = -(1 - scale) * 270. At 135
  // that gives a scale of 0.85 and an offset of -40.5. The darkening falls from 0.7 to 0 by the
  // open position.
  const std::vector<Case> cases = {
      {0, 0.7, 0.7, -81},
      {135, 0.85, 0.2, -40.5},
      {270, 1.0, 0.0, 0},
      {320, 1.0, 0.0, 0},
  };
  for (const auto& c : cases) {
    auto e = M::dragEffects(c.x, 270.0, a);
    EXPECT_NEAR(*e.tableScale, c.scale, 1e-9) << c.x;
    EXPECT_NEAR(*e.darkAlpha, c.alpha, 1e-9) << c.x;
    EXPECT_NEAR(*e.tableX, c.tableX, 1e-9) << c.x;
  }
  a = {};
  // With shrink off and slide left at its default, only the darkening is produced.
  a.shrink = false;
  auto e = M::dragEffects(100, 270.0, a);
  EXPECT_FALSE(e.tableScale);
  EXPECT_TRUE(e.darkAlpha);
  EXPECT_FALSE(e.tableX);
}

TEST(DW_QXSlideMechanicsTest, ZeroOrNonNumericSlideValueNeverDivides) {
  for (std::optional<double> s : {std::optional<double>(), std::optional<double>(0.0), std::optional<double>(-5.0),
                                  std::optional<double>(std::numeric_limits<double>::infinity()),
                                  std::optional<double>(std::nan(""))}) {
    // An absent, zero, negative, infinite or NaN slide value falls back to 270, so the scale at
    // 135 matches the default case.
    EXPECT_EQ(M::divisorForSlideValue(s), 270);
    auto e = M::dragEffects(135, s, DW_QXAnimationSettings{});
    EXPECT_TRUE(std::isfinite(*e.tableScale));
    EXPECT_NEAR(*e.tableScale, 0.85, 1e-9);
    EXPECT_TRUE(std::isfinite(*e.darkAlpha));
  }
  EXPECT_EQ(M::divisorForSlideValue(200.0), 200);
}

TEST(DW_QXSlideMechanicsTest, ClosedAndOpenStates) {
  DW_QXAnimationSettings a;
  a.slide = true;
  // The closed state equals the drag effects at 0, and the open state has the fully open values.
  auto closed = M::closedEffects(270, a);
  EXPECT_NEAR(*closed.tableScale, 0.7, 1e-9);
  EXPECT_NEAR(*closed.darkAlpha, 0.7, 1e-9);
  EXPECT_NEAR(*closed.tableX, -81, 1e-9);
  auto open = M::openEffects(a);
  EXPECT_EQ(*open.tableScale, 1);
  EXPECT_EQ(*open.darkAlpha, 0);
  EXPECT_EQ(*open.tableX, 0);
}

}  // namespace
