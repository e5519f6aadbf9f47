/*
 * Stores item heights in blocks of about kBlock items and answers item tops and point lookups from
 * per-block sums. Each block's departure from count × estimate sits in a 1-based Fenwick tree, so
 * setHeight patches the tree in place, while insert and erase, which change block sizes, rebuild
 * it together with firsts_. A block gets per-item arrays only once one of its items is measured,
 * and caches its items' running tops, redoing them only from staleFrom on. reset must run first;
 * until an insert or erase, every block but the last is full and an item's block is found by
 * division.
 */
#include "ui/HeightIndex.h"

#include <algorithm>
#include <cmath>

namespace ui {

void HeightIndex::reset(long count, double estimate) {
  count_ = std::max(0L, count);
  estimate_ = std::max(0.0, estimate);
  // Blocks are reused: their vectors keep their capacity for the next rows
  // measured.
  blocks_.resize(static_cast<std::size_t>((count_ + kBlock - 1) / kBlock));
  // Fills blocks in order: 600 items give blocks of 256, 256 and 88, each summing count ×
  // estimate.
  long left = count_;
  for (auto& b : blocks_) {
    b.count = std::min(left, kBlock);
    b.sum = static_cast<double>(b.count) * estimate_;
    b.stored = false;
    b.heights.clear();
    b.measured.clear();
    b.staleFrom = 0;
    left -= b.count;
  }
  uniform_ = true;
  firsts_.clear();
  // Every block at its estimate: no departure from it yet.
  tree_.assign(blocks_.size() + 1, 0.0);
  total_ = static_cast<double>(count_) * estimate_;
}

// Builds the tree in linear time: each node adds its value into its parent k + (k & -k), where ~k
// + 1 is -k in unsigned arithmetic, so node 6 (binary 110) feeds node 8. total_ is re-summed from
// the block sums.
void HeightIndex::rebuild() {
  const std::size_t n = blocks_.size();
  tree_.assign(n + 1, 0.0);
  total_ = 0;
  for (std::size_t k = 1; k <= n; ++k) {
    const Block& b = blocks_[k - 1];
    tree_[k] += b.sum - static_cast<double>(b.count) * estimate_;
    total_ += b.sum;
    const std::size_t parent = k + (k & (~k + 1));
    if (parent <= n) tree_[parent] += tree_[k];
  }
  if (uniform_) {
    firsts_.clear();
    return;
  }
  // One start per block plus a final entry equal to count_, so firstOfBlock(n) is valid.
  firsts_.resize(n + 1);
  long first = 0;
  for (std::size_t k = 0; k < n; ++k) {
    firsts_[k] = first;
    first += blocks_[k].count;
  }
  firsts_[n] = first;
}

void HeightIndex::addToBlock(std::size_t k, double delta) {
  blocks_[k].sum += delta;
  total_ += delta;
  // Block k is tree node k + 1; climbing by the lowest set bit reaches every node whose range
  // covers it.
  for (std::size_t i = k + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] += delta;
}

double HeightIndex::blocksAbove(std::size_t k) const {
  // Items before block k at the estimate, plus the prefix sum of the departures of blocks 0 to k -
  // 1.
  double sum = static_cast<double>(firstOfBlock(k)) * estimate_;
  for (std::size_t i = k; i > 0; i -= i & (~i + 1)) sum += tree_[i];
  return sum;
}

std::size_t HeightIndex::blockOf(long i, long* local) const {
  if (uniform_) {
    *local = i % kBlock;
    return static_cast<std::size_t>(i / kBlock);
  }
  // Searches only the n block starts, not the final count_ entry; upper_bound minus one is the
  // last block starting at or before i.
  const auto end = firsts_.begin() + static_cast<std::ptrdiff_t>(blocks_.size());
  const auto k = static_cast<std::size_t>(std::upper_bound(firsts_.begin(), end, i) - firsts_.begin() - 1);
  *local = i - firsts_[k];
  return k;
}

void HeightIndex::materialize(Block& b) {
  if (b.stored) return;
  // New storage holds every item at the estimate, so the block's sum stays right; staleFrom 0
  // forces its tops to be built.
  b.heights.assign(static_cast<std::size_t>(b.count), estimate_);
  b.measured.assign(static_cast<std::size_t>(b.count), 0);
  b.stored = true;
  b.staleFrom = 0;
}

double HeightIndex::localTop(const Block& b, long local) const {
  if (!b.stored) return static_cast<double>(local) * estimate_;
  // tops[j] depends only on heights before j, so entries up to staleFrom stay valid; the size
  // check catches a cache never built.
  const bool upToDate = b.staleFrom >= b.count || local <= b.staleFrom;
  if (upToDate && static_cast<std::size_t>(b.staleFrom) < b.tops.size()) return b.tops[static_cast<std::size_t>(local)];
  // Recomputes from staleFrom on: with heights 10, 20, 30 and staleFrom 1, tops[1] = 10 is kept
  // and tops[2] = 30, tops[3] = 60 are redone.
  b.tops.resize(static_cast<std::size_t>(b.count) + 1);
  if (b.staleFrom == 0) b.tops[0] = 0;
  for (auto i = static_cast<std::size_t>(b.staleFrom); i < b.heights.size(); ++i)
    b.tops[i + 1] = b.tops[i] + b.heights[i];
  b.staleFrom = b.count;
  return b.tops[static_cast<std::size_t>(local)];
}

bool HeightIndex::isMeasured(long i) const {
  if (i < 0 || i >= count_) return false;
  long l = 0;
  const Block& b = blocks_[blockOf(i, &l)];
  // An item in a block without storage was never measured.
  return b.stored && b.measured[static_cast<std::size_t>(l)] != 0;
}

double HeightIndex::height(long i) const {
  if (i < 0 || i >= count_) return 0;
  long l = 0;
  const Block& b = blocks_[blockOf(i, &l)];
  return b.stored ? b.heights[static_cast<std::size_t>(l)] : estimate_;
}

void HeightIndex::setHeight(long i, double h) {
  if (i < 0 || i >= count_) return;
  // Negative heights count as 0, and the item is marked measured even when its value does not
  // change.
  h = std::max(0.0, h);
  long l = 0;
  const std::size_t k = blockOf(i, &l);
  Block& b = blocks_[k];
  materialize(b);
  const auto at = static_cast<std::size_t>(l);
  b.measured[at] = 1;
  const double old = b.heights[at];
  if (old == h) return;
  b.heights[at] = h;
  // Only tops after item l change. The difference, +16 when an item at estimate 44 becomes 60,
  // goes to the block sum, the tree and total_.
  b.staleFrom = std::min(b.staleFrom, l);
  addToBlock(k, h - old);
}

// Cuts a block into pieces of at most kBlock items, 600 giving 256, 256 and 88, with sums
// recomputed and tops left empty; the caller rebuilds the tree and firsts_.
void HeightIndex::split(std::size_t k) {
  Block whole = std::move(blocks_[k]);
  std::vector<Block> pieces;
  for (long from = 0; from < whole.count; from += kBlock) {
    Block p;
    p.count = std::min(kBlock, whole.count - from);
    p.stored = whole.stored;
    if (whole.stored) {
      const auto a = static_cast<std::ptrdiff_t>(from), e = a + p.count;
      p.heights.assign(whole.heights.begin() + a, whole.heights.begin() + e);
      p.measured.assign(whole.measured.begin() + a, whole.measured.begin() + e);
      for (double h : p.heights) p.sum += h;
    } else {
      p.sum = static_cast<double>(p.count) * estimate_;
    }
    pieces.push_back(std::move(p));
  }
  blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(k));
  blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(k), std::make_move_iterator(pieces.begin()),
                 std::make_move_iterator(pieces.end()));
}

void HeightIndex::insert(long at, long n) {
  if (n <= 0 || at < 0 || at > count_) return;
  std::size_t k = 0;
  long l = 0;
  // An empty index gets one empty block; at == count_ appends after the last block's last item.
  if (blocks_.empty()) {
    blocks_.emplace_back();
  } else if (at == count_) {
    k = blocks_.size() - 1;
    l = blocks_[k].count;
  } else {
    k = blockOf(at, &l);
  }
  Block& b = blocks_[k];
  // A block without storage only grows its count, since the new items sit at the estimate like the
  // rest.
  if (b.stored) {
    const auto pos = static_cast<std::ptrdiff_t>(l);
    b.heights.insert(b.heights.begin() + pos, static_cast<std::size_t>(n), estimate_);
    b.measured.insert(b.measured.begin() + pos, static_cast<std::size_t>(n), std::uint8_t{0});
  }
  b.count += n;
  b.sum += static_cast<double>(n) * estimate_;
  b.staleFrom = std::min(b.staleFrom, l);
  count_ += n;
  // Blocks are split only past 2 × kBlock, so sizes now vary and lookups switch to firsts_.
  if (b.count > 2 * kBlock) split(k);
  uniform_ = false;
  rebuild();
}

void HeightIndex::erase(long at, long n) {
  if (at < 0 || at >= count_) return;
  // n is clipped to the items left; n of 0 or less removes nothing.
  n = std::min(n, count_ - at);
  // The range can span blocks. at is not advanced, since later items shift down to it, and rebuild
  // refreshes firsts_ for the next blockOf. Erasing 100 items from item 200 with blocks of 256
  // takes 56 from block 0, then 44 from the start of block 1.
  while (n > 0) {
    long l = 0;
    const std::size_t k = blockOf(at, &l);
    Block& b = blocks_[k];
    const long take = std::min(n, b.count - l);
    if (b.stored) {
      const auto from = static_cast<std::ptrdiff_t>(l), to = from + take;
      for (auto i = from; i < to; ++i) b.sum -= b.heights[static_cast<std::size_t>(i)];
      b.heights.erase(b.heights.begin() + from, b.heights.begin() + to);
      b.measured.erase(b.measured.begin() + from, b.measured.begin() + to);
    } else {
      b.sum -= static_cast<double>(take) * estimate_;
    }
    b.count -= take;
    b.staleFrom = std::min(b.staleFrom, l);
    // Emptied blocks are dropped so no two blocks share a first item.
    if (b.count == 0) blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(k));
    count_ -= take;
    n -= take;
    uniform_ = false;
    rebuild();
  }
}

double HeightIndex::offset(long i) const {
  // Tops are clamped: 0 at or before the first item, total_ at or past the end.
  if (i <= 0) return 0;
  if (i >= count_) return total_;
  long l = 0;
  const std::size_t k = blockOf(i, &l);
  return blocksAbove(k) + localTop(blocks_[k], l);
}

double HeightIndex::total() const { return total_; }

long HeightIndex::indexAt(double y) const {
  if (y < 0 || count_ == 0) return -1;
  if (y >= total_) return count_;
  // Down the tree: the last block whose top is at or above y (blocks of
  // height 0 are passed), and y's distance from that top.
  const std::size_t n = blocks_.size();
  // k counts the blocks passed. Since k is always a multiple of twice the step, tree_[k + step]
  // covers exactly blocks (k, k + step].
  std::size_t k = 0;
  double rest = y;
  std::size_t step = 1;
  while (step * 2 <= n) step *= 2;
  for (; step > 0; step /= 2) {
    if (k + step > n) continue;
    // The blocks (k, k + step]: their departures plus their items at the estimate.
    const double span =
        tree_[k + step] + static_cast<double>(firstOfBlock(k + step) - firstOfBlock(k)) * estimate_;
    // A span ending at or before y is skipped, so zero-height blocks are passed and y lands in a
    // later block.
    if (span <= rest) {
      k += step;
      rest -= span;
    }
  }
  k = std::min(k, n - 1);  // rounding at the very end
  const Block& b = blocks_[k];
  long l = 0;
  if (!b.stored) {
    // Unstored: with estimate 44, rest 100 gives item 2, whose top is 88; an estimate of 0 gives
    // place 0.
    l = estimate_ > 0 ? static_cast<long>(std::floor(rest / estimate_)) : 0;
  } else {
    // Completes tops so upper_bound can pick the last item whose top is at or before rest, passing
    // items of height 0.
    localTop(b, b.count);
    l = static_cast<long>(std::upper_bound(b.tops.begin(), b.tops.end(), rest) - b.tops.begin() - 1);
  }
  // The clamp keeps rounding from reaching past the block's last item.
  return firstOfBlock(k) + std::clamp(l, 0L, b.count - 1);
}

}  // namespace ui
