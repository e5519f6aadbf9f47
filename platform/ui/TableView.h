#pragma once
// A vertical list of sections and rows over a scroll view.
//
// Geometry: a reload asks the data source for the counts and the delegate for
// each section's header and footer height, and for every row's height unless
// estimatedRowHeight is set: then rows count at the estimate until they are
// first shown, and are measured as they come on screen. Heights and their
// running sums live in a HeightIndex, so the visible rows and the row at a
// point are found by binary search; reloads of rows or sections, inserts,
// deletes and header or footer views touch only what they change. Cells are
// asked for only for the rows that are visible (their rectangles meet the
// bounds, i.e. the content offset and the view's height) when the table lays
// out; cells that scroll away go to a reuse pool per identifier and come back
// from dequeueReusableCellWithIdentifier. visibleCells() and
// cellForRowAtIndexPath() lay out first, so they are current right after a
// scroll or reload.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/HeightIndex.h"
#include "ui/IndexPath.h"
#include "ui/ReusePool.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"

namespace ui {

class TableView;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };

// A height answer that means "use the table's default".
inline constexpr double kTableViewAutomaticDimension = -1;

class TableViewDataSource {
public:
  virtual ~TableViewDataSource() = default;
  virtual long numberOfSectionsInTableView(TableView&) { return 1; }
  virtual long tableViewNumberOfRowsInSection(TableView&, long section) = 0;
  virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView&, IndexPath) = 0;
  virtual std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, long) { return std::nullopt; }
  virtual std::optional<std::string> tableViewTitleForFooterInSection(TableView&, long) { return std::nullopt; }
  virtual bool tableViewCanEditRowAtIndexPath(TableView&, IndexPath) { return false; }
  virtual void tableViewCommitEditingStyle(TableView&, TableViewCellEditingStyle, IndexPath) {}
  virtual bool tableViewCanMoveRowAtIndexPath(TableView&, IndexPath) { return false; }
  virtual void tableViewMoveRowAtIndexPath(TableView&, IndexPath /*from*/, IndexPath /*to*/) {}
};

// Every method is optional.
class TableViewDelegate : public ScrollViewDelegate {
public:
  virtual double tableViewHeightForRowAtIndexPath(TableView&, IndexPath) { return kTableViewAutomaticDimension; }
  virtual double tableViewHeightForHeaderInSection(TableView&, long) { return kTableViewAutomaticDimension; }
  virtual double tableViewHeightForFooterInSection(TableView&, long) { return kTableViewAutomaticDimension; }
  virtual std::shared_ptr<View> tableViewViewForHeaderInSection(TableView&, long) { return nullptr; }
  virtual std::shared_ptr<View> tableViewViewForFooterInSection(TableView&, long) { return nullptr; }
  virtual void tableViewWillDisplayCell(TableView&, TableViewCell&, IndexPath) {}
  virtual void tableViewDidEndDisplayingCell(TableView&, TableViewCell&, IndexPath) {}
  virtual void tableViewWillDisplayHeaderView(TableView&, View&, long) {}
  virtual bool tableViewShouldHighlightRowAtIndexPath(TableView&, IndexPath) { return true; }
  // Another index path to select instead, or none to refuse.
  virtual std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(TableView&, IndexPath ip) { return ip; }
  virtual void tableViewDidSelectRowAtIndexPath(TableView&, IndexPath) {}
  virtual std::optional<IndexPath> tableViewWillDeselectRowAtIndexPath(TableView&, IndexPath ip) { return ip; }
  virtual void tableViewDidDeselectRowAtIndexPath(TableView&, IndexPath) {}
  virtual TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(TableView&, IndexPath) {
    return TableViewCellEditingStyle::Delete;
  }
  virtual void tableViewAccessoryButtonTappedForRowWithIndexPath(TableView&, IndexPath) {}
};

class TableView : public ScrollView {
  friend class TableViewTestPeer;
public:
  static constexpr double kDefaultRowHeight = 44;
  static constexpr double kDefaultSectionHeaderHeight = 22;

  explicit TableView(const gfx::Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);

  TableViewStyle style() const { return style_; }
  std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<TableViewDataSource> d);
  std::shared_ptr<TableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }
  // The delegate is also the scroll view's delegate.
  void setDelegate(std::weak_ptr<TableViewDelegate> d);
  void setDelegate(std::weak_ptr<ScrollViewDelegate> d) override;

  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double h) { rowHeight_ = h; }
  double sectionHeaderHeight() const { return sectionHeaderHeight_; }
  void setSectionHeaderHeight(double h) { sectionHeaderHeight_ = h; }
  double sectionFooterHeight() const { return sectionFooterHeight_; }
  void setSectionFooterHeight(double h) { sectionFooterHeight_ = h; }
  // Above 0: rows are measured when first shown, not all at a reload.
  double estimatedRowHeight() const { return estimatedRowHeight_; }
  void setEstimatedRowHeight(double h) { estimatedRowHeight_ = h; }
  TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(TableViewCellSeparatorStyle s) { separatorStyle_ = s; }
  void setSeparatorColor(std::optional<gfx::Color> c) { separatorColor_ = c; }
  gfx::EdgeInsets separatorInset() const { return separatorInset_; }
  void setSeparatorInset(gfx::EdgeInsets i) { separatorInset_ = i; }
  std::shared_ptr<View> backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> v) { backgroundView_ = std::move(v); }
  std::shared_ptr<View> tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(std::shared_ptr<View> v);
  void setTableFooterView(std::shared_ptr<View> v);
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool a) { allowsSelection_ = a; }
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool a) { allowsMultipleSelection_ = a; }
  void setEditing(bool editing, bool animated = false);

  // --- data ---
  void reloadData();
  void reloadSections(const std::vector<long>& sections, TableViewRowAnimation animation = TableViewRowAnimation::None);
  void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths,
                              TableViewRowAnimation animation = TableViewRowAnimation::None);
  // The data source already holds the change. Deletes name rows and sections
  // as they were, inserts as they are now; inside beginUpdates/endUpdates the
  // changes wait for endUpdates, which applies deletes before inserts. Cells
  // and selections of the rows that stay move with them.
  void insertRowsAtIndexPaths(const std::vector<IndexPath>& paths,
                              TableViewRowAnimation animation = TableViewRowAnimation::None);
  void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths,
                              TableViewRowAnimation animation = TableViewRowAnimation::None);
  void insertSections(const std::vector<long>& sections, TableViewRowAnimation animation = TableViewRowAnimation::None);
  void deleteSections(const std::vector<long>& sections, TableViewRowAnimation animation = TableViewRowAnimation::None);
  void beginUpdates();
  // Applies the changes made since beginUpdates and asks again for the
  // heights of the measured rows.
  void endUpdates();
  long numberOfSections() const { return static_cast<long>(sectionStart_.size()) - 1; }
  long numberOfRowsInSection(long section) const;

  // --- cells ---
  void registerCellFactory(const std::string& identifier, std::function<std::shared_ptr<TableViewCell>()> factory);
  void registerHeaderFooterFactory(const std::string& identifier,
                                   std::function<std::shared_ptr<TableViewHeaderFooterView>()> factory);
  // A cell from the pool, else a new one from a registered factory, else null.
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
  // Like the above, but never null (a Default cell when nothing is registered).
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifierForIndexPath(const std::string& identifier,
                                                                                IndexPath ip);
  std::shared_ptr<TableViewHeaderFooterView> dequeueReusableHeaderFooterViewWithIdentifier(const std::string& identifier);
  std::size_t reusePoolSize(const std::string& identifier) const;

  std::vector<IndexPath> indexPathsForVisibleRows() const;
  std::vector<std::shared_ptr<TableViewCell>> visibleCells();
  // The cell shown for a row (null when the row is not visible).
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(IndexPath ip);
  std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
  std::optional<IndexPath> indexPathForRowAtPoint(gfx::Point p) const;
  std::shared_ptr<View> headerViewForSection(long section);

  gfx::Rect rectForSection(long section) const;
  gfx::Rect rectForHeaderInSection(long section) const;
  gfx::Rect rectForFooterInSection(long section) const;
  gfx::Rect rectForRowAtIndexPath(IndexPath ip) const;
  void scrollToRowAtIndexPath(IndexPath ip, TableViewScrollPosition position, bool animated);

  // --- selection ---
  std::optional<IndexPath> indexPathForSelectedRow() const;
  std::vector<IndexPath> indexPathsForSelectedRows() const { return {selected_.begin(), selected_.end()}; }
  // From code: no delegate calls.
  void selectRowAtIndexPath(std::optional<IndexPath> ip, bool animated, TableViewScrollPosition position);
  void deselectRowAtIndexPath(IndexPath ip, bool animated);
  // A user's tap on a row: highlight, willSelect, deselection of the old row
  // (single selection), selection, didSelect. Returns the row selected.
  std::optional<IndexPath> userSelectRowAtIndexPath(IndexPath ip);

  void layoutSubviews() override;
  void touchesEnded(const Touch& touch) override;
  std::string dumpDescription() const override;

protected:
  void contentOffsetDidChange() override { setNeedsLayout(); }
  void boundsSizeDidChange(gfx::Size old) override;

private:
  // The table's items in one HeightIndex: per section its header, its rows,
  // then its footer.
  long headerItem(long section) const { return sectionStart_[static_cast<std::size_t>(section)]; }
  long footerItem(long section) const { return sectionStart_[static_cast<std::size_t>(section) + 1] - 1; }
  long rowItem(IndexPath ip) const { return headerItem(ip.section) + 1 + ip.row; }
  long sectionOfItem(long item) const;
  // First and last item meeting the bounds (first > last when none).
  std::pair<long, long> visibleItems() const;
  double itemTop(long item) const { return contentTop_ + heights_.offset(item); }

  struct Change {
    enum Kind { InsertRows, DeleteRows, InsertSections, DeleteSections, ReloadRows } kind;
    std::vector<IndexPath> paths;
    std::vector<long> sections;
  };
  void computeGeometry();
  void updateContentSize();
  double rowHeightFrom(TableViewDelegate* d, IndexPath ip);
  void measureSection(long section, TableViewDataSource* ds, TableViewDelegate* d);
  // Measures the rows on screen not measured yet; the visible items then.
  std::pair<long, long> measureVisibleRows(TableViewDelegate* d);
  std::vector<IndexPath> rowsIn(std::pair<long, long> items) const;
  void apply(const Change& change);
  void applyRowInserts(std::vector<IndexPath> paths);
  void applyRowDeletes(std::vector<IndexPath> paths);
  void applySectionInserts(std::vector<long> sections);
  void applySectionDeletes(std::vector<long> sections);
  void applyRowReloads(const std::vector<IndexPath>& paths);
  // Moves cells, headers and selections of a section's rows from `fromRow`
  // on by `by` rows, or of sections from `fromSection` on by `by` sections.
  void shiftRows(long section, long fromRow, long by);
  void shiftSections(long fromSection, long by);
  // Reloads everything when the counts no longer match the data source.
  void checkCounts();
  void dropCell(IndexPath ip);
  void dropHeader(long section);
  void enqueue(const std::shared_ptr<TableViewCell>& cell, IndexPath ip);
  void enqueueAll();
  void tile();
  bool validIndexPath(IndexPath ip) const;

  TableViewStyle style_;
  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> tableDelegate_;
  double rowHeight_ = kDefaultRowHeight;
  double sectionHeaderHeight_ = kDefaultSectionHeaderHeight;
  double sectionFooterHeight_ = kDefaultSectionHeaderHeight;
  double estimatedRowHeight_ = 0;
  TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
  std::optional<gfx::Color> separatorColor_;
  gfx::EdgeInsets separatorInset_{0, 15, 0, 0};
  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<View> tableHeaderView_;
  std::shared_ptr<View> tableFooterView_;
  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;
  bool editing_ = false;
  int updateDepth_ = 0;
  bool loaded_ = false;

  HeightIndex heights_;
  // Item index of each section's header; one extra entry holds the count.
  std::vector<long> sectionStart_{0};
  std::vector<Change> pending_;
  double contentTop_ = 0;  // below the table header view
  std::map<IndexPath, std::shared_ptr<TableViewCell>> cells_;
  std::map<long, std::shared_ptr<View>> headers_;
  ReusePool<TableViewCell> pool_;
  ReusePool<TableViewHeaderFooterView> headerPool_;
  std::map<std::string, std::function<std::shared_ptr<TableViewCell>()>> factories_;
  std::map<std::string, std::function<std::shared_ptr<TableViewHeaderFooterView>()>> headerFactories_;
  std::set<IndexPath> selected_;
};

}  // namespace ui
