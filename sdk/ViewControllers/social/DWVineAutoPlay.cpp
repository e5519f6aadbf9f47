/*
 * Implements the two rules declared with DWVineAutoPlay: a reference line drawn from a row's frame
 * when the list hands the row out, and the choice of that row once the visible area has moved far
 * enough past the line.
 */
#include "sdk/ViewControllers/social/DWVineAutoPlay.h"

double DWVineAutoPlay::referenceLine(long lastRow, long row, const gfx::Rect& cellFrame, const gfx::Rect& listBounds) {
  if (lastRow < row) return cellFrame.minY() > 0 ? cellFrame.minY() : listBounds.minY() + listBounds.height();
  return cellFrame.minY() > 0 ? cellFrame.maxY() - kUpLineInset : listBounds.minY();
}

std::optional<long> DWVineAutoPlay::choice(long current, long preparing, long playing, float line, double visibleTop,
                                           double visibleHeight) {
  const auto offset = [line](double by) { return static_cast<double>(line + static_cast<float>(by)); };
  if (current != playing && visibleTop + visibleHeight > offset(kDownDistance) && preparing < current)
    return current;
  if (current != playing && visibleTop < offset(-kUpDistance) && preparing > current) return current;
  if (current < playing && visibleTop < offset(-kUpPastPlayerDistance) && current < preparing) return current;
  return std::nullopt;
}
