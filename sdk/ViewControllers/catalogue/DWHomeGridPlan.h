#pragma once
// The arithmetic of the home page's grid of rows: how many tiles must be in
// place before the grid counts as loaded, how many tiles each row is asked
// for, and the size of a tile.
#include <cstddef>

#include "gfx/Geometry.h"

struct DWHomeGridPlan {
  // 4 with a banner, 8 without, never more than the rows.
  static long itemsCount(bool hasBanner, std::size_t rows);
  // Tiles asked of each row: every tile of one row, half each of two rows,
  // a quarter each of four, one each otherwise (integer division).
  static long tilesPerRow(long itemsCount, std::size_t rows);
  // Rows asked, from the first: those whose index is below both the tiles
  // and the rows.
  static std::size_t rowsAsked(long itemsCount, std::size_t rows);
  // Two columns of two tiles (with a banner) or four (without) in the
  // useful area, never negative.
  static gfx::Size tileSize(const gfx::Size& usefulArea, bool hasBanner);
};
