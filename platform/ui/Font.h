#pragma once
// Fonts and the text-metrics service every label, button and measurement uses.
//
// There is no font rasteriser behind the kit: text is measured by a fixed,
// deterministic rule so that layouts (row heights above all) are exact:
//   - line height = round(size × 10 / 9)   (an 18-point font gives 20-point lines)
//   - advance per code point = size × 0.5 (regular, light, medium), size × 0.55 (bold)
//   - wrapping breaks between words (at spaces); a word wider than the line is
//     broken between code points; "\n" always starts a new line.
#include <string>
#include <vector>

#include "gfx/Geometry.h"

namespace ui {

enum class FontWeight { Light, Regular, Medium, Bold };

struct Font {
  std::string family = "System";
  double size = 17;
  FontWeight weight = FontWeight::Regular;
  // Slanted; measured as the upright font of its weight.
  bool italic = false;

  static Font systemFontOfSize(double size) { return {"System", size, FontWeight::Regular}; }
  static Font boldSystemFontOfSize(double size) { return {"System", size, FontWeight::Bold}; }
  static Font italicSystemFontOfSize(double size) { return {"System", size, FontWeight::Regular, true}; }
  // The size of a label's standard text.
  static constexpr double labelFontSize() { return 17; }
  // A named font: the weight is read from the name's suffix ("Raleway-Bold",
  // "SF-UI-Text-Light"); the family is the part before it.
  static Font fontWithName(const std::string& name, double size);

  // The name a font of this family and weight is known by ("Raleway-Bold").
  std::string fontName() const;
  double lineHeight() const;
  double advance() const;  // width of one code point
  Font withSize(double newSize) const { return {family, newSize, weight, italic}; }

  friend bool operator==(const Font&, const Font&) = default;
};

class TextMetrics {
public:
  // Number of code points (UTF-8).
  static std::size_t length(const std::string& text);
  // Width of the text on one line (new lines ignored).
  static double widthOfLine(const std::string& text, const Font& font);
  // The text split at "\n" only: width of the widest line, height of all lines.
  // Empty text measures zero.
  static gfx::Size sizeWithFont(const std::string& text, const Font& font);
  // The lines the text takes when wrapped by words for `width` (no limit when
  // width <= 0).
  static std::vector<std::string> wrap(const std::string& text, const Font& font, double width);
  static std::size_t numberOfLines(const std::string& text, const Font& font, double width);
  // The rectangle (origin zero) the wrapped text fills for the size: lines are
  // limited by `maxLines` (0: none) and by the whole lines that fit the height
  // (<= 0: no limit; at least one line of a non-empty text is kept).
  static gfx::Rect boundingRectWithSize(const std::string& text, const Font& font, gfx::Size size,
                                        std::size_t maxLines = 0);
};

}  // namespace ui
