/*
 * Checks the frame helpers of DW_Category on plain views: edge and centre getters and setters,
 * resizing that keeps the opposite edge, screen positions through a scrolled scroll view, and
 * alignment to another view or to the parent.
 */
#include "sdk/Views/DW_Category.h"

#include <gtest/gtest.h>

#include "support/PlatformTest.h"
#include "ui/ScrollView.h"

namespace {

using G = DW_Category;

class DW_CategoryTest : public testing_support::PlatformTest {};

TEST_F(DW_CategoryTest, EdgesAndSizes) {
  auto v = ui::make<ui::View>(gfx::Rect(10, 20, 100, 50));
  EXPECT_EQ(G::left(*v), 10);
  EXPECT_EQ(G::top(*v), 20);
  EXPECT_EQ(G::right(*v), 110);
  EXPECT_EQ(G::bottom(*v), 70);
  EXPECT_EQ(G::centerX(*v), 60);
  EXPECT_EQ(G::centerY(*v), 45);
  // Edge setters move the view and keep its size. Setting the right edge to 200 with width 100
  // puts x at 100, and setting the bottom to 100 with height 50 puts y at 50.
  G::setRight(*v, 200);
  EXPECT_EQ(v->frame(), gfx::Rect(100, 20, 100, 50));
  G::setBottom(*v, 100);
  EXPECT_EQ(v->frame(), gfx::Rect(100, 50, 100, 50));
  G::setWidth(*v, 40);
  G::setHeight(*v, 30);
  EXPECT_EQ(v->frame(), gfx::Rect(100, 50, 40, 30));
  // A centre x of 0 with width 40 gives x = −20.
  G::setCenterX(*v, 0);
  EXPECT_EQ(v->frame(), gfx::Rect(-20, 50, 40, 30));
  G::setOrigin(*v, gfx::Point(1, 2));
  G::setSize(*v, gfx::Size(3, 4));
  EXPECT_EQ(v->frame(), gfx::Rect(1, 2, 3, 4));
  // With true the bottom edge stays put: the bottom was 2 + 4 = 6, so a height of 10 starts at −4.
  // Likewise, keeping the right edge at 4 gives x = 3 for width 1.
  G::resizeHeightTo(*v, 10, true);
  EXPECT_EQ(v->frame(), gfx::Rect(1, -4, 3, 10));
  G::resizeWidthTo(*v, 1, true);
  EXPECT_EQ(v->frame(), gfx::Rect(3, -4, 1, 10));
}

TEST_F(DW_CategoryTest, WidthReadsBoundsUnderATransform) {
  auto v = ui::make<ui::View>(gfx::Rect(0, 0, 100, 50));
  v->setTransform(gfx::AffineTransform::scale(2, 2));
  // Scaling by 2 doubles the frame width to 200, but the helper's width stays 100 because it reads
  // bounds.
  EXPECT_EQ(G::width(*v), 100);
  EXPECT_EQ(v->frame().size.width, 200);
}

TEST_F(DW_CategoryTest, ScreenPositionsAndScrollOffsets) {
  // A null view reports 0.
  EXPECT_EQ(G::ttScreenX(nullptr), 0);
  auto root = ui::make<ui::View>(gfx::Rect(5, 7, 320, 480));
  auto scroll = ui::make<ui::ScrollView>(gfx::Rect(10, 20, 300, 400));
  auto inner = ui::make<ui::View>(gfx::Rect(1, 100, 50, 50));
  root->addSubview(scroll);
  scroll->addSubview(inner);
  scroll->setContentSize(gfx::Size(300, 2000));
  scroll->setContentOffset(gfx::Point(0, 60));
  // The x position adds each origin up the chain: 5 + 10 + 1 = 16. ttScreenY likewise gives 7 + 20
  // + 100 = 127 and ignores the scroll offset, while screenViewY subtracts it: 127 − 60 = 67.
  EXPECT_EQ(G::ttScreenX(inner.get()), 16);
  EXPECT_EQ(G::ttScreenY(inner.get()), 127);
  EXPECT_EQ(G::screenViewY(inner.get()), 67);
  EXPECT_EQ(G::screenViewY(scroll.get()), 27 - 60);  // the scroll view's own offset counts too
  EXPECT_EQ(G::screenFrame(*inner), gfx::Rect(16, 67, 50, 50));
}

TEST_F(DW_CategoryTest, Alignment) {
  auto a = ui::make<ui::View>(gfx::Rect(10, 10, 100, 40));
  auto b = ui::make<ui::View>(gfx::Rect(0, 0, 30, 20));
  // A null reference view leaves the frame unchanged.
  G::alignBelowView(*b, nullptr, 5, true);
  EXPECT_EQ(b->frame(), gfx::Rect(0, 0, 30, 20));
  // a's bottom is 50, so a gap of 5 puts y at 55. With false, x and width are kept; with true, a's
  // x of 10 and width of 100 are copied too.
  G::alignBelowView(*b, a.get(), 5, false);
  EXPECT_EQ(b->frame(), gfx::Rect(0, 55, 30, 20));
  G::alignBelowView(*b, a.get(), 0, true);
  EXPECT_EQ(b->frame(), gfx::Rect(10, 50, 100, 20));
  auto c = ui::make<ui::View>(gfx::Rect(0, 0, 20, 20));
  G::alignHorizontalCenterToView(*c, a.get());
  G::alignVerticallyCenterToView(*c, a.get());
  EXPECT_EQ(c->center(), gfx::Point(60, 30));

  auto d = ui::make<ui::View>(gfx::Rect(0, 100, 10, 10));
  G::extendHeightToBottomOfView(*d, a.get(), true);  // a ends above d: unchanged
  EXPECT_EQ(d->frame().size.height, 10);
  // true also marks the view as height-flexible, even though its height did not change.
  EXPECT_TRUE(d->autoresizingMask() & ui::Autoresizing::FlexibleHeight);
  auto e = ui::make<ui::View>(gfx::Rect(0, 20, 10, 10));
  // e's top at 20 and a's bottom at 50 give a height of 30.
  G::extendHeightToBottomOfView(*e, a.get(), false);
  EXPECT_EQ(e->frame().size.height, 30);

  auto parent = ui::make<ui::View>(gfx::Rect(0, 0, 200, 300));
  auto child = ui::make<ui::View>(gfx::Rect(10, 10, 20, 20));
  parent->addSubview(child);
  // The parent is 200 by 300. With false, the top stays at 10 and the height becomes 300. With
  // true, the right edge stays at 30, so the new width of 200 starts at x = −170.
  G::resizeHeightToParentKeepBottom(*child, false);
  G::resizeWidthToParentKeepRight(*child, true);
  EXPECT_EQ(child->frame(), gfx::Rect(-170, 10, 200, 300));
}

}  // namespace
