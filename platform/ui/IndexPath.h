#pragma once
// The position of a row in a table, or of an item in a collection view: a
// section and an index inside it (`row` for tables, `item()` for collection
// views; both name the same number).
#include <compare>

namespace ui {

struct IndexPath {
  long section = 0;
  long row = 0;

  static IndexPath forItem(long item, long section) { return {section, item}; }
  long item() const { return row; }
  auto operator<=>(const IndexPath&) const = default;
};

}  // namespace ui
