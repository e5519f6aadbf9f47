/*
 * Keeps the page count at zero or more and the current page inside it. Every change asks for a
 * redraw.
 */
#include "ui/PageControl.h"

#include <algorithm>

namespace ui {

void PageControl::setNumberOfPages(long pages) {
  pages_ = std::max(0L, pages);
  // Re-clamps the current page against the new count. With current page 4, setting 3 pages moves
  // it to 2.
  setCurrentPage(current_);
  setNeedsDisplay();
}

void PageControl::setCurrentPage(long page) {
  // The max keeps the upper bound at least 0, so std::clamp's bounds stay ordered when there are
  // no pages; the page becomes 0.
  current_ = std::clamp(page, 0L, std::max(0L, pages_ - 1));
  setNeedsDisplay();
}

gfx::Size PageControl::sizeForNumberOfPages(long pages) const {
  return {static_cast<double>(std::max(0L, pages)) * kDotSpacing, kDotSpacing};
}

std::string PageControl::dumpDescription() const {
  if (!showsDots()) return "no pages";
  return "page " + std::to_string(current_ + 1) + " of " + std::to_string(pages_);
}

}  // namespace ui
