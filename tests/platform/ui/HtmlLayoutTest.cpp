#include "ui/HtmlLayout.h"

#include <gtest/gtest.h>

#include "support/PlatformTest.h"

namespace {

using ui::HtmlLayout;

class HtmlLayoutTest : public testing_support::PlatformTest {};

// Fixed measure: every character 10 points wide, every line 20 points high.
ui::HtmlTextMeasure fixedMeasure() {
  ui::HtmlTextMeasure m;
  m.textWidth = [](const std::string& text, const ui::HtmlFont&) { return 10.0 * static_cast<double>(text.size()); };
  m.lineHeight = [](const ui::HtmlFont&) { return 20.0; };
  return m;
}

TEST_F(HtmlLayoutTest, HeightFollowsTheWrappedLines) {
  const std::string body = "<body style='margin:0'>";
  // "aaaa bbbb" is 90 points: one line at 100, two at 60.
  EXPECT_EQ(HtmlLayout::heightForWidth(body + "aaaa bbbb</body>", 100, fixedMeasure()), 20);
  EXPECT_EQ(HtmlLayout::heightForWidth(body + "aaaa bbbb</body>", 60, fixedMeasure()), 40);
  EXPECT_EQ(HtmlLayout::heightForWidth(body + "aaaa bbbb cccc dddd</body>", 50, fixedMeasure()), 80);
}

TEST_F(HtmlLayoutTest, MarginsAndBlocksCount) {
  // The default body margin of 8 collapses with a paragraph's 1em (16).
  HtmlLayout layout("<p>Hello</p>", {}, fixedMeasure());
  layout.layout(320);
  EXPECT_EQ(layout.contentHeight(), 16 + 20 + 16);
  EXPECT_EQ(layout.contentWidth(), 320);
  EXPECT_EQ(HtmlLayout::heightForWidth("<body style='margin:0'><div>a</div><div>b<br>c</div></body>", 320,
                                       fixedMeasure()),
            60);
  EXPECT_EQ(HtmlLayout::heightForWidth("<body style='margin:0'><div style='height:75px'></div></body>", 320,
                                       fixedMeasure()),
            75);
}

TEST_F(HtmlLayoutTest, TitleAndEmptyText) {
  HtmlLayout titled("<html><head><title>News of the day</title></head><body>x</body></html>");
  titled.layout(320);
  EXPECT_EQ(titled.title(), "News of the day");
  HtmlLayout empty("");
  empty.layout(320);
  EXPECT_TRUE(empty.title().empty());
  EXPECT_EQ(empty.contentHeight(), 16);  // the body's margins only
}

TEST_F(HtmlLayoutTest, StandardMeasureIsDeterministicAndGrowsWithText) {
  const std::string shortText = "<p>Short line.</p>";
  std::string longText = "<p>";
  for (int i = 0; i < 60; ++i) longText += "Many words make a long text. ";
  longText += "</p>";
  const double shortHeight = HtmlLayout::heightForWidth(shortText, 300);
  const double longHeight = HtmlLayout::heightForWidth(longText, 300);
  EXPECT_EQ(shortHeight, HtmlLayout::heightForWidth(shortText, 300));
  EXPECT_GT(longHeight, 10 * shortHeight / 2);
  EXPECT_GT(HtmlLayout::heightForWidth(longText, 150), longHeight);
}

}  // namespace
