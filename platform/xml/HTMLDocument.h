#pragma once
// A page read with libxml2's HTML parser (lenient, as browsers read pages;
// no network access, no error output) and queried with XPath. Element and
// attribute names come back in lower case, texts in UTF-8.
//
// A document is read-only after parsing and may be queried from any one
// thread at a time. libxml2 itself is loaded by the first page parsed (a
// launch reads none), not with the application.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fnd/Data.h"

namespace xml {

// One element as found: its name, its attributes in document order and its
// text content (the text of every descendant, concatenated).
struct Element {
  std::string tag;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string content;

  // The value of the attribute `name` (compared without regard to case).
  std::optional<std::string> attribute(std::string_view name) const;
};

class HTMLDocument {
public:
  // The page, or null when the bytes hold nothing libxml2 can read as a
  // document (no bytes at all, for one) or libxml2 cannot be loaded (logged).
  static std::unique_ptr<HTMLDocument> parse(const fnd::Data& bytes);
  static std::unique_ptr<HTMLDocument> parse(std::string_view bytes);
  ~HTMLDocument();
  HTMLDocument(const HTMLDocument&) = delete;
  HTMLDocument& operator=(const HTMLDocument&) = delete;

  // The first element (in document order) that the XPath query selects;
  // nothing when it selects none or the query is not valid XPath.
  std::optional<Element> firstElementForXPathQuery(const std::string& query) const;

private:
  struct Impl;
  explicit HTMLDocument(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace xml
