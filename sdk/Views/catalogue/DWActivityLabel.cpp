/*
 * Shows a spinner centered in the view with a text label 40 points below it, and places both again
 * on every layout pass. initWithText builds both subviews and starts the spinner. Text and
 * animation state are forwarded to the subviews, and each accessor copes with a missing subview.
 */
#include "sdk/Views/catalogue/DWActivityLabel.h"

#include "ui/Font.h"

std::shared_ptr<DWActivityLabel> DWActivityLabel::initWithText(const std::string& text) {
  auto view = ui::make<DWActivityLabel>();
  view->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  view->activityIndicator_ = ui::make<DWActivityIndicatorView>();
  view->activityIndicator_->setBackgroundColor(gfx::Color::clearColor());
  view->label_ = ui::make<ui::Label>();
  view->label_->setFont(ui::Font::systemFontOfSize(17));
  view->label_->setTextColor(gfx::Color::yellowColor());
  view->label_->setBackgroundColor(gfx::Color::clearColor());
  view->label_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  view->label_->setText(text);
  view->addSubview(view->activityIndicator_);
  view->addSubview(view->label_);
  view->activityIndicator_->startAnimating();
  return view;
}

std::string DWActivityLabel::text() const { return label_ ? label_->text() : std::string(); }

void DWActivityLabel::setText(const std::string& text) {
  if (label_) label_->setText(text);
  // Layout is redone because the label's size follows its text.
  setNeedsLayout();
}

bool DWActivityLabel::isAnimating() const { return activityIndicator_ && activityIndicator_->isAnimating(); }

void DWActivityLabel::setIsAnimating(bool animating) {
  if (!activityIndicator_) return;
  if (animating) activityIndicator_->startAnimating();
  else activityIndicator_->stopAnimating();
}

void DWActivityLabel::layoutSubviews() {
  ui::View::layoutSubviews();
  const gfx::Rect b = bounds();
  if (activityIndicator_) {
    // sizeToFit gives the spinner its fixed size before it is centered.
    activityIndicator_->sizeToFit();
    activityIndicator_->setCenter(gfx::Point(b.midX(), b.midY()));
  }
  if (label_) {
    // The label is sized to its text as measured with its font, then centered 40 points below the
    // spinner's center, or below the view's center when there is no spinner. Example: bounds of
    // 320x480 put the spinner at (160, 240) and the label's center at (160, 280).
    const gfx::Size size = ui::TextMetrics::sizeWithFont(label_->text(), label_->font());
    label_->setBounds(gfx::Rect(0, 0, size.width, size.height));
    const gfx::Point spinner = activityIndicator_ ? activityIndicator_->center() : gfx::Point(b.midX(), b.midY());
    label_->setCenter(gfx::Point(spinner.x, spinner.y + 40));
  }
}
