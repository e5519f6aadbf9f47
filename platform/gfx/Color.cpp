/*
 * Builds and reads colours kept as up to three components plus alpha, in an RGB or a grey space.
 * Every factory clamps through clamp01, so stored components stay in 0...1. Grey colours use only
 * c0_ and answer red, green and blue through the accessors, which the HSB readers and the 8-bit
 * accessors build on.
 */
#include "gfx/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace gfx {

namespace {

// NaN would pass through std::clamp unchanged, so it maps to 0 first.
double clamp01(double v) {
  if (std::isnan(v)) return 0;
  return std::clamp(v, 0.0, 1.0);
}

// Rounds to nearest: 0.5 * 255 = 127.5 gives 128.
std::uint8_t to8(double v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0)); }

}  // namespace

Color Color::rgb(double red, double green, double blue, double alpha) {
  Color c;
  c.space_ = ColorSpace::RGB;
  c.c0_ = clamp01(red);
  c.c1_ = clamp01(green);
  c.c2_ = clamp01(blue);
  c.alpha_ = clamp01(alpha);
  return c;
}

Color Color::white(double white, double alpha) {
  Color c;
  c.space_ = ColorSpace::Grey;
  c.c0_ = clamp01(white);
  c.alpha_ = clamp01(alpha);
  return c;
}

Color Color::rgba8(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return rgb(r / 255.0, g / 255.0, b / 255.0, a / 255.0);
}

Color Color::hsb(double hue, double saturation, double brightness, double alpha) {
  double h = clamp01(hue);
  double s = clamp01(saturation);
  double v = clamp01(brightness);
  if (s == 0) return rgb(v, v, v, alpha);
  // Splits the hue circle into six sectors, with f the position inside one. Example: hue 0.25,
  // saturation 1, brightness 1 gives sector 1.5, i = 1, f = 0.5, q = 0.5, so rgb(0.5, 1, 0).
  double sector = h * 6.0;
  if (sector >= 6.0) sector = 0;  // hue 1 is hue 0
  int i = static_cast<int>(std::floor(sector));
  double f = sector - i;
  double p = v * (1 - s);
  double q = v * (1 - s * f);
  double t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: return rgb(v, t, p, alpha);
    case 1: return rgb(q, v, p, alpha);
    case 2: return rgb(p, v, t, alpha);
    case 3: return rgb(p, q, v, alpha);
    case 4: return rgb(t, p, v, alpha);
    default: return rgb(v, p, q, alpha);
  }
}

bool Color::getRed(double* r, double* g, double* b, double* a) const {
  if (r) *r = red();
  if (g) *g = green();
  if (b) *b = blue();
  if (a) *a = alpha_;
  return true;
}

bool Color::getHue(double* h, double* s, double* v, double* a) const {
  if (h) *h = hue();
  if (s) *s = saturation();
  if (v) *v = brightness();
  if (a) *a = alpha_;
  return true;
}

bool Color::getWhite(double* w, double* a) const {
  if (space_ != ColorSpace::Grey) return false;
  if (w) *w = c0_;
  if (a) *a = alpha_;
  return true;
}

double Color::brightness() const { return std::max({red(), green(), blue()}); }

double Color::saturation() const {
  double mx = std::max({red(), green(), blue()});
  double mn = std::min({red(), green(), blue()});
  // Black has no saturation, so the division by mx is skipped.
  return mx == 0 ? 0 : (mx - mn) / mx;
}

double Color::hue() const {
  double r = red(), g = green(), b = blue();
  double mx = std::max({r, g, b});
  double mn = std::min({r, g, b});
  double delta = mx - mn;
  if (delta == 0) return 0;
  double h;
  // The largest channel picks the sector; ties go to red, then green. Example: rgb(0.5, 1, 0) has
  // g largest, delta 1, h = (0 - 0.5) / 1 + 2 = 1.5, and 1.5 / 6 = 0.25.
  if (mx == r) {
    h = (g - b) / delta;
    if (h < 0) h += 6;
  } else if (mx == g) {
    h = (b - r) / delta + 2;
  } else {
    h = (r - g) / delta + 4;
  }
  h /= 6.0;
  // Keeps the result below 1, since hue 1 is hue 0.
  return h >= 1.0 ? 0.0 : h;
}

Color Color::withAlphaComponent(double a) const {
  Color c = *this;
  c.alpha_ = clamp01(a);
  return c;
}

std::uint8_t Color::red8() const { return to8(red()); }
std::uint8_t Color::green8() const { return to8(green()); }
std::uint8_t Color::blue8() const { return to8(blue()); }
std::uint8_t Color::alpha8() const { return to8(alpha_); }

std::string Color::toString() const {
  char buf[128];
  if (space_ == ColorSpace::Grey)
    std::snprintf(buf, sizeof buf, "GREY %g %g", c0_, alpha_);
  else
    std::snprintf(buf, sizeof buf, "RGBA %g %g %g %g", c0_, c1_, c2_, alpha_);
  return buf;
}

bool operator==(const Color& l, const Color& r) {
  if (l.space_ != r.space_ || l.alpha_ != r.alpha_ || l.c0_ != r.c0_) return false;
  // Grey colours leave c1_ and c2_ unused, so those are compared only for RGB.
  if (l.space_ == ColorSpace::Grey) return true;
  return l.c1_ == r.c1_ && l.c2_ == r.c2_;
}

std::ostream& operator<<(std::ostream& os, const Color& c) { return os << c.toString(); }

}  // namespace gfx
