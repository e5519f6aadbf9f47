#pragma once
// The one gate for HTML that comes from outside (feed posts, articles,
// comments) on its way to layout: the text is parsed with the layout's own
// HTML parser (gumbo, which litehtml uses, reading as browsers read), that
// tree is cleaned and written out again, and the written fragment is parsed
// again until it reads back as itself, so that the tree that was checked is
// the tree that is laid out and sanitising twice gives the same text. (Text
// that a browser's parser would take long over, such as thousands of
// unclosed tags, is first mended by libxml2's parser, which bounds its
// nesting.) Only a known set of harmless elements and attributes is kept:
//   - script, style and other active or embedded content (frames, objects,
//     forms' controls, SVG, MathML) go with everything inside them;
//   - elements of no known harm that are not on the list (font, html, body,
//     unknown tags) go, their content stays;
//   - no event handler, style or class attribute survives; links and images
//     keep only http and https addresses;
//   - numbers (widths, spans) are kept only when they are plain and modest,
//     nesting deeper than kMaxHTMLNesting is flattened, and so are tables
//     inside more than kMaxHTMLTableNesting tables (each level of tables
//     multiplies the work of laying the page out).
// The result is a fragment of valid UTF-8 (bad bytes become U+FFFD) that a
// caller may wrap in its own page and style (a page without a doctype, as
// the sanitiser reads it).
#include <string>
#include <string_view>

namespace xml {

inline constexpr int kMaxHTMLNesting = 48;
inline constexpr int kMaxHTMLTableNesting = 3;

std::string sanitizeUntrustedHTML(std::string_view html);

}  // namespace xml
