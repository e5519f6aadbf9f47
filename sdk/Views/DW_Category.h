#pragma once
// Geometry accessors and alignment helpers for every view. "frame" is the
// view's rectangle in its superview, "bounds" its own: width() and height()
// read the bounds while their setters write the frame, so for a rotated or
// scaled view the two differ.
#include <memory>

#include "gfx/Geometry.h"
#include "ui/View.h"

struct DW_Category {
  static double left(const ui::View& v);
  static void setLeft(ui::View& v, double x);
  static double top(const ui::View& v);
  static void setTop(ui::View& v, double y);
  static double right(const ui::View& v);
  static void setRight(ui::View& v, double right);
  static double bottom(const ui::View& v);
  static void setBottom(ui::View& v, double bottom);
  static double centerX(const ui::View& v);
  static void setCenterX(ui::View& v, double x);
  static double centerY(const ui::View& v);
  static void setCenterY(ui::View& v, double y);
  static double width(const ui::View& v);
  static void setWidth(ui::View& v, double width);
  static double height(const ui::View& v);
  static void setHeight(ui::View& v, double height);
  static gfx::Point origin(const ui::View& v);
  static void setOrigin(ui::View& v, gfx::Point origin);
  static gfx::Size size(const ui::View& v);
  static void setSize(ui::View& v, gfx::Size size);

  // Sums of left (top) up the superview chain; 0 for no view.
  static double ttScreenX(const ui::View* v);
  static double ttScreenY(const ui::View* v);
  // The same, less the content offset of every scroll view on the chain.
  static double screenViewX(const ui::View* v);
  static double screenViewY(const ui::View* v);
  static gfx::Rect screenFrame(const ui::View& v);

  static std::shared_ptr<ui::View> findFirstResponder(ui::View& v);

  static void alignBelowView(ui::View& v, const ui::View* other, double offsetY, bool sameWidth);
  static void alignHorizontalCenterToView(ui::View& v, const ui::View* other);
  static void alignVerticallyCenterToView(ui::View& v, const ui::View* other);
  static void extendHeightToBottomOfView(ui::View& v, const ui::View* other, bool setAutoResizingMask);
  static void resizeHeightTo(ui::View& v, double height, bool keepBottom);
  static void resizeHeightToParentKeepBottom(ui::View& v, bool keepBottom);
  static void resizeWidthTo(ui::View& v, double width, bool keepRight);
  static void resizeWidthToParentKeepRight(ui::View& v, bool keepRight);
};
