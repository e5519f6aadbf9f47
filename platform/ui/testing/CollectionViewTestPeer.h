#pragma once
// What tests read of CollectionView beyond what callers use.
// Application code never includes this header.
#include "ui/CollectionView.h"

namespace ui {

class CollectionViewTestPeer {
public:
  static std::vector<IndexPath> indexPathsForSelectedItems(const CollectionView& view) {
    return {view.selected_.begin(), view.selected_.end()};
  }
};

}  // namespace ui
