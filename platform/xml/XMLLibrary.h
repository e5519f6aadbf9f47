#pragma once
// libxml2 as the HTML reader and the sanitizer use it. Nothing links it: the
// first page read loads it (a launch reads none), sets it up once, before any
// thread uses it, and keeps it. The functions are reached through the table
// below, looked up by name in the library of the major version the headers
// describe.
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

namespace xml {

// Every function used, named as in libxml2.
#define CHANNEL_XML_FUNCTIONS(X) \
  X(xmlInitParser)               \
  X(htmlReadMemory)              \
  X(xmlFreeDoc)                  \
  X(xmlNodeListGetString)        \
  X(xmlNodeGetContent)           \
  X(xmlXPathNewContext)          \
  X(xmlXPathFreeContext)         \
  X(xmlXPathEvalExpression)      \
  X(xmlXPathFreeObject)

struct XMLLibrary {
#define CHANNEL_XML_POINTER(name) decltype(&::name) name = nullptr;
  CHANNEL_XML_FUNCTIONS(CHANNEL_XML_POINTER)
#undef CHANNEL_XML_POINTER
  // The library's deallocator (what xmlFree names), for the strings it returns.
  xmlFreeFunc* deallocator = nullptr;

  void free(void* memory) const {
    if (memory) (*deallocator)(memory);
  }
};

// The loaded library, or null (logged) when the file or a function is
// missing; a failed load is tried again by the next call.
const XMLLibrary* xmlLibrary();

}  // namespace xml
