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
//     multiplies the work of laying the page out);
//   - the cost of laying it out is bounded: only the first
//     kMaxHTMLInputLength bytes are read, and at most kMaxHTMLElements
//     elements, kMaxHTMLTableCells table cells (the places of every table's
//     grid: a cell's spans and the empty places a short row leaves count),
//     kMaxHTMLWords words and kMaxHTMLTextLength bytes of text are kept. At
//     the first element past a limit the fragment is cut: what is open
//     closes there and the rest follows as plain text (a blank between
//     blocks) until a limit of the text, where it ends. A cut is noted in
//     the log (one line, sizes only).
// The result is a fragment of valid UTF-8 (bad bytes become U+FFFD) that a
// caller may wrap in its own page and style (a page without a doctype, as
// the sanitiser reads it).
#include <cstddef>
#include <string>
#include <string_view>

namespace xml {

inline constexpr int kMaxHTMLNesting = 48;
inline constexpr int kMaxHTMLTableNesting = 3;
inline constexpr std::size_t kMaxHTMLInputLength = 1 << 20;
inline constexpr std::size_t kMaxHTMLElements = 4000;
inline constexpr std::size_t kMaxHTMLTableCells = 1000;
inline constexpr std::size_t kMaxHTMLWords = 20000;
inline constexpr std::size_t kMaxHTMLTextLength = 256 << 10;

std::string sanitizeUntrustedHTML(std::string_view html);

// As much of `html` as the sanitiser reads (a byte more than
// kMaxHTMLInputLength, so that a longer text is known as one): all a caller
// that sanitises later needs to keep. Sanitising it gives what sanitising
// `html` gives.
std::string_view untrustedHTMLPrefix(std::string_view html);

}  // namespace xml
