#pragma once
// A colour with an alpha value, kept in one of two colour spaces: RGB
// (red, green, blue) or grey (a single white level). Colours made from hue,
// saturation and brightness are RGB colours. Components are in 0...1
// (clamped on construction).
//
// Equality compares the colour space and every component exactly: a grey
// colour is never equal to the RGB colour that looks the same.
#include <cstdint>
#include <iosfwd>
#include <string>

namespace gfx {

enum class ColorSpace { RGB, Grey };

class Color {
  friend class ColorTestPeer;
public:
  // The clear colour (grey 0, alpha 0).
  Color() = default;

  static Color rgb(double red, double green, double blue, double alpha = 1);
  static Color hsb(double hue, double saturation, double brightness, double alpha = 1);
  static Color white(double white, double alpha = 1);
  // From 8-bit components (an RGB colour).
  static Color rgba8(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255);

  // Named colours. Black, white, the greys and clear are grey colours, the
  // others RGB colours.
  static Color clearColor() { return white(0, 0); }
  static Color blackColor() { return white(0); }
  static Color whiteColor() { return white(1); }
  static Color grayColor() { return white(0.5); }
  static Color lightGrayColor() { return white(2.0 / 3.0); }
  static Color darkGrayColor() { return white(1.0 / 3.0); }
  static Color redColor() { return rgb(1, 0, 0); }
  static Color greenColor() { return rgb(0, 1, 0); }
  static Color blueColor() { return rgb(0, 0, 1); }
  static Color cyanColor() { return rgb(0, 1, 1); }
  static Color yellowColor() { return rgb(1, 1, 0); }
  static Color magentaColor() { return rgb(1, 0, 1); }
  static Color orangeColor() { return rgb(1, 0.5, 0); }
  static Color purpleColor() { return rgb(0.5, 0, 0.5); }
  static Color brownColor() { return rgb(0.6, 0.4, 0.2); }

  bool isGrey() const { return space_ == ColorSpace::Grey; }

  // Red, green, blue and alpha; grey colours give their level for all three.
  // Always succeeds for both colour spaces. Any out pointer may be null.
  bool getRed(double* red, double* green, double* blue, double* alpha) const;
  bool getRed(double& red, double& green, double& blue, double& alpha) const {
    return getRed(&red, &green, &blue, &alpha);
  }
  // Hue (0...1, 0 for greys), saturation, brightness and alpha; available for
  // RGB and grey colours.
  bool getHue(double* hue, double* saturation, double* brightness, double* alpha) const;
  bool getHue(double& hue, double& saturation, double& brightness, double& alpha) const {
    return getHue(&hue, &saturation, &brightness, &alpha);
  }
  // The white level and alpha: only for grey colours (RGB colours give false
  // and leave the outputs alone).
  bool getWhite(double* white, double* alpha) const;
  bool getWhite(double& white, double& alpha) const { return getWhite(&white, &alpha); }

  // Single components (grey colours convert).
  double red() const { return c0_; }
  double green() const { return space_ == ColorSpace::RGB ? c1_ : c0_; }
  double blue() const { return space_ == ColorSpace::RGB ? c2_ : c0_; }
  double alpha() const { return alpha_; }
  double hue() const;
  double saturation() const;
  double brightness() const;

  // The same colour (same space) with another alpha.
  Color withAlphaComponent(double alpha) const;

  // 8-bit components, rounded (for bitmaps).
  std::uint8_t red8() const;
  std::uint8_t green8() const;
  std::uint8_t blue8() const;
  std::uint8_t alpha8() const;

  // "RGBA 1 0 0 1" or "GREY 0.5 1", for logs and test messages.
  std::string toString() const;

  // Same space and exactly the same components.
  friend bool operator==(const Color& l, const Color& r);
  friend std::ostream& operator<<(std::ostream& os, const Color& c);

private:
  ColorSpace space_ = ColorSpace::Grey;
  double c0_ = 0;  // red, or the white level
  double c1_ = 0;  // green
  double c2_ = 0;  // blue
  double alpha_ = 0;
};

}  // namespace gfx
