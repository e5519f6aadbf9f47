/*
 * Tests the gfx geometry value types. Rect edge queries and equality work on the standardised
 * form, where negative sizes are folded into the origin. The text form of a Rect is checked for
 * exact round trips, and rectFromString returns nullopt on malformed or non-finite input.
 * Table-driven cases cover intersection and union in both argument orders, half-open containment,
 * offset, inset and integral. AffineTransform is checked for composition order and inversion.
 */
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

#include "gfx/Geometry.h"

namespace {

using gfx::AffineTransform;
using gfx::EdgeInsets;
using gfx::Point;
using gfx::Rect;
using gfx::Size;

// Rect(10, 20, -4, 6) spans x 6..10, so minX is 6, midX is 8, and it equals Rect(6, 20, 4, 6).
TEST(GeometryTest, RectEdgesWorkOnStandardisedForm) {
  Rect r(10, 20, -4, 6);
  EXPECT_EQ(r.minX(), 6);
  EXPECT_EQ(r.maxX(), 10);
  EXPECT_EQ(r.midX(), 8);
  EXPECT_EQ(r.minY(), 20);
  EXPECT_EQ(r.midY(), 23);
  EXPECT_EQ(r.maxY(), 26);
  EXPECT_EQ(r.width(), 4);
  EXPECT_EQ(r.height(), 6);
  EXPECT_EQ(r, Rect(6, 20, 4, 6));
  EXPECT_EQ(r.standardized().origin, Point(6, 20));
}

// 1/3 is written as the 16 digits that read back to the same double.
TEST(GeometryTest, RectTextFormReadsBackExactly) {
  const std::pair<Rect, const char*> written[] = {
      {Rect(0, 64, 320, 180), "{{0, 64}, {320, 180}}"},
      {Rect(0, 64, 320, 180.5), "{{0, 64}, {320, 180.5}}"},
      {Rect(-1.25, 0, 1.0 / 3.0, 2), "{{-1.25, 0}, {0.3333333333333333, 2}}"},
  };
  for (const auto& [rect, text] : written) {
    EXPECT_EQ(gfx::stringFromRect(rect), text);
    auto back = gfx::rectFromString(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(back->origin, rect.origin) << text;
    EXPECT_EQ(back->size, rect.size) << text;
  }
  // Any number, read back through its text, is the same number.
  const Rect odd(0, 64, 320, 320 / 1.77);
  EXPECT_EQ(gfx::rectFromString(gfx::stringFromRect(odd))->size.height, odd.size.height);

  // Whitespace and exponents are accepted. Trailing text, a missing brace, the flat four-number
  // form, empty text, inf and nan all give nullopt.
  const std::pair<const char*, std::optional<Rect>> read[] = {
      {" { {1,2} , {3 ,4} } ", Rect(1, 2, 3, 4)},
      {"{{1e2, -0.5}, {3, 4}}", Rect(100, -0.5, 3, 4)},
      {"", std::nullopt},
      {"garbage", std::nullopt},
      {"{1, 2, 3, 4}", std::nullopt},
      {"{{1, 2}, {3, 4}", std::nullopt},
      {"{{1, 2}, {3, 4}} and more", std::nullopt},
      {"{{1, 2}, {3, x}}", std::nullopt},
      {"{{inf, 2}, {3, 4}}", std::nullopt},
      {"{{nan, 2}, {3, 4}}", std::nullopt},
  };
  for (const auto& [text, expected] : read) {
    auto got = gfx::rectFromString(text);
    ASSERT_EQ(got.has_value(), expected.has_value()) << text;
    if (expected) {
      EXPECT_EQ(got->origin, expected->origin) << text;
      EXPECT_EQ(got->size, expected->size) << text;
    }
  }
}

// A null rect is also empty. A zero-width rect at (1, 1) is empty but not null, and null differs
// from zero.
TEST(GeometryTest, EmptyAndNull) {
  EXPECT_TRUE(Rect::null().isNull());
  EXPECT_TRUE(Rect::null().isEmpty());
  EXPECT_TRUE(Rect(1, 1, 0, 5).isEmpty());
  EXPECT_FALSE(Rect(1, 1, 0, 5).isNull());
  EXPECT_FALSE(Rect(0, 0, 1, 1).isEmpty());
  EXPECT_EQ(Rect::null(), Rect::null());
  EXPECT_NE(Rect::null(), Rect::zero());
}

struct PairCase {
  Rect a, b;
  Rect intersection;
  bool intersects;
  Rect unionRect;
};

// Rows cover several cases. Touching rects give a non-null zero-width intersection, yet intersects
// is false. Disjoint rects give null. A union with null is the other rect. The negative-size first
// rect of the last row standardises to {0, 0, 10, 10}.
TEST(GeometryTest, IntersectionAndUnionTable) {
  const PairCase cases[] = {
      {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, true, {0, 0, 15, 15}},
      {{0, 0, 10, 10}, {2, 2, 3, 3}, {2, 2, 3, 3}, true, {0, 0, 10, 10}},
      // Touching edges: a zero-width intersection, no overlap.
      {{0, 0, 10, 10}, {10, 0, 5, 10}, {10, 0, 0, 10}, false, {0, 0, 15, 10}},
      {{0, 0, 10, 10}, {20, 20, 1, 1}, Rect::null(), false, {0, 0, 21, 21}},
      {{0, 0, 10, 10}, Rect::null(), Rect::null(), false, {0, 0, 10, 10}},
      {{10, 10, -10, -10}, {5, 5, 10, 10}, {5, 5, 5, 5}, true, {0, 0, 15, 15}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a.toString() + " " + c.b.toString());
    EXPECT_EQ(c.a.intersection(c.b), c.intersection);
    EXPECT_EQ(c.b.intersection(c.a), c.intersection);
    EXPECT_EQ(c.a.intersects(c.b), c.intersects);
    EXPECT_EQ(c.a.unionWith(c.b), c.unionRect);
    EXPECT_EQ(c.b.unionWith(c.a), c.unionRect);
  }
}

// Min edges are inside and max edges are outside. A rect is contained only if it lies wholly
// inside. The null rect contains nothing.
TEST(GeometryTest, ContainsPointIsHalfOpen) {
  Rect r(0, 0, 10, 10);
  EXPECT_TRUE(r.contains(Point(0, 0)));
  EXPECT_TRUE(r.contains(Point(9.99, 5)));
  EXPECT_FALSE(r.contains(Point(10, 5)));
  EXPECT_FALSE(r.contains(Point(5, -0.1)));
  EXPECT_TRUE(r.contains(Rect(0, 0, 10, 10)));
  EXPECT_FALSE(r.contains(Rect(5, 5, 10, 1)));
  EXPECT_FALSE(Rect::null().contains(Point(0, 0)));
}

TEST(GeometryTest, OffsetInsetIntegral) {
  EXPECT_EQ(Rect(1, 2, 3, 4).offset(10, -2), Rect(11, 0, 3, 4));
  EXPECT_EQ(Rect(0, 0, 10, 20).inset(2, 3), Rect(2, 3, 6, 14));
  EXPECT_EQ(Rect(0, 0, 10, 20).inset(-1, -1), Rect(-1, -1, 12, 22));
  EXPECT_TRUE(Rect(0, 0, 10, 20).inset(6, 0).isNull());
  EXPECT_EQ(Rect(0.5, 1.2, 2.0, 2.9).integral(), Rect(0, 1, 3, 4));
  EXPECT_TRUE(Rect::null().offset(1, 1).isNull());
}

// Insets are ordered top, left, bottom, right. Width 100 - 10 - 20 = 70 and height 50 - 5 - 15 =
// 30.
TEST(GeometryTest, EdgeInsets) {
  EXPECT_EQ(gfx::insetRect(Rect(0, 0, 100, 50), EdgeInsets(5, 10, 15, 20)), Rect(10, 5, 70, 30));
  EXPECT_EQ(gfx::insetRect(Rect(0, 0, 100, 50), EdgeInsets::zero()), Rect(0, 0, 100, 50));
}

// A positive angle turns (1, 0) to (0, 1). Applying a transform to a Rect gives its bounding box:
// a half turn maps 0..4 × 0..2 to -4..0 × -2..0.
TEST(GeometryTest, TransformBasics) {
  EXPECT_TRUE(AffineTransform::identity().isIdentity());
  EXPECT_FALSE(AffineTransform::translation(1, 0).isIdentity());
  auto quarter = AffineTransform::rotation(std::numbers::pi / 2);
  EXPECT_EQ(quarter.apply(Point(1, 0)), Point(0, 1));
  EXPECT_EQ(quarter.apply(Size(2, 0)), Size(0, 2));
  // Translate first, then scale.
  auto t = AffineTransform::translation(1, 2).concat(AffineTransform::scale(2, 3));
  // (1, 1) + (1, 2) = (2, 3), then scaled by (2, 3) gives (4, 9).
  EXPECT_EQ(t.apply(Point(1, 1)), Point(4, 9));
  // translated() acts in the transform's own space: scale, then the move.
  auto u = AffineTransform::scale(2, 3).translated(1, 2);
  EXPECT_EQ(u.apply(Point(1, 1)), Point(4, 9));
  EXPECT_EQ(AffineTransform::rotation(std::numbers::pi).apply(Rect(0, 0, 4, 2)), Rect(-4, -2, 4, 2));
}

// Each invertible transform must undo itself at every probe, and concat with its inverse must be
// near identity. AffineTransform(1, 2, 3, 4, 5, 6) has determinant 1 × 4 - 2 × 3 = -2, so it can
// be inverted.
TEST(GeometryTest, TransformInverseTable) {
  const AffineTransform cases[] = {
      AffineTransform::identity(),
      AffineTransform::translation(5, -7),
      AffineTransform::scale(2, 0.5),
      AffineTransform::rotation(0.3),
      AffineTransform::rotation(std::numbers::pi / 2).translated(0, -600),
      AffineTransform(1, 2, 3, 4, 5, 6),
  };
  const Point probes[] = {{0, 0}, {1, 0}, {3.5, -2}, {100, 250}};
  for (const auto& t : cases) {
    auto inv = t.inverse();
    ASSERT_TRUE(inv.has_value());
    for (auto p : probes) {
      Point q = inv->apply(t.apply(p));
      EXPECT_NEAR(q.x, p.x, 1e-9);
      EXPECT_NEAR(q.y, p.y, 1e-9);
    }
    auto id = t.concat(*inv);
    EXPECT_NEAR(id.a, 1, 1e-12);
    EXPECT_NEAR(id.b, 0, 1e-12);
    EXPECT_NEAR(id.tx, 0, 1e-9);
  }
  // The determinant 1 × 4 - 2 × 2 = 0, so inverse gives nullopt and inverted returns the transform
  // unchanged.
  AffineTransform singular(1, 2, 2, 4, 0, 0);
  EXPECT_FALSE(singular.inverse().has_value());
  EXPECT_EQ(singular.inverted(), singular);
}

}  // namespace
