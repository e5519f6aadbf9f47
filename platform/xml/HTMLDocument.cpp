/*
 * Wraps libxml2's HTML parser, reached through the loaded XMLLibrary table. parse reads the bytes
 * into a document held by Impl, which frees it through the same library when destroyed.
 * firstElementForXPathQuery evaluates each query in a fresh XPath context and copies the first
 * element node into an Element value, so no libxml2 pointer outlives the call. Element::attribute
 * then searches those copies.
 */
#include "xml/HTMLDocument.h"

#include <libxml/xpath.h>

#include "fnd/Text.h"
#include "xml/XMLLibrary.h"

namespace xml {

namespace {

// XPath errors (of a query that is not valid) stay off standard error.
void silence(void*, xmlErrorPtr) {}

// A null libxml2 string becomes an empty string, so a missing name, value or content still copies.
std::string text(const xmlChar* value) { return value ? reinterpret_cast<const char*>(value) : std::string(); }

Element elementFrom(const XMLLibrary& xml, xmlNodePtr node) {
  Element e;
  e.tag = text(node->name);
  for (xmlAttrPtr a = node->properties; a; a = a->next) {
    // Passing 1 substitutes entity references, so the value comes back as decoded text. The caller
    // owns the returned buffer, which is freed right after copying.
    xmlChar* value = xml.xmlNodeListGetString(node->doc, a->children, 1);
    e.attributes.emplace_back(text(a->name), text(value));
    xml.free(value);
  }
  xmlChar* content = xml.xmlNodeGetContent(node);
  e.content = text(content);
  xml.free(content);
  return e;
}

}  // namespace

std::optional<std::string> Element::attribute(std::string_view name) const {
  for (const auto& [key, value] : attributes)
    if (fnd::compareCaseInsensitive(key, name) == 0) return value;
  return std::nullopt;
}

struct HTMLDocument::Impl {
  const XMLLibrary* xml = nullptr;
  xmlDocPtr doc = nullptr;
  // doc is still null when htmlReadMemory failed, and the Impl is destroyed then without freeing
  // anything.
  ~Impl() {
    if (doc) xml->xmlFreeDoc(doc);
  }
};

HTMLDocument::HTMLDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

HTMLDocument::~HTMLDocument() = default;

std::unique_ptr<HTMLDocument> HTMLDocument::parse(const fnd::Data& bytes) {
  return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::unique_ptr<HTMLDocument> HTMLDocument::parse(std::string_view bytes) {
  // htmlReadMemory takes an int length, so larger inputs are refused rather than truncated; empty
  // input also gives null.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return nullptr;
  const XMLLibrary* xml = xmlLibrary();
  if (!xml) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->xml = xml;
  // RECOVER still yields a tree from malformed markup; NONET forbids network fetches.
  impl->doc = xml->htmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                             HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
  if (!impl->doc) return nullptr;
  return std::unique_ptr<HTMLDocument>(new HTMLDocument(std::move(impl)));
}

std::optional<Element> HTMLDocument::firstElementForXPathQuery(const std::string& query) const {
  const XMLLibrary& xml = *impl_->xml;
  xmlXPathContextPtr context = xml.xmlXPathNewContext(impl_->doc);
  if (!context) return std::nullopt;
  context->error = silence;
  std::optional<Element> found;
  xmlXPathObjectPtr result = xml.xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(query.c_str()), context);
  if (result && result->type == XPATH_NODESET && result->nodesetval) {
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
      xmlNodePtr node = result->nodesetval->nodeTab[i];
      // Non-element nodes are skipped: "//a/@href" selects only attribute nodes, so it finds
      // nothing.
      if (node && node->type == XML_ELEMENT_NODE) {
        found = elementFrom(xml, node);
        break;
      }
    }
  }
  // result is null when the query fails to evaluate; the context is freed on every path once
  // created.
  if (result) xml.xmlXPathFreeObject(result);
  xml.xmlXPathFreeContext(context);
  return found;
}

}  // namespace xml
