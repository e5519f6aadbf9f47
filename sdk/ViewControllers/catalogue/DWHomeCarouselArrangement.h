#pragma once
// The home carousel's wrap-around arrangement and its clock.
//
// With m featured videos F1 … Fm the page keeps them in wrapped order
// Fm, F1, …, Fm, F1. The carousel has P pages (m, plus one for the banner
// tile when the home has a banner) and P + 2 items; page k is shown by item
// k + 1, and items 0 and P + 1 are the copies that let the strip run round
// without a visible jump:
//
//   item        without a banner        with a banner
//   0           Fm (copy)               Fm (copy)
//   1           F1, page 0              banner, page 0
//   2 … m       video i                 video i − 1
//   m + 1       F1 (copy)               Fm, the last page
//   m + 2       —                       banner (copy)
//
// Without any video there is no arrangement: no page, no item, no tick.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "sdk/DataObjects/DWVideo.h"

class DWHomeCarouselArrangement {
public:
  // A tick advances the carousel once the count has reached this.
  static constexpr std::int32_t kTicksPerAdvance = 4;
  // The count that holds the carousel (while dragged, off screen, under the menu).
  static constexpr std::int32_t kHoldCount = -999;

  // Fm, F1 … Fm, F1; empty without videos.
  static std::vector<std::shared_ptr<DWVideo>> wrappedOrder(const std::vector<std::shared_ptr<DWVideo>>& featured);

  // `wrappedCount` entries in wrapped order (0, or m + 2).
  DWHomeCarouselArrangement(std::size_t wrappedCount, bool hasBanner);

  bool isEmpty() const { return videos_ == 0; }
  long pageCount() const;
  long itemCount() const;
  bool isBannerItem(long item) const;
  // Where in the wrapped list the video of an item is; none for a banner
  // item and for an item that does not exist.
  std::optional<std::size_t> videoIndexForItem(long item) const;

  // One tick of the 1-second timer.
  struct Tick {
    std::int32_t timerCount = 0;
    // The item to scroll to (animated), and the page the dots show then.
    std::optional<long> scrollToItem;
    long page = 0;
  };
  // The count goes up by one; when it was at least 4 it restarts at 0 and
  // the carousel heads for item p + 2, the dots for page p + 1 (0 after the
  // last page). Nothing advances without pages.
  Tick tick(std::int32_t timerCount, long currentPage) const;

  // The page a resting offset shows: ⌊x⌋ ÷ ⌊width⌋ − 1, within the pages.
  long pageAtOffset(double x, double width) const;

private:
  std::size_t videos_;
  bool hasBanner_;
};

// The wrap step at the end of every scroll event: moving left into item 0
// jumps ahead by P pages, moving right past item P jumps back by P pages.
class DWHomeCarouselWrap {
  friend class DWHomeCarouselWrapTestPeer;
public:
  // The new offset after a jump (the caller sets it), or none. The first
  // call only records the offset.
  std::optional<double> step(double x, double width, long pageCount);
  void reset() { last_.reset(); }

private:
  std::optional<double> last_;
};
