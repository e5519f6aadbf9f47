/*
 * Implements the cell and the section header/footer view that the table shows. Their subviews are
 * made on first request and placed under a content view that is also made lazily. layoutSubviews
 * then places them from the view's bounds, its accessory and its style. Each accessor that creates
 * a subview calls setNeedsLayout so the next layout pass positions it, and the selected and
 * highlighted flags together drive the text label's highlighted state.
 */
#include "ui/TableViewCell.h"

namespace ui {

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
  // Starts at 320 by 44, so a cell made outside a table already has a size for its content view to
  // take.
  setFrame({0, 0, 320, 44});
}

std::shared_ptr<View> TableViewCell::contentView() {
  if (!contentView_) {
    contentView_ = make<View>(bounds());
    contentView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // When a background view is already a subview, the content view goes directly above it so the
    // background stays behind the labels; otherwise it is just added on top.
    if (backgroundView_ && backgroundView_->superview().get() == this)
      insertSubviewAbove(contentView_, backgroundView_);
    else
      addSubview(contentView_);
  }
  return contentView_;
}

std::shared_ptr<Label> TableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = make<Label>();
    textLabel_->setFont(Font::boldSystemFontOfSize(18));
    contentView()->addSubview(textLabel_);
    setNeedsLayout();
  }
  return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
  // Default-style cells never get a detail label, so callers must handle null.
  if (style_ == TableViewCellStyle::Default) return nullptr;
  if (!detailTextLabel_) {
    detailTextLabel_ = make<Label>();
    detailTextLabel_->setFont(Font::systemFontOfSize(14));
    detailTextLabel_->setTextColor(gfx::Color::grayColor());
    contentView()->addSubview(detailTextLabel_);
    setNeedsLayout();
  }
  return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = make<ImageView>();
    contentView()->addSubview(imageView_);
    setNeedsLayout();
  }
  return imageView_;
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> v) {
  if (accessoryView_ && accessoryView_->superview().get() == this) accessoryView_->removeFromSuperview();
  accessoryView_ = std::move(v);
  if (accessoryView_) addSubview(accessoryView_);
  setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> v) {
  if (backgroundView_ && backgroundView_->superview().get() == this) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(v);
  if (backgroundView_) {
    backgroundView_->setFrame(bounds());
    backgroundView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // Index 0 puts the background beneath every other subview, including a content view made
    // earlier.
    insertSubviewAtIndex(backgroundView_, 0);
  }
}

void TableViewCell::setSelected(bool selected, bool) {
  selected_ = selected;
  // The label stays highlighted while either flag is set, so clearing one doesn't unhighlight a
  // row that still holds the other; the animated argument is ignored.
  if (textLabel_) textLabel_->setHighlighted(selected || highlighted_);
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
  highlighted_ = highlighted;
  if (textLabel_) textLabel_->setHighlighted(selected_ || highlighted);
}

void TableViewCell::layoutSubviews() {
  const gfx::Rect b = bounds();
  double right = b.size.width;
  if (accessoryView_) {
    auto s = accessoryView_->bounds().size;
    // The accessory view keeps its own size and sits 15 points from the right edge: a 20-wide view
    // in a 320-wide cell leaves right at 285. A bare accessory type reserves 33 points instead.
    right -= s.width + 15;
    accessoryView_->setFrame({right, (b.size.height - s.height) / 2, s.width, s.height});
  } else if (accessoryType_ != TableViewCellAccessoryType::None) {
    right -= 33;
  }
  if (contentView_) contentView_->setFrame({0, 0, right, b.size.height});
  // Text starts 15 points in plus 10 per indentation level, and an image view holding an image
  // pushes it by the image width plus 15: level 2 with a 30-wide image gives x = 35, then 80.
  double x = 15 + indentationLevel_ * 10.0;
  if (imageView_ && imageView_->image()) {
    auto s = imageView_->image()->size();
    imageView_->setFrame({x, (b.size.height - s.height) / 2, s.width, s.height});
    x += s.width + 15;
  }
  const double width = std::max(0.0, right - x - 15);
  // Subtitle stacks the two one-line labels, centred as a pair; with any other style, a detail
  // label is right-aligned at its fitted size and the text label gets what remains, less a
  // 10-point gap.
  if (textLabel_ && detailTextLabel_ && style_ == TableViewCellStyle::Subtitle) {
    double h1 = textLabel_->font().lineHeight(), h2 = detailTextLabel_->font().lineHeight();
    double y = (b.size.height - h1 - h2) / 2;
    textLabel_->setFrame({x, y, width, h1});
    detailTextLabel_->setFrame({x, y + h1, width, h2});
  } else if (textLabel_ && detailTextLabel_) {
    auto ds = detailTextLabel_->sizeThatFits({width, 0});
    detailTextLabel_->setFrame({right - 15 - ds.width, (b.size.height - ds.height) / 2, ds.width, ds.height});
    textLabel_->setFrame({x, 0, std::max(0.0, width - ds.width - 10), b.size.height});
  } else if (textLabel_) {
    textLabel_->setFrame({x, 0, width, b.size.height});
  }
}

std::string TableViewCell::dumpDescription() const {
  std::string out;
  if (!reuseIdentifier_.empty()) out += "reuse '" + reuseIdentifier_ + "'";
  if (selected_) out += out.empty() ? "selected" : " selected";
  return out;
}

std::shared_ptr<View> TableViewHeaderFooterView::contentView() {
  if (!contentView_) {
    contentView_ = make<View>(bounds());
    contentView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(contentView_);
  }
  return contentView_;
}

std::shared_ptr<Label> TableViewHeaderFooterView::textLabel() {
  if (!textLabel_) {
    textLabel_ = make<Label>();
    textLabel_->setFont(Font::boldSystemFontOfSize(14));
    contentView()->addSubview(textLabel_);
    setNeedsLayout();
  }
  return textLabel_;
}

void TableViewHeaderFooterView::layoutSubviews() {
  if (contentView_) contentView_->setFrame(bounds());
  // The text label is inset 15 points on each side and fills the full height.
  if (textLabel_) textLabel_->setFrame({15, 0, std::max(0.0, bounds().size.width - 30), bounds().size.height});
}

}  // namespace ui
