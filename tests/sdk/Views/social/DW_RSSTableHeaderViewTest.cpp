/*
 * Checks DW_RSSTableHeaderView against a local stub server that serves a small PNG as both a feed
 * icon and a cover picture. The fixture builds a 320x110 header, configures it from
 * DW_RSSFeedSettings made from JSON, and lays it out; the tests then read the name label,
 * thumbnail, cover and info strip. Downloads are awaited with runUntil and settle. Request counts
 * on the server show whether an image came from the network or from its cached file in the
 * documents folder. Further tests cover cover-colour correction, empty icon addresses, cache file
 * names and tablet sizes.
 */
#include "sdk/Views/social/DW_RSSTableHeaderView.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "devserver/StubServer.h"
#include "fnd/Device.h"
#include "fnd/Paths.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Managers/DWConfigManager.h"
#include "support/PlatformTest.h"

namespace {

using devserver::Reply;
using nlohmann::json;

// A 2x1 red PNG.
std::string iconPNG() {
  // The PNG is drawn in process and its bytes are copied into a string to use as the stub's reply
  // body.
  auto png = gfx::Image::make(2, 1, gfx::Color::redColor())->pngData();
  return std::string(png->begin(), png->end());
}

// Compares decoded size and pixel bytes rather than pointers. A null image or one of zero width
// never counts as equal, so two empty images cannot pass.
bool samePixels(const std::shared_ptr<gfx::Image>& a, const std::shared_ptr<gfx::Image>& b) {
  return a && b && a->pixelWidth() > 0 && a->pixelWidth() == b->pixelWidth() &&
         a->pixelHeight() == b->pixelHeight() && a->bytes() == b->bytes();
}

// The expected default icon is the bundle icon scaled and cropped to 70x70, the thumbnail size on
// a phone.
std::shared_ptr<gfx::Image> defaultIcon() {
  return DWImageByScalingAndCroppingForSize(DWGetImageFromBundle("DWRSSFeedIcon"), gfx::Size(70, 70));
}

class DW_RSSTableHeaderViewTest : public testing_support::PlatformTest {
protected:
  // The server is started and both paths are served before any test builds a header, so a download
  // begun inside header() finds its reply.
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(server.start());
    server.setReply("/feeds/a/icons/1/icon.png", Reply::text(iconPNG(), 200, "image/png"));
    server.setReply("/feeds/a/covers/1/cover.png", Reply::text(iconPNG(), 200, "image/png"));
  }
  // Configuring comes before layoutSubviews, so the frames a test reads are laid out for the given
  // data.
  std::shared_ptr<DW_RSSTableHeaderView> header(const json& data) {
    auto view = DW_RSSTableHeaderView::initWithFrame({0, 0, 320, 110});
    view->configureViewWithData(DW_RSSFeedSettings(data));
    view->layoutSubviews();
    return view;
  }
  std::string url(const std::string& path) const { return server.baseURL() + path; }
  std::size_t requests(const std::string& path) const { return server.requestsForPath(path).size(); }
  // The cover's expected default background is the config manager's video colour for "background".
  static gfx::Color videoBackground() { return DWConfigManager::sharedManager()->videoColorForSpecifier("background"); }

  devserver::StubServer server;
};

TEST_F(DW_RSSTableHeaderViewTest, NoSettingsYet) {
  // An empty JSON object stands for settings that have not arrived yet.
  auto view = header(json());
  EXPECT_EQ(view->nameLabel()->text(), "");
  EXPECT_TRUE(samePixels(view->thumbnail()->image(), defaultIcon()));
  EXPECT_EQ(view->coverImage()->image(), nullptr);
  EXPECT_EQ(view->coverImage()->backgroundColor(), videoBackground());
  // The layout of the 110-point header: cover 0-50, strip 50-100, icon 40-110.
  EXPECT_EQ(view->coverImage()->frame(), gfx::Rect(0, 0, 320, 50));
  EXPECT_EQ(view->infoBackground()->frame(), gfx::Rect(0, 50, 320, 50));
  EXPECT_EQ(view->thumbnail()->frame(), gfx::Rect(20, 40, 70, 70));
  // The name label must be the last subview, so it draws above the thumbnail that overlaps the
  // strip.
  EXPECT_EQ(view->subviews().back(), view->nameLabel());
}

TEST_F(DW_RSSTableHeaderViewTest, TitleAndCorrectedCoverColours) {
  struct Row {
    const char* given;
    const char* shown;
  } rows[] = {{"000000", "191919"}, {"FFFFFF", "FEFEFE"}, {"#3366CC", "3366CC"}, {"AA0000", "AA0000"}};
  for (const auto& row : rows) {
    auto view = header({{"title_rss", "Harbour news"}, {"rss_background_color", row.given}});
    EXPECT_EQ(view->nameLabel()->text(), "Harbour news");
    EXPECT_EQ(view->coverImage()->backgroundColor(), colorWithHexString(row.shown)) << row.given;
  }
}

TEST_F(DW_RSSTableHeaderViewTest, EmptyIconKeepsTheCoverAsItWas) {
  // After a first configure sets one colour, a second with an empty icon and another colour must
  // leave both the default icon and the first colour in place.
  auto view = header({{"rss_background_color", "AA0000"}});
  view->configureViewWithData(DW_RSSFeedSettings(json{{"icon_rss", ""}, {"rss_background_color", "00AA00"}}));
  EXPECT_TRUE(samePixels(view->thumbnail()->image(), defaultIcon()));
  EXPECT_EQ(view->coverImage()->backgroundColor(), colorWithHexString("AA0000"));
}

TEST_F(DW_RSSTableHeaderViewTest, CoverPictureOnlyForTheImageType) {
  const std::string cover = url("/feeds/a/covers/1/cover.png");
  struct Row {
    const char* type;
    bool shown;
  } rows[] = {{"image", true}, {"color", false}, {"", false}};
  for (const auto& row : rows) {
    // Every row gives a cover address and a colour; only the type "image" should load the picture.
    auto view = header({{"rss_background_type", row.type}, {"rss_background_image", cover},
                        {"rss_background_color", "AA0000"}});
    if (row.shown) {
      // The test waits for the download only where one is expected; settle then gives any
      // unexpected download time to land before the check that none did.
      ASSERT_TRUE(runUntil([&] { return view->coverImage()->image() != nullptr; })) << row.type;
    }
    settle();
    EXPECT_EQ(view->coverImage()->image() != nullptr, row.shown) << row.type;
    // The colour stays set even while a picture is shown.
    EXPECT_EQ(view->coverImage()->backgroundColor(), colorWithHexString("AA0000")) << row.type;
  }
  // The cover was downloaded once and is read from its file since.
  EXPECT_EQ(requests("/feeds/a/covers/1/cover.png"), 1u);
}

TEST_F(DW_RSSTableHeaderViewTest, IconDownloadedScaledCachedAndReadFromTheFile) {
  const std::string icon = url("/feeds/a/icons/1/icon.png");
  // The first header has no cached file, so it must fetch the icon from the server.
  auto first = header({{"icon_rss", icon}});
  ASSERT_TRUE(runUntil([&] { return first->thumbnail()->image() != nullptr; }));
  // The stored thumbnail is 70x70 even though the served PNG is 2x1.
  EXPECT_EQ(first->thumbnail()->image()->size(), gfx::Size(70, 70));
  // The cache file is named by imageNameFromPath from the full address and sits directly in the
  // documents folder.
  const auto file = fnd::Paths::documents() / DW_RSSTableHeaderView::imageNameFromPath(icon);
  EXPECT_TRUE(std::filesystem::exists(file));

  auto second = header({{"icon_rss", icon}});
  // There is no runLoop or runUntil before this check, so the image must already be set when
  // header() returns, read from the file.
  ASSERT_NE(second->thumbnail()->image(), nullptr);  // at once, from the file
  EXPECT_EQ(second->thumbnail()->image()->size(), gfx::Size(70, 70));
  settle();
  // After settle gives any late request time to arrive, the server has still seen only the first
  // header's request.
  EXPECT_EQ(requests("/feeds/a/icons/1/icon.png"), 1u);
}

TEST_F(DW_RSSTableHeaderViewTest, IconThatDoesNotLoadShowsTheDefault) {
  auto view = header({{"icon_rss", url("/missing/icon.png")}});
  // Waits until the failed request has been made and some image has been set; that image must be
  // the default icon.
  ASSERT_TRUE(runUntil([&] { return requests("/missing/icon.png") == 1 && view->thumbnail()->image() != nullptr; }));
  EXPECT_TRUE(samePixels(view->thumbnail()->image(), defaultIcon()));
}

TEST_F(DW_RSSTableHeaderViewTest, CacheNamesComeFromTheWholeAddressAndStayInDocuments) {
  // Two feeds whose addresses end alike keep apart files.
  const auto a = DW_RSSTableHeaderView::imageNameFromPath("https://one.example/x/a/b/c/d.png");
  const auto b = DW_RSSTableHeaderView::imageNameFromPath("https://two.example/y/a/b/c/d.png");
  EXPECT_NE(a, b);
  // The same address always gives the same name, so a later header finds the cached file again.
  EXPECT_EQ(a, DW_RSSTableHeaderView::imageNameFromPath("https://one.example/x/a/b/c/d.png"));
  // Addresses with parent-directory parts, or too short to have a path, must still give a name
  // with no '/' and no "..", starting with "rss_", so the file cannot land outside documents.
  for (const char* hostile : {"../../../../etc/passwd", "http://h/../../x/..", "short"}) {
    const auto name = DW_RSSTableHeaderView::imageNameFromPath(hostile);
    EXPECT_EQ(name.find('/'), std::string::npos) << hostile;
    EXPECT_EQ(name.find(".."), std::string::npos) << hostile;
    EXPECT_EQ(name.rfind("rss_", 0), 0u) << hostile;
  }
}

TEST_F(DW_RSSTableHeaderViewTest, TabletSizes) {
  // The current device is copied, marked as a tablet and installed before anything is built.
  auto pad = fnd::Device::current();
  pad.idiom = fnd::DeviceIdiom::Pad;
  fnd::Device::setCurrent(pad);
  // A tablet header is 220 points, twice the phone's 110, and every frame below doubles: cover
  // 100, strip 100, and a 140-point thumbnail at 40,80.
  EXPECT_EQ(DW_RSSTableHeaderView::headerHeight(), 220);
  auto view = DW_RSSTableHeaderView::initWithFrame({0, 0, 768, 220});
  view->configureViewWithData(DW_RSSFeedSettings(json()));
  view->layoutSubviews();
  EXPECT_EQ(view->coverImage()->frame(), gfx::Rect(0, 0, 768, 100));
  EXPECT_EQ(view->infoBackground()->frame(), gfx::Rect(0, 100, 768, 100));
  EXPECT_EQ(view->thumbnail()->frame(), gfx::Rect(40, 80, 140, 140));
}

}  // namespace
