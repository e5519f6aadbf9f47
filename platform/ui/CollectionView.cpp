/*
 * Shows a sectioned list of items that scrolls, with a layout object placing them and a data
 * source supplying counts and cells. Item counts are read from the data source only when needed
 * and cached in itemCounts_. Each layout pass runs tile(), which asks the layout for the elements
 * in the bounds, keeps the cells still wanted in cells_ (keyed by index path), sends the rest to
 * per-identifier reuse pools, and asks the data source only for missing elements. Insert, delete,
 * reload and move calls queue update items; outside performBatchUpdates they are applied at once
 * by applyUpdates, which rechecks the counts and moves the kept cells and the selection to their
 * new index paths. Touches and userSelectItemAtIndexPath drive highlighted_ and selected_ through
 * the delegate's should/did calls.
 */
#include "ui/CollectionView.h"

#include <algorithm>

#include "fnd/Log.h"
#include "ui/Touch.h"

namespace ui {

namespace {

// Duration given to View::animate in performBatchUpdates; the animation block is empty, so it only
// sets when the completion runs.
constexpr double kBatchUpdateAnimationTime = 0.3;

// The 0x1f separator keeps pairs apart that plain joining would merge: ("a","bc") and ("ab","c")
// give different keys as long as neither part contains that character.
std::string supplementaryPoolKey(const std::string& kind, const std::string& identifier) {
  return kind + '\x1f' + identifier;
}

// Formats as "section.item", so section 2, item 5 gives "2.5"; used only by dumpDescription.
std::string pathText(IndexPath ip) { return std::to_string(ip.section) + "." + std::to_string(ip.item()); }

}  // namespace

CollectionView::CollectionView(const gfx::Rect& frame, std::shared_ptr<CollectionViewLayout> layout)
    : ScrollView(frame), layout_(std::move(layout)) {
  // Sets the layout's back pointer and invalidates it, so its first prepare sees this view.
  attachLayout();
}

CollectionView::~CollectionView() {
  // Clears the back pointer only if it still names this view; the shared layout may since have
  // been attached to another view.
  if (layout_ && layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
}

void CollectionView::attachLayout() {
  if (!layout_) return;
  // The view owns its layout; the layout's back pointer is cleared when the
  // view lets it go, so a layout kept elsewhere never points at a dead view.
  layout_->collectionView_ = this;
  // Invalidated so the layout recomputes for this view before its attributes are next used.
  layout_->invalidateLayout();
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout, bool) {
  // Setting the same layout again does nothing: no invalidation and no relayout.
  if (layout == layout_) return;
  // The outgoing layout loses its back pointer only if it still points here, since it may have
  // been attached elsewhere.
  if (layout_ && layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
  layout_ = std::move(layout);
  attachLayout();
  setNeedsLayout();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> d) {
  dataSource_ = std::move(d);
  // Marks the cached counts stale so the next query reads them from the new source.
  countsLoaded_ = false;
  if (layout_) layout_->invalidateLayout();
  setNeedsLayout();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> d) {
  collectionDelegate_ = d;
  // The scroll view gets the same object; if it is already gone, the lock yields an empty pointer.
  ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(d.lock()));
  if (layout_) layout_->invalidateLayout();
  setNeedsLayout();
}

void CollectionView::setDelegate(std::weak_ptr<ScrollViewDelegate> d) {
  // dynamic_pointer_cast leaves collectionDelegate_ empty when the object is only a
  // ScrollViewDelegate, so collection callbacks stop while scroll callbacks still arrive.
  collectionDelegate_ = std::dynamic_pointer_cast<CollectionViewDelegate>(d.lock());
  ScrollView::setDelegate(std::move(d));
  if (layout_) layout_->invalidateLayout();
  setNeedsLayout();
}

void CollectionView::setBackgroundView(std::shared_ptr<View> view) {
  // The old view is removed only if it is still this view's subview.
  if (backgroundView_ && backgroundView_->superview().get() == this) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  if (!backgroundView_) return;
  backgroundView_->setFrame(bounds());
  // Index 0 keeps it below everything; tile() then inserts cells at index 1 above it and resizes
  // it to the bounds on each pass.
  insertSubviewAtIndex(backgroundView_, 0);
}

// ---------------------------------------------------------------- reuse

void CollectionView::registerCellFactory(const std::string& identifier, CellFactory factory) {
  // Registering the same identifier again replaces the earlier factory.
  factories_[identifier] = std::move(factory);
}

void CollectionView::registerSupplementaryViewFactory(const std::string& kind, const std::string& identifier,
                                                      SupplementaryFactory factory) {
  supplementaryFactories_[supplementaryPoolKey(kind, identifier)] = std::move(factory);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& identifier, IndexPath ip) {
  gfx::Rect frame;
  // The frame stays empty when there is no layout or the index path is not valid for the current
  // counts.
  if (auto a = layoutAttributesForItemAtIndexPath(ip)) frame = a->frame;
  // A cell from the pool is where its new item is before it is filled.
  if (auto cell = pool_.dequeue(identifier)) {
    cell->setFrame(frame);
    return cell;
  }
  std::shared_ptr<CollectionViewCell> cell;
  // A registered but empty factory counts as none and falls through to a plain cell.
  if (auto it = factories_.find(identifier); it != factories_.end() && it->second) cell = it->second(frame);
  if (!cell) cell = make<CollectionViewCell>(frame);
  // Stamped so enqueueCell later returns the cell to the pool for this identifier.
  cell->reuseIdentifier_ = identifier;
  return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryViewOfKind(
    const std::string& kind, const std::string& identifier, IndexPath ip) {
  const std::string key = supplementaryPoolKey(kind, identifier);
  // A pooled view is returned as it is; only new views get the element's frame.
  if (auto view = supplementaryPool_.dequeue(key)) return view;
  gfx::Rect frame;
  if (auto a = layoutAttributesForSupplementaryElementOfKind(kind, ip)) frame = a->frame;
  std::shared_ptr<CollectionReusableView> view;
  if (auto it = supplementaryFactories_.find(key); it != supplementaryFactories_.end() && it->second)
    view = it->second(frame);
  if (!view) view = make<CollectionReusableView>(frame);
  view->reuseIdentifier_ = identifier;
  return view;
}

std::size_t CollectionView::reusePoolSize(const std::string& identifier) const { return pool_.size(identifier); }

void CollectionView::enqueueCell(const std::shared_ptr<CollectionViewCell>& cell, IndexPath ip) {
  // Selection and highlight are cleared before pooling so that a reused cell does not show another
  // item's state.
  cell->removeFromSuperview();
  cell->setSelected(false);
  cell->setHighlighted(false);
  pool_.enqueue(cell->reuseIdentifier(), cell);
  // The delegate is told after pooling, with the index path the cell had.
  if (auto d = collectionDelegate()) d->collectionViewDidEndDisplayingCell(*this, *cell, ip);
}

void CollectionView::enqueueSupplementary(const std::shared_ptr<CollectionReusableView>& view,
                                          const SupplementaryKey& key) {
  view->removeFromSuperview();
  // The key is rebuilt from the kind and the view's own identifier, the same key
  // dequeueReusableSupplementaryViewOfKind looks in.
  supplementaryPool_.enqueue(supplementaryPoolKey(key.first, view->reuseIdentifier()), view);
  if (auto d = collectionDelegate()) d->collectionViewDidEndDisplayingSupplementaryView(*this, *view, key.first, key.second);
}

void CollectionView::enqueueAll() {
  // The maps are moved out first, so delegate calls made while enqueueing see empty members;
  // clear() puts each moved-from map into a known empty state.
  auto cells = std::move(cells_);
  cells_.clear();
  for (auto& [ip, cell] : cells) enqueueCell(cell, ip);
  auto views = std::move(supplementary_);
  supplementary_.clear();
  for (auto& [key, view] : views) enqueueSupplementary(view, key);
}

// ---------------------------------------------------------------- counts

void CollectionView::loadCountsIfNeeded() {
  if (countsLoaded_) return;
  // The flag is set before the data source is called, so a nested call from the data source
  // returns early instead of recursing.
  countsLoaded_ = true;
  itemCounts_.clear();
  auto ds = dataSource();
  // Without a data source there are zero sections, and this stays cached until something resets
  // the flag.
  if (!ds) return;
  // Negative answers are clamped to 0: a section count of -3 gives no sections, and an item count
  // of -1 gives an empty section.
  const long sections = std::max(0L, ds->numberOfSectionsInCollectionView(*this));
  itemCounts_.reserve(static_cast<std::size_t>(sections));
  for (long s = 0; s < sections; ++s) itemCounts_.push_back(std::max(0L, ds->collectionViewNumberOfItemsInSection(*this, s)));
}

long CollectionView::numberOfSections() {
  loadCountsIfNeeded();
  return static_cast<long>(itemCounts_.size());
}

long CollectionView::numberOfItemsInSection(long section) {
  loadCountsIfNeeded();
  // Sections out of range report 0 items instead of failing.
  if (section < 0 || section >= static_cast<long>(itemCounts_.size())) return 0;
  return itemCounts_[static_cast<std::size_t>(section)];
}

bool CollectionView::validIndexPath(IndexPath ip) {
  // Reads the counts first if needed, so a path is checked against current data.
  return ip.section >= 0 && ip.section < numberOfSections() && ip.item() >= 0 &&
         ip.item() < numberOfItemsInSection(ip.section);
}

void CollectionView::reloadData() {
  enqueueAll();
  selected_.clear();
  highlighted_.reset();
  // Queued updates are dropped because the counts read afterwards already include them.
  pendingUpdates_.clear();
  countsLoaded_ = false;
  if (layout_) layout_->invalidateLayout();
  setNeedsLayout();
}

// ---------------------------------------------------------------- updates

void CollectionView::addUpdates(std::vector<CollectionViewUpdateItem> items) {
  pendingUpdates_.insert(pendingUpdates_.end(), items.begin(), items.end());
  // Outside a batch the updates are applied at once; inside one they wait. std::exchange empties
  // the queue before applying, so updates added during apply start a new queue.
  if (updateDepth_ == 0) applyUpdates(std::exchange(pendingUpdates_, {}));
}

namespace {
template <class T, class F>
std::vector<CollectionViewUpdateItem> updatesFor(const std::vector<T>& values, F make) {
  std::vector<CollectionViewUpdateItem> out;
  out.reserve(values.size());
  for (const auto& v : values) out.push_back(make(v));
  return out;
}
}  // namespace

void CollectionView::insertItemsAtIndexPaths(const std::vector<IndexPath>& paths) {
  addUpdates(updatesFor(paths, [](IndexPath ip) {
    // The fields are {action, isSection, before, after}: inserts fill only after, deletes only
    // before, reloads both.
    return CollectionViewUpdateItem{CollectionUpdateAction::Insert, false, {}, ip};
  }));
}

void CollectionView::deleteItemsAtIndexPaths(const std::vector<IndexPath>& paths) {
  addUpdates(updatesFor(paths, [](IndexPath ip) {
    return CollectionViewUpdateItem{CollectionUpdateAction::Delete, false, ip, {}};
  }));
}

void CollectionView::reloadItemsAtIndexPaths(const std::vector<IndexPath>& paths) {
  addUpdates(updatesFor(paths, [](IndexPath ip) {
    return CollectionViewUpdateItem{CollectionUpdateAction::Reload, false, ip, ip};
  }));
}

void CollectionView::moveItemAtIndexPath(IndexPath from, IndexPath to) {
  addUpdates({{CollectionUpdateAction::Move, false, from, to}});
}

void CollectionView::insertSections(const std::vector<long>& sections) {
  addUpdates(updatesFor(sections, [](long s) {
    // A section is encoded as the index path {s, 0}; applyUpdates reads only its section.
    return CollectionViewUpdateItem{CollectionUpdateAction::Insert, true, {}, {s, 0}};
  }));
}

void CollectionView::deleteSections(const std::vector<long>& sections) {
  addUpdates(updatesFor(sections, [](long s) {
    return CollectionViewUpdateItem{CollectionUpdateAction::Delete, true, {s, 0}, {}};
  }));
}

void CollectionView::reloadSections(const std::vector<long>& sections) {
  addUpdates(updatesFor(sections, [](long s) {
    return CollectionViewUpdateItem{CollectionUpdateAction::Reload, true, {s, 0}, {s, 0}};
  }));
}

void CollectionView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion) {
  // Keeps the view alive while `updates` runs, even if that code drops the last outside reference;
  // the view must be owned by a shared_ptr.
  auto keep = shared_from_this();
  ++updateDepth_;
  if (updates) updates();
  --updateDepth_;
  // Nested batches only count depth; only the outermost one applies the queued changes.
  if (updateDepth_ == 0) applyUpdates(std::exchange(pendingUpdates_, {}));
  View::animate(kBatchUpdateAnimationTime, [] {}, std::move(completion));
}

void CollectionView::applyUpdates(std::vector<CollectionViewUpdateItem> updates) {
  if (updates.empty()) return;
  // Nothing shown yet: the counts are simply read when first needed.
  if (!countsLoaded_) {
    if (layout_) layout_->invalidateLayout();
    setNeedsLayout();
    return;
  }
  // Copied, because loadCountsIfNeeded overwrites itemCounts_ with the new counts.
  const std::vector<long> oldCounts = itemCounts_;
  countsLoaded_ = false;
  loadCountsIfNeeded();
  const std::vector<long>& newCounts = itemCounts_;
  const long oldSections = static_cast<long>(oldCounts.size());
  const long newSections = static_cast<long>(newCounts.size());

  std::set<long> deletedSections, insertedSections, reloadedSections;
  std::map<long, std::set<long>> deletedItems, insertedItems, reloadedItems;  // old / new / old numbering
  std::map<IndexPath, IndexPath> moves;
  for (const auto& u : updates) {
    if (u.isSection) {
      if (u.action == CollectionUpdateAction::Delete) deletedSections.insert(u.before.section);
      if (u.action == CollectionUpdateAction::Insert) insertedSections.insert(u.after.section);
      if (u.action == CollectionUpdateAction::Reload) reloadedSections.insert(u.before.section);
      continue;
    }
    switch (u.action) {
      case CollectionUpdateAction::Delete: deletedItems[u.before.section].insert(u.before.item()); break;
      case CollectionUpdateAction::Insert: insertedItems[u.after.section].insert(u.after.item()); break;
      case CollectionUpdateAction::Reload: reloadedItems[u.before.section].insert(u.before.item()); break;
      // A move counts as a delete in the old section plus an insert in the new one, so the
      // per-section count check below still balances.
      case CollectionUpdateAction::Move:
        deletedItems[u.before.section].insert(u.before.item());
        insertedItems[u.after.section].insert(u.after.item());
        moves[u.before] = u.after;
        break;
    }
  }

  // Old sections that stay, paired in order with new sections not inserted.
  std::vector<long> sectionMap(static_cast<std::size_t>(std::max(0L, oldSections)), -1);
  // For example, 3 old sections with section 1 deleted and sections 0 and 2 inserted must give
  // exactly 3 - 1 + 2 = 4 new sections.
  bool consistent = oldSections - static_cast<long>(deletedSections.size()) +
                        static_cast<long>(insertedSections.size()) ==
                    newSections;
  // Tracing that example: old 0 skips inserted new 0 and maps to 1; old 1 is deleted; old 2 skips
  // inserted new 2 and maps to 3.
  for (long s = 0, t = 0; consistent && s < oldSections; ++s) {
    if (deletedSections.count(s)) continue;
    while (t < newSections && insertedSections.count(t)) ++t;
    if (t >= newSections) {
      consistent = false;
      break;
    }
    sectionMap[static_cast<std::size_t>(s)] = t++;
  }
  for (long s = 0; consistent && s < oldSections; ++s) {
    const long t = sectionMap[static_cast<std::size_t>(s)];
    // Deleted sections (-1) and reloaded sections are not checked, so a reloaded section may
    // change its item count freely.
    if (t < 0 || reloadedSections.count(s)) continue;
    // For example, 5 old items with 2 deleted and 1 inserted require the mapped new section to
    // hold 4.
    const long expected = oldCounts[static_cast<std::size_t>(s)] - static_cast<long>(deletedItems[s].size()) +
                          static_cast<long>(insertedItems[t].size());
    if (expected != newCounts[static_cast<std::size_t>(t)]) consistent = false;
  }
  if (!consistent) {
    // On a mismatch, the shown cells and the selection are dropped; the counts just read are kept.
    fnd::logLine(__func__, __LINE__, "the counts after a batch update do not match its changes; reloading");
    enqueueAll();
    selected_.clear();
    highlighted_.reset();
    if (layout_) layout_->invalidateLayout();
    setNeedsLayout();
    return;
  }

  // Where an item that stays goes: its rank among the items left in its old
  // section, counted out among the new section's items that were not inserted.
  auto map = [&](IndexPath ip) -> std::optional<IndexPath> {
    if (ip.section < 0 || ip.section >= oldSections) return std::nullopt;
    // Moves are looked up first, so a moved item goes straight to its target, across sections too.
    if (auto m = moves.find(ip); m != moves.end()) return m->second;
    const long t = sectionMap[static_cast<std::size_t>(ip.section)];
    if (t < 0 || reloadedSections.count(ip.section)) return std::nullopt;
    const auto& deleted = deletedItems[ip.section];
    if (deleted.count(ip.item())) return std::nullopt;
    // Example: deleted {1, 3} and item 4 gives rank 4 - 2 = 2; inserted {0, 2} then raises it to 3
    // and then to 4, so the result is item 4.
    long rank = ip.item() - static_cast<long>(std::distance(deleted.begin(), deleted.lower_bound(ip.item())));
    for (long inserted : insertedItems[t]) {
      if (inserted <= rank) ++rank;
      else break;
    }
    return IndexPath::forItem(rank, t);
  };
  // Reloads are keyed by old numbering and checked before map, so a reloaded item never keeps its
  // cell.
  auto reloaded = [&](IndexPath ip) {
    auto it = reloadedItems.find(ip.section);
    return it != reloadedItems.end() && it->second.count(ip.item()) > 0;
  };

  std::map<IndexPath, std::shared_ptr<CollectionViewCell>> cells;
  for (auto& [ip, cell] : std::exchange(cells_, {})) {
    // Cells that stay are re-keyed to their new paths; the others are pooled, so the next tile()
    // asks the data source for them.
    auto to = reloaded(ip) ? std::nullopt : map(ip);
    if (to)
      cells[*to] = cell;
    else
      enqueueCell(cell, ip);
  }
  cells_ = std::move(cells);
  // Supplementary views are not remapped; every one is pooled and made again on the next pass.
  for (auto& [key, view] : std::exchange(supplementary_, {})) enqueueSupplementary(view, key);

  std::set<IndexPath> selected;
  for (auto ip : selected_)
    if (auto to = reloaded(ip) ? std::nullopt : map(ip)) selected.insert(*to);
  selected_ = std::move(selected);
  highlighted_.reset();

  // The layout gets the raw update list, not the remapped paths.
  if (layout_) layout_->prepareForCollectionViewUpdates(updates);
  setNeedsLayout();
}

// ---------------------------------------------------------------- layout

void CollectionView::boundsSizeDidChange(gfx::Size) {
  // The layout decides whether a new size needs recomputing; a relayout is requested either way.
  if (layout_ && layout_->shouldInvalidateLayoutForBoundsChange(bounds())) layout_->invalidateLayout();
  setNeedsLayout();
}

void CollectionView::updateContentSize() {
  if (!layout_) return;
  setContentSize(layout_->collectionViewContentSize());
}

void CollectionView::tile() {
  if (!layout_) return;
  auto ds = dataSource();
  auto d = collectionDelegate();
  if (backgroundView_) backgroundView_->setFrame(bounds());
  loadCountsIfNeeded();
  // Order matters: counts before prepare, since the layout reads the counts through this view, and
  // prepare before the attributes query.
  layout_->prepareIfNeeded();

  const auto attributes = layout_->layoutAttributesForElementsInRect(bounds());
  updateContentSize();

  std::set<IndexPath> wantedCells;
  std::set<SupplementaryKey> wantedViews;
  for (const auto& a : attributes) {
    if (a.category == CollectionElementCategory::Cell)
      wantedCells.insert(a.indexPath);
    else
      wantedViews.insert({a.representedElementKind, a.indexPath});
  }
  // Erasing before enqueueing keeps the iterator valid and keeps the cell out of cells_ during the
  // delegate's end-display call.
  for (auto it = cells_.begin(); it != cells_.end();) {
    if (wantedCells.count(it->first)) {
      ++it;
      continue;
    }
    auto [ip, cell] = *it;
    it = cells_.erase(it);
    enqueueCell(cell, ip);
  }
  for (auto it = supplementary_.begin(); it != supplementary_.end();) {
    if (wantedViews.count(it->first)) {
      ++it;
      continue;
    }
    auto [key, view] = *it;
    it = supplementary_.erase(it);
    enqueueSupplementary(view, key);
  }

  // New cells go just above the background view, and supplementary views are added on top, so
  // headers and footers draw over cells.
  const std::size_t base = backgroundView_ && backgroundView_->superview().get() == this ? 1 : 0;
  for (const auto& a : attributes) {
    if (a.category == CollectionElementCategory::Cell) {
      if (auto found = cells_.find(a.indexPath); found != cells_.end()) {
        found->second->applyLayoutAttributes(a);
        continue;
      }
      // With no data source, or when it returns null, the element is left missing and is asked for
      // again on the next pass.
      if (!ds) continue;
      auto cell = ds->collectionViewCellForItemAtIndexPath(*this, a.indexPath);
      if (!cell) continue;
      cell->applyLayoutAttributes(a);
      // Selection is restored from selected_, because enqueueCell cleared it when the cell was
      // pooled.
      cell->setSelected(selected_.count(a.indexPath) > 0);
      cells_[a.indexPath] = cell;
      if (d) d->collectionViewWillDisplayCell(*this, *cell, a.indexPath);
      insertSubviewAtIndex(cell, base);
      cell->layoutIfNeeded();
      continue;
    }
    const SupplementaryKey key{a.representedElementKind, a.indexPath};
    if (auto found = supplementary_.find(key); found != supplementary_.end()) {
      found->second->applyLayoutAttributes(a);
      continue;
    }
    if (!ds) continue;
    auto view = ds->collectionViewViewForSupplementaryElementOfKind(*this, a.representedElementKind, a.indexPath);
    if (!view) continue;
    view->applyLayoutAttributes(a);
    supplementary_[key] = view;
    if (d) d->collectionViewWillDisplaySupplementaryView(*this, *view, a.representedElementKind, a.indexPath);
    addSubview(view);
    view->layoutIfNeeded();
  }
}

void CollectionView::layoutSubviews() {
  ScrollView::layoutSubviews();
  tile();
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
  // Runs any pending layout pass so the result reflects the latest changes and scroll offset.
  layoutIfNeeded();
  std::vector<std::shared_ptr<CollectionViewCell>> out;
  out.reserve(cells_.size());
  for (auto& [ip, cell] : cells_) out.push_back(cell);
  return out;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
  layoutIfNeeded();
  std::vector<IndexPath> out;
  out.reserve(cells_.size());
  for (auto& [ip, cell] : cells_) out.push_back(ip);
  return out;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(IndexPath ip) {
  layoutIfNeeded();
  auto it = cells_.find(ip);
  return it == cells_.end() ? nullptr : it->second;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
  // Linear scan over the shown cells with no layout pass; a cell that is not shown gives nullopt.
  for (auto& [ip, c] : cells_)
    if (c.get() == &cell) return ip;
  return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(gfx::Point p) {
  if (!layout_) return std::nullopt;
  loadCountsIfNeeded();
  layout_->prepareIfNeeded();
  // Queries a 1x1 rect at the point and takes the first visible cell frame that contains it; this
  // asks the layout, not cells_, so items not yet shown can match.
  for (const auto& a : layout_->layoutAttributesForElementsInRect({p.x, p.y, 1, 1}))
    if (a.category == CollectionElementCategory::Cell && !a.hidden && a.frame.contains(p)) return a.indexPath;
  return std::nullopt;
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryViewForElementKind(const std::string& kind,
                                                                                       IndexPath ip) {
  layoutIfNeeded();
  auto it = supplementary_.find({kind, ip});
  return it == supplementary_.end() ? nullptr : it->second;
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItemAtIndexPath(IndexPath ip) {
  // Paths outside the current counts give nullopt without asking the layout.
  if (!layout_ || !validIndexPath(ip)) return std::nullopt;
  layout_->prepareIfNeeded();
  return layout_->layoutAttributesForItemAtIndexPath(ip);
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForSupplementaryElementOfKind(
    const std::string& kind, IndexPath ip) {
  if (!layout_ || ip.section < 0 || ip.section >= numberOfSections()) return std::nullopt;
  layout_->prepareIfNeeded();
  return layout_->layoutAttributesForSupplementaryViewOfKind(kind, ip);
}

void CollectionView::scrollToItemAtIndexPath(IndexPath ip, CollectionViewScrollPosition position, bool animated) {
  auto a = layoutAttributesForItemAtIndexPath(ip);
  if (!a) return;
  // Content size is refreshed first so that clampedOffset limits against the current extent.
  updateContentSize();
  const gfx::Rect r = a->frame;
  const gfx::Size s = bounds().size;
  gfx::Point o = contentOffset();
  switch (position) {
    case CollectionViewScrollPosition::Top: o.y = r.minY(); break;
    // Example: an item at y 400 with height 100 and bounds height 300 gives an offset of 450 - 150
    // = 300, before clamping.
    case CollectionViewScrollPosition::CenteredVertically: o.y = r.midY() - s.height / 2; break;
    case CollectionViewScrollPosition::Bottom: o.y = r.maxY() - s.height; break;
    case CollectionViewScrollPosition::Left: o.x = r.minX(); break;
    case CollectionViewScrollPosition::CenteredHorizontally: o.x = r.midX() - s.width / 2; break;
    case CollectionViewScrollPosition::Right: o.x = r.maxX() - s.width; break;
    // None only scrolls as far as needed to show the item.
    case CollectionViewScrollPosition::None: return scrollRectToVisible(r, animated);
  }
  setContentOffset(clampedOffset(o), animated);
}

// ---------------------------------------------------------------- selection

void CollectionView::selectItemAtIndexPath(std::optional<IndexPath> ip, bool animated,
                                           CollectionViewScrollPosition position) {
  if (!ip) {
    // nullopt deselects everything; the copy is needed because deselecting erases from selected_.
    for (auto s : std::vector<IndexPath>(selected_.begin(), selected_.end())) deselectItemAtIndexPath(s, animated);
    return;
  }
  if (!validIndexPath(*ip)) return;
  // With single selection, every other item is deselected first, with no delegate calls.
  if (!allowsMultipleSelection_)
    for (auto s : std::vector<IndexPath>(selected_.begin(), selected_.end()))
      if (s != *ip) deselectItemAtIndexPath(s, animated);
  selected_.insert(*ip);
  if (auto it = cells_.find(*ip); it != cells_.end()) it->second->setSelected(true);
  if (position != CollectionViewScrollPosition::None) scrollToItemAtIndexPath(*ip, position, animated);
}

void CollectionView::deselectItemAtIndexPath(IndexPath ip, bool) {
  selected_.erase(ip);
  if (auto it = cells_.find(ip); it != cells_.end()) it->second->setSelected(false);
}

void CollectionView::setHighlightedItem(std::optional<IndexPath> ip) {
  // Only a visible cell's look changes; highlighted_ is kept even when its item has no cell.
  if (highlighted_) {
    if (auto it = cells_.find(*highlighted_); it != cells_.end()) it->second->setHighlighted(false);
  }
  highlighted_ = ip;
  if (highlighted_) {
    if (auto it = cells_.find(*highlighted_); it != cells_.end()) it->second->setHighlighted(true);
  }
}

std::optional<IndexPath> CollectionView::userSelectItemAtIndexPath(IndexPath ip) {
  if (!allowsSelection_ || !validIndexPath(ip)) return std::nullopt;
  // Keeps the view alive across delegate callbacks that might release it.
  auto keep = shared_from_this();
  auto d = collectionDelegate();
  // When touchesBegan already highlighted this item, shouldHighlight is not asked again.
  if (highlighted_ != ip) {
    if (d && !d->collectionViewShouldHighlightItemAtIndexPath(*this, ip)) return std::nullopt;
    setHighlightedItem(ip);
    if (d) d->collectionViewDidHighlightItemAtIndexPath(*this, ip);
  }
  auto unhighlight = [&] {
    setHighlightedItem(std::nullopt);
    if (d) d->collectionViewDidUnhighlightItemAtIndexPath(*this, ip);
  };
  // A tap on an item that is already selected, with multiple selection on, asks shouldDeselect
  // before unhighlighting and never reselects; it returns nullopt either way.
  if (allowsMultipleSelection_ && selected_.count(ip)) {
    const bool deselect = !d || d->collectionViewShouldDeselectItemAtIndexPath(*this, ip);
    unhighlight();
    if (deselect) {
      deselectItemAtIndexPath(ip, false);
      if (d) d->collectionViewDidDeselectItemAtIndexPath(*this, ip);
    }
    return std::nullopt;
  }
  const bool select = !d || d->collectionViewShouldSelectItemAtIndexPath(*this, ip);
  unhighlight();
  if (!select) return std::nullopt;
  if (!allowsMultipleSelection_) {
    // Iterates a copy because deselecting erases from selected_.
    for (auto old : std::vector<IndexPath>(selected_.begin(), selected_.end())) {
      if (old == ip) continue;
      deselectItemAtIndexPath(old, false);
      if (d) d->collectionViewDidDeselectItemAtIndexPath(*this, old);
    }
  }
  selected_.insert(ip);
  if (auto it = cells_.find(ip); it != cells_.end()) it->second->setSelected(true);
  if (d) d->collectionViewDidSelectItemAtIndexPath(*this, ip);
  return ip;
}

void CollectionView::touchesBegan(const Touch& touch) {
  // Highlights only; selection waits for touchesEnded on the same item.
  if (!allowsSelection_) return;
  auto ip = indexPathForItemAtPoint(touch.locationInView(this));
  if (!ip) return;
  auto d = collectionDelegate();
  if (d && !d->collectionViewShouldHighlightItemAtIndexPath(*this, *ip)) return;
  setHighlightedItem(ip);
  if (d) d->collectionViewDidHighlightItemAtIndexPath(*this, *ip);
}

void CollectionView::touchesEnded(const Touch& touch) {
  auto ip = indexPathForItemAtPoint(touch.locationInView(this));
  // Lifting over another item or over empty space only unhighlights; nothing is selected.
  if (highlighted_ && ip != highlighted_) {
    const IndexPath was = *highlighted_;
    setHighlightedItem(std::nullopt);
    if (auto d = collectionDelegate()) d->collectionViewDidUnhighlightItemAtIndexPath(*this, was);
    return;
  }
  // When touchesBegan was refused, userSelectItemAtIndexPath asks shouldHighlight again and gives
  // up the same way.
  if (ip) userSelectItemAtIndexPath(*ip);
}

void CollectionView::touchesCancelled(const Touch&) {
  // Unhighlights only, with didUnhighlight; the selection is untouched.
  if (!highlighted_) return;
  const IndexPath was = *highlighted_;
  setHighlightedItem(std::nullopt);
  if (auto d = collectionDelegate()) d->collectionViewDidUnhighlightItemAtIndexPath(*this, was);
}

std::string CollectionView::dumpDescription() const {
  long items = 0;
  // Uses the cached counts as they are, without loading them, since the method is const.
  for (long n : itemCounts_) items += n;
  std::string out = "sections " + std::to_string(itemCounts_.size()) + " items " + std::to_string(items);
  // First and last keys in IndexPath order, for example "sections 2 items 7 visible 0.0-1.3".
  if (!cells_.empty()) out += " visible " + pathText(cells_.begin()->first) + "-" + pathText(cells_.rbegin()->first);
  if (contentOffset().y != 0) out += " offset " + std::to_string(static_cast<long>(contentOffset().y));
  if (contentOffset().x != 0) out += " offset-x " + std::to_string(static_cast<long>(contentOffset().x));
  return out;
}

}  // namespace ui
