#pragma once
// Heights of a run of items (a table's headers, rows and footers) and their
// running sums, so that the top of an item and the item at a point are found
// in logarithmic time, whatever the length of the run.
//
// Items are kept in blocks of about kBlock items, with the blocks' heights
// (as departures from the estimate) summed in a Fenwick tree: measuring an item, the top of an item and the item
// at a point each cost a logarithm of the number of blocks plus a scan within
// one block. An item that was never measured counts at the estimate given to
// reset(); a block none of whose items was measured keeps no per-item
// storage, so a list of 100,000 rows at an estimated height costs a few
// hundred block records until rows are measured. Inserts and erasures touch
// one block, then rebuild the block sums (a few hundred additions).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ui {

class HeightIndex {
public:
  static constexpr long kBlock = 256;

  // `count` unmeasured items at `estimate` (negative counts as 0).
  void reset(long count, double estimate);
  long count() const { return count_; }
  double estimate() const { return estimate_; }

  bool isMeasured(long i) const;
  double height(long i) const;
  void setHeight(long i, double h);
  // Inserts `n` unmeasured items before item `at` (0 ≤ at ≤ count()).
  void insert(long at, long n);
  // Removes items [at, at + n) (clipped to the run).
  void erase(long at, long n);

  // Top of item i, for 0 ≤ i ≤ count(); offset(count()) is total().
  double offset(long i) const;
  double total() const;
  // The item whose span [offset(i), offset(i) + height(i)) holds y; items of
  // height 0 hold no point. -1 above the first item, count() past the last.
  long indexAt(double y) const;

private:
  struct Block {
    long count = 0;
    double sum = 0;
    bool stored = false;  // else every item is unmeasured, at the estimate
    std::vector<double> heights;
    std::vector<std::uint8_t> measured;
    // tops[i]: top of item i from the block's top (count + 1 entries); the
    // entries after staleFrom are out of date.
    mutable std::vector<double> tops;
    mutable long staleFrom = 0;
  };

  // The block holding item i (0 <= i < count()) and i's place in it.
  std::size_t blockOf(long i, long* local) const;
  void materialize(Block& b);
  double localTop(const Block& b, long local) const;
  // Blocks' departures from their estimate, summed in a Fenwick tree
  // (1-based), and the first item of each block, rebuilt after a change of
  // the blocks. A reset leaves every departure 0.
  void rebuild();
  long firstOfBlock(std::size_t k) const {  // k may be the block count
    if (!uniform_) return firsts_[k];
    const long first = static_cast<long>(k) * kBlock;
    return first < count_ ? first : count_;
  }
  void addToBlock(std::size_t k, double delta);
  double blocksAbove(std::size_t k) const;
  void split(std::size_t k);

  long count_ = 0;
  double estimate_ = 0;
  double total_ = 0;
  std::vector<Block> blocks_;
  std::vector<double> tree_;
  // Every block holds kBlock items but the last: the block of an item is
  // found by division. Otherwise by binary search over firsts_.
  bool uniform_ = true;
  std::vector<long> firsts_;
};

}  // namespace ui
