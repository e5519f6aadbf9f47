/*
 * Implements the flow layout lazily. prepareLayout builds one Section per section from delegate
 * answers or the layout's defaults, keeps lines measured before the last batch update's first
 * change, and estimates each section's extent. Queries then call measureTo or measureThrough,
 * which measure lines in order through measureLine and advance frontier_, the first incomplete
 * section. Afterwards they recompute extents and starts from the first section touched. Attribute
 * queries binary-search sections and lines by position along the scrolling axis, and
 * appendItemAttributes places the items within one line. Each setter goes through
 * invalidateLayout, which clears keepBefore_.
 */
#include "ui/CollectionViewFlowLayout.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
// Tolerance for floating-point comparisons, so items that exactly fill the room are not pushed to
// a new line by rounding.
constexpr double kEpsilon = 1e-9;
}  // namespace

// What one pass over the items needs of the view, resolved once.
struct CollectionViewFlowLayout::Pass {
  CollectionView& view;
  std::shared_ptr<CollectionViewDelegateFlowLayout> delegate;

  // The delegate is null when the collection delegate does not implement the flow-layout
  // questions; the layout's own values then apply everywhere.
  explicit Pass(CollectionView& v)
      : view(v), delegate(std::dynamic_pointer_cast<CollectionViewDelegateFlowLayout>(v.collectionDelegate())) {}
};

// ---------------------------------------------------------------- settings

void CollectionViewFlowLayout::setItemSize(gfx::Size s) {
  itemSize_ = s;
  invalidateLayout();
}
void CollectionViewFlowLayout::setEstimatedItemSize(gfx::Size s) {
  estimatedItemSize_ = s;
  invalidateLayout();
}
void CollectionViewFlowLayout::setMinimumLineSpacing(double s) {
  lineSpacing_ = s;
  invalidateLayout();
}
void CollectionViewFlowLayout::setMinimumInteritemSpacing(double s) {
  interitemSpacing_ = s;
  invalidateLayout();
}
void CollectionViewFlowLayout::setSectionInset(gfx::EdgeInsets i) {
  sectionInset_ = i;
  invalidateLayout();
}
void CollectionViewFlowLayout::setHeaderReferenceSize(gfx::Size s) {
  headerSize_ = s;
  invalidateLayout();
}
void CollectionViewFlowLayout::setFooterReferenceSize(gfx::Size s) {
  footerSize_ = s;
  invalidateLayout();
}
void CollectionViewFlowLayout::setScrollDirection(CollectionViewScrollDirection d) {
  direction_ = d;
  invalidateLayout();
}

void CollectionViewFlowLayout::invalidateLayout() {
  // Without keepBefore_, the next prepareLayout keeps no earlier measurement.
  keepBefore_.reset();
  CollectionViewLayout::invalidateLayout();
}

bool CollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const gfx::Rect& newBounds) {
  // Only a change across the scrolling axis matters; for example, when scrolling vertically, a
  // height change at the same width returns false.
  return across(newBounds.size) != preparedAcross_;
}

void CollectionViewFlowLayout::prepareForCollectionViewUpdates(const std::vector<CollectionViewUpdateItem>& updates) {
  // Starting from any pending keepBefore_ means several batches before one prepare keep the
  // earliest change.
  std::optional<IndexPath> first = keepBefore_;
  auto consider = [&first](IndexPath ip) {
    if (!first || ip < *first) first = ip;
  };
  for (const auto& u : updates) {
    // Every action except Insert has a position before the update; only Insert and Move have one
    // after it.
    const bool hasBefore = u.action != CollectionUpdateAction::Insert;
    const bool hasAfter = u.action == CollectionUpdateAction::Insert || u.action == CollectionUpdateAction::Move;
    if (u.isSection) {
      // A section-level change counts from item 0, so that whole section is measured again.
      if (hasBefore) consider({u.before.section, 0});
      if (hasAfter) consider({u.after.section, 0});
      continue;
    }
    if (hasBefore) consider(u.before);
    if (hasAfter) consider(u.after);
  }
  keepBefore_ = first;
  markStale();
}

// ---------------------------------------------------------------- geometry

gfx::Rect CollectionViewFlowLayout::rectAlongAcross(double pos, double crossPos, double length,
                                                    double crossLength) const {
  // Maps axis-relative values to a rectangle: when vertical, pos 100, crossPos 10, length 50 and
  // crossLength 80 give {10, 100, 80, 50}.
  if (vertical()) return {crossPos, pos, crossLength, length};
  return {pos, crossPos, length, crossLength};
}

double CollectionViewFlowLayout::viewAcross() const {
  auto* cv = collectionView();
  return cv ? across(cv->bounds().size) : 0;
}

double CollectionViewFlowLayout::roomAcross(const Section& s) const {
  return viewAcross() - insetLeading(s) - insetTrailing(s);
}

double CollectionViewFlowLayout::itemsOrigin(const Section& s) const {
  // The leading inset counts only when the section has items; for example, start 200, header 40
  // and top inset 8 give 248.
  return s.start + s.header + (s.count > 0 ? insetBefore(s) : 0);
}

gfx::Size CollectionViewFlowLayout::estimate() const {
  // A zero estimated size falls back to itemSize.
  return estimatedItemSize_ == gfx::Size{} ? itemSize_ : estimatedItemSize_;
}

void CollectionViewFlowLayout::resetSection(Section& s, long section, Pass& pass) {
  auto* d = pass.delegate.get();
  s.count = pass.view.numberOfItemsInSection(section);
  s.inset = sectionInset_;
  s.lineSpacing = lineSpacing_;
  s.interitemSpacing = interitemSpacing_;
  gfx::Size header = headerSize_, footer = footerSize_;
  if (d) {
    // Each delegate answer replaces the default only when it is present.
    s.inset = d->collectionViewLayoutInsetForSectionAtIndex(pass.view, *this, section).value_or(s.inset);
    s.lineSpacing =
        d->collectionViewLayoutMinimumLineSpacingForSectionAtIndex(pass.view, *this, section).value_or(s.lineSpacing);
    s.interitemSpacing = d->collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(pass.view, *this, section)
                             .value_or(s.interitemSpacing);
    header = d->collectionViewLayoutReferenceSizeForHeaderInSection(pass.view, *this, section).value_or(header);
    footer = d->collectionViewLayoutReferenceSizeForFooterInSection(pass.view, *this, section).value_or(footer);
  }
  // Only the size along the scrolling axis is used, and negative sizes become 0.
  s.header = std::max(0.0, along(header));
  s.footer = std::max(0.0, along(footer));
  s.sizes.clear();
  s.lines.clear();
  // An empty section is complete at once; other sections start with no lines.
  s.complete = s.count == 0;
}

void CollectionViewFlowLayout::updateExtent(Section& s) const {
  double items = 0;
  if (s.count > 0) {
    // End of the last measured line, measured from the section's first line.
    const double measuredEnd = s.lines.empty() ? 0 : s.lines.back().pos + s.lines.back().extent;
    if (s.complete) {
      items = measuredEnd;
    } else {
      const long covered = s.lines.empty() ? 0 : s.lines.back().first + s.lines.back().count;
      const long rest = s.count - covered;
      const gfx::Size e = estimate();
      const double step = across(e) + s.interitemSpacing;
      long perLine = rest;
      // n items fit when n*w + (n-1)*spacing <= room, so n = floor((room + spacing) / (w +
      // spacing)); room 300, width 90 and spacing 10 give 3.
      if (step > 0) perLine = static_cast<long>(std::floor((roomAcross(s) + s.interitemSpacing) / step + kEpsilon));
      perLine = std::max(1L, perLine);
      // Ceiling division: 7 remaining items at 3 per line make 3 lines.
      const long lines = (rest + perLine - 1) / perLine;
      const double estimated = lines * along(e) + std::max(0L, lines - 1) * s.lineSpacing;
      // One line spacing separates the measured lines from the estimated ones.
      items = s.lines.empty() ? estimated : measuredEnd + (lines > 0 ? s.lineSpacing + estimated : 0);
    }
    items += insetBefore(s) + insetAfter(s);
  }
  s.extent = s.header + items + s.footer;
}

void CollectionViewFlowLayout::updateStartsFrom(std::size_t section) {
  for (std::size_t j = section; j < sections_.size(); ++j) {
    // Sections before frontier_ are complete, so their extents are exact and left as they are;
    // each start is the running sum of the extents before it.
    if (j >= frontier_) updateExtent(sections_[j]);
    sections_[j].start = j == 0 ? 0 : sections_[j - 1].start + sections_[j - 1].extent;
  }
}

void CollectionViewFlowLayout::prepareLayout() {
  auto* cv = collectionView();
  Pass pass(*cv);
  const long n = cv->numberOfSections();
  std::optional<IndexPath> keep = keepBefore_;
  keepBefore_.reset();
  // A different cross-axis size changes every line break, so nothing is kept.
  if (viewAcross() != preparedAcross_) keep.reset();
  preparedAcross_ = viewAcross();

  // The old sections are moved aside so their measurements can be moved into the fresh ones.
  std::vector<Section> old = std::move(sections_);
  sections_.assign(static_cast<std::size_t>(std::max(0L, n)), Section{});
  measured_ = 0;
  // frontier_ starts past the end and is lowered to the first incomplete section below.
  frontier_ = sections_.size();
  for (long j = 0; j < n; ++j) {
    Section& s = sections_[static_cast<std::size_t>(j)];
    resetSection(s, j, pass);
    // What the last batch update left as it was keeps its measure.
    if (!keep || j > keep->section || static_cast<std::size_t>(j) >= old.size()) continue;
    Section& o = old[static_cast<std::size_t>(j)];
    // Any changed setting means the section is measured again.
    if (o.inset != s.inset || o.lineSpacing != s.lineSpacing || o.interitemSpacing != s.interitemSpacing ||
        o.header != s.header || o.footer != s.footer)
      continue;
    // Sections before the change keep everything, as long as their item count is unchanged.
    if (j < keep->section) {
      if (o.count != s.count) continue;
      s.sizes = std::move(o.sizes);
      s.lines = std::move(o.lines);
      s.complete = o.complete;
      continue;
    }
    // The section of the first change: lines closed before the changed item
    // stay (a line is closed by the item after it, which must not have changed).
    std::size_t lines = 0;
    while (lines < o.lines.size() && o.lines[lines].first + o.lines[lines].count < keep->item()) ++lines;
    // With a change at item 5 and lines covering items 0–2 and 3–5, only the first line stays; if
    // no line stays, the section starts fresh.
    if (lines == 0) continue;
    o.lines.resize(lines);
    // Sizes measured past the kept lines are dropped, so sizes and lines end together.
    o.sizes.resize(static_cast<std::size_t>(o.lines.back().first + o.lines.back().count));
    s.sizes = std::move(o.sizes);
    s.lines = std::move(o.lines);
    // Checked against the new item count, which may have shrunk.
    s.complete = s.lines.back().first + s.lines.back().count >= s.count;
  }
  for (std::size_t j = 0; j < sections_.size(); ++j) {
    measured_ += sections_[j].sizes.size();
    if (frontier_ == sections_.size() && !sections_[j].complete) frontier_ = j;
  }
  // Extents come from kept lines plus estimates; the starts follow from them.
  for (std::size_t j = 0; j < sections_.size(); ++j) updateExtent(sections_[j]);
  updateStartsFrom(0);
}

// ---------------------------------------------------------------- measuring

bool CollectionViewFlowLayout::measureLine(Section& s, long section, Pass& pass) {
  // Returns false when there was nothing left to place.
  if (s.complete) return false;
  const long first = s.lines.empty() ? 0 : s.lines.back().first + s.lines.back().count;
  if (first >= s.count) {
    s.complete = true;
    return false;
  }
  // The first line sits at 0; each later line follows the previous one after the line spacing.
  const double pos = s.lines.empty() ? 0 : s.lines.back().pos + s.lines.back().extent + s.lineSpacing;
  const double room = roomAcross(s);
  double used = 0, extent = 0;
  long k = 0;
  for (long i = first; i < s.count; ++i) {
    // Sizes are fetched once. The item that fails to fit is still measured and kept here, so the
    // next line reuses it.
    if (static_cast<std::size_t>(i) >= s.sizes.size()) {
      gfx::Size size = itemSize_;
      if (pass.delegate)
        size = pass.delegate->collectionViewLayoutSizeForItemAtIndexPath(pass.view, *this, IndexPath::forItem(i, section))
                   .value_or(itemSize_);
      size = {std::max(0.0, size.width), std::max(0.0, size.height)};
      s.sizes.push_back(size);
      ++measured_;
    }
    const gfx::Size size = s.sizes[static_cast<std::size_t>(i)];
    const double c = across(size);
    // The first item is always taken, even when wider than the room, so each line holds at least
    // one. With room 300 and spacing 10, two items of 140 use 290; a third would need 440 and
    // breaks the line.
    if (k > 0 && used + s.interitemSpacing + c > room + kEpsilon) break;
    used = k == 0 ? c : used + s.interitemSpacing + c;
    // The line is as thick as its largest item.
    extent = std::max(extent, along(size));
    ++k;
  }
  s.lines.push_back({first, k, pos, extent});
  if (first + k >= s.count) s.complete = true;
  return true;
}

void CollectionViewFlowLayout::measureTo(double target) {
  auto* cv = collectionView();
  if (!cv || frontier_ >= sections_.size()) return;
  Pass pass(*cv);
  // Section starts must be recomputed from here once measuring is done.
  const std::size_t touched = frontier_;
  // Measuring happens in steps: once the items had to be measured to reach
  // the target, kLookAheadItems more follow, so the next passes of a scroll
  // find them measured.
  std::size_t budget = kLookAheadItems;
  bool reached = false, measuredToReach = false;
  while (frontier_ < sections_.size()) {
    Section& s = sections_[frontier_];
    if (!s.complete) {
      if (!reached) {
        const double origin = itemsOrigin(s);
        const double end = s.lines.empty() ? origin : origin + s.lines.back().pos + s.lines.back().extent;
        // The check uses the absolute end of the measured lines, including the header and leading
        // inset.
        reached = end >= target;
      }
      // This stops when the target was already covered before any measuring (no look-ahead then),
      // or when the look-ahead budget is spent.
      if (reached && (!measuredToReach || budget == 0)) break;
      if (measureLine(s, static_cast<long>(frontier_), pass)) {
        if (reached)
          budget -= std::min(budget, static_cast<std::size_t>(s.lines.back().count));
        else
          measuredToReach = true;
      }
      // Keeps measuring the same section until it is complete; its extent is then exact, and the
      // next section's start follows from it.
      if (!s.complete) continue;
    }
    updateExtent(s);
    if (++frontier_ < sections_.size()) sections_[frontier_].start = s.start + s.extent;
  }
  // Starts are recomputed only when something was measured.
  if (frontier_ != touched || measuredToReach) updateStartsFrom(touched);
}

void CollectionViewFlowLayout::measureThrough(long section, long item) {
  auto* cv = collectionView();
  if (!cv) return;
  Pass pass(*cv);
  const std::size_t touched = frontier_;
  while (frontier_ < sections_.size() && static_cast<long>(frontier_) <= section) {
    Section& s = sections_[frontier_];
    if (static_cast<long>(frontier_) == section) {
      const long covered = s.lines.empty() ? 0 : s.lines.back().first + s.lines.back().count;
      // Stops once the item is on a measured line. Item −1 stops as soon as the section is
      // reached, which leaves the sections before it complete and its start exact.
      if (item < covered) break;
    }
    if (!s.complete) {
      measureLine(s, static_cast<long>(frontier_), pass);
      if (!s.complete) continue;
    }
    updateExtent(s);
    if (++frontier_ < sections_.size()) sections_[frontier_].start = s.start + s.extent;
  }
  // The extent of the section where the loop stopped is refreshed here, since j >= frontier_.
  updateStartsFrom(touched);
}

// ---------------------------------------------------------------- queries

void CollectionViewFlowLayout::appendItemAttributes(const Section& s, long section, std::size_t index,
                                                    const gfx::Rect* rect,
                                                    std::vector<CollectionViewLayoutAttributes>& out) const {
  const Line& line = s.lines[index];
  const double origin = itemsOrigin(s);
  const double room = roomAcross(s);
  double sum = 0;
  for (long i = 0; i < line.count; ++i) sum += across(s.sizes[static_cast<std::size_t>(line.first + i)]);
  double crossPos = insetLeading(s);
  double spacing = s.interitemSpacing;
  const bool last = s.complete && index + 1 == s.lines.size();
  // A lone item is centred: room 300 and width 100 shift it by 100. This includes a lone item on
  // the last line.
  if (line.count == 1)
    crossPos += (room - sum) / 2;
  else if (!last)
    spacing += (room - sum - (line.count - 1) * s.interitemSpacing) / static_cast<double>(line.count - 1);
  for (long i = 0; i < line.count; ++i) {
    const gfx::Size size = s.sizes[static_cast<std::size_t>(line.first + i)];
    // Centred within the line's thickness: a 40-thick item on a 60-thick line is offset by 10.
    const double pos = origin + line.pos + (line.extent - along(size)) / 2;
    const gfx::Rect frame = rectAlongAcross(pos, crossPos, along(size), across(size));
    crossPos += across(size) + spacing;
    // crossPos is already advanced, so filtering an item does not shift the items after it.
    if (rect && !frame.intersects(*rect)) continue;
    out.push_back(CollectionViewLayoutAttributes::forCell(IndexPath::forItem(line.first + i, section), frame));
  }
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::headerAttributes(std::size_t section) const {
  const Section& s = sections_[section];
  // Headers span the full view across the axis, ignoring the section insets.
  if (s.header <= 0) return std::nullopt;
  return CollectionViewLayoutAttributes::forSupplementaryView(
      kCollectionElementKindSectionHeader, {static_cast<long>(section), 0},
      rectAlongAcross(s.start, 0, s.header, viewAcross()));
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::footerAttributes(std::size_t section) const {
  const Section& s = sections_[section];
  // A footer is given only for a complete section, because its position depends on the exact
  // extent.
  if (s.footer <= 0 || !s.complete) return std::nullopt;
  return CollectionViewLayoutAttributes::forSupplementaryView(
      kCollectionElementKindSectionFooter, {static_cast<long>(section), 0},
      rectAlongAcross(s.start + s.extent - s.footer, 0, s.footer, viewAcross()));
}

gfx::Size CollectionViewFlowLayout::collectionViewContentSize() {
  prepareIfNeeded();
  // Sections past frontier_ contribute estimated extents.
  const double total = sections_.empty() ? 0 : sections_.back().start + sections_.back().extent;
  return vertical() ? gfx::Size{viewAcross(), total} : gfx::Size{total, viewAcross()};
}

std::vector<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElementsInRect(
    const gfx::Rect& rect) {
  prepareIfNeeded();
  std::vector<CollectionViewLayoutAttributes> out;
  if (rect.isNull()) return out;
  const double lo = vertical() ? rect.minY() : rect.minX();
  const double hi = vertical() ? rect.maxY() : rect.maxX();
  // Measuring up to hi first makes sure the sections and lines needed for the search exist.
  measureTo(hi);
  // Sections lie end to end in order, so a binary search finds the first one that ends past lo.
  auto firstSection = std::partition_point(sections_.begin(), sections_.end(),
                                           [lo](const Section& s) { return s.start + s.extent <= lo; });
  for (auto it = firstSection; it != sections_.end() && it->start < hi; ++it) {
    const auto j = static_cast<std::size_t>(it - sections_.begin());
    const Section& s = *it;
    if (auto h = headerAttributes(j); h && h->frame.intersects(rect)) out.push_back(*h);
    const double origin = itemsOrigin(s);
    // Lines are ordered by position, so the same binary search finds the first line reaching past
    // lo.
    auto line = std::partition_point(s.lines.begin(), s.lines.end(), [origin, lo](const Line& l) {
      return origin + l.pos + l.extent <= lo;
    });
    for (; line != s.lines.end() && origin + line->pos < hi; ++line)
      appendItemAttributes(s, static_cast<long>(j), static_cast<std::size_t>(line - s.lines.begin()), &rect, out);
    if (auto f = footerAttributes(j); f && f->frame.intersects(rect)) out.push_back(*f);
  }
  return out;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    IndexPath ip) {
  prepareIfNeeded();
  if (ip.section < 0 || static_cast<std::size_t>(ip.section) >= sections_.size()) return std::nullopt;
  const Section& s = sections_[static_cast<std::size_t>(ip.section)];
  if (ip.item() < 0 || ip.item() >= s.count) return std::nullopt;
  // The item must be on a measured line before its line can be searched for.
  measureThrough(ip.section, ip.item());
  auto line = std::partition_point(s.lines.begin(), s.lines.end(),
                                   [&ip](const Line& l) { return l.first + l.count <= ip.item(); });
  if (line == s.lines.end()) return std::nullopt;
  std::vector<CollectionViewLayoutAttributes> out;
  appendItemAttributes(s, ip.section, static_cast<std::size_t>(line - s.lines.begin()), nullptr, out);
  // With no rectangle, every item of the line is appended, so the item's place in its line indexes
  // the result.
  return out[static_cast<std::size_t>(ip.item() - line->first)];
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(
    const std::string& kind, IndexPath ip) {
  prepareIfNeeded();
  if (ip.section < 0 || static_cast<std::size_t>(ip.section) >= sections_.size()) return std::nullopt;
  const auto j = static_cast<std::size_t>(ip.section);
  if (kind == kCollectionElementKindSectionHeader) {
    // Item −1 measures all earlier sections, so the header's start is exact.
    measureThrough(ip.section, -1);
    return headerAttributes(j);
  }
  if (kind == kCollectionElementKindSectionFooter) {
    // Measuring through the last item completes the section, which footerAttributes requires.
    measureThrough(ip.section, sections_[j].count - 1);
    return footerAttributes(j);
  }
  return std::nullopt;
}

}  // namespace ui
