#include "ui/HtmlLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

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

// The links with an address and the buttons that send a form, where they
// lie, and what a button's form sends: its fields in document order with
// the tapped button's own, checked boxes only, the chosen option.
TEST_F(HtmlLayoutTest, LinksAndFormButtonsAreTheControlsWithTheirBoxes) {
  HtmlLayout layout(
      "<body style='margin:0'><p style='margin:0'>Hello <a href='/next'>go on</a></p>"
      "<form action='/send' method='POST'><input type=hidden name=t value=1><input type=text name=u value=me>"
      "<input type=checkbox name=c value=yes checked><input type=checkbox name=d>"
      "<select name=s><option value=a>A</option><option value=b selected>B</option></select>"
      "<textarea name=m>hi there</textarea><input type=text name=off value=x disabled>"
      "<input type=submit name=ok value='Log in'> <button name=no value=0>No</button>"
      "<button type=button>Nothing</button> <input type=reset></form>"
      "<form><input type=submit></form>"
      "<div style='display:none'><a href='/hidden'>hidden</a></div><a name='anchor'>no address</a>"
      "<button>Outside a form</button></body>",
      "http://h.example/page", fixedMeasure());
  layout.layout(320);
  const auto& controls = layout.controls();
  ASSERT_EQ(controls.size(), 4u);

  const auto& link = controls[0];
  EXPECT_EQ(link.kind, ui::HtmlControl::Kind::Link);
  EXPECT_EQ(link.text, "go on");
  EXPECT_EQ(link.href, "/next");
  EXPECT_EQ(link.frame, gfx::Rect(60, 0, 50, 20));
  EXPECT_TRUE(link.contains({85, 10}));
  EXPECT_FALSE(link.contains({30, 10}));

  const auto& login = controls[1];
  EXPECT_EQ(login.kind, ui::HtmlControl::Kind::Button);
  EXPECT_EQ(login.text, "Log in");
  EXPECT_EQ(login.action, "/send");
  EXPECT_EQ(login.method, "POST");
  using Fields = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(login.fields,
            (Fields{{"t", "1"}, {"u", "me"}, {"c", "yes"}, {"s", "b"}, {"m", "hi there"}, {"ok", "Log in"}}));
  EXPECT_EQ(login.frame.width(), 60);
  EXPECT_EQ(login.frame.height(), 20);
  EXPECT_GE(login.frame.minY(), 20);

  const auto& no = controls[2];
  EXPECT_EQ(no.text, "No");
  EXPECT_EQ(no.fields.back(), (std::pair<std::string, std::string>{"no", "0"}));
  EXPECT_EQ(std::count_if(no.fields.begin(), no.fields.end(), [](const auto& f) { return f.first == "ok"; }), 0);

  // A submit input without a value reads as a browser's "Submit"; a form
  // without a method is sent by GET to the page itself.
  EXPECT_EQ(controls[3].text, "Submit");
  EXPECT_EQ(controls[3].method, "GET");
  EXPECT_EQ(controls[3].action, "");
  EXPECT_TRUE(controls[3].fields.empty());
}

// A link that wraps has a box on each line; its frame is its first line's.
TEST_F(HtmlLayoutTest, AWrappedLinkHasABoxOnEachLine) {
  HtmlLayout layout("<body style='margin:0'>aaaa <a href='x'>bbbb cccc</a></body>", {}, fixedMeasure());
  layout.layout(100);
  ASSERT_EQ(layout.controls().size(), 1u);
  const auto& link = layout.controls()[0];
  EXPECT_EQ(link.frame, gfx::Rect(50, 0, 40, 20));
  EXPECT_TRUE(link.contains({20, 30}));
  EXPECT_FALSE(link.contains({20, 10}));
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
