/*
 * Tests ui::HeightIndex, which keeps item heights, offsets and point-to-item lookup, against
 * Model, a list that sums heights on every question. Unmeasured items count at the estimate given
 * to reset; setHeight marks an item measured, and insert and erase add estimated items or drop
 * items. expectSame compares count, total, offsets, heights, measured flags and lookups at random
 * items.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ui/HeightIndex.h"

namespace {

// The plain model: one height per item, summed on every question.
struct Model {
  std::vector<double> heights;
  std::vector<bool> measured;
  double estimate = 0;
  double offset(long i) const {
    double y = 0;
    for (long k = 0; k < i; ++k) y += heights[static_cast<std::size_t>(k)];
    return y;
  }
  // A point belongs to the item whose top is at or above it and whose bottom is below it;
  // zero-height items never match. Points past the end give the count, and points below zero give
  // -1.
  long indexAt(double y) const {
    if (y < 0 || heights.empty()) return -1;
    double top = 0;
    for (std::size_t k = 0; k < heights.size(); ++k) {
      if (y >= top && y < top + heights[k]) return static_cast<long>(k);
      top += heights[k];
    }
    return static_cast<long>(heights.size());
  }
};

void expectSame(const ui::HeightIndex& index, const Model& model, std::mt19937& random) {
  const auto n = static_cast<long>(model.heights.size());
  ASSERT_EQ(index.count(), n);
  EXPECT_EQ(index.total(), model.offset(n));
  std::uniform_int_distribution<long> item(0, std::max(0L, n - 1));
  for (int probe = 0; probe < 20 && n > 0; ++probe) {
    const long i = item(random);
    SCOPED_TRACE(i);
    EXPECT_EQ(index.offset(i), model.offset(i));
    EXPECT_EQ(index.height(i), model.heights[static_cast<std::size_t>(i)]);
    EXPECT_EQ(index.isMeasured(i), model.measured[static_cast<std::size_t>(i)]);
    // The item at its own top, at its middle, and just above it.
    const double top = model.offset(i);
    // Just above the top belongs to the previous item, or to none for item 0.
    for (double y : {top, top + model.heights[static_cast<std::size_t>(i)] / 2, top - 0.5})
      EXPECT_EQ(index.indexAt(y), model.indexAt(y)) << "at " << y;
  }
  EXPECT_EQ(index.indexAt(-1), -1);
  // The total itself is one past the last item, so it maps to the count.
  EXPECT_EQ(index.indexAt(model.offset(n)), n);
}

TEST(HeightIndexTest, UnmeasuredItemsCountAtTheEstimateAndCostNoLookupTime) {
  ui::HeightIndex index;
  index.reset(100000, 44);
  EXPECT_EQ(index.total(), 4400000);
  // 44 × 99999 + 43 is the last point of the last item.
  EXPECT_EQ(index.indexAt(44 * 99999 + 43), 99999);
  EXPECT_FALSE(index.isMeasured(5));
  index.setHeight(5, 100);
  EXPECT_TRUE(index.isMeasured(5));
  // Items 0 to 4 add 5 × 44 and item 5 adds 100, which is 6 × 44 + 56.
  EXPECT_EQ(index.offset(6), 6 * 44 + 56);
  // 5 × 44 + 99 is the last point of item 5, now 100 high.
  EXPECT_EQ(index.indexAt(5 * 44 + 99), 5);
  EXPECT_EQ(index.total(), 4400056);
}

TEST(HeightIndexTest, ItemsOfHeightZeroHoldNoPoint) {
  ui::HeightIndex index;
  index.reset(5, 10);
  for (long i : {0L, 1L, 3L}) index.setHeight(i, 0);
  // Items 0 and 1 are empty, so y = 0 falls in item 2 (0 to 10); item 3 is empty, so y = 10 falls
  // in item 4.
  EXPECT_EQ(index.indexAt(0), 2);
  EXPECT_EQ(index.indexAt(10), 4);
  EXPECT_EQ(index.offset(4), 10);
  index.reset(600, 0);  // nothing shown at all
  // With every height zero, no item holds a point, and y = 0 reads as past the end.
  EXPECT_EQ(index.indexAt(0), 600);
}

// Random measures, inserts and erasures across block boundaries against the
// plain model.
TEST(HeightIndexTest, AgreesWithAPlainListThroughEdits) {
  std::mt19937 random(7);
  for (double estimate : {0.0, 44.0}) {
    SCOPED_TRACE(estimate);
    ui::HeightIndex index;
    Model model;
    index.reset(1500, estimate);
    model.heights.assign(1500, estimate);
    model.measured.assign(1500, false);
    for (int step = 0; step < 400; ++step) {
      const auto n = static_cast<long>(model.heights.size());
      const int op = static_cast<int>(random() % 10);
      if (op < 6 && n > 0) {
        const long i = static_cast<long>(random() % static_cast<unsigned>(n));
        // Zero heights are included so empty items mix with measured ones.
        const double h = static_cast<double>(random() % 4) * 15;  // 0, 15, 30, 45
        index.setHeight(i, h);
        model.heights[static_cast<std::size_t>(i)] = h;
        model.measured[static_cast<std::size_t>(i)] = true;
      } else if (op < 8) {
        const long at = static_cast<long>(random() % static_cast<unsigned>(n + 1));
        // Every fiftieth step inserts up to 700 items, and every fortieth erase below drops up to
        // 600.
        const long count = 1 + static_cast<long>(random() % (step % 50 == 0 ? 700 : 5));
        index.insert(at, count);
        model.heights.insert(model.heights.begin() + at, static_cast<std::size_t>(count), estimate);
        model.measured.insert(model.measured.begin() + at, static_cast<std::size_t>(count), false);
      } else if (n > 0) {
        const long at = static_cast<long>(random() % static_cast<unsigned>(n));
        const long count = std::min(n - at, 1 + static_cast<long>(random() % (step % 40 == 0 ? 600 : 4)));
        index.erase(at, count);
        model.heights.erase(model.heights.begin() + at, model.heights.begin() + at + count);
        model.measured.erase(model.measured.begin() + at, model.measured.begin() + at + count);
      }
      SCOPED_TRACE(step);
      expectSame(index, model, random);
      // Stops at the first disagreement so one fault does not flood the output.
      if (HasFailure()) return;
    }
  }
}

}  // namespace
