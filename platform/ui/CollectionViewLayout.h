#pragma once
// What places the elements of a collection view. A layout answers, for a
// rectangle of the content, the attributes of the elements in it, and the
// content size; the collection view asks only for the rectangle it shows, so
// a layout that answers from arithmetic or a search (not a walk over every
// item) makes the view cost what is visible, not what exists.
//
// A layout is prepared lazily: invalidateLayout() marks it stale, and the
// next query prepares it again (prepareLayout). Before a batch of updates
// the collection view tells the layout what changes, so it may keep what the
// changes leave as it was.
#include <optional>
#include <string>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/CollectionViewCell.h"

namespace ui {

class CollectionView;

enum class CollectionUpdateAction { Insert, Delete, Reload, Move };

// One change of a batch update. Deletes and reloads name index paths before
// the update, inserts after it; a move names both. A whole-section change has
// `isSection` set and uses the index paths' sections only.
struct CollectionViewUpdateItem {
  CollectionUpdateAction action = CollectionUpdateAction::Reload;
  bool isSection = false;
  IndexPath before;
  IndexPath after;
};

class CollectionViewLayout {
public:
  CollectionViewLayout() = default;
  virtual ~CollectionViewLayout() = default;
  CollectionViewLayout(const CollectionViewLayout&) = delete;
  CollectionViewLayout& operator=(const CollectionViewLayout&) = delete;

  // The collection view that shows this layout (null while it shows none;
  // the view clears it when it lets the layout go).
  CollectionView* collectionView() const { return collectionView_; }

  // Marks the layout stale; the next query prepares it again from the start.
  virtual void invalidateLayout() { prepared_ = false; }
  bool isPrepared() const { return prepared_; }
  // Prepares the layout when it is stale.
  void prepareIfNeeded();

  virtual gfx::Size collectionViewContentSize() = 0;
  virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const gfx::Rect& rect) = 0;
  virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(IndexPath ip) = 0;
  virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
      const std::string& kind, IndexPath ip);
  // Whether a change of the view's bounds (its size; the offset is the
  // origin) asks for a new layout. None by default.
  virtual bool shouldInvalidateLayoutForBoundsChange(const gfx::Rect& newBounds);
  // Told before the view takes the new counts of a batch update. The default
  // invalidates the whole layout.
  virtual void prepareForCollectionViewUpdates(const std::vector<CollectionViewUpdateItem>& updates);

protected:
  // Stale, to be prepared again in the layout's own way (after updates).
  void markStale() { prepared_ = false; }
  // Reads what the layout needs from the collection view; called by the
  // queries while the layout is stale, with collectionView() set.
  virtual void prepareLayout() {}

private:
  friend class CollectionView;
  CollectionView* collectionView_ = nullptr;
  bool prepared_ = false;
};

}  // namespace ui
