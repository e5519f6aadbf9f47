#pragma once
// What tests read of CollectionViewFlowLayout beyond what callers use.
// Application code never includes this header.
#include "ui/CollectionViewFlowLayout.h"

namespace ui {

class CollectionViewFlowLayoutTestPeer {
public:
  static double minimumLineSpacing(const CollectionViewFlowLayout& layout) { return layout.lineSpacing_; }
  static double minimumInteritemSpacing(const CollectionViewFlowLayout& layout) { return layout.interitemSpacing_; }
  static gfx::EdgeInsets sectionInset(const CollectionViewFlowLayout& layout) { return layout.sectionInset_; }
};

}  // namespace ui
