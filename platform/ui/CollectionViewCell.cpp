/*
 * Positions reusable views from layout attributes and builds a cell's stack of subviews. The
 * background view sits at index 0 and the content view is created on first request, above the
 * background if one is installed. The selected background view goes just below the content view.
 * The selected and highlighted flags both drive its visibility through updateSelectedBackground.
 */
#include "ui/CollectionViewCell.h"

namespace ui {

void CollectionReusableView::applyLayoutAttributes(const CollectionViewLayoutAttributes& attributes) {
  setFrame(attributes.frame);
  setAlpha(attributes.alpha);
  setHidden(attributes.hidden);
  // The integer z index becomes the layer's z position; the header says it orders sibling views.
  layer().setZPosition(static_cast<double>(attributes.zIndex));
}

std::shared_ptr<View> CollectionViewCell::contentView() {
  if (!contentView_) {
    contentView_ = make<View>(bounds());
    contentView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    contentView_->setBackgroundColor(gfx::Color::clearColor());
    // If this cell already holds the background view, the content view goes above it so the
    // background stays behind; otherwise it is appended.
    if (backgroundView_ && backgroundView_->superview().get() == this)
      insertSubviewAbove(contentView_, backgroundView_);
    else
      addSubview(contentView_);
  }
  return contentView_;
}

namespace {
void fill(View& cell, const std::shared_ptr<View>& v) {
  v->setFrame(cell.bounds());
  v->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
}
}  // namespace

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view) {
  // The old view is removed only while this cell is still its superview, so a view since moved
  // elsewhere is not taken out of its new parent.
  if (backgroundView_ && backgroundView_->superview().get() == this) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  if (!backgroundView_) return;
  fill(*this, backgroundView_);
  insertSubviewAtIndex(backgroundView_, 0);
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
  if (selectedBackgroundView_ && selectedBackgroundView_->superview().get() == this)
    selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = std::move(view);
  if (!selectedBackgroundView_) return;
  fill(*this, selectedBackgroundView_);
  // contentView() creates the content view if needed, so there is always a view to insert below.
  insertSubviewBelow(selectedBackgroundView_, contentView());
  updateSelectedBackground();
}

void CollectionViewCell::setSelected(bool selected) {
  selected_ = selected;
  updateSelectedBackground();
}

void CollectionViewCell::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  updateSelectedBackground();
}

void CollectionViewCell::updateSelectedBackground() {
  // Shown while either flag is set; for example, highlighted but not selected still shows it.
  if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
}

std::string CollectionViewCell::dumpDescription() const {
  std::string out = reuseIdentifier();
  // The space is added only when there is a reuse identifier to separate it from.
  if (selected_) out += out.empty() ? "selected" : " selected";
  return out;
}

}  // namespace ui
