#pragma once
// A scrolling collection of items in sections, placed by a layout
// (CollectionViewFlowLayout for grids and rows).
//
// Cost follows what is shown, not what exists: a reload reads the counts
// (one call per section), and each layout pass asks the layout for the
// elements in the bounds only; cells are asked of the data source only for
// the items that are visible, and cells that leave go to a reuse pool per
// identifier, from which dequeueReusableCellWithReuseIdentifier() hands them
// out again (or makes a new one with the registered factory, given the
// item's frame).
//
// Changes: reloadData() drops every shown cell and the selection; the insert,
// delete, reload and move operations (alone, or together inside
// performBatchUpdates) take the data source's new counts, keep the cells of
// items that stay (at their new index paths) and the selection of those
// items, and let the layout keep what comes before the first change. The
// counts after a batch must match the counts before it and the changes; a
// batch that does not match is taken as a reload.
//
// Selection follows the platform's order. A user's tap on an item:
// shouldHighlight, the cell highlighted, didHighlight, shouldSelect, the cell
// unhighlighted, didUnhighlight, then (single selection) the earlier item
// deselected with didDeselect, and the item selected with didSelect; with
// multiple selection a tap on a selected item asks shouldDeselect and
// deselects it (didDeselect). Selecting from code calls no delegate method.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/CollectionViewCell.h"
#include "ui/CollectionViewLayout.h"
#include "ui/IndexPath.h"
#include "ui/ReusePool.h"
#include "ui/ScrollView.h"

namespace ui {

class CollectionView;

class CollectionViewDataSource {
public:
  virtual ~CollectionViewDataSource() = default;
  virtual long numberOfSectionsInCollectionView(CollectionView&) { return 1; }
  virtual long collectionViewNumberOfItemsInSection(CollectionView&, long section) = 0;
  virtual std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView&, IndexPath) = 0;
  // Section headers and footers (kCollectionElementKindSectionHeader / Footer).
  virtual std::shared_ptr<CollectionReusableView> collectionViewViewForSupplementaryElementOfKind(
      CollectionView&, const std::string& /*kind*/, IndexPath) {
    return nullptr;
  }
};

// Every method is optional.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
  virtual bool collectionViewShouldHighlightItemAtIndexPath(CollectionView&, IndexPath) { return true; }
  virtual void collectionViewDidHighlightItemAtIndexPath(CollectionView&, IndexPath) {}
  virtual void collectionViewDidUnhighlightItemAtIndexPath(CollectionView&, IndexPath) {}
  virtual bool collectionViewShouldSelectItemAtIndexPath(CollectionView&, IndexPath) { return true; }
  virtual bool collectionViewShouldDeselectItemAtIndexPath(CollectionView&, IndexPath) { return true; }
  virtual void collectionViewDidSelectItemAtIndexPath(CollectionView&, IndexPath) {}
  virtual void collectionViewDidDeselectItemAtIndexPath(CollectionView&, IndexPath) {}
  virtual void collectionViewWillDisplayCell(CollectionView&, CollectionViewCell&, IndexPath) {}
  virtual void collectionViewDidEndDisplayingCell(CollectionView&, CollectionViewCell&, IndexPath) {}
  virtual void collectionViewWillDisplaySupplementaryView(CollectionView&, CollectionReusableView&,
                                                          const std::string& /*kind*/, IndexPath) {}
  virtual void collectionViewDidEndDisplayingSupplementaryView(CollectionView&, CollectionReusableView&,
                                                               const std::string& /*kind*/, IndexPath) {}
};

enum class CollectionViewScrollPosition {
  None,
  Top,
  CenteredVertically,
  Bottom,
  Left,
  CenteredHorizontally,
  Right,
};

class CollectionView : public ScrollView {
  friend class CollectionViewTestPeer;
public:
  using CellFactory = std::function<std::shared_ptr<CollectionViewCell>(const gfx::Rect& frame)>;
  using SupplementaryFactory = std::function<std::shared_ptr<CollectionReusableView>(const gfx::Rect& frame)>;

  CollectionView(const gfx::Rect& frame, std::shared_ptr<CollectionViewLayout> layout);
  ~CollectionView() override;

  std::shared_ptr<CollectionViewLayout> collectionViewLayout() const { return layout_; }
  // A new layout for the same items; visible cells are placed anew.
  void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout, bool animated = false);

  std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<CollectionViewDataSource> d);
  std::shared_ptr<CollectionViewDelegate> collectionDelegate() const { return collectionDelegate_.lock(); }
  // The delegate is also the scroll view's delegate.
  void setDelegate(std::weak_ptr<CollectionViewDelegate> d);
  void setDelegate(std::weak_ptr<ScrollViewDelegate> d) override;

  std::shared_ptr<View> backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool a) { allowsSelection_ = a; }
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool a) { allowsMultipleSelection_ = a; }

  // --- cells and reuse ---
  void registerCellFactory(const std::string& identifier, CellFactory factory);
  // Cells of class T made with T(frame).
  template <class T>
  void registerClass(const std::string& identifier) {
    registerCellFactory(identifier, [](const gfx::Rect& frame) { return std::make_shared<T>(frame); });
  }
  void registerSupplementaryViewFactory(const std::string& kind, const std::string& identifier,
                                        SupplementaryFactory factory);
  // A cell from the pool (after its prepareForReuse), else a new one from the
  // registered factory, else a plain cell; in each case with the item's frame.
  // Never null.
  std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                                             IndexPath ip);
  std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryViewOfKind(const std::string& kind,
                                                                                 const std::string& identifier,
                                                                                 IndexPath ip);
  std::size_t reusePoolSize(const std::string& identifier) const;

  // --- data ---
  void reloadData();
  long numberOfSections();
  long numberOfItemsInSection(long section);
  void insertItemsAtIndexPaths(const std::vector<IndexPath>& paths);
  void deleteItemsAtIndexPaths(const std::vector<IndexPath>& paths);
  void reloadItemsAtIndexPaths(const std::vector<IndexPath>& paths);
  void moveItemAtIndexPath(IndexPath from, IndexPath to);
  void insertSections(const std::vector<long>& sections);
  void deleteSections(const std::vector<long>& sections);
  void reloadSections(const std::vector<long>& sections);
  // Runs `updates` (which changes the data source and calls the operations
  // above), then takes every change at once. `completion` runs on the main
  // loop when the update's animation ends (finished = true); on the next loop
  // turn when view animations are off.
  void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion = {});

  // --- what is shown ---
  // These lay out first, so they are current right after a change or scroll.
  std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleItems();
  // Null when the item is not visible.
  std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(IndexPath ip);
  std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
  std::optional<IndexPath> indexPathForItemAtPoint(gfx::Point p);
  std::shared_ptr<CollectionReusableView> supplementaryViewForElementKind(const std::string& kind, IndexPath ip);
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(IndexPath ip);
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryElementOfKind(
      const std::string& kind, IndexPath ip);
  void scrollToItemAtIndexPath(IndexPath ip, CollectionViewScrollPosition position, bool animated);

  // --- selection ---
  // From code: no delegate calls.
  void selectItemAtIndexPath(std::optional<IndexPath> ip, bool animated, CollectionViewScrollPosition position);
  void deselectItemAtIndexPath(IndexPath ip, bool animated);
  // A user's tap on an item, with the delegate calls in the platform's order
  // (see above). Returns the item selected, if any.
  std::optional<IndexPath> userSelectItemAtIndexPath(IndexPath ip);

  void layoutSubviews() override;
  void touchesBegan(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void touchesCancelled(const Touch& touch) override;
  std::string dumpDescription() const override;

protected:
  void contentOffsetDidChange() override { setNeedsLayout(); }
  void boundsSizeDidChange(gfx::Size old) override;

private:
  using SupplementaryKey = std::pair<std::string, IndexPath>;
  void attachLayout();
  void loadCountsIfNeeded();
  bool validIndexPath(IndexPath ip);
  void updateContentSize();
  void tile();
  void enqueueCell(const std::shared_ptr<CollectionViewCell>& cell, IndexPath ip);
  void enqueueSupplementary(const std::shared_ptr<CollectionReusableView>& view, const SupplementaryKey& key);
  void enqueueAll();
  void addUpdates(std::vector<CollectionViewUpdateItem> items);
  void applyUpdates(std::vector<CollectionViewUpdateItem> updates);
  void setHighlightedItem(std::optional<IndexPath> ip);

  std::shared_ptr<CollectionViewLayout> layout_;
  std::weak_ptr<CollectionViewDataSource> dataSource_;
  std::weak_ptr<CollectionViewDelegate> collectionDelegate_;
  std::shared_ptr<View> backgroundView_;
  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;

  bool countsLoaded_ = false;
  std::vector<long> itemCounts_;

  std::map<IndexPath, std::shared_ptr<CollectionViewCell>> cells_;
  std::map<SupplementaryKey, std::shared_ptr<CollectionReusableView>> supplementary_;
  ReusePool<CollectionViewCell> pool_;
  ReusePool<CollectionReusableView> supplementaryPool_;
  std::map<std::string, CellFactory> factories_;
  std::map<std::string, SupplementaryFactory> supplementaryFactories_;
  std::set<IndexPath> selected_;
  std::optional<IndexPath> highlighted_;

  int updateDepth_ = 0;
  std::vector<CollectionViewUpdateItem> pendingUpdates_;
};

}  // namespace ui
