#include "xml/HTMLSanitizer.h"

#include <gtest/gtest.h>

#include "support/PlatformTest.h"
#include "ui/HtmlLayout.h"

namespace {

struct Case {
  const char* in;
  const char* out;
};

class HTMLSanitizerTest : public testing_support::PlatformTest {};

TEST_F(HTMLSanitizerTest, KeepsHarmlessMarkupAndDropsTheRest) {
  const Case cases[] = {
      {"plain text", "plain text"},
      {"<p>One <b>bold</b> <i>word</i></p>", "<p>One <b>bold</b> <i>word</i></p>"},
      {"a < b && c > d", "a &lt; b &amp;&amp; c &gt; d"},
      {"<b>unclosed", "<b>unclosed</b>"},
      // Active content goes with everything inside it.
      {"x<script>alert(1)</script>y", "xy"},
      {"x<style>body{display:none}</style>y", "xy"},
      {"<iframe src=\"https://a.example/\">inner</iframe>after", "after"},
      {"<svg><a href=\"javascript:x\">s</a></svg>t", "t"},
      {"<form action=\"https://a.example/\">Name <input name=\"n\"><button>Go</button></form>", "Name "},
      {"<!-- note -->kept", "kept"},
      // Unknown or merely presentational elements give way to their content.
      {"<font color=\"red\">red</font> <blink>on</blink>", "red on"},
      // Event handlers, styles and classes never survive.
      {"<p onclick=\"x()\" style=\"position:fixed\" class=\"c\" title=\"t\">p</p>", "<p title=\"t\">p</p>"},
      {"<img src=x onerror=alert(1)>", "<img>"},
      // Links and images keep only http and https addresses.
      {"<a href=\"https://a.example/x?y=1&amp;z=2\">l</a>", "<a href=\"https://a.example/x?y=1&amp;z=2\">l</a>"},
      {"<a href=\"javascript:alert(1)\">l</a>", "<a>l</a>"},
      {"<a href=\" java\tscript:alert(1)\">l</a>", "<a>l</a>"},
      {"<a href=\"\tHTTP://A.example/\">l</a>", "<a href=\"HTTP://A.example/\">l</a>"},
      {"<a href=\"data:text/html,x\">l</a>", "<a>l</a>"},
      {"<a href=\"/relative\">l</a>", "<a>l</a>"},
      {"<a href=\"http://a b/\">l</a>", "<a>l</a>"},
      {"<img src=\"http://a.example/i.png\" width=\"120\" height=\"50%\" alt='a \"q\"'>",
       "<img src=\"http://a.example/i.png\" width=\"120\" height=\"50%\" alt=\"a &quot;q&quot;\">"},
      // Sizes and spans only when plain and modest.
      {"<img width=\"99999\" height=\"expression(x)\">", "<img>"},
      {"<table><tr><td colspan=\"2\" rowspan=\"100000\">c</td></tr></table>",
       "<table><tbody><tr><td colspan=\"2\">c</td></tr></tbody></table>"},
      // Bytes that are not UTF-8 become U+FFFD; a NUL is a blank.
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
  };
  for (const auto& c : cases) EXPECT_EQ(xml::sanitizeUntrustedHTML(c.in), c.out) << c.in;
  const std::string withNul("a\0b", 3);
  EXPECT_EQ(xml::sanitizeUntrustedHTML(withNul), "a b");
  EXPECT_EQ(xml::sanitizeUntrustedHTML(""), "");
}

// Layout recurses per level: nesting past the limit is written as content.
// (The parser itself gives up on text nested thousands deep.)
TEST_F(HTMLSanitizerTest, DeepNestingIsFlattened) {
  for (int depth : {200, 5000}) {
    std::string deep;
    for (int i = 0; i < depth; ++i) deep += "<div>";
    deep += "core";
    const std::string out = xml::sanitizeUntrustedHTML(deep);
    std::size_t opened = 0;
    for (std::size_t at = out.find("<div>"); at != std::string::npos; at = out.find("<div>", at + 1)) ++opened;
    EXPECT_LE(opened, static_cast<std::size_t>(xml::kMaxHTMLNesting)) << depth;
    if (depth == 200) {
      EXPECT_EQ(opened, static_cast<std::size_t>(xml::kMaxHTMLNesting));
      EXPECT_NE(out.find("core"), std::string::npos);
      EXPECT_GT(ui::HtmlLayout::heightForWidth(out, 300), 0);
    }
  }
}

// Found by fuzzing: tables nested twenty deep took the layout minutes (each
// level of tables multiplies its work). Tables inside more than
// kMaxHTMLTableNesting tables are written as their content.
TEST_F(HTMLSanitizerTest, DeeplyNestedTablesAreFlattened) {
  std::string nested;
  for (int i = 0; i < 20; ++i) nested += "<table><tr><td>";
  nested += "core";
  const std::string out = xml::sanitizeUntrustedHTML(nested);
  auto count = [&](const std::string& tag) {
    std::size_t n = 0;
    for (std::size_t at = out.find(tag); at != std::string::npos; at = out.find(tag, at + 1)) ++n;
    return n;
  };
  const auto limit = static_cast<std::size_t>(xml::kMaxHTMLTableNesting);
  EXPECT_EQ(count("<table>"), limit);
  EXPECT_EQ(count("<tr>"), limit);
  EXPECT_EQ(count("<td>"), limit);
  EXPECT_EQ(count("</table>"), limit);
  EXPECT_NE(out.find("core"), std::string::npos);
  EXPECT_GT(ui::HtmlLayout::heightForWidth(out, 300), 0);
  // Side by side they are no deeper.
  const std::string twice = xml::sanitizeUntrustedHTML("<table><tr><td>a</td></tr></table><table><tr><td>b</td></tr></table>");
  EXPECT_EQ(twice, "<table><tbody><tr><td>a</td></tr></tbody></table><table><tbody><tr><td>b</td></tr></tbody></table>");
}

// Found by fuzzing: "<p><t><td" sanitised to "<p><td></td></p>", which a
// second pass (and the layout's parser) read as "<p></p><td></td>": the tree
// that was checked was not the tree that was laid out. The fragment is now
// written from the layout's own parser's tree until it reads back as itself.
TEST_F(HTMLSanitizerTest, TheFragmentReadsBackAsItselfAndSanitisingTwiceChangesNothing) {
  const Case cases[] = {
      {"<p><t><td", "<p></p>"},
      {"<p>a<div>b</div>", "<p>a</p><div>b</div>"},
      {"<p>a<marquee><div>b</div></marquee>", "<p>a</p><div>b</div><p></p>"},
      {"<b>x<p>y</b>z", "<b>x</b><p>yz</p>"},
      {"<table>stray<tr><td>c</td></tr></table>", "stray<table><tbody><tr><td>c</td></tr></tbody></table>"},
      {"<ul><li>a<li>b</ul>", "<ul><li>a</li><li>b</li></ul>"},
      {"<pre>\n\nkept</pre>", "<pre>\n\nkept</pre>"},
      {"<a href=\"https://a.example/\">1<a href=\"https://b.example/\">2</a></a>",
       "<a href=\"https://a.example/\">1</a><a href=\"https://b.example/\">2</a>"},
      {"x</body>y</html>z<frameset>", "x<p>y</p><p>z</p>"},
      {"<frameset><frame src=\"https://a.example/\"></frameset>after", "after"},
      {"<select><option>o</option></select>p", "p"},
  };
  for (const auto& c : cases) {
    const std::string once = xml::sanitizeUntrustedHTML(c.in);
    EXPECT_EQ(once, c.out) << c.in;
    EXPECT_EQ(xml::sanitizeUntrustedHTML(once), once) << c.in;
  }
  // Misnested and broken markup of every kind settles at once.
  for (const char* in : {"<b><i>1</b>2</i>3", "<table><td><table><td>x", "<p><table><p>y", "<dl><dt>a<dd>b<dt>c",
                         "<h1><h2>t</h1>", "<a><p><a>", "<li><ul><li>", "<q><blockquote>x</q>", "<img src=\"http://i\">",
                         "<table><caption><table>", "<colgroup><col><td>", "&lt;script&gt;", "<br/><hr/><wbr>"}) {
    const std::string once = xml::sanitizeUntrustedHTML(in);
    EXPECT_EQ(xml::sanitizeUntrustedHTML(once), once) << in;
  }
}

// The layout's parser takes time that grows with the square of the nesting
// of what it reads: text of thousands of unclosed tags is first mended (and
// its nesting bounded), so that it costs no more than its length.
TEST_F(HTMLSanitizerTest, DeepUnclosedMarkupIsMendedBeforeTheLayoutsParserReadsIt) {
  for (const char* unit : {"<div>", "<b>", "<i><b><u><s>", "<table><td>", "<font><div>", "<a><div>"}) {
    std::string deep;
    for (int i = 0; i < 20000; ++i) deep += unit;
    const std::string once = xml::sanitizeUntrustedHTML(deep + "core");
    EXPECT_EQ(xml::sanitizeUntrustedHTML(once), once) << unit;
  }
}

// Two feed posts once stopped the main loop: "<style>'/*" (the layout never
// returned) and "<style>@media({}" (an exception out of the layout). After
// sanitising they are empty; laid out raw (as a web page is) they give an
// empty page without hanging or throwing.
TEST_F(HTMLSanitizerTest, StyleSheetsThatBrokeTheLayout) {
  for (const char* post : {"<style>'/*", "<style>@media({}", "<style>@media({}</style><p>after</p>"}) {
    const std::string clean = xml::sanitizeUntrustedHTML(post);
    EXPECT_EQ(clean.find("style"), std::string::npos) << post;
    EXPECT_GE(ui::HtmlLayout::heightForWidth(clean, 300), 0) << post;
    EXPECT_GE(ui::HtmlLayout::heightForWidth(post, 300), 0) << post;
  }
  // A sheet that cannot be read costs only itself.
  EXPECT_GT(ui::HtmlLayout::heightForWidth("<style>@media({}</style><p>after</p>", 300), 0);
  // Comments still work, closed or not.
  const double plain = ui::HtmlLayout::heightForWidth("<p>x</p>", 300);
  EXPECT_EQ(ui::HtmlLayout::heightForWidth("<style>/* p { margin: 50px } */</style><p>x</p>", 300), plain);
  EXPECT_LT(ui::HtmlLayout::heightForWidth("<style>p { margin: 0 } /* open</style><p>x</p>", 300), plain);
  EXPECT_EQ(ui::HtmlLayout::heightForWidth("<style>x/*a*/*{}/*", 300), ui::HtmlLayout::heightForWidth("", 300));
}

}  // namespace
