#include "ui/TableView.h"

#include <algorithm>

#include "ui/Touch.h"

namespace ui {

TableView::TableView(const gfx::Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style) {
  setAlwaysBounceVertical(true);
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> d) {
  dataSource_ = std::move(d);
  loaded_ = false;
  setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> d) {
  tableDelegate_ = d;
  ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(d.lock()));
}

void TableView::setDelegate(std::weak_ptr<ScrollViewDelegate> d) {
  tableDelegate_ = std::dynamic_pointer_cast<TableViewDelegate>(d.lock());
  ScrollView::setDelegate(std::move(d));
}

void TableView::setTableHeaderView(std::shared_ptr<View> v) {
  if (tableHeaderView_ && tableHeaderView_->superview().get() == this) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = std::move(v);
  if (tableHeaderView_) addSubview(tableHeaderView_);
  if (loaded_) computeGeometry();
  setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> v) {
  if (tableFooterView_ && tableFooterView_->superview().get() == this) tableFooterView_->removeFromSuperview();
  tableFooterView_ = std::move(v);
  if (tableFooterView_) addSubview(tableFooterView_);
  if (loaded_) computeGeometry();
  setNeedsLayout();
}

void TableView::setEditing(bool editing, bool animated) {
  editing_ = editing;
  for (auto& [ip, cell] : cells_) cell->setEditing(editing, animated);
}

// ---------------------------------------------------------------- geometry

double TableView::resolvedRowHeight(IndexPath ip) {
  double h = kTableViewAutomaticDimension;
  if (auto d = tableDelegate()) h = d->tableViewHeightForRowAtIndexPath(*this, ip);
  return h < 0 ? rowHeight_ : h;
}

void TableView::computeGeometry() {
  auto ds = dataSource();
  auto d = tableDelegate();
  sections_.clear();
  double y = tableHeaderView_ ? tableHeaderView_->frame().size.height : 0;
  contentTop_ = y;
  const long n = ds ? std::max(0L, ds->numberOfSectionsInTableView(*this)) : 0;
  for (long s = 0; s < n; ++s) {
    SectionInfo info;
    double hh = d ? d->tableViewHeightForHeaderInSection(*this, s) : kTableViewAutomaticDimension;
    if (hh < 0) hh = ds->tableViewTitleForHeaderInSection(*this, s) ? sectionHeaderHeight_ : 0;
    info.headerY = y;
    info.headerHeight = hh;
    y += hh;
    const long rows = std::max(0L, ds->tableViewNumberOfRowsInSection(*this, s));
    for (long r = 0; r < rows; ++r) {
      double h = resolvedRowHeight({s, r});
      info.rowY.push_back(y);
      info.rowHeight.push_back(h);
      y += h;
    }
    double fh = d ? d->tableViewHeightForFooterInSection(*this, s) : kTableViewAutomaticDimension;
    if (fh < 0) fh = ds->tableViewTitleForFooterInSection(*this, s) ? sectionFooterHeight_ : 0;
    info.footerHeight = fh;
    y += fh;
    info.endY = y;
    sections_.push_back(std::move(info));
  }
  if (tableFooterView_) y += tableFooterView_->frame().size.height;
  setContentSize({bounds().size.width, y});
}

long TableView::numberOfRowsInSection(long section) const {
  if (section < 0 || section >= numberOfSections()) return 0;
  return static_cast<long>(sections_[static_cast<std::size_t>(section)].rowY.size());
}

bool TableView::validIndexPath(IndexPath ip) const {
  return ip.section >= 0 && ip.section < numberOfSections() && ip.row >= 0 && ip.row < numberOfRowsInSection(ip.section);
}

gfx::Rect TableView::rectForSection(long section) const {
  if (section < 0 || section >= numberOfSections()) return {};
  auto& s = sections_[static_cast<std::size_t>(section)];
  return {0, s.headerY, bounds().size.width, s.endY - s.headerY};
}

gfx::Rect TableView::rectForHeaderInSection(long section) const {
  if (section < 0 || section >= numberOfSections()) return {};
  auto& s = sections_[static_cast<std::size_t>(section)];
  return {0, s.headerY, bounds().size.width, s.headerHeight};
}

gfx::Rect TableView::rectForFooterInSection(long section) const {
  if (section < 0 || section >= numberOfSections()) return {};
  auto& s = sections_[static_cast<std::size_t>(section)];
  return {0, s.endY - s.footerHeight, bounds().size.width, s.footerHeight};
}

gfx::Rect TableView::rectForRowAtIndexPath(IndexPath ip) const {
  if (!validIndexPath(ip)) return {};
  auto& s = sections_[static_cast<std::size_t>(ip.section)];
  auto r = static_cast<std::size_t>(ip.row);
  return {0, s.rowY[r], bounds().size.width, s.rowHeight[r]};
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
  std::vector<IndexPath> out;
  const gfx::Rect b = bounds();
  const double top = b.minY(), bottom = b.maxY();
  for (long s = 0; s < numberOfSections(); ++s) {
    auto& info = sections_[static_cast<std::size_t>(s)];
    if (info.endY <= top || info.headerY >= bottom) continue;
    for (std::size_t r = 0; r < info.rowY.size(); ++r) {
      const double y0 = info.rowY[r], y1 = y0 + info.rowHeight[r];
      if (info.rowHeight[r] > 0 && y1 > top && y0 < bottom) out.push_back({s, static_cast<long>(r)});
    }
  }
  return out;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(gfx::Point p) const {
  for (long s = 0; s < numberOfSections(); ++s) {
    auto& info = sections_[static_cast<std::size_t>(s)];
    for (std::size_t r = 0; r < info.rowY.size(); ++r)
      if (p.y >= info.rowY[r] && p.y < info.rowY[r] + info.rowHeight[r] && p.x >= 0 && p.x < bounds().size.width)
        return IndexPath{s, static_cast<long>(r)};
  }
  return std::nullopt;
}

void TableView::boundsSizeDidChange(gfx::Size) {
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
  auto& pool = pool_[identifier];
  if (!pool.empty()) {
    auto cell = pool.back();
    pool.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  if (auto it = factories_.find(identifier); it != factories_.end() && it->second) return it->second();
  return nullptr;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifierForIndexPath(const std::string& identifier,
                                                                                        IndexPath) {
  if (auto c = dequeueReusableCellWithIdentifier(identifier)) return c;
  return make<TableViewCell>(TableViewCellStyle::Default, identifier);
}

std::shared_ptr<TableViewHeaderFooterView> TableView::dequeueReusableHeaderFooterViewWithIdentifier(
    const std::string& identifier) {
  auto& pool = headerPool_[identifier];
  if (!pool.empty()) {
    auto v = pool.back();
    pool.pop_back();
    v->prepareForReuse();
    return v;
  }
  if (auto it = headerFactories_.find(identifier); it != headerFactories_.end() && it->second) return it->second();
  return nullptr;
}

std::size_t TableView::reusePoolSize(const std::string& identifier) const {
  auto it = pool_.find(identifier);
  return it == pool_.end() ? 0 : it->second.size();
}

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell, IndexPath ip) {
  cell->removeFromSuperview();
  cell->setSelected(false);
  cell->setHighlighted(false);
  if (!cell->reuseIdentifier().empty()) pool_[cell->reuseIdentifier()].push_back(cell);
  if (auto d = tableDelegate()) d->tableViewDidEndDisplayingCell(*this, *cell, ip);
}

void TableView::enqueueAll() {
  auto cells = std::move(cells_);
  cells_.clear();
  for (auto& [ip, cell] : cells) enqueue(cell, ip);
  auto headers = std::move(headers_);
  headers_.clear();
  for (auto& [s, v] : headers) {
    v->removeFromSuperview();
    if (auto hf = std::dynamic_pointer_cast<TableViewHeaderFooterView>(v); hf && !hf->reuseIdentifier().empty())
      headerPool_[hf->reuseIdentifier()].push_back(hf);
  }
}

// ---------------------------------------------------------------- reloads

void TableView::reloadData() {
  enqueueAll();
  selected_.clear();
  computeGeometry();
  loaded_ = true;
  setNeedsLayout();
}

void TableView::reloadSections(const std::vector<long>& sections, TableViewRowAnimation) {
  if (!loaded_) return reloadData();
  std::set<long> which(sections.begin(), sections.end());
  computeGeometry();
  for (auto it = cells_.begin(); it != cells_.end();) {
    if (which.count(it->first.section)) {
      auto [ip, cell] = *it;
      it = cells_.erase(it);
      enqueue(cell, ip);
    } else {
      ++it;
    }
  }
  for (long s : which) {
    if (auto it = headers_.find(s); it != headers_.end()) {
      it->second->removeFromSuperview();
      headers_.erase(it);
    }
  }
  for (auto it = selected_.begin(); it != selected_.end();)
    it = which.count(it->section) || !validIndexPath(*it) ? selected_.erase(it) : std::next(it);
  setNeedsLayout();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
  if (!loaded_) return reloadData();
  computeGeometry();
  for (auto& ip : paths) {
    if (auto it = cells_.find(ip); it != cells_.end()) {
      auto cell = it->second;
      cells_.erase(it);
      enqueue(cell, ip);
    }
  }
  setNeedsLayout();
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>&, TableViewRowAnimation) {
  if (updateDepth_ == 0) reloadData();
}
void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>&, TableViewRowAnimation) {
  if (updateDepth_ == 0) reloadData();
}
void TableView::insertSections(const std::vector<long>&, TableViewRowAnimation) {
  if (updateDepth_ == 0) reloadData();
}
void TableView::deleteSections(const std::vector<long>&, TableViewRowAnimation) {
  if (updateDepth_ == 0) reloadData();
}

void TableView::beginUpdates() { ++updateDepth_; }

void TableView::endUpdates() {
  if (updateDepth_ > 0) --updateDepth_;
  if (updateDepth_ > 0) return;
  // Rows that no longer exist go; the others keep their cells at new positions.
  computeGeometry();
  for (auto it = cells_.begin(); it != cells_.end();) {
    if (!validIndexPath(it->first)) {
      auto [ip, cell] = *it;
      it = cells_.erase(it);
      enqueue(cell, ip);
    } else {
      ++it;
    }
  }
  setNeedsLayout();
}

// ---------------------------------------------------------------- tiling

void TableView::tile() {
  if (!loaded_) reloadData();
  auto ds = dataSource();
  auto d = tableDelegate();
  const double width = bounds().size.width;
  if (tableHeaderView_) tableHeaderView_->setFrame({0, 0, width, tableHeaderView_->frame().size.height});
  if (tableFooterView_)
    tableFooterView_->setFrame({0, contentSize().height - tableFooterView_->frame().size.height, width,
                                tableFooterView_->frame().size.height});

  auto visible = indexPathsForVisibleRows();
  std::set<IndexPath> want(visible.begin(), visible.end());
  for (auto it = cells_.begin(); it != cells_.end();) {
    if (!want.count(it->first)) {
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
    if (!ds) break;
    auto cell = ds->tableViewCellForRowAtIndexPath(*this, ip);
    if (!cell) continue;
    cell->setFrame(rectForRowAtIndexPath(ip));
    cell->setSelected(selected_.count(ip) > 0);
    cell->setEditing(editing_);
    cells_[ip] = cell;
    if (d) d->tableViewWillDisplayCell(*this, *cell, ip);
    insertSubviewAtIndex(cell, 0);
    cell->layoutIfNeeded();
  }

  // Section headers whose rectangles are on screen.
  const gfx::Rect b = bounds();
  for (auto it = headers_.begin(); it != headers_.end();) {
    gfx::Rect r = rectForHeaderInSection(it->first);
    if (it->first >= numberOfSections() || r.size.height <= 0 || r.maxY() <= b.minY() || r.minY() >= b.maxY()) {
      it->second->removeFromSuperview();
      if (auto hf = std::dynamic_pointer_cast<TableViewHeaderFooterView>(it->second);
          hf && !hf->reuseIdentifier().empty())
        headerPool_[hf->reuseIdentifier()].push_back(hf);
      it = headers_.erase(it);
    } else {
      ++it;
    }
  }
  for (long s = 0; s < numberOfSections(); ++s) {
    gfx::Rect r = rectForHeaderInSection(s);
    if (r.size.height <= 0 || r.maxY() <= b.minY() || r.minY() >= b.maxY()) continue;
    auto& slot = headers_[s];
    if (!slot) {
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
    slot->setFrame(r);
    addSubview(slot);
  }
}

void TableView::layoutSubviews() {
  ScrollView::layoutSubviews();
  tile();
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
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
    case TableViewScrollPosition::Middle: o.y = r.midY() - h / 2; break;
    case TableViewScrollPosition::Bottom: o.y = r.maxY() - h; break;
    case TableViewScrollPosition::None: return scrollRectToVisible(r, animated);
  }
  setContentOffset(clampedOffset(o), animated);
}

// ---------------------------------------------------------------- selection

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
  if (selected_.empty()) return std::nullopt;
  return *selected_.begin();
}

void TableView::selectRowAtIndexPath(std::optional<IndexPath> ip, bool animated, TableViewScrollPosition position) {
  if (!ip) {
    for (auto s : std::vector<IndexPath>(selected_.begin(), selected_.end())) deselectRowAtIndexPath(s, animated);
    return;
  }
  if (!validIndexPath(*ip)) return;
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
  auto keep = shared_from_this();
  auto d = tableDelegate();
  if (d && !d->tableViewShouldHighlightRowAtIndexPath(*this, ip)) return std::nullopt;
  if (allowsMultipleSelection_ && selected_.count(ip)) {
    auto target = d ? d->tableViewWillDeselectRowAtIndexPath(*this, ip) : std::optional<IndexPath>(ip);
    if (target) {
      deselectRowAtIndexPath(*target, false);
      if (d) d->tableViewDidDeselectRowAtIndexPath(*this, *target);
    }
    return std::nullopt;
  }
  auto target = d ? d->tableViewWillSelectRowAtIndexPath(*this, ip) : std::optional<IndexPath>(ip);
  if (!target || !validIndexPath(*target)) return std::nullopt;
  if (!allowsMultipleSelection_) {
    for (auto old : std::vector<IndexPath>(selected_.begin(), selected_.end())) {
      if (old == *target) continue;
      auto o = d ? d->tableViewWillDeselectRowAtIndexPath(*this, old) : std::optional<IndexPath>(old);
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
  if (editing_) return;
  if (auto ip = indexPathForRowAtPoint(touch.locationInView(this))) userSelectRowAtIndexPath(*ip);
}

std::string TableView::dumpDescription() const {
  std::string out = "sections " + std::to_string(numberOfSections());
  auto visible = indexPathsForVisibleRows();
  if (!visible.empty())
    out += " visible " + std::to_string(visible.front().section) + "." + std::to_string(visible.front().row) + "-" +
           std::to_string(visible.back().section) + "." + std::to_string(visible.back().row);
  if (contentOffset().y != 0) out += " offset " + std::to_string(static_cast<long>(contentOffset().y));
  return out;
}

}  // namespace ui
