#include "sdk/ViewControllers/social/DWVineAutoPlay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DWVineAutoPlayTest, TheReferenceLineOfARowHandedOut) {
  const gfx::Rect list(0, 1000, 320, 400);  // visible from 1000 to 1400
  struct Case {
    const char* name;
    long lastRow, row;
    gfx::Rect cell;
    double line;
  } cases[] = {
      {"down, row laid out", 2, 3, {0, 1380, 320, 480}, 1380},
      {"down, row never laid out", 2, 3, {0, 0, 320, 480}, 1400},
      {"up, row laid out", 3, 2, {0, 900, 320, 480}, 1320},
      {"up, row never laid out", 3, 2, {0, 0, 320, 480}, 1000},
      {"same row again", 3, 3, {0, 900, 320, 480}, 1320},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DWVineAutoPlay::referenceLine(c.lastRow, c.row, c.cell, list), c.line) << c.name;
}

// Scrolling slowly, with c the row handed out last (its line at 1400), p the
// row chosen last and t the row that plays.
TEST(DWVineAutoPlayTest, ARowIsChosenOncePastItsLineByTheRuleForItsDirection) {
  struct Case {
    const char* name;
    long c, p, t;
    double top, height;
    std::optional<long> chosen;
  } cases[] = {
      // Down: the bottom (top + 400) must pass the line by more than 250.
      {"down, bottom 250 past: not yet", 3, 2, 2, 1250, 400, std::nullopt},
      {"down, bottom 251 past", 3, 2, 2, 1251, 400, 3},
      {"down, row already plays", 3, 2, 3, 1300, 400, std::nullopt},
      {"down, a later row was chosen", 3, 4, 2, 1300, 400, std::nullopt},
      // Up: the top must lie more than 300 above the line.
      {"up, top 300 above: not yet", 3, 4, 1, 1100, 400, std::nullopt},
      {"up, top 301 above", 3, 4, 1, 1099, 400, 3},
      {"up, an earlier row was chosen", 3, 2, 1, 1000, 400, std::nullopt},
      {"up, row already plays", 3, 4, 3, 1000, 400, std::nullopt},
      // Up past the playing row: 150 suffice.
      {"up past the player, 150 above: not yet", 3, 4, 5, 1250, 400, std::nullopt},
      {"up past the player, 151 above", 3, 4, 5, 1249, 400, 3},
      {"up past the player, chosen row above", 3, 2, 5, 1000, 400, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DWVineAutoPlay::choice(c.c, c.p, c.t, 1400.0f, c.top, c.height), c.chosen) << c.name;
}

TEST(DWVineAutoPlayTest, TheLineIsKeptInSinglePrecision) {
  // 16777217 is not a float: the line reads 16777216, and the bottom of the
  // visible area must pass 16777466.
  const float line = 16777217.0f;
  EXPECT_EQ(DWVineAutoPlay::choice(3, 2, 0, line, 16777466.5 - 400, 400), 3);
  EXPECT_EQ(DWVineAutoPlay::choice(3, 2, 0, line, 16777466.0 - 400, 400), std::nullopt);
}

}  // namespace
