#pragma once
// The one gate for HTML that comes from outside (feed posts, articles,
// comments) on its way to layout. The text is parsed as a browser would
// (libxml2's HTML parser, which mends broken markup) and written out again
// keeping only a known set of harmless elements and attributes:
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
// caller may wrap in its own page and style.
#include <string>
#include <string_view>

namespace xml {

inline constexpr int kMaxHTMLNesting = 48;
inline constexpr int kMaxHTMLTableNesting = 3;

std::string sanitizeUntrustedHTML(std::string_view html);

}  // namespace xml
