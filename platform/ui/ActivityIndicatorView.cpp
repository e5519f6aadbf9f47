/*
 * Keeps a spinner's size and visibility in step with its state: the style picks a fixed square
 * size, starting always shows the view, and stopping hides it only while hidesWhenStopped is set.
 */
#include "ui/ActivityIndicatorView.h"

namespace ui {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style) : style_(style) {
  const gfx::Size s = sizeThatFits({});
  setFrame({0, 0, s.width, s.height});
  setHidden(true);
  setUserInteractionEnabled(false);
}

void ActivityIndicatorView::setActivityIndicatorViewStyle(ActivityIndicatorViewStyle s) {
  style_ = s;
  const gfx::Rect f = frame();
  const gfx::Size size = sizeThatFits({});
  // Keeps the centre fixed. For example, a 20-point view at x 0 switched to WhiteLarge has midX
  // 10, so it becomes 37 wide at x -8.5.
  setFrame({f.midX() - size.width / 2, f.midY() - size.height / 2, size.width, size.height});
}

gfx::Size ActivityIndicatorView::sizeThatFits(gfx::Size) const {
  return style_ == ActivityIndicatorViewStyle::WhiteLarge ? gfx::Size{37, 37} : gfx::Size{20, 20};
}

void ActivityIndicatorView::setHidesWhenStopped(bool h) {
  hidesWhenStopped_ = h;
  // While animating, the view stays shown and the flag waits for the next stop.
  if (!animating_) setHidden(h);
}

void ActivityIndicatorView::startAnimating() {
  animating_ = true;
  setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
}

}  // namespace ui
