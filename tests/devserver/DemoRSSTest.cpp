// The demo's RSS feed, read through the application's own client: pages of
// twenty items with the header's settings, ending with "No Videos Found".
#include <gtest/gtest.h>

#include "devserver/DemoBackendFixture.h"
#include "sdk/ViewControllers/social/DW_RSSViewController.h"

namespace {

using devserver::DemoBackend;

class DemoRSSTest : public testing_support::DemoBackendFixture {
protected:
  DWRSSContent page(long n) {
    std::optional<DWRSSContent> reply;
    bool failed = false;
    client()->getRSSContentWithRSSID(
        std::to_string(DemoBackend::kRSSFeedID), n, DW_RSSViewController::kPageSize,
        [&](const DWRSSContent& r) { reply = r; }, [&](const fnd::Error&) { failed = true; });
    EXPECT_TRUE(runUntil([&] { return reply.has_value() || failed; }));
    EXPECT_FALSE(failed) << "page " << n;
    return reply.value_or(DWRSSContent{});
  }
};

TEST_F(DemoRSSTest, PagesOfItemsWithTheHeaderSettingsThenTheEnd) {
  const auto first = page(1);
  ASSERT_TRUE(first.content && first.content->is_array());
  ASSERT_EQ(first.content->size(), 20u);
  const auto settings = DW_RSSViewController::getRSSSettings(first);
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->title(), DemoBackend::kRSSFeedName);
  EXPECT_EQ(settings->icon(), backend.logoURL());
  const auto& item = (*first.content)[0];
  for (const char* key : {"title", "description", "content", "publishdate", "url"})
    EXPECT_TRUE(item[key].is_string()) << key;
  EXPECT_EQ(page(2).content->size(), 4u);
  EXPECT_TRUE(page(3).empty());  // "No Videos Found" reaches the screen as an empty page
}

}  // namespace
