#include "sdk/ViewControllers/catalogue/DWHomeGridPlan.h"

#include <gtest/gtest.h>

namespace {

TEST(DWHomeGridPlanTest, TilesNeededAndAskedPerRow) {
  struct Row {
    bool banner;
    std::size_t rows;
    long itemsCount;
    long tilesPerRow;
    std::size_t rowsAsked;
  };
  const Row rows[] = {
      {true, 3, 3, 1, 3},     // fewer rows than tiles: one tile a row
      {false, 12, 8, 1, 8},   // never more than 8 without a banner
      {true, 10, 4, 1, 4},    // never more than 4 with one
      {false, 3, 3, 1, 3},
      {false, 1, 1, 1, 1},    // one row: every tile of it (never more than the rows)
      {true, 2, 2, 1, 2},     // two rows: half each
      {false, 4, 4, 1, 4},    // four rows: a quarter each
      {false, 0, 0, 1, 0},
      {true, 0, 0, 1, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "banner " << r.banner << ", " << r.rows << " rows");
    const long items = DWHomeGridPlan::itemsCount(r.banner, r.rows);
    EXPECT_EQ(items, r.itemsCount);
    EXPECT_EQ(DWHomeGridPlan::tilesPerRow(items, r.rows), r.tilesPerRow);
    EXPECT_EQ(DWHomeGridPlan::rowsAsked(items, r.rows), r.rowsAsked);
  }
  // The split rule itself, for counts the page never reaches with these rows.
  EXPECT_EQ(DWHomeGridPlan::tilesPerRow(8, 1), 8);
  EXPECT_EQ(DWHomeGridPlan::tilesPerRow(8, 2), 4);
  EXPECT_EQ(DWHomeGridPlan::tilesPerRow(8, 4), 2);
  EXPECT_EQ(DWHomeGridPlan::tilesPerRow(8, 3), 1);
}

TEST(DWHomeGridPlanTest, TileSizeMakesTwoColumnsOfTwoOrFour) {
  EXPECT_EQ(DWHomeGridPlan::tileSize({320, 416}, true), gfx::Size(157, 101));
  EXPECT_EQ(DWHomeGridPlan::tileSize({320, 416}, false), gfx::Size(157, 101.5));
  EXPECT_EQ(DWHomeGridPlan::tileSize({0, 0}, false), gfx::Size(0, 0)) << "never negative";
}

}  // namespace
