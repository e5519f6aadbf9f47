/*
 * Integer and size arithmetic for the home grid: the tile target depends on the banner and the row
 * count, each row's share depends on the target, and the tile size depends on the useful area.
 */
#include "sdk/ViewControllers/catalogue/DWHomeGridPlan.h"

#include <algorithm>

long DWHomeGridPlan::itemsCount(bool hasBanner, std::size_t rows) {
  return std::min<long>(hasBanner ? 4 : 8, static_cast<long>(rows));
}

long DWHomeGridPlan::tilesPerRow(long itemsCount, std::size_t rows) {
  switch (rows) {
    case 1: return itemsCount;
    // Example: 8 tiles over 2 rows asks 4 of each; 3 rows falls to the default of 1 each.
    case 2: return itemsCount / 2;
    case 4: return itemsCount / 4;
    default: return 1;
  }
}

std::size_t DWHomeGridPlan::rowsAsked(long itemsCount, std::size_t rows) {
  // A negative tile count asks no rows.
  return std::min(static_cast<std::size_t>(std::max(0L, itemsCount)), rows);
}

gfx::Size DWHomeGridPlan::tileSize(const gfx::Size& usefulArea, bool hasBanner) {
  // Example: a width of 326 gives (326 − 6) / 2 = 160 per tile.
  const double width = (usefulArea.width - 6) / 2;
  const double height = hasBanner ? (usefulArea.height / 2 - 6) / 2 : (usefulArea.height - 10) / 4;
  return {std::max(0.0, width), std::max(0.0, height)};
}
