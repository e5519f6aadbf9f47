#pragma once
// What tests read of URLCache beyond what callers use.
// Application code never includes this header.
#include "net/URLCache.h"

namespace net {

class URLCacheTestPeer {
public:
  static std::size_t diskCapacity(const URLCache& cache) { return cache.diskCapacity_; }
  static const std::string& diskPath(const URLCache& cache) { return cache.diskPath_; }
};

}  // namespace net
