/*
 * Checks the carousel's pure arithmetic, with no views involved. It covers how a video list is
 * wrapped with a copy at each end, how items map to videos, the banner and pages, and how the
 * five-tick clock advances. It also covers which page a resting offset shows and how the wrap
 * jumps across the end copies. Each tick's result is fed into the next call, and
 * DWHomeCarouselWrap keeps the last offset between steps, so step order matters.
 */
#include "sdk/ViewControllers/catalogue/DWHomeCarouselArrangement.h"
#include "sdk/ViewControllers/catalogue/testing/DWHomeCarouselArrangementTestPeer.h"

#include <gtest/gtest.h>

namespace {

// Gives n distinct videos titled F1 to Fn so that end copies can be told apart by title; n of 0
// gives an empty list.
std::vector<std::shared_ptr<DWVideo>> videos(int n) {
  std::vector<std::shared_ptr<DWVideo>> out;
  for (int i = 1; i <= n; ++i) {
    auto v = std::make_shared<DWVideo>();
    v->setTitle("F" + std::to_string(i));
    out.push_back(v);
  }
  return out;
}

// What each item shows: a video's title, "banner", or "-" past the end.
std::vector<std::string> items(int m, bool banner) {
  // The arrangement is built from the wrapped list, so its count is the videos plus two end
  // copies, or zero; videoIndexForItem returns an index into this wrapped list, not into the
  // originals.
  const auto wrapped = DWHomeCarouselArrangement::wrappedOrder(videos(m));
  DWHomeCarouselArrangement a(wrapped.size(), banner);
  std::vector<std::string> out;
  // Runs one past the last item so that the final "-" in each table checks that an out-of-range
  // item is neither banner nor video.
  for (long i = 0; i <= a.itemCount(); ++i) {
    if (a.isBannerItem(i))
      out.push_back("banner");
    else if (auto index = a.videoIndexForItem(i))
      out.push_back(*wrapped[*index]->title());
    else
      out.push_back("-");
  }
  return out;
}

TEST(DWHomeCarouselArrangementTest, ItemsPagesAndCopies) {
  struct Row {
    int videos;
    bool banner;
    long pages;
    std::vector<std::string> items;
  };
  // With the banner, 3 videos give F3, banner, F1, F2, F3, banner and 4 pages (the banner plus
  // three videos); item 1 is page 0 and item 5 is the banner's copy.
  const Row rows[] = {
      {3, false, 3, {"F3", "F1", "F2", "F3", "F1", "-"}},
      {3, true, 4, {"F3", "banner", "F1", "F2", "F3", "banner", "-"}},
      {1, false, 1, {"F1", "F1", "F1", "-"}},
      {1, true, 2, {"F1", "banner", "F1", "banner", "-"}},
      {0, false, 0, {"-"}},
      {0, true, 0, {"-"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.videos << " videos, banner " << r.banner);
    // The count passed in is the wrapped length: 3 videos become 5, while no videos stay 0 rather
    // than 2.
    DWHomeCarouselArrangement a(r.videos ? r.videos + 2 : 0, r.banner);
    EXPECT_EQ(a.pageCount(), r.pages);
    // The expected items end in the one-past-end "-", so the item count is one less than the
    // table's length.
    EXPECT_EQ(a.itemCount(), static_cast<long>(r.items.size()) - 1);
    EXPECT_EQ(items(r.videos, r.banner), r.items);
    EXPECT_EQ(a.isEmpty(), r.videos == 0);
  }
  const auto three = videos(3);
  const auto wrapped = DWHomeCarouselArrangement::wrappedOrder(three);
  // shared_ptr equality compares pointers, so this checks that the end copies are the very objects
  // of the originals.
  EXPECT_EQ(wrapped.front(), three.back()) << "the copies are the same objects";
  EXPECT_EQ(wrapped.back(), three.front());
}

// The clock, tick by tick: the items the carousel heads for and the pages
// the dots show.
std::vector<std::pair<long, long>> advances(const DWHomeCarouselArrangement& a, std::int32_t count, long page,
                                            int ticks, std::vector<int>* at = nullptr) {
  std::vector<std::pair<long, long>> out;
  for (int t = 1; t <= ticks; ++t) {
    // Carries timerCount and page into the next call and keeps only the ticks that ask for a
    // scroll, together with their new page; at, when given, collects those 1-based tick numbers.
    const auto tick = a.tick(count, page);
    count = tick.timerCount;
    page = tick.page;
    if (tick.scrollToItem) {
      out.emplace_back(*tick.scrollToItem, tick.page);
      if (at) at->push_back(t);
    }
  }
  return out;
}

TEST(DWHomeCarouselArrangementTest, TheClockAdvancesEveryFifthTickAndRunsRound) {
  DWHomeCarouselArrangement three(5, false);
  std::vector<int> at;
  // With 5 wrapped items, page p rests on item p+1, so each advance heads for item p+2; from page
  // 2 that is item 4, and the page returns to 0.
  EXPECT_EQ(advances(three, 0, 0, 15, &at), (std::vector<std::pair<long, long>>{{2, 1}, {3, 2}, {4, 0}}))
      << "page 0 → 1 → 2 → 0, the last step heading for the copy of F1";
  EXPECT_EQ(at, (std::vector<int>{5, 10, 15})) << "from 0: every fifth tick";
  at.clear();
  // Starting at -1 costs one more tick than starting at 0, because the count must climb through 0
  // before it reaches 5.
  advances(three, -1, 0, 6, &at);
  EXPECT_EQ(at, std::vector<int>{6}) << "from -1 (the page came on screen): the sixth";

  DWHomeCarouselArrangement one(3, false);
  // One video gives 3 items: every advance heads for item 2 while the page stays 0.
  EXPECT_EQ(advances(one, 0, 0, 10), (std::vector<std::pair<long, long>>{{2, 0}, {2, 0}}));

  // The 5 wrapped items plus the banner give 4 pages, so page 3 is the last one.
  DWHomeCarouselArrangement withBanner(5, true);
  EXPECT_EQ(advances(withBanner, 0, 3, 5), (std::vector<std::pair<long, long>>{{5, 0}}))
      << "from the last page to the banner's copy";

  // Held at -999: 1003 ticks bring the count to 4, the next advances.
  at.clear();
  advances(three, DWHomeCarouselArrangement::kHoldCount, 0, 1004, &at);
  EXPECT_EQ(at, std::vector<int>{1004});

  DWHomeCarouselArrangement none(0, true);
  EXPECT_TRUE(advances(none, 0, 0, 20).empty()) << "no videos, no advance";
}

TEST(DWHomeCarouselArrangementTest, PageOfARestingOffset) {
  DWHomeCarouselArrangement three(5, false);
  // Item 1 rests at one width and is page 0, so the page is the item at the offset less one.
  EXPECT_EQ(three.pageAtOffset(320, 320), 0);
  // 960.7 / 320.4 is just under 3, yet the result is page 2: an offset a fraction short of item 3
  // still counts as item 3.
  EXPECT_EQ(three.pageAtOffset(960.7, 320.4), 2);
  EXPECT_EQ(three.pageAtOffset(640, 0), 0) << "no width, no division";
  EXPECT_EQ(DWHomeCarouselArrangement(0, false).pageAtOffset(640, 320), 0);
}

TEST(DWHomeCarouselArrangementTest, WrapJumpsByThePagesAtBothEnds) {
  struct Step {
    double x;
    std::optional<double> jump;
  };
  struct Row {
    const char* name;
    long pages;
    std::vector<Step> steps;
  };
  const Row rows[] = {
      {"the first offset is only recorded", 3, {{0, std::nullopt}}},
      {"right past the last page to the copy of page 0", 3, {{960, std::nullopt}, {1280, 320}, {320, std::nullopt}}},
      {"left into item 0 lands on the last page", 3, {{320, std::nullopt}, {100, 1060}}},
      {"standing still never jumps", 3, {{320, std::nullopt}, {320, std::nullopt}}},
      {"one video: item 2 back to item 1", 1, {{320, std::nullopt}, {640, 320}}},
      {"no pages never jumps", 0, {{320, std::nullopt}, {0, std::nullopt}, {900, std::nullopt}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    DWHomeCarouselWrap wrap;
    for (const auto& s : r.steps) {
      // A jump moves by pages times width: 1280 - 3*320 = 320 and 100 + 3*320 = 1060.
      EXPECT_EQ(wrap.step(s.x, 320, r.pages), s.jump) << "at " << s.x;
      // After a jump the recorded offset is the target, not the raw x, so the next step measures
      // from where the strip was put.
      EXPECT_EQ(DWHomeCarouselWrapTestPeer::lastOffset(wrap), s.jump.value_or(s.x));
    }
  }
}

}  // namespace
