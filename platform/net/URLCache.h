#pragma once
// The process-wide cache of HTTP responses, kept in memory. The application
// installs one with its capacities at launch (setShared); screens empty it
// on a memory warning. Entries beyond the memory capacity push out the
// oldest ones; a response larger than a twentieth of the capacity is not
// kept, as URL caches do.
#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "fnd/Data.h"

namespace net {

struct CachedResponse {
  std::string url;
  int statusCode = 200;
  std::map<std::string, std::string> headers;
  fnd::Data data;
};

class URLCache {
  friend class URLCacheTestPeer;
public:
  URLCache(std::size_t memoryCapacity, std::size_t diskCapacity, std::string diskPath);

  // The installed cache (a default one, 512 KiB in memory, until setShared).
  static std::shared_ptr<URLCache> shared();
  static void setShared(std::shared_ptr<URLCache> cache);

  std::size_t memoryCapacity() const;
  std::size_t currentMemoryUsage() const;
  std::size_t count() const;

  // Thread-safe.
  void storeCachedResponse(const CachedResponse& response);
  std::optional<CachedResponse> cachedResponseForURL(const std::string& url);
  void removeCachedResponseForURL(const std::string& url);
  void removeAllCachedResponses();

private:
  void evict();
  mutable std::mutex mutex_;
  std::size_t memoryCapacity_;
  std::size_t diskCapacity_;
  std::string diskPath_;
  std::size_t usage_ = 0;
  std::list<CachedResponse> entries_;  // most recently used first
  std::map<std::string, std::list<CachedResponse>::iterator> index_;
};

}  // namespace net
