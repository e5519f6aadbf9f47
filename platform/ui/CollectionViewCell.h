#pragma once
// The views a collection view places: reusable views (section headers and
// footers) and cells. Both carry the reuse identifier they were registered
// under and take their frame, alpha, visibility and stacking from the
// layout's attributes.
#include <memory>
#include <string>

#include "ui/IndexPath.h"
#include "ui/View.h"

namespace ui {

class CollectionView;

// The kinds of supplementary views a flow layout asks for.
inline constexpr const char* kCollectionElementKindSectionHeader = "CollectionElementKindSectionHeader";
inline constexpr const char* kCollectionElementKindSectionFooter = "CollectionElementKindSectionFooter";

enum class CollectionElementCategory { Cell, SupplementaryView };

// Where one element goes, as a layout computes it.
struct CollectionViewLayoutAttributes {
  CollectionElementCategory category = CollectionElementCategory::Cell;
  std::string representedElementKind;  // empty for cells
  IndexPath indexPath;
  gfx::Rect frame;
  double alpha = 1;
  bool hidden = false;
  long zIndex = 0;

  static CollectionViewLayoutAttributes forCell(IndexPath ip, const gfx::Rect& frame) {
    return {CollectionElementCategory::Cell, {}, ip, frame};
  }
  static CollectionViewLayoutAttributes forSupplementaryView(std::string kind, IndexPath ip, const gfx::Rect& frame) {
    return {CollectionElementCategory::SupplementaryView, std::move(kind), ip, frame};
  }
  friend bool operator==(const CollectionViewLayoutAttributes&, const CollectionViewLayoutAttributes&) = default;
};

class CollectionReusableView : public View {
public:
  CollectionReusableView() = default;
  explicit CollectionReusableView(const gfx::Rect& frame) : View(frame) {}

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  // Called before the collection view hands the view out again from its pool.
  virtual void prepareForReuse() {}
  // Frame, alpha, hidden state (the z index orders siblings in the view).
  virtual void applyLayoutAttributes(const CollectionViewLayoutAttributes& attributes);

private:
  friend class CollectionView;
  std::string reuseIdentifier_;
};

// A cell: a content view over an optional background view; the selected
// background view shows while the cell is selected or highlighted. Like every
// view, a cell gets its subviews once it is owned (not in its constructor):
// the content view is made on first use.
class CollectionViewCell : public CollectionReusableView {
public:
  CollectionViewCell() = default;
  explicit CollectionViewCell(const gfx::Rect& frame) : CollectionReusableView(frame) {}

  std::shared_ptr<View> contentView();
  std::shared_ptr<View> backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);
  std::shared_ptr<View> selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(std::shared_ptr<View> view);

  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);

  std::string dumpDescription() const override;

private:
  void updateSelectedBackground();
  std::shared_ptr<View> contentView_;
  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<View> selectedBackgroundView_;
  bool selected_ = false;
  bool highlighted_ = false;
};

}  // namespace ui
