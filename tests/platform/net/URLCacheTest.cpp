/*
 * Checks the URL cache's memory rules: small responses are kept and counted, a response larger
 * than a twentieth of the capacity is refused, older entries give way once the total would pass
 * the capacity, and emptying the cache brings both count and usage to zero. A second test checks
 * that the shared cache can be replaced and that resetting process state replaces it again.
 */
#include "net/URLCache.h"

#include <gtest/gtest.h>

#include "fnd/ProcessState.h"
#include "net/testing/URLCacheTestPeer.h"
#include "support/PlatformTest.h"

namespace {

class URLCacheTest : public testing_support::PlatformTest {};

net::CachedResponse response(const std::string& url, std::size_t bytes) {
  net::CachedResponse r;
  r.url = url;
  r.data.assign(bytes, 'x');
  return r;
}

TEST_F(URLCacheTest, StoresEvictsOldestAndEmpties) {
  // 2000 is the capacity that the usage check below compares against; a twentieth of it is 100, so
  // the two 80-byte responses fit and the 200-byte one does not.
  net::URLCache cache(2000, 28, "/cache/");
  cache.storeCachedResponse(response("http://a/1", 80));
  cache.storeCachedResponse(response("http://a/2", 80));
  cache.storeCachedResponse(response("http://a/big", 200));  // over a twentieth: not kept
  EXPECT_EQ(cache.count(), 2u);
  ASSERT_TRUE(cache.cachedResponseForURL("http://a/1"));
  EXPECT_EQ(cache.cachedResponseForURL("http://a/1")->data.size(), 80u);
  // Stores 37 more entries of 80 bytes, 39 in all; that needs 3120 bytes, past the 2000 capacity,
  // so early entries such as a/2 have to be evicted.
  for (int i = 3; i < 40; ++i) cache.storeCachedResponse(response("http://a/" + std::to_string(i), 80));
  EXPECT_LE(cache.currentMemoryUsage(), 2000u);
  EXPECT_FALSE(cache.cachedResponseForURL("http://a/2"));
  cache.removeAllCachedResponses();
  EXPECT_EQ(cache.count(), 0u);
  EXPECT_EQ(cache.currentMemoryUsage(), 0u);
}

TEST_F(URLCacheTest, SharedCacheIsReplaceableAndResetWithTheProcess) {
  auto installed = std::make_shared<net::URLCache>(20971520, 28, "/cache/");
  net::URLCache::setShared(installed);
  EXPECT_EQ(net::URLCache::shared(), installed);
  EXPECT_EQ(net::URLCacheTestPeer::diskPath(*net::URLCache::shared()), "/cache/");
  // After the reset, shared() no longer returns the installed instance.
  fnd::resetProcessState();
  EXPECT_NE(net::URLCache::shared(), installed);
}

}  // namespace
