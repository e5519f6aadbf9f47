/*
 * Measures and wraps text using the fixed per-code-point advance and a rounded line height, with
 * no glyph data. Text is cut at '\n' into paragraphs and each paragraph into space-separated
 * words. Words are packed greedily into lines that fit the width, and a word too wide for a line
 * is split at code points. Font names are a family plus a weight suffix, parsed by fontWithName
 * and rebuilt by fontName.
 */
#include "ui/Font.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Splits UTF-8 text into code points (each kept as its bytes).
std::vector<std::string> codePoints(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence length, and a continuation or invalid lead byte counts as a
    // single byte. The length is cut at the text's end, so a truncated sequence is kept as one
    // piece.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    n = std::min(n, text.size() - i);
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

std::vector<std::string> splitParagraphs(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // Each newline yields a paragraph, so "a\n" gives "a" and an empty paragraph, and a trailing
  // newline adds an empty line.
  while (true) {
    auto nl = text.find('\n', start);
    if (nl == std::string::npos) {
      out.push_back(text.substr(start));
      break;
    }
    out.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return out;
}

void wrapParagraph(const std::string& para, const Font& font, double width, std::vector<std::string>& lines) {
  std::vector<std::string> words;
  std::size_t i = 0;
  // Runs of spaces collapse, and leading and trailing spaces are dropped.
  while (i < para.size()) {
    while (i < para.size() && para[i] == ' ') ++i;
    std::size_t j = i;
    while (j < para.size() && para[j] != ' ') ++j;
    if (j > i) words.push_back(para.substr(i, j - i));
    i = j;
  }
  // A blank paragraph still takes one empty line, so "a\n\nb" wraps to three lines.
  if (words.empty()) {
    lines.emplace_back();
    return;
  }
  const double adv = font.advance();
  // The epsilon absorbs floating-point error at exact fits, e.g. ten code points at an advance of
  // 8.5 fill a width of exactly 85.
  auto fits = [&](std::size_t codePointCount) { return width <= 0 || codePointCount * adv <= width + 1e-9; };
  std::string line;
  std::size_t lineLen = 0;
  for (auto& word : words) {
    std::size_t wlen = TextMetrics::length(word);
    // A word joins the current line, with a space, only if the whole result still fits; otherwise
    // the line is closed.
    if (lineLen > 0 && fits(lineLen + 1 + wlen)) {
      line += ' ';
      line += word;
      lineLen += 1 + wlen;
      continue;
    }
    if (lineLen > 0) {
      lines.push_back(line);
      line.clear();
      lineLen = 0;
    }
    if (fits(wlen)) {
      line = word;
      lineLen = wlen;
      continue;
    }
    // A word wider than the line: break it between code points.
    for (auto& cp : codePoints(word)) {
      // The first code point of a line is placed even when it is wider than the width, so each
      // line gets at least one and the loop always advances.
      if (lineLen > 0 && !fits(lineLen + 1)) {
        lines.push_back(line);
        line.clear();
        lineLen = 0;
      }
      line += cp;
      ++lineLen;
    }
  }
  if (lineLen > 0) lines.push_back(line);
}

}  // namespace

Font Font::fontWithName(const std::string& name, double size) {
  static const std::pair<const char*, FontWeight> suffixes[] = {
      {"-Bold", FontWeight::Bold}, {"-Light", FontWeight::Light}, {"-Medium", FontWeight::Medium},
      {"-Regular", FontWeight::Regular}};
  for (auto& [suffix, weight] : suffixes) {
    std::string s = suffix;
    // The suffix must leave a non-empty family. "Raleway-Bold" gives family "Raleway" and Bold,
    // while "-Bold" alone stays a Regular family of that whole name.
    if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0)
      return {name.substr(0, name.size() - s.size()), size, weight};
  }
  return {name, size, FontWeight::Regular};
}

std::string Font::fontName() const {
  switch (weight) {
    case FontWeight::Light: return family + "-Light";
    case FontWeight::Medium: return family + "-Medium";
    case FontWeight::Bold: return family + "-Bold";
    case FontWeight::Regular: break;
  }
  // Only the regular system font has no suffix, so fontWithName("Raleway") comes back from
  // fontName as "Raleway-Regular".
  return family == "System" ? family : family + "-Regular";
}

// At 17 points: 17 × 10 / 9 = 18.89, which rounds to 19.
double Font::lineHeight() const { return std::round(size * 10.0 / 9.0); }

double Font::advance() const { return size * (weight == FontWeight::Bold ? 0.55 : 0.5); }

std::size_t TextMetrics::length(const std::string& text) {
  std::size_t n = 0;
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx).
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

double TextMetrics::widthOfLine(const std::string& text, const Font& font) {
  std::size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80 && c != '\n') ++n;
  return n * font.advance();
}

gfx::Size TextMetrics::sizeWithFont(const std::string& text, const Font& font) {
  if (text.empty()) return {};
  auto paras = splitParagraphs(text);
  double w = 0;
  for (auto& p : paras) w = std::max(w, widthOfLine(p, font));
  // At 10 points the advance is 5 and the line height is round(11.1) = 11. So "ab\ncde" measures
  // 15 wide (three code points) and 22 high.
  return {w, paras.size() * font.lineHeight()};
}

std::vector<std::string> TextMetrics::wrap(const std::string& text, const Font& font, double width) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  for (auto& p : splitParagraphs(text)) wrapParagraph(p, font, width, lines);
  return lines;
}

std::size_t TextMetrics::numberOfLines(const std::string& text, const Font& font, double width) {
  return wrap(text, font, width).size();
}

gfx::Rect TextMetrics::boundingRectWithSize(const std::string& text, const Font& font, gfx::Size size,
                                            std::size_t maxLines) {
  auto lines = wrap(text, font, size.width);
  std::size_t n = lines.size();
  if (maxLines > 0) n = std::min(n, maxLines);
  if (size.height > 0 && n > 0) {
    // Counts the whole lines that fit the height, floored; a height of 50 with 19-point lines
    // gives 2. A height below one line still keeps one line.
    auto fit = static_cast<std::size_t>(std::floor(size.height / font.lineHeight() + 1e-9));
    n = std::min(n, std::max<std::size_t>(fit, 1));
  }
  double w = 0;
  for (std::size_t i = 0; i < n; ++i) w = std::max(w, widthOfLine(lines[i], font));
  return {0, 0, w, n * font.lineHeight()};
}

}  // namespace ui
