/*
 * Implements a scroll view whose bounds origin is the content offset, and drives it from code or
 * from its own pan recogniser. Drags pass through beginDragging, dragBy and endDragging. Those
 * methods share the dragging and decelerating flags and a cancellable deceleration task on the
 * main run loop. The pan recogniser is made lazily by attachPan when a subview is added, when the
 * view moves to a new superview, or when the recogniser is asked for. Its target turns cumulative
 * translations into per-event deltas for dragBy.
 */
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "ui/RefreshControl.h"

namespace ui {

// Clipping keeps content outside the window given by the offset from being drawn.
ScrollView::ScrollView() { setClipsToBounds(true); }

ScrollView::ScrollView(const gfx::Rect& frame) : View(frame) { setClipsToBounds(true); }

// An unchanged offset returns early, so the delegate gets no scrollViewDidScroll. Otherwise the
// order is bounds, then the subclass hook, then the delegate.
void ScrollView::setContentOffset(gfx::Point offset) {
  gfx::Rect b = bounds();
  if (b.origin == offset) return;
  b.origin = offset;
  setBounds(b);
  contentOffsetDidChange();
  if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

// The weak pointer lets a view freed before the delay passes get no callback.
void ScrollView::setContentOffset(gfx::Point offset, bool animated) {
  setContentOffset(offset);
  if (!animated || !View::areAnimationsEnabled()) return;
  std::weak_ptr<View> weak = weak_from_this();
  fnd::RunLoop::main().postAfter(kScrollAnimationTime, [weak] {
    auto self = std::static_pointer_cast<ScrollView>(weak.lock());
    if (!self) return;
    if (auto d = self->delegate()) d->scrollViewDidEndScrollingAnimation(*self);
  });
}

gfx::Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

// Worked numbers: content height 1000, bottom inset 20 and bounds height 480 give a maximum y of
// 540. When the content is shorter than the view, the maximum falls back to the minimum, so it
// never lies below it.
gfx::Point ScrollView::maximumContentOffset() const {
  const gfx::Size s = bounds().size;
  gfx::Point min = minimumContentOffset();
  return {std::max(min.x, contentSize_.width + contentInset_.right - s.width),
          std::max(min.y, contentSize_.height + contentInset_.bottom - s.height)};
}

// std::clamp needs lo <= hi, which maximumContentOffset guarantees by taking the max with the
// minimum.
gfx::Point ScrollView::clampedOffset(gfx::Point p) const {
  gfx::Point lo = minimumContentOffset(), hi = maximumContentOffset();
  return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

// The recogniser may not exist yet; attachPan copies scrollEnabled_ when it makes it.
void ScrollView::setScrollEnabled(bool e) {
  scrollEnabled_ = e;
  if (pan_) pan_->setEnabled(e);
}

// With the default range of 1 to 1, every scale clamps to 1. The transform goes only to the view
// the delegate names, and there is no delegate call at all without a delegate.
void ScrollView::setZoomScale(double z) {
  zoomScale_ = std::clamp(z, minZoom_, maxZoom_);
  if (auto d = delegate()) {
    if (auto v = d->viewForZoomingInScrollView(*this)) v->setTransform(gfx::AffineTransform::scale(zoomScale_, zoomScale_));
    d->scrollViewDidZoom(*this);
  }
}

// Each axis moves independently, and the top or left edge is tested first, so a rectangle taller
// than the view shows its top. Example: offset y 100, height 400, rect 550 to 600; maxY 600
// exceeds 500, so y becomes 200.
void ScrollView::scrollRectToVisible(const gfx::Rect& rect, bool animated) {
  gfx::Point o = contentOffset();
  const gfx::Size s = bounds().size;
  if (rect.minY() < o.y)
    o.y = rect.minY();
  else if (rect.maxY() > o.y + s.height)
    o.y = rect.maxY() - s.height;
  if (rect.minX() < o.x)
    o.x = rect.minX();
  else if (rect.maxX() > o.x + s.width)
    o.x = rect.maxX() - s.width;
  setContentOffset(clampedOffset(o), animated);
}

// Only the vertical offset moves, without animation, to the minimum y of -inset.top.
bool ScrollView::scrollToTop() {
  if (!scrollsToTop_) return false;
  if (auto d = delegate(); d && !d->scrollViewShouldScrollToTop(*this)) return false;
  setContentOffset({contentOffset().x, -contentInset_.top});
  if (auto d = delegate()) d->scrollViewDidScrollToTop(*this);
  return true;
}

// Cancelling the pending task keeps a stale scrollViewDidEndDecelerating from firing during the
// new drag.
void ScrollView::beginDragging() {
  if (decelerating_) {
    fnd::RunLoop::main().cancel(decelerationTask_);
    decelerating_ = false;
  }
  dragging_ = true;
  dragStartOffset_ = contentOffset();
  if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
}

// A first dragBy with no drag in progress starts one implicitly.
void ScrollView::dragBy(gfx::Point delta) {
  if (!dragging_) beginDragging();
  gfx::Point o{contentOffset().x + delta.x, contentOffset().y + delta.y};
  if (!bounces_) o = clampedOffset(o);
  // Only the axes that can scroll move (vertical bouncing always allowed with bounces).
  const gfx::Point hi = maximumContentOffset(), lo = minimumContentOffset();
  if (hi.x == lo.x && !alwaysBounceHorizontal_) o.x = contentOffset().x;
  if (hi.y == lo.y && !alwaysBounceVertical_ && !bounces_) o.y = contentOffset().y;
  setContentOffset(o);
}

// The strong reference keeps the view alive through delegate callbacks that might release it.
// Example: velocity (0, 800) has a magnitude above 100, so the target moves 80 points down before
// clamping.
void ScrollView::endDragging(gfx::Point velocity) {
  if (!dragging_) return;
  auto keep = shared_from_this();
  gfx::Point target = contentOffset();
  if (std::hypot(velocity.x, velocity.y) > 100) target = {target.x + velocity.x * 0.1, target.y + velocity.y * 0.1};
  target = clampedOffset(target);
  // Paging rounds to whole pages: width 320 and target x 500 give round(1.5625) = 2, so x becomes
  // 640, then it is clamped.
  if (paging_) {
    const gfx::Size s = bounds().size;
    if (s.width > 0) target.x = std::round(target.x / s.width) * s.width;
    if (s.height > 0) target.y = std::round(target.y / s.height) * s.height;
    target = clampedOffset(target);
  }
  if (auto d = delegate()) d->scrollViewWillEndDragging(*this, velocity, &target);
  // Deceleration happens only when the delegate's possibly changed target differs from the current
  // offset.
  const bool decelerate = !(target == contentOffset());
  dragging_ = false;
  // Pulled far enough down: the refresh control starts.
  if (auto rc = refreshControl(); rc && rc->isEnabled() && !rc->isRefreshing() &&
                                  contentOffset().y <= -contentInset_.top - RefreshControl::kTriggerDistance) {
    rc->beginRefreshing();
    rc->sendActionsForControlEvents(ControlEvents::ValueChanged);
  }
  if (auto d = delegate()) d->scrollViewDidEndDragging(*this, decelerate);
  if (!decelerate) return;
  decelerating_ = true;
  if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
  setContentOffset(target);
  std::weak_ptr<View> weak = weak_from_this();
  // The task id is kept so that beginDragging can cancel the pending callback.
  decelerationTask_ = fnd::RunLoop::main().postAfter(kDecelerationTime, [weak] {
    auto self = std::static_pointer_cast<ScrollView>(weak.lock());
    // The flag check drops the callback when a new drag has already ended the deceleration.
    if (!self || !self->decelerating_) return;
    self->decelerating_ = false;
    if (auto d = self->delegate()) d->scrollViewDidEndDecelerating(*self);
  });
}

namespace {

// A scroll view's drag begins only along an axis it can scroll (its content
// is larger than its bounds, or it always bounces that way): a sideways drag
// over a list that only scrolls up and down is left to the views around it.
// It also sees drags that start on a control in its content: moved beyond
// the pan's hysteresis, such a drag scrolls and cancels the control's touch.
class ScrollPanGestureRecognizer : public PanGestureRecognizer {
public:
  // A weak reference, because the scroll view owns this recogniser through pan_.
  explicit ScrollPanGestureRecognizer(std::weak_ptr<View> scrollView) : scrollView_(std::move(scrollView)) {}
  bool takesDragsStartedInControls() const override { return true; }

protected:
  // The dominant axis of the travel decides. Example: travel (30, 10) on a view 320 wide with
  // content 320 wide and no insets, and no horizontal bounce, does not begin. With no scroll view
  // left, it begins.
  bool canBegin() override {
    auto view = std::static_pointer_cast<ScrollView>(scrollView_.lock());
    if (!view) return true;
    const gfx::Point t = travel();
    const gfx::Size size = view->bounds().size;
    const gfx::Size content = view->contentSize();
    const gfx::EdgeInsets inset = view->contentInset();
    if (std::fabs(t.x) > std::fabs(t.y))
      return view->alwaysBounceHorizontal() || content.width + inset.left + inset.right > size.width;
    return view->alwaysBounceVertical() || content.height + inset.top + inset.bottom > size.height;
  }

private:
  std::weak_ptr<View> scrollView_;
};

}  // namespace

void ScrollView::attachPan() {
  if (pan_) return;
  pan_ = std::make_shared<ScrollPanGestureRecognizer>(weak_from_this());
  pan_->setEnabled(scrollEnabled_);
  std::weak_ptr<View> weak = weak_from_this();
  // Translation is cumulative from the gesture's start. `last` keeps the previous value so each
  // event passes only the difference.
  auto last = std::make_shared<gfx::Point>();
  pan_->addTarget(this, [weak, last](GestureRecognizer& g) {
    auto self = std::static_pointer_cast<ScrollView>(weak.lock());
    if (!self) return;
    auto& pan = static_cast<PanGestureRecognizer&>(g);
    const gfx::Point t = pan.translationInView(nullptr);
    switch (g.state()) {
      case GestureState::Began:
        self->beginDragging();
        *last = {};
        // The Began event also applies its translation, measured from zero.
        [[fallthrough]];
      case GestureState::Changed:
        // The finger moving down pulls the content down: the offset goes the other way.
        self->dragBy({-(t.x - last->x), -(t.y - last->y)});
        *last = t;
        break;
      case GestureState::Ended: {
        const gfx::Point v = pan.velocityInView(nullptr);
        // Velocity is negated like translation, so it is expressed in offset direction.
        self->endDragging({-v.x, -v.y});
        break;
      }
      case GestureState::Cancelled: self->endDragging({}); break;
      default: break;
    }
  });
  addGestureRecognizer(pan_);
}

std::shared_ptr<PanGestureRecognizer> ScrollView::panGestureRecognizer() {
  attachPan();
  return pan_;
}

// Any subview addition attaches the pan. Of several refresh controls, the latest added is the one
// kept.
void ScrollView::didAddSubview(View* subview) {
  attachPan();
  if (auto rc = dynamic_cast<RefreshControl*>(subview))
    refreshControl_ = std::static_pointer_cast<RefreshControl>(rc->shared_from_this());
}

}  // namespace ui
