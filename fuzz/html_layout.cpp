// HTML from feeds: sanitised, then laid out at a phone's width and at none.
// The sanitised fragment may hold no active content, whatever came in, keeps
// the limits on its size, and sanitising it again gives it back unchanged
// (it is what the layout's parser reads it as).
#include <algorithm>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "fnd/Text.h"
#include "ui/HtmlLayout.h"
#include "xml/HTMLSanitizer.h"

namespace {

// Every tag in the fragment: its name and its attribute names are harmless.
// (Text and attribute values are escaped, so every "<" opens a tag.)
void requireHarmless(const std::string& html) {
  for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
    std::size_t end = html.find('>', at);
    fuzz::require(end != std::string::npos, "every tag is closed");
    std::string tag = fnd::asciiLowercase(html.substr(at, end - at));
    for (const char* banned : {"<script", "<style", "<iframe", "<object", "<embed", "<svg", "<math", "<link",
                               "<meta", "<base", "<form", "<input"})
      fuzz::require(tag.rfind(banned, 0) != 0, "no active element survives");
    // Attribute names stand after a blank and before "=".
    for (std::size_t eq = tag.find('='); eq != std::string::npos; eq = tag.find('=', eq + 1)) {
      const std::size_t blank = tag.rfind(' ', eq);
      const std::string name = tag.substr(blank + 1, eq - blank - 1);
      fuzz::require(name.rfind("on", 0) != 0 && name != "style" && name != "class", "no handler or style survives");
      if (name == "href" || name == "src" || name == "cite")
        fuzz::require(tag.compare(eq + 1, 8, "\"http://") == 0 || tag.compare(eq + 1, 9, "\"https://") == 0,
                      "links are http or https");
      const std::size_t close = tag.find('"', eq + 2);
      if (close == std::string::npos) break;
      eq = close;
    }
  }
}

// The fragment keeps the limits that bound its layout: elements, table
// cells and text (an escape is one character of text).
void requireWithinLimits(const std::string& html) {
  std::size_t elements = 0;
  std::size_t cells = 0;
  std::size_t text = 0;
  for (std::size_t at = 0; at < html.size();) {
    if (html[at] == '<') {
      const std::size_t end = html.find('>', at);
      if (html.compare(at, 2, "</") != 0) ++elements;
      if (html.compare(at, 3, "<td") == 0 || html.compare(at, 3, "<th") == 0) ++cells;
      at = end == std::string::npos ? html.size() : end + 1;
      continue;
    }
    if (html[at] == '&') at = std::min(html.find(';', at), html.size() - 1);
    ++text;
    ++at;
  }
  fuzz::require(elements <= xml::kMaxHTMLElements, "no more elements than the limit");
  fuzz::require(cells <= xml::kMaxHTMLTableCells, "no more table cells than the limit");
  fuzz::require(text <= xml::kMaxHTMLTextLength, "no more text than the limit");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::startInput(false);
  const std::string clean = xml::sanitizeUntrustedHTML(fuzz::text(data, size));
  fuzz::require(fnd::isValidUtf8(clean), "the fragment is UTF-8");
  requireHarmless(clean);
  requireWithinLimits(clean);
  fuzz::require(xml::sanitizeUntrustedHTML(clean) == clean, "sanitising twice gives the same text");
  ui::HtmlLayout layout("<html><body>" + clean + "</body></html>");
  layout.layout(300, 500);
  layout.layout(0, 0);
  return 0;
}
