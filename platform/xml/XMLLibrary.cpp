/*
 * Loads libxml2 at run time by file name and fills the function table by looking up each listed
 * name. xmlLibrary publishes the table through an atomic with double-checked locking, so only one
 * thread runs a load at a time and later callers get the same table. A failed load stores null,
 * and the next call tries again.
 */
#include "xml/XMLLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <string>

#include <libxml/xmlversion.h>

#include "fnd/Log.h"

namespace xml {

namespace {

// LIBXML_VERSION is major*10000 + minor*100 + patch, so 21304 names "libxml2.so.2".
const std::string kXMLLibraryFile = "libxml2.so." + std::to_string(LIBXML_VERSION / 10000);

const XMLLibrary* openXMLLibrary() {
  void* handle = dlopen(kXMLLibraryFile.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    DWLog("the HTML parser cannot be loaded: %s", why ? why : kXMLLibraryFile.c_str());
    return nullptr;
  }
  auto* library = new XMLLibrary;
  const char* missing = nullptr;
#define CHANNEL_XML_LOOKUP(name)                                                       \
  library->name = reinterpret_cast<decltype(library->name)>(dlsym(handle, #name));     \
  if (!library->name && !missing) missing = #name;
  CHANNEL_XML_FUNCTIONS(CHANNEL_XML_LOOKUP)
#undef CHANNEL_XML_LOOKUP
  library->deallocator = reinterpret_cast<xmlFreeFunc*>(dlsym(handle, "xmlFree"));
  // xmlFree is a variable that holds a function pointer, so dlsym returns its address, and the
  // pointer stored there must also be set.
  if (!missing && !(library->deallocator && *library->deallocator)) missing = "xmlFree";
  if (missing) {
    DWLog("the HTML parser cannot be loaded: %s has no %s", kXMLLibraryFile.c_str(), missing);
    delete library;
    return nullptr;
  }
  library->xmlInitParser();
  return library;
}

}  // namespace

const XMLLibrary* xmlLibrary() {
  static std::atomic<const XMLLibrary*> loaded{nullptr};
  static std::mutex mutex;
  if (const auto* library = loaded.load(std::memory_order_acquire)) return library;
  std::lock_guard lock(mutex);
  if (const auto* library = loaded.load(std::memory_order_relaxed)) return library;
  const XMLLibrary* library = openXMLLibrary();
  loaded.store(library, std::memory_order_release);
  return library;
}

}  // namespace xml
