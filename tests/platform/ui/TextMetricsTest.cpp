/*
 * Checks font metrics and the text layout built on them: line heights and character advances per
 * font, word wrapping that cuts overlong words, line counts and sizes, bounding rects limited by
 * lines or height, and a label's size-to-fit and visible lines. Every expected width is a
 * character count times the font's fixed advance.
 */
#include <gtest/gtest.h>

#include "support/PlatformTest.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace {

using gfx::Rect;
using gfx::Size;

class TextMetricsTest : public testing_support::PlatformTest {};

TEST_F(TextMetricsTest, LineHeightsAndAdvances) {
  struct Case {
    ui::Font font;
    double lineHeight;
    double advance;
  };
  // For the regular system font the expected advance is half the point size (18 → 9, 9 → 4.5), and
  // the bold one is wider at 9.9.
  const Case cases[] = {
      {ui::Font::systemFontOfSize(18), 20, 9},
      {ui::Font::boldSystemFontOfSize(18), 20, 9.9},
      {ui::Font::systemFontOfSize(9), 10, 4.5},
      {ui::Font::systemFontOfSize(14), 16, 7},
      {ui::Font::fontWithName("Raleway-Light", 27), 30, 13.5},
  };
  for (auto& c : cases) {
    EXPECT_EQ(c.font.lineHeight(), c.lineHeight) << c.font.fontName();
    EXPECT_DOUBLE_EQ(c.font.advance(), c.advance) << c.font.fontName();
  }
  // A name ending in "-Bold" splits into a family and a weight, and fontName rebuilds the same
  // string from them.
  auto f = ui::Font::fontWithName("SF-UI-Text-Bold", 12);
  EXPECT_EQ(f.family, "SF-UI-Text");
  EXPECT_EQ(f.weight, ui::FontWeight::Bold);
  EXPECT_EQ(f.fontName(), "SF-UI-Text-Bold");
}

TEST_F(TextMetricsTest, WrapsByWordsAndBreaksLongWords) {
  auto font = ui::Font::systemFontOfSize(20);  // 10 points per character
  // At 100 points a line holds 10 characters: "the quick" takes 90, and adding " brown" would make
  // 150.
  EXPECT_EQ(ui::TextMetrics::wrap("the quick brown fox", font, 100),
            (std::vector<std::string>{"the quick", "brown fox"}));
  // With five characters per line, the 12-letter word is cut into 5, 5 and 2, and "kl xy" fills
  // exactly 50.
  EXPECT_EQ(ui::TextMetrics::wrap("abcdefghijkl xy", font, 50),
            (std::vector<std::string>{"abcde", "fghij", "kl xy"}));
  // A zero width leaves these lines unwrapped, and the empty line between the two newlines is
  // kept.
  EXPECT_EQ(ui::TextMetrics::wrap("one\n\ntwo", font, 0), (std::vector<std::string>{"one", "", "two"}));
  EXPECT_EQ(ui::TextMetrics::numberOfLines("", font, 100), 0u);
  // Code points, not bytes.
  EXPECT_EQ(ui::TextMetrics::widthOfLine("\xC3\xA9t\xC3\xA9", font), 30);
  // The widest line, "abcd", gives 40, and two lines give 44, so this font's line height is 22.
  EXPECT_EQ(ui::TextMetrics::sizeWithFont("ab\nabcd", font), Size(40, 44));
}

TEST_F(TextMetricsTest, BoundingRectHonoursLineAndHeightLimits) {
  auto font = ui::Font::systemFontOfSize(18);
  const std::string text = "aa bb cc dd ee";  // 9 points per character
  // "aa bb" takes 45 points and "aa bb cc" would take 72, so the text makes three lines of 20,
  // which is 60.
  EXPECT_EQ(ui::TextMetrics::boundingRectWithSize(text, font, {50, 0}), Rect(0, 0, 45, 60));
  // A two-line cap leaves 40, and so does a 45-point height, which fits two lines of 20 but not a
  // third.
  EXPECT_EQ(ui::TextMetrics::boundingRectWithSize(text, font, {50, 0}, 2), Rect(0, 0, 45, 40));
  EXPECT_EQ(ui::TextMetrics::boundingRectWithSize(text, font, {50, 45}), Rect(0, 0, 45, 40));
}

// The first fit keeps one line, so its 153-point width ignores the 100-point frame; with no line
// limit, "Hello world" (99) and "again" wrap to 40.
TEST_F(TextMetricsTest, LabelSizeToFit) {
  auto label = ui::make<ui::Label>(Rect(10, 10, 100, 0));
  label->setFont(ui::Font::systemFontOfSize(18));
  label->setText("Hello world again");
  label->sizeToFit();
  EXPECT_EQ(label->frame(), Rect(10, 10, 153, 20));  // one line, 17 characters

  label->setNumberOfLines(0);
  label->setFrame({0, 0, 100, 0});
  label->sizeToFit();
  EXPECT_EQ(label->frame(), Rect(0, 0, 99, 40));  // "Hello world" / "again"

  label->setNumberOfLines(1);
  label->setText("");
  label->sizeToFit();
  EXPECT_EQ(label->frame().size, Size(0, 0));
}

TEST_F(TextMetricsTest, LabelShowsOnlyTheLinesThatFit) {
  auto label = ui::make<ui::Label>(Rect(0, 0, 50, 50));
  label->setFont(ui::Font::systemFontOfSize(18));
  label->setNumberOfLines(0);
  label->setText("aa bb cc dd ee");
  EXPECT_EQ(label->displayedLines(label->bounds().size), (std::vector<std::string>{"aa bb", "cc dd"}));
  // Two 20-point lines fill 40 of the 50-point height, and the text rect is centred: (50 − 40) / 2
  // = 5.
  EXPECT_EQ(label->textRectForBounds(label->bounds()), Rect(0, 5, 50, 40));
}

}  // namespace
