#pragma once
// Plane geometry in floating-point points: points, sizes, rectangles, edge
// insets and affine transforms.
//
// Rectangles may have a negative width or height; every query (minX, maxY,
// intersection, ...) works on the standardised form. The null rectangle
// (Rect::null()) is what the intersection of two disjoint rectangles gives;
// it is empty, and the union ignores it.
//
// Affine transforms map a point (x, y) to
//   (a·x + c·y + tx, b·x + d·y + ty).
// `t1.concat(t2)` applies t1 first, then t2. `t.translated(...)`, `t.scaled(...)`
// and `t.rotated(...)` put the new step in front of t (they act in t's own
// coordinate space), as drawing contexts do with their current transform.
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace gfx {

struct Point {
  double x = 0;
  double y = 0;

  constexpr Point() = default;
  constexpr Point(double px, double py) : x(px), y(py) {}

  static constexpr Point zero() { return {}; }

  friend constexpr bool operator==(const Point&, const Point&) = default;
  friend constexpr Point operator+(Point p, Point q) { return {p.x + q.x, p.y + q.y}; }
  friend constexpr Point operator-(Point p, Point q) { return {p.x - q.x, p.y - q.y}; }
};

struct Size {
  double width = 0;
  double height = 0;

  constexpr Size() = default;
  constexpr Size(double w, double h) : width(w), height(h) {}

  static constexpr Size zero() { return {}; }

  friend constexpr bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  Point origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(Point o, Size s) : origin(o), size(s) {}
  constexpr Rect(double x, double y, double w, double h) : origin(x, y), size(w, h) {}

  static constexpr Rect zero() { return {}; }
  // The "no rectangle" value: the intersection of disjoint rectangles.
  static Rect null();

  bool isNull() const;
  // Null, or zero (or negative-zero) width or height.
  bool isEmpty() const;

  // The same rectangle with a non-negative width and height.
  Rect standardized() const;

  double minX() const;
  double midX() const;
  double maxX() const;
  double minY() const;
  double midY() const;
  double maxY() const;
  double width() const;   // absolute value
  double height() const;  // absolute value

  // minX <= x < maxX and minY <= y < maxY.
  bool contains(Point p) const;
  // True when `r` lies wholly inside (null rectangles contain nothing).
  bool contains(const Rect& r) const;
  // True when the intersection has a non-zero area.
  bool intersects(const Rect& r) const;
  // Null when the rectangles do not meet; rectangles that only touch give a
  // rectangle of zero width or height.
  Rect intersection(const Rect& r) const;
  // The smallest rectangle holding both; a null rectangle is ignored.
  Rect unionWith(const Rect& r) const;
  Rect offset(double dx, double dy) const;
  // Moves every edge inwards by dx / dy (outwards for negative values); a
  // rectangle that would get a negative width or height becomes null.
  Rect inset(double dx, double dy) const;
  // The smallest rectangle with integral coordinates holding this one.
  Rect integral() const;

  std::string toString() const;

  // Compares the standardised rectangles; two null rectangles are equal.
  friend bool operator==(const Rect& l, const Rect& r);
  friend std::ostream& operator<<(std::ostream& os, const Rect& r);
};

struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;

  constexpr EdgeInsets() = default;
  constexpr EdgeInsets(double t, double l, double b, double r) : top(t), left(l), bottom(b), right(r) {}

  static constexpr EdgeInsets zero() { return {}; }

  friend constexpr bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// The rectangle shrunk by the insets (origin moved by left/top, size reduced
// by left+right and top+bottom); no standardisation.
Rect insetRect(const Rect& rect, const EdgeInsets& insets);

// The platform's text form of a rectangle, "{{0, 64}, {320, 180.5}}": each
// number in the shortest form that reads back as the same value.
std::string stringFromRect(const Rect& rect);
// Reads that text form back (blanks around the braces, commas and numbers
// are allowed); nullopt for any other text or a number that is not finite.
std::optional<Rect> rectFromString(std::string_view text);

struct AffineTransform {
  double a = 1;
  double b = 0;
  double c = 0;
  double d = 1;
  double tx = 0;
  double ty = 0;

  constexpr AffineTransform() = default;
  constexpr AffineTransform(double a_, double b_, double c_, double d_, double tx_, double ty_)
      : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

  static constexpr AffineTransform identity() { return {}; }
  static constexpr AffineTransform translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
  static constexpr AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Rotation by `radians` (from the x axis towards the y axis). Multiples of
  // a quarter turn give exact components.
  static AffineTransform rotation(double radians);

  bool isIdentity() const { return *this == identity(); }

  // This transform followed by `next`.
  AffineTransform concat(const AffineTransform& next) const;
  // The translation / scale / rotation applied before this transform.
  AffineTransform translated(double dx, double dy) const { return translation(dx, dy).concat(*this); }
  AffineTransform scaled(double sx, double sy) const { return scale(sx, sy).concat(*this); }
  AffineTransform rotated(double radians) const { return rotation(radians).concat(*this); }

  double determinant() const { return a * d - b * c; }
  bool isInvertible() const { return determinant() != 0; }
  // The inverse, or nothing when the transform is singular.
  std::optional<AffineTransform> inverse() const;
  // The inverse, or this transform unchanged when it is singular.
  AffineTransform inverted() const;

  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Sizes are vectors: no translation.
  Size apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
  // The bounding box of the four transformed corners; null stays null.
  Rect apply(const Rect& r) const;

  friend constexpr bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

}  // namespace gfx
