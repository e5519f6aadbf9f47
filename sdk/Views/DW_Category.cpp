/*
 * Reads and writes a view's position and size one value at a time, each setter changing only one
 * part of the frame and keeping the rest. On top of these it builds screen positions summed up the
 * superview chain, a depth-first search for the first responder, and helpers that place or size
 * one view against another view or against its superview. Every function is static and keeps no
 * state. Each change goes through setFrame or setCenter, so the view's own frame handling applies.
 */
#include "sdk/Views/DW_Category.h"

#include "ui/ScrollView.h"

namespace {

// Copies the rect and replaces only its origin, keeping the size; that is why setLeft, setTop,
// setRight, setBottom and setOrigin move a view without resizing it.
gfx::Rect withOrigin(gfx::Rect r, double x, double y) {
  r.origin = gfx::Point(x, y);
  return r;
}

// Only a scroll view shifts its content by a content offset; any other view gives 0, so on a chain
// with no scroll view screenViewX equals ttScreenX.
double contentOffsetX(const ui::View* v) {
  auto* scroll = dynamic_cast<const ui::ScrollView*>(v);
  return scroll ? scroll->contentOffset().x : 0;
}

double contentOffsetY(const ui::View* v) {
  auto* scroll = dynamic_cast<const ui::ScrollView*>(v);
  return scroll ? scroll->contentOffset().y : 0;
}

}  // namespace

double DW_Category::left(const ui::View& v) { return v.frame().origin.x; }
void DW_Category::setLeft(ui::View& v, double x) { v.setFrame(withOrigin(v.frame(), x, v.frame().origin.y)); }
double DW_Category::top(const ui::View& v) { return v.frame().origin.y; }
void DW_Category::setTop(ui::View& v, double y) { v.setFrame(withOrigin(v.frame(), v.frame().origin.x, y)); }
double DW_Category::right(const ui::View& v) { return v.frame().origin.x + v.frame().size.width; }
// Moves the view rather than resizing it: with width 100, setRight(v, 300) puts the left edge at
// 200.
void DW_Category::setRight(ui::View& v, double right) {
  const gfx::Rect f = v.frame();
  v.setFrame(withOrigin(f, right - f.size.width, f.origin.y));
}
double DW_Category::bottom(const ui::View& v) { return v.frame().origin.y + v.frame().size.height; }
// Moves the view as well: with height 40, setBottom(v, 100) puts the top at 60.
void DW_Category::setBottom(ui::View& v, double bottom) {
  const gfx::Rect f = v.frame();
  v.setFrame(withOrigin(f, f.origin.x, bottom - f.size.height));
}
double DW_Category::centerX(const ui::View& v) { return v.center().x; }
void DW_Category::setCenterX(ui::View& v, double x) { v.setCenter(gfx::Point(x, v.center().y)); }
double DW_Category::centerY(const ui::View& v) { return v.center().y; }
void DW_Category::setCenterY(ui::View& v, double y) { v.setCenter(gfx::Point(v.center().x, y)); }
double DW_Category::width(const ui::View& v) { return v.bounds().size.width; }
// Keeps the origin, so the view grows or shrinks toward the right; resizeWidthTo with keepRight
// grows it toward the left instead.
void DW_Category::setWidth(ui::View& v, double width) {
  gfx::Rect f = v.frame();
  f.size.width = width;
  v.setFrame(f);
}
double DW_Category::height(const ui::View& v) { return v.bounds().size.height; }
void DW_Category::setHeight(ui::View& v, double height) {
  gfx::Rect f = v.frame();
  f.size.height = height;
  v.setFrame(f);
}
gfx::Point DW_Category::origin(const ui::View& v) { return v.frame().origin; }
void DW_Category::setOrigin(ui::View& v, gfx::Point origin) { v.setFrame(withOrigin(v.frame(), origin.x, origin.y)); }
gfx::Size DW_Category::size(const ui::View& v) { return v.frame().size; }
void DW_Category::setSize(ui::View& v, gfx::Size size) {
  gfx::Rect f = v.frame();
  f.size = size;
  v.setFrame(f);
}

// Starts at the view itself, so its own left counts, and climbs until superview is empty. Example:
// a view at x 10 in a parent at x 30 under a root at x 0 gives 40.
double DW_Category::ttScreenX(const ui::View* v) {
  double x = 0;
  for (auto view = v ? v->shared_from_this() : nullptr; view; view = view->superview()) x += left(*view);
  return x;
}

double DW_Category::ttScreenY(const ui::View* v) {
  double y = 0;
  for (auto view = v ? v->shared_from_this() : nullptr; view; view = view->superview()) y += top(*view);
  return y;
}

// Each scroll view on the chain, the starting view included, subtracts its content offset.
// Example: a view at x 500 inside a scroll view at x 0 scrolled to offset 450 gives 50.
double DW_Category::screenViewX(const ui::View* v) {
  double x = 0;
  for (auto view = v ? v->shared_from_this() : nullptr; view; view = view->superview())
    x += left(*view) - contentOffsetX(view.get());
  return x;
}

double DW_Category::screenViewY(const ui::View* v) {
  double y = 0;
  for (auto view = v ? v->shared_from_this() : nullptr; view; view = view->superview())
    y += top(*view) - contentOffsetY(view.get());
  return y;
}

// The position follows scroll offsets; the size comes from width and height.
gfx::Rect DW_Category::screenFrame(const ui::View& v) {
  return gfx::Rect(screenViewX(&v), screenViewY(&v), width(v), height(v));
}

// Pre-order depth-first search: the view is checked before its subviews, and the subviews in
// stored order. The first match wins; nullptr means none in this subtree.
std::shared_ptr<ui::View> DW_Category::findFirstResponder(ui::View& v) {
  if (v.isFirstResponder()) return v.shared_from_this();
  for (const auto& sub : v.subviews())
    if (auto found = findFirstResponder(*sub)) return found;
  return nullptr;
}

// A null other leaves v untouched. Only the y origin moves unless sameWidth is set, which also
// copies other's x and width; v's height is kept. Example: other at y 20 with height 44 and
// offsetY 8 puts v at y 72.
void DW_Category::alignBelowView(ui::View& v, const ui::View* other, double offsetY, bool sameWidth) {
  if (!other) return;
  gfx::Rect f = v.frame();
  const gfx::Rect o = other->frame();
  f.origin.y = o.maxY() + offsetY;
  if (sameWidth) {
    f.origin.x = o.origin.x;
    f.size.width = o.size.width;
  }
  v.setFrame(f);
}

// Compares centers as given, each in its own superview's coordinates; v's vertical center is kept.
void DW_Category::alignHorizontalCenterToView(ui::View& v, const ui::View* other) {
  if (!other) return;
  v.setCenter(gfx::Point(other->center().x, v.center().y));
}

void DW_Category::alignVerticallyCenterToView(ui::View& v, const ui::View* other) {
  if (!other) return;
  v.setCenter(gfx::Point(v.center().x, other->center().y));
}

// The new height runs from v's top to other's bottom; a result of 0 or less leaves the height
// unchanged. The flexible-height flag is still added when other is null, and it is ORed in, so
// existing mask flags stay.
void DW_Category::extendHeightToBottomOfView(ui::View& v, const ui::View* other, bool setAutoResizingMask) {
  if (other) {
    const double h = other->frame().maxY() - v.frame().minY();
    if (h > 0) setHeight(v, h);
  }
  if (setAutoResizingMask) v.setAutoresizingMask(v.autoresizingMask() | ui::Autoresizing::FlexibleHeight);
}

// With keepBottom the bottom edge stays put: a frame at y 100 with height 50 (bottom 150), resized
// to 80, moves to y 70. Without keepBottom the top stays put.
void DW_Category::resizeHeightTo(ui::View& v, double height, bool keepBottom) {
  gfx::Rect f = v.frame();
  const double oldMaxY = f.maxY();
  f.size.height = height;
  if (keepBottom) f.origin.y = oldMaxY - height;
  v.setFrame(f);
}

// Takes the parent's bounds height; with no superview the height becomes 0.
void DW_Category::resizeHeightToParentKeepBottom(ui::View& v, bool keepBottom) {
  auto parent = v.superview();
  resizeHeightTo(v, parent ? parent->bounds().size.height : 0, keepBottom);
}

void DW_Category::resizeWidthTo(ui::View& v, double width, bool keepRight) {
  gfx::Rect f = v.frame();
  const double oldMaxX = f.maxX();
  f.size.width = width;
  if (keepRight) f.origin.x = oldMaxX - width;
  v.setFrame(f);
}

// Mirrors the height version on the x axis; with no superview the width becomes 0.
void DW_Category::resizeWidthToParentKeepRight(ui::View& v, bool keepRight) {
  auto parent = v.superview();
  resizeWidthTo(v, parent ? parent->bounds().size.width : 0, keepRight);
}
