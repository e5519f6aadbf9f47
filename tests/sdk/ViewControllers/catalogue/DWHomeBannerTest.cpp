// The home page's banner and header: the banner object of the reply, its
// loading by type (image, channel, video) and its part in the completion
// notice, the cache of a still banner picture, the banner's taps, and the
// header image or title chosen by device.
#include <filesystem>

#include <gtest/gtest.h>

#include "fnd/Paths.h"
#include "sdk/ViewControllers/catalogue/HomeFixture.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "sdk/Views/catalogue/DWHomeCollectionViewCell.h"
#include "support/GifWriter.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/ApplicationTestPeer.h"

namespace {

using testing_support::HomeTest;

class DWHomeBannerTest : public HomeTest {
protected:
  // Wraps the banner object in an outer object and dumps it to text, because the home reply
  // carries homeJSON as a string that the page parses itself; for example {"status":"ENABLED"}
  // becomes the text {"banner":{"status":"ENABLED"}}.
  static std::string bannerJSON(const nlohmann::json& banner) { return nlohmann::json{{"banner", banner}}.dump(); }

  // A picture served by the stub at `path`.
  void servePicture(const std::string& path, int width = 8, int height = 6) {
    // Renders a plain white image of the given size and encodes it as PNG. The ASSERT ends the
    // helper if encoding yields nothing, so an empty body is never served.
    auto png = gfx::Image::make(width, height, gfx::Color::whiteColor())->pngData();
    ASSERT_TRUE(png);
    // The PNG bytes go into the reply unchanged. The image/png content type marks the reply as a
    // still picture.
    server.setReply(path, devserver::Reply::text(std::string(png->begin(), png->end()), 200, "image/png"));
  }
  void serveGif(const std::string& path) {
    // The arguments are passed to writePlainGif as they stand. The cache test below expects the
    // decoded result to have more than one frame.
    auto gif = testing_support::writePlainGif(4, 4, 3);
    server.setReply(path, devserver::Reply::text(std::string(gif.begin(), gif.end()), 200, "image/gif"));
  }
  // Builds the full address of a stub path, so a reply can point the page back at the stub server.
  std::string address(const std::string& path) const { return server.baseURL() + path; }
  // Counts the requests the stub recorded for a path, which tells a cache hit (no new request)
  // apart from a download.
  std::size_t requestsToPath(const std::string& path) const { return server.requestsForPath(path).size(); }

  // A home reply with one channel row and an image banner at `path`.
  void replyWithImageBanner(const std::string& path, nlohmann::json extra = nlohmann::json::object()) {
    // The base banner is an enabled IMAGE banner. update() merges extra over it, so a caller can
    // add keys such as direct_type or replace existing ones.
    nlohmann::json banner = {{"status", "ENABLED"}, {"type", "IMAGE"}};
    banner.update(extra);
    // The picture address travels in thumb and the banner in homeJSON. The single CHANNEL row
    // gives the grid something to fill.
    reply("api/get_home", {{"children", {row("1", "CHANNEL")}}, {"thumb", address(path)}, {"homeJSON", bannerJSON(banner)}});
  }
  // The bar of the menu's navigation controller, where the header image is set as the background.
  std::shared_ptr<ui::NavigationBar> bar() { return harness->menu->nav->navigationBar(); }
};

// ---------------------------------------------------------------- the banner object

TEST_F(DWHomeBannerTest, OnlyAnEnabledBannerOfAKnownTypeCounts) {
  struct Case {
    const char* name;
    nlohmann::json homeJSON;
    bool hasBanner;
  };
  // Only the first case is ENABLED with a known type. The others cover a disabled banner, type
  // NONE, a missing status, text that is not JSON, empty text and a number where text is expected.
  // Each of these must give no banner, and the load must still succeed.
  const Case cases[] = {
      {"enabled image", bannerJSON({{"status", "ENABLED"}, {"type", "IMAGE"}}), true},
      {"disabled", bannerJSON({{"status", "DISABLED"}, {"type", "IMAGE"}}), false},
      {"type NONE", bannerJSON({{"status", "ENABLED"}, {"type", "NONE"}}), false},
      {"no status", bannerJSON({{"type", "IMAGE"}}), false},
      {"not JSON", "{banner: oops", false},
      {"empty text", "", false},
      {"not a text", 42, false},
  };
  nlohmann::json rows = nlohmann::json::array();
  // Ten PAGE rows, more than the grid shows, so the item count exposes the cap: 4 with a banner
  // and 8 without.
  for (int i = 1; i <= 10; ++i) rows.push_back(row(std::to_string(i), "PAGE"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each case, so the check below proves that every load gives exactly one completion
    // notice.
    notices = 0;
    reply("api/get_home", {{"children", rows}, {"homeJSON", c.homeJSON}});
    load();
    EXPECT_EQ(home->hasBanner(), c.hasBanner);
    EXPECT_EQ(home->itemsCount(), c.hasBanner ? 4 : 8);
    // No thumb is given, so even the enabled image banner has nothing to fetch and must mark
    // itself loaded at once.
    EXPECT_TRUE(home->bannerDataIsLoaded()) << "an image banner without an address loads at once too";
    EXPECT_EQ(notices, 1);
  }
}

TEST_F(DWHomeBannerTest, ItemsCountFollowsTheBannerAndTheRows) {
  struct Case {
    int rows;
    bool banner;
    long itemsCount;
  };
  // Traced cases: 3 rows with a banner give 3, 12 rows without give 8, 10 with a banner give 4,
  // and 3 without give 3. So the count is the row count, capped at 4 with a banner and at 8
  // without.
  for (const auto& c : {Case{3, true, 3}, Case{12, false, 8}, Case{10, true, 4}, Case{3, false, 3}}) {
    SCOPED_TRACE(std::to_string(c.rows) + (c.banner ? " rows with a banner" : " rows"));
    nlohmann::json rows = nlohmann::json::array();
    for (int i = 1; i <= c.rows; ++i) rows.push_back(row(std::to_string(i), "PAGE"));
    const nlohmann::json banner = {{"status", c.banner ? "ENABLED" : "DISABLED"}, {"type", "IMAGE"}};
    reply("api/get_home", {{"children", rows}, {"homeJSON", bannerJSON(banner)}});
    load();
    EXPECT_EQ(home->itemsCount(), c.itemsCount);
    // channelsContent must match itemsCount, so tiles are only requested from the rows that are
    // shown, never from rows past the cap.
    EXPECT_EQ(static_cast<long>(home->channelsContent().size()), c.itemsCount) << "one tile from each row asked";
  }
}

TEST_F(DWHomeBannerTest, TheBannerAddressByDevice) {
  // The keys are pixel sizes. The page picks one by device kind and screen height.
  const nlohmann::json landing = {{"1536x1024", "pad.jpg"}, {"640x578", "tall.jpg"}, {"640x480", "phone.jpg"}};
  struct Case {
    const char* name;
    fnd::DeviceProfile device;
    double screenHeight;
    nlohmann::json reply;
    std::optional<std::string> address;
  };
  // A phone of height 568 gets the 640x480 entry, height 578 gets 640x578, and a pad gets
  // 1536x1024. A pad whose key is missing gets no address at all rather than a fallback. An empty
  // landingImage falls back to thumb, and with neither the result is an empty string.
  const Case cases[] = {
      {"iPhone 568", fnd::DeviceProfile::phone(), 568, {{"landingImage", landing}}, "phone.jpg"},
      {"iPhone 578", fnd::DeviceProfile::phone(), 578, {{"landingImage", landing}}, "tall.jpg"},
      {"iPad", fnd::DeviceProfile::pad(), 1024, {{"landingImage", landing}}, "pad.jpg"},
      {"iPad without its key", fnd::DeviceProfile::pad(), 1024, {{"landingImage", {{"640x480", "a.jpg"}}}}, std::nullopt},
      {"no landing image: thumb", fnd::DeviceProfile::phone(), 568, {{"landingImage", ""}, {"thumb", "t.jpg"}}, "t.jpg"},
      {"neither", fnd::DeviceProfile::phone(), 568, nlohmann::json::object(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto device = c.device;
    // Only the height is changed, on a copy of the profile, so the rest of the profile stays as
    // the factory built it.
    device.screenBounds.height = c.screenHeight;
    fnd::Device::setCurrent(device);
    EXPECT_EQ(home->getThumbUrl(DWHomePage(c.reply)), c.address);
  }
}

// ---------------------------------------------------------------- loading and the notice

TEST_F(DWHomeBannerTest, TheNoticeWaitsForTheBannerAndTheGridInEitherOrder) {
  configure({});
  servePicture("/pictures/42/banner.png");
  // A one-video reply for the row request, so the grid can fill once its reply is released.
  reply("api/get_channelvideos", {{"total", 1}, {"data", videoEntries({7})}});
  // Running both orders shows that the single notice fires only when the second of the two parts
  // finishes, whichever part that is.
  for (const bool bannerFirst : {true, false}) {
    SCOPED_TRACE(bannerFirst ? "banner first" : "grid first");
    notices = 0;
    // A new picture each round, so that none comes from the cache.
    const std::string path = std::string("/pictures/42/") + (bannerFirst ? "first.png" : "second.png");
    servePicture(path);
    replyWithImageBanner(path);
    // The stub holds back the picture reply until open() is called, and hold() does the same for
    // the row request, so the test decides which arrives first.
    auto picture = server.holdReplies(path);
    auto rows = hold("api/get_channelvideos");
    home->getHome();
    // Waits until both requests are held at the stub, so neither part can finish ahead of the
    // chosen order.
    ASSERT_TRUE(runUntil([&] { return picture->heldCount() == 1 && rows->heldCount() == 1; }));
    if (bannerFirst) {
      picture->open();
      ASSERT_TRUE(runUntil([&] { return home->bannerDataIsLoaded(); }));
      EXPECT_EQ(notices, 0) << "the grid is not full yet";
      rows->open();
    } else {
      rows->open();
      ASSERT_TRUE(runUntil([&] { return home->collectionViewDataIsLoaded(); }));
      EXPECT_EQ(notices, 0) << "the banner has not loaded yet";
      picture->open();
    }
    // Runs the loop until it is quiet. After the second part arrives, exactly one notice must have
    // fired.
    ASSERT_TRUE(settle());
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(home->thumbView()->image()) << "the banner view shows the picture";
  }
}

TEST_F(DWHomeBannerTest, TheCarouselsBannerTilesShowTheBannerPicture) {
  servePicture("/pictures/42/still.png");
  // Two featured videos fill the carousel. Going by the assertion message, the banner appears as
  // extra tiles among them.
  replyList("api/get_featured_videos", {1, 2});
  replyWithImageBanner("/pictures/42/still.png");
  load();
  auto carousel = home->collectionViewSlider();
  // Five tiles for two videos. Items 1 and 4 are the banner tiles that the loop inspects.
  ASSERT_EQ(home->collectionViewNumberOfItemsInSection(*carousel, 0), 5) << "F2, banner, F1, F2, banner";
  for (long item : {1L, 4L}) {
    SCOPED_TRACE(item);
    auto tile = std::dynamic_pointer_cast<DWHomeCollectionViewCell>(
        home->collectionViewCellForItemAtIndexPath(*carousel, ui::IndexPath::forItem(item, 0)));
    ASSERT_TRUE(tile);
    // The banner tile shows the very image object held by the banner view and carries a video with
    // an empty title.
    EXPECT_EQ(tile->imageView()->image(), home->thumbView()->image());
    EXPECT_EQ(tile->video()->title(), std::optional<std::string>(""));
  }

  // Second round with a GIF banner: the banner tile must show the same animated image as the
  // banner view.
  serveGif("/pictures/7/moving.gif");
  replyWithImageBanner("/pictures/7/moving.gif");
  load();
  auto tile = std::dynamic_pointer_cast<DWHomeCollectionViewCell>(
      home->collectionViewCellForItemAtIndexPath(*carousel, ui::IndexPath::forItem(1, 0)));
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->imageView()->animatedImage(), home->thumbView()->animatedImage()) << "an animated banner plays";
}

TEST_F(DWHomeBannerTest, AFailedBannerPictureStillCountsAsLoaded) {
  // The stub has no reply for this path, so the picture request fails. The banner must still count
  // as loaded and the notice fire once, with the banner view left empty.
  replyWithImageBanner("/pictures/missing/banner.png");
  load();
  EXPECT_TRUE(home->bannerDataIsLoaded());
  EXPECT_EQ(notices, 1);
  EXPECT_FALSE(home->thumbView()->image());
}

TEST_F(DWHomeBannerTest, AStillPictureIsCachedAndAGifFetchedOnEveryLoad) {
  servePicture("/pictures/42/banner.jpg");
  replyWithImageBanner("/pictures/42/banner.jpg");
  load();
  // The second load must take the still picture from the cache, so only one request reaches the
  // stub.
  load();
  EXPECT_EQ(requestsToPath("/pictures/42/banner.jpg"), 1u) << "read from the cache after the first download";
  // The cache name joins the last two path parts, so "/pictures/42/banner.jpg" becomes
  // "42_banner.jpg" in the documents folder.
  EXPECT_TRUE(std::filesystem::exists(fnd::Paths::documents() / "42_banner.jpg"));
  EXPECT_TRUE(home->thumbView()->image());

  // The mixed-case name shows that the GIF extension is recognised regardless of case. Each GIF is
  // fetched on both loads, giving two requests.
  for (const char* gif : {"/pictures/7/moving.gif", "/pictures/7/MOVING.Gif"}) {
    SCOPED_TRACE(gif);
    serveGif(gif);
    replyWithImageBanner(gif);
    load();
    load();
    EXPECT_EQ(requestsToPath(gif), 2u) << "an animated banner is fetched every time";
    ASSERT_TRUE(home->thumbView()->animatedImage());
    // More than one frame shows the GIF was decoded as an animation, not as a still picture.
    EXPECT_GT(home->thumbView()->animatedImage()->images().size(), 1u);
  }
}

TEST_F(DWHomeBannerTest, TheCacheNameNeverLeavesTheDocumentsFolder) {
  // The stub hears the path decoded.
  servePicture("/pictures/../../escape.png");
  // Encoded dots and an encoded slash in the address must not carry the cache name out of the
  // documents folder.
  replyWithImageBanner("/pictures/%2E%2E/..%2Fescape.png");
  load();
  const auto documents = fnd::Paths::documents();
  // The folder above documents must contain no file whose name contains "escape".
  for (const auto& entry : std::filesystem::directory_iterator(documents.parent_path()))
    EXPECT_EQ(entry.path().filename().string().find("escape"), std::string::npos) << entry.path();
  bool kept = false;
  // The documents folder must still hold the picture, so caching still happens, under a name that
  // stays inside the folder.
  for (const auto& entry : std::filesystem::directory_iterator(documents))
    kept = kept || entry.path().filename().string().find("escape") != std::string::npos;
  EXPECT_TRUE(kept) << "kept inside the documents folder";
}

TEST_F(DWHomeBannerTest, ChannelBannersShowTheSourcesNewestItem) {
  auto videos = channel("1", "CHANNEL");
  auto feed = channel("5", "FEED");
  auto rss = channel("6", "RSS");
  auto page = channel("8", "PAGE", "INTERNAL");
  configure({videos, feed, rss, page});
  // Each source's list reply has items to show. The checks at the end confirm that each list is
  // asked for a single item.
  reply("api/get_channelvideos", {{"total", 3}, {"data", videoEntries({31, 32})}});
  reply("social/getContent", {{"result", {{{"id", "p1"}, {"subType", "VIDEO"}, {"title", "Swell"}}}}});
  reply("rss/list", {{"content", {{{"id", 9}, {"title", "Tides"}}}}});
  struct Case {
    const char* name;
    nlohmann::json banner;
    std::optional<std::string> type;
    std::shared_ptr<DWChannel> channel;
  };
  // Source types map to data types: CHANNEL gives VIDEO, FEED gives VIDEOFEED, RSS gives RSS and
  // PAGE gives PAGE. The source may be a number (5) or text. A source_type that differs from the
  // configured channel's type, or an unknown id, gives neither a channel nor data.
  const Case cases[] = {
      {"channel", {{"source", "1"}, {"source_type", "CHANNEL"}}, "VIDEO", videos},
      {"feed", {{"source", 5}, {"source_type", "FEED"}}, "VIDEOFEED", feed},
      {"rss", {{"source", "6"}, {"source_type", "RSS"}}, "RSS", rss},
      {"page", {{"source", "8"}, {"source_type", "PAGE"}}, "PAGE", page},
      {"type mismatch", {{"source", "1"}, {"source_type", "FEED"}}, std::nullopt, nullptr},
      {"unknown channel", {{"source", "99"}, {"source_type", "CHANNEL"}}, std::nullopt, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    notices = 0;
    nlohmann::json banner = {{"status", "ENABLED"}, {"type", "CHANNEL"}};
    banner.update(c.banner);
    reply("api/get_home", {{"children", {row("8", "PAGE")}}, {"homeJSON", bannerJSON(banner)}});
    load();
    // Whether the banner loaded or failed, the notice count stays at one, so a failed banner never
    // blocks the page.
    EXPECT_EQ(notices, 1) << "loaded or failed, the banner never keeps the notice back";
    EXPECT_EQ(home->banner().channel, c.channel);
    if (!c.type) {
      EXPECT_FALSE(home->banner().data);
      continue;
    }
    ASSERT_TRUE(home->banner().data);
    EXPECT_EQ(home->banner().data->type, c.type);
    auto cell = home->bannerCell();
    ASSERT_TRUE(cell);
    // The banner cell must be placed inside the banner view itself.
    EXPECT_EQ(cell->superview().get(), home->thumbView().get());
  }
  // Only the first request of each list is checked. Its rpp parameter must be "1".
  EXPECT_EQ(requestsFor("api/get_channelvideos").front().param("rpp"), "1");
  EXPECT_EQ(requestsFor("rss/list").front().param("rpp"), "1");
}

TEST_F(DWHomeBannerTest, AFeedPostBannerWaitsForItsPictureAndAReloadKeepsOneCell) {
  configure({channel("5", "FEED")});
  servePicture("/pictures/f/swell.png");
  // A PICTURE post whose fullImage points at the stub, so the banner cell has a picture to wait
  // for.
  reply("social/getContent",
        {{"result", {{{"id", "p1"}, {"subType", "PICTURE"}, {"media", {{{"fullImage", address("/pictures/f/swell.png")}}}}}}}});
  nlohmann::json banner = {{"status", "ENABLED"}, {"type", "CHANNEL"}, {"source", "5"}, {"source_type", "FEED"}};
  // With no rows the grid is done at once, so only the banner can hold the notice back here.
  reply("api/get_home", {{"children", nlohmann::json::array()}, {"homeJSON", bannerJSON(banner)}});
  auto picture = server.holdReplies("/pictures/f/swell.png");
  home->getHome();
  ASSERT_TRUE(runUntil([&] { return picture->heldCount() == 1; }));
  // While the post's picture is held, the banner is not yet loaded and no notice has fired.
  EXPECT_FALSE(home->bannerDataIsLoaded()) << "the tile reports when its picture has arrived";
  EXPECT_EQ(notices, 0);
  picture->open();
  ASSERT_TRUE(settle());
  EXPECT_EQ(notices, 1);
  ASSERT_TRUE(home->bannerCell());
  EXPECT_TRUE(home->bannerCell()->thumbnailView()->imageView()->image());

  // A second load builds the banner again. Exactly one video cell may remain inside the banner
  // view, so the old cell must be removed rather than stacked.
  load();
  std::size_t cells = 0;
  for (const auto& sub : home->thumbView()->subviews())
    cells += std::dynamic_pointer_cast<DWVideoCollectionViewCell>(sub) ? 1 : 0;
  EXPECT_EQ(cells, 1u) << "a reload replaces the banner cell";
}

TEST_F(DWHomeBannerTest, AVideoBannerWithoutAPictureDoesNotWaitForOne) {
  configure({channel("3", "CHANNEL")});
  // An empty thumbnail leaves nothing to fetch, so the banner counts as loaded as soon as the
  // video reply arrives.
  reply("api/get_video", {{"id", 77}, {"title", "Storm"}, {"thumbnail", ""}});
  nlohmann::json banner = {{"status", "ENABLED"}, {"type", "VIDEO"}, {"source", 77}, {"source_channel", 3}};
  reply("api/get_home", {{"children", nlohmann::json::array()}, {"homeJSON", bannerJSON(banner)}});
  load();
  EXPECT_TRUE(home->bannerDataIsLoaded());
  EXPECT_EQ(notices, 1);
  // The banner's source goes out as the i parameter of the video request.
  EXPECT_EQ(requestsFor("api/get_video").front().param("i"), "77");
  ASSERT_TRUE(home->banner().data && home->banner().data->video);
  // source_channel 3 ties the video to the configured channel 3, whose name the video must carry.
  EXPECT_EQ(home->banner().data->video->channelName(), std::optional<std::string>("Channel 3"));
}

// ---------------------------------------------------------------- taps

TEST_F(DWHomeBannerTest, BannerTaps) {
  auto internal = channel("8", "PAGE", "INTERNAL", "https://example.com/inside");
  auto external = channel("9", "PAGE", "EXTERNAL", "https://example.com/outside");
  auto hostile = channel("10", "PAGE", "EXTERNAL", "https://good.example@evil.example/");
  auto videos = channel("3", "CHANNEL");
  // The player opened by a video banner loads the video's comments.
  server.setJSONReply("/dwbbuilder/client/user/comment/list", {{"status", "SUCCESS"}, {"comments", nlohmann::json::array()}});
  configure({internal, external, hostile, videos});
  reply("api/get_video", {{"id", 77}, {"title", "Storm"}, {"thumbnail", ""}});
  // The player's MORE VIDEOS list of the banner's channel.
  replyList("api/get_channelvideos", {77, 78});
  // The application records every opened address through its test peer. Counts are snapshotted
  // before each tap and compared afterwards.
  auto app = ui::Application::shared();
  struct Case {
    const char* name;
    nlohmann::json banner;
    std::shared_ptr<DWChannel> selected;
    std::optional<std::string> opened;
    std::size_t alerts;
    bool player;
  };
  // An IMAGE banner with direct_type CHANNEL selects the matching channel (3 as a number, "8" as
  // text) or nothing if the id is unknown. direct_type URL opens the address with its space
  // encoded as %20. An address that cannot be opened, has user info, has a numeric host part over
  // 255 or is 64 KiB long instead raises one alert.
  const Case cases[] = {
      {"image to a channel", {{"type", "IMAGE"}, {"direct_type", "CHANNEL"}, {"direct_source", 3}}, videos, {}, 0, false},
      {"image to an internal page",
       {{"type", "IMAGE"}, {"direct_type", "CHANNEL"}, {"direct_source", "8"}, {"direct_source_type", "PAGE"}},
       internal, {}, 0, false},
      {"image to an unknown channel", {{"type", "IMAGE"}, {"direct_type", "CHANNEL"}, {"direct_source", "404"}}, nullptr,
       {}, 0, false},
      {"image to an address",
       {{"type", "IMAGE"}, {"direct_type", "URL"}, {"direct_source", "https://example.com/a b"}}, nullptr,
       "https://example.com/a%20b", 0, false},
      {"image to an address that cannot open",
       {{"type", "IMAGE"}, {"direct_type", "URL"}, {"direct_source", "nowhere"}}, nullptr, {}, 1, false},
      // Addresses the check of addresses opened outside refuses: user info,
      // a host a browser reads otherwise, too long.
      {"image to an address with user info",
       {{"type", "IMAGE"}, {"direct_type", "URL"}, {"direct_source", "https://user:pw@example.com/"}}, nullptr, {}, 1,
       false},
      {"image to a numeric host out of range",
       {{"type", "IMAGE"}, {"direct_type", "URL"}, {"direct_source", "http://256.1.1.1/"}}, nullptr, {}, 1, false},
      {"image to a 64 KiB address",
       {{"type", "IMAGE"}, {"direct_type", "URL"}, {"direct_source", "https://example.com/" + std::string(65536, 'a')}},
       nullptr, {}, 1, false},
      {"external page channel with user info", {{"type", "CHANNEL"}, {"source", "10"}, {"source_type", "PAGE"}},
       nullptr, {}, 0, false},
      {"image to a video", {{"type", "IMAGE"}, {"direct_type", "VIDEO"}, {"direct_source", 77}, {"direct_source_channel", "3"}},
       nullptr, {}, 0, true},
      {"internal page channel", {{"type", "CHANNEL"}, {"source", "8"}, {"source_type", "PAGE"}}, internal, {}, 0, false},
      {"external page channel", {{"type", "CHANNEL"}, {"source", "9"}, {"source_type", "PAGE"}}, nullptr,
       "https://example.com/outside", 0, false},
      {"video", {{"type", "VIDEO"}, {"source", 77}, {"source_channel", "3"}}, nullptr, {}, 0, true},
  };
  // The home is put on screen, so a pushed player becomes the top of the navigation stack.
  auto& h = show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json banner = {{"status", "ENABLED"}};
    banner.update(c.banner);
    reply("api/get_home", {{"children", nlohmann::json::array()}, {"homeJSON", bannerJSON(banner)}});
    load();
    // Clears selections left by the previous case. With the opened and alert snapshots below, each
    // case checks only its own tap.
    selected.clear();
    const std::size_t opened = ui::ApplicationTestPeer::openedURLs(*app).size();
    const std::size_t alerts = alertCount();
    home->bannerTapped();
    // Lets asynchronous steps, such as loading the video for the player, finish before the checks
    // run.
    ASSERT_TRUE(settle());
    if (c.selected) {
      ASSERT_EQ(selected.size(), 1u);
      EXPECT_EQ(selected[0], c.selected);
    } else {
      EXPECT_TRUE(selected.empty());
    }
    if (c.opened) {
      ASSERT_EQ(ui::ApplicationTestPeer::openedURLs(*app).size(), opened + 1);
      EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*app).back(), *c.opened);
    } else {
      EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*app).size(), opened);
    }
    EXPECT_EQ(alertCount(), alerts + c.alerts);
    if (c.alerts) {
      auto alert = ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared());
      EXPECT_EQ(alert->title(), "Error");
      EXPECT_EQ(alert->message(), "Could not open url");
    }
    auto player = std::dynamic_pointer_cast<DWVideoViewController>(h.menu->nav->topViewController());
    EXPECT_EQ(player != nullptr, c.player);
    if (player) {
      EXPECT_EQ(player->video()->videoID(), std::optional<std::string>("77"));
      // The player gets the configured videos channel from direct_source_channel or source_channel
      // "3", and is flagged to go back to home.
      EXPECT_EQ(player->channel(), videos);
      EXPECT_TRUE(player->shouldBackToHome());
      // Pops the player, so the next case starts with the home on top.
      h.pop();
    }
  }
}

// ---------------------------------------------------------------- the header

TEST_F(DWHomeBannerTest, TheHeaderImageByDevice) {
  struct Case {
    const char* name;
    fnd::DeviceIdiom idiom;
    double scale;
    const char* key;
  };
  // On a pad the key follows the scale: 2.0 gives 1536x88 and 1.0 gives 768x44, which is 768 by 44
  // times the scale. A phone gives 640x88, here with scale 3.0.
  for (const auto& c : {Case{"iPad 2.0", fnd::DeviceIdiom::Pad, 2.0, "1536x88"},
                        Case{"iPad 1.0", fnd::DeviceIdiom::Pad, 1.0, "768x44"},
                        Case{"iPhone", fnd::DeviceIdiom::Phone, 3.0, "640x88"}}) {
    SCOPED_TRACE(c.name);
    auto device = fnd::Device::current();
    device.idiom = c.idiom;
    device.scale = c.scale;
    fnd::Device::setCurrent(device);
    EXPECT_EQ(DWHomeViewController::headerImageKey(), c.key);
  }
}

TEST_F(DWHomeBannerTest, AnImageHeaderLoadsOffTheMainLoopAndATextFollowsLater) {
  // A 64 by 8 picture is served at the address given under the phone key.
  servePicture("/pictures/h/phone.png", 64, 8);
  const nlohmann::json images = {{"640x88", address("/pictures/h/phone.png")}};
  show();
  auto picture = server.holdReplies("/pictures/h/phone.png");
  reply("api/get_home", {{"headerType", "image"}, {"headerImage", images}, {"headerText", "Tides"}});
  home->getHome();
  ASSERT_TRUE(runUntil([&] { return picture->heldCount() == 1; }));
  // The notice has already fired while the picture is held, so the header image never delays the
  // page.
  EXPECT_EQ(notices, 1) << "the page went on while the header image loads";
  EXPECT_EQ(home->headerLogoUrl(), std::optional<std::string>(address("/pictures/h/phone.png")));
  EXPECT_FALSE(home->headerTitle()) << "an image header takes no text from the same reply";
  picture->open();
  ASSERT_TRUE(settle());
  auto shown = bar()->backgroundImageForBarMetrics(ui::BarMetrics::Default);
  ASSERT_TRUE(shown);
  // The bar image is scaled to the home view's width and a height of 64, not kept at the picture's
  // 64 by 8.
  EXPECT_EQ(shown->size().width, home->view()->bounds().width());
  EXPECT_EQ(shown->size().height, 44 + 20) << "the bar's 44 points under the status bar's coloured band";

  // A second reply with the same image header and a text puts the text over it.
  load();
  // A second load of the same reply sets the text. It is shown in headerLogoLabel, which becomes
  // the navigation item's title view, on top of the kept image.
  EXPECT_EQ(home->headerTitle(), std::optional<std::string>("Tides"));
  EXPECT_EQ(home->navigationItem()->titleView(), home->headerLogoLabel());
  EXPECT_EQ(home->headerLogoLabel()->text(), "Tides");
  EXPECT_TRUE(bar()->backgroundImageForBarMetrics(ui::BarMetrics::Default)) << "the image stays";
}

TEST_F(DWHomeBannerTest, AHeaderImageThatArrivesAfterThePageLeftIsDropped) {
  servePicture("/pictures/h/phone.png", 64, 8);
  auto& h = show();
  auto picture = server.holdReplies("/pictures/h/phone.png");
  reply("api/get_home", {{"headerType", "image"}, {"headerImage", {{"640x88", address("/pictures/h/phone.png")}}}});
  home->getHome();
  ASSERT_TRUE(runUntil([&] { return picture->heldCount() == 1; }));
  // Another screen is pushed before the picture arrives. Since the bar is shared, the late picture
  // must be ignored.
  h.push(ui::make<DWViewController>());
  picture->open();
  ASSERT_TRUE(settle());
  EXPECT_FALSE(bar()->backgroundImageForBarMetrics(ui::BarMetrics::Default))
      << "another screen's bar never takes the home header";
}

TEST_F(DWHomeBannerTest, AnEarlierHeaderImageArrivingAfterALaterHeaderIsDropped) {
  servePicture("/pictures/h/phone.png", 64, 8);
  show();
  auto picture = server.holdReplies("/pictures/h/phone.png");
  // Starts a header picture load directly, without a home reply.
  home->setHeaderViewWithImage(address("/pictures/h/phone.png"));
  ASSERT_TRUE(runUntil([&] { return picture->heldCount() == 1; }));
  // The later, empty header sets the blank image at once. The earlier load must be ignored when it
  // finally completes.
  home->setHeaderViewWithImage("");  // a later header without a picture: the blank image
  picture->open();
  ASSERT_TRUE(settle());
  auto shown = bar()->backgroundImageForBarMetrics(ui::BarMetrics::Default);
  ASSERT_TRUE(shown);
  // Width 36 is the blank image's width, as the next test also shows, not the picture's 64.
  EXPECT_EQ(shown->size().width, 36) << "the late picture never replaces the later header";
}

TEST_F(DWHomeBannerTest, AHeaderWithoutThisDevicesImageGetsTheBlankImage) {
  show();
  // Only a pad key is given, so on the current phone no key matches.
  reply("api/get_home", {{"headerType", "image"}, {"headerImage", {{"1536x88", "pad.png"}}}});
  load();
  auto blank = bar()->backgroundImageForBarMetrics(ui::BarMetrics::Default);
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->size().width, 36);
  // The blank image is made at the device's own scale.
  EXPECT_EQ(blank->scale(), fnd::Device::current().scale);
  // The title is empty, so no text stands in for the missing image header.
  EXPECT_EQ(home->title(), "");
  EXPECT_FALSE(home->headerLogoUrl()) << "a later reply may still choose one";

  // An empty headerType puts the "Home" title back.
  reply("api/get_home", {{"headerType", ""}});
  load();
  EXPECT_EQ(home->title(), "Home");
}

}  // namespace

namespace {

TEST(DWHomeJSONTextTest, ProjectSettingsTextsBecomeObjects) {
  // Empty text and broken text give no object, while valid text parses to its object.
  EXPECT_FALSE(DWHomePage::dictionaryFromJSONString(""));
  EXPECT_FALSE(DWHomePage::dictionaryFromJSONString("{oops"));
  EXPECT_EQ(DWHomePage::dictionaryFromJSONString(R"({"a":1})"), nlohmann::json({{"a", 1}}));

  // No input, or an object without result, gives nothing. A string result is parsed in place, and
  // an unparsable one becomes an empty object rather than failing the call.
  EXPECT_FALSE(DWHomePage::getProjectSettingsData(std::nullopt));
  EXPECT_FALSE(DWHomePage::getProjectSettingsData(nlohmann::json::object()));
  EXPECT_EQ(DWHomePage::getProjectSettingsData(nlohmann::json{{"result", R"({"b":[2]})"}}),
            nlohmann::json({{"result", {{"b", {2}}}}}));
  EXPECT_EQ(DWHomePage::getProjectSettingsData(nlohmann::json{{"result", "not json"}}),
            nlohmann::json({{"result", nlohmann::json::object()}}));
}

}  // namespace
