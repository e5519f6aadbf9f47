/*
 * An in-memory cache of responses keyed by URL, with the least recently used entries pushed out
 * first. entries_ keeps the responses with the most recently used at the front, index_ maps each
 * URL to its node in that list, and usage_ holds the sum of costOf over all entries. Every public
 * method takes mutex_. Storing replaces an entry with the same URL and then evicts from the back.
 * A look-up moves its entry to the front.
 */
#include "net/URLCache.h"

#include "fnd/ProcessState.h"

namespace net {

namespace {

// The cost counts the URL, body and header text in bytes, not the status code: a 20-byte URL, a
// 1000-byte body and one header "ETag: abc" cost 20 + 1000 + 4 + 3 = 1027.
std::size_t costOf(const CachedResponse& r) {
  std::size_t n = r.url.size() + r.data.size();
  for (const auto& [k, v] : r.headers) n += k.size() + v.size();
  return n;
}

struct Installed {
  std::mutex mutex;
  std::shared_ptr<URLCache> cache;
};

}  // namespace

URLCache::URLCache(std::size_t memoryCapacity, std::size_t diskCapacity, std::string diskPath)
    : memoryCapacity_(memoryCapacity), diskCapacity_(diskCapacity), diskPath_(std::move(diskPath)) {}

std::shared_ptr<URLCache> URLCache::shared() {
  auto installed = fnd::shared<Installed>();
  std::lock_guard lock(installed->mutex);
  // The default cache is made on the first call, under the lock, so concurrent first callers get
  // the same one: 524288 bytes in memory, no disk.
  if (!installed->cache) installed->cache = std::make_shared<URLCache>(512 * 1024, 0, "");
  return installed->cache;
}

void URLCache::setShared(std::shared_ptr<URLCache> cache) {
  auto installed = fnd::shared<Installed>();
  std::lock_guard lock(installed->mutex);
  // Holders of the old pointer keep that cache alive. Installing null makes the next shared()
  // build a fresh default cache.
  installed->cache = std::move(cache);
}

std::size_t URLCache::memoryCapacity() const { return memoryCapacity_; }

std::size_t URLCache::currentMemoryUsage() const {
  std::lock_guard lock(mutex_);
  return usage_;
}

std::size_t URLCache::count() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

void URLCache::storeCachedResponse(const CachedResponse& response) {
  std::lock_guard lock(mutex_);
  // The old entry is taken out before the size test, so an oversized replacement still drops the
  // entry it replaces.
  if (auto it = index_.find(response.url); it != index_.end()) {
    usage_ -= costOf(*it->second);
    entries_.erase(it->second);
    index_.erase(it);
  }
  const std::size_t cost = costOf(response);
  // With the default capacity, the limit is 524288 / 20 = 26214 (integer division), so a response
  // costing 26215 is not stored. Because a kept entry costs at most a twentieth of the capacity,
  // evict() never removes the entry just added.
  if (cost > memoryCapacity_ / 20) return;
  entries_.push_front(response);
  index_[response.url] = entries_.begin();
  usage_ += cost;
  evict();
}

std::optional<CachedResponse> URLCache::cachedResponseForURL(const std::string& url) {
  std::lock_guard lock(mutex_);
  auto it = index_.find(url);
  if (it == index_.end()) return std::nullopt;
  // splice moves the node without copying it, so the iterators in index_ stay valid. The caller
  // gets a copy.
  entries_.splice(entries_.begin(), entries_, it->second);
  return *entries_.begin();
}

void URLCache::removeCachedResponseForURL(const std::string& url) {
  std::lock_guard lock(mutex_);
  auto it = index_.find(url);
  if (it == index_.end()) return;
  usage_ -= costOf(*it->second);
  entries_.erase(it->second);
  index_.erase(it);
}

void URLCache::removeAllCachedResponses() {
  std::lock_guard lock(mutex_);
  entries_.clear();
  index_.clear();
  usage_ = 0;
}

// Runs with mutex_ already held by storeCachedResponse. It drops entries from the back, the least
// recently used, until usage_ fits or the list is empty.
void URLCache::evict() {
  while (usage_ > memoryCapacity_ && !entries_.empty()) {
    usage_ -= costOf(entries_.back());
    index_.erase(entries_.back().url);
    entries_.pop_back();
  }
}

}  // namespace net
