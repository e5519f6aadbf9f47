/*
 * Implements the view tree: geometry derived from position, bounds size and origin, anchor point
 * and transform; insertion and removal of subviews with superview and window hooks fired in a
 * fixed order; autoresizing, layout and drawing passes that recurse down the tree; point
 * conversion through the root; hit testing; first-responder handover through the window; touch
 * forwarding along the responder chain; and animation blocks. Layer keeps no geometry of its own
 * and forwards to its view, so the two always read the same values. Animation blocks run at once,
 * and their completions are posted to the main run loop.
 */
#include "ui/View.h"

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "fnd/ProcessState.h"
#include "fnd/RunLoop.h"
#include "fnd/Text.h"
#include "ui/GestureRecognizer.h"
#include "ui/GraphicsContext.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace ui {

namespace {
// durations is a stack: each animate call pushes on entry and pops after its block, so nested
// blocks see the innermost duration.
struct AnimationState {
  bool enabled = true;
  std::vector<double> durations;  // nested animation blocks running now
  double runUntil = 0;            // when the last block begun so far ends (monotonic)
};
// Every static animation method reads and writes its state through this accessor.
std::shared_ptr<AnimationState> animationState() { return fnd::shared<AnimationState>(); }
}  // namespace

// ---------------------------------------------------------------- Layer

bool Layer::masksToBounds() const { return view_.clipsToBounds(); }
// These setters write the view's own fields, so layer and view cannot disagree.
void Layer::setMasksToBounds(bool m) { view_.setClipsToBounds(m); }
gfx::Point Layer::anchorPoint() const { return view_.anchorPoint(); }
void Layer::setAnchorPoint(gfx::Point p) { view_.setAnchorPoint(p); }
gfx::Point Layer::position() const { return view_.center(); }
void Layer::setPosition(gfx::Point p) { view_.setCenter(p); }
gfx::Rect Layer::frame() const { return view_.frame(); }
gfx::Rect Layer::bounds() const { return view_.bounds(); }
double Layer::opacity() const { return view_.alpha(); }
void Layer::setOpacity(double o) { view_.setAlpha(o); }

// ---------------------------------------------------------------- View

View::View() : layer_(*this) {}

// With the default anchor (0.5, 0.5), a frame of (0, 0, 100, 50) gives position (50, 25) and
// bounds size 100x50.
View::View(const gfx::Rect& frame) : layer_(*this) { setFrame(frame); }

// Clears each subview's back link, so a subview that other owners keep alive reports no superview.
View::~View() {
  for (auto& s : subviews_) s->superview_.reset();
}

// Builds the bounds-sized rect around the anchor, transforms it about the anchor, then moves it to
// the position. Example: size 100x50, anchor (0.5, 0.5) and position (50, 25) give local (-50,
// -25, 100, 50), offset to (0, 0, 100, 50).
gfx::Rect View::frame() const {
  const gfx::Size size = bounds_.size;
  const gfx::Rect local(-anchor_.x * size.width, -anchor_.y * size.height, size.width, size.height);
  if (transform_.isIdentity()) return local.offset(position_.x, position_.y);
  return transform_.apply(local).offset(position_.x, position_.y);
}

// The bounds origin is kept. Only a size change runs the hooks, in this order:
// boundsSizeDidChange, then autoresizing of subviews against the old size, then the layout mark.
void View::setFrame(const gfx::Rect& f) {
  fnd::checkMainThread("View::setFrame");
  const gfx::Rect r = f.standardized();
  const gfx::Size old = bounds_.size;
  bounds_.size = r.size;
  // The position is the frame's anchor point, so it depends on the anchor set before this call.
  position_ = {r.origin.x + anchor_.x * r.size.width, r.origin.y + anchor_.y * r.size.height};
  if (!(old == bounds_.size)) {
    boundsSizeDidChange(old);
    autoresizeSubviews(old);
    setNeedsLayout();
  }
}

// Unlike setFrame, this replaces the origin too. A change of origin alone shifts how subviews map
// into this view, but triggers no layout.
void View::setBounds(const gfx::Rect& b) {
  fnd::checkMainThread("View::setBounds");
  const gfx::Size old = bounds_.size;
  bounds_ = b;
  if (!(old == bounds_.size)) {
    boundsSizeDidChange(old);
    autoresizeSubviews(old);
    setNeedsLayout();
  }
}

// No main-thread check and no layout mark: moving a view does not lay it out.
void View::setCenter(gfx::Point c) { position_ = c; }

void View::setTransform(const gfx::AffineTransform& t) { transform_ = t; }

void View::setHidden(bool h) {
  fnd::checkMainThread("View::setHidden");
  hidden_ = h;
}

void View::setBackgroundColor(std::optional<gfx::Color> c) {
  fnd::checkMainThread("View::setBackgroundColor");
  backgroundColor_ = c;
  setNeedsDisplay();
}

// Inherited: the nearest ancestor with its own tint wins, else none.
std::optional<gfx::Color> View::tintColor() const {
  if (tintColor_) return tintColor_;
  if (auto s = superview()) return s->tintColor();
  return std::nullopt;
}

// Pre-order depth first, with this view checked before its subviews. The default tag is 0, so an
// untagged view answers a search for 0 itself.
std::shared_ptr<View> View::viewWithTag(long tag) {
  if (tag_ == tag) return shared_from_this();
  for (auto& s : subviews_)
    if (auto v = s->viewWithTag(tag)) return v;
  return nullptr;
}

// ---------------------------------------------------------------- hierarchy

const View* View::root() const {
  const View* v = this;
  while (auto s = v->superview_.lock()) v = s.get();
  return v;
}

// A tree whose root is not a Window has no window. The const_cast is needed only to reach
// shared_from_this on the const root.
std::shared_ptr<Window> View::window() const {
  const View* r = root();
  if (auto* w = dynamic_cast<const Window*>(r))
    return std::static_pointer_cast<Window>(const_cast<Window*>(w)->shared_from_this());
  return nullptr;
}

// Pre-order, so a superview hears of the change before its subviews. Iterating over a copy lets
// hooks add or remove subviews safely.
void View::notifyWindowChange(Window* newWindow, bool did) {
  if (did)
    didMoveToWindow();
  else
    willMoveToWindow(newWindow);
  auto copy = subviews_;
  for (auto& s : copy) s->notifyWindowChange(newWindow, did);
}

// Order: resign a first responder inside this subtree, willMoveToWindow(null),
// willMoveToSuperview(null), the old superview's willRemoveSubview, unlink, didMoveToSuperview,
// didMoveToWindow. `keep` stops the erase from destroying this view mid-call.
void View::detach() {
  auto sup = superview_.lock();
  if (!sup) return;
  auto keep = shared_from_this();
  auto oldWindow = window();
  if (oldWindow) {
    if (auto fr = oldWindow->firstResponder(); fr && (fr.get() == this || fr->isDescendantOfView(this)))
      fr->resignFirstResponder();
    notifyWindowChange(nullptr, false);
  }
  willMoveToSuperview(nullptr);
  sup->willRemoveSubview(this);
  auto& subs = sup->subviews_;
  subs.erase(std::remove(subs.begin(), subs.end(), keep), subs.end());
  superview_.reset();
  didMoveToSuperview();
  if (oldWindow) notifyWindowChange(nullptr, true);
}

// A null view or this view itself is ignored. Example reorder: with [A, B, C], moving A to index 3
// erases it to give [B, C], lowers the index to 2 and gives [B, C, A].
void View::insertAt(const std::shared_ptr<View>& view, std::size_t index) {
  fnd::checkMainThread("View::insertAt");
  if (!view || view.get() == this) return;
  if (view->superview_.lock().get() == this) {
    // Reordering only.
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    std::size_t from = static_cast<std::size_t>(it - subviews_.begin());
    subviews_.erase(it);
    if (index > from) --index;
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    return;
  }
  auto keep = view;
  auto oldWindow = view->window();
  auto newWindow = window();
  if (view->superview()) {
    // Within one window no window hooks fire, and the old superview only gets willRemoveSubview.
    // Nulling both windows skips the window notifications below.
    if (oldWindow && oldWindow == newWindow) {
      // Moving inside the same window: only the superview changes.
      auto& subs = view->superview()->subviews_;
      view->superview()->willRemoveSubview(view.get());
      subs.erase(std::remove(subs.begin(), subs.end(), view), subs.end());
      view->superview_.reset();
      oldWindow = nullptr;
      newWindow = nullptr;
    } else {
      // A move across windows, or out of a windowless tree, runs the full removal with its hooks.
      view->detach();
    }
  }
  // willMoveToWindow fires before insertion and didMoveToWindow after every superview hook,
  // mirroring detach().
  if (newWindow) view->notifyWindowChange(newWindow.get(), false);
  view->willMoveToSuperview(this);
  // An index past the end appends, making the view topmost.
  index = std::min(index, subviews_.size());
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
  // The link must be set before linkSubviews, which hands this view's weak reference down to
  // orphaned subviews.
  view->superview_ = weak_from_this();
  view->linkSubviews();
  view->didMoveToSuperview();
  didAddSubview(view.get());
  if (newWindow) view->notifyWindowChange(newWindow.get(), true);
  // Marks the inserted view; a layout pass is scheduled only when it now has a window.
  view->setNeedsLayout();
}

// Only expired links are filled and recursed into. A subview that is already linked keeps its
// subtree untouched.
void View::linkSubviews() {
  for (auto& sub : subviews_) {
    if (!sub->superview_.expired()) continue;
    sub->superview_ = weak_from_this();
    sub->linkSubviews();
  }
}

void View::addSubview(const std::shared_ptr<View>& view) { insertAt(view, subviews_.size()); }

void View::insertSubviewAtIndex(const std::shared_ptr<View>& view, std::size_t index) { insertAt(view, index); }

// An unknown sibling makes this an append, so the view ends on top. Example: with [A, B, C],
// putting C above A asks for index 1; C sits at 2, so the index stays and the result is [A, C, B].
void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
  auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
  if (it == subviews_.end()) return addSubview(view);
  insertAt(view, static_cast<std::size_t>(it - subviews_.begin()));
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
  auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
  if (it == subviews_.end()) return addSubview(view);
  insertAt(view, static_cast<std::size_t>(it - subviews_.begin()) + 1);
}

void View::removeFromSuperview() {
  fnd::checkMainThread("View::removeFromSuperview");
  detach();
}

// Rotating keeps the order of the others and puts the view last: drawn last and hit-tested first.
void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
  fnd::checkMainThread("View::bringSubviewToFront");
  auto it = std::find(subviews_.begin(), subviews_.end(), view);
  if (it == subviews_.end()) return;
  std::rotate(it, it + 1, subviews_.end());
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
  fnd::checkMainThread("View::sendSubviewToBack");
  auto it = std::find(subviews_.begin(), subviews_.end(), view);
  if (it == subviews_.end()) return;
  std::rotate(subviews_.begin(), it, it + 1);
}

// Out-of-range indices are ignored, and no hooks fire.
void View::exchangeSubviewAtIndex(std::size_t a, std::size_t b) {
  if (a < subviews_.size() && b < subviews_.size()) std::swap(subviews_[a], subviews_[b]);
}

// A view counts as its own descendant.
bool View::isDescendantOfView(const View* view) const {
  if (!view) return false;
  for (const View* v = this; v; v = v->superview_.lock().get())
    if (v == view) return true;
  return false;
}

// ---------------------------------------------------------------- autoresizing and layout

void View::autoresizeSubviews(gfx::Size oldSize) {
  // Subviews with no mask keep their frames. Example: width goes from 300 to 400 (dw 100); a
  // subview at x 50, width 100 has a right margin of 150. With FlexibleWidth | FlexibleRightMargin
  // the total is 250, so the width grows 40 and x stays 50.
  if (!autoresizesSubviews_) return;
  const double dw = bounds_.size.width - oldSize.width;
  const double dh = bounds_.size.height - oldSize.height;
  for (auto& s : subviews_) {
    const unsigned m = s->autoresizingMask_;
    if (m == Autoresizing::None) continue;
    gfx::Rect f = s->frame();
    auto share = [](double delta, bool a, bool b, bool c, double va, double vb, double vc) {
      // Distributes delta over the flexible parts in proportion to their sizes
      // (equally when they are all zero).
      double total = (a ? va : 0) + (b ? vb : 0) + (c ? vc : 0);
      int n = (a ? 1 : 0) + (b ? 1 : 0) + (c ? 1 : 0);
      struct Out {
        double a, b, c;
      } o{0, 0, 0};
      // With no flexible part on an axis, that axis is left unchanged.
      if (n == 0) return o;
      if (total > 0) {
        o.a = a ? delta * va / total : 0;
        o.b = b ? delta * vb / total : 0;
        o.c = c ? delta * vc / total : 0;
      } else {
        o.a = a ? delta / n : 0;
        o.b = b ? delta / n : 0;
        o.c = c ? delta / n : 0;
      }
      return o;
    };
    auto h = share(dw, m & Autoresizing::FlexibleLeftMargin, m & Autoresizing::FlexibleWidth,
                   m & Autoresizing::FlexibleRightMargin, f.minX(), f.width(), oldSize.width - f.maxX());
    auto v = share(dh, m & Autoresizing::FlexibleTopMargin, m & Autoresizing::FlexibleHeight,
                   m & Autoresizing::FlexibleBottomMargin, f.minY(), f.height(), oldSize.height - f.maxY());
    // The right or bottom share is not applied: it follows from the new origin and size. setFrame
    // autoresizes the subview's own subviews in turn.
    s->setFrame({f.minX() + h.a, f.minY() + v.a, f.width() + h.b, f.height() + v.b});
  }
}

// The flag is set even without a window; scheduling needs one.
void View::setNeedsLayout() {
  fnd::checkMainThread("View::setNeedsLayout");
  needsLayout_ = true;
  if (auto w = window()) w->scheduleLayoutPass();
}

// `keep` holds this view alive if layoutSubviews removes it. The flag is cleared before
// layoutSubviews, so a setNeedsLayout made inside it marks the view for a later pass. Subviews are
// laid out after their parent, from a copy.
void View::layoutIfNeeded() {
  fnd::checkMainThread("View::layoutIfNeeded");
  auto keep = shared_from_this();
  if (needsLayout_) {
    needsLayout_ = false;
    auto vc = controller_.lock();
    if (vc) vc->viewWillLayoutSubviews();
    layoutSubviews();
    if (vc) vc->viewDidLayoutSubviews();
  }
  auto copy = subviews_;
  for (auto& s : copy) s->layoutIfNeeded();
}

// The default returns the current size, so sizeToFit leaves the size alone.
gfx::Size View::sizeThatFits(gfx::Size) const { return bounds_.size; }

// setFrame recomputes the position from the anchor, so the frame origin stays put.
void View::sizeToFit() {
  gfx::Rect f = frame();
  gfx::Size s = sizeThatFits(bounds_.size);
  setFrame({f.origin, s});
}

// ---------------------------------------------------------------- display

void View::drawRect(GraphicsContext&, const gfx::Rect&) {}

// needsDisplay is cleared even when nothing is drawn. The 0.01 alpha cut-off is the same one
// hitTest uses. Drawing order: background, clip, drawRect, subviews, border.
void View::drawInto(GraphicsContext& ctx) {
  needsDisplay_ = false;
  if (hidden_ || alpha_ <= 0.01) return;
  ctx.saveState();
  const gfx::Rect b = bounds_;
  if (backgroundColor_ && backgroundColor_->alpha() > 0) {
    if (layer_.cornerRadius() > 0)
      ctx.fillRoundedRect(b, layer_.cornerRadius(), *backgroundColor_);
    else
      ctx.fillRect(b, *backgroundColor_);
  }
  if (clipsToBounds_) ctx.clipToRect(b);
  drawRect(ctx, b);
  for (auto& s : std::vector<std::shared_ptr<View>>(subviews_)) {
    ctx.saveState();
    // Subview coordinates → ours: translate to its position, apply its
    // transform, then move its anchor point (in its bounds) to the origin.
    ctx.translate(s->position_.x, s->position_.y);
    if (!s->transform_.isIdentity()) ctx.concat(s->transform_);
    ctx.translate(-(s->bounds_.origin.x + s->anchor_.x * s->bounds_.size.width),
                  -(s->bounds_.origin.y + s->anchor_.y * s->bounds_.size.height));
    s->drawInto(ctx);
    ctx.restoreState();
  }
  // The border is stroked after the subviews, so it is drawn over them.
  if (layer_.borderWidth() > 0 && layer_.borderColor())
    ctx.strokeRect(b, *layer_.borderColor(), layer_.borderWidth());
  ctx.restoreState();
}

void View::drawHierarchy(GraphicsContext& ctx) { drawInto(ctx); }

// ---------------------------------------------------------------- coordinates

gfx::Point View::toSuperview(gfx::Point p) const {
  gfx::Point q{p.x - (bounds_.origin.x + anchor_.x * bounds_.size.width),
               p.y - (bounds_.origin.y + anchor_.y * bounds_.size.height)};
  if (!transform_.isIdentity()) q = transform_.apply(q);
  return {q.x + position_.x, q.y + position_.y};
}

gfx::Point View::fromSuperview(gfx::Point p) const {
  gfx::Point q{p.x - position_.x, p.y - position_.y};
  if (!transform_.isIdentity()) q = transform_.inverted().apply(q);
  return {q.x + bounds_.origin.x + anchor_.x * bounds_.size.width,
          q.y + bounds_.origin.y + anchor_.y * bounds_.size.height};
}

// The root's own coordinates are its superview space (for a window: the screen).
gfx::Point View::toRoot(gfx::Point p) const {
  // The root's own mapping is never applied: conversion stops in the root's bounds coordinates.
  const View* v = this;
  while (true) {
    auto s = v->superview_.lock();
    if (!s) return p;
    p = v->toSuperview(p);
    v = s.get();
  }
}

// The chain leaves out the root. It is applied from the top down, the reverse of toRoot.
gfx::Point View::fromRoot(gfx::Point p) const {
  std::vector<const View*> chain;
  for (const View* v = this; v->superview_.lock(); v = v->superview_.lock().get()) chain.push_back(v);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->fromSuperview(p);
  return p;
}

// A null view means the result stays in root coordinates.
gfx::Point View::convertPointToView(gfx::Point p, const View* view) const {
  gfx::Point r = toRoot(p);
  return view ? view->fromRoot(r) : r;
}

gfx::Point View::convertPointFromView(gfx::Point p, const View* view) const {
  gfx::Point r = view ? view->toRoot(p) : p;
  return fromRoot(r);
}

// Returns the axis-aligned box around the four converted corners, so under rotation it is larger
// than the rect.
gfx::Rect View::convertRectToView(const gfx::Rect& r, const View* view) const {
  const gfx::Rect s = r.standardized();
  gfx::Point pts[4] = {{s.minX(), s.minY()}, {s.maxX(), s.minY()}, {s.minX(), s.maxY()}, {s.maxX(), s.maxY()}};
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (auto& p : pts) {
    auto q = convertPointToView(p, view);
    x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

gfx::Rect View::convertRectFromView(const gfx::Rect& r, const View* view) const {
  const gfx::Rect s = r.standardized();
  gfx::Point pts[4] = {{s.minX(), s.minY()}, {s.maxX(), s.minY()}, {s.minX(), s.maxY()}, {s.maxX(), s.maxY()}};
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (auto& p : pts) {
    auto q = convertPointFromView(p, view);
    x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Uses the bounds with their origin, so a shifted bounds origin moves the hit area.
bool View::pointInside(gfx::Point p) const { return bounds_.contains(p); }

// Subviews are tried back to front, so the topmost wins. Each gets the point in its own
// coordinates. A point outside this view's bounds reaches no subview, even when clipsToBounds is
// off.
std::shared_ptr<View> View::hitTest(gfx::Point p) {
  if (hidden_ || !userInteractionEnabled_ || alpha_ <= 0.01) return nullptr;
  if (!pointInside(p)) return nullptr;
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    auto s = *it;
    if (auto hit = s->hitTest(s->fromSuperview(p))) return hit;
  }
  return shared_from_this();
}

// ---------------------------------------------------------------- responder

bool View::becomeFirstResponder() {
  // While the window's switchingResponder_ flag is set, the old responder resigns. If it refuses,
  // this view does not become first responder.
  if (!canBecomeFirstResponder()) return false;
  auto w = window();
  if (!w) return false;
  auto current = w->firstResponder();
  if (current.get() == this) return true;
  if (current) {
    // Handing over between two text inputs keeps the keyboard up.
    w->switchingResponder_ = true;
    const bool resigned = current->resignFirstResponder();
    w->switchingResponder_ = false;
    if (!resigned) return false;
  }
  w->firstResponder_ = weak_from_this();
  w->firstResponderChanged();
  return true;
}

bool View::resignFirstResponder() {
  // Clears the window's first responder only when it is this view, and always reports success.
  if (auto w = window(); w && w->firstResponder().get() == this) {
    w->firstResponder_.reset();
    w->firstResponderChanged();
  }
  return true;
}

bool View::isFirstResponder() const {
  auto w = window();
  return w && w->firstResponder().get() == this;
}

// `force` is not read: the first responder inside this subtree resigns if it will.
bool View::endEditing(bool) {
  auto w = window();
  if (!w) return false;
  auto fr = w->firstResponder();
  if (fr && (fr.get() == this || fr->isDescendantOfView(this))) return fr->resignFirstResponder();
  return false;
}

// ---------------------------------------------------------------- touches

// A controller's view hands a touch to its controller, which passes it on to
// the view's superview; any other view passes it on at once.
void View::touchesBegan(const Touch& touch) {
  // Each phase goes to the controller when one is linked, else up to the superview; at the root it
  // stops.
  if (auto vc = controller_.lock()) vc->touchesBegan(touch);
  else if (auto s = superview()) s->touchesBegan(touch);
}
void View::touchesMoved(const Touch& touch) {
  if (auto vc = controller_.lock()) vc->touchesMoved(touch);
  else if (auto s = superview()) s->touchesMoved(touch);
}
void View::touchesEnded(const Touch& touch) {
  if (auto vc = controller_.lock()) vc->touchesEnded(touch);
  else if (auto s = superview()) s->touchesEnded(touch);
}
void View::touchesCancelled(const Touch& touch) {
  if (auto vc = controller_.lock()) vc->touchesCancelled(touch);
  else if (auto s = superview()) s->touchesCancelled(touch);
}

// ---------------------------------------------------------------- gestures

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g) {
  // A recogniser attached elsewhere is moved here first. Adding one twice keeps a single entry.
  fnd::checkMainThread("View::addGestureRecognizer");
  if (!g) return;
  if (auto old = g->view(); old && old.get() != this) old->removeGestureRecognizer(g);
  if (std::find(gestures_.begin(), gestures_.end(), g) == gestures_.end()) gestures_.push_back(g);
  g->view_ = weak_from_this();
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g) {
  fnd::checkMainThread("View::removeGestureRecognizer");
  auto it = std::find(gestures_.begin(), gestures_.end(), g);
  if (it == gestures_.end()) return;
  (*it)->view_.reset();
  gestures_.erase(it);
}

// ---------------------------------------------------------------- screen dump

std::string View::className() const { return fnd::typeName(typeid(*this)); }

// ---------------------------------------------------------------- animations

void View::animate(double duration, double delay, unsigned, const std::function<void()>& animations,
                   std::function<void(bool)> completion) {
  // The pushed duration is what inheritedAnimationDuration reports inside the block; it is 0 while
  // animations are off. The block runs synchronously.
  auto state = animationState();
  state->durations.push_back(state->enabled ? duration : 0);
  if (animations) animations();
  state->durations.pop_back();
  // Example: duration 0.3 and delay 0.2 at monotonic time 10 give total 0.5, raise runUntil to at
  // least 10.5 and post the completion 0.5 s later. Negative values count as zero.
  const double total = state->enabled ? std::max(0.0, duration) + std::max(0.0, delay) : 0;
  if (total > 0) state->runUntil = std::max(state->runUntil, fnd::RunLoop::main().clock()->monotonic() + total);
  if (!completion) return;
  // The completion is always told the animation finished.
  auto run = [completion = std::move(completion)] { completion(true); };
  if (total > 0)
    fnd::RunLoop::main().postAfter(total, run);
  else
    fnd::RunLoop::main().post(run);
}

void View::animate(double duration, const std::function<void()>& animations, std::function<void(bool)> completion) {
  animate(duration, 0, AnimationOptions::None, animations, std::move(completion));
}

void View::setAnimationsEnabled(bool enabled) { animationState()->enabled = enabled; }

bool View::areAnimationsEnabled() { return animationState()->enabled; }

// Restores the earlier flag rather than turning animations back on, so an outer disable survives.
void View::performWithoutAnimation(const std::function<void()>& actions) {
  auto state = animationState();
  bool was = state->enabled;
  state->enabled = false;
  if (actions) actions();
  state->enabled = was;
}

double View::animationsRunUntil() { return animationState()->runUntil; }

// Outside any block the stack is empty, so this reports 0.
double View::inheritedAnimationDuration() {
  auto state = animationState();
  return state->durations.empty() ? 0 : state->durations.back();
}

}  // namespace ui
