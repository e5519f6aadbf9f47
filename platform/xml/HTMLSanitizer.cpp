#include "xml/HTMLSanitizer.h"

#include <gumbo.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "fnd/Log.h"
#include "fnd/Text.h"
#include "net/URL.h"
#include "xml/XMLLibrary.h"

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
    "tfoot",  "th",     "thead",   "tr",      "tt",      "u",      "ul",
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

int countValue(std::string_view v) {
  int n = 0;
  for (char c : v) n = n * 10 + (c - '0');
  return n;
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

// ---------------------------------------------------------------------------
// The two trees the sanitiser reads, seen the same way: libxml2's (which only
// bounds the nesting of text a browser's parser would take too long over)
// and gumbo's, the layout's own parser.

enum class NodeKind { Text, Element, Other };

struct LibxmlTree {
  using Node = const xmlNode*;
  static Node firstChild(Node node) { return node->children; }
  static Node next(Node node) { return node->next; }
  static NodeKind kind(Node node) {
    if (node->type == XML_TEXT_NODE) return NodeKind::Text;
    return node->type == XML_ELEMENT_NODE ? NodeKind::Element : NodeKind::Other;
  }
  static std::string_view text(Node node) {
    return node->content ? std::string_view(reinterpret_cast<const char*>(node->content)) : std::string_view();
  }
  static std::string_view name(Node node) {
    return node->name ? std::string_view(reinterpret_cast<const char*>(node->name)) : std::string_view();
  }
  template <class F>
  static void forEachAttribute(Node node, F&& f) {
    for (const xmlAttr* a = node->properties; a; a = a->next) {
      const XMLLibrary& xml = *xmlLibrary();  // loaded: the tree is its
      xmlChar* value = xml.xmlNodeListGetString(node->doc, a->children, 1);
      const std::string text = value ? reinterpret_cast<const char*>(value) : "";
      xml.free(value);
      f(a->name ? std::string_view(reinterpret_cast<const char*>(a->name)) : std::string_view(), text);
    }
  }
};

// A gumbo node is reached as its place among its siblings (the walk never
// asks a node for its parent).
struct GumboPlace {
  const GumboVector* siblings = nullptr;
  unsigned index = 0;

  explicit operator bool() const { return siblings && index < siblings->length; }
  const GumboNode* operator->() const { return static_cast<const GumboNode*>(siblings->data[index]); }
};

struct GumboTree {
  using Node = GumboPlace;
  static Node children(const GumboNode* parent) {
    if (parent->type == GUMBO_NODE_ELEMENT) return {&parent->v.element.children, 0};
    if (parent->type == GUMBO_NODE_DOCUMENT) return {&parent->v.document.children, 0};
    return {};
  }
  static Node firstChild(Node node) { return children(node.operator->()); }
  static Node next(Node node) { return {node.siblings, node.index + 1}; }
  static NodeKind kind(Node node) {
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) return NodeKind::Text;
    // Elements of SVG or MathML (inside the dropped svg and math) and
    // template contents are never kept.
    if (node->type == GUMBO_NODE_ELEMENT && node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML)
      return NodeKind::Element;
    return NodeKind::Other;
  }
  static std::string_view text(Node node) { return node->v.text.text ? node->v.text.text : ""; }
  // The tag's name for the tags HTML knows; empty for any other, which is
  // neither kept nor dropped.
  static std::string_view name(Node node) {
    return node->v.element.tag == GUMBO_TAG_UNKNOWN ? std::string_view()
                                                     : std::string_view(gumbo_normalized_tagname(node->v.element.tag));
  }
  template <class F>
  static void forEachAttribute(Node node, F&& f) {
    const GumboVector& attributes = node->v.element.attributes;
    for (unsigned i = 0; i < attributes.length; ++i) {
      const auto* a = static_cast<const GumboAttribute*>(attributes.data[i]);
      f(std::string_view(a->name ? a->name : ""), std::string(a->value ? a->value : ""));
    }
  }
};

template <class Tree>
void appendStartTag(std::string& out, typename Tree::Node node, std::string_view name) {
  out += '<';
  out += name;
  Tree::forEachAttribute(node, [&](std::string_view attribute, std::string value) {
    const auto kind = attributeKind(name, attribute);
    if (!kind) return;
    if (*kind == AttributeKind::Link) {
      auto link = safeLink(value);
      if (!link) return;
      value = std::move(*link);
    } else if (*kind == AttributeKind::Size && !plainSize(value)) {
      return;
    } else if (*kind == AttributeKind::Count && !plainCount(value)) {
      return;
    }
    out += ' ';
    out += attribute;
    out += "=\"";
    appendEscaped(out, value, true);
    out += '"';
  });
  out += '>';
}

// The grid a table is laid out on, as it grows row by row: every row is as
// wide as the widest (a short row is filled with empty places), a cell takes
// as many places as it spans, and a cell spanning rows takes room in the rows
// below it. `area` is (at least) the number of places the layout makes.
struct TableGrid {
  std::size_t rows = 0;
  std::size_t rowWidth = 0;  // of the last row
  std::size_t maxWidth = 0;
  std::size_t carried = 0;  // places taken by cells from the rows above
  std::map<std::size_t, std::size_t> freed;  // row → places whose cell ends above it

  std::size_t area() const { return rows * maxWidth; }
  // The area with one more row.
  std::size_t areaWithRow() const {
    const auto ended = freed.find(rows);
    const std::size_t width = carried - (ended == freed.end() ? 0 : ended->second);
    return (rows + 1) * std::max(maxWidth, width);
  }
  void addRow() {
    if (const auto ended = freed.find(rows); ended != freed.end()) {
      carried -= ended->second;
      freed.erase(ended);
    }
    ++rows;
    rowWidth = carried;
    maxWidth = std::max(maxWidth, rowWidth);
  }
  // The area with one more cell in the last row (a row of its own when
  // there is none yet).
  std::size_t areaWithCell(std::size_t columns) const {
    return std::max<std::size_t>(rows, 1) * std::max(maxWidth, (rows == 0 ? 0 : rowWidth) + columns);
  }
  void addCell(std::size_t columns, std::size_t spannedRows) {
    if (rows == 0) addRow();
    rowWidth += columns;
    maxWidth = std::max(maxWidth, rowWidth);
    if (spannedRows > 1) {
      carried += columns;
      freed[rows - 1 + spannedRows] += columns;
    }
  }
};

// What a fragment may still take: elements and table cells (the places of
// every table's grid), words and bytes of text. At the first element past
// either of the first two the fragment is cut: every open element closes
// there and the rest follows as plain text; text past either of the last two
// is dropped, and with it the rest of the fragment.
struct Budget {
  std::size_t elements = kMaxHTMLElements;
  std::size_t cells = kMaxHTMLTableCells;
  std::size_t words = kMaxHTMLWords;
  std::size_t text = kMaxHTMLTextLength;
  bool cut = false;      // the rest is written as text
  bool textCut = false;  // the rest is dropped
};

// Elements whose text runs on with the text around them; the text of any
// other element is set apart by a blank once the fragment has been cut.
constexpr std::string_view kInlineElements[] = {
    "a",   "abbr", "acronym", "b",    "bdi",  "bdo", "big", "cite",   "code", "del", "dfn", "em", "i", "ins",
    "kbd", "mark", "q",       "s",    "samp", "small", "span", "strike", "strong", "sub", "sup", "tt", "u",
};

bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f'; }

// Appends as much of `text` as the budget still takes, escaped: whole words
// (runs of anything but blanks), and whole characters of a word longer than
// the bytes left (the text is UTF-8 by now).
void appendText(std::string& out, std::string_view text, Budget& budget) {
  std::size_t kept = 0;
  std::size_t words = 0;
  while (kept < text.size()) {
    const bool blank = isBlank(text[kept]);
    if (!blank && words == budget.words) {
      budget.textCut = true;
      break;
    }
    std::size_t next = kept;
    while (next < text.size() && isBlank(text[next]) == blank) ++next;
    if (next > budget.text) {
      next = budget.text;
      while (next > kept && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) --next;
      if (!blank && next > kept) ++words;
      kept = next;
      budget.textCut = true;
      break;
    }
    if (!blank) ++words;
    kept = next;
  }
  budget.words -= words;
  budget.text -= kept;
  appendEscaped(out, text.substr(0, kept), false);
}

// Writes the kept part of the nodes from `first` on, as HTML that a parser
// reads back as the same nodes. Walks the tree without recursion (a hostile
// text may nest as deeply as it likes); kept elements deeper than the limit
// are written as their content, and so are tables inside more than
// kMaxHTMLTableNesting tables. What the budget does not take is cut (see
// Budget).
template <class Tree>
std::string serialize(typename Tree::Node first, Budget& budget) {
  using Node = typename Tree::Node;
  std::string out;
  struct Frame {
    Node node;
    std::string_view closeTag;  // empty when nothing was opened
    bool table = false;         // opened a table
    bool flattenedTable = false;
    bool block = false;  // its text is set apart once the fragment is cut
  };
  std::vector<Frame> stack;
  int openElements = 0;
  int openTables = 0;
  int flattenedTables = 0;  // tables written as content, around this node
  std::vector<TableGrid> grids;  // of the open tables, the innermost last
  // Past the cut: a blank goes before the next text, when it needs one.
  bool blankDue = false;
  auto closeAll = [&] {
    for (auto frame = stack.rbegin(); frame != stack.rend(); ++frame) {
      if (frame->closeTag.empty()) continue;
      out += "</";
      out += frame->closeTag;
      out += '>';
      frame->closeTag = {};
    }
    openElements = 0;
  };
  Node node = first;
  while (node || !stack.empty()) {
    if (budget.textCut) {
      closeAll();
      break;
    }
    if (!node) {
      const Frame frame = stack.back();
      stack.pop_back();
      if (!frame.closeTag.empty()) {
        out += "</";
        out += frame.closeTag;
        out += '>';
        --openElements;
      }
      if (frame.table) {
        --openTables;
        grids.pop_back();
      }
      if (frame.flattenedTable) --flattenedTables;
      if (frame.block && budget.cut) blankDue = true;
      node = Tree::next(frame.node);
      continue;
    }
    const NodeKind kind = Tree::kind(node);
    if (kind == NodeKind::Text) {
      const std::string_view text = Tree::text(node);
      if (blankDue && !text.empty()) {
        if (!out.empty() && !isBlank(out.back()) && !isBlank(text.front())) appendText(out, " ", budget);
        blankDue = false;
      }
      appendText(out, text, budget);
      node = Tree::next(node);
      continue;
    }
    if (kind != NodeKind::Element) {  // comments, processing instructions, CDATA, foreign content
      node = Tree::next(node);
      continue;
    }
    const std::string_view name = Tree::name(node);
    if (listed(kDroppedElements, name)) {
      node = Tree::next(node);
      continue;
    }
    const bool isTable = name == "table";
    const bool flattens = isTable && openTables >= kMaxHTMLTableNesting;
    const bool inFlattenedTable = flattenedTables > 0 || flattens;
    const bool isVoid = listed(kVoidElements, name);
    bool kept = (listed(kKeptElements, name) || isVoid) && !(inFlattenedTable && listed(kTableElements, name)) &&
                (isVoid || openElements < kMaxHTMLNesting) && !budget.cut;
    if (kept) {
      // The places a row or a cell adds to its table's grid (a cell outside
      // any table: its own).
      const bool row = name == "tr" && !grids.empty();
      const bool cell = name == "td" || name == "th";
      std::size_t columns = 1;
      std::size_t spannedRows = 1;
      if (cell)
        Tree::forEachAttribute(node, [&](std::string_view attribute, const std::string& value) {
          if (attribute == "colspan" && plainCount(value)) columns = static_cast<std::size_t>(countValue(value));
          if (attribute == "rowspan" && plainCount(value)) spannedRows = static_cast<std::size_t>(countValue(value));
        });
      std::size_t places = 0;
      if (row) places = grids.back().areaWithRow() - grids.back().area();
      else if (cell) places = grids.empty() ? columns : grids.back().areaWithCell(columns) - grids.back().area();
      if (budget.elements == 0 || places > budget.cells) {
        // The cut: what is open closes here, the rest is text.
        closeAll();
        budget.cut = true;
        kept = false;
      } else {
        --budget.elements;
        budget.cells -= places;
        if (row) grids.back().addRow();
        else if (cell && !grids.empty()) grids.back().addCell(columns, spannedRows);
      }
    }
    const bool block = !listed(kInlineElements, name);
    if (budget.cut && block) blankDue = true;
    if (isVoid) {
      if (kept) appendStartTag<Tree>(out, node, name);
      node = Tree::next(node);
      continue;
    }
    Frame frame{node, {}, false, flattens, block};
    if (kept) {
      appendStartTag<Tree>(out, node, name);
      frame.closeTag = name;
      frame.table = isTable;
      ++openElements;
      if (isTable) {
        ++openTables;
        grids.emplace_back();
      }
      // A parser drops a line break right after "<pre>": one that belongs to
      // the text is written twice.
      if (name == "pre") {
        const Node text = Tree::firstChild(node);
        if (text && Tree::kind(text) == NodeKind::Text && Tree::text(text).starts_with('\n')) appendText(out, "\n", budget);
      }
    }
    if (flattens) ++flattenedTables;
    stack.push_back(frame);
    node = Tree::firstChild(node);
  }
  return out;
}

// ---------------------------------------------------------------------------

struct DocumentDeleter {
  void operator()(xmlDoc* doc) const { xmlLibrary()->xmlFreeDoc(doc); }
};

// libxml2 mends any text in time linear in its length: its tree, written out
// with the rules above, is markup of bounded nesting.
// Without libxml2 (logged) nothing is passed on.
std::string libxmlPass(const std::string& html, Budget& budget) {
  const XMLLibrary* xml = xmlLibrary();
  if (!xml) return {};
  const std::string text = "<body>" + html;
  std::unique_ptr<xmlDoc, DocumentDeleter> doc(
      xml->htmlReadMemory(text.data(), static_cast<int>(std::min<std::size_t>(text.size(), INT32_MAX)), nullptr, "UTF-8",
                     HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET));
  if (!doc) return {};
  // The parser's <html> and <body> (and anything a stray "</body>" pushed
  // after it) are unwrapped like every element that is not kept.
  return serialize<LibxmlTree>(doc->children, budget);
}

struct GumboOutputDeleter {
  void operator()(GumboOutput* output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};

// The fragment as the layout reads it: parsed by gumbo inside a body, in the
// same (quirks) mode as the pages the fragment is put into, and written out.
// When the result is the fragment itself, the tree that was checked is the
// tree the layout builds.
// With `textOnly`, the text of the tree alone, escaped.
std::string gumboPass(const std::string& fragment, Budget& budget, bool textOnly = false) {
  const std::string page = "<html><body>" + fragment;
  std::unique_ptr<GumboOutput, GumboOutputDeleter> output(
      gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size()));
  if (!output || !output->root) return {};
  // Only the body's content counts (a "<frameset>" may have replaced it).
  GumboPlace body = GumboTree::children(output->root);
  while (body && !(body->type == GUMBO_NODE_ELEMENT && body->v.element.tag == GUMBO_TAG_BODY))
    body = GumboTree::next(body);
  if (!body) return {};
  if (!textOnly) return serialize<GumboTree>(GumboTree::firstChild(body), budget);
  std::string text;
  std::vector<GumboPlace> pending{body};
  while (!pending.empty()) {
    const GumboPlace node = pending.back();
    pending.pop_back();
    if (GumboTree::kind(node) == NodeKind::Text) {
      appendText(text, GumboTree::text(node), budget);
      continue;
    }
    if (GumboTree::kind(node) != NodeKind::Element || listed(kDroppedElements, GumboTree::name(node))) continue;
    const GumboVector* children = &node->v.element.children;
    for (unsigned i = children->length; i > 0; --i) pending.push_back({children, i - 1});
  }
  return text;
}

// Whether `text` is markup as the serialiser writes it: lower-case tags with
// quoted, escaped attributes, every element closed in order (void elements
// never), nested at most kMaxHTMLNesting deep, no "<" or ">" in text. Such
// markup costs a browser's parser time linear in its length (the parser's
// work grows with the nesting of what it reads: thousands of unclosed tags
// take it seconds), so it goes to gumbo as it is.
bool isBoundedMarkup(std::string_view text) {
  std::vector<std::string_view> open;
  auto isNameChar = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto readName = [&]() {
    const std::size_t start = i;
    while (i < n && isNameChar(text[i])) ++i;
    return text.substr(start, i - start);
  };
  while (i < n) {
    const char c = text[i];
    if (c == '>') return false;
    if (c != '<') {
      ++i;
      continue;
    }
    ++i;
    if (i < n && text[i] == '/') {
      ++i;
      const std::string_view name = readName();
      if (name.empty() || i >= n || text[i] != '>' || open.empty() || open.back() != name) return false;
      open.pop_back();
      ++i;
      continue;
    }
    const std::string_view name = readName();
    if (name.empty()) return false;
    while (i < n && text[i] == ' ') {
      ++i;
      const std::size_t start = i;
      while (i < n && ((text[i] >= 'a' && text[i] <= 'z') || text[i] == '-')) ++i;
      if (i == start || text.substr(i, 2) != "=\"") return false;
      i += 2;
      while (i < n && text[i] != '"' && text[i] != '<' && text[i] != '>') ++i;
      if (i >= n || text[i] != '"') return false;
      ++i;
    }
    if (i >= n || text[i] != '>') return false;
    ++i;
    if (listed(kVoidElements, name)) continue;
    open.push_back(name);
    if (open.size() > static_cast<std::size_t>(kMaxHTMLNesting)) return false;
  }
  return open.empty();
}

// Parsing the written fragment again gives it back after a round or two; a
// fragment that keeps changing is kept as its text alone.
constexpr int kMaxRounds = 6;

}  // namespace

std::string_view untrustedHTMLPrefix(std::string_view html) { return html.substr(0, kMaxHTMLInputLength + 1); }

std::string sanitizeUntrustedHTML(std::string_view html) {
  // Past its limit the text is not read at all (parsing costs time and
  // memory in proportion to it).
  const std::size_t length = html.size();
  const bool longText = length > kMaxHTMLInputLength;
  if (longText) {
    std::size_t end = kMaxHTMLInputLength;
    while (end > 0 && (static_cast<unsigned char>(html[end]) & 0xC0) == 0x80) --end;
    html = html.substr(0, end);
  }
  // Both parsers take the text as UTF-8 only when it is UTF-8, and a NUL
  // ends it for litehtml: both are mended first.
  std::string text = fnd::validUtf8(html);
  std::replace(text.begin(), text.end(), '\0', ' ');
  bool cut = false;
  bool dropped = longText;
  // Each pass has the whole budget: the first one cuts, the ones after it
  // read a tree that fits (or cut the little a parser's mending added).
  auto pass = [&](auto&& run) {
    Budget budget;
    std::string out = run(budget);
    cut = cut || budget.cut;
    dropped = dropped || budget.textCut;
    return out;
  };
  std::string fragment = isBoundedMarkup(text) ? std::move(text)
                                               : pass([&](Budget& budget) { return libxmlPass(text, budget); });
  bool settled = false;
  for (int round = 0; round < kMaxRounds && !settled; ++round) {
    std::string again = pass([&](Budget& budget) { return gumboPass(fragment, budget); });
    settled = again == fragment;
    fragment = std::move(again);
  }
  if (!settled) {
    // The text alone, when it reads back as itself.
    std::string plain = pass([&](Budget& budget) { return gumboPass(fragment, budget, /*textOnly=*/true); });
    Budget budget;
    fragment = gumboPass(plain, budget) == plain ? std::move(plain) : std::string();
  }
  if (cut || dropped)
    DWLog("HTML from outside (%s%zu bytes) is cut to its limits (%zu bytes read, %zu elements, %zu table cells, "
          "%zu words, %zu bytes of text): the rest is %s",
          longText ? "more than " : "", longText ? kMaxHTMLInputLength : length, kMaxHTMLInputLength, kMaxHTMLElements, kMaxHTMLTableCells, kMaxHTMLWords, kMaxHTMLTextLength,
          dropped ? (cut ? "shown as text as far as it fits" : "dropped") : "shown as text");
  return fragment;
}

}  // namespace xml
