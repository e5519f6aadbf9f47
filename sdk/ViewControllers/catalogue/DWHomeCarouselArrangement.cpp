/*
 * Works out the home carousel's wrap-around layout from the number of wrapped entries and whether
 * there is a banner tile: its pages, its items, which items are banners, which wrapped index each
 * item shows, the timer's advance and the page at a resting offset. Every answer is computed from
 * the two stored values, so an arrangement can be rebuilt whenever the list changes.
 * DWHomeCarouselWrap is the only part with state: it keeps the last scroll offset between events,
 * so the caller can move the strip by one whole span when it runs onto a copy item.
 */
#include "sdk/ViewControllers/catalogue/DWHomeCarouselArrangement.h"

#include <algorithm>
#include <cmath>

std::vector<std::shared_ptr<DWVideo>> DWHomeCarouselArrangement::wrappedOrder(
    const std::vector<std::shared_ptr<DWVideo>>& featured) {
  // Without videos there are no copies either, and an arrangement built from size 0 is empty.
  if (featured.empty()) return {};
  std::vector<std::shared_ptr<DWVideo>> wrapped;
  wrapped.reserve(featured.size() + 2);
  // Example: F1, F2, F3 gives F3, F1, F2, F3, F1 (size 5), with one copy at each end.
  wrapped.push_back(featured.back());
  wrapped.insert(wrapped.end(), featured.begin(), featured.end());
  wrapped.push_back(featured.front());
  return wrapped;
}

DWHomeCarouselArrangement::DWHomeCarouselArrangement(std::size_t wrappedCount, bool hasBanner)
    : videos_(wrappedCount >= 3 ? wrappedCount - 2 : 0), hasBanner_(hasBanner) {}

long DWHomeCarouselArrangement::pageCount() const {
  if (isEmpty()) return 0;
  return static_cast<long>(videos_) + (hasBanner_ ? 1 : 0);
}

long DWHomeCarouselArrangement::itemCount() const { return isEmpty() ? 0 : pageCount() + 2; }

bool DWHomeCarouselArrangement::isBannerItem(long item) const {
  if (isEmpty() || !hasBanner_) return false;
  // With m videos and a banner, item 1 is the banner page and item m + 2 is its copy; m = 3 gives
  // banner items 1 and 5.
  return item == 1 || item == static_cast<long>(videos_) + 2;
}

std::optional<std::size_t> DWHomeCarouselArrangement::videoIndexForItem(long item) const {
  if (item < 0 || item >= itemCount() || isBannerItem(item)) return std::nullopt;
  // Without a banner, item k shows wrapped entry k. Item 0 is the Fm copy at wrapped index 0 in
  // both layouts.
  if (!hasBanner_ || item == 0) return static_cast<std::size_t>(item);
  // After the banner, items are shifted by one: item 2 shows wrapped index 1 (F1), and item m + 1
  // shows index m (Fm).
  return static_cast<std::size_t>(item - 1);
}

DWHomeCarouselArrangement::Tick DWHomeCarouselArrangement::tick(std::int32_t timerCount, long currentPage) const {
  Tick out;
  out.timerCount = timerCount + 1;
  out.page = currentPage;
  const long pages = pageCount();
  // Below the threshold the count only rises and nothing scrolls; the hold count −999 stays below
  // it for about a thousand ticks.
  if (timerCount < kTicksPerAdvance || pages == 0) return out;
  out.timerCount = 0;
  out.scrollToItem = static_cast<std::int32_t>(currentPage + 2);
  // Example with P = 4 at page 3: the scroll heads for item 5, the end copy, and the dots go to 0
  // because 5 > 4; the wrap step then moves the strip back onto the real item.
  out.page = static_cast<unsigned long>(currentPage + 2) > static_cast<unsigned long>(pages) ? 0 : currentPage + 1;
  return out;
}

long DWHomeCarouselArrangement::pageAtOffset(double x, double width) const {
  const long w = static_cast<long>(std::trunc(width));
  if (w <= 0 || pageCount() == 0) return 0;
  // Item k + 1 shows page k. Example: x = 750 and width 375 give 2 − 1 = page 1. A rest on copy
  // item 0 clamps to page 0, and a rest on the end copy clamps to the last page.
  return std::clamp(static_cast<long>(std::trunc(x)) / w - 1, 0L, pageCount() - 1);
}

std::optional<double> DWHomeCarouselWrap::step(double x, double width, long pageCount) {
  // With no offset recorded yet there is no direction to judge, so the first event is only stored.
  if (!last_) {
    last_ = x;
    return std::nullopt;
  }
  const double last = *last_;
  const double span = width * static_cast<double>(pageCount);
  std::optional<double> jump;
  if (span > 0) {
    // Moving left inside item 0 jumps ahead onto the same spot of item P. Example: width 100 and P
    // = 3 turn x = 90 into 390. Moving right past the start of the end copy (x > span) jumps back
    // by the span, onto item 1.
    if (x < width && last > x)
      jump = x + span;
    else if (last < x && x > span)
      jump = x - span;
  }
  // The offset after the jump is stored, so the next event compares against where the strip now
  // is.
  last_ = jump.value_or(x);
  return jump;
}
