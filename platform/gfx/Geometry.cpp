/*
 * Implements rectangle arithmetic, a text form for rectangles, and affine transforms. A rectangle
 * with an infinite origin coordinate is the null rectangle, and most operations return null when
 * given one. Widths and heights may be negative: the min and max accessors and standardized() work
 * on the area actually covered. toString prints with %g for logs, while stringFromRect writes
 * shortest round-trip numbers that rectFromString parses back.
 */
#include "gfx/Geometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>

namespace gfx {

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

// isNull tests only the origin, so the size of a null rectangle is never looked at.
Rect Rect::null() { return Rect(kInf, kInf, 0, 0); }

bool Rect::isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }

// A zero size in either direction makes a rectangle empty; a negative one does not.
bool Rect::isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

// Moves the origin to the minimum corner: {10, 0, -4, 5} becomes {6, 0, 4, 5}.
Rect Rect::standardized() const {
  if (isNull()) return null();
  Rect r = *this;
  if (r.size.width < 0) {
    r.origin.x += r.size.width;
    r.size.width = -r.size.width;
  }
  if (r.size.height < 0) {
    r.origin.y += r.size.height;
    r.size.height = -r.size.height;
  }
  return r;
}

double Rect::minX() const { return std::min(origin.x, origin.x + size.width); }
double Rect::maxX() const { return std::max(origin.x, origin.x + size.width); }
double Rect::midX() const { return origin.x + size.width / 2; }
double Rect::minY() const { return std::min(origin.y, origin.y + size.height); }
double Rect::maxY() const { return std::max(origin.y, origin.y + size.height); }
double Rect::midY() const { return origin.y + size.height / 2; }
double Rect::width() const { return std::fabs(size.width); }
double Rect::height() const { return std::fabs(size.height); }

bool Rect::contains(Point p) const {
  if (isNull()) return false;
  // Half-open: min edges belong to the rectangle and max edges do not, so adjoining rectangles
  // never both contain a point, and an empty one contains none.
  return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

bool Rect::contains(const Rect& r) const {
  if (isNull() || r.isNull()) return false;
  return r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY();
}

// Rectangles that only touch meet in a zero-width rectangle, which is empty, so they do not
// intersect.
bool Rect::intersects(const Rect& r) const { return !intersection(r).isEmpty(); }

Rect Rect::intersection(const Rect& r) const {
  if (isNull() || r.isNull()) return null();
  double x1 = std::max(minX(), r.minX());
  double x2 = std::min(maxX(), r.maxX());
  double y1 = std::max(minY(), r.minY());
  double y2 = std::min(maxY(), r.maxY());
  // A zero-width overlap still yields a rectangle; only a gap yields null.
  if (x2 < x1 || y2 < y1) return null();
  return Rect(x1, y1, x2 - x1, y2 - y1);
}

Rect Rect::unionWith(const Rect& r) const {
  // Null is the identity for union; the other side comes back standardized.
  if (isNull()) return r.standardized();
  if (r.isNull()) return standardized();
  double x1 = std::min(minX(), r.minX());
  double x2 = std::max(maxX(), r.maxX());
  double y1 = std::min(minY(), r.minY());
  double y2 = std::max(maxY(), r.maxY());
  return Rect(x1, y1, x2 - x1, y2 - y1);
}

Rect Rect::offset(double dx, double dy) const {
  if (isNull()) return null();
  // The size keeps its sign; only the origin moves.
  return Rect(origin.x + dx, origin.y + dy, size.width, size.height);
}

Rect Rect::inset(double dx, double dy) const {
  if (isNull()) return null();
  // Works on the standardized rectangle: insetting {0, 0, 10, 10} by 6 leaves width -2, so the
  // result is null. Negative amounts grow it.
  Rect s = standardized();
  Rect r(s.origin.x + dx, s.origin.y + dy, s.size.width - 2 * dx, s.size.height - 2 * dy);
  if (r.size.width < 0 || r.size.height < 0) return null();
  return r;
}

// Rounds outward: {0.5, 0.5, 1, 1} becomes {0, 0, 2, 2}.
Rect Rect::integral() const {
  if (isNull()) return null();
  double x1 = std::floor(minX());
  double y1 = std::floor(minY());
  double x2 = std::ceil(maxX());
  double y2 = std::ceil(maxY());
  return Rect(x1, y1, x2 - x1, y2 - y1);
}

std::string Rect::toString() const {
  if (isNull()) return "{null}";
  char buf[160];
  std::snprintf(buf, sizeof buf, "{{%g, %g}, {%g, %g}}", origin.x, origin.y, size.width, size.height);
  return buf;
}

bool operator==(const Rect& l, const Rect& r) {
  // Two nulls are equal whatever their sizes, and a rectangle equals its negative-size mirror once
  // both are standardized.
  if (l.isNull() || r.isNull()) return l.isNull() && r.isNull();
  Rect a = l.standardized();
  Rect b = r.standardized();
  return a.origin == b.origin && a.size == b.size;
}

std::ostream& operator<<(std::ostream& os, const Rect& r) { return os << r.toString(); }

Rect insetRect(const Rect& rect, const EdgeInsets& insets) {
  // No null check and no standardizing: the insets apply to the stored origin and size directly,
  // with top added to y.
  return Rect(rect.origin.x + insets.left, rect.origin.y + insets.top, rect.size.width - insets.left - insets.right,
              rect.size.height - insets.top - insets.bottom);
}

namespace {

void appendShortest(std::string& out, double value) {
  char digits[32];
  // std::to_chars without a format writes the shortest text that reads back as the same double.
  const auto written = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, written.ptr);
}

// A reader of the rectangle's text form: blanks skipped before every token.
struct RectTextReader {
  std::string_view rest;

  void skipBlanks() {
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '\n')) rest.remove_prefix(1);
  }
  bool take(char c) {
    skipBlanks();
    if (rest.empty() || rest.front() != c) return false;
    rest.remove_prefix(1);
    return true;
  }
  bool number(double& value) {
    skipBlanks();
    const auto read = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // Infinities and NaN parse but are refused, so the text stringFromRect writes for the null
    // rectangle does not read back.
    if (read.ec != std::errc() || !std::isfinite(value)) return false;
    rest.remove_prefix(static_cast<std::size_t>(read.ptr - rest.data()));
    return true;
  }
  bool pair(double& first, double& second) {
    return take('{') && number(first) && take(',') && number(second) && take('}');
  }
};

}  // namespace

std::string stringFromRect(const Rect& rect) {
  std::string text = "{{";
  appendShortest(text, rect.origin.x);
  text += ", ";
  appendShortest(text, rect.origin.y);
  text += "}, {";
  appendShortest(text, rect.size.width);
  text += ", ";
  appendShortest(text, rect.size.height);
  text += "}}";
  return text;
}

// Accepts the layout stringFromRect writes, with blanks allowed around every token; any text left
// after the closing brace fails the parse.
std::optional<Rect> rectFromString(std::string_view text) {
  RectTextReader reader{text};
  Rect rect;
  if (!reader.take('{') || !reader.pair(rect.origin.x, rect.origin.y) || !reader.take(',') ||
      !reader.pair(rect.size.width, rect.size.height) || !reader.take('}'))
    return std::nullopt;
  reader.skipBlanks();
  if (!reader.rest.empty()) return std::nullopt;
  return rect;
}

AffineTransform AffineTransform::rotation(double radians) {
  double s = std::sin(radians);
  double c = std::cos(radians);
  // Snap the tiny residues of quarter turns so that turned bitmaps land on
  // whole pixels.
  auto snap = [](double v) {
    if (std::fabs(v) < 1e-12) return 0.0;
    if (std::fabs(v - 1) < 1e-12) return 1.0;
    if (std::fabs(v + 1) < 1e-12) return -1.0;
    return v;
  };
  s = snap(s);
  c = snap(c);
  return {c, s, -s, c, 0, 0};
}

AffineTransform AffineTransform::concat(const AffineTransform& n) const {
  // The product this × n in the row-vector layout, with the translation as the bottom row: this
  // transform's translation is carried through n's linear part, then n's own translation is added.
  return {a * n.a + b * n.c,         a * n.b + b * n.d,         c * n.a + d * n.c,
          c * n.b + d * n.d,         tx * n.a + ty * n.c + n.tx, tx * n.b + ty * n.d + n.ty};
}

std::optional<AffineTransform> AffineTransform::inverse() const {
  double det = determinant();
  // A singular or overflowing determinant has no inverse.
  if (det == 0 || !std::isfinite(det)) return std::nullopt;
  // Inverts the 2x2 part as the adjugate divided by det, then sends the translation through that
  // inverse and negates it.
  AffineTransform r(d / det, -b / det, -c / det, a / det, 0, 0);
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

AffineTransform AffineTransform::inverted() const {
  auto inv = inverse();
  // A transform with no inverse comes back unchanged.
  return inv ? *inv : *this;
}

Rect AffineTransform::apply(const Rect& r) const {
  if (r.isNull()) return Rect::null();
  Rect s = r.standardized();
  // The result is the bounding box of all four mapped corners, so a turned rectangle covers more:
  // {0, 0, 2, 1} turned a quarter turn spans width 1 and height 2.
  Point corners[4] = {apply(Point(s.minX(), s.minY())), apply(Point(s.maxX(), s.minY())),
                      apply(Point(s.minX(), s.maxY())), apply(Point(s.maxX(), s.maxY()))};
  double x1 = corners[0].x, x2 = corners[0].x, y1 = corners[0].y, y2 = corners[0].y;
  for (const auto& p : corners) {
    x1 = std::min(x1, p.x);
    x2 = std::max(x2, p.x);
    y1 = std::min(y1, p.y);
    y2 = std::max(y2, p.y);
  }
  return Rect(x1, y1, x2 - x1, y2 - y1);
}

}  // namespace gfx
