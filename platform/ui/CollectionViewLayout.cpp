/*
 * Supplies a layout's defaults: preparation at most once per stale period, no supplementary views,
 * no invalidation on bounds change, and full invalidation before batch updates.
 */
#include "ui/CollectionViewLayout.h"

namespace ui {

void CollectionViewLayout::prepareIfNeeded() {
  // With no collection view there is nothing to read, so the layout stays stale and the next query
  // tries again.
  if (prepared_ || !collectionView_) return;
  // Set before prepareLayout runs, so a query made from inside prepareLayout cannot start
  // preparation again.
  prepared_ = true;
  prepareLayout();
}

std::optional<CollectionViewLayoutAttributes> CollectionViewLayout::layoutAttributesForSupplementaryViewOfKind(
    const std::string&, IndexPath) {
  return std::nullopt;
}

bool CollectionViewLayout::shouldInvalidateLayoutForBoundsChange(const gfx::Rect&) { return false; }

void CollectionViewLayout::prepareForCollectionViewUpdates(const std::vector<CollectionViewUpdateItem>&) {
  invalidateLayout();
}

}  // namespace ui
