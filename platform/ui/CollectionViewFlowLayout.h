#pragma once
// The grid and row layout: items flow along lines across the scrolling
// direction (rows when scrolling vertically, columns when scrolling
// horizontally), each section with its insets, spacings, header and footer.
//
// Placement follows the platform's flow layout: a line takes items while
// they fit in the width left by the section insets (with at least the
// inter-item spacing between them); a line of several items that is not the
// section's last is justified (the spare room shared out between its items),
// the last line keeps the minimum spacing from its leading edge, and a line
// of one item centres it. Items are centred on their line, whose thickness
// is that of its largest item; lines are the line spacing apart. Headers and
// footers span the width; sections without items take no insets.
//
// Cost: item sizes come from the delegate (or itemSize) only as far as the
// layout has to place items: up to the rectangle asked for, plus
// kLookAheadItems more. What lies past the measured items is estimated from
// estimatedItemSize (itemSize when that is zero), so the content size is
// exact for lists whose items all have the estimated size and grows more
// precise as the view scrolls. Lines, sections and items in a rectangle are
// found by binary search. A batch update keeps what comes before its first
// change; a change of the view's width (height, scrolling horizontally)
// measures again from the start.
#include <cstddef>
#include <optional>
#include <vector>

#include "ui/CollectionView.h"
#include "ui/CollectionViewLayout.h"

namespace ui {

enum class CollectionViewScrollDirection { Vertical, Horizontal };

// The flow layout's questions to the collection view's delegate; an empty
// answer takes the layout's own value.
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
public:
  virtual std::optional<gfx::Size> collectionViewLayoutSizeForItemAtIndexPath(CollectionView&,
                                                                              CollectionViewLayout&, IndexPath) {
    return std::nullopt;
  }
  virtual std::optional<gfx::EdgeInsets> collectionViewLayoutInsetForSectionAtIndex(CollectionView&,
                                                                                     CollectionViewLayout&, long) {
    return std::nullopt;
  }
  virtual std::optional<double> collectionViewLayoutMinimumLineSpacingForSectionAtIndex(CollectionView&,
                                                                                         CollectionViewLayout&, long) {
    return std::nullopt;
  }
  virtual std::optional<double> collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(CollectionView&,
                                                                                              CollectionViewLayout&,
                                                                                              long) {
    return std::nullopt;
  }
  virtual std::optional<gfx::Size> collectionViewLayoutReferenceSizeForHeaderInSection(CollectionView&,
                                                                                       CollectionViewLayout&, long) {
    return std::nullopt;
  }
  virtual std::optional<gfx::Size> collectionViewLayoutReferenceSizeForFooterInSection(CollectionView&,
                                                                                       CollectionViewLayout&, long) {
    return std::nullopt;
  }
};

class CollectionViewFlowLayout : public CollectionViewLayout {
  friend class CollectionViewFlowLayoutTestPeer;
public:
  static constexpr std::size_t kLookAheadItems = 64;

  CollectionViewFlowLayout() = default;

  gfx::Size itemSize() const { return itemSize_; }
  void setItemSize(gfx::Size s);
  gfx::Size estimatedItemSize() const { return estimatedItemSize_; }
  void setEstimatedItemSize(gfx::Size s);
  void setMinimumLineSpacing(double s);
  void setMinimumInteritemSpacing(double s);
  void setSectionInset(gfx::EdgeInsets i);
  // Only the height (vertical) or the width (horizontal) is used.
  gfx::Size headerReferenceSize() const { return headerSize_; }
  void setHeaderReferenceSize(gfx::Size s);
  gfx::Size footerReferenceSize() const { return footerSize_; }
  void setFooterReferenceSize(gfx::Size s);
  CollectionViewScrollDirection scrollDirection() const { return direction_; }
  void setScrollDirection(CollectionViewScrollDirection d);

  gfx::Size collectionViewContentSize() override;
  std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const gfx::Rect& rect) override;
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(IndexPath ip) override;
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                                          IndexPath ip) override;
  void invalidateLayout() override;
  bool shouldInvalidateLayoutForBoundsChange(const gfx::Rect& newBounds) override;
  void prepareForCollectionViewUpdates(const std::vector<CollectionViewUpdateItem>& updates) override;

  // How many item sizes the layout holds (asked of the delegate, or taken
  // from itemSize); tests and benchmarks read it.
  std::size_t measuredItemCount() const { return measured_; }

protected:
  void prepareLayout() override;

private:
  struct Line {
    long first = 0;
    long count = 0;
    double pos = 0;     // along the scrolling axis, from the section's first line
    double extent = 0;  // thickness along the scrolling axis
  };
  struct Section {
    long count = 0;
    gfx::EdgeInsets inset;
    double lineSpacing = 0;
    double interitemSpacing = 0;
    double header = 0;  // along the scrolling axis
    double footer = 0;
    std::vector<gfx::Size> sizes;  // measured items, from the first
    std::vector<Line> lines;       // placed items, from the first
    bool complete = false;         // every item is on a line
    double start = 0;              // along the scrolling axis
    double extent = 0;             // exact once complete, else estimated
  };
  struct Pass;

  bool vertical() const { return direction_ == CollectionViewScrollDirection::Vertical; }
  double along(gfx::Size s) const { return vertical() ? s.height : s.width; }
  double across(gfx::Size s) const { return vertical() ? s.width : s.height; }
  double insetBefore(const Section& s) const { return vertical() ? s.inset.top : s.inset.left; }
  double insetAfter(const Section& s) const { return vertical() ? s.inset.bottom : s.inset.right; }
  double insetLeading(const Section& s) const { return vertical() ? s.inset.left : s.inset.top; }
  double insetTrailing(const Section& s) const { return vertical() ? s.inset.right : s.inset.bottom; }
  gfx::Rect rectAlongAcross(double pos, double crossPos, double length, double crossLength) const;
  double viewAcross() const;
  double roomAcross(const Section& s) const;
  double itemsOrigin(const Section& s) const;
  gfx::Size estimate() const;
  void resetSection(Section& s, long section, Pass& pass);
  void updateExtent(Section& s) const;
  void updateStartsFrom(std::size_t section);
  bool measureLine(Section& s, long section, Pass& pass);
  // Measures in order until the items reach `target` along the scrolling
  // axis, then kLookAheadItems more.
  void measureTo(double target);
  // Measures in order until the item (or the whole section for item −1 of
  // the next) is placed.
  void measureThrough(long section, long item);
  void appendItemAttributes(const Section& s, long section, std::size_t line, const gfx::Rect* rect,
                            std::vector<CollectionViewLayoutAttributes>& out) const;
  std::optional<CollectionViewLayoutAttributes> headerAttributes(std::size_t section) const;
  std::optional<CollectionViewLayoutAttributes> footerAttributes(std::size_t section) const;

  gfx::Size itemSize_{50, 50};
  gfx::Size estimatedItemSize_;
  double lineSpacing_ = 10;
  double interitemSpacing_ = 10;
  gfx::EdgeInsets sectionInset_;
  gfx::Size headerSize_;
  gfx::Size footerSize_;
  CollectionViewScrollDirection direction_ = CollectionViewScrollDirection::Vertical;

  std::vector<Section> sections_;
  std::size_t frontier_ = 0;  // the first section not yet complete
  double preparedAcross_ = -1;
  std::size_t measured_ = 0;
  // Where the last batch update's first change is (sections before it, and
  // items before it in its section, keep their measure).
  std::optional<IndexPath> keepBefore_;
};

}  // namespace ui
