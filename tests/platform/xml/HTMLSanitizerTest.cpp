#include "xml/HTMLSanitizer.h"

#include <gtest/gtest.h>

#include "fnd/Log.h"
#include "fnd/Text.h"
#include "support/PlatformTest.h"
#include "ui/HtmlLayout.h"

namespace {

struct Case {
  const char* in;
  const char* out;
};

class HTMLSanitizerTest : public testing_support::PlatformTest {};

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

constexpr const char* kCutNote = "is cut to its limits";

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

// A reply may be megabytes of markup, and the layout's time and memory grow
// with every element and word it keeps: the fragment keeps at most
// kMaxHTMLElements elements, kMaxHTMLTableCells table cells among them. At
// the first one past a limit what is open closes, and the rest follows as
// text, a blank between blocks, in its order. The log says so in one line
// without the page's text.
TEST_F(HTMLSanitizerTest, ElementsAndCellsPastTheLimitsAreShownAsText) {
  struct Limit {
    const char* what;
    std::string in;
    std::string keptTag;
    std::size_t kept;
    std::string after;  // the fragment from the first unit past the limit on
  };
  const std::size_t cells = xml::kMaxHTMLTableCells;
  const std::size_t elements = xml::kMaxHTMLElements;
  auto table = [](std::size_t rows, std::size_t columns) {
    std::string out = "<p>before</p><table>";
    for (std::size_t r = 0; r < rows; ++r) {
      out += "<tr>";
      for (std::size_t c = 0; c < columns; ++c) out += "<td>c" + std::to_string(r * columns + c) + "</td>";
      out += "</tr>";
    }
    return out + "</table><p>after</p>";
  };
  auto repeated = [](std::size_t n, const std::string& open, const std::string& close, const std::string& word) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += open + word + std::to_string(i) + close;
    return out;
  };
  auto words = [](std::size_t from, std::size_t to, const std::string& word, const std::string& between) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) out += (i > from ? between : "") + word + std::to_string(i);
    return out;
  };
  const Limit limits[] = {
      // The row past the limit is where the cut falls (it would add ten
      // places to the grid).
      {"cells", table(150, 10), "<td>", cells, "</td></tr></tbody></table> " + words(cells, 1500, "c", " ") + " after"},
      {"elements", repeated(elements + 100, "<p>", "</p>", "w"), "<p>", elements, " " + words(elements, elements + 100, "w", " ")},
      // Inline elements run on with their neighbours, as they read.
      {"inline elements", repeated(elements + 3, "<b>", "</b>", "x"), "<b>", elements, words(elements, elements + 3, "x", "")},
      // A cell's spans take their room, and so do the places a short row
      // leaves empty: one wide cell makes every row below as wide.
      {"spans", "<table><tr><td colspan=\"100\">wide</td></tr>" + repeated(20, "<tr><td>", "</td></tr>", "r") + "</table>",
       "<td>", cells / 100 - 1, "</tbody></table> " + words(cells / 100 - 1, 20, "r", " ")},
      // Cut inside: what is open closes.
      {"nested", "<div><ul>" + repeated(elements, "<li>", "</li>", "i") + "</ul></div>", "<li>", elements - 2,
       "</ul></div> " + words(elements - 2, elements, "i", " ")},
  };
  for (const auto& limit : limits) {
    fnd::clearLogJournal();
    const std::string out = xml::sanitizeUntrustedHTML(limit.in);
    EXPECT_EQ(occurrences(out, limit.keptTag), limit.kept) << limit.what;
    ASSERT_GE(out.size(), limit.after.size()) << limit.what;
    EXPECT_EQ(out.substr(out.size() - limit.after.size()), limit.after) << limit.what;
    // What was kept reads back as itself, and fits.
    EXPECT_EQ(occurrences(fnd::logJournal(), kCutNote), 1u) << limit.what << ": " << fnd::logJournal();
    EXPECT_EQ(fnd::logJournal().find("c1000"), std::string::npos) << limit.what;
    EXPECT_EQ(fnd::logJournal().find("w4000"), std::string::npos) << limit.what;
    fnd::clearLogJournal();
    EXPECT_EQ(xml::sanitizeUntrustedHTML(out), out) << limit.what;
    EXPECT_EQ(fnd::logJournal().find(kCutNote), std::string::npos) << limit.what;
    EXPECT_GT(ui::HtmlLayout::heightForWidth(out, 300), 0) << limit.what;
  }
  // Within the limits nothing changes.
  fnd::clearLogJournal();
  const std::string fits = repeated(elements, "<p>", "</p>", "w");
  EXPECT_EQ(xml::sanitizeUntrustedHTML(fits), fits);
  EXPECT_EQ(fnd::logJournal().find(kCutNote), std::string::npos);
}

// The tables a hostile reply carries: a flat one of 1,000 × 100 cells, and
// three inside each other. Each keeps kMaxHTMLTableCells cells at most,
// counted through every level (with the room their rows take).
TEST_F(HTMLSanitizerTest, HugeTablesKeepTheirFirstCells) {
  auto flat = [](int rows, int columns, const std::string& cell) {
    std::string row = "<tr>";
    for (int c = 0; c < columns; ++c) row += "<td>" + cell + "</td>";
    std::string out = "<table>";
    for (int r = 0; r < rows; ++r) out += row + "</tr>";
    return out + "</table>";
  };
  for (const std::string& in : {flat(1000, 100, "x"), flat(10, 9, flat(10, 9, flat(10, 9, "xx")))}) {
    fnd::clearLogJournal();
    const std::string out = xml::sanitizeUntrustedHTML(in);
    EXPECT_LE(occurrences(out, "<td>"), xml::kMaxHTMLTableCells);
    EXPECT_GT(occurrences(out, "<td>"), xml::kMaxHTMLTableCells * 9 / 10);
    EXPECT_LE(out.size(), xml::kMaxHTMLTextLength + 40 * (xml::kMaxHTMLElements + 1));
    EXPECT_NE(fnd::logJournal().find(kCutNote), std::string::npos);
    EXPECT_GT(ui::HtmlLayout::heightForWidth(out, 300), 0);
  }
}

// Text past kMaxHTMLWords words or kMaxHTMLTextLength bytes is dropped (a
// word longer than the bytes left on a character's boundary), and so is
// everything past the first kMaxHTMLInputLength bytes of the reply, which is
// not even read.
TEST_F(HTMLSanitizerTest, TextPastItsLimitsIsDropped) {
  std::string words;
  for (std::size_t i = 0; i < xml::kMaxHTMLWords + 10; ++i) words += "w" + std::to_string(i) + " ";
  fnd::clearLogJournal();
  std::string out = xml::sanitizeUntrustedHTML("<p>" + words + "</p><p>after</p>");
  EXPECT_EQ(out, "<p>" + words.substr(0, words.find(" w" + std::to_string(xml::kMaxHTMLWords) + " ") + 1) + "</p>");
  EXPECT_NE(fnd::logJournal().find("the rest is dropped"), std::string::npos) << fnd::logJournal();
  EXPECT_EQ(xml::sanitizeUntrustedHTML(out), out);

  std::string word;  // "é" after an "a": a character of two bytes
  while (word.size() <= xml::kMaxHTMLTextLength) word += "a\xC3\xA9";
  fnd::clearLogJournal();
  out = xml::sanitizeUntrustedHTML("<p>x " + word + "</p><p>after</p>");
  EXPECT_TRUE(fnd::isValidUtf8(out));
  ASSERT_EQ(out.substr(0, 5), "<p>x ");
  ASSERT_EQ(out.substr(out.size() - 4), "</p>");
  const std::string kept = out.substr(5, out.size() - 9);
  EXPECT_EQ(kept, word.substr(0, kept.size()));
  EXPECT_LE(kept.size() + 2, xml::kMaxHTMLTextLength);
  EXPECT_GE(kept.size() + 2 + 2, xml::kMaxHTMLTextLength);
  EXPECT_NE(fnd::logJournal().find("the rest is dropped"), std::string::npos) << fnd::logJournal();
  EXPECT_EQ(xml::sanitizeUntrustedHTML(out), out);

  // A script fills the first megabyte: what follows it is never read.
  const std::string longPost =
      "<p>first</p><script>" + std::string(xml::kMaxHTMLInputLength, 'x') + "</script><p>after</p>";
  fnd::clearLogJournal();
  out = xml::sanitizeUntrustedHTML(longPost);
  EXPECT_EQ(out, "<p>first</p>");
  EXPECT_NE(fnd::logJournal().find("(more than 1048576 bytes)"), std::string::npos) << fnd::logJournal();
  EXPECT_NE(fnd::logJournal().find("the rest is dropped"), std::string::npos) << fnd::logJournal();
  // What a caller keeps of it to sanitise later sanitises the same.
  EXPECT_EQ(xml::untrustedHTMLPrefix(longPost).size(), xml::kMaxHTMLInputLength + 1);
  EXPECT_EQ(xml::sanitizeUntrustedHTML(xml::untrustedHTMLPrefix(longPost)), out);
  EXPECT_EQ(xml::untrustedHTMLPrefix("<p>short</p>"), "<p>short</p>");
}

}  // namespace
