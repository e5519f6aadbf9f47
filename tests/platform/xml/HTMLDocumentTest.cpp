/*
 * Checks xml::HTMLDocument, which parses HTML text or data and answers an XPath query with the
 * first matching element, giving its tag, attributes and text content. The tests cover attribute
 * lookup, markup whose tags never close, a page declared in another charset, and inputs or queries
 * that yield nothing.
 */
#include "xml/HTMLDocument.h"

#include <gtest/gtest.h>

namespace {

TEST(HTMLDocumentTest, FirstMatchingElementWithItsAttributes) {
  auto doc = xml::HTMLDocument::parse(std::string_view(
      "<html><body><div id=wrapper><div class='faux_player'>"
      "<VIDEO Data-Src=\"//cdn.example/a?x=1&amp;y=2\" poster=p.jpg>first</VIDEO>"
      "<video data-src=\"//cdn.example/b\"></video></div></div></body></html>"));
  ASSERT_TRUE(doc);
  // The source spells the tag VIDEO, yet the lower-case query step matches it. Of the two video
  // elements, the first in document order comes back.
  auto video = doc->firstElementForXPathQuery("//div[@id=\"wrapper\"]//div[@class=\"faux_player\"]/video");
  ASSERT_TRUE(video);
  EXPECT_EQ(video->tag, "video");
  EXPECT_EQ(video->attribute("data-src"), "//cdn.example/a?x=1&y=2");  // names in lower case, entities read
  // Lookup also ignores the case of the name that is asked for.
  EXPECT_EQ(video->attribute("DATA-SRC"), "//cdn.example/a?x=1&y=2");
  EXPECT_EQ(video->attribute("poster"), "p.jpg");
  EXPECT_EQ(video->attribute("src"), std::nullopt);
  EXPECT_EQ(video->content, "first");
  // Only data-src and poster are stored, and nothing else is added.
  EXPECT_EQ(video->attributes.size(), 2u);
}

TEST(HTMLDocumentTest, BrokenMarkupIsReadAsBrowsersReadIt) {
  auto doc = xml::HTMLDocument::parse(std::string_view(
      "<p>unclosed <b>bold<div name=\"VideoEntryDiv\"><iframe src=\"https://www.youtube.com/embed/x\">"));
  ASSERT_TRUE(doc);
  // This matches only if the div ends up holding the iframe as its child, although the p and b
  // before it never close.
  auto frame = doc->firstElementForXPathQuery("//div[@name=\"VideoEntryDiv\"]/iframe");
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->attribute("src"), "https://www.youtube.com/embed/x");
}

TEST(HTMLDocumentTest, TextsComeBackAsUTF8WhateverThePagesCharset) {
  auto doc = xml::HTMLDocument::parse(std::string_view(
      "<html><head><meta charset=\"iso-8859-1\"></head><body><a title=\"caf\xe9\">x</a></body></html>"));
  ASSERT_TRUE(doc);
  auto a = doc->firstElementForXPathQuery("//a");
  ASSERT_TRUE(a);
  // The page's one-byte character comes back as its two-byte UTF-8 form.
  EXPECT_EQ(a->attribute("title"), "caf\xc3\xa9");
}

TEST(HTMLDocumentTest, NothingFound) {
  EXPECT_FALSE(xml::HTMLDocument::parse(std::string_view()));
  EXPECT_FALSE(xml::HTMLDocument::parse(fnd::Data()));
  auto doc = xml::HTMLDocument::parse(std::string_view("<html><body><p>text</p></body></html>"));
  ASSERT_TRUE(doc);
  EXPECT_FALSE(doc->firstElementForXPathQuery("//iframe"));
  EXPECT_FALSE(doc->firstElementForXPathQuery("//p/text()"));  // a text node is no element
  EXPECT_FALSE(doc->firstElementForXPathQuery("//p[@"));       // not XPath
  EXPECT_FALSE(doc->firstElementForXPathQuery("count(//p)"));  // not a node set
}

}  // namespace
