/*
 * Lays rows out as one flat sequence of items in which each section is a header item, its rows and
 * a footer item, so a section with r rows takes r + 2 items starting at sectionStart_[s]. heights_
 * holds every item's height, and sectionStart_ ends with the total item count. Row, section and
 * point queries are turned into item indices through these two. Cells and header views exist only
 * for what is on screen: tile, run from layoutSubviews, recycles the rest into per-identifier
 * pools. Edits patch heights_, sectionStart_, cells and selection in place, or reload everything
 * when counts disagree with the data source.
 */
#include "ui/TableView.h"

#include <algorithm>

#include "ui/Touch.h"

namespace ui {

TableView::TableView(const gfx::Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style) {
  setAlwaysBounceVertical(true);
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> d) {
  dataSource_ = std::move(d);
  // This only marks the table unloaded; the next tile sees that and runs reloadData, so the data
  // source is not asked here.
  loaded_ = false;
  setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> d) {
  tableDelegate_ = d;
  // The same object also becomes the scroll view's delegate; an expired pointer clears both.
  ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(d.lock()));
}

void TableView::setDelegate(std::weak_ptr<ScrollViewDelegate> d) {
  // A scroll delegate that is not a TableViewDelegate leaves the table with no table delegate.
  tableDelegate_ = std::dynamic_pointer_cast<TableViewDelegate>(d.lock());
  ScrollView::setDelegate(std::move(d));
}

void TableView::setTableHeaderView(std::shared_ptr<View> v) {
  // The old view is removed only while it is still this table's subview.
  if (tableHeaderView_ && tableHeaderView_->superview().get() == this) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = std::move(v);
  if (tableHeaderView_) addSubview(tableHeaderView_);
  // The height is read now; a later change to the view's frame height counts only after the next
  // computeGeometry.
  contentTop_ = tableHeaderView_ ? tableHeaderView_->frame().size.height : 0;
  if (loaded_) updateContentSize();
  setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> v) {
  if (tableFooterView_ && tableFooterView_->superview().get() == this) tableFooterView_->removeFromSuperview();
  tableFooterView_ = std::move(v);
  if (tableFooterView_) addSubview(tableFooterView_);
  if (loaded_) updateContentSize();
  setNeedsLayout();
}

void TableView::setEditing(bool editing, bool animated) {
  editing_ = editing;
  // Only the cells on screen are told; tile gives editing_ to each cell it creates later.
  for (auto& [ip, cell] : cells_) cell->setEditing(editing, animated);
}

// ---------------------------------------------------------------- geometry

double TableView::rowHeightFrom(TableViewDelegate* d, IndexPath ip) {
  const double h = d ? d->tableViewHeightForRowAtIndexPath(*this, ip) : kTableViewAutomaticDimension;
  // Any negative answer falls back to rowHeight_; with no delegate, kTableViewAutomaticDimension
  // goes through the same test.
  return h < 0 ? rowHeight_ : h;
}

// The header and footer heights of a section whose items are in place, and
// its row heights unless rows wait to be shown.
void TableView::measureSection(long s, TableViewDataSource* ds, TableViewDelegate* d) {
  double hh = d ? d->tableViewHeightForHeaderInSection(*this, s) : kTableViewAutomaticDimension;
  // A negative height picks sectionHeaderHeight_ when the data source has a title for the section,
  // else 0, so an untitled section takes no header space.
  if (hh < 0) hh = ds && ds->tableViewTitleForHeaderInSection(*this, s) ? sectionHeaderHeight_ : 0;
  heights_.setHeight(headerItem(s), hh);
  // With an estimate set, rows keep the value from heights_.reset and are measured later, when
  // measureVisibleRows finds them on screen.
  if (estimatedRowHeight_ <= 0) {
    const long rows = numberOfRowsInSection(s);
    const long first = headerItem(s) + 1;
    for (long r = 0; r < rows; ++r) heights_.setHeight(first + r, rowHeightFrom(d, {s, r}));
  }
  double fh = d ? d->tableViewHeightForFooterInSection(*this, s) : kTableViewAutomaticDimension;
  if (fh < 0) fh = ds && ds->tableViewTitleForFooterInSection(*this, s) ? sectionFooterHeight_ : 0;
  heights_.setHeight(footerItem(s), fh);
}

void TableView::computeGeometry() {
  auto ds = dataSource();
  auto d = tableDelegate();
  contentTop_ = tableHeaderView_ ? tableHeaderView_->frame().size.height : 0;
  // A negative count from the data source counts as zero, both for sections here and for rows
  // below.
  const long n = ds ? std::max(0L, ds->numberOfSectionsInTableView(*this)) : 0;
  sectionStart_.assign(1, 0);
  sectionStart_.reserve(static_cast<std::size_t>(n) + 1);
  for (long s = 0; s < n; ++s)
    sectionStart_.push_back(sectionStart_.back() + 2 + std::max(0L, ds->tableViewNumberOfRowsInSection(*this, s)));
  // Every item starts at the estimate when one is set, else at rowHeight_; measureSection then
  // overwrites headers, footers and, without an estimate, the rows.
  heights_.reset(sectionStart_.back(), estimatedRowHeight_ > 0 ? estimatedRowHeight_ : rowHeight_);
  for (long s = 0; s < n; ++s) measureSection(s, ds.get(), d.get());
  updateContentSize();
}

void TableView::updateContentSize() {
  // The content is the table header view, all items and the table footer view stacked, with the
  // width of the bounds.
  double h = contentTop_ + heights_.total();
  if (tableFooterView_) h += tableFooterView_->frame().size.height;
  setContentSize({bounds().size.width, h});
}

// Rows that come on screen unmeasured are measured; as that can pull more
// rows in (or push some out), until the visible ones are all measured.
std::pair<long, long> TableView::measureVisibleRows(TableViewDelegate* d) {
  bool changed = false;
  // Each pass measures what is visible now; new heights move later items, so the range is taken
  // again until a pass measures nothing, and the content size is updated only if some pass
  // measured.
  for (;;) {
    const auto range = visibleItems();
    const auto [first, last] = range;
    bool measured = false;
    for (long i = first; i <= last; ++i) {
      if (heights_.isMeasured(i)) continue;
      const long s = sectionOfItem(i);
      heights_.setHeight(i, rowHeightFrom(d, {s, i - headerItem(s) - 1}));
      measured = true;
    }
    if (!measured) {
      if (changed) updateContentSize();
      return range;
    }
    changed = true;
  }
}

long TableView::numberOfRowsInSection(long section) const {
  if (section < 0 || section >= numberOfSections()) return 0;
  // The rows are the items strictly between the header and the footer.
  return footerItem(section) - headerItem(section) - 1;
}

long TableView::sectionOfItem(long item) const {
  // The final entry, the total count, is left out, so an item past the end maps to the last
  // section. With starts 0, 4, 7, item 5 gives upper_bound just past 4, so section 1.
  const auto end = sectionStart_.end() - 1;
  return static_cast<long>(std::upper_bound(sectionStart_.begin(), end, item) - sectionStart_.begin()) - 1;
}

bool TableView::validIndexPath(IndexPath ip) const {
  return ip.section >= 0 && ip.section < numberOfSections() && ip.row >= 0 && ip.row < numberOfRowsInSection(ip.section);
}

gfx::Rect TableView::rectForSection(long section) const {
  if (section < 0 || section >= numberOfSections()) return {};
  const double top = itemTop(headerItem(section));
  // The height runs from the header's top to the top of the item after the footer.
  return {0, top, bounds().size.width, itemTop(footerItem(section) + 1) - top};
}

gfx::Rect TableView::rectForHeaderInSection(long section) const {
  if (section < 0 || section >= numberOfSections()) return {};
  const long item = headerItem(section);
  return {0, itemTop(item), bounds().size.width, heights_.height(item)};
}

gfx::Rect TableView::rectForFooterInSection(long section) const {
  if (section < 0 || section >= numberOfSections()) return {};
  const long item = footerItem(section);
  return {0, itemTop(item), bounds().size.width, heights_.height(item)};
}

gfx::Rect TableView::rectForRowAtIndexPath(IndexPath ip) const {
  if (!validIndexPath(ip)) return {};
  const long item = rowItem(ip);
  return {0, itemTop(item), bounds().size.width, heights_.height(item)};
}

std::pair<long, long> TableView::visibleItems() const {
  const long n = heights_.count();
  const gfx::Rect b = bounds();
  const double top = b.minY() - contentTop_, bottom = b.maxY() - contentTop_;
  // Bounds are shifted by contentTop_ so that offsets count from below the table header view; an
  // empty table, or bounds wholly above or below the items, gives the empty range 0 to -1.
  if (n == 0 || bottom <= 0 || top >= heights_.total()) return {0, -1};
  const long first = std::max(0L, heights_.indexAt(top));
  long last = heights_.indexAt(bottom);
  // An index at or past the end is clamped to the last item.
  if (last >= n)
    last = n - 1;
  else if (heights_.offset(last) >= bottom)
    --last;  // starts at the bottom edge
  return {first, last};
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const { return rowsIn(visibleItems()); }

std::vector<IndexPath> TableView::rowsIn(std::pair<long, long> items) const {
  std::vector<IndexPath> out;
  const auto [first, last] = items;
  // One section per step, jumping past its footer; only rows of positive height are kept, and they
  // come out in item order, section then row.
  for (long i = first; i <= last;) {
    const long s = sectionOfItem(i);
    const long header = headerItem(s), footer = footerItem(s);
    for (long item = std::max(i, header + 1); item <= std::min(last, footer - 1); ++item)
      if (heights_.height(item) > 0) out.push_back({s, item - header - 1});
    i = footer + 1;
  }
  return out;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(gfx::Point p) const {
  // Points left or right of the bounds, outside all items, or on a header or footer give no row.
  if (p.x < 0 || p.x >= bounds().size.width) return std::nullopt;
  const long item = heights_.indexAt(p.y - contentTop_);
  if (item < 0 || item >= heights_.count()) return std::nullopt;
  const long s = sectionOfItem(item);
  if (item == headerItem(s) || item == footerItem(s)) return std::nullopt;
  return IndexPath{s, item - headerItem(s) - 1};
}

void TableView::boundsSizeDidChange(gfx::Size) {
  // Only the width follows the new size; the height stays as computed from the items.
  setContentSize({bounds().size.width, contentSize().height});
}

// ---------------------------------------------------------------- reuse

void TableView::registerCellFactory(const std::string& identifier,
                                    std::function<std::shared_ptr<TableViewCell>()> factory) {
  factories_[identifier] = std::move(factory);
}

void TableView::registerHeaderFooterFactory(const std::string& identifier,
                                            std::function<std::shared_ptr<TableViewHeaderFooterView>()> factory) {
  headerFactories_[identifier] = std::move(factory);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
  // A pooled cell comes first, then the registered factory; with neither, the result is null.
  if (auto cell = pool_.dequeue(identifier)) return cell;
  if (auto it = factories_.find(identifier); it != factories_.end() && it->second) return it->second();
  return nullptr;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifierForIndexPath(const std::string& identifier,
                                                                                        IndexPath) {
  if (auto c = dequeueReusableCellWithIdentifier(identifier)) return c;
  // Never null: with no pooled cell and no factory, a Default-style cell with this identifier is
  // made. The index path is not used.
  return make<TableViewCell>(TableViewCellStyle::Default, identifier);
}

std::shared_ptr<TableViewHeaderFooterView> TableView::dequeueReusableHeaderFooterViewWithIdentifier(
    const std::string& identifier) {
  if (auto v = headerPool_.dequeue(identifier)) return v;
  if (auto it = headerFactories_.find(identifier); it != headerFactories_.end() && it->second) return it->second();
  return nullptr;
}

std::size_t TableView::reusePoolSize(const std::string& identifier) const { return pool_.size(identifier); }

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell, IndexPath ip) {
  // Before pooling, the cell leaves the view tree and loses its selected and highlighted state, so
  // tile can hand it out fresh. A cell with an empty identifier is not pooled, but the delegate is
  // still told it ended.
  cell->removeFromSuperview();
  cell->setSelected(false);
  cell->setHighlighted(false);
  if (!cell->reuseIdentifier().empty()) pool_.enqueue(cell->reuseIdentifier(), cell);
  if (auto d = tableDelegate()) d->tableViewDidEndDisplayingCell(*this, *cell, ip);
}

void TableView::enqueueAll() {
  // cells_ is emptied before any delegate call, so a callback sees no cells rather than a map
  // being taken apart.
  auto cells = std::move(cells_);
  cells_.clear();
  for (auto& [ip, cell] : cells) enqueue(cell, ip);
  while (!headers_.empty()) dropHeader(headers_.begin()->first);
}

void TableView::dropHeader(long section) {
  auto it = headers_.find(section);
  if (it == headers_.end()) return;
  auto v = std::move(it->second);
  headers_.erase(it);
  if (!v) return;
  v->removeFromSuperview();
  // Only TableViewHeaderFooterView instances with an identifier go to the pool; any other header
  // view is just removed.
  if (auto hf = std::dynamic_pointer_cast<TableViewHeaderFooterView>(v); hf && !hf->reuseIdentifier().empty())
    headerPool_.enqueue(hf->reuseIdentifier(), hf);
}

// ---------------------------------------------------------------- reloads

void TableView::reloadData() {
  // Queued batch changes are dropped because the full reload supersedes them, and the selection is
  // cleared.
  pending_.clear();
  enqueueAll();
  selected_.clear();
  computeGeometry();
  loaded_ = true;
  setNeedsLayout();
}

void TableView::dropCell(IndexPath ip) {
  auto it = cells_.find(ip);
  if (it == cells_.end()) return;
  auto cell = it->second;
  cells_.erase(it);
  enqueue(cell, ip);
}

void TableView::reloadSections(const std::vector<long>& sections, TableViewRowAnimation) {
  auto ds = dataSource();
  // A full reload replaces the per-section patch when nothing is loaded yet, there is no data
  // source, or the number of sections changed.
  if (!loaded_ || !ds || ds->numberOfSectionsInTableView(*this) != numberOfSections()) return reloadData();
  auto d = tableDelegate();
  // The set drops duplicate sections and visits them in ascending order.
  for (long s : std::set<long>(sections.begin(), sections.end())) {
    if (s < 0 || s >= numberOfSections()) continue;
    for (long r = 0, n = numberOfRowsInSection(s); r < n; ++r) dropCell({s, r});
    dropHeader(s);
    std::erase_if(selected_, [s](const IndexPath& ip) { return ip.section == s; });
    const long oldRows = numberOfRowsInSection(s);
    const long newRows = std::max(0L, ds->tableViewNumberOfRowsInSection(*this, s));
    heights_.erase(headerItem(s) + 1, oldRows);
    heights_.insert(headerItem(s) + 1, newRows);
    // Each later section start moves by the change in rows: going from 3 to 5 rows adds 2 to each.
    for (auto t = static_cast<std::size_t>(s) + 1; t < sectionStart_.size(); ++t) sectionStart_[t] += newRows - oldRows;
    measureSection(s, ds.get(), d.get());
  }
  updateContentSize();
  setNeedsLayout();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
  apply({Change::ReloadRows, paths, {}});
}
void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
  apply({Change::InsertRows, paths, {}});
}
void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
  apply({Change::DeleteRows, paths, {}});
}
void TableView::insertSections(const std::vector<long>& sections, TableViewRowAnimation) {
  apply({Change::InsertSections, {}, sections});
}
void TableView::deleteSections(const std::vector<long>& sections, TableViewRowAnimation) {
  apply({Change::DeleteSections, {}, sections});
}

void TableView::apply(const Change& change) {
  // Inside beginUpdates the change waits for the outermost endUpdates.
  if (updateDepth_ > 0) {
    pending_.push_back(change);
    return;
  }
  // Before the first load the change is not applied; the full reload reads the data source
  // instead.
  if (!loaded_) return reloadData();
  switch (change.kind) {
    case Change::ReloadRows: applyRowReloads(change.paths); break;
    case Change::InsertRows: applyRowInserts(change.paths); break;
    case Change::DeleteRows: applyRowDeletes(change.paths); break;
    case Change::InsertSections: applySectionInserts(change.sections); break;
    case Change::DeleteSections: applySectionDeletes(change.sections); break;
  }
  // Reloads keep the counts, so only structural edits are compared with the data source; a
  // mismatch ends in reloadData.
  if (change.kind != Change::ReloadRows) checkCounts();
  updateContentSize();
  setNeedsLayout();
}

void TableView::beginUpdates() { ++updateDepth_; }

void TableView::endUpdates() {
  // The depth never drops below zero, so an unmatched endUpdates still applies what is pending;
  // only the outermost call goes on.
  if (updateDepth_ > 0) --updateDepth_;
  if (updateDepth_ > 0) return;
  auto changes = std::move(pending_);
  pending_.clear();
  if (!loaded_) return reloadData();
  if (changes.empty()) {
    // No change of rows: the heights are asked again.
    auto d = tableDelegate();
    // Rows that only have their estimate are left for measureVisibleRows.
    for (long s = 0; s < numberOfSections(); ++s)
      for (long r = 0, n = numberOfRowsInSection(s); r < n; ++r)
        if (estimatedRowHeight_ <= 0 || heights_.isMeasured(rowItem({s, r})))
          heights_.setHeight(rowItem({s, r}), rowHeightFrom(d.get(), {s, r}));
  }
  // Reloads and deletes name rows as they were, inserts as they are now.
  std::vector<IndexPath> deletedRows, insertedRows;
  std::vector<long> deletedSections, insertedSections;
  for (const auto& c : changes) {
    if (c.kind == Change::ReloadRows) applyRowReloads(c.paths);
    if (c.kind == Change::DeleteRows) deletedRows.insert(deletedRows.end(), c.paths.begin(), c.paths.end());
    if (c.kind == Change::InsertRows) insertedRows.insert(insertedRows.end(), c.paths.begin(), c.paths.end());
    if (c.kind == Change::DeleteSections)
      deletedSections.insert(deletedSections.end(), c.sections.begin(), c.sections.end());
    if (c.kind == Change::InsertSections)
      insertedSections.insert(insertedSections.end(), c.sections.begin(), c.sections.end());
  }
  // Applied in a fixed order, whatever order the calls came in: row deletes, section deletes,
  // section inserts, then row inserts.
  applyRowDeletes(std::move(deletedRows));
  applySectionDeletes(std::move(deletedSections));
  applySectionInserts(std::move(insertedSections));
  applyRowInserts(std::move(insertedRows));
  checkCounts();
  updateContentSize();
  setNeedsLayout();
}

void TableView::applyRowReloads(const std::vector<IndexPath>& paths) {
  auto d = tableDelegate();
  for (const auto& ip : paths) {
    if (!validIndexPath(ip)) continue;
    const long item = rowItem(ip);
    // An estimated row that is not yet measured keeps its estimate; either way its cell is
    // dropped, so tile asks the data source for a new one.
    if (estimatedRowHeight_ <= 0 || heights_.isMeasured(item)) heights_.setHeight(item, rowHeightFrom(d.get(), ip));
    dropCell(ip);
  }
}

void TableView::applyRowInserts(std::vector<IndexPath> paths) {
  // Ascending and without duplicates, each path is already in its final numbering: inserting rows
  // 1 and 3 into three rows puts one at 1, giving four, then one at 3.
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  auto d = tableDelegate();
  for (const auto& ip : paths) {
    // The row may equal the current count, which appends at the end of the section.
    if (ip.section < 0 || ip.section >= numberOfSections() || ip.row < 0 || ip.row > numberOfRowsInSection(ip.section))
      continue;
    shiftRows(ip.section, ip.row, 1);
    heights_.insert(rowItem(ip), 1);
    for (auto t = static_cast<std::size_t>(ip.section) + 1; t < sectionStart_.size(); ++t) ++sectionStart_[t];
    // With an estimate, the new row stays unmeasured until it comes on screen.
    if (estimatedRowHeight_ <= 0) heights_.setHeight(rowItem(ip), rowHeightFrom(d.get(), ip));
  }
}

void TableView::applyRowDeletes(std::vector<IndexPath> paths) {
  // Descending order keeps earlier paths valid: deleting rows 1 and 3 removes 3 first, so row 1
  // still names the same row.
  std::sort(paths.begin(), paths.end(), std::greater<>());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  for (const auto& ip : paths) {
    if (!validIndexPath(ip)) continue;
    dropCell(ip);
    selected_.erase(ip);
    // The deleted row's cell is already gone, so moving the following rows down by one cannot land
    // on it.
    shiftRows(ip.section, ip.row + 1, -1);
    heights_.erase(rowItem(ip), 1);
    for (auto t = static_cast<std::size_t>(ip.section) + 1; t < sectionStart_.size(); ++t) --sectionStart_[t];
  }
}

void TableView::applySectionInserts(std::vector<long> sections) {
  std::sort(sections.begin(), sections.end());
  sections.erase(std::unique(sections.begin(), sections.end()), sections.end());
  auto ds = dataSource();
  auto d = tableDelegate();
  if (!ds) return;
  for (long s : sections) {
    // s may equal the section count, which appends a section after the last.
    if (s < 0 || s > numberOfSections()) continue;
    shiftSections(s, 1);
    const long items = 2 + std::max(0L, ds->tableViewNumberOfRowsInSection(*this, s));
    // This is the old start of section s, or the total item count when appending; after the new
    // entry goes in, every later start grows by the new section's rows + 2.
    const long start = sectionStart_[static_cast<std::size_t>(s)];
    heights_.insert(start, items);
    sectionStart_.insert(sectionStart_.begin() + s, start);
    for (auto t = static_cast<std::size_t>(s) + 1; t < sectionStart_.size(); ++t) sectionStart_[t] += items;
    measureSection(s, ds.get(), d.get());
  }
}

void TableView::applySectionDeletes(std::vector<long> sections) {
  // Descending, for the same reason as the row deletes.
  std::sort(sections.begin(), sections.end(), std::greater<>());
  sections.erase(std::unique(sections.begin(), sections.end()), sections.end());
  for (long s : sections) {
    if (s < 0 || s >= numberOfSections()) continue;
    for (long r = 0, n = numberOfRowsInSection(s); r < n; ++r) dropCell({s, r});
    dropHeader(s);
    std::erase_if(selected_, [s](const IndexPath& ip) { return ip.section == s; });
    shiftSections(s + 1, -1);
    // Read before sectionStart_ changes; items counts the header, the rows and the footer.
    const long start = headerItem(s), items = footerItem(s) + 1 - start;
    heights_.erase(start, items);
    sectionStart_.erase(sectionStart_.begin() + s);
    for (auto t = static_cast<std::size_t>(s); t < sectionStart_.size(); ++t) sectionStart_[t] -= items;
  }
}

void TableView::shiftRows(long section, long fromRow, long by) {
  auto moves = [&](IndexPath ip) { return ip.section == section && ip.row >= fromRow; };
  std::map<IndexPath, std::shared_ptr<TableViewCell>> cells;
  // The maps are rebuilt because keys change: rows at or after fromRow move by `by`, +1 for
  // inserts and -1 for deletes.
  for (auto& [ip, cell] : cells_) cells.emplace(moves(ip) ? IndexPath{ip.section, ip.row + by} : ip, std::move(cell));
  cells_ = std::move(cells);
  std::set<IndexPath> selected;
  for (auto ip : selected_) selected.insert(moves(ip) ? IndexPath{ip.section, ip.row + by} : ip);
  selected_ = std::move(selected);
}

void TableView::shiftSections(long fromSection, long by) {
  // Sections at or after fromSection move, and their header views move with them.
  auto moved = [&](IndexPath ip) { return ip.section >= fromSection ? IndexPath{ip.section + by, ip.row} : ip; };
  std::map<IndexPath, std::shared_ptr<TableViewCell>> cells;
  for (auto& [ip, cell] : cells_) cells.emplace(moved(ip), std::move(cell));
  cells_ = std::move(cells);
  std::set<IndexPath> selected;
  for (auto ip : selected_) selected.insert(moved(ip));
  selected_ = std::move(selected);
  std::map<long, std::shared_ptr<View>> headers;
  for (auto& [s, v] : headers_) headers.emplace(s >= fromSection ? s + by : s, std::move(v));
  headers_ = std::move(headers);
}

void TableView::checkCounts() {
  auto ds = dataSource();
  if (!ds) return;
  // Compares every section's row count; any difference reloads everything.
  bool same = ds->numberOfSectionsInTableView(*this) == numberOfSections();
  for (long s = 0; same && s < numberOfSections(); ++s)
    same = std::max(0L, ds->tableViewNumberOfRowsInSection(*this, s)) == numberOfRowsInSection(s);
  if (!same) reloadData();
}

// ---------------------------------------------------------------- tiling

void TableView::tile() {
  // A table that was never loaded reloads here, which is how setDataSource's reset takes effect.
  if (!loaded_) reloadData();
  auto ds = dataSource();
  auto d = tableDelegate();
  const auto items = measureVisibleRows(d.get());
  const double width = bounds().size.width;
  if (tableHeaderView_) tableHeaderView_->setFrame({0, 0, width, tableHeaderView_->frame().size.height});
  // The footer view sits at the bottom of the content, just below the last item.
  if (tableFooterView_)
    tableFooterView_->setFrame({0, contentSize().height - tableFooterView_->frame().size.height, width,
                                tableFooterView_->frame().size.height});

  const auto visible = rowsIn(items);  // sorted
  // Cells no longer on screen are pooled; each is erased from cells_ before enqueue, so cells_
  // never holds a pooled cell.
  for (auto it = cells_.begin(); it != cells_.end();) {
    if (!std::binary_search(visible.begin(), visible.end(), it->first)) {
      auto [ip, cell] = *it;
      it = cells_.erase(it);
      enqueue(cell, ip);
    } else {
      ++it;
    }
  }
  for (auto& ip : visible) {
    auto found = cells_.find(ip);
    if (found != cells_.end()) {
      found->second->setFrame(rectForRowAtIndexPath(ip));
      continue;
    }
    // With no data source, cells already on screen are kept and no new ones are made.
    if (!ds) break;
    auto cell = ds->tableViewCellForRowAtIndexPath(*this, ip);
    // A null cell leaves the row empty; the next tile asks again.
    if (!cell) continue;
    cell->setFrame(rectForRowAtIndexPath(ip));
    cell->setSelected(selected_.count(ip) > 0);
    cell->setEditing(editing_);
    cells_[ip] = cell;
    if (d) d->tableViewWillDisplayCell(*this, *cell, ip);
    // New cells go to the back, below header views and any other subviews.
    insertSubviewAtIndex(cell, 0);
    cell->layoutIfNeeded();
  }

  // Section headers whose rectangles are on screen.
  const gfx::Rect b = bounds();
  auto onScreen = [&](long s) {
    const gfx::Rect r = rectForHeaderInSection(s);
    // Out-of-range sections and headers of zero height never count as on screen.
    return s < numberOfSections() && r.size.height > 0 && r.maxY() > b.minY() && r.minY() < b.maxY();
  };
  for (auto it = headers_.begin(); it != headers_.end();) {
    const long s = it->first;
    // The iterator is advanced before dropHeader erases its entry.
    ++it;
    if (!onScreen(s)) dropHeader(s);
  }
  const auto [first, last] = items;
  if (first > last) return;
  for (long s = sectionOfItem(first), end = sectionOfItem(last); s <= end; ++s) {
    if (!onScreen(s)) continue;
    // operator[] creates an empty slot, which is removed again below if no header view results.
    auto& slot = headers_[s];
    if (!slot) {
      // The delegate's view is tried first, then a TableViewHeaderFooterView built from the data
      // source's title.
      std::shared_ptr<View> v = d ? d->tableViewViewForHeaderInSection(*this, s) : nullptr;
      if (!v && ds) {
        if (auto title = ds->tableViewTitleForHeaderInSection(*this, s)) {
          auto hf = make<TableViewHeaderFooterView>();
          hf->textLabel()->setText(*title);
          v = hf;
        }
      }
      if (!v) {
        headers_.erase(s);
        continue;
      }
      slot = v;
      if (d) d->tableViewWillDisplayHeaderView(*this, *v, s);
    }
    slot->setFrame(rectForHeaderInSection(s));
    addSubview(slot);
  }
}

void TableView::layoutSubviews() {
  ScrollView::layoutSubviews();
  tile();
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
  // Lays out first, so pending reloads and scrolls are tiled before answering; this can call the
  // data source.
  layoutIfNeeded();
  std::vector<std::shared_ptr<TableViewCell>> out;
  for (auto& [ip, cell] : cells_) out.push_back(cell);
  return out;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(IndexPath ip) {
  layoutIfNeeded();
  auto it = cells_.find(ip);
  return it == cells_.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
  // A linear search by identity over the cells on screen; no layout is forced, so it reflects the
  // last tile.
  for (auto& [ip, c] : cells_)
    if (c.get() == &cell) return ip;
  return std::nullopt;
}

std::shared_ptr<View> TableView::headerViewForSection(long section) {
  layoutIfNeeded();
  auto it = headers_.find(section);
  return it == headers_.end() ? nullptr : it->second;
}

void TableView::scrollToRowAtIndexPath(IndexPath ip, TableViewScrollPosition position, bool animated) {
  if (!loaded_) reloadData();
  if (!validIndexPath(ip)) return;
  const gfx::Rect r = rectForRowAtIndexPath(ip);
  const double h = bounds().size.height;
  gfx::Point o = contentOffset();
  switch (position) {
    case TableViewScrollPosition::Top: o.y = r.minY(); break;
    // A row from 440 to 484 in bounds 200 high gives 462 - 100 = 362, which then goes through
    // clampedOffset.
    case TableViewScrollPosition::Middle: o.y = r.midY() - h / 2; break;
    case TableViewScrollPosition::Bottom: o.y = r.maxY() - h; break;
    // None defers to scrollRectToVisible instead of moving to an exact position.
    case TableViewScrollPosition::None: return scrollRectToVisible(r, animated);
  }
  setContentOffset(clampedOffset(o), animated);
}

// ---------------------------------------------------------------- selection

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
  if (selected_.empty()) return std::nullopt;
  // With several rows selected, this is the smallest path in the set's order.
  return *selected_.begin();
}

void TableView::selectRowAtIndexPath(std::optional<IndexPath> ip, bool animated, TableViewScrollPosition position) {
  if (!ip) {
    // Works on a copy because each deselect erases from selected_; no delegate methods are called
    // on this path.
    for (auto s : std::vector<IndexPath>(selected_.begin(), selected_.end())) deselectRowAtIndexPath(s, animated);
    return;
  }
  if (!validIndexPath(*ip)) return;
  // In single selection, every other row is deselected first.
  if (!allowsMultipleSelection_)
    for (auto s : std::vector<IndexPath>(selected_.begin(), selected_.end()))
      if (s != *ip) deselectRowAtIndexPath(s, animated);
  selected_.insert(*ip);
  if (auto it = cells_.find(*ip); it != cells_.end()) it->second->setSelected(true, animated);
  if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*ip, position, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath ip, bool animated) {
  selected_.erase(ip);
  if (auto it = cells_.find(ip); it != cells_.end()) it->second->setSelected(false, animated);
}

std::optional<IndexPath> TableView::userSelectRowAtIndexPath(IndexPath ip) {
  if (!allowsSelection_ || !validIndexPath(ip)) return std::nullopt;
  // Keeps the table alive while delegate callbacks run.
  auto keep = shared_from_this();
  auto d = tableDelegate();
  if (d && !d->tableViewShouldHighlightRowAtIndexPath(*this, ip)) return std::nullopt;
  // In multiple selection, a tap on a selected row deselects it, or the row willDeselect names
  // instead, and selects nothing.
  if (allowsMultipleSelection_ && selected_.count(ip)) {
    auto target = d ? d->tableViewWillDeselectRowAtIndexPath(*this, ip) : std::optional<IndexPath>(ip);
    if (target) {
      deselectRowAtIndexPath(*target, false);
      if (d) d->tableViewDidDeselectRowAtIndexPath(*this, *target);
    }
    return std::nullopt;
  }
  auto target = d ? d->tableViewWillSelectRowAtIndexPath(*this, ip) : std::optional<IndexPath>(ip);
  // willSelect may redirect the selection or cancel it; a redirect to a row that does not exist
  // cancels.
  if (!target || !validIndexPath(*target)) return std::nullopt;
  if (!allowsMultipleSelection_) {
    for (auto old : std::vector<IndexPath>(selected_.begin(), selected_.end())) {
      if (old == *target) continue;
      auto o = d ? d->tableViewWillDeselectRowAtIndexPath(*this, old) : std::optional<IndexPath>(old);
      // A row whose willDeselect answers none stays selected alongside the new one.
      if (!o) continue;
      deselectRowAtIndexPath(*o, false);
      if (d) d->tableViewDidDeselectRowAtIndexPath(*this, *o);
    }
  }
  selected_.insert(*target);
  if (auto it = cells_.find(*target); it != cells_.end()) it->second->setSelected(true, false);
  if (d) d->tableViewDidSelectRowAtIndexPath(*this, *target);
  return target;
}

void TableView::touchesEnded(const Touch& touch) {
  // Taps are ignored while editing; taps on headers, footers or outside the rows find no path.
  if (editing_) return;
  if (auto ip = indexPathForRowAtPoint(touch.locationInView(this))) userSelectRowAtIndexPath(*ip);
}

std::string TableView::dumpDescription() const {
  std::string out = "sections " + std::to_string(numberOfSections());
  auto visible = indexPathsForVisibleRows();
  if (!visible.empty())
    out += " visible " + std::to_string(visible.front().section) + "." + std::to_string(visible.front().row) + "-" +
           std::to_string(visible.back().section) + "." + std::to_string(visible.back().row);
  // The offset is truncated to a whole number, as in "sections 2 visible 0.0-1.3 offset 120".
  if (contentOffset().y != 0) out += " offset " + std::to_string(static_cast<long>(contentOffset().y));
  return out;
}

}  // namespace ui
