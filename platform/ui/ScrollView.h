#pragma once
// A view whose bounds origin is the content offset: content larger than the
// view scrolls. Scrolling comes from code (setContentOffset) or from a drag
// on its pan recogniser; the delegate hears of both in the platform's order.
//
// Deceleration is deterministic: a drag released faster than 100 points per
// second moves on by a tenth of its speed (in points, per axis), clamped to
// the content, at once; didEndDecelerating follows kDecelerationTime seconds
// later on the main loop.
#include <memory>

#include "fnd/RunLoop.h"
#include "ui/GestureRecognizer.h"
#include "ui/View.h"

namespace ui {

class ScrollView;
class RefreshControl;

// Every method is optional.
class ScrollViewDelegate {
public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView&) {}
  virtual void scrollViewWillBeginDragging(ScrollView&) {}
  virtual void scrollViewWillEndDragging(ScrollView&, gfx::Point /*velocity*/, gfx::Point* /*targetContentOffset*/) {}
  virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
  virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
  virtual void scrollViewDidEndDecelerating(ScrollView&) {}
  virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
  virtual bool scrollViewShouldScrollToTop(ScrollView&) { return true; }
  virtual void scrollViewDidScrollToTop(ScrollView&) {}
  virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) { return nullptr; }
  virtual void scrollViewDidZoom(ScrollView&) {}
};

class ScrollView : public View {
  friend class ScrollViewTestPeer;
public:
  static constexpr double kDecelerationTime = 0.5;
  static constexpr double kScrollAnimationTime = 0.3;

  ScrollView();
  explicit ScrollView(const gfx::Rect& frame);

  gfx::Point contentOffset() const { return bounds().origin; }
  void setContentOffset(gfx::Point offset);
  // Animated (with animations on): the offset is set at once and
  // didEndScrollingAnimation follows kScrollAnimationTime later.
  void setContentOffset(gfx::Point offset, bool animated);
  gfx::Size contentSize() const { return contentSize_; }
  void setContentSize(gfx::Size s) { contentSize_ = s; }
  gfx::EdgeInsets contentInset() const { return contentInset_; }
  void setContentInset(gfx::EdgeInsets i) { contentInset_ = i; }
  gfx::EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
  void setScrollIndicatorInsets(gfx::EdgeInsets i) { indicatorInsets_ = i; }
  // The offsets scrolling can reach: -inset.top ... contentHeight + inset.bottom - height (and across).
  gfx::Point minimumContentOffset() const;
  gfx::Point maximumContentOffset() const;
  gfx::Point clampedOffset(gfx::Point p) const;

  std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
  virtual void setDelegate(std::weak_ptr<ScrollViewDelegate> d) { delegate_ = std::move(d); }

  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool e);
  bool isPagingEnabled() const { return paging_; }
  void setPagingEnabled(bool p) { paging_ = p; }
  bool bounces() const { return bounces_; }
  void setBounces(bool b) { bounces_ = b; }
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool b) { alwaysBounceVertical_ = b; }
  bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
  void setAlwaysBounceHorizontal(bool b) { alwaysBounceHorizontal_ = b; }
  bool showsVerticalScrollIndicator() const { return showsV_; }
  void setShowsVerticalScrollIndicator(bool s) { showsV_ = s; }
  bool showsHorizontalScrollIndicator() const { return showsH_; }
  void setShowsHorizontalScrollIndicator(bool s) { showsH_ = s; }
  bool scrollsToTop() const { return scrollsToTop_; }
  void setScrollsToTop(bool s) { scrollsToTop_ = s; }
  bool delaysContentTouches() const { return delaysContentTouches_; }
  void setDelaysContentTouches(bool d) { delaysContentTouches_ = d; }
  double zoomScale() const { return zoomScale_; }
  void setZoomScale(double z);
  double minimumZoomScale() const { return minZoom_; }
  void setMinimumZoomScale(double z) { minZoom_ = z; }
  double maximumZoomScale() const { return maxZoom_; }
  void setMaximumZoomScale(double z) { maxZoom_ = z; }

  bool isTracking() const { return dragging_; }

  // Scrolls the least needed to show the rectangle (content coordinates).
  void scrollRectToVisible(const gfx::Rect& rect, bool animated);
  // The status-bar tap: asks the delegate, scrolls to the top, tells it.
  bool scrollToTop();
  void flashScrollIndicators() {}

  // A drag from code, as a finger would do it: willBeginDragging, the offset
  // moved by `delta` (negative y pulls down), willEndDragging with the
  // velocity (points per second), didEndDragging and, when fast enough, the
  // deceleration. Used by the pan recogniser and by tests.
  void beginDragging();
  void dragBy(gfx::Point delta);
  void endDragging(gfx::Point velocity);

  std::shared_ptr<PanGestureRecognizer> panGestureRecognizer();
  std::shared_ptr<RefreshControl> refreshControl() const { return refreshControl_.lock(); }

  void didAddSubview(View* subview) override;
  void didMoveToSuperview() override { attachPan(); }

protected:
  // Every change of the offset passes here (subclasses tile their content).
  virtual void contentOffsetDidChange() {}

private:
  void attachPan();
  gfx::Size contentSize_;
  gfx::EdgeInsets contentInset_;
  gfx::EdgeInsets indicatorInsets_;
  std::weak_ptr<ScrollViewDelegate> delegate_;
  bool scrollEnabled_ = true;
  bool paging_ = false;
  bool bounces_ = true;
  bool alwaysBounceVertical_ = false;
  bool alwaysBounceHorizontal_ = false;
  bool showsV_ = true, showsH_ = true;
  bool scrollsToTop_ = true;
  bool delaysContentTouches_ = true;
  double zoomScale_ = 1, minZoom_ = 1, maxZoom_ = 1;
  bool dragging_ = false;
  bool decelerating_ = false;
  gfx::Point dragStartOffset_;
  std::shared_ptr<PanGestureRecognizer> pan_;
  std::weak_ptr<RefreshControl> refreshControl_;
  fnd::TaskId decelerationTask_ = 0;
};

}  // namespace ui
