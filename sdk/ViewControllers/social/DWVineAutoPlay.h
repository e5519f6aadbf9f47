#pragma once
// The Vine feed's rule for which row's video plays as the list scrolls.
//
// Each time the list hands out a post row it draws a reference line for it
// (referenceLine); as the list scrolls, the row handed out last is chosen to
// play once the visible area has moved far enough past that line (choice).
// The screen starts the chosen row's video half a second later if the
// choice still stands.
#include <optional>

#include "gfx/Geometry.h"

struct DWVineAutoPlay {
  // How far past the reference line the visible area moves before a row is
  // chosen: its bottom going down, its top going up, and its top going up
  // to a row above the one that plays.
  static constexpr double kDownDistance = 250;
  static constexpr double kUpDistance = 300;
  static constexpr double kUpPastPlayerDistance = 150;
  // Going up, the line lies this far above the row's bottom edge.
  static constexpr double kUpLineInset = 60;
  static constexpr double kStartDelay = 0.5;

  // The line for `row` handed out after `lastRow`, with the row's frame in
  // the list (origin y 0 for a row never laid out) and the list's bounds.
  // Going down (lastRow < row): the row's top, or the bottom of the visible
  // area for a row not laid out yet. Otherwise: the row's bottom − 60, or
  // the top of the visible area.
  static double referenceLine(long lastRow, long row, const gfx::Rect& cellFrame, const gfx::Rect& listBounds);

  // The row to choose, if any: `current` is the row handed out last,
  // `preparing` the row chosen last, `playing` the row whose video plays
  // (0 without a player), `line` the current row's reference line, and
  // `visibleTop` / `visibleHeight` the list's bounds.
  //   - down: current ≠ playing, bottom > line + 250 and preparing < current;
  //   - up: current ≠ playing, top < line − 300 and preparing > current;
  //   - up past the playing row: current < playing, top < line − 150 and
  //     current < preparing.
  // The line plus an offset is taken in single precision, as the line is kept.
  static std::optional<long> choice(long current, long preparing, long playing, float line, double visibleTop,
                                    double visibleHeight);
};
