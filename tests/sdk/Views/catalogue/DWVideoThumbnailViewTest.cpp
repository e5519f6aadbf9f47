/*
 * Exercises DWVideoThumbnailView, the catalogue tile, as it is fed videos, social posts, RSS
 * items, web pages and empty channel slots, and checks what ends up in its labels and image view.
 * Thumbnails and post pictures are loaded through the shared net::ImageCache against the fixture's
 * picture server, whose requests are counted per path. Each finished picture load bumps the
 * fixture's bannerDataLoaded counter, so each case resets it and the cache before building a tile.
 * Out-of-order arrivals are staged with holdPicture, which keeps a response back until open().
 * settle() and runUntil() drive the run loop until the loads end.
 */
#include "sdk/Views/catalogue/DWVideoThumbnailView.h"

#include <gtest/gtest.h>

#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Common/DWTimeFunctions.h"
#include "sdk/Views/social/DWPostRowParts.h"
#include "sdk/Views/catalogue/CatalogueViewsFixture.h"
#include "ui/testing/ViewTestPeer.h"

namespace {

using testing_support::CatalogueViewsTest;

class DWVideoThumbnailViewTest : public CatalogueViewsTest {
protected:
  // Builds a fresh 320 × 231 tile. Both flags false gives a list tile, home alone a home tile, and
  // both together a home banner; they decide placeholders, caption layout and what is reported.
  std::shared_ptr<DWVideoThumbnailView> tile(bool home = false, bool banner = false) {
    auto t = DWVideoThumbnailView::initWithFrame({0, 0, 320, 231});
    t->setIsForHomePage(home);
    t->setIsForBanner(banner);
    return t;
  }
  // The title carries markup on purpose: home tiles are expected to show it stripped, as "Post
  // title". An empty media array gives a post with nothing to load.
  static std::shared_ptr<DWSocialItem> post(const std::string& type, nlohmann::json media = nlohmann::json::array()) {
    auto p = std::make_shared<DWSocialItem>();
    p->setType(type);
    p->setTitle("<b>Post</b> title");
    p->setMediaInfoArray(DWPostMedia::listFrom(media));
    return p;
  }
  // A null image on either side counts as different, so a missing picture never matches a bundle
  // placeholder. Otherwise only pixel size and raw bytes are compared, not object identity.
  static bool samePixels(const std::shared_ptr<gfx::Image>& a, const std::shared_ptr<gfx::Image>& b) {
    return a && b && a->pixelWidth() == b->pixelWidth() && a->pixelHeight() == b->pixelHeight() &&
           a->bytes() == b->bytes();
  }
};

TEST_F(DWVideoThumbnailViewTest, DurationAndPostedTexts) {
  const double now = fnd::clock()->wallTime().secondsSince1970;
  struct Row {
    const char* name;
    std::optional<double> daysBack;
    std::optional<double> seconds;
    std::string posted;
    std::string duration;
  };
  // Worked durations: 3725 s is 1 h 2 min 5 s and shows as 01:02:05 with padded hours. 245 s shows
  // as 4:05 and 725 s as 12:05, with unpadded minutes below an hour. Without a date the posted
  // label keeps its earlier text, and the bullet and duration are appended to it.
  const Row rows[] = {
      {"hours", 2, 3725, "2 days ago \u2022 01:02:05", "01:02:05"},
      {"minutes", 2, 245, "2 days ago \u2022 4:05", "4:05"},
      {"two-digit minutes", 2, 725, "2 days ago \u2022 12:05", "12:05"},
      {"no duration", 2, std::nullopt, "2 days ago", ""},
      {"no date keeps the earlier text", std::nullopt, 245, "earlier \u2022 4:05", "4:05"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    auto t = tile();
    t->postedLabel()->setText("earlier");
    auto v = video("1");
    // A day is 86400 seconds, so daysBack 2 puts the publish date exactly two days before now.
    if (r.daysBack) v->setPublishDate(fnd::Date{now - *r.daysBack * 86400});
    v->setDuration(r.seconds);
    v->setChannelName("Tidewater");
    t->setVideo(v);
    EXPECT_EQ(t->postedLabel()->text(), r.posted);
    EXPECT_EQ(t->durationLabel()->text(), r.duration);
    EXPECT_EQ(t->titleLabel()->text(), "Video 1");
    EXPECT_EQ(t->channelLabel()->text(), "Tidewater");
    // On a list tile the channel and duration labels are filled but stay hidden.
    EXPECT_TRUE(t->channelLabel()->isHidden());
    EXPECT_TRUE(t->durationLabel()->isHidden());
  }
}

TEST_F(DWVideoThumbnailViewTest, TheSameVideoAgainKeepsWhatAListWrote) {
  auto t = tile();
  auto v = video("1", url("/16x9.png"));
  t->setVideo(v);
  t->titleLabel()->setText("Advertisement");
  // Handing over the same object again changes nothing: the title written in between survives, and
  // the thumbnail is not requested a second time.
  t->setVideo(v);
  EXPECT_EQ(t->titleLabel()->text(), "Advertisement");
  EXPECT_TRUE(settle());
  EXPECT_EQ(requestsFor("/16x9.png"), 1u) << "no second request for the same video object";
}

TEST_F(DWVideoThumbnailViewTest, ThumbnailLoadingAsATable) {
  auto earlier = gfx::Image::make(4, 4);
  struct Row {
    const char* name;
    std::optional<std::string> path;
    bool clearedWhileLoading;
    int pixelHeight;  // of the picture shown in the end (0: the earlier one)
    int notices;
  };
  // A tile with a thumbnail URL drops its earlier picture as soon as the load starts; without one,
  // the earlier picture stays and nothing is reported. 16:9 and 4:3 sources both come out 64 × 36,
  // the 16:9 height for 64 (64 × 9 / 16 = 36). A failed load leaves no picture but still counts
  // one notice.
  const Row rows[] = {
      {"no thumbnail", std::nullopt, false, 0, 0},
      {"16:9 shown whole", "/16x9.png", true, 36, 1},
      {"4:3 loses its black bars", "/4x3.png", true, 36, 1},
      {"failed", "/missing.png", true, -1, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Cache and counter carry over between rows, so each row starts from an empty cache and zero.
    net::ImageCache::shared()->removeAllImages();
    bannerDataLoaded = 0;
    auto t = tile();
    t->imageView()->setImage(earlier);
    t->setVideo(video("1", r.path ? std::optional<std::string>(url(*r.path)) : std::nullopt));
    // Checked before settle(): the clearing happens within setVideo itself.
    EXPECT_EQ(t->imageView()->image() == nullptr, r.clearedWhileLoading);
    EXPECT_TRUE(settle());
    auto shown = t->imageView()->image();
    if (r.pixelHeight == 0) {
      EXPECT_EQ(shown, earlier);
    } else if (r.pixelHeight < 0) {
      EXPECT_FALSE(shown);
    } else {
      ASSERT_TRUE(shown);
      EXPECT_EQ(shown->pixelWidth(), 64);
      EXPECT_EQ(shown->pixelHeight(), r.pixelHeight);
    }
    EXPECT_EQ(bannerDataLoaded, r.notices);
  }
  auto t = tile();
  // Checked on a fresh tile: the image view fills by aspect fill.
  EXPECT_EQ(ui::ViewTestPeer::contentMode(*t->imageView()), ui::ContentMode::ScaleAspectFill);
}

TEST_F(DWVideoThumbnailViewTest, ACachedThumbnailIsShownAtOnce) {
  auto first = tile();
  first->setVideo(video("1", url("/16x9.png")));
  EXPECT_TRUE(settle());
  bannerDataLoaded = 0;
  auto second = tile();
  // A URL the first tile already loaded is served from the cache within setVideo, without
  // settling, and is reported at once. The server still saw a single request.
  second->setVideo(video("2", url("/16x9.png")));
  ASSERT_TRUE(second->imageView()->image());
  EXPECT_EQ(bannerDataLoaded, 1);
  EXPECT_EQ(requestsFor("/16x9.png"), 1u);
}

TEST_F(DWVideoThumbnailViewTest, ATileGivenAnotherVideoNeverShowsTheOlderPicture) {
  // The response for /slow.png is held, so the old video's picture arrives only after the tile has
  // moved on.
  auto first = holdPicture("/slow.png", 10, 10);
  auto t = tile(true, true);
  t->setVideo(video("old", url("/slow.png")));
  ASSERT_TRUE(runUntil([&] { return first->arrivedCount() == 1; }));
  auto next = video("new");  // no thumbnail: nothing new is loaded
  // The new video has no thumbnail. The older picture, once released, must be dropped and not
  // reported.
  t->setVideo(next);
  first->open();
  EXPECT_TRUE(settle());
  EXPECT_FALSE(t->imageView()->image());
  EXPECT_EQ(bannerDataLoaded, 0) << "the older picture reports nothing";

  // Nor when the newer video's picture arrives first.
  auto second = holdPicture("/slow2.png", 10, 10);
  t->setVideo(video("old2", url("/slow2.png")));
  ASSERT_TRUE(runUntil([&] { return second->arrivedCount() == 1; }));
  // This time the newer picture, 8 pixels wide, shows first. Releasing the older one afterwards
  // must neither replace it nor add a second notice.
  t->setVideo(video("new2", url("/blue.png")));
  ASSERT_TRUE(runUntil([&] { return t->imageView()->image() != nullptr; }));
  second->open();
  EXPECT_TRUE(settle());
  EXPECT_EQ(t->imageView()->image()->pixelWidth(), 8);
  EXPECT_EQ(bannerDataLoaded, 1);
}

TEST_F(DWVideoThumbnailViewTest, HomeFeedPostsByType) {
  struct Row {
    const char* type;
    bool banner;
    const char* placeholder;  // nullptr: no picture
  };
  // Types match regardless of case, "Vines" maps to the Vine placeholders, and the banner flag
  // picks the banner variant. A type with no placeholder leaves the image empty, and
  // homePagePlaceholderForSocial gives nothing for it.
  const Row rows[] = {
      {"facebook", true, "DWFacebookHomePageBannerPlaceholder"},
      {"Facebook", false, "DWFacebookHomePagePlaceholder"},
      {"TWITTER", true, "DWTwitterHomePageBannerPlaceholder"},
      {"Tumblr", false, "DWTumblrHomePagePlaceholder"},
      {"Instagram", true, "DWInstagramHomePageBannerPlaceholder"},
      {"Vines", true, "DWVineHomePageBannerPlaceholder"},
      {"Vines", false, "DWVineHomePagePlaceholder"},
      {"Pinterest", true, nullptr},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.type) + (r.banner ? " banner" : " tile"));
    bannerDataLoaded = 0;
    auto t = tile(true, r.banner);
    t->setSocialItem(post(r.type));
    if (r.placeholder) {
      EXPECT_TRUE(samePixels(t->imageView()->image(), DWGetImageFromBundle(r.placeholder)));
      EXPECT_FALSE(t->imageView()->image()->isEmpty());
    } else {
      EXPECT_FALSE(t->imageView()->image());
      EXPECT_FALSE(t->homePagePlaceholderForSocial(r.type));
    }
    // With no media to load, the notice comes within setSocialItem, whether or not a placeholder
    // was found.
    EXPECT_EQ(bannerDataLoaded, 1) << "posted once, at once";
    EXPECT_EQ(t->titleLabel()->text(), "Post title");
    // The channel label repeats the type exactly as given.
    EXPECT_EQ(t->channelLabel()->text(), r.type);
  }
  // A list tile shows no network placeholder.
  auto list = tile();
  list->setSocialItem(post("facebook"));
  EXPECT_FALSE(list->imageView()->image());
}

TEST_F(DWVideoThumbnailViewTest, AFeedPostsPictureIsReportedOnceWhenItEnds) {
  struct Row {
    const char* name;
    nlohmann::json media;
    const char* requested;
    bool shown;
  };
  // A non-empty fullImage is requested. An empty one falls back to thumb. A failed load leaves the
  // placeholder showing.
  const Row rows[] = {
      {"full image", {{{"fullImage", "/blue.png"}, {"thumb", "/16x9.png"}}}, "/blue.png", true},
      {"thumb when the full image is empty", {{{"fullImage", ""}, {"thumb", "/16x9.png"}}}, "/16x9.png", true},
      {"failed", {{{"fullImage", "/missing.png"}}}, "/missing.png", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    pictures.clearRequests();
    net::ImageCache::shared()->removeAllImages();
    bannerDataLoaded = 0;
    nlohmann::json media = r.media;
    // Turns each non-empty media path into a server URL. Empty strings stay empty, so the fallback
    // row still sees an empty fullImage.
    for (auto& entry : media)
      for (auto& [key, value] : entry.items())
        if (!value.get<std::string>().empty()) value = url(value.get<std::string>());
    auto t = tile(true, true);
    auto p = post("facebook", media);
    p->setChannelName("Tidewater on Facebook");
    t->setSocialItem(p);
    // With media to load, the notice waits for the load to end, whether it succeeds or fails. The
    // banner placeholder shows meanwhile.
    EXPECT_EQ(bannerDataLoaded, 0) << "the picture is still loading";
    EXPECT_TRUE(samePixels(t->imageView()->image(), DWGetImageFromBundle("DWFacebookHomePageBannerPlaceholder")));
    EXPECT_TRUE(settle());
    EXPECT_EQ(bannerDataLoaded, 1);
    EXPECT_EQ(requestsFor(r.requested), 1u);
    EXPECT_EQ(t->channelLabel()->text(), "Tidewater on Facebook");
    const bool placeholder =
        samePixels(t->imageView()->image(), DWGetImageFromBundle("DWFacebookHomePageBannerPlaceholder"));
    // The placeholder is still shown exactly when the load failed.
    EXPECT_NE(placeholder, r.shown);
  }
}

// The backend's date texts are UTC; the tile reads them as the feed rows do,
// whatever the device's zone, so a post shows the same age on the home page
// as in its feed.
TEST_F(DWVideoThumbnailViewTest, FeedPostAndRssAgesReadAsTheFeedRowsReadThem) {
  // A zone away from UTC makes a local reading of the UTC text give a different age.
  fnd::setCurrentTimeZoneName("America/New_York");
  // Thirty seconds past two hours keeps the age inside "2 hours" and off its edge.
  const fnd::Date twoHoursBack{fnd::clock()->wallTime().secondsSince1970 - 2 * 3600 - 30};
  const std::string utc = fnd::DateFormatter("yyyy-MM-dd'T'HH:mm:ss", "UTC").format(twoHoursBack);
  struct Row {
    const char* name;
    std::string date;
    std::string posted;
  };
  const Row rows[] = {
      {"two-digit seconds", utc, "2 hours ago"},
      {"three-digit seconds", utc.substr(0, utc.size() - 2) + "0" + utc.substr(utc.size() - 2), "2 hours ago"},
      {"not a date", "yesterday", "just a moment ago"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    auto item = post("facebook");
    item->setCreateDate(r.date);
    auto postTile = tile(true);
    postTile->setSocialItem(item);
    EXPECT_EQ(postTile->postedLabel()->text(), r.posted);
    EXPECT_EQ(postTile->postedLabel()->text(), DWPostAge(DW_GMTDateFormatter(), std::string(r.date)))
        << "the feed row's age";

    // RSS items take their age from the added date and must read the same text the same way.
    auto rss = std::make_shared<DW_RSSItem>();
    rss->setAddedDate(r.date);
    auto rssTile = tile(true);
    rssTile->setRssItem(rss);
    EXPECT_EQ(rssTile->postedLabel()->text(), r.posted);
  }
}

TEST_F(DWVideoThumbnailViewTest, RssItemsWebPagesAndEmptySlots) {
  auto t = tile(true);
  t->titleLabel()->setText("earlier title");
  auto rss = std::make_shared<DW_RSSItem>();
  // An empty RSS title leaves the earlier title in place, while the description is still written.
  rss->setTitle("");
  rss->setRssDescription("An article");
  t->setRssItem(rss);
  EXPECT_EQ(t->channelLabel()->text(), "RSS");
  EXPECT_EQ(t->titleLabel()->text(), "earlier title");
  EXPECT_EQ(t->descriptionLabel()->text(), "An article");
  EXPECT_EQ(bannerDataLoaded, 0);

  auto page = std::make_shared<DWChannel>();
  page->setName("About us");
  auto web = tile(true);
  web->setWebPage(page);
  EXPECT_EQ(web->titleLabel()->text(), "About us");
  // A web page tile gets a fixed grey background and the bundle's web banner placeholder.
  EXPECT_EQ(web->backgroundColor(), gfx::Color::rgba8(171, 171, 166, 255));
  EXPECT_TRUE(samePixels(web->imageView()->image(), DWGetImageFromBundle("DWWebHomePageBannerPlaceholder")));

  auto empty = tile(true);
  empty->channelLabel()->setText("kept");
  // With no channel the tile becomes empty and loses every subview, but the label texts stay
  // untouched.
  empty->setEmptyItemForChannel(nullptr);
  EXPECT_TRUE(empty->isEmpty());
  EXPECT_TRUE(empty->subviews().empty());
  EXPECT_EQ(empty->channelLabel()->text(), "kept");
  auto named = std::make_shared<DWChannel>();
  named->setName("Harbour news");
  // A named channel brings back only the channel label, now showing the name.
  empty->setEmptyItemForChannel(named);
  EXPECT_EQ(empty->subviews().size(), 1u) << "only the channel label came back";
  EXPECT_EQ(empty->channelLabel()->text(), "Harbour news");
  // Once empty, a tile stays empty even when handed a video.
  empty->setVideo(video("1"));
  EXPECT_TRUE(empty->isEmpty());
}

}  // namespace
