#include "xml/HTMLSanitizer.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "fnd/Text.h"
#include "net/URL.h"

namespace xml {

namespace {

// Kept, with the attributes listed for them below.
constexpr std::string_view kKeptElements[] = {
    "a",      "abbr",   "acronym", "address", "article", "aside",  "b",      "bdi",    "bdo",      "big",
    "blockquote", "br", "caption", "center",  "cite",    "code",   "col",    "colgroup", "dd",     "del",
    "details", "dfn",   "div",     "dl",      "dt",      "em",     "figcaption", "figure", "footer", "h1",
    "h2",     "h3",     "h4",      "h5",      "h6",      "header", "hr",     "i",      "img",      "ins",
    "kbd",    "li",     "mark",    "ol",      "p",       "pre",    "q",      "s",      "samp",     "section",
    "small",  "span",   "strike",  "strong",  "sub",     "summary", "sup",   "table",  "tbody",    "td",
    "tfoot",  "th",     "thead",   "tr",      "tt",      "u",
};
// Dropped together with their content.
constexpr std::string_view kDroppedElements[] = {
    "script", "style",  "template", "noscript", "noembed", "noframes", "iframe", "frame",
    "frameset", "object", "embed",  "applet",   "param",   "head",     "title",  "meta",
    "link",   "base",   "svg",      "math",     "textarea", "select",  "button", "input",
};
// The parts of a table.
constexpr std::string_view kTableElements[] = {"table", "caption", "colgroup", "col", "thead",
                                               "tbody", "tfoot", "tr",      "td",  "th"};
// Never closed, never hold content.
constexpr std::string_view kVoidElements[] = {"br", "col", "hr", "img", "wbr"};

template <std::size_t N>
bool listed(const std::string_view (&list)[N], std::string_view name) {
  return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

enum class AttributeKind { Text, Link, Size, Count };

struct AllowedAttribute {
  std::string_view element;  // empty: on every kept element
  std::string_view name;
  AttributeKind kind;
};

constexpr AllowedAttribute kAllowedAttributes[] = {
    {"", "title", AttributeKind::Text},
    {"", "dir", AttributeKind::Text},
    {"", "lang", AttributeKind::Text},
    {"a", "href", AttributeKind::Link},
    {"img", "src", AttributeKind::Link},
    {"img", "alt", AttributeKind::Text},
    {"img", "width", AttributeKind::Size},
    {"img", "height", AttributeKind::Size},
    {"blockquote", "cite", AttributeKind::Link},
    {"q", "cite", AttributeKind::Link},
    {"td", "colspan", AttributeKind::Count},
    {"td", "rowspan", AttributeKind::Count},
    {"th", "colspan", AttributeKind::Count},
    {"th", "rowspan", AttributeKind::Count},
    {"ol", "start", AttributeKind::Count},
};

std::optional<AttributeKind> attributeKind(std::string_view element, std::string_view name) {
  for (const auto& a : kAllowedAttributes)
    if (a.name == name && (a.element.empty() || a.element == element)) return a.kind;
  return std::nullopt;
}

// An address as a browser reads it (surrounding blanks and control
// characters dropped, tabs and line breaks inside removed), kept only when it
// is an http or https URL with a valid host.
std::optional<std::string> safeLink(std::string_view raw) {
  std::string url;
  for (char c : raw)
    if (c != '\t' && c != '\n' && c != '\r') url += c;
  auto isJunk = [](unsigned char c) { return c <= 0x20; };
  while (!url.empty() && isJunk(static_cast<unsigned char>(url.back()))) url.pop_back();
  std::size_t start = 0;
  while (start < url.size() && isJunk(static_cast<unsigned char>(url[start]))) ++start;
  url.erase(0, start);
  const std::string lower = fnd::asciiLowercase(url.substr(0, 8));
  if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0) return std::nullopt;
  auto parsed = net::URL::parse(url);
  if (!parsed || !parsed->isHTTP()) return std::nullopt;
  return url;
}

// "120", "50%" or "300px": a modest plain number.
bool plainSize(std::string_view v) {
  std::size_t digits = 0;
  while (digits < v.size() && v[digits] >= '0' && v[digits] <= '9') ++digits;
  if (digits == 0 || digits > 4) return false;
  const std::string_view unit = v.substr(digits);
  return unit.empty() || unit == "%" || unit == "px";
}

// Column and row spans and list starts: 1 to 100 (a larger span only makes
// a table reserve room for cells that are not there).
bool plainCount(std::string_view v) {
  if (v.empty() || v.size() > 3) return false;
  int n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= 100;
}

void appendEscaped(std::string& out, std::string_view text, bool attribute) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        if (attribute) out += "&quot;";
        else out += c;
        break;
      default: out += c;
    }
  }
}

std::string_view nameOf(const xmlNode* node) {
  return node->name ? std::string_view(reinterpret_cast<const char*>(node->name)) : std::string_view();
}

std::string attributeValue(const xmlNode* node, const xmlAttr* attribute) {
  xmlChar* value = xmlNodeListGetString(node->doc, attribute->children, 1);
  std::string out = value ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return out;
}

void appendStartTag(std::string& out, const xmlNode* node, std::string_view name) {
  out += '<';
  out += name;
  for (const xmlAttr* a = node->properties; a; a = a->next) {
    const std::string_view attribute = a->name ? reinterpret_cast<const char*>(a->name) : "";
    const auto kind = attributeKind(name, attribute);
    if (!kind) continue;
    std::string value = attributeValue(node, a);
    if (*kind == AttributeKind::Link) {
      auto link = safeLink(value);
      if (!link) continue;
      value = std::move(*link);
    } else if (*kind == AttributeKind::Size && !plainSize(value)) {
      continue;
    } else if (*kind == AttributeKind::Count && !plainCount(value)) {
      continue;
    }
    out += ' ';
    out += attribute;
    out += "=\"";
    appendEscaped(out, value, true);
    out += '"';
  }
  out += '>';
}

// Walks the tree without recursion (a hostile text may nest as deeply as it
// likes); kept elements deeper than the limit are written as their content,
// and so are tables inside more than kMaxHTMLTableNesting tables.
std::string serialize(const xmlNode* first) {
  std::string out;
  struct Frame {
    const xmlNode* node;
    std::string_view closeTag;  // empty when nothing was opened
    bool table = false;         // opened a table
    bool flattenedTable = false;
  };
  std::vector<Frame> stack;
  int openElements = 0;
  int openTables = 0;
  int flattenedTables = 0;  // tables written as content, around this node
  const xmlNode* node = first;
  while (node || !stack.empty()) {
    if (!node) {
      const Frame frame = stack.back();
      stack.pop_back();
      if (!frame.closeTag.empty()) {
        out += "</";
        out += frame.closeTag;
        out += '>';
        --openElements;
      }
      if (frame.table) --openTables;
      if (frame.flattenedTable) --flattenedTables;
      node = frame.node->next;
      continue;
    }
    if (node->type == XML_TEXT_NODE) {
      if (node->content) appendEscaped(out, reinterpret_cast<const char*>(node->content), false);
      node = node->next;
      continue;
    }
    if (node->type != XML_ELEMENT_NODE) {  // comments, processing instructions, CDATA
      node = node->next;
      continue;
    }
    const std::string_view name = nameOf(node);
    if (listed(kDroppedElements, name)) {
      node = node->next;
      continue;
    }
    const bool isTable = name == "table";
    const bool flattens = isTable && openTables >= kMaxHTMLTableNesting;
    const bool inFlattenedTable = flattenedTables > 0 || flattens;
    const bool kept = (listed(kKeptElements, name) || listed(kVoidElements, name)) &&
                      !(inFlattenedTable && listed(kTableElements, name));
    if (kept && listed(kVoidElements, name)) {
      appendStartTag(out, node, name);
      node = node->next;
      continue;
    }
    Frame frame{node, {}, false, flattens};
    if (kept && openElements < kMaxHTMLNesting) {
      appendStartTag(out, node, name);
      frame.closeTag = name;
      frame.table = isTable;
      ++openElements;
      if (isTable) ++openTables;
    }
    if (flattens) ++flattenedTables;
    stack.push_back(frame);
    node = node->children;
  }
  return out;
}

struct DocumentDeleter {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

}  // namespace

std::string sanitizeUntrustedHTML(std::string_view html) {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
  // The parser takes the text as UTF-8 only when it is UTF-8, and stops at a
  // NUL: both are mended first.
  std::string text = "<body>" + fnd::validUtf8(html);
  std::replace(text.begin(), text.end(), '\0', ' ');
  std::unique_ptr<xmlDoc, DocumentDeleter> doc(
      htmlReadMemory(text.data(), static_cast<int>(std::min<std::size_t>(text.size(), INT32_MAX)), nullptr, "UTF-8",
                     HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET));
  if (!doc) return {};
  // The parser's <html> and <body> (and anything a stray "</body>" pushed
  // after it) are unwrapped like every element that is not kept.
  return serialize(doc->children);
}

}  // namespace xml
